// The jargon dictionary: every term the interface may explain in a tooltip, in a
// fixed order, with the glossary entry it opens. Figures that change with the tax
// year are placeholders filled from the reference data in force.
import type { JargonEntry } from './types';

type Row = [term: string, slug: string | null, short: string, hiddenInAgency?: true];

const ROWS: readonly Row[] = [
  [
    'plan file',
    'plan-file',
    "The file that holds one household's whole plan: people, income, accounts, spending, strategies and settings. Vel saves it as a .velplan.json file you can open, copy or send like any document.",
  ],
  [
    'password-protected',
    'protected-plan-file',
    'A plan file enciphered under a password, so it cannot be read without it. The practice edition does not open protected plans: remove the password in the personal edition and save the file again first.',
  ],
  [
    'account vault',
    'account-vault',
    'The enciphered store inside a plan for card and bank sign-in details. They are kept encrypted under a vault password you choose, never in clear text in the plan file.',
  ],
  [
    'AGI',
    'agi-magi',
    'Adjusted Gross Income: total taxable income less "above-the-line" adjustments such as deductible IRA and HSA contributions. It is the starting point for most income tests, including MAGI.',
  ],
  [
    'MAGI',
    'magi',
    "Modified Adjusted Gross Income: AGI with certain items added back, most often tax-exempt interest. Medicare's IRMAA surcharges, the ACA premium credit and Roth IRA eligibility each use their own version.",
  ],
  [
    'Handrail',
    'handrail',
    "Vel's list of the decisions and deadlines ahead for this household, in order of age, such as Medicare enrolment, claiming Social Security and the first RMD. It opens from the Handrail button in the top bar.",
  ],
  [
    'Plan Lines',
    'plan-lines',
    'A personal-edition view of the budget as running lines over time. It is not part of the practice edition.',
    true,
  ],
  [
    'Easy Cash Flow',
    'easy-cash-flow',
    'A personal-edition tracker of day-to-day spending by payment method. It is not part of the practice edition.',
    true,
  ],
  [
    'LIFO',
    'lifo',
    'Last In, First Out: when part of a holding is sold, the most recently bought shares are treated as sold first. Recent lots usually carry less gain, so LIFO can defer tax.',
  ],
  [
    'FIFO',
    'fifo',
    'First In, First Out: when part of a holding is sold, the oldest shares are treated as sold first. It is the IRS default when you do not name the lots, and old lots often carry the largest gains.',
  ],
  [
    'RIB-LIM',
    'rib-lim',
    "The Social Security reduction for a widow(er) whose late spouse claimed early: the survivor benefit is limited to the larger of what the deceased was receiving and 82.5% of the deceased's PIA.",
  ],
  [
    'RMD',
    'rmd',
    'Required Minimum Distribution: the amount the IRS makes you withdraw each year from tax-deferred accounts once you reach the start age (73, or 75 if born in 1960 or later). It is the prior year-end balance divided by a life-expectancy factor.',
  ],
  [
    'QLAC',
    'qlac',
    'Qualified Longevity Annuity Contract: a deferred annuity bought inside an IRA or 401(k) whose value is left out of RMDs until payments begin, as late as age 85, up to a premium limit.',
  ],
  [
    'IRMAA',
    'irmaa',
    'Income-Related Monthly Adjustment Amount: the surcharge on Medicare Part B and Part D premiums when MAGI from two years earlier is above a threshold. It rises in tiers, and one dollar over a threshold costs the whole tier.',
  ],
  [
    'NIIT',
    'niit',
    'Net Investment Income Tax: a 3.8% federal tax on interest, dividends, gains and rent, charged on the smaller of that income and the amount by which MAGI exceeds $200,000 (single) or $250,000 (married filing jointly).',
  ],
  [
    'SALT',
    null,
    'State And Local Taxes: state income (or sales) tax and property tax, deductible only if you itemize, up to a cap of {{saltCap}} that phases down for high incomes.',
  ],
  [
    'LTCG',
    'ltcg',
    'Long-Term Capital Gain: the profit on an asset held more than a year. It is taxed at 0%, 15% or 20% depending on taxable income, usually less than ordinary income.',
  ],
  [
    'LTC',
    'ltc',
    'Long-Term Care: help with daily living (bathing, dressing, eating) at home, in assisted living or in a nursing home, for a long illness or frailty. Medicare pays for little of it; the Long-Term Care screen plans how to fund it.',
  ],
  [
    'Custodial care',
    'custodial-care',
    'Help with the activities of daily living rather than medical treatment. It is the bulk of long-term care, and Medicare does not cover it.',
  ],
  [
    'Skilled nursing facility',
    'snf',
    "A facility giving round-the-clock nursing and rehabilitation under a doctor's orders. Medicare covers a limited stay after a qualifying hospital stay; longer custodial stays are paid privately or by Medicaid.",
  ],
  [
    'COLA',
    'ss-cola',
    "Cost-Of-Living Adjustment: the yearly increase in benefits to keep up with prices. Social Security's follows the CPI-W from the third quarter of one year to the next.",
  ],
  [
    'SS COLA',
    'ss-cola',
    "The Social Security cost-of-living adjustment, applied each January from the rise in the CPI-W. Vel's Social Security streams rise with it each year.",
  ],
  [
    'ROR',
    'ror',
    'Rate Of Return: the yearly growth of an investment, counting interest, dividends and price changes, before inflation unless stated otherwise.',
  ],
  [
    'PIA',
    'pia',
    'Primary Insurance Amount: the monthly Social Security benefit a worker receives when claiming exactly at full retirement age. Earlier claims reduce it and later claims (to 70) increase it.',
  ],
  [
    'FRA',
    'pia',
    'Full Retirement Age: the age at which Social Security pays 100% of the PIA, 67 for anyone born in 1960 or later. Claiming earlier cuts the benefit; waiting to 70 earns delayed credits.',
  ],
  [
    'AIME',
    'aime',
    "Average Indexed Monthly Earnings: the average of a worker's 35 highest years of wage-indexed earnings, per month. The PIA formula is applied to it.",
  ],
  [
    'Wage base',
    'wage-base',
    'The most earnings in a year that Social Security taxes and counts toward benefits: {{ssWageBase}} in the reference data in force. Earnings above it pay only Medicare tax.',
  ],
  [
    'Monte Carlo',
    'monte-carlo',
    'A simulation that runs the plan through many possible sequences of market returns and reports how often the money lasts. It gives a range of outcomes rather than one straight-line forecast.',
  ],
  [
    'Block bootstrap',
    'block-bootstrap',
    'A way of drawing Monte Carlo returns from history in runs of consecutive years, so that booms, crashes and their aftermath stay together as they happened.',
  ],
  [
    'MFJ',
    null,
    'Married Filing Jointly: the filing status of a married couple sharing one return. Its brackets and standard deduction are about twice those of a single filer.',
  ],
  [
    'HSA',
    'hsa',
    'Health Savings Account: an account paired with a high-deductible health plan. Contributions are deductible, growth is untaxed and withdrawals for medical costs are tax-free; no new contributions once on Medicare.',
  ],
  [
    '529',
    '529',
    'A state-sponsored education savings plan. Growth is tax-free when spent on qualified education; other withdrawals pay tax and a 10% penalty on the earnings.',
  ],
  [
    '529-to-Roth rollover',
    '529-roth-rollover',
    "A move of leftover 529 money into the beneficiary's Roth IRA, allowed since 2024 for accounts open at least 15 years, within the yearly IRA limit and a lifetime cap of $35,000.",
  ],
  [
    'Roth conversion',
    'roth-conversion',
    'Moving money from a traditional IRA or 401(k) into a Roth account. The amount is taxed as income now, and it then grows and comes out tax-free. The Roth Conversion screen tests conversion plans against this household.',
  ],
  [
    'Standard deduction',
    'standard-deduction',
    'The flat amount taken off income before tax when you do not itemize: {{standardDeductionMfj}} for a married couple filing jointly and {{standardDeductionSingle}} for a single filer, with more from age 65.',
  ],
  [
    'Elective deferral',
    null,
    'The part of pay an employee chooses to put into a 401(k), 403(b), 457(b) or TSP. The yearly limit is {{electiveDeferralLimit}}, with catch-up amounts from age 50.',
  ],
  [
    'Employer match',
    null,
    'What an employer adds to a retirement plan for each dollar an employee defers, up to a set share of pay. It is free money, so saving at least enough to get all of it is usually the first step.',
  ],
  [
    'OBBBA',
    null,
    'The One Big Beautiful Bill Act of 2025. Among other changes it made the lower tax brackets permanent, raised the SALT cap and added a deduction of {{seniorBonusDeduction}} for each person aged 65 or over, phased out at higher incomes, for 2025 through 2028.',
  ],
  [
    'Provisional',
    null,
    'Provisional income: AGI plus tax-exempt interest plus half of Social Security benefits. It decides how much of the benefit is taxable, from none up to 85%.',
  ],
  [
    'ACA',
    null,
    'The Affordable Care Act: the law behind the health-insurance marketplaces. Buyers below a set multiple of the poverty level get a premium tax credit, which matters for anyone retiring before 65.',
  ],
  [
    'COBRA',
    null,
    "The federal right to keep an employer's group health plan after leaving the job, usually for 18 months, paying the full premium plus up to 2%.",
  ],
  [
    'APTC',
    null,
    'Advance Premium Tax Credit: the ACA credit paid straight to the insurer each month from estimated income, then squared up on the tax return when actual income is known.',
  ],
  [
    'PTC',
    null,
    'Premium Tax Credit: the ACA credit that lowers marketplace premiums, sized by household income relative to the poverty level. It is settled on Form 8962.',
  ],
  [
    'Part B',
    null,
    'Medicare Part B: doctor visits, outpatient care and tests. It has a standard monthly premium, plus IRMAA surcharges at higher incomes.',
  ],
  [
    'Medigap',
    null,
    'A private Medicare Supplement policy that pays the deductibles and coinsurance Original Medicare leaves to you. It is bought separately alongside Parts A and B.',
  ],
  [
    'Part D',
    null,
    'Medicare Part D: prescription-drug coverage from private plans, with its own premium and an IRMAA surcharge at higher incomes.',
  ],
  [
    'LEP',
    null,
    'Late Enrollment Penalty: a lasting increase in Medicare Part B or Part D premiums for signing up late without other qualifying coverage.',
  ],
  [
    'Priority Group',
    null,
    'One of the eight groups the VA uses to rank veterans for health-care enrolment, based on service-connected disability, income and other factors. The group decides eligibility and copays.',
  ],
  [
    'FPL',
    'fpl',
    'Federal Poverty Level: the income line set by HHS each year, {{fplBase1Person}} for one person plus {{fplPerAdditionalPerson}} for each additional person. ACA credits and Medicaid are measured against it.',
  ],
  [
    'Federal Poverty Level',
    'fpl',
    'The income line HHS publishes each year: {{fplBase1Person}} for one person plus {{fplPerAdditionalPerson}} for each additional person. ACA premium credits and Medicaid eligibility are measured as a percentage of it.',
  ],
  [
    'Section 121',
    'sec-121',
    'The home-sale exclusion: up to $250,000 of gain ($500,000 for a married couple) on a main home is tax-free if you owned and lived in it for two of the last five years.',
  ],
  [
    '§121',
    'sec-121',
    'Section 121 of the tax code, the home-sale exclusion: up to $250,000 of gain ($500,000 married) on a main home lived in for two of the last five years is not taxed.',
  ],
  [
    'HELOC',
    null,
    'Home Equity Line Of Credit: a revolving loan secured by the home, drawn as needed, usually at a variable rate.',
  ],
  [
    'HECM',
    null,
    'Home Equity Conversion Mortgage: the FHA-insured reverse mortgage for homeowners 62 and over. It pays out home equity with no monthly payment; the loan is repaid when the home is sold or the borrower leaves.',
  ],
  [
    'Schedule E',
    null,
    'The tax-return schedule for rental and royalty income. Rents less expenses and depreciation give the net rental income that is taxed.',
  ],
  [
    'SECURE Act',
    null,
    'The 2019 law (and its 2022 sequel, SECURE 2.0) that raised the RMD start age and made most non-spouse heirs empty an inherited retirement account within 10 years.',
  ],
  [
    'Pub 915',
    null,
    'IRS Publication 915, which explains how Social Security benefits are taxed and gives the worksheet Vel follows for the taxable share.',
  ],
  [
    'Uniform Lifetime Table',
    null,
    "The IRS table of life-expectancy divisors most account owners use for RMDs: the prior year-end balance divided by the factor for your age is the year's minimum.",
  ],
  [
    'Cost basis',
    'cost-basis',
    'What was paid for an investment, adjusted for reinvested dividends and some costs. Only the amount above it is taxable gain when it is sold.',
  ],
  [
    'RSU',
    'rsu',
    'Restricted Stock Unit: employer shares promised to an employee that become theirs on vesting. Their value is taxed as wages when they vest.',
  ],
  [
    'NSO',
    'nso',
    'Non-qualified Stock Option: a right to buy employer shares at a set price. The spread between market and exercise price is taxed as wages on exercise.',
  ],
  [
    'ISO',
    'iso',
    'Incentive Stock Option: an employee option that is not taxed as wages on exercise; if the shares are held long enough the whole gain is long-term capital gain, though the spread can trigger the AMT.',
  ],
  [
    'ESPP',
    'espp',
    'Employee Stock Purchase Plan: buying employer shares through payroll, often at a discount of up to 15%. Part of the discount is taxed as wages when the shares are sold.',
  ],
  [
    'NUA',
    'nua',
    'Net Unrealized Appreciation: the gain on employer stock inside a 401(k). Taking the shares out in kind taxes only their cost as income; the gain is taxed later as a long-term capital gain.',
  ],
  [
    'Depreciation recapture',
    'depreciation-recapture',
    'Tax on the depreciation claimed on a rental when the property is sold: that part of the gain is taxed at up to 25% rather than at capital-gains rates.',
  ],
  [
    '5-year rule',
    'roth-five-year-rule',
    'Roth earnings are tax-free only once the first Roth account is five years old, and each conversion must wait five years (or until 59½) before it can come out without the 10% penalty.',
  ],
  [
    'Premium tax credit',
    'aca',
    'The ACA credit that lowers marketplace health premiums for households within the income limits, measured against the Federal Poverty Level.',
  ],
  [
    'ACA subsidy',
    'aca',
    'The premium tax credit for marketplace health insurance. More income means a smaller credit, so Roth conversions and gains before 65 can cost subsidy as well as tax.',
  ],
  [
    'Roth conversion window',
    'roth-conversion-window',
    'The low-income years between retiring and the start of Social Security and RMDs, when conversions can be taxed in low brackets.',
  ],
  [
    'Conversion window',
    'roth-conversion-window',
    'The years between retirement and the start of Social Security and RMDs, when taxable income is low and Roth conversions are cheapest.',
  ],
  [
    'Trust fund reduction',
    'ss-trust-fund',
    "A cut to Social Security benefits if the trust fund runs out and payroll taxes alone pay benefits. The Taxes screen's Social Security Benefit Reduction setting tests the plan against one.",
  ],
  [
    'SS trust fund cut',
    'ss-trust-fund',
    'The across-the-board benefit cut that would follow if the Social Security trust fund were depleted. Vel can apply one from a year you choose as a stress test.',
  ],
  [
    'IRMAA tier',
    'irmaa',
    'One of the income bands that set the Medicare Part B and Part D surcharge. Each higher tier adds a larger monthly amount per person.',
  ],
  [
    'IRMAA cliff',
    'irmaa',
    'The point where a single dollar more MAGI moves you into the next IRMAA tier and raises Medicare premiums for the whole year. The Roth Conversion screen can convert up to an IRMAA threshold instead of past it.',
  ],
  [
    'Conversion pace',
    'roth-conversion',
    'How much is converted to Roth each year: a fixed amount, or enough to fill a tax bracket. A faster pace pays more tax sooner and leaves smaller RMDs later.',
  ],
  [
    'MAGI lookback',
    'magi',
    'Medicare sets IRMAA from the MAGI on the tax return two years earlier, so income at 63 sets premiums at 65.',
  ],
  [
    'Step-up in basis',
    'step-up-basis',
    "At death, taxable investments and property take their value on that day as their new cost basis, so the heirs owe no tax on the gain made during the owner's life.",
  ],
  [
    'Break-even age',
    'break-even-age',
    'The age at which waiting to claim Social Security has paid as much in total as claiming earlier would have. Living past it makes waiting the better bet.',
  ],
  [
    'Retroactive lump sum',
    'retroactive-lump-sum',
    'Back payments of up to six months of Social Security, available when applying after full retirement age. Taking them resets the claim to the earlier date and gives up the delayed credits for those months.',
  ],
  [
    '10-year drain rule',
    'secure-act',
    'Under the SECURE Act most non-spouse heirs must empty an inherited IRA or 401(k) by the end of the tenth year after the death, often with yearly RMDs along the way.',
  ],
  [
    'Frequency multiplier',
    null,
    'The number of times a year an expense or income recurs: 12 for monthly, 26 for every two weeks, 1 for yearly. Vel multiplies each amount by it to get the yearly figure.',
  ],
  [
    'Expense frequency',
    null,
    'How often a budget line is paid: weekly, every few weeks, monthly, quarterly, yearly or on a custom schedule. It turns the amount entered into the yearly cost.',
  ],
  [
    'Custom schedule',
    null,
    'A budget line\'s own timetable (every n days, weeks or months from a start date, ending after some payments or on a date), set with "Custom schedule…" in the frequency picker.',
  ],
  [
    'Major Events',
    null,
    "The plan's turning points by year: retirements, Social Security claims, Medicare, the first RMD, home sales and large one-time costs.",
  ],
  [
    'SEPP',
    'sepp',
    'Substantially Equal Periodic Payments: fixed yearly IRA withdrawals under Rule 72(t) that avoid the 10% early-withdrawal penalty before 59½, kept up for five years or until 59½, whichever is later.',
  ],
  [
    'Rule 72(t)',
    'sepp',
    'The tax-code rule allowing penalty-free IRA withdrawals before 59½ as a series of substantially equal periodic payments (SEPP).',
  ],
  [
    '§72(t)',
    'sepp',
    'Section 72(t) of the tax code: the 10% penalty on early retirement withdrawals and its exceptions, including substantially equal periodic payments.',
  ],
  [
    '4% rule',
    'swr',
    'The finding, from US market history, that withdrawing 4% of a portfolio in the first year and raising it with inflation lasted through every 30-year retirement studied.',
  ],
  [
    '4% Rule',
    'swr',
    "Bengen's rule of thumb: take 4% of the starting portfolio in the first year, raise it with inflation after, and the money historically lasted 30 years.",
  ],
  [
    'VPW',
    'vpw',
    'Variable Percentage Withdrawal: spending a percentage of the current portfolio that rises with age, so spending follows the markets and the money is never exhausted.',
  ],
  [
    'Guyton-Klinger',
    'guyton-klinger',
    'A withdrawal method with guardrails: spending starts at a set rate and is cut by 10% when the withdrawal rate climbs too high, or raised by 10% when it falls too low.',
  ],
  [
    'Guardrail',
    'guardrails',
    'A boundary on the withdrawal rate that triggers a spending change when crossed: a cut on the upper rail, a raise on the lower one. The Spending Guardrails screen sets and tests them.',
  ],
  [
    'Prosperity rule',
    'prosperity-rule',
    'The Guyton-Klinger guardrail that raises spending by 10% when the current withdrawal rate falls well below the starting rate.',
  ],
  [
    'Capital preservation rule',
    'capital-preservation-rule',
    'The Guyton-Klinger guardrail that cuts spending by 10% when the current withdrawal rate rises well above the starting rate.',
  ],
  [
    'Withdrawal rule',
    'withdrawal-rule',
    'The Guyton-Klinger rule that skips the inflation raise in a year after the portfolio lost money.',
  ],
  [
    'Cumulative spending drawdown',
    'cumulative-spending-drawdown',
    'How far total spending over the years falls short of what the plan set out to spend, after the cuts of a flexible spending rule.',
  ],
  [
    'Initial withdrawal rate',
    'initial-withdrawal-rate',
    "The first year's spending from savings as a share of the portfolio at retirement, the starting point of most withdrawal rules.",
  ],
  ['Bengen', 'swr', 'William Bengen, the financial planner whose 1994 study of US market history gave the 4% rule.'],
  [
    'Fill-to-bracket',
    'roth-conversion',
    'A Roth conversion pace that converts just enough each year to fill the current tax bracket to its top, without spilling into the next one.',
  ],
  [
    'Backdoor Roth',
    'backdoor-roth',
    'A nondeductible traditional IRA contribution converted soon after to Roth, the route to Roth savings for earners above the Roth IRA income limit. Other pre-tax IRA money makes part of the conversion taxable.',
  ],
  [
    'Mega Backdoor Roth',
    'mega-backdoor-roth',
    'After-tax 401(k) contributions above the deferral limit, converted to Roth inside the plan or rolled to a Roth IRA. It needs a plan that allows both.',
  ],
  [
    'Early withdrawal penalty',
    'early-withdrawal-penalty',
    'The extra 10% tax on retirement-account withdrawals before 59½, unless an exception applies (Rule of 55, SEPP, disability and others).',
  ],
  [
    'Rule of 55',
    'rule-of-55',
    "Leaving an employer in or after the year you turn 55 lets you take penalty-free withdrawals from that employer's 401(k) or 403(b), though not from IRAs.",
  ],
  [
    'Tax-loss harvesting',
    'tax-loss-harvesting',
    'Selling taxable investments at a loss to offset gains, and up to $3,000 a year of ordinary income, then buying something similar (not substantially identical, to avoid the wash-sale rule).',
  ],
  [
    'TLH',
    'tax-loss-harvesting',
    'Tax-loss harvesting: selling at a loss to offset gains and some ordinary income, keeping a similar investment.',
  ],
  [
    'Gains harvesting',
    'gains-harvesting',
    'Selling appreciated taxable investments in years when long-term gains fall in the 0% bracket, then rebuying at once to reset the cost basis higher without tax.',
  ],
  [
    'Lifetime gifting',
    'lifetime-gifting',
    'Giving money or assets to heirs while alive, within the yearly gift exclusion or against the lifetime exemption, to lower a taxable estate.',
  ],
  [
    'MEC',
    'mec',
    'Modified Endowment Contract: a life policy funded faster than the 7-pay test allows. Loans and withdrawals are then taxed gains-first, with a 10% penalty before 59½.',
  ],
  [
    'QCD',
    'qcd',
    'Qualified Charitable Distribution: a gift sent straight from an IRA to a charity from age 70½. It counts toward the RMD but is left out of income, up to a yearly limit per person.',
  ],
  [
    'FICA',
    null,
    'The payroll taxes on wages: 6.2% for Social Security up to the wage base and 1.45% for Medicare on all wages, each matched by the employer.',
  ],
  [
    'OASI',
    'ss-trust-fund',
    'Old-Age and Survivors Insurance: the Social Security trust fund that pays retirement and survivor benefits.',
  ],
  [
    'FIRE',
    null,
    'Financial Independence, Retire Early: saving a large share of income to stop working well before the usual retirement age.',
  ],
  [
    'earnings test',
    null,
    'The Social Security rule that withholds benefits from someone who claims before full retirement age and still earns above a yearly limit; the withheld months are credited back later.',
  ],
  [
    'Earnings Test',
    null,
    "Social Security's retirement earnings test: before full retirement age, $1 of benefit is withheld for every $2 earned above the limit ($1 for $3 in the year FRA is reached).",
  ],
  [
    'AWI wage-indexing',
    'awi-wage-indexing',
    "Scaling past earnings by the national Average Wage Index up to age 60, so old wages count at today's levels when AIME is worked out.",
  ],
  [
    'SWR',
    'swr',
    'Safe Withdrawal Rate: the share of a starting portfolio that can be spent each year, raised with inflation, without running out over a chosen horizon; 4% is the best-known figure.',
  ],
  [
    'CFP',
    null,
    'CERTIFIED FINANCIAL PLANNER™: a planner certified by the CFP Board, who has passed its exam and owes clients a fiduciary duty.',
  ],
  [
    'Traditional IRA',
    'traditional-ira',
    'An individual retirement account whose contributions may be deductible and whose withdrawals are taxed as income. RMDs apply from the start age.',
  ],
  [
    'Roth IRA',
    'roth-ira',
    'An individual retirement account funded with after-tax money; qualified withdrawals, growth included, are tax-free, and the owner has no RMDs.',
  ],
  [
    '401(k)',
    '401k',
    'An employer retirement plan funded by payroll deferrals, often with a match. Traditional deferrals are taxed on withdrawal; Roth deferrals come out tax-free.',
  ],
  [
    'Roth 401(k)',
    '401k',
    "The Roth side of a 401(k): deferrals are made after tax and qualified withdrawals are tax-free. Since 2024 it has no RMDs during the owner's life.",
  ],
  [
    '403(b)',
    '403b',
    'The 401(k)-like plan of schools, hospitals and other non-profits, with the same deferral limits and tax treatment.',
  ],
  [
    'Qualified Dividend',
    'qualified-dividend',
    'A dividend from a US or qualifying foreign company on shares held long enough; it is taxed at the long-term capital-gains rates rather than as ordinary income.',
  ],
  [
    'Long-Term Capital Gain',
    'ltcg',
    'The profit on an asset held more than one year, taxed at 0%, 15% or 20% depending on taxable income.',
  ],
  [
    'HOH',
    null,
    'Head of Household: the filing status of an unmarried person who pays most of the cost of a home for a qualifying dependant, with wider brackets than single.',
  ],
  [
    'MFS',
    null,
    'Married Filing Separately: each spouse files their own return. It rarely lowers the tax, and it narrows IRMAA, Roth IRA and Social Security thresholds sharply.',
  ],
  [
    'QSS',
    null,
    'Qualifying Surviving Spouse: a widow(er) with a dependent child may keep the joint brackets and standard deduction for two years after the death.',
  ],
  [
    'ETag',
    null,
    'An entity tag: a fingerprint a web server gives a file, so that an update check can ask "has it changed?" without downloading it again.',
  ],
  [
    'CORS',
    null,
    'Cross-Origin Resource Sharing: the rule by which a browser lets a page read data from another web address only when that server allows it.',
  ],
  [
    'Pay with',
    null,
    'The payment method a personal-edition budget line is paid with. Payment methods are not part of the practice edition.',
    true,
  ],
  [
    'One-time events',
    null,
    'Single expenses or receipts in a given year, such as a new roof, a wedding or an inheritance, listed under One-time events on the Budget screen.',
  ],
  [
    'Required vs Optional',
    null,
    'Whether a budget line is an Essential (required) cost the plan must always cover, or a Discretionary (optional) one that can be trimmed when markets fall.',
  ],
  [
    'Essential spending',
    'essentials',
    'The costs the household must pay whatever happens: housing, food, health care and insurance. Budget lines tagged as essentials make it up, and the income floor is measured against it.',
  ],
  [
    'Essentials',
    'essentials',
    'Budget lines tagged as required costs. With Protect essential spending on, they are the lines still paid in a year the portfolio cannot fund the full budget.',
  ],
  [
    'Discretionary spending',
    null,
    'Optional spending, such as travel, gifts or dining out, that can flex with markets. Flexible spending rules trim it before anything else.',
  ],
  [
    'Spending headroom',
    'spending-headroom',
    'The older name for the spending break-even: how much more (or less) the household could spend each year and still reach the end of the plan.',
  ],
  [
    'consumption smoothing',
    'living-standard',
    "Spending so that the household's standard of living stays level over the whole plan, instead of saving too much early or running short late. The Living Standard screen works it out.",
  ],
  [
    'living standard',
    'living-standard',
    "The level yearly spending per adult, in today's dollars, that the plan can keep up for life, as the Living Standard screen solves it.",
  ],
  [
    'adaptive standard',
    'living-standard',
    'A spending policy that re-solves the living standard each year from the portfolio left, so spending follows markets while staying as level as it can.',
  ],
  [
    'certainty premium',
    'living-standard',
    'How much more level, guaranteed spending is worth than the same average spending that swings with markets.',
  ],
  [
    'shared-living factor',
    'living-standard',
    'How much a couple needs compared with one person for the same standard of living, 1.6 by default: two do not cost twice as much as one.',
  ],
  [
    'Historical backtest',
    'historical-backtest',
    'Running the plan through the actual market returns and inflation of each past starting year, to see which starting years it would have survived.',
  ],
  [
    'Cohort',
    'historical-backtest',
    'In a historical backtest, the retirement that starts in one particular past year and lives through the markets that followed.',
  ],
  [
    'Protect essential spending',
    'protect-essentials',
    'A spending-policy option: in any year the portfolio cannot fund the full budget, only the lines tagged as essentials are spent and the discretionary lines wait.',
  ],
  [
    'Funded ratio',
    'funded-ratio',
    "The plan's assets and income today as a share of the present value of its future spending: above 100% the plan is fully funded.",
  ],
  [
    'Spousal benefit',
    'spousal-benefit',
    "Social Security paid on a spouse's record: up to half of that spouse's PIA at full retirement age, less when claimed earlier.",
  ],
  [
    'Survivor benefit',
    'survivor-benefit',
    "The Social Security benefit a widow(er) receives on the late spouse's record, up to 100% of what the spouse was getting; it replaces the survivor's own smaller benefit.",
  ],
  [
    "Child's benefit",
    'child-benefit',
    "Social Security paid to the unmarried child under 18 (19 in high school) of a retired, disabled or deceased worker, up to half (three-quarters after a death) of the worker's PIA.",
  ],
  [
    'Family maximum',
    'family-maximum',
    "The cap on total Social Security paid on one worker's record to the family, about 150% to 188% of the PIA; family benefits are reduced to fit under it.",
  ],
  [
    'Earnings test',
    'earnings-test',
    "Social Security's earnings test: benefits claimed before full retirement age are withheld while earnings exceed a yearly limit, then credited back from FRA.",
  ],
  [
    'Tax torpedo',
    'tax-torpedo',
    'The band of income where each extra dollar also makes more Social Security taxable, so the marginal tax rate runs at 1.5 or 1.85 times the bracket rate.',
  ],
  [
    'Employer health coverage',
    'employer-health-coverage',
    "Health insurance through a current job (your own or a spouse's). While it lasts, Medicare Part B can be delayed without a late penalty.",
  ],
  ['ESI', 'employer-health-coverage', 'Employer-Sponsored Insurance: health coverage through a current job.'],
  [
    'Tax-exempt interest',
    'tax-exempt-interest',
    'Interest on municipal bonds, free of federal income tax but still counted in provisional income and in the MAGI for IRMAA.',
  ],
  [
    'Sankey diagram',
    'sankey-diagram',
    'A flow chart whose bands are as wide as the money they carry, from where it comes (income, withdrawals) to where it goes (taxes, spending, saving).',
  ],
  [
    'FlowThru',
    'flowthru',
    "Vel's linked succession plan for one heir: what the heir inherits from this plan flows into that heir's own plan.",
  ],
  [
    'Sankey',
    'sankey-diagram',
    'Short for a Sankey diagram, the flow chart whose band widths show how much money moves from each source to each use.',
  ],
  [
    'Expense ratio',
    'expense-ratio',
    "A fund's yearly cost as a share of the money invested, taken from its returns. Over decades even a fraction of a percent makes a large difference.",
  ],
  [
    'TSP',
    'tsp',
    'The Thrift Savings Plan: the 401(k)-style plan for federal employees and the uniformed services, with traditional and Roth sides.',
  ],
  [
    '457(b)',
    '457b',
    'A deferred-compensation plan for state and local government workers. Withdrawals after leaving the job carry no 10% penalty, even before 59½.',
  ],
  [
    'SEP-IRA',
    'sep-ira',
    'A Simplified Employee Pension: an IRA that a self-employed person or small employer funds with deductible contributions of up to a quarter of pay.',
  ],
  [
    'SIMPLE IRA',
    'simple-ira',
    'A retirement plan for small employers: employees defer part of pay, with lower limits than a 401(k), and the employer must match or contribute.',
  ],
  ['FERS', 'fers', 'The Federal Employees Retirement System: a basic pension, Social Security and the TSP together.'],
  [
    'Provisional income',
    null,
    'AGI plus tax-exempt interest plus half of Social Security benefits. Above $25,000 (single) or $32,000 (joint) part of the benefit becomes taxable, up to 85% above $34,000 or $44,000.',
  ],
  [
    'Survivor full retirement age',
    null,
    'The age at which a widow(er) receives the full survivor benefit. It is set by birth year and can differ slightly from the retirement FRA; survivor benefits can start as early as 60 with a reduction.',
  ],
  [
    'FERS Supplement',
    'fers-supplement',
    'A bridge paid to federal retirees who leave with an immediate pension before 62, approximating the Social Security earned under FERS; it stops at 62 and is cut by earnings above a limit.',
  ],
  [
    'TRS',
    'trs',
    'A Teacher Retirement System: a state pension for public-school teachers. Many TRS members do not pay into Social Security.',
  ],
  [
    'VA disability compensation',
    'va-disability-compensation',
    'A tax-free monthly payment to veterans for service-connected disabilities, set by disability rating and dependants, with yearly COLAs.',
  ],
  [
    'Railroad Retirement',
    'railroad-retirement',
    'The federal retirement system for railroad workers, in place of Social Security: Tier I is like Social Security and Tier II like a private pension.',
  ],
  [
    'Form 8606',
    'ira-basis',
    'The IRS form that records nondeductible IRA contributions (the basis), so that part of later withdrawals and conversions is not taxed again.',
  ],
  [
    'investment in contract',
    'annuity-basis',
    'The after-tax premiums paid into an annuity. Each payment returns part of it tax-free until it has all come back.',
  ],
  [
    'early-withdrawal penalty',
    'early-withdrawal-penalty',
    'The additional 10% tax on taking money from a retirement account before 59½ without an exception.',
  ],
  [
    'RPP',
    'regional-price-parity',
    'Regional Price Parity: how expensive a state or metro area is compared with the national average (100), from the Bureau of Economic Analysis.',
  ],
  [
    'guaranteed income',
    null,
    'Income that keeps coming whatever the markets do: Social Security, pensions and annuity payments.',
  ],
  [
    'income rider',
    null,
    'An option added to an annuity, for a yearly fee, that guarantees lifetime withdrawals from a benefit base even if the account runs dry.',
  ],
  [
    'GLWB',
    null,
    'Guaranteed Lifetime Withdrawal Benefit: an annuity rider that pays a set percentage of the benefit base every year for life, whatever happens to the account value.',
  ],
  [
    'benefit base',
    null,
    "The notional amount an annuity's income rider pays its percentage of. It is not cash: it cannot be withdrawn and often grows by a roll-up rate.",
  ],
  [
    'income floor',
    null,
    'The guaranteed income that covers essential spending on its own, so markets only affect the discretionary part.',
  ],
  [
    'SPIA',
    null,
    'Single Premium Immediate Annuity: a lump sum paid to an insurer in exchange for income that starts at once and lasts for life or a set period.',
  ],
  [
    'period certain',
    null,
    'An annuity guarantee that payments continue for a minimum number of years, to a beneficiary if the annuitant dies early.',
  ],
  [
    'mortality credit',
    null,
    'The extra return of a life annuity: money of buyers who die early pays those who live long, so payments exceed what the same savings could safely give alone.',
  ],
  [
    'cash refund',
    null,
    'An annuity option that pays the beneficiary whatever of the premium has not yet come back as income when the annuitant dies.',
  ],
  ['longevity risk', null, 'The risk of living longer than the money lasts.'],
  [
    'goal seek',
    null,
    'Working backwards from a target: finding the input (spending, retirement age, savings) that makes the plan reach a goal.',
  ],
  ['floor coverage', null, 'The share of essential spending that guaranteed income pays, year by year.'],
  [
    'required return',
    null,
    'The yearly return the savings must earn for the plan to fund its spending through the end of the plan.',
  ],
  [
    'Sequence of returns',
    'sequence-of-returns',
    'The order in which market returns arrive. Losses early in retirement, while withdrawals are taken, do far more harm than the same losses later.',
  ],
  [
    'Glidepath',
    'glidepath',
    'The planned change of the stock-bond mix over time, such as becoming more conservative toward retirement.',
  ],
  [
    '402(g)',
    null,
    "The tax-code limit on a person's elective deferrals across all their 401(k), 403(b) and similar plans: {{electiveDeferralLimit}} a year, plus catch-up amounts from 50.",
  ],
  [
    'Benefit inflation rider',
    null,
    'A long-term-care policy option that raises the daily benefit each year (often 3% or 5% compound) so coverage keeps pace with care costs.',
  ],
  ['Self-insure', null, 'Paying a risk, such as long-term care, from your own savings rather than through insurance.'],
  [
    'Hybrid life/LTC',
    null,
    'A life-insurance policy or annuity with a long-term-care benefit: it pays for care if needed and a death benefit if not.',
  ],
  [
    'Partnership policy',
    null,
    "A long-term-care policy under a state partnership programme: each dollar it pays out protects a dollar of assets from Medicaid's spend-down.",
  ],
];

/** The dictionary, keyed by the term exactly as written, in its fixed order. */
export const JARGON_DICTIONARY: ReadonlyMap<string, JargonEntry> = new Map(
  ROWS.map(([term, slug, short, hidden]) => [
    term,
    { short, ...(slug ? { glossarySlug: slug } : {}), ...(hidden ? { hiddenInAgency: true } : {}) },
  ]),
);

/** The dictionary's terms in order. */
export const JARGON_TERMS: readonly string[] = [...JARGON_DICTIONARY.keys()];
