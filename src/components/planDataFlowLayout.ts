// The flow diagram's label and height rules, apart from its drawing.
const MAX_LABEL = 24;

/** A label of more than 24 characters cut to 23 and "…". */
export function flowLabel(text: string): string {
  return text.length > MAX_LABEL ? `${text.slice(0, MAX_LABEL - 1)}…` : text;
}

/** The diagram's height: 36 pixels a row of the taller column, at least 140. */
export function flowHeight(sectionCount: number, fieldCount: number): number {
  return Math.max(140, 36 * Math.max(sectionCount, fieldCount));
}
