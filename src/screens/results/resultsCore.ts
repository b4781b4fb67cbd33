// The core calls the result screens make besides the projection itself.
import type { VelCore } from '../../core';
import type { Plan } from '../../core/generated/plan';
import type { RefData } from '../../core/generated/refdata';

export interface BudgetLineAmount {
  id: string;
  category: string;
  description: string;
  annual: number;
  priority: 'Required' | 'Optional';
  isDebtPayment: boolean;
}

export interface YearBudget {
  totalAnnual: number;
  requiredAnnual: number;
  optionalAnnual: number;
  byLine: BudgetLineAmount[];
}

/** The year's budget as the projection builds it, line by line, in that year's dollars. */
export function budgetForYear(core: VelCore, plan: Plan, year: number, currentYear: number): YearBudget {
  return core.call<YearBudget>('budgetForYear', { plan, year, currentYear });
}

/** The budget totals of many years, from one reading of the plan. */
export function budgetTotalsForYears(
  core: VelCore,
  plan: Plan,
  years: number[],
  currentYear: number,
): Array<{ year: number; totalAnnual: number }> {
  return core.call('budgetTotalsForYears', { plan, years, currentYear });
}

export interface IrmaaTierRow {
  tier: number;
  individualMagiMin: number;
  individualMagiMax: number | null;
  jointMagiMin: number;
  jointMagiMax: number | null;
  partBPremiumMonthly: number;
  partDSurchargeMonthly: number;
}

/** The IRMAA tiers escalated to a premium year, as the projection uses them. */
export function projectIrmaaTiers(core: VelCore, refData: RefData, year: number): IrmaaTierRow[] {
  return core.call<{ tiers: IrmaaTierRow[] }>('projectIrmaaTiers', { table: refData.irmaa, year }).tiers;
}

/** The tier whose bounds for the filing status hold the MAGI. */
export function irmaaTierFor(core: VelCore, magi: number, filingStatus: string, tiers: IrmaaTierRow[]): IrmaaTierRow {
  return core.call<IrmaaTierRow>('irmaaTierFor', { magi, filingStatus, tiers });
}

export function paysPart(core: VelCore, part: 'B' | 'D', plan: Plan, individualId: string, year: number): boolean {
  return core.call<{ value: boolean }>(part === 'B' ? 'paysPartB' : 'paysPartD', {
    plan,
    individual: { id: individualId },
    year,
  }).value;
}
