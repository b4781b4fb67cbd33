// Readings of the estate directions a plan records: who inherits each asset, the
// status of each asset's directions, the heir-share graph, the held-in-trust values
// and the texts the estate screen builds from them. Today's values come straight from
// the plan's records; projected figures come from the core.
import type { VelCore } from '../../core';
import type { EstateAsset as CoreEstateAsset, HeirDistribution } from '../../core/generated/health';
import type { Bucket } from '../../core/engine';
import type { BequestAllocation, Heir, Plan, Trust } from '../../core/generated/plan';

export type AssetKind = 'home' | 'rental' | 'investment' | 'policy' | 'vehicle' | 'equityGrant' | 'cash';

export interface EstateAsset {
  kind: AssetKind;
  id: string;
  label: string;
  value: number;
  trustId: string | null;
  allocations: BequestAllocation[];
}

const KIND_LABEL: Record<AssetKind, string> = {
  home: 'Home',
  rental: 'Rental property',
  investment: 'Investment account',
  policy: 'Insurance policy',
  vehicle: 'Vehicle',
  equityGrant: 'Equity grant',
  cash: 'Cash account',
};

/** The kind's own name, shown for a record without a description. */
export function kindLabel(kind: AssetKind): string {
  return KIND_LABEL[kind];
}

const RECORDS: Record<AssetKind, (plan: Plan) => ReadonlyArray<{ id: string; description?: string }>> = {
  home: (p) => p.homes,
  rental: (p) => p.rentals,
  investment: (p) => p.investments,
  policy: (p) => p.policies,
  vehicle: (p) => p.vehicles,
  equityGrant: (p) => p.equityGrants,
  cash: (p) => p.cashAccounts,
};

/**
 * Every asset that can be directed, in the screen's order, at today's values (the
 * core's reading, which values an equity grant with `equityGrantValue`); each row is
 * labelled by its record's trimmed description, or by its kind in brackets when that
 * is blank.
 */
export function estateAssets(core: VelCore, plan: Plan): EstateAsset[] {
  const assets = core.fn('estateAssets', { plan }) as CoreEstateAsset[];
  return assets.map((a) => {
    const description = (RECORDS[a.kind](plan).find((r) => r.id === a.id)?.description ?? '').trim();
    return {
      kind: a.kind,
      id: a.id,
      label: description || `(${KIND_LABEL[a.kind]})`,
      value: a.value,
      trustId: a.trustId || null,
      allocations: a.bequestAllocations,
    };
  });
}

export type BequestStatus = 'trust' | 'complete' | 'partial' | 'unassigned';

export function allocationSum(allocations: BequestAllocation[]): number {
  return allocations.reduce((s, a) => s + a.percent, 0);
}

export function bequestStatus(trustId: string | null | undefined, allocations: BequestAllocation[]): BequestStatus {
  if (trustId) return 'trust';
  if (allocations.length === 0) return 'unassigned';
  return allocationSum(allocations) >= 0.99 ? 'complete' : 'partial';
}

export function statusLabel(status: BequestStatus, allocations: BequestAllocation[]): string {
  switch (status) {
    case 'trust':
      return 'In trust';
    case 'complete':
      return 'Assigned';
    case 'partial':
      return `Partial (${Math.round(allocationSum(allocations) * 100)}%)`;
    case 'unassigned':
      return 'Not assigned';
  }
}

/** The warning under an allocation list, or null when it sums to 100 %. */
export function allocationWarning(allocations: BequestAllocation[]): string | null {
  if (allocations.length === 0) return 'No beneficiaries assigned yet.';
  const sum = allocationSum(allocations);
  if (Math.abs(sum - 1) < 0.001) return null;
  return `${Math.round(sum * 100)}% allocated — doesn't sum to 100%`;
}

/**
 * A fresh record id: the prefix, the time in milliseconds and a counter that grows with
 * every id made while the page is open, so two made in the same millisecond differ.
 */
let idCounter = 0;
export function newEstateId(prefix: string, now: number = Date.now()): string {
  idCounter += 1;
  return `${prefix}-${now}-${idCounter}`;
}

/**
 * An heir's share of an asset: the holding trust's allocation to the heir when the
 * asset is in a trust (0 when that trust is gone), else the asset's own allocation.
 */
export function heirShareOf(a: Pick<EstateAsset, 'trustId' | 'allocations'>, heirId: string, trusts: Trust[]) {
  const list = a.trustId ? (trusts.find((t) => t.id === a.trustId)?.beneficiaryAllocations ?? []) : a.allocations;
  return list.filter((x) => x.heirId === heirId).reduce((s, x) => s + x.percent, 0);
}

export interface HeirPreviewRow {
  label: string;
  amount: number;
}

const PREVIEW_LABEL: Partial<Record<AssetKind, string>> = {
  home: 'Home',
  rental: 'Rental property',
  investment: 'Investment account',
  policy: 'Insurance policy (cash value)',
  vehicle: 'Vehicle',
};

/**
 * What an heir would receive at today's values: each home, rental, investment, policy
 * and vehicle with a positive share, then each irrevocable trust with a positive share
 * at its value this year (from the core, through `trustValue`).
 */
export function heirPreview(
  core: VelCore,
  plan: Plan,
  heirId: string,
  trustValue: (trust: Trust) => number,
): { rows: HeirPreviewRow[]; total: number } {
  const rows: HeirPreviewRow[] = [];
  for (const a of estateAssets(core, plan)) {
    const fallback = PREVIEW_LABEL[a.kind];
    if (!fallback) continue;
    const share = heirShareOf(a, heirId, plan.trusts);
    if (share <= 0) continue;
    const desc = a.label.startsWith('(') ? '' : a.label;
    rows.push({ label: desc || fallback, amount: share * a.value });
  }
  for (const t of plan.trusts) {
    if (t.type !== 'irrevocable') continue;
    const share = t.beneficiaryAllocations.filter((x) => x.heirId === heirId).reduce((s, x) => s + x.percent, 0);
    if (share <= 0) continue;
    rows.push({ label: `${t.name.trim() || 'Irrevocable trust'} (funded, est.)`, amount: share * trustValue(t) });
  }
  return { rows, total: rows.reduce((s, r) => s + r.amount, 0) };
}

/** Where each heir's share comes from: one source per asset or trust, split by heir. */
export type HeirGraph = HeirDistribution;

/**
 * Where each heir's share comes from, at today's values (the core's reading): every
 * asset outside a trust split by its own allocation, and every trust split by its
 * beneficiary allocation. Only existing heirs and positive amounts count.
 */
export function heirDistribution(core: VelCore, plan: Plan): HeirGraph {
  return core.fn('heirDistribution', { plan });
}

/** Today's value of the homes, rentals, investments, policies and vehicles a trust holds. */
export function trustTaggedValue(core: VelCore, plan: Plan, trustId: string): number {
  return estateAssets(core, plan)
    .filter((a) => a.trustId === trustId && a.kind !== 'equityGrant' && a.kind !== 'cash')
    .reduce((s, a) => s + a.value, 0);
}

export interface AssignmentReading {
  total: number;
  allUnassigned: boolean;
  inTrust: number;
  direct: number;
  unassigned: number;
  unassignedLabels: string[];
}

export function assignmentReading(core: VelCore, plan: Plan): AssignmentReading {
  const rows = estateAssets(core, plan).map((a) => ({ a, status: bequestStatus(a.trustId, a.allocations) }));
  const sum = (f: (s: BequestStatus) => boolean) => rows.filter((r) => f(r.status)).reduce((s, r) => s + r.a.value, 0);
  const unassignedRows = rows.filter((r) => r.status === 'unassigned');
  return {
    total: sum(() => true),
    allUnassigned: rows.length > 0 && unassignedRows.length === rows.length,
    inTrust: sum((s) => s === 'trust'),
    direct: sum((s) => s === 'complete' || s === 'partial'),
    unassigned: sum((s) => s === 'unassigned'),
    unassignedLabels: unassignedRows.map((r) => r.a.label),
  };
}

/** "A, B, C" of the first three labels, with ", and others" when there are more. */
export function firstThree(labels: string[]): string {
  const head = labels.slice(0, 3).join(', ');
  return labels.length > 3 ? `${head}, and others` : head;
}

/**
 * An equity grant whose shares the model sells at the event (every ISO and ESPP, an
 * NSO sold at exercise, an RSU sold at vest): its proceeds become that year's cash flow.
 */
export function grantSellsInModel(g: Plan['equityGrants'][number]): boolean {
  if (g.kind === 'iso' || g.kind === 'espp') return true;
  if (g.kind === 'nso') return g.sellAtExercise;
  return g.sellAtVest;
}

/** The heir's line in the Heirs reading. */
export function heirReadingLine(h: Heir, hasHandOver: boolean): string {
  let s = h.name.trim() || '(unnamed)';
  if (h.isCharity) s += ' — charity';
  else if (h.relationship.trim()) s += ` — ${h.relationship.trim()}`;
  if (hasHandOver) s += ' · has a FlowThru plan';
  return s;
}

/** Buckets taxed as ordinary income when an heir draws them, by the core's tax class. */
export function preTaxBalance(endingBalances: Partial<Record<Bucket, number>>, classOf: (b: Bucket) => string): number {
  let m = 0;
  for (const [b, v] of Object.entries(endingBalances) as Array<[Bucket, number]>)
    if (v > 0 && classOf(b) === 'ordinary-deferred') m += v;
  return m;
}

export interface DrawdownRow {
  year: number;
  withdrawal: number;
  tax: number;
  net: number;
}

/** An even ten-year drawdown of an inherited pre-tax balance at one flat rate. */
export function tenYearDrawdown(start: number, rate: number, fromYear: number): DrawdownRow[] {
  const w = start / 10;
  return Array.from({ length: 10 }, (_, i) => ({
    year: fromYear + 1 + i,
    withdrawal: w,
    tax: w * rate,
    net: w - w * rate,
  }));
}

/**
 * Fits a chart label into `width` pixels at `fontPx`: a label that does not fit keeps a
 * trailing bracketed amount and cuts the text before it, ending that stem with "…".
 */
export function fitSankeyLabel(label: string, width: number, fontPx: number): string {
  const limit = Math.floor(width / (fontPx * 0.55));
  if (label.length <= limit || limit <= 1) return label;
  const m = / \([^()]*\)$/.exec(label);
  if (m) {
    const tail = m[0];
    const stemChars = limit - tail.length - 1;
    if (stemChars >= 3) return `${label.slice(0, m.index).slice(0, stemChars)}…${tail}`;
  }
  return `${label.slice(0, Math.max(1, limit - 1))}…`;
}

export const HEIR_TAX_CHOICES = [10, 12, 22, 24, 32, 35, 37] as const;

/** The "People who inherit" area unless the link asks for the goal or the gifts. */
export function firstEstateArea(hash: string): 'people' | 'legacy' | 'allocation' {
  return hash === '#bequest-goal' || hash === '#lifetime-gifts' ? 'legacy' : 'people';
}

export interface FamilyLegacyFigures {
  children: number;
  dependents: number;
  commitments: number;
  linkedCommitments: number;
  firstYear: number | null;
  lastYear: number | null;
  heirs: number;
  trusts: number;
  goal: Plan['retirement']['bequestGoal'];
  planningStarted: boolean;
  unassignedAssets: number;
  formAccounts: number;
  formsConfirmed: number;
  linkedHeirPlans: number;
}

/**
 * The family and legacy figures of a plan: education and support commitments with the
 * years they touch, and how far the estate directions have got. `birthYear` reads a
 * date of birth (null when unreadable); `formBucket` says whether an account passes by
 * its beneficiary form.
 */
export function familyLegacyFigures(
  core: VelCore,
  plan: Plan,
  birthYear: (date: string) => number | null,
  formBucket: (b: Bucket) => boolean,
): FamilyLegacyFigures {
  const years: number[] = [];
  let commitments = 0;
  let linked = 0;
  for (const c of plan.children) {
    if (!(c.collegeYears > 0 && c.annualCostTodayDollars > 0)) continue;
    commitments++;
    if (c.fundingAccountId) linked++;
    const born = birthYear(c.dateOfBirth);
    if (born !== null) years.push(born + c.collegeStartAge, born + c.collegeStartAge + c.collegeYears - 1);
  }
  for (const d of plan.dependents) {
    if (!(d.years > 0 && d.annualCostTodayDollars > 0)) continue;
    commitments++;
    if (d.fundingAccountId) linked++;
    years.push(d.startYear, d.startYear + d.years - 1);
  }
  const planningStarted = plan.heirs.length > 0 || plan.trusts.length > 0;
  const unassigned = planningStarted
    ? estateAssets(core, plan).filter(
        (a) => (a.kind !== 'equityGrant' || a.value > 0) && bequestStatus(a.trustId, a.allocations) === 'unassigned',
      ).length
    : 0;
  const forms = [
    ...plan.investments.filter((a) => formBucket(a.bucket)).map((a) => a.beneficiaryDesignation),
    ...plan.policies.map((p) => p.beneficiaryDesignation),
  ];
  return {
    children: plan.children.length,
    dependents: plan.dependents.length,
    commitments,
    linkedCommitments: linked,
    firstYear: years.length ? Math.min(...years) : null,
    lastYear: years.length ? Math.max(...years) : null,
    heirs: plan.heirs.length,
    trusts: plan.trusts.length,
    goal: plan.retirement.bequestGoal,
    planningStarted,
    unassignedAssets: unassigned,
    formAccounts: forms.length,
    formsConfirmed: forms.filter((d) => d?.confirmedOn).length,
    linkedHeirPlans: (plan.meta.flowThru ?? []).length,
  };
}
