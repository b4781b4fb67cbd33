// The Housing screen's records and checks that are not figures: new homes with their
// default cost lines, the planned sale and its replacement, and the refusals that keep
// a plan projectable (a sale past the horizon, a zero price, a zero replacement rent).
import type {
  CostBasisAdjustment,
  Home,
  HomeSalePlan,
  HousingCost,
  Mortgage,
  Plan,
  RentedHome,
  ReverseMortgage,
  SquareFootageEntry,
} from '../../core/generated/plan';
import type { HomeValueChart } from '../../core/generated/projection';

function randomTail(): string {
  const n = crypto.getRandomValues(new Uint32Array(2));
  return (n[0].toString(36) + n[1].toString(36)).padStart(6, '0').slice(-6);
}

/** The nearest multiple of 25, halves upward. */
export function roundTo25(v: number): number {
  return Math.floor(v / 25 + 0.5) * 25;
}

function cost(
  description: string,
  amount: number,
  frequency: HousingCost['frequency'],
  priority: HousingCost['priority'],
): HousingCost {
  return {
    id: crypto.randomUUID(),
    description,
    amount,
    frequency,
    weekInterval: null,
    inflationApplies: true,
    priority,
    timing: null,
    schedule: null,
    creditCardId: null,
    paymentMethodId: null,
  };
}

export function defaultHomeCosts(value: number): HousingCost[] {
  return [
    cost('Property Tax', roundTo25((value * 0.011) / 12), 'monthly', 'Required'),
    cost('Insurance', 200, 'monthly', 'Required'),
    cost('Repairs / Maintenance', roundTo25((value * 0.01) / 12), 'monthly', 'Required'),
    cost('Utilities (gas, electric, water, trash)', 350, 'monthly', 'Required'),
    cost('HOA / condo dues', 0, 'monthly', 'Required'),
    cost('Lawn / Landscaping', 100, 'monthly', 'Optional'),
    cost('Pest control', 50, 'quarterly', 'Optional'),
  ];
}

export function newHome(kind: 'primary' | 'second', value: number | null, balance: number | null): Home {
  const v = value ?? 0;
  return {
    id: `home-${randomTail()}`,
    description: kind === 'primary' ? 'Primary Residence' : 'Second Home',
    addressLine: '',
    cityState: '',
    countyPropertyId: '',
    ownedBy: 'joint',
    currentValue: v,
    appreciationRatePerYear: 0.03,
    yearBuilt: null,
    purchaseYear: null,
    costBasis: 250000,
    originalSquareFootage: [],
    costBasisAdjustments: [],
    ongoingCosts: defaultHomeCosts(v),
    mortgage:
      balance === null
        ? null
        : { monthlyPayment: 0, payoffYear: null, payoffMonth: null, currentBalance: balance, interestRate: null },
    mortgagePayoffAtSale: 0,
    heloc: null,
    reverseMortgage: null,
    salePlan: null,
  };
}

export function newRentedHome(rent: number | null): RentedHome {
  return {
    id: `rent-home-${randomTail()}`,
    description: 'Rented Home',
    monthlyRent: rent ?? 0,
    rentInflationRate: 0.03,
    leaseEndDate: null,
    securityDeposit: 0,
    ongoingCosts: [cost("Renter's insurance", 20, 'monthly', 'Required')],
  };
}

export function newHousingCost(): HousingCost {
  return cost('', 0, 'monthly', 'Required');
}

/** The last year the projection runs. */
export function horizonLastYear(plan: Plan): number {
  return plan.retirement.startYear + plan.retirement.horizonYears - 1;
}

/** Why a sale year cannot be taken, or null. */
export function saleYearProblem(plan: Plan, year: number): string | null {
  const last = horizonLastYear(plan);
  if (year > last) return `The plan ends in ${last}; a sale in ${year} would never happen. Choose ${last} or earlier.`;
  return null;
}

/** The sale plan for a newly entered year: today's value, 7 % commission, no replacement. */
export function firstSalePlan(home: Home, year: number): HomeSalePlan {
  return {
    saleYear: year,
    // A plan's sale price must be above zero: a home entered without a value starts at $1.
    expectedSalePriceTodayDollars: home.currentValue > 0 ? home.currentValue : 1,
    salesCommissionRate: 0.07,
    replacement: { kind: 'none' },
  };
}

/**
 * The replacement chosen after a sale, with every figure on its own field: renting starts
 * at 2,000 a month at 3 %; buying starts from what the sold home fetches in today's money,
 * bought outright in the sale year, so nothing is assumed that the screen does not show.
 */
export function replacementFor(
  kind: 'rent' | 'buy' | 'none',
  sale: Pick<HomeSalePlan, 'saleYear' | 'expectedSalePriceTodayDollars'>,
): HomeSalePlan['replacement'] {
  if (kind === 'rent') return { kind: 'rent', monthlyRent: 2000, rentInflationRate: 0.03 };
  if (kind === 'buy')
    return {
      kind: 'buy',
      purchaseYear: sale.saleYear,
      purchasePrice: sale.expectedSalePriceTodayDollars,
      downPayment: sale.expectedSalePriceTodayDollars,
      appreciationRatePerYear: 0.03,
      ongoingCosts: [],
    };
  return { kind: 'none' };
}

/** A new capital improvement, dated this year. */
export function newCostBasisAdjustment(currentYear: number): CostBasisAdjustment {
  return {
    id: `cba-${randomTail()}`,
    description: '',
    year: currentYear,
    amount: 0,
    dimensions: '',
    additionalSquareFeet: 0,
    comments: '',
  };
}

export function newSquareFootageEntry(): SquareFootageEntry {
  return { label: '', squareFeet: 0, comments: '' };
}

/** The square-footage totals: the as-purchased areas and what improvements added, whatever their year. */
export function squareFootageTotals(home: Pick<Home, 'originalSquareFootage' | 'costBasisAdjustments'>): {
  original: number;
  added: number;
  total: number;
} {
  const original = home.originalSquareFootage.reduce((s, e) => s + e.squareFeet, 0);
  const added = home.costBasisAdjustments.reduce((s, a) => s + a.additionalSquareFeet, 0);
  return { original, added, total: original + added };
}

/** The sum of every improvement's amount, whatever its year. */
export function adjustmentsTotal(adjustments: readonly CostBasisAdjustment[]): number {
  return adjustments.reduce((s, a) => s + a.amount, 0);
}

/** The owner choices: each person by name (by id when unnamed), then joint title. */
export function ownerOptions(plan: Pick<Plan, 'individuals'>): Array<{ value: Home['ownedBy']; label: string }> {
  return [
    ...plan.individuals.map((p) => ({ value: p.id as Home['ownedBy'], label: p.name || p.id })),
    { value: 'joint' as const, label: 'Joint' },
  ];
}

/** The Home Basics reading summary: built, bought and titled, then the gain over the price paid. */
export function homeBasicsSummary(
  home: Pick<Home, 'yearBuilt' | 'purchaseYear' | 'costBasis' | 'currentValue' | 'ownedBy'>,
  plan: Pick<Plan, 'individuals'>,
  dollars: (v: number) => string,
): string[] {
  const parts: string[] = [];
  if (home.yearBuilt !== null) parts.push(`built ${home.yearBuilt}`);
  if (home.purchaseYear !== null)
    parts.push(`bought ${home.purchaseYear}${home.costBasis > 0 ? ` for ${dollars(home.costBasis)}` : ''}`);
  else if (home.costBasis > 0) parts.push(`originally cost ${dollars(home.costBasis)}`);
  if (home.ownedBy === 'joint') parts.push('joint title');
  else {
    const name = plan.individuals.find((p) => p.id === home.ownedBy)?.name;
    parts.push(`titled to ${name || 'one owner'}`);
  }
  const first = parts.join(' · ');
  const lines = [`${first.charAt(0).toUpperCase()}${first.slice(1)}.`];
  if (home.costBasis > 0 && home.currentValue > home.costBasis)
    lines.push(`${dollars(home.currentValue - home.costBasis)} gain over original price, before improvements.`);
  return lines;
}

/**
 * The Selling Home reading: what lands in the plan in the sale year, then the expected
 * price less the commission and the mortgage cleared at closing (each only when above 0).
 */
export function saleReading(
  sale: { saleYear: number; price: number; commission: number; payoff: number; netProceeds: number } | null,
  dollars: (v: number) => string,
): string[] {
  if (!sale)
    return ['No sale is planned. The home is held for life, and the estate passes it with a stepped-up basis.'];
  const less = [
    sale.commission > 0 ? `, less ${dollars(sale.commission)} commission` : '',
    sale.payoff > 0 ? `, less ${dollars(sale.payoff)} to clear the mortgage` : '',
  ].join('');
  return [
    `Sold in ${sale.saleYear} — about ${dollars(sale.netProceeds)} lands in the plan.`,
    `${dollars(sale.price)} expected price${less}.`,
  ];
}

/** A new mortgage or home-equity line: a payment of 0 and nothing else known yet. */
export function newLoan(): Mortgage {
  return { monthlyPayment: 0, payoffYear: null, payoffMonth: null, currentBalance: null, interestRate: null };
}

/** A new reverse mortgage: originated next year at 6 %, nothing drawn yet. */
export function newReverseMortgage(currentYear: number): ReverseMortgage {
  return { originationYear: currentYear + 1, interestRate: 0.06, annualDrawTodayDollars: 0, startingBalance: 0 };
}

/** The address line a home's property panel shows as its hint. */
export function propertySummary(h: Pick<Home, 'addressLine' | 'cityState' | 'countyPropertyId'>): string | null {
  const address = [h.addressLine.trim(), h.cityState.trim()].filter(Boolean).join(', ');
  const id = h.countyPropertyId.trim();
  if (address && id) return `${address} · property ID ${id}`;
  if (address) return address;
  return id ? `Property ID ${id}` : null;
}

/** One row of the house value table as shown: a zero is a dash, amounts in whole dollars. */
export function houseValueCells(
  row: { year: number; sold: boolean; value: number; monthlyAfterSale: number },
  dollars: (v: number) => string,
): { year: string; note: string; value: string; monthly: string } {
  const shown = (v: number) => (Math.round(v) === 0 ? '—' : dollars(v));
  return {
    year: String(row.year),
    note: row.sold ? 'Home sold' : '',
    value: shown(row.value),
    monthly: shown(row.monthlyAfterSale),
  };
}

export function houseValueHint(lastYear: number, appreciationRatePerYear: number): string {
  return `Through ${lastYear} at ${(appreciationRatePerYear * 100).toFixed(2)}%/yr`;
}

export type HousingWorkArea = 'primary' | 'costBasis' | 'selling';

export const HOUSING_WORK_AREAS: ReadonlyArray<{ value: HousingWorkArea; label: string }> = [
  { value: 'primary', label: 'Primary residence' },
  { value: 'costBasis', label: 'Cost basis' },
  { value: 'selling', label: 'Selling' },
];

/** The work area named by the query key `tab`; anything else opens "Primary residence". */
export function workAreaFromTab(tab: string | null): HousingWorkArea {
  return tab === 'costBasis' || tab === 'selling' ? tab : 'primary';
}

/** The rented home's key in the selection; owned homes are selected by their id. */
export const RENTED_SELECTION = 'rent';

/** Which card the screen opens on: the home the hash names, else the rented home, else the first home. */
export function initialSelection(plan: Pick<Plan, 'homes' | 'rentedHome'>, hash: string): string | null {
  const named = hash.startsWith('#de-home-') ? hash.slice('#de-home-'.length) : null;
  if (named && plan.homes.some((h) => h.id === named)) return named;
  if (plan.rentedHome) return RENTED_SELECTION;
  return plan.homes[0]?.id ?? null;
}

/** The selection as drawn: a stale home id falls back to the first home. */
export function shownSelection(plan: Pick<Plan, 'homes' | 'rentedHome'>, selected: string | null): string | null {
  if (selected === RENTED_SELECTION && plan.rentedHome) return RENTED_SELECTION;
  if (selected && plan.homes.some((h) => h.id === selected)) return selected;
  return plan.homes[0]?.id ?? (plan.rentedHome ? RENTED_SELECTION : null);
}

/** A cost line's monthly figure; a weekly interval counts 52 a year whatever its length. */
export function costLinesMonthly(lines: readonly HousingCost[], perYear: (frequency: string) => number): number {
  return lines.reduce((s, c) => s + (c.amount * (c.frequency === 'everyNWeeks' ? 52 : perYear(c.frequency))) / 12, 0);
}

export interface HousingMetric {
  label: string;
  value: string;
  detail: string;
}

/** The header's four figures for the arrangement shown. */
export function housingMetrics(
  plan: Pick<Plan, 'homes' | 'rentedHome'>,
  selected: string | null,
  perYear: (frequency: string) => number,
  dollars: (v: number) => string,
): HousingMetric[] {
  const renting = selected === RENTED_SELECTION ? plan.rentedHome : null;
  const home = plan.homes.find((h) => h.id === selected) ?? null;
  const monthly = renting
    ? renting.monthlyRent + costLinesMonthly(renting.ongoingCosts, perYear)
    : home
      ? costLinesMonthly(home.ongoingCosts, perYear) +
        (home.mortgage?.monthlyPayment ?? 0) +
        (home.heloc?.monthlyPayment ?? 0)
      : 0;
  const debt = home
    ? (home.mortgage?.currentBalance ?? 0) +
      (home.heloc?.currentBalance ?? 0) +
      (home.reverseMortgage?.startingBalance ?? 0)
    : 0;
  const payment = home?.mortgage?.monthlyPayment ?? 0;
  return [
    {
      label: 'Housing arrangement',
      value: renting ? 'Renting' : home ? 'Own' : 'Not entered',
      detail: renting ? renting.description : home ? home.description : 'Add a home or rental arrangement',
    },
    {
      label: 'Costs each month',
      value: dollars(monthly),
      detail: renting ? 'rent and ongoing costs' : 'mortgage, HELOC and ongoing costs',
    },
    {
      label: 'Equity after recorded debt',
      value: home ? dollars(Math.max(0, home.currentValue - debt)) : 'Not applicable',
      detail: home
        ? `${dollars(home.currentValue)} value less ${dollars(debt)} recorded debt`
        : 'No owned home selected',
    },
    {
      label: 'Mortgage ends',
      value: !home
        ? 'Not applicable'
        : home.mortgage?.payoffYear != null
          ? String(home.mortgage.payoffYear)
          : 'Not recorded',
      detail: payment > 0 ? `${dollars(payment)}/mo leaves the plan then` : 'No mortgage payment recorded',
    },
  ];
}

/** The card's story line: what the home is worth, who owns it, whether it is sold, and its mortgage. */
export function homeStory(
  home: Home,
  plan: Pick<Plan, 'individuals'>,
  dollars: (v: number) => string,
): [string, string] {
  const owner =
    home.ownedBy === 'joint'
      ? 'owned jointly'
      : `owned by ${plan.individuals.find((p) => p.id === home.ownedBy)?.name || 'one of you'}`;
  const fate = home.salePlan ? `, sold in ${home.salePlan.saleYear} in this plan` : ', kept for life in this plan';
  const first = `Home worth ${dollars(home.currentValue)} · ${owner}${fate} · growing ${(home.appreciationRatePerYear * 100).toFixed(1)}%/yr`;
  const m = home.mortgage;
  const second =
    m && m.monthlyPayment > 0
      ? `Mortgage of ${dollars(m.monthlyPayment)}/mo${m.payoffYear !== null ? ` until ${m.payoffYear}` : ''}${
          (m.currentBalance ?? 0) > 0 ? ` — ${dollars(m.currentBalance ?? 0)} still owed` : ''
        }.`
      : 'Owned outright — no mortgage recorded.';
  return [first, second];
}

// ---------------------------------------------------------------------------
// The add catalogue, the optional sections and the simple editor

/** The optional panels of an owned home's card; all shown until the user hides one. */
export const HOUSING_SECTION_OPTIONS = [
  { id: 'mortgage', label: 'Mortgage', question: 'Do you want to show the mortgage section?' },
  { id: 'heloc', label: 'HELOC', question: 'Do you want to show the HELOC (home equity line of credit) section?' },
  {
    id: 'reverse-mortgage',
    label: 'Reverse mortgage (HECM)',
    question: 'Do you want to show the reverse mortgage section?',
  },
  {
    id: 'value-table',
    label: 'House Value Over Time',
    question: 'Do you want to show the year-by-year house value table?',
  },
] as const;

export type HousingTileId = 'primary-home' | 'second-home' | 'rent-home' | 'redirect-rental-income';

export interface HousingTile {
  id: HousingTileId;
  label: string;
  icon: string;
  hint: string;
  chip?: string;
  presetSummary?: string;
  search: string[];
  /** Null when the tile can be chosen, else why not. */
  refusal: string | null;
  route?: string;
}

/** The add dialog's tiles, with the limits of the plan (two owned homes, one rented, not both kinds). */
export function housingCatalogTiles(plan: Pick<Plan, 'homes' | 'rentedHome'>): {
  add: HousingTile[];
  elsewhere: HousingTile[];
} {
  const homes = plan.homes.length;
  const renting = plan.rentedHome !== null;
  return {
    add: [
      {
        id: 'primary-home',
        label: 'Primary home',
        icon: '🏠',
        hint: 'Your main residence — value, mortgage, ongoing costs, and (if you ever sell) the capital-gains math all live on the card afterward.',
        presetSummary:
          'Value and mortgage now — everything else (ongoing costs, cost basis, a planned sale) is on the card afterward',
        search: ['primary home own house residence'],
        refusal:
          homes === 0 && !renting ? null : 'You already have a home or rental set up — add a second home instead.',
      },
      {
        id: 'second-home',
        label: 'Second home',
        icon: '🏡',
        hint: 'A vacation home, a place you split time with, or any second owned property.',
        presetSummary: 'Value and mortgage now — everything else is on the card afterward',
        search: ['second home vacation property second property'],
        refusal:
          homes === 0 && !renting
            ? 'Add a primary home (or set up renting) first.'
            : homes >= 2
              ? 'This app supports up to two owned homes.'
              : null,
      },
      {
        id: 'rent-home',
        label: 'I rent my home',
        icon: '🔑',
        hint: 'Track your rent and lease details instead of a mortgage.',
        chip: 'No mortgage — track rent instead',
        presetSummary:
          "Monthly rent now — lease end date, security deposit, and renter's insurance are on the card afterward",
        search: ['rent renting lease apartment'],
        refusal: renting
          ? "You're already set up as renting your home."
          : homes > 0
            ? "You already own a home — owning and renting your primary aren't modeled together."
            : null,
      },
    ],
    elsewhere: [
      {
        id: 'redirect-rental-income',
        label: 'Rental property (I earn income from it)',
        icon: '🏘️',
        hint: 'A property you lease out for income is modeled on Rental Property — depreciation, Schedule E, and a planned sale all live there, separate from a home you live in.',
        search: ['rental property income tenant lease landlord schedule e'],
        refusal: null,
        route: '/rental',
      },
    ],
  };
}

/**
 * The record the add dialog's form makes, as an edit of the plan (the home appended, or the rented
 * home set) and the selection that shows it. The record is made once, so the edit and the selection agree.
 */
export function addedHousing(
  tile: 'primary-home' | 'second-home' | 'rent-home',
  amount: number | null,
  balance: number | null,
): { apply: (plan: Plan) => Plan; select: string } {
  if (tile === 'rent-home') {
    const rented = newRentedHome(amount);
    return { apply: (plan) => ({ ...plan, rentedHome: rented }), select: RENTED_SELECTION };
  }
  const home = newHome(tile === 'primary-home' ? 'primary' : 'second', amount, balance);
  return { apply: (plan) => ({ ...plan, homes: [...plan.homes, home] }), select: home.id };
}

/** The plan without one owned home ("Clear all data"); nothing else in the plan changes. */
export function withoutHome(plan: Plan, id: string): Plan {
  return { ...plan, homes: plan.homes.filter((h) => h.id !== id) };
}

/** What is selected once a home has gone: the first remaining home, else the rented home, else nothing. */
export function selectionAfterRemoval(plan: Pick<Plan, 'homes' | 'rentedHome'>): string | null {
  return plan.homes[0]?.id ?? (plan.rentedHome ? RENTED_SELECTION : null);
}

/** What the simple panel cannot show, in the order the notice lists it. */
export function hiddenHousingDetail(plan: Pick<Plan, 'homes' | 'rentals'>): string[] {
  const first = plan.homes[0];
  const items: string[] = [];
  if (plan.homes.length > 1) items.push('a second home');
  if (plan.rentals.length === 1) items.push('a rental property');
  if (plan.rentals.length > 1) items.push('rental properties');
  if (first?.heloc) items.push('a home-equity line');
  if (first?.reverseMortgage) items.push('a reverse mortgage');
  if (first?.salePlan) items.push('a plan to sell');
  if (first && first.ongoingCosts.length > 0) items.push('housing costs entered line by line');
  return items;
}

/** The notice's sentence for the hidden items. */
export function hiddenHousingSentence(items: readonly string[]): string {
  return `${items.join(', ')} — still here, still counted, and still exactly as you left ${items.length > 1 ? 'them' : 'it'}.`;
}

export type SimpleKind = 'own' | 'rent';

/** One edit in the simple panel: a kind button, or one of the payment, balance and rate rows. */
export type SimpleHousingEdit = { press: SimpleKind } | { field: 'monthly' | 'balance' | 'rate'; value: number | null };

/** What the simple panel shows now: the kind recorded, the rent, the payment and the first home's loan. */
export interface SimpleHousingNow {
  kind: SimpleKind | null;
  rent: number;
  monthlyPayment: number;
  balance: number | null;
  rate: number | null;
}

/**
 * The kind and figures one simple-panel edit hands to the home-payment writer: the kind is the
 * button pressed, else the kind recorded (own when none); a figure not edited keeps its current value
 * (the rent when renting, else the monthly housing payment); a blank payment is 0, a blank balance or rate none.
 */
export function simpleHousingWrite(
  now: SimpleHousingNow,
  edit: SimpleHousingEdit,
): { kind: SimpleKind; monthly: number; balance: number | null; rate: number | null } {
  const current = now.kind === 'rent' ? now.rent : now.monthlyPayment;
  if ('press' in edit) return { kind: edit.press, monthly: current, balance: now.balance, rate: now.rate };
  return {
    kind: now.kind ?? 'own',
    monthly: edit.field === 'monthly' ? (edit.value ?? 0) : current,
    balance: edit.field === 'balance' ? edit.value : now.balance,
    rate: edit.field === 'rate' ? edit.value : now.rate,
  };
}

/** The plan with the first home's value written from the simple panel: blank is 0, never below 0. */
export function withFirstHomeValue(plan: Plan, value: number | null): Plan {
  const first = plan.homes[0];
  if (!first) return plan;
  const currentValue = Math.max(0, value ?? 0);
  return { ...plan, homes: plan.homes.map((h, i) => (i === 0 ? { ...h, currentValue } : h)) };
}

/** The simple panel's equity: value less what is still owed on the mortgage; it may be negative. */
export function simpleEquity(home: Pick<Home, 'currentValue' | 'mortgage'>): number {
  return home.currentValue - (home.mortgage?.currentBalance ?? 0);
}

// ---------------------------------------------------------------------------
// The chart dialog

export interface HomeChartRow {
  year: number;
  'Home Value': number | null;
  'Annual Expenses': number | null;
  [basis: string]: number | null;
}

/**
 * The core's chart rows keyed by series name, as the chart component reads them; homes
 * that share a basis series name share its key (the later home's figure is drawn).
 */
export function homeChartRowsBySeries(chart: HomeValueChart): HomeChartRow[] {
  return chart.rows.map((r) => {
    const row: HomeChartRow = { year: r.year, 'Home Value': r.homeValue, 'Annual Expenses': r.annualExpenses };
    chart.basisSeries.forEach((name, i) => (row[name] = r.bases[i] ?? null));
    return row;
  });
}

/** The question "Clear all data" asks before it removes the home; confirming runs `onClear`. */
export function clearHomeRequest(onClear: () => void): {
  title: string;
  body: string;
  confirmLabel: string;
  onConfirm: () => void;
} {
  return {
    title: 'Clear all housing data?',
    body: 'All data across all three tabs — address, values, cost basis, square footage, expenses, mortgage, and sale plan — will be cleared. This cannot be undone.',
    confirmLabel: 'Clear all data',
    onConfirm: onClear,
  };
}

/**
 * The first home's loan as the simple panel last wrote it. The home-payment writer keeps a balance or
 * rate it is not given, so a box emptied on purpose is written here as no figure: the debt untracked.
 */
export function withFirstLoan(plan: Plan, balance: number | null, rate: number | null): Plan {
  const first = plan.homes[0];
  if (!first?.mortgage) return plan;
  const mortgage = { ...first.mortgage, currentBalance: balance, interestRate: rate };
  return { ...plan, homes: plan.homes.map((h, i) => (i === 0 ? { ...h, mortgage } : h)) };
}
