// Every window loads the same page; `?window=` says which window this is.

export const POP_OUT_LABELS = [
  'training-guide',
  'training-editor',
  'training-diagrams',
  'notes',
  'calculators',
  'handrail',
  'help-guide',
  'search',
] as const;

export type PopOutLabel = (typeof POP_OUT_LABELS)[number];

export interface WindowIdentity {
  /** The window label: "main" for the main application. */
  label: string;
  /** The pop-out this window shows, or null for the full application root. */
  popOut: PopOutLabel | null;
}

export function windowIdentity(search: string): WindowIdentity {
  const value = new URLSearchParams(search).get('window');
  if (!value) return { label: 'main', popOut: null };
  const popOut = (POP_OUT_LABELS as readonly string[]).includes(value) ? (value as PopOutLabel) : null;
  // An unknown value still names the window (its diagnostics carry it), but the
  // full application root is rendered.
  return { label: value, popOut };
}
