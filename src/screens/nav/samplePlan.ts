// The plan "+ New" starts from: a worked couple the user renames and edits. The
// schema fills every field not named here with its default.
const monthly = (id: string, description: string, amount: number, priority: 'Required' | 'Optional' = 'Required') => ({
  id,
  description,
  amount,
  frequency: 'monthly',
  inflationApplies: true,
  priority,
});

const stream = (
  id: string,
  description: string,
  who: string,
  amount: number,
  start: number,
  stop: number | null,
  kind: 'work' | 'ss',
) => ({
  kind: 'recurring',
  id,
  description,
  attributedTo: who,
  monthlyAmountTodayDollars: amount,
  startYear: start,
  stopYear: stop,
  escalation: { kind: kind === 'ss' ? 'ssa-cola' : 'inflation' },
  taxTreatment: kind === 'ss' ? 'social-security' : 'ordinary',
});

const line = (
  id: string,
  category: string,
  description: string,
  amount: number,
  frequency: string,
  priority: string,
  retirementAmount: number | null = null,
) => ({
  id,
  category,
  description,
  amount,
  frequency,
  inflationApplies: true,
  priority,
  retirementAmount,
  startYear: null,
  stopYear: null,
});

export const SAMPLE_PLAN = {
  meta: {
    schemaVersion: 3,
    planName: 'Sample Couple',
    createdAt: '2026-01-01T00:00:00Z',
    updatedAt: '2026-01-01T00:00:00Z',
    importedFromXlsm: null,
    isExample: false,
  },
  individuals: [
    { id: 'primary', name: 'Alex', dateOfBirth: '1963-04-15', rmdStartAge: 73 },
    { id: 'spouse', name: 'Bailey', dateOfBirth: '1965-09-30', rmdStartAge: 73 },
  ],
  cashAccounts: [{ id: 'cash1', description: 'Joint Checking', balance: 25000 }],
  investments: [
    {
      id: 'tax1',
      description: 'Joint Brokerage',
      bucket: 'taxable',
      balance: 200000,
      ratePerYear: 0.05,
      ownedBy: 'joint',
    },
    {
      id: 'ira1',
      description: 'Alex Trad IRA',
      bucket: 'traditional-ira',
      balance: 600000,
      ratePerYear: 0.05,
      ownedBy: 'primary',
    },
    { id: 'ira2', description: 'Bailey 401k', bucket: '401k', balance: 400000, ratePerYear: 0.05, ownedBy: 'spouse' },
    {
      id: 'roth',
      description: 'Alex Roth IRA',
      bucket: 'roth-ira',
      balance: 150000,
      ratePerYear: 0.05,
      ownedBy: 'primary',
    },
  ],
  vehicles: [{ id: 'v1', description: 'SUV', currentValue: 35000, annualDepreciationRate: 0.15 }],
  homes: [
    {
      id: 'h1',
      description: 'Primary Residence',
      currentValue: 600000,
      appreciationRatePerYear: 0.03,
      costBasis: 280000,
      costBasisAdjustments: [],
      mortgagePayoffAtSale: 0,
      salePlan: null,
      ongoingCosts: [
        monthly('h1-tax', 'Property Tax', 550),
        monthly('h1-ins', 'Insurance', 220),
        monthly('h1-rep', 'Repairs / Maintenance', 500),
        monthly('h1-utl', 'Utilities', 400),
        monthly('h1-lawn', 'Lawn / Landscaping', 100, 'Optional'),
      ],
    },
  ],
  rentals: [],
  income: [
    stream('emp1', 'Alex employment', 'primary', 6000, 2026, 2029, 'work'),
    stream('ss1', 'Alex Social Security', 'primary', 2500, 2030, null, 'ss'),
    stream('ss2', 'Bailey Social Security', 'spouse', 2200, 2032, null, 'ss'),
  ],
  budget: [
    line('b1', 'Food', 'Groceries', 800, 'monthly', 'Required'),
    line('b2', 'Travel', 'Vacations', 5000, 'annual', 'Optional', 8000),
    line('b3', 'Housing', 'Property tax', 600, 'monthly', 'Required'),
    line('b4', 'Housing', 'Home insurance', 200, 'monthly', 'Required'),
    line('b5', 'Health', 'Premiums', 1200, 'monthly', 'Required'),
    line('b6', 'Other', 'Misc.', 1500, 'monthly', 'Required'),
  ],
  taxes: { filingStatus: 'MarriedFilingJointly', state: 'TX', county: null, city: null },
  retirement: {
    startYear: 2030,
    horizonYears: 35,
    targetReturn: { kind: 'constant', ratePerYear: 0.05 },
    inflation: { kind: 'constant', ratePerYear: 0.025 },
    socialSecurityCola: { kind: 'constant', ratePerYear: 0.025 },
    withdrawalStrategy: { kind: 'fixedOrder', order: ['taxable', 'traditional-ira', '401k', 'roth-ira'] },
    simulateFromCurrentYear: false,
  },
  notes: [],
};
