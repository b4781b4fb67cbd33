// The viewer's zoom steps and the print-only rules that put the drawn sheets on paper.

export const ZOOM_MIN = 0.4;
export const ZOOM_MAX = 2.5;
const ZOOM_STEP = 0.15;

const twoDecimals = (x: number) => Math.round(x * 100) / 100;

export const zoomOut = (factor: number) => Math.max(ZOOM_MIN, twoDecimals(factor - ZOOM_STEP));
export const zoomIn = (factor: number) => Math.min(ZOOM_MAX, twoDecimals(factor + ZOOM_STEP));

export const PRINT_SHEETS_CLASS = 'vel-print-sheets';

/** Print-only rules: US Letter without margins, the sheets alone in the flow, one page per sheet. */
export function printStyleRules(): string {
  const sheets = `.${PRINT_SHEETS_CLASS}`;
  return `@media print {
  @page { size: letter; margin: 0; }
  html, body { margin: 0 !important; padding: 0 !important; background: #ffffff !important; }
  body > *:not(${sheets}) { display: none !important; }
  ${sheets} { position: static !important; left: auto !important; top: auto !important; margin: 0 !important; padding: 0 !important; width: 8.5in !important; }
  ${sheets} canvas { margin: 0 !important; break-after: page; page-break-after: always; }
  ${sheets} canvas { display: block; width: 100% !important; height: auto !important; }
}`;
}
