// The line icon each hub row shows, by feature id.
const GROUPS: Array<[string, string[]]> = [
  ['wallet', ['assets', 'chart-investments', 'chart-ecf-weekly-balances']],
  ['card', ['budget', 'chart-budget', 'chart-ecf-card-spend']],
  ['flow', ['income', 'spousal-ss', 'chart-financials', 'chart-cashflow', 'chart-income', 'chart-ecf-income-expense']],
  ['household', ['individuals', 'dependent-support', 'chart-ages']],
  ['tax', ['taxes', 'chart-taxes']],
  ['home', ['housing', 'rental', 'chart-house-rental']],
  ['medical', ['medical', 'chart-medical']],
  ['edit', ['quick-entry']],
  ['car', ['vehicle', 'chart-vehicles']],
  ['scenario', ['survivor-protection', 'chart-monte-carlo']],
  ['estate', ['heirs-trusts', 'estate', 'chart-estate']],
  ['strategy', ['bequest-goal', 'strategy-profile']],
  ['deliver', ['lifetime-gifts']],
  ['care', ['insurance-checkup']],
  ['link', ['heir-export']],
  ['check', ['at-death-checklist']],
  ['review', ['chart-major-events', 'chart-timeline']],
];

const BY_ID = new Map(GROUPS.flatMap(([icon, ids]) => ids.map((id) => [id, icon] as const)));

export function rowIconName(featureId: string): string {
  return BY_ID.get(featureId) ?? 'data';
}
