// Which optional sections a data-entry screen shows. The choice belongs to the plan
// (settings.screenSections, under the screen's storage key); a choice kept by an older
// version in local storage is read when the plan has none. A section shows when the
// user has chosen it and the screen has something to put in it.

export interface ScreenSectionOption {
  id: string;
  label: string;
  /** The question the chooser asks about it. */
  question: string;
  defaultHidden?: boolean;
  /** Says when it will have something to show. */
  unavailableHint?: string;
}

export type SectionSelection = Readonly<Record<string, boolean>>;

/** The stored choice of one screen: the plan's own when it has one, else the one left in local storage. */
export function storedSelection(
  planSections: Readonly<Record<string, Readonly<Record<string, boolean>>>> | undefined,
  storageKey: string,
  storage: Pick<Storage, 'getItem'> | null,
): SectionSelection {
  const inPlan = planSections?.[storageKey];
  if (inPlan) return inPlan;
  try {
    const v: unknown = JSON.parse(storage?.getItem(storageKey) ?? 'null');
    return v && typeof v === 'object' && !Array.isArray(v) ? (v as SectionSelection) : {};
  } catch {
    return {};
  }
}

export function isSelected(selection: SectionSelection, option: ScreenSectionOption): boolean {
  const v = selection[option.id];
  return typeof v === 'boolean' ? v : !option.defaultHidden;
}

/** The whole choice as written back: every option, with `id` flipped when given. */
export function selectionWith(
  selection: SectionSelection,
  options: readonly ScreenSectionOption[],
  flip?: string,
): Record<string, boolean> {
  const out: Record<string, boolean> = {};
  for (const o of options) out[o.id] = o.id === flip ? !isSelected(selection, o) : isSelected(selection, o);
  return out;
}

export function allShown(options: readonly ScreenSectionOption[]): Record<string, boolean> {
  return Object.fromEntries(options.map((o) => [o.id, true]));
}

/** The chooser button's pill and accessible name. */
export function sectionsSummary(
  options: readonly ScreenSectionOption[],
  selection: SectionSelection,
  isAvailable: (id: string) => boolean,
  simple: boolean,
  screenLabel: string,
): { pillText: string; ariaLabel: string } {
  const available = options.filter((o) => isAvailable(o.id));
  if (available.length === 0)
    return { pillText: 'Nothing yet', ariaLabel: `${screenLabel} sections, nothing to show yet` };
  const hidden = available.filter((o) => !isSelected(selection, o)).length;
  const pillText = simple
    ? hidden === 0
      ? 'Simple view'
      : `Simple view · ${hidden} more hidden`
    : hidden === 0
      ? 'All shown'
      : `${hidden} hidden`;
  const ariaLabel =
    hidden === 0 ? `${screenLabel} sections, all sections shown` : `${screenLabel} sections, ${hidden} sections hidden`;
  return { pillText, ariaLabel };
}
