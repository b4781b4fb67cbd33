// What each column of the retirement table holds: a one-line tip for the header's "?"
// and a longer explanation for the column-help dialog.
import type { FilingStatus } from '../../core/generated/plan';
import type { IrmaaData } from '../../core/generated/refdata';
import { FILING_STATUS_SHORT } from '../../components/chart';
import type { ColumnHeader } from './projection';

export interface ColumnHelp {
  short: string;
  paragraphs: string[];
  bullets?: string[];
}

export const PROJECTION_COLUMN_HELP: Record<ColumnHeader, ColumnHelp> = {
  Year: {
    short: 'Calendar year of the simulation',
    paragraphs: [
      'The calendar year this row projects. Small markers after the year flag a property sale (map), the death of a spouse (†) and inherited-IRA drawdowns (IRA); each opens its detail.',
    ],
  },
  Age: {
    short: 'Age of primary / spouse on this row',
    paragraphs: [
      'Each person’s age during the year: the primary first, then the spouse after a "/" while there is one.',
    ],
  },
  Budget: {
    short: "Total annual spending need (today's $ escalated by inflation)",
    paragraphs: [
      'The year’s whole spending need in that year’s dollars: the amounts entered in today’s dollars, escalated by inflation (health lines at the health rate).',
    ],
    bullets: [
      'Every budget line active this year, at its retirement amount from the retirement start when one is set',
      'Home loan payments, rent and home costs',
      'Medicare Part B and IRMAA premiums',
      'Medical, vehicle, care, one-time, education and dependant costs',
    ],
  },
  Monthly: {
    short: 'Estimated monthly budget — annual Budget ÷ 12, shown in compact $K notation',
    paragraphs: ['The Budget column divided by twelve, written compactly. Hover a cell for the whole-dollar figure.'],
  },
  Adjustments: {
    short: 'Annual contribution from date-bounded budget items',
    paragraphs: [
      'The total of the budget lines that have a Start Year or a Stop Year and are active this year, already part of the Budget column. It shows when temporary costs begin and end. The count in brackets is the number of such lines active.',
    ],
    bullets: [
      'One-time purchases (Start = Stop)',
      'Loans paid over a fixed period',
      'Tuition for a span of years',
      'Spending that steps down at an age',
    ],
  },
  Income: {
    short: 'Total income from all sources (SS, pension, employment, etc.)',
    paragraphs: ['All income the household receives this year before tax, in that year’s dollars.'],
    bullets: [
      'Social Security',
      'Pension and annuity payments',
      'Employment',
      'Rental income (net of the property’s costs)',
      'Other recurring income',
      'One-time lump sums',
    ],
  },
  Withdrawal: {
    short: 'Amount actually pulled from investments this year',
    paragraphs: [
      'The larger of the need and the RMD floor. The need is the budget plus pre-Medicare health costs, less income, plus the tax the withdrawal itself owes. When required distributions exceed the need, the surplus is reinvested in the taxable account after tax.',
      'A warning mark means the accounts could not supply the whole need.',
    ],
  },
  RMD: {
    short: 'Required Minimum Distribution from tax-deferred accounts',
    paragraphs: [
      'Each owner’s prior year-end tax-deferred balance divided by the IRS Uniform Lifetime factor for their age, from age 73 (75 for those reaching 73 from 2033). The total is the least the year’s withdrawal can be.',
    ],
  },
  'Roth Conv.': {
    short: 'Traditional → Roth conversion executed this year',
    paragraphs: [
      'The amount moved from tax-deferred accounts to Roth this year by the plan’s conversion strategy. It is taxed as ordinary income this year and grows tax-free afterwards.',
    ],
  },
  'Pre-Med Health': {
    short: 'Pre-Medicare healthcare cost charged to budget this year',
    paragraphs: ['Health costs before Medicare that the year’s withdrawal pays for.'],
    bullets: ['ACA premium after the subsidy', 'COBRA premium', 'The out-of-pocket allowance', 'VA copays'],
  },
  Tax: {
    short: 'Total tax owed (federal + state + county + city + LTCG)',
    paragraphs: [
      'All income tax owed for the year. IRMAA is not a tax and is not in this column: the Medicare surcharge is part of the Budget and shows in the IRMAA column.',
      'Social Security is taxed by the provisional-income formula.',
    ],
    bullets: [
      'Federal ordinary income tax',
      'State, county and city income tax',
      'Long-term capital gains tax',
      'Depreciation recapture',
      'Net investment income tax and early-withdrawal penalties',
    ],
  },
  IRMAA: {
    short: 'Income-Related Monthly Adjustment Amount tier (T1–T6) — Medicare premium surcharge',
    paragraphs: [],
  },
  Investments: {
    short: 'Total investment account balances at end of year',
    paragraphs: [
      'The sum of every investment account at the end of the year, after withdrawals, contributions, reinvested surplus and growth. Cash accounts, property and policy values are not included.',
    ],
  },
  Insurance: {
    short: 'Cash value of insurance policies held as assets',
    paragraphs: [
      'The cash value of the plan’s insurance policies. It counts toward net worth and grows at the policy’s own rate, but it is never spent, drawn or taxed.',
      'The column is shown only when the plan has a policy.',
    ],
  },
  'Net Worth': {
    short: 'Total net worth (investments + home equity + rentals + insurance)',
    paragraphs: [
      'Investments, cash, home and rental property values, vehicles and policy cash values, less the remaining mortgage and home-equity debt. Rental mortgages are not tracked separately.',
    ],
  },
};

export interface IrmaaHelp {
  paragraphs: string[];
  table: { headers: string[]; rows: string[][] };
  source: string;
}

const US = new Intl.NumberFormat('en-US', { maximumFractionDigits: 0 });

/** The IRMAA column help: the tiers of the reference data with the filing status's bounds. */
export function irmaaColumnHelp(irmaa: IrmaaData, filingStatus: FilingStatus): IrmaaHelp {
  const joint = filingStatus === 'MarriedFilingJointly';
  return {
    paragraphs: [
      'Medicare sets each year’s Part B and Part D premiums from the MAGI of two years earlier (the two-year lookback).',
      'The badge shows the tier that applies: T1 is the standard premium with no surcharge; each higher tier adds an escalating surcharge.',
    ],
    table: {
      headers: ['Tier', `${FILING_STATUS_SHORT[filingStatus]} MAGI`, 'Part B / mo', 'Part D / mo'],
      rows: irmaa.tiers.map((t) => {
        const min = joint ? t.jointMagiMin : t.individualMagiMin;
        const max = joint ? t.jointMagiMax : t.individualMagiMax;
        return [
          `T${t.tier}`,
          max == null ? `> $${US.format(min)}` : `$${US.format(min)}–$${US.format(max)}`,
          `$${US.format(Math.round(t.partBPremiumMonthly))}`,
          `$${US.format(Math.round(t.partDSurchargeMonthly))}`,
        ];
      }),
    },
    source: `Source: CMS — ${irmaa.year} Medicare Parts B & D premium tables. Engine escalates these forward by ~5.5%/yr Part B + ~3%/yr Part D.`,
  };
}
