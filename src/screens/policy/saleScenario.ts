// The sale scenario's inputs and the words around its year-by-year table: the presets,
// which years differ from the plan and the note on sales landing in the same year.
// The figures themselves are the core's (`compareAssetSales`).
import type { SaleYearRowView, SaleYears } from '../../core/oneOff';

export interface ScenarioAsset {
  id: string;
  plannedSale: number | null;
}

/** Every asset sold the year after this one. */
export function allNextYear(assets: ScenarioAsset[], thisYear: number): SaleYears {
  return Object.fromEntries(assets.map((a) => [a.id, thisYear + 1]));
}

/** The i-th asset (from 0) sold in this year + 1 + i, never after the plan's last year. */
export function spreadYears(assets: ScenarioAsset[], thisYear: number, lastYear: number): SaleYears {
  return Object.fromEntries(assets.map((a, i) => [a.id, Math.min(thisYear + 1 + i, lastYear)]));
}

export function clearedYears(assets: ScenarioAsset[]): SaleYears {
  return Object.fromEntries(assets.map((a) => [a.id, null]));
}

/** Each asset's scenario year: the one entered, else its planned sale. */
export function scenarioYears(assets: ScenarioAsset[], entered: SaleYears): SaleYears {
  return Object.fromEntries(assets.map((a) => [a.id, a.id in entered ? entered[a.id] : a.plannedSale]));
}

/** Whether any scenario year differs from the asset's planned sale. */
export function differsFromPlan(assets: ScenarioAsset[], years: SaleYears): boolean {
  return assets.some((a) => (years[a.id] ?? null) !== a.plannedSale);
}

/** The opening of the bunching note; null when no year has more than one sale. */
export function bunchingLead(rows: SaleYearRowView[]): string | null {
  const crowded = rows.filter((r) => r.sells.length > 1);
  if (crowded.length === 0) return null;
  if (crowded.length === 1) return `${crowded[0].sells.length} assets sell in ${crowded[0].year}.`;
  return `${crowded.length} years have more than one sale in them.`;
}
