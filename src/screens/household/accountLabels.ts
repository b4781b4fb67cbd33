// The names the account screens give each bucket, grouped by family.
import type { Bucket } from '../../core/engine';

export const BUCKET_LABELS: Record<Bucket, string> = {
  taxable: 'Taxable Brokerage',
  'traditional-ira': 'Traditional IRA',
  'roth-ira': 'Roth IRA',
  '401k': '401(k)',
  'roth-401k': 'Roth 401(k)',
  'annuity-cash-value': 'Annuity (cash value)',
  hsa: 'HSA',
  tsp: 'TSP (Traditional)',
  'roth-tsp': 'Roth TSP',
  '403b': '403(b)',
  'roth-403b': 'Roth 403(b)',
  '457b': '457(b)',
  'roth-457b': 'Roth 457(b)',
  'sep-ira': 'SEP-IRA',
  'simple-ira': 'SIMPLE IRA',
  '529': '529 Education Savings',
};

export const BUCKET_DESCRIPTIONS: Record<Bucket, string> = {
  taxable: 'After-tax money; dividends and realized gains are taxed each year.',
  'traditional-ira': 'Pre-tax; withdrawals are ordinary income and required distributions apply.',
  'roth-ira': 'After-tax in; qualified withdrawals are tax-free and there is no required distribution.',
  '401k': 'Pre-tax workplace plan; withdrawals are ordinary income and required distributions apply.',
  'roth-401k': 'After-tax workplace plan; qualified withdrawals are tax-free.',
  'annuity-cash-value': 'Tax-deferred growth; the gain comes out as ordinary income.',
  hsa: 'Deductible in, tax-free growth, tax-free for qualified medical costs.',
  tsp: 'The federal Thrift Savings Plan, traditional side: taxed like a 401(k).',
  'roth-tsp': 'The Roth side of the Thrift Savings Plan.',
  '403b': 'Pre-tax plan of schools and non-profits: taxed like a 401(k).',
  'roth-403b': 'The Roth side of a 403(b).',
  '457b': 'Pre-tax governmental plan; no 10% penalty on withdrawals after leaving the job.',
  'roth-457b': 'The Roth side of a 457(b).',
  'sep-ira': 'An employer-funded IRA for the self-employed: taxed like a traditional IRA.',
  'simple-ira': 'A small-employer IRA: taxed like a traditional IRA.',
  '529': 'Education savings: tax-free for qualified education costs, never drawn for spending.',
};

export const BUCKET_FAMILIES: Array<{ label: string; buckets: Bucket[] }> = [
  {
    label: 'Tax-deferred',
    buckets: ['traditional-ira', '401k', 'tsp', '403b', '457b', 'sep-ira', 'simple-ira'],
  },
  { label: 'Roth', buckets: ['roth-ira', 'roth-401k', 'roth-tsp', 'roth-403b', 'roth-457b'] },
  { label: 'Taxable', buckets: ['taxable'] },
  { label: 'Health', buckets: ['hsa'] },
  { label: 'Annuity', buckets: ['annuity-cash-value'] },
  { label: 'Education', buckets: ['529'] },
];
