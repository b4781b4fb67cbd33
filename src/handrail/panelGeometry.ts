// The Handrail's scene panel as plain shapes: stick figures in their poses, the prop,
// the caption box and the two balloons, all at fixed positions on a 720 × 420 drawing,
// so that any post written in the format draws without an illustrator. The component
// only turns these shapes into SVG.
import type { HandrailFigure, HandrailPost } from './types';

export const PANEL_WIDTH = 720;
export const PANEL_HEIGHT = 420;
/** The ground line: the figures' feet. */
export const GROUND = 306;
export const BASE_TEXT_SIZE = 16.5;
export const BASE_LINE_HEIGHT = 19;
export const PANEL_FONT = "'Barlow Semi Condensed',sans-serif";
/** Width per character when nothing can measure text, at the base size. */
const FALLBACK_CHAR_WIDTH = 6.9;

export const INK = 'var(--ink, #16161a)';
export const INK_3 = 'var(--ink-3, #8c8c93)';
/** Heads and markers fall back to an off-white, props and balloons to white. */
export const HEAD_FILL = 'var(--panel-fill, #FBFBF9)';
export const PROP_FILL = 'var(--panel-fill, #FFF)';
export const CAPTION_FILL = 'var(--caption-fill, #EDEBE4)';

export interface Point {
  x: number;
  y: number;
}

type Attrs = Record<string, string | number>;

/** One SVG element: its tag, its attributes and, for text, its content. */
export interface Shape {
  tag: 'line' | 'polyline' | 'path' | 'circle' | 'ellipse' | 'rect' | 'text';
  attrs: Attrs;
  text?: string;
}

export interface BalloonDrawing {
  kind: 'thought' | 'speech';
  /** What a screen reader hears for the balloon: its words. */
  label: string;
  shapes: Shape[];
}

export interface PanelDrawing {
  title: string;
  /** Prop, figures and caption, in drawing order. */
  shapes: Shape[];
  balloons: BalloonDrawing[];
}

// ---------------------------------------------------------------- text measurement

/** The part of a 2D canvas context the measurement uses. */
export interface MeasureContext {
  font: string;
  measureText(text: string): {
    width: number;
    actualBoundingBoxAscent?: number;
    actualBoundingBoxDescent?: number;
  };
}

let measurer: MeasureContext | null | undefined;

function measureContext(): MeasureContext | null {
  if (measurer === undefined) {
    try {
      measurer = typeof document === 'undefined' ? null : document.createElement('canvas').getContext('2d');
    } catch {
      measurer = null;
    }
  }
  return measurer;
}

/** Sets the shared measuring context (null measures by character count); undefined creates it again on next use. */
export function setMeasureContext(ctx: MeasureContext | null | undefined): void {
  measurer = ctx;
}

const fontFor = (size: number) => `500 ${size}px ${PANEL_FONT}`;

/** The advance width of a text, or of the widest of several lines. */
export function textWidth(text: string | readonly string[], size = BASE_TEXT_SIZE): number {
  const lines = typeof text === 'string' ? [text] : text;
  const ctx = measureContext();
  if (ctx) ctx.font = fontFor(size);
  let widest = 0;
  for (const line of lines) {
    const w = ctx ? ctx.measureText(line).width : (line.length * FALLBACK_CHAR_WIDTH * size) / BASE_TEXT_SIZE;
    widest = Math.max(widest, w);
  }
  return widest;
}

/** The largest ascent and descent over the lines; an unmeasured or zero value takes the default. */
export function textExtents(lines: readonly string[], size: number): { ascent: number; descent: number } {
  const fallback = { ascent: 0.8 * size, descent: 0.24 * size };
  const ctx = measureContext();
  if (!ctx) return fallback;
  ctx.font = fontFor(size);
  let ascent = 0;
  let descent = 0;
  for (const line of lines) {
    const m = ctx.measureText(line);
    ascent = Math.max(ascent, m.actualBoundingBoxAscent || fallback.ascent);
    descent = Math.max(descent, m.actualBoundingBoxDescent || fallback.descent);
  }
  return lines.length ? { ascent, descent } : fallback;
}

/** The text scale of a window: its root font size over 15 pixels, 1 when that is no positive number. */
export function fontScaleOf(rootFontSizePx: number): number {
  return Number.isFinite(rootFontSizePx) && rootFontSizePx > 0 ? rootFontSizePx / 15 : 1;
}

// ---------------------------------------------------------------- figures and props

const stroke = (width = 2, color = INK): Attrs => ({
  stroke: color,
  'stroke-width': width,
  'stroke-linecap': 'round',
  fill: 'none',
});
const line = (x1: number, y1: number, x2: number, y2: number, attrs: Attrs = stroke()): Shape => ({
  tag: 'line',
  attrs: { x1, y1, x2, y2, ...attrs },
});
const polyline = (points: [number, number][], attrs: Attrs = stroke()): Shape => ({
  tag: 'polyline',
  attrs: { points: points.map(([x, y]) => `${x},${y}`).join(' '), 'stroke-linejoin': 'round', ...attrs },
});
const rect = (x: number, y: number, width: number, height: number, rx = 2): Shape => ({
  tag: 'rect',
  attrs: { x, y, width, height, rx, fill: PROP_FILL, stroke: INK, 'stroke-width': 2 },
});

/** One figure's strokes and the point its balloons lead to. */
export function figureShapes(figure: Pick<HandrailFigure, 'x' | 'pose'>): { shapes: Shape[]; anchor: Point } {
  const x = figure.x;
  const b = GROUND;
  const head = (cy: number): Shape => ({
    tag: 'circle',
    attrs: { cx: x, cy, r: 15, fill: HEAD_FILL, stroke: INK, 'stroke-width': 2 },
  });
  if (figure.pose === 'seated')
    return {
      shapes: [
        head(b - 92),
        line(x, b - 77, x, b - 30),
        line(x - 16, b - 60, x + 16, b - 60),
        polyline([
          [x, b - 30],
          [x + 29, b - 30],
          [x + 29, b],
          [x + 41, b],
        ]),
      ],
      anchor: { x, y: b - 107 },
    };
  if (figure.pose === 'away')
    return {
      shapes: [
        head(b - 104),
        line(x, b - 89, x, b - 42),
        line(x - 13, b - 84, x + 13, b - 84),
        line(x - 13, b - 84, x - 15, b - 52),
        line(x + 13, b - 84, x + 15, b - 52),
        line(x, b - 42, x - 11, b),
        line(x, b - 42, x + 11, b),
      ],
      anchor: { x, y: b - 119 },
    };
  const shapes: Shape[] = [head(b - 104), line(x, b - 89, x, b - 42)];
  switch (figure.pose) {
    case 'shrug':
      shapes.push(
        polyline([
          [x - 20, b - 86],
          [x - 26, b - 76],
          [x - 22, b - 62],
        ]),
        polyline([
          [x + 20, b - 86],
          [x + 26, b - 76],
          [x + 22, b - 62],
        ]),
      );
      break;
    case 'hold':
      shapes.push(
        line(x - 2, b - 80, x - 24, b - 58),
        line(x + 2, b - 80, x + 24, b - 58),
        rect(x - 26, b - 64, 52, 34),
      );
      for (let i = 0; i < 3; i++) shapes.push(line(x - 18, b - 56 + 8 * i, x + 18, b - 56 + 8 * i, stroke(1.4, INK_3)));
      break;
    case 'lean':
      shapes.push(line(x - 2, b - 80, x - 30, b - 52), line(x + 2, b - 80, x + 22, b - 56));
      break;
    default:
      shapes.push(line(x - 20, b - 72, x + 20, b - 72));
  }
  shapes.push(line(x, b - 42, x - 14, b), line(x, b - 42, x + 14, b));
  return { shapes, anchor: { x, y: b - 119 } };
}

/** A prop's strokes and the named points a speech balloon may lead to. */
export function propShapes(prop: string): { shapes: Shape[]; anchors: Record<string, Point> } {
  const b = GROUND;
  const table = line(120, b + 6, 600, b + 6);
  switch (prop) {
    case 'table':
      return { shapes: [table], anchors: {} };
    case 'desk':
      return { shapes: [table, rect(330, b - 34, 60, 40)], anchors: {} };
    case 'porch': {
      const shapes = [line(100, b + 6, 620, b + 6), line(100, b - 26, 620, b - 26)];
      for (let x = 120; x <= 600; x += 48) shapes.push(line(x, b - 26, x, b + 6, stroke(1.4, INK_3)));
      return { shapes, anchors: {} };
    }
    case 'laptop':
      return {
        shapes: [
          table,
          {
            tag: 'path',
            attrs: { d: `M330 ${b + 4} L344 ${b - 30} L392 ${b - 30} L400 ${b + 4} Z`, ...stroke(), fill: PROP_FILL },
          },
        ],
        anchors: {},
      };
    case 'mail':
      return {
        shapes: [
          table,
          rect(470, b - 30, 96, 60),
          polyline([
            [470, b - 30],
            [518, b + 4],
            [566, b - 30],
          ]),
        ],
        anchors: { mail: { x: 518, y: b - 34 } },
      };
    case 'television': {
      const shapes = [
        table,
        rect(452, b - 118, 132, 92, 3),
        line(518, b - 26, 518, b + 4),
        line(492, b + 4, 544, b + 4),
      ];
      for (let i = 0; i < 4; i++) shapes.push(line(596, b - 108 + 14 * i, 618, b - 116 + 14 * i, stroke(1.4, INK_3)));
      return { shapes, anchors: { television: { x: 518, y: b - 122 } } };
    }
    default:
      return { shapes: [], anchors: {} };
  }
}

// ---------------------------------------------------------------- text, caption, balloons

const clamp = (v: number, lo: number, hi: number) => Math.min(Math.max(v, lo), hi);
const round1 = (v: number) => Math.round(v * 10) / 10;

function textShapes(
  lines: readonly string[],
  x: number,
  y0: number,
  size: number,
  h: number,
  anchor: 'start' | 'middle',
) {
  return lines.map((text, i): Shape => ({
    tag: 'text',
    attrs: {
      x,
      y: y0 + i * h,
      'font-size': size,
      'font-weight': 500,
      'font-family': PANEL_FONT,
      'text-anchor': anchor,
      fill: INK,
    },
    text,
  }));
}

/** The caption box at the bottom left and its lines. */
export function captionShapes(lines: readonly string[], scale = 1): Shape[] {
  const s = BASE_TEXT_SIZE * scale;
  const h = BASE_LINE_HEIGHT * scale;
  const width = Math.min(textWidth(lines, s) + 28, 668);
  const height = lines.length * h + 20;
  const top = PANEL_HEIGHT - height - 10;
  return [
    { tag: 'rect', attrs: { x: 26, y: top, width, height, fill: CAPTION_FILL, stroke: INK, 'stroke-width': 2 } },
    ...textShapes(lines, 40, top + 22, s, h, 'start'),
  ];
}

/** The box a balloon's lines need, placed by its slot. */
export function balloonBox(lines: readonly string[], slot: string, scale = 1) {
  const s = BASE_TEXT_SIZE * scale;
  const h = BASE_LINE_HEIGHT * scale;
  const w = textWidth(lines, s) + 34;
  const H = lines.length * h + 26;
  const L = slot === 'upper_left' ? 46 : slot === 'upper_right' ? PANEL_WIDTH - w - 46 : (PANEL_WIDTH - w) / 2;
  return { s, h, w, H, L };
}

export function thoughtBalloon(lines: readonly string[], slot: string, anchor: Point, scale = 1): Shape[] {
  const { s, h, w, L } = balloonBox(lines, slot, scale);
  const W = textWidth(lines, s);
  const { ascent, descent } = textExtents(lines, s);
  const t = 48 - ascent;
  const u = 48 + (lines.length - 1) * h + descent;
  const rx = (W / 2) * Math.SQRT2 + 8;
  const ry = ((u - t) / 2) * Math.SQRT2 + 8;
  const cy = (t + u) / 2;
  const cx = clamp(L + w / 2, rx + 6, PANEL_WIDTH - rx - 6);
  const fill = { fill: PROP_FILL, stroke: INK, 'stroke-width': 2 };
  const shapes: Shape[] = [{ tag: 'ellipse', attrs: { cx, cy, rx, ry, ...fill } }];
  // Three shrinking bubbles lead from under the cloud toward the thinker's head.
  const sx = cx + (anchor.x > cx ? 18 : -18);
  const sy = cy + ry + 2;
  for (const [down, r] of [
    [8, 7],
    [22, 5],
    [33, 3],
  ])
    shapes.push({ tag: 'circle', attrs: { cx: sx + ((anchor.x - sx) * down) / 48, cy: sy + down, r, ...fill } });
  return [...shapes, ...textShapes(lines, cx, 48, s, h, 'middle')];
}

/** The sixteen-point outline of a voice from a device. */
export function starPoints(cx: number, cy: number, rx: number, ry: number): [number, number][] {
  return Array.from({ length: 16 }, (_, k) => {
    const f = k % 2 ? 0.86 : 1;
    const a = (k * Math.PI) / 8;
    return [round1(cx + rx * f * Math.cos(a)), round1(cy + ry * f * Math.sin(a))];
  });
}

/** The speech tail's three points (foot, tip, foot), or nothing without an anchor or for printed words. */
export function speechTail(
  box: { w: number; H: number; L: number },
  outline: string | undefined,
  anchor: Point | null,
) {
  if (!anchor || outline === 'print') return null;
  const { w, H, L } = box;
  const e = clamp(anchor.x, L + 22, L + w - 22);
  const bottom = 26 + H;
  const tipX = anchor.x > L + w / 2 ? e + 6 : e - 6;
  return [
    [e - 13, bottom],
    [tipX, anchor.y - 6],
    [e + 13, bottom],
  ] as [number, number][];
}

export function speechBalloon(
  lines: readonly string[],
  slot: string,
  outline: string | undefined,
  anchor: Point | null,
  scale = 1,
): Shape[] {
  const box = balloonBox(lines, slot, scale);
  const { s, h, w, H, L } = box;
  const fill = { fill: PROP_FILL, stroke: INK, 'stroke-width': 2 };
  const shapes: Shape[] = [];
  if (outline === 'device') {
    const points = starPoints(L + w / 2, 26 + H / 2, w / 2 + 8, H / 2 + 6);
    shapes.push({
      tag: 'path',
      attrs: { d: `M${points.map(([x, y]) => `${x} ${y}`).join(' L')} Z`, ...fill, 'stroke-linejoin': 'round' },
    });
  } else {
    const dash: Attrs = outline === 'remembered' ? { 'stroke-dasharray': '6 5' } : {};
    shapes.push({
      tag: 'rect',
      attrs: { x: L, y: 26, width: w, height: H, rx: outline === 'print' ? 0 : 14, ...fill, ...dash },
    });
  }
  const tail = speechTail(box, outline, anchor);
  if (tail)
    shapes.push({
      tag: 'path',
      attrs: { d: `M${tail.map(([x, y]) => `${x} ${y}`).join(' L')}`, ...fill, 'stroke-linejoin': 'round' },
    });
  return [...shapes, ...textShapes(lines, L + w / 2, 48, s, h, 'middle')];
}

// ---------------------------------------------------------------- the panel

function textLines(value: unknown, what: string): string[] {
  if (!Array.isArray(value) || !value.every((l) => typeof l === 'string'))
    throw new Error(`${what} is not a list of lines`);
  return value;
}

/** The point a speech balloon leads to: a prop's named spot, a figure's head, or nowhere. */
export function speechAnchor(
  speech: { source?: string; source_object?: string },
  propAnchors: Record<string, Point>,
  figureAnchors: ReadonlyMap<string, Point>,
): Point | null {
  if (speech.source === 'off_panel') {
    const named = speech.source_object ? propAnchors[speech.source_object] : undefined;
    return named ?? { x: 660, y: 246 };
  }
  return (speech.source !== undefined && figureAnchors.get(speech.source)) || null;
}

/**
 * The whole panel of one post. Throws when the post cannot be drawn: no prop or
 * figures, a thought by no figure of the scene, or lines that are not a list of texts.
 */
export function drawPanel(post: HandrailPost, { fontScale = 1, balloons = true } = {}): PanelDrawing {
  const scene = post.scene;
  if (!scene || typeof scene.prop !== 'string') throw new Error(`${post.id}: the scene has no prop`);
  if (!Array.isArray(scene.figures) || scene.figures.length === 0)
    throw new Error(`${post.id}: the scene has no figures`);
  const prop = propShapes(scene.prop);
  const shapes = [...prop.shapes];
  const anchors = new Map<string, Point>();
  for (const figure of scene.figures) {
    if (!Number.isFinite(figure.x)) throw new Error(`${post.id}: figure ${figure.id} has no x`);
    const drawn = figureShapes(figure);
    shapes.push(...drawn.shapes);
    anchors.set(figure.id, drawn.anchor);
  }
  shapes.push(...captionShapes(textLines(post.caption, 'caption'), fontScale));
  const out: PanelDrawing = { title: post.label, shapes, balloons: [] };
  if (!balloons) return out;
  const thoughtLines = textLines(post.thought?.lines, 'thought');
  const thinker = anchors.get(post.thought.figure);
  if (!thinker) throw new Error(`${post.id}: the thought's figure ${post.thought.figure} is not in the scene`);
  out.balloons.push({
    kind: 'thought',
    label: `Thought: ${thoughtLines.join(' ')}`,
    shapes: thoughtBalloon(thoughtLines, post.thought.slot, thinker, fontScale),
  });
  const speech = post.speech;
  const speechLines = textLines(speech?.lines, 'speech');
  out.balloons.push({
    kind: 'speech',
    label: `Speech: ${speechLines.join(' ')}`,
    shapes: speechBalloon(
      speechLines,
      speech.slot,
      speech.outline,
      speechAnchor(speech, prop.anchors, anchors),
      fontScale,
    ),
  });
  return out;
}
