// What the plan's dashboard leads with: the financial readings and attention panels
// a plan may switch on, and the rules for choosing them.
export const DASHBOARD_SUMMARY_CARDS = [
  { id: 'startingInvestments', label: 'Starting Investments' },
  { id: 'peakNetWorth', label: 'Peak Net Worth' },
  { id: 'terminalBalance', label: 'Terminal Balance' },
  { id: 'fundedRatio', label: 'Funded Ratio' },
  { id: 'totalTaxes', label: 'Total Taxes Paid' },
  { id: 'survivorIncomeRatio', label: 'Survivor Income Ratio' },
] as const;

export const DASHBOARD_PANELS = [
  { id: 'readiness', label: 'Readiness score' },
  { id: 'moneyLasts', label: 'Money lasts verdict' },
  { id: 'essentials', label: 'Essentials coverage' },
  { id: 'marketProofIncome', label: 'Market-proof income' },
  { id: 'thisYear', label: 'This Year at a glance' },
  { id: 'topFindings', label: 'Top Plan Health findings' },
  { id: 'nextRmd', label: 'Next required withdrawal' },
] as const;

const PANEL_IDS = new Set<string>(DASHBOARD_PANELS.map((p) => p.id));

export function shownReadings(hidden: readonly string[]) {
  return DASHBOARD_SUMMARY_CARDS.filter((c) => !hidden.includes(c.id));
}

/** A stored list naming anything but the seven panels is read as empty. */
export function enabledPanels(visible: readonly string[]) {
  if (visible.some((id) => !PANEL_IDS.has(id))) return [];
  return DASHBOARD_PANELS.filter((p) => visible.includes(p.id));
}

/** A hidden reading can be switched on only while fewer than four are shown. */
export function readingDisabled(id: string, hidden: readonly string[]): boolean {
  return hidden.includes(id) && shownReadings(hidden).length >= 4;
}

/** A panel that is off can be switched on only while none is on. */
export function panelDisabled(id: string, visible: readonly string[]): boolean {
  const on = enabledPanels(visible);
  return !on.some((p) => p.id === id) && on.length >= 1;
}
