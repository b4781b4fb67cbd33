// The call-out designer's data and the small rules of its live preview: the font
// presets, where the box and the picture sit on the 9 by 9 grid, and how the text is
// cut and sized in the scaled-down preview.

export const CALLOUT_FONT_PRESETS = [
  { name: 'System Sans', value: '-apple-system, BlinkMacSystemFont, "Segoe UI", Roboto, sans-serif' },
  { name: 'Rounded', value: '"Quicksand", -apple-system, sans-serif' },
  { name: 'Serif', value: 'Georgia, "Times New Roman", serif' },
  { name: 'Monospace', value: 'ui-monospace, "SF Mono", Menlo, monospace' },
] as const;

export const QUICK_TEXT_SIZES = [10, 16, 24, 36, 48, 72, 120] as const;
export const MIN_TEXT_SIZE = 6;
export const MAX_TEXT_SIZE = 200;
export const DEFAULT_TEXT_SIZE = 12;
export const DEFAULT_CALLOUT_BG = '#0f172a';
export const DEFAULT_CALLOUT_TEXT = '#ffffff';

/** Choosing the preset already chosen empties the field (back to the default font). */
export function toggledFont(current: string, preset: string): string {
  return current === preset ? '' : preset;
}

/** The field's size when it is a number, else the 12 px default. */
export function calloutTextSize(field: string): number {
  const t = field.trim();
  const n = Number(t);
  return t !== '' && Number.isFinite(n) ? n : DEFAULT_TEXT_SIZE;
}

/** The preview is about a quarter of the main window's size: so is its text, never below 4 px. */
export const previewFontPx = (field: string) => Math.max(4, calloutTextSize(field) * 0.25);

/** The preview's text: trimmed and cut to its first 140 characters. */
export const previewText = (text: string) => [...text.trim()].slice(0, 140).join('');

interface Span {
  rowStart: number;
  rowEnd: number;
  colStart: number;
  colEnd: number;
}

function cell(v: string): [number, number] | null {
  const m = /^([1-9])-([1-9])$/.exec(v.trim());
  return m ? [Number(m[1]), Number(m[2])] : null;
}

function span(a: [number, number], b: [number, number]): Span {
  return {
    rowStart: Math.min(a[0], b[0]),
    rowEnd: Math.max(a[0], b[0]),
    colStart: Math.min(a[1], b[1]),
    colEnd: Math.max(a[1], b[1]),
  };
}

const gridArea = (s: Span) => `${s.rowStart} / ${s.colStart} / ${s.rowEnd + 1} / ${s.colEnd + 1}`;
const edge = (n: number) => (n === 1 ? 'start' : n === 9 ? 'end' : 'center');

export interface GridPlacement {
  /** CSS grid-area on the 9 by 9 grid. */
  gridArea: string;
  /** Whether the box fills its area (two cells) or keeps its own size inside it. */
  fill: boolean;
  justifySelf: 'start' | 'center' | 'end' | 'stretch';
  alignSelf: 'start' | 'center' | 'end' | 'stretch';
}

/**
 * The call-out's place: with two cells, the rectangle they span, filled; with one
 * (default 9-9), that cell, the box at the start of it in column or row 1, at the end
 * in 9, else centred.
 */
export function calloutPlacement(a: string, b: string): GridPlacement {
  const first = cell(a) ?? (cell(b) ? null : [9, 9]);
  const second = cell(b);
  if (first && second)
    return { gridArea: gridArea(span(first, second)), fill: true, justifySelf: 'stretch', alignSelf: 'stretch' };
  const only = (first ?? second ?? [9, 9]) as [number, number];
  return {
    gridArea: gridArea(span(only, only)),
    fill: false,
    justifySelf: edge(only[1]),
    alignSelf: edge(only[0]),
  };
}

/** The picture's place: the rectangle its cells span; with none, the whole grid. */
export function imagePlacement(a: string, b: string): string {
  const first = cell(a);
  const second = cell(b);
  if (!first && !second) return gridArea({ rowStart: 1, rowEnd: 9, colStart: 1, colEnd: 9 });
  const one = (first ?? second) as [number, number];
  return gridArea(span(one, second ?? one));
}
