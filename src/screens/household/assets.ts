// The household's accounts as the assets screen edits them: the tax-treatment pots
// of the short form, parked accounts, reordering, the catalogue's new records and
// the screen's readings. Every function takes the plan and gives the next plan.
import type { Bucket } from '../../core/engine';
import type { RefData } from '../../core/generated/refdata';
import { placeholderValue } from '../../help/glossary/placeholders';
import type { CashAccount, EquityGrant, Investment, Plan } from '../../core/generated/plan';

export type TaxClass = 'taxable' | 'ordinary-deferred' | 'annuity' | 'hsa' | 'roth' | '529';
export type PotKey = 'cash' | 'taxable' | 'preTax' | 'roth' | 'hsa';
export type PersonId = 'primary' | 'spouse';

export interface PotDef {
  key: PotKey;
  label: string;
  perPerson: boolean;
  taxClass: TaxClass | null;
  bucket: Bucket | null;
  hint: string;
}

export const POTS: PotDef[] = [
  {
    key: 'cash',
    label: 'Cash and savings',
    perPerson: false,
    taxClass: null,
    bucket: null,
    hint: 'Checking, savings and anything else sitting in the bank.',
  },
  {
    key: 'taxable',
    label: 'Taxable investments',
    perPerson: false,
    taxClass: 'taxable',
    bucket: 'taxable',
    hint: 'A brokerage account. Only its growth is taxed, and only when sold.',
  },
  {
    key: 'preTax',
    label: 'Pre-tax retirement',
    perPerson: true,
    taxClass: 'ordinary-deferred',
    bucket: 'traditional-ira',
    hint: 'A traditional IRA, a 401(k), a TSP or a 403(b). Taxed as income when drawn, and a required distribution starts at their own age.',
  },
  {
    key: 'roth',
    label: 'Roth',
    perPerson: true,
    taxClass: 'roth',
    bucket: 'roth-ira',
    hint: 'A Roth IRA or Roth 401(k). Comes out tax-free.',
  },
  {
    key: 'hsa',
    label: 'HSA',
    perPerson: true,
    taxClass: 'hsa',
    bucket: 'hsa',
    hint: 'A health savings account. Tax-free for medical costs.',
  },
];

export const QUICK_START_SEEDS = ['taxable1', 'trad1', 'k401_1', 'roth1'];

export function potId(key: PotKey, person?: PersonId): string {
  return person ? `pot-${person}-${key}` : `pot-${key}`;
}

export type ClassOf = (bucket: Bucket) => TaxClass;

/** The accounts of a pot in a list of accounts. */
function inPot(a: Investment | CashAccount, pot: PotDef, person: PersonId | undefined, classOf: ClassOf): boolean {
  if (pot.key === 'cash') return !('bucket' in a);
  if (!('bucket' in a)) return false;
  if (classOf(a.bucket) !== pot.taxClass) return false;
  return !pot.perPerson || a.ownedBy === person;
}

export interface PotReading {
  active: Array<Investment | CashAccount>;
  parked: Array<Investment | CashAccount>;
  placeholders: Array<Investment | CashAccount>;
  real: Array<Investment | CashAccount>;
  setAside: boolean;
  figure: number;
}

export function readPot(plan: Plan, key: PotKey, person: PersonId | undefined, classOf: ClassOf): PotReading {
  const pot = POTS.find((p) => p.key === key)!;
  const source = key === 'cash' ? plan.cashAccounts : plan.investments;
  const parkedSource = key === 'cash' ? plan.parkedCashAccounts : plan.parkedInvestments;
  const active = source.filter((a) => inPot(a, pot, person, classOf));
  const parked = parkedSource.filter((a) => inPot(a, pot, person, classOf));
  const ownId = potId(key, pot.perPerson ? person : undefined);
  const isPlaceholder = (a: { id: string }) =>
    a.id === ownId || QUICK_START_SEEDS.includes(a.id) || a.id.startsWith('pot-');
  const placeholders = active.filter(isPlaceholder);
  const real = active.filter((a) => !isPlaceholder(a));
  const setAside = active.length === 0 && parked.length > 0;
  const figure = (setAside ? parked : active).reduce((s, a) => s + a.balance, 0);
  return { active, parked, placeholders, real, setAside, figure };
}

/** Whether a pot's own account still holds nothing but its balance. */
function untouched(a: Investment | CashAccount): boolean {
  if (!('bucket' in a)) return true;
  return (
    a.annualContribution === 0 &&
    a.employerMatchTodayDollars === 0 &&
    a.ratePerYear === null &&
    a.costBasis === null &&
    a.glidepath === null &&
    a.allocation === undefined &&
    a.expenseRatio === null &&
    a.balanceHistory.length <= 1
  );
}

/**
 * Types a pot's figure. Placeholders go; one real account takes the figure; an empty
 * pot gets an account of its own. The pot's own account is kept and its balance
 * changed, so contributions, allocation, basis and history set on it survive; it is
 * removed on a blank figure only while it holds nothing else.
 */
export function writePot(
  plan: Plan,
  key: PotKey,
  person: PersonId | undefined,
  value: number | null,
  classOf: ClassOf,
  newInvestment: (record: Record<string, unknown>) => Investment,
): Plan {
  const pot = POTS.find((p) => p.key === key)!;
  const { placeholders, real } = readPot(plan, key, person, classOf);
  if (real.length > 1) return plan;
  const ownId = potId(key, pot.perPerson ? person : undefined);
  const own = placeholders.find((a) => a.id === ownId);
  const v = value !== null && value > 0 ? value : 0;
  const dropped = new Set(placeholders.filter((a) => a !== own || real.length > 0).map((a) => a.id));
  const keepOwn = own && real.length === 0 && (v > 0 || !untouched(own));
  if (own && !keepOwn) dropped.add(own.id);
  const listKey = key === 'cash' ? 'cashAccounts' : 'investments';
  let list = (plan[listKey] as Array<Investment | CashAccount>).filter((a) => !dropped.has(a.id));
  if (real.length === 1) list = list.map((a) => (a.id === real[0].id ? { ...a, balance: v } : a));
  else if (keepOwn) list = list.map((a) => (a.id === own.id ? { ...a, balance: v } : a));
  else if (v > 0) {
    const owner = pot.perPerson ? person! : plan.individuals.length > 1 ? 'joint' : 'primary';
    list = [
      ...list,
      key === 'cash'
        ? ({ id: ownId, description: 'Cash and savings', balance: v } as CashAccount)
        : newInvestment({
            id: ownId,
            description: pot.label,
            bucket: pot.bucket,
            balance: v,
            ownedBy: owner,
            ratePerYear: null,
          }),
    ];
  }
  return { ...plan, [listKey]: list };
}

/** Ticks or unticks "Leave this out of the plan": the pot's accounts move to or from the parked lists. */
export function setPotAside(
  plan: Plan,
  key: PotKey,
  person: PersonId | undefined,
  aside: boolean,
  classOf: ClassOf,
): Plan {
  const { active, parked } = readPot(plan, key, person, classOf);
  const moving = new Set((aside ? active : parked).map((a) => a.id));
  const cash = key === 'cash';
  const from = aside ? (cash ? 'cashAccounts' : 'investments') : cash ? 'parkedCashAccounts' : 'parkedInvestments';
  const to = aside ? (cash ? 'parkedCashAccounts' : 'parkedInvestments') : cash ? 'cashAccounts' : 'investments';
  const fromList = plan[from] as Array<{ id: string }>;
  return {
    ...plan,
    [from]: fromList.filter((a) => !moving.has(a.id)),
    [to]: [...(plan[to] as Array<{ id: string }>), ...fromList.filter((a) => moving.has(a.id))],
  };
}

/** "Put it back": one parked account to the end of its active list. */
export function putBack(plan: Plan, id: string): Plan {
  const inv = plan.parkedInvestments.find((a) => a.id === id);
  if (inv)
    return {
      ...plan,
      parkedInvestments: plan.parkedInvestments.filter((a) => a.id !== id),
      investments: [...plan.investments, inv],
    };
  const cash = plan.parkedCashAccounts.find((a) => a.id === id);
  if (cash)
    return {
      ...plan,
      parkedCashAccounts: plan.parkedCashAccounts.filter((a) => a.id !== id),
      cashAccounts: [...plan.cashAccounts, cash],
    };
  return plan;
}

/** Swaps an account with its nearest neighbour of the same bucket in that direction. */
export function moveAccountWithinBucket(list: Investment[], id: string, dir: 'up' | 'down'): Investment[] {
  const i = list.findIndex((a) => a.id === id);
  if (i < 0) return list;
  const step = dir === 'up' ? -1 : 1;
  for (let j = i + step; j >= 0 && j < list.length; j += step) {
    if (list[j].bucket !== list[i].bucket) continue;
    const out = [...list];
    [out[i], out[j]] = [out[j], out[i]];
    return out;
  }
  return list;
}

// ---------------------------------------------------------------------------
// Retirement accounts have one owner

const RETIREMENT_BUCKETS: ReadonlySet<string> = new Set([
  'traditional-ira',
  'roth-ira',
  '401k',
  'roth-401k',
  'tsp',
  'roth-tsp',
  '403b',
  'roth-403b',
  '457b',
  'roth-457b',
  'sep-ira',
  'simple-ira',
  'hsa',
]);

/** IRAs, workplace plans and HSAs belong to one person; they are never joint. */
export function isSingleOwnerBucket(bucket: string): boolean {
  return RETIREMENT_BUCKETS.has(bucket);
}

export function defaultOwner(plan: Plan, bucket: string): 'primary' | 'spouse' | 'joint' {
  if (isSingleOwnerBucket(bucket)) return (plan.individuals[0]?.id as PersonId) ?? 'primary';
  return 'joint';
}

// ---------------------------------------------------------------------------
// Allocation presets

export const ALLOCATION_PRESETS: Array<{ key: string; label: string; shares: [number, number, number] | null }> = [
  { key: 'none', label: '— Use single rate (above) —', shares: null },
  { key: '100s', label: '100% stocks (aggressive)', shares: [1, 0, 0] },
  { key: '80-20', label: '80% stocks / 20% bonds', shares: [0.8, 0.2, 0] },
  { key: '60-40', label: '60% stocks / 40% bonds (balanced)', shares: [0.6, 0.4, 0] },
  { key: '40-60', label: '40% stocks / 60% bonds (conservative)', shares: [0.4, 0.6, 0] },
  { key: '20-80', label: '20% stocks / 80% bonds', shares: [0.2, 0.8, 0] },
  { key: '100b', label: '100% bonds', shares: [0, 1, 0] },
  { key: '100c', label: '100% cash / money market', shares: [0, 0, 1] },
  { key: 'custom', label: 'Custom…', shares: [0.5, 0.5, 0] },
];

export function allocationPreset(a: Investment['allocation']): string {
  if (!a) return 'none';
  const hit = ALLOCATION_PRESETS.find(
    (p) =>
      p.shares &&
      p.key !== 'custom' &&
      Math.abs(p.shares[0] - a.stocks) <= 0.001 &&
      Math.abs(p.shares[1] - a.bonds) <= 0.001 &&
      Math.abs(p.shares[2] - a.cash) <= 0.001,
  );
  return hit?.key ?? 'custom';
}

/** One share set to p; the other two share the rest in their previous proportion. */
export function setAllocationShare(
  a: { stocks: number; bonds: number; cash: number },
  which: 'stocks' | 'bonds' | 'cash',
  p: number,
): { stocks: number; bonds: number; cash: number } {
  const v = Math.min(1, Math.max(0, p));
  const others = (['stocks', 'bonds', 'cash'] as const).filter((k) => k !== which);
  const before = a[others[0]] + a[others[1]];
  const rest = 1 - v;
  const out = { ...a, [which]: v };
  out[others[0]] = before > 0 ? (rest * a[others[0]]) / before : rest / 2;
  out[others[1]] = rest - out[others[0]];
  return out;
}

/** The plan's asset-class rates: its own, else the projection's defaults. */
export function planAssetClassRates(plan: Plan): { stocks: number; bonds: number; cash: number } {
  return plan.retirement.assetClassRates ?? { stocks: 0.075, bonds: 0.04, cash: 0.02 };
}

/** The display estimate of an allocation's return, blended from the plan's asset-class rates. */
export function effectiveRate(a: { stocks: number; bonds: number; cash: number }, plan: Plan): number {
  const r = planAssetClassRates(plan);
  return a.stocks * r.stocks + a.bonds * r.bonds + a.cash * r.cash;
}

/** The plan's rate for its first year: the target-return schedule's first value. */
export function planDefaultRate(plan: Plan): number {
  const t = plan.retirement.targetReturn;
  return t.kind === 'constant' ? t.ratePerYear : (t.ratesByYearOffset[0] ?? t.defaultRate);
}

// ---------------------------------------------------------------------------
// New equity grants

/**
 * A new grant of each kind. The plan requires a positive share count, so the new
 * grant starts with one share (at a price of 0, so it adds nothing) rather than the
 * zero that would make the plan unreadable until it is filled in.
 */
export function newEquityGrant(kind: EquityGrant['kind'], id: string, year: number): EquityGrant {
  const tranche = [{ vestYear: year + 1, sharesVesting: 1 }];
  const common = { id, attributedTo: 'primary' as const, projectedFmvGrowthRate: null };
  switch (kind) {
    case 'rsu':
      return {
        ...common,
        kind,
        description: 'RSU grant',
        grantYear: year,
        fmvPerShareAtGrant: 0,
        vestingSchedule: tranche,
        sellAtVest: true,
        holdingAccountId: null,
      };
    case 'nso':
      return {
        ...common,
        kind,
        description: 'NSO grant',
        grantYear: year,
        strikePrice: 0,
        fmvPerShareAtGrant: 0,
        vestingSchedule: tranche,
        sellAtExercise: true,
        holdingAccountId: null,
      };
    case 'iso':
      return {
        ...common,
        kind,
        description: 'ISO grant',
        grantYear: year,
        strikePrice: 0,
        fmvPerShareAtGrant: 0,
        vestingSchedule: tranche,
        plannedSaleYear: year + 3,
      };
    case 'espp':
      return {
        ...common,
        kind,
        description: 'ESPP purchase',
        offeringStartYear: year,
        fmvPerShareAtOfferingStart: 0,
        purchaseYear: year,
        purchasePricePerShare: 0,
        fmvPerShareAtPurchase: 0,
        shares: 1,
        plannedSaleYear: year + 2,
      };
  }
}

/** The account-depth sections that belong to a plan family, by section id. */
const SECTION_FAMILIES: Readonly<Record<string, string>> = {
  'equity-comp': 'equity-comp',
  policies: 'insurance',
  'term-life': 'insurance',
};

/** The account-depth sections whose plan family is hidden for the plan. */
export function sectionsOfHiddenFamilies(hiddenFamilies: ReadonlySet<string>): Set<string> {
  return new Set(Object.keys(SECTION_FAMILIES).filter((id) => hiddenFamilies.has(SECTION_FAMILIES[id] ?? '')));
}

/** The age catch-up checkbox of a bucket and the reference figure it adds, by placeholder name. */
export const CATCH_UP: Partial<Record<Bucket, { label: string; figure: string }>> = {
  '401k': { label: 'Apply IRS catch-up at age 50+', figure: 'electiveDeferralCatchUp50' },
  'roth-401k': { label: 'Apply IRS catch-up at age 50+', figure: 'electiveDeferralCatchUp50' },
  'traditional-ira': { label: 'Apply IRS catch-up at age 50+', figure: 'iraCatchUp50' },
  'roth-ira': { label: 'Apply IRS catch-up at age 50+', figure: 'iraCatchUp50' },
  hsa: { label: 'Apply IRS catch-up at age 55+', figure: 'hsaCatchUp55' },
};

/** "+$7,500/yr (today's $)": the catch-up of the bundle in force, or null when it has none for the bucket. */
export function catchUpAmountText(bucket: Bucket, refData: RefData | null): string | null {
  const c = CATCH_UP[bucket];
  const amount = c ? placeholderValue(c.figure, refData) : null;
  return amount === null ? null : `+${amount}/yr (today's $)`;
}

/** The "Crypto preset": a high expected return with the volatility of a single crypto asset. */
export const CRYPTO_PRESET = { ratePerYear: 0.1, assumedVolatility: 0.6 } as const;
