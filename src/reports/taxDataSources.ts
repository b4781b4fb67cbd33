// The publications each kind of tax figure is checked against once a year, in the
// order the Tax Data Report lists them. A plan may carry its own list for a kind
// (settings.referenceDataUpdates.customSourceUrls); it then replaces the list here.
import type { Plan } from '../core/generated/plan';

export type TaxDataSourceKey = 'federal' | 'irmaa' | 'ssCola' | 'earningsTest' | 'states';

export interface TaxDataSource {
  label: string;
  url: string;
}

export interface TaxDataSourceDomain {
  key: TaxDataSourceKey;
  label: string;
  /** When the publisher usually announces next year's values. */
  publicationHint: string;
  seedSources: readonly TaxDataSource[];
}

export const TAX_DATA_SOURCE_DOMAINS: readonly TaxDataSourceDomain[] = [
  {
    key: 'federal',
    label: 'Federal tax brackets',
    publicationHint: 'IRS Rev. Proc., usually mid-to-late October for following tax year.',
    seedSources: [
      { label: 'IRS — Form 1040 (links to current Rev. Proc.)', url: 'https://www.irs.gov/forms-pubs/about-form-1040' },
      { label: 'IRS Newsroom (October Rev. Proc. announcement)', url: 'https://www.irs.gov/newsroom' },
      { label: 'Tax Foundation — federal bracket summary', url: 'https://taxfoundation.org/data/all/federal/' },
      { label: 'The Finance Buff — bracket projections + announcement', url: 'https://thefinancebuff.com/' },
      { label: 'Kiplinger — annual bracket summary', url: 'https://www.kiplinger.com/taxes/tax-brackets' },
    ],
  },
  {
    key: 'irmaa',
    label: 'Medicare IRMAA + Part B',
    publicationHint: 'CMS fact sheet, early November for following coverage year.',
    seedSources: [
      {
        label: 'CMS Newsroom — Medicare Parts B premium fact sheet',
        url: 'https://www.cms.gov/newsroom/fact-sheets',
      },
      {
        label: 'The Finance Buff — IRMAA brackets + projections',
        url: 'https://thefinancebuff.com/medicare-irmaa-income-brackets.html',
      },
      { label: 'Kiplinger — IRMAA + Part B premiums', url: 'https://www.kiplinger.com/retirement/medicare' },
      {
        label: 'SSA POMS — official IRMAA reference (most stable)',
        url: 'https://secure.ssa.gov/poms.nsf/lnx/0601101020',
      },
    ],
  },
  {
    key: 'ssCola',
    label: 'Social Security COLA',
    publicationHint: 'SSA press release, mid-October for following January.',
    seedSources: [
      { label: 'SSA — official COLA page', url: 'https://www.ssa.gov/cola/' },
      { label: 'SSA Newsroom (October COLA announcement)', url: 'https://www.ssa.gov/news/press/releases/' },
      { label: 'Kiplinger — SS COLA tracker', url: 'https://www.kiplinger.com/retirement/social-security' },
    ],
  },
  {
    key: 'earningsTest',
    label: 'SSA earnings-test limit',
    publicationHint: 'Same SSA release as the COLA, mid-October.',
    seedSources: [
      {
        label: 'SSA — earnings test explainer (links to current limit)',
        url: 'https://www.ssa.gov/benefits/retirement/planner/whileworking.html',
      },
      {
        label: 'SSA actuarial — retirement earnings test exempt amounts',
        url: 'https://www.ssa.gov/oact/cola/rtea.html',
      },
      { label: 'SSA Newsroom (October announcement)', url: 'https://www.ssa.gov/news/press/releases/' },
    ],
  },
  {
    key: 'states',
    label: 'State income tax brackets',
    publicationHint:
      'Varies by state; many index brackets annually for inflation but the publication cadence is per-state.',
    seedSources: [
      { label: 'Tax Foundation — annual state bracket roundup', url: 'https://taxfoundation.org/data/all/state/' },
      { label: 'The Finance Buff — state brackets', url: 'https://thefinancebuff.com/' },
      {
        label: 'FTA — directory of state tax agencies (per-state lookup)',
        url: 'https://taxadmin.org/state-tax-agencies/',
      },
    ],
  },
];

/** The sources printed for a kind of figure: the plan's own list when it has one, else the built-in one. */
export function sourcesFor(plan: Plan, domain: TaxDataSourceDomain): readonly TaxDataSource[] {
  const own = plan.settings.referenceDataUpdates.customSourceUrls[domain.key];
  return own && own.length > 0 ? own : domain.seedSources;
}
