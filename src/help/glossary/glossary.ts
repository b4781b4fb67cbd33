// The glossary: every entry of the Glossary tab in display order. Figures that change
// with the tax year are placeholders filled from the reference data in force.
import type { GlossaryEntry } from './types';

export const GLOSSARY_ENTRIES: readonly GlossaryEntry[] = [
  {
    term: 'Handrail',
    slug: 'handrail',
    def: 'The Handrail lays out the decisions and deadlines ahead for this household in order of age: Medicare enrolment, the last chance for penalty-free choices, claiming Social Security, the first RMD and more, each with what to know before it arrives. It opens from the Handrail button in the top bar.',
  },
  {
    term: 'Plan Lines',
    slug: 'plan-lines',
    def: 'Plan Lines is a personal-edition view that draws each budget line as a running line over the years of the plan. The practice edition does not include it.',
  },
  {
    term: 'Easy Cash Flow',
    slug: 'easy-cash-flow',
    def: 'Easy Cash Flow is a personal-edition tracker of everyday spending by card and bank account. The practice edition does not include it.',
  },
  {
    term: 'LIFO (Last In, First Out)',
    slug: 'lifo',
    def: 'Last In, First Out is a way of choosing which shares are sold when you sell part of a holding: the most recently bought lots go first. Recent lots have usually gained least, so LIFO tends to realise smaller gains now and leave larger ones for later. You must name the lots with your broker at the time of sale.',
  },
  {
    term: 'FIFO (First In, First Out)',
    slug: 'fifo',
    def: 'First In, First Out sells the oldest shares of a holding first. It is what the IRS assumes when you do not identify specific lots, and because the oldest lots have usually grown most it tends to realise the largest gains first.',
  },
  {
    term: 'RIB-LIM',
    slug: 'rib-lim',
    def: "The Retirement Insurance Benefit Limit caps a survivor benefit when the deceased spouse claimed Social Security before full retirement age: the widow(er) receives the larger of what the deceased was actually being paid and 82.5% of the deceased's PIA. It is why an early claim by the higher earner can shrink the survivor's income for decades.",
  },
  {
    term: 'ACA Premium Tax Credit',
    slug: 'aca',
    def: 'The Premium Tax Credit of the Affordable Care Act lowers the cost of marketplace health insurance for people not covered by an employer or Medicare, chiefly early retirees before 65. It is sized by household MAGI as a percentage of the Federal Poverty Level, so every extra dollar of income, including Roth conversions and realised gains, can cost part of the credit as well as tax.',
  },
  {
    term: 'AGI / MAGI',
    slug: 'agi-magi',
    def: "AGI (Adjusted Gross Income) is total income less above-the-line adjustments such as deductible IRA and HSA contributions. MAGI (Modified AGI) adds certain items back, and each programme defines its own: Medicare's IRMAA adds tax-exempt interest, the ACA credit also adds untaxed Social Security, and Roth IRA eligibility has its own version.",
  },
  {
    term: 'AIME (Average Indexed Monthly Earnings)',
    slug: 'aime',
    def: "Average Indexed Monthly Earnings is Social Security's measure of lifetime pay: each year's earnings, capped at that year's wage base and indexed to wage growth up to age 60, with the 35 highest years averaged per month. The PIA formula is applied to the AIME.",
  },
  {
    term: 'AWI wage-indexing',
    slug: 'awi-wage-indexing',
    def: "The national Average Wage Index scales each past year's earnings by how much wages in general have grown since, up to the year the worker turns 60. Indexing lets a salary from the 1990s count at today's wage levels when the AIME is worked out; earnings from 60 on count at face value.",
  },
  {
    term: 'Bend points (PIA formula)',
    slug: 'bend-points',
    def: 'The PIA formula pays 90% of the AIME up to the first bend point ({{ssBendFirst}} a month), 32% of the AIME between the two bend points (up to {{ssBendSecond}}), and 15% above the second. The bend points are fixed for the year a worker turns 62, and their shape is why Social Security replaces a larger share of pay for lower earners.',
  },
  {
    term: 'Bequest goal',
    slug: 'bequest-goal',
    def: "A bequest goal is an amount, in today's dollars, the plan should leave at the end for heirs or charity. Solvers such as the Living Standard treat it as money set aside, so the spending they find is what is affordable after leaving it.",
  },
  {
    term: 'Break-even age (SS)',
    slug: 'break-even-age',
    def: 'The break-even age compares two Social Security claiming ages: it is the age at which the larger checks from waiting have made up for the checks given up while waiting. Someone who lives beyond it collects more in total by waiting. The SS Claim-Age Optimizer looks further than this, weighing taxes, survivors and investment returns.',
  },
  {
    term: 'Retroactive lump sum (SS)',
    slug: 'retroactive-lump-sum',
    def: 'A person who applies for Social Security after full retirement age can ask for up to six months of back benefits as a lump sum. The claim is then treated as starting up to six months earlier, so the delayed retirement credits for those months are given up for life.',
  },
  {
    term: 'Household claim-age optimizer',
    slug: 'household-claim-grid',
    def: "The Household claim-age optimizer is the panel of the SS Claim-Age Optimizer, shown when both spouses have a Social Security record, that scores every pair of claim ages from 62 to 70. The two records interact through spousal and survivor benefits, so the best pair is often not each spouse's best age taken alone.",
  },
  {
    term: 'Bucket (investment)',
    slug: 'bucket',
    def: 'A bucket is one kind of investment account as Vel groups them for tax: taxable brokerage, traditional IRA, Roth IRA, 401(k), Roth 401(k), annuity, HSA, TSP, 403(b), 457(b), SEP-IRA, SIMPLE IRA, 529 and their Roth sides. The bucket decides how contributions, growth and withdrawals are taxed and whether RMDs apply.',
  },
  {
    term: 'TSP (Thrift Savings Plan)',
    slug: 'tsp',
    def: 'The Thrift Savings Plan is the defined-contribution plan of federal employees and the uniformed services, with traditional and Roth balances, very low fees and an agency match for FERS employees. It follows the 401(k) deferral limits and RMD rules.',
  },
  {
    term: '403(b)',
    slug: '403b',
    def: "A 403(b) is the 401(k)-style plan of public schools, hospitals and other non-profit employers. Deferral limits, catch-ups, Roth options and RMDs are the same as a 401(k)'s; some plans allow an extra catch-up for 15 years of service.",
  },
  {
    term: '457(b)',
    slug: '457b',
    def: 'A 457(b) is a deferred-compensation plan, chiefly of state and local governments. It has its own deferral limit, separate from a 401(k) or 403(b) at the same employer, and governmental 457(b) withdrawals after leaving the job owe no 10% early-withdrawal penalty at any age.',
  },
  {
    term: 'SEP-IRA',
    slug: 'sep-ira',
    def: 'A Simplified Employee Pension IRA is funded by an employer, or a self-employed person for themselves, with deductible contributions of up to 25% of pay (about 20% of net self-employment earnings), within a yearly dollar cap. It is taxed and distributed like a traditional IRA.',
  },
  {
    term: 'SIMPLE IRA',
    slug: 'simple-ira',
    def: 'A SIMPLE IRA is a retirement plan for employers with up to 100 employees: workers defer part of pay, with lower limits than a 401(k), and the employer either matches up to 3% of pay or contributes 2% for everyone. Withdrawals in the first two years of participation carry a 25% penalty instead of 10%.',
  },
  {
    term: 'Early-withdrawal penalty (10%)',
    slug: 'early-withdrawal-penalty',
    def: 'Money taken from a traditional IRA, 401(k) or similar account before age 59½ owes an additional 10% tax on the taxable part, on top of income tax. Exceptions include the Rule of 55 for employer plans, SEPP payments, disability, some medical costs and governmental 457(b) plans.',
  },
  {
    term: 'Inherited account — 10-year rule / EDB stretch',
    slug: 'inherited-rules',
    def: 'Most non-spouse heirs who inherited a retirement account after 2019 must empty it by the end of the tenth year after the death, and take yearly RMDs within those years when the owner had already started them. Eligible designated beneficiaries (a spouse, a minor child of the owner, a disabled or chronically ill heir, or one not more than ten years younger) may instead stretch withdrawals over their own life expectancy.',
  },
  {
    term: 'Nondeductible IRA basis (Form 8606)',
    slug: 'ira-basis',
    def: 'Nondeductible contributions to a traditional IRA create basis: money already taxed. Form 8606 records it, and every later withdrawal or conversion is part basis and part taxable, in proportion to the basis over the total of all your traditional, SEP and SIMPLE IRA balances (the pro-rata rule).',
  },
  {
    term: 'Investment in contract (annuity basis)',
    slug: 'annuity-basis',
    def: 'The investment in the contract is what was paid into a non-qualified annuity with after-tax money. When the annuity pays out as income, each payment returns a fixed share of it tax-free (the exclusion ratio) until it has all been recovered; withdrawals before then are taxed gains-first.',
  },
  {
    term: 'FERS (Federal Employees Retirement System)',
    slug: 'fers',
    def: 'The Federal Employees Retirement System covers federal civilian employees hired since 1984 with three parts: a basic pension of about 1% of the high-3 salary per year of service (1.1% from age 62 with 20 years), Social Security, and the Thrift Savings Plan with its agency match.',
  },
  {
    term: 'FERS Supplement',
    slug: 'fers-supplement',
    def: 'The FERS Supplement is paid to federal employees who retire on an immediate pension before 62. It approximates the Social Security earned during federal service, stops at 62, and is reduced by earnings above the Social Security earnings-test limit.',
  },
  {
    term: 'TRS (Teacher Retirement System)',
    slug: 'trs',
    def: "A Teacher Retirement System is a state's pension for public-school teachers and staff, usually a formula of service years and final salary. In many states its members do not pay into Social Security for that work, so their plan may rest on the pension alone.",
  },
  {
    term: 'VA disability compensation',
    slug: 'va-disability-compensation',
    def: 'VA disability compensation is a monthly payment to veterans for disabilities caused or worsened by service, set by the combined disability rating and the number of dependants. It is free of federal and state income tax and rises each year with the Social Security COLA.',
  },
  {
    term: 'Railroad Retirement',
    slug: 'railroad-retirement',
    def: 'Railroad Retirement replaces Social Security for railroad employees. Tier I is computed much like Social Security and taxed like it; Tier II is an extra pension based on railroad service, taxed like a private pension. Spousal and survivor benefits follow similar rules.',
  },
  {
    term: 'Cost basis',
    slug: 'cost-basis',
    def: 'Cost basis is what an investment cost, adjusted for reinvested dividends, return of capital and some fees. When it is sold, only the price above the basis is taxable gain. Vel keeps a basis for taxable accounts so that withdrawals realise the right share of gain.',
  },
  {
    term: 'RSU (Restricted Stock Unit)',
    slug: 'rsu',
    def: "A Restricted Stock Unit is an employer's promise of shares that are delivered as they vest. Their market value on the vesting date is taxed as wages, and that value becomes the shares' cost basis; later growth is capital gain.",
  },
  {
    term: 'NSO (Non-qualified Stock Option)',
    slug: 'nso',
    def: 'A Non-qualified Stock Option lets an employee buy employer shares at a fixed price. On exercise, the difference between the market price and the exercise price is taxed as wages; the shares then start a new holding period with that market price as their basis.',
  },
  {
    term: 'ISO (Incentive Stock Option)',
    slug: 'iso',
    def: 'An Incentive Stock Option is an employee option taxed more kindly than an NSO: nothing is owed as regular income on exercise, and if the shares are held two years from grant and one from exercise, the whole gain is long-term capital gain. The spread at exercise counts for the Alternative Minimum Tax.',
  },
  {
    term: 'ESPP (Employee Stock Purchase Plan)',
    slug: 'espp',
    def: 'An Employee Stock Purchase Plan buys employer shares through payroll, typically at up to 15% below the market price. Under a qualified plan, when the shares are sold part of the discount is taxed as wages and the rest of the gain as capital gain, depending on how long they were held.',
  },
  {
    term: 'NUA (Net Unrealized Appreciation)',
    slug: 'nua',
    def: 'Net Unrealized Appreciation is the growth of employer stock held in a 401(k). If the shares are taken out in kind as part of a lump-sum distribution, only their original cost is taxed as income then; the appreciation is taxed later, when they are sold, as long-term capital gain.',
  },
  {
    term: 'Depreciation recapture',
    slug: 'depreciation-recapture',
    def: 'While a rental is owned, depreciation lowers its taxable income each year and lowers its basis by the same amount. When it is sold, the gain from that depreciation is taxed at up to 25% (unrecaptured section 1250 gain), and only the rest at capital-gains rates. The Liquidatable Assets screen counts it when a rental is sold.',
  },
  {
    term: 'Expense ratio',
    slug: 'expense-ratio',
    def: "A fund's expense ratio is its yearly cost as a percentage of the money invested, taken out of its returns before you see them. At 1% a year the fee takes roughly a quarter of a portfolio's growth over thirty years; index funds often charge less than 0.1%.",
  },
  {
    term: 'FPL (Federal Poverty Level)',
    slug: 'fpl',
    def: 'The Federal Poverty Level is the income line published each year by HHS: {{fplBase1Person}} for one person plus {{fplPerAdditionalPerson}} for each additional person in the household, in the reference data in force. ACA premium credits and Medicaid eligibility are set as a percentage of it.',
  },
  {
    term: 'HSA (Health Savings Account)',
    slug: 'hsa',
    def: "A Health Savings Account, paired with a high-deductible health plan, is the only account taxed at neither end when spent on medical costs: contributions are deductible, growth is untaxed and qualified withdrawals are tax-free. After 65 other withdrawals are taxed like a traditional IRA's, and no contributions may be made once enrolled in Medicare.",
  },
  {
    term: '529 (education savings)',
    slug: '529',
    def: 'A 529 plan is a state-sponsored education account. Contributions are not federally deductible, but growth is tax-free when spent on qualified education costs; other withdrawals owe income tax and a 10% penalty on the earnings. Many states give a deduction for contributions.',
  },
  {
    term: '529-to-Roth rollover',
    slug: '529-roth-rollover',
    def: "Since 2024, money left in a 529 account open at least 15 years can be rolled into the beneficiary's Roth IRA, up to the yearly IRA contribution limit and $35,000 over a lifetime. Contributions of the last five years and their earnings cannot be moved, and the beneficiary needs earned income.",
  },
  {
    term: 'IRMAA',
    slug: 'irmaa',
    def: 'The Income-Related Monthly Adjustment Amount is the surcharge on Medicare Part B and Part D premiums for people whose MAGI, from the tax return two years earlier, is above a threshold. It comes in tiers, each charged in full once MAGI passes its threshold by even a dollar, per person and per month; the Medicare Cost screen shows it year by year.',
  },
  {
    term: 'LTC (Long-Term Care)',
    slug: 'ltc',
    def: 'Long-Term Care is help with the activities of daily living, at home, in adult day care, in assisted living or in a nursing home, for people who can no longer manage alone. Medicare pays for little of it; it is paid from savings, by long-term-care insurance or, once savings are spent down, by Medicaid. The Long-Term Care screen plans how to fund it.',
  },
  {
    term: '5-year rule (Roth conversions)',
    slug: 'roth-five-year-rule',
    def: 'Roth accounts have two five-year clocks. Earnings are tax-free only once five tax years have passed since your first Roth IRA contribution or conversion and you are 59½. Separately, each conversion must wait five tax years before the converted amount can come out before 59½ without the 10% penalty.',
  },
  {
    term: 'Custodial care',
    slug: 'custodial-care',
    def: 'Custodial care is help with bathing, dressing, eating, moving and other activities of daily living, rather than skilled medical treatment. It is most of what long-term care is, and Medicare does not pay for it.',
  },
  {
    term: 'Skilled nursing facility (SNF)',
    slug: 'snf',
    def: 'A skilled nursing facility gives round-the-clock nursing and rehabilitation prescribed by a doctor. After a hospital stay of at least three days Medicare covers up to 100 days, in full for the first 20 and with a daily copay after; care that is only custodial is not covered.',
  },
  {
    term: 'LTCG (Long-Term Capital Gain)',
    slug: 'ltcg',
    def: 'A long-term capital gain is the profit on an investment or property held more than a year. It is taxed at 0%, 15% or 20% according to taxable income, stacked on top of ordinary income, plus the 3.8% NIIT at high incomes. Gains on assets held a year or less are taxed as ordinary income.',
  },
  {
    term: 'MAGI',
    slug: 'magi',
    def: "Modified Adjusted Gross Income is AGI with some items added back. For Medicare's IRMAA it is AGI plus tax-exempt interest, taken from the return two years before the premium year; the ACA premium credit adds untaxed Social Security and foreign income as well.",
  },
  {
    term: 'Major Events timeline',
    slug: 'major-events',
    def: "Major events are the plan's turning points by year: retirements, Social Security claims, Medicare at 65, the first RMD, pensions starting, home sales, large one-time costs and, in a survivor scenario, a death. Laid out on one timeline, they show where income, taxes and spending change course.",
  },
  {
    term: 'Matching value rule',
    slug: 'matching-value-rule',
    def: "Each year the engine withdraws what is needed to close the gap between the budget and income, or the RMD if that is larger: required withdrawal = max(budget − income, RMD). Withdrawals come from the accounts in the plan's withdrawal order, and anything drawn beyond the budget is reinvested.",
  },
  {
    term: 'One-time / lump-sum event',
    slug: 'one-time-lump-sum',
    def: 'A one-time or lump-sum event is money that comes in or goes out once, in a chosen year, such as an inheritance, a home sale, a new roof or a wedding, rather than recurring each year.',
  },
  {
    term: 'One-time events (budget)',
    slug: 'one-time-events-budget',
    def: "One-time events are the budget's single expenses in a given year, kept in their own section of the Budget screen apart from the recurring lines. Each can be marked essential or discretionary and is paid in its year like any other spending.",
  },
  {
    term: 'Pay with',
    slug: 'pay-with',
    def: 'Pay with names the card or bank account a personal-edition budget line is paid from. Payment methods are not part of the practice edition.',
  },
  {
    term: 'Pass-through (rental)',
    slug: 'pass-through',
    def: "A rental's income pass-through percentage is the share of its net cash flow (rent less expenses and the mortgage) that goes to the household budget; the rest is held back for repairs and vacancies. It is set for each property on the Rental Property screen.",
  },
  {
    term: 'PIA (Primary Insurance Amount)',
    slug: 'pia',
    def: 'The Primary Insurance Amount is the monthly Social Security benefit at full retirement age, computed from the AIME with the bend-point formula. Claiming at 62 pays about 70% of it for someone whose FRA is 67, and each year of waiting after FRA adds 8% up to age 70. Spousal and survivor benefits are also set from it.',
  },
  {
    term: 'RMD (Required Minimum Distribution)',
    slug: 'rmd',
    def: "Required Minimum Distributions are the yearly withdrawals the IRS requires from traditional IRAs, 401(k)s and similar accounts, starting at 73 (75 for anyone born in 1960 or later). Each year's RMD is the prior December 31 balance divided by the factor for your age in the Uniform Lifetime Table, and it is taxed as income; Roth IRAs and, since 2024, Roth 401(k)s have none for the owner.",
  },
  {
    term: 'QLAC (Qualified Longevity Annuity Contract)',
    slug: 'qlac',
    def: 'A Qualified Longevity Annuity Contract is a deferred income annuity bought with IRA or 401(k) money, up to a premium limit. The premium is left out of the balance used for RMDs until payments start, which can be as late as 85, protecting against a long life and lowering RMDs in the meantime.',
  },
  {
    term: '4% Rule (Bengen / Trinity)',
    slug: 'swr',
    def: "The 4% Rule comes from William Bengen's 1994 study and the later Trinity study of US market history: withdrawing 4% of a balanced portfolio in the first year of retirement and raising the amount with inflation each year lasted through every 30-year period tested. It is a starting point, not a guarantee; longer retirements, high fees or poor early returns call for less.",
  },
  {
    term: 'Asset location',
    slug: 'asset-location',
    def: 'Asset location is deciding which investments sit in which kind of account: tax-inefficient holdings such as bonds in tax-deferred accounts, the highest expected growth in Roth accounts, and broad stock funds in taxable accounts. The Asset Location screen compares placements for this plan.',
  },
  {
    term: 'Glidepath (allocation)',
    slug: 'glidepath',
    def: "A glidepath is a planned change of the portfolio's mix of stocks and bonds over time, typically becoming more conservative into retirement, or a rising-equity path that starts conservative and adds stocks after the risky first years.",
  },
  {
    term: 'Guyton-Klinger guardrails',
    slug: 'guyton-klinger',
    def: 'The Guyton-Klinger guardrails are a set of decision rules for retirement spending: start at a chosen withdrawal rate, raise spending with inflation, skip the raise after a losing year, cut spending by 10% when the withdrawal rate climbs 20% above its starting level, and raise it by 10% when it falls 20% below.',
  },
  {
    term: 'Guardrail',
    slug: 'guardrails',
    def: 'A guardrail is a limit on the current withdrawal rate that, when crossed, changes spending: the upper rail cuts it, the lower rail raises it. Guardrails let a plan start with higher spending in exchange for accepting changes later. The Spending Guardrails screen sets them and shows when they would have fired.',
  },
  {
    term: 'Prosperity Rule',
    slug: 'prosperity-rule',
    def: 'The Prosperity Rule of the Guyton-Klinger guardrails raises spending by 10% when the current withdrawal rate falls more than 20% below the initial rate, that is when the portfolio has grown well ahead of spending.',
  },
  {
    term: 'Capital Preservation Rule',
    slug: 'capital-preservation-rule',
    def: 'The Capital Preservation Rule of the Guyton-Klinger guardrails cuts spending by 10% when the current withdrawal rate rises more than 20% above the initial rate. It is usually not applied in the last fifteen years of the plan.',
  },
  {
    term: 'Withdrawal Rule (inflation freeze)',
    slug: 'withdrawal-rule',
    def: 'The Withdrawal Rule of the Guyton-Klinger guardrails freezes spending, with no inflation raise, in a year that follows a negative portfolio return when the withdrawal rate is above its initial level. The raise skipped is not made up later.',
  },
  {
    term: 'Cumulative spending drawdown',
    slug: 'cumulative-spending-drawdown',
    def: 'The cumulative spending drawdown measures how far a flexible spending rule has cut total spending below what was planned, summed over the years so far. It shows the real cost of guardrails: not whether the money lasts, but how much living was given up.',
  },
  {
    term: 'Initial withdrawal rate',
    slug: 'initial-withdrawal-rate',
    def: "The initial withdrawal rate is the first year's withdrawal from savings divided by the portfolio at retirement. Rules such as the 4% rule and Guyton-Klinger are set from it.",
  },
  {
    term: 'Health inflation',
    slug: 'health-inflation',
    def: "Health inflation is the rate at which medical costs and premiums are assumed to grow, usually faster than general inflation. Vel grows medical costs by the plan's health inflation rate, separately from its general inflation rate.",
  },
  {
    term: 'VPW (Variable Percentage Withdrawal)',
    slug: 'vpw',
    def: 'Variable Percentage Withdrawal spends a percentage of the current portfolio each year, a percentage that rises with age according to a table built from the expected return and the years left. Spending follows the markets up and down, and the money is never exhausted before the end of the plan.',
  },
  {
    term: 'Roth conversion / fillBracket',
    slug: 'roth-conversion',
    def: "A Roth conversion moves money from a traditional IRA or 401(k) to a Roth account; the amount converted is taxed as ordinary income that year. The fillBracket strategy converts just enough each year to reach the top of a chosen federal bracket. Conversions in low-income years can shrink later RMDs, the tax torpedo and the heirs' tax, at the cost of tax now and possibly IRMAA or ACA credit. The Roth Conversion screen tests them on this plan.",
  },
  {
    term: 'Plan readiness score',
    slug: 'plan-readiness',
    def: 'The plan readiness score sums up on one scale how ready the plan is, from the findings of the planning rules run against the plan and its projection. Plan Health shows the score together with the findings behind it, by severity.',
  },
  {
    term: 'Spending break-even (formerly "spending headroom")',
    slug: 'spending-headroom',
    def: "The spending break-even, once called spending headroom, is how much more (or, when negative, less) the household could spend each year, in today's dollars, and still keep the plan funded to its last year.",
  },
  {
    term: 'Living standard (consumption smoothing)',
    slug: 'living-standard',
    def: "The living standard is the level yearly spending per adult, in today's dollars, that the plan can sustain for life: consumption smoothing instead of spending too much early or saving too much late. The Living Standard screen solves it, with a couple's standard scaled by the shared-living factor (1.6 by default).",
  },
  {
    term: 'Essentials vs. Discretionary',
    slug: 'essentials',
    def: 'Each budget line is tagged Essentials (required: housing, food, health care, insurance) or Discretionary (optional: travel, gifts, dining out). Essentials are what the income floor is measured against; discretionary lines are what a flexible spending rule trims first.',
  },
  {
    term: 'Protect essential spending (floor enforce)',
    slug: 'protect-essentials',
    def: 'Protect essential spending is a spending-policy option of the Withdrawal order and Spending policy screen: in any year the portfolio cannot fund the full budget, only the lines tagged as essentials are spent and the discretionary lines wait. Off, the full budget is spent until the portfolio runs dry.',
  },
  {
    term: 'Funded ratio (coverage ratio)',
    slug: 'funded-ratio',
    def: "The funded ratio compares the plan's resources (savings plus the present value of future income) with the present value of its spending needs. At 100% or more the plan's resources cover its spending on the plan's assumptions; below, it falls short.",
  },
  {
    term: 'Historical backtest / cohort',
    slug: 'historical-backtest',
    def: 'A historical backtest runs the plan through the actual returns and inflation of the past, once for each starting year (a cohort): a 1966 retiree, a 1982 retiree and so on. It shows which histories the plan would have survived and how close the worst came.',
  },
  {
    term: 'Roth conversion window',
    slug: 'roth-conversion-window',
    def: "The Roth conversion window is the run of years between retiring and the start of Social Security and RMDs, when taxable income is low. Conversions made then are taxed in low brackets and shrink the tax-deferred balance before RMDs and survivors' single brackets push rates up.",
  },
  {
    term: 'SECURE Act 10-year drain rule',
    slug: 'secure-act',
    def: "The SECURE Act of 2019 ended the lifetime stretch for most heirs: a non-spouse beneficiary must empty an inherited IRA or 401(k) by the end of the tenth year after the death, with yearly RMDs along the way if the owner had begun them. Large inherited balances can therefore arrive on top of the heirs' own peak earning years.",
  },
  {
    term: 'Spousal benefit (Social Security)',
    slug: 'spousal-benefit',
    def: "A spouse may receive up to half of the other spouse's PIA, reduced if claimed before full retirement age; if their own benefit is higher they receive that instead. The spousal benefit can start only once the worker has claimed, and gains nothing from waiting past FRA.",
  },
  {
    term: 'Survivor benefit (Social Security)',
    slug: 'survivor-benefit',
    def: "When a spouse dies, the widow(er) keeps the larger of their own benefit and the deceased's: up to 100% of what the deceased received or would have received, reduced if the survivor claims before survivor FRA (RIB-LIM can cap it when the deceased claimed early). Delaying the higher earner's claim raises the survivor's income for life.",
  },
  {
    term: "Child's benefit (Social Security)",
    slug: 'child-benefit',
    def: "An unmarried child under 18 (or 19 while in secondary school, or disabled before 22) of a worker who is retired, disabled or has died can receive Social Security: up to half of the worker's PIA while the worker is alive and 75% after the worker's death, within the family maximum.",
  },
  {
    term: 'Family maximum (Social Security)',
    slug: 'family-maximum',
    def: "The family maximum caps the total Social Security paid on one worker's record, between about 150% and 188% of the PIA. When spousal, child and survivor benefits together exceed it, each is reduced in proportion; the worker's own benefit is not cut.",
  },
  {
    term: 'Earnings test (Social Security)',
    slug: 'earnings-test',
    def: 'Before full retirement age, Social Security withholds $1 of benefits for every $2 of earnings above a yearly limit, and in the year FRA is reached $1 for every $3 above a higher limit, counting only the months before FRA. The withheld months are not lost: the benefit is raised at FRA to credit them back.',
  },
  {
    term: 'Tax torpedo',
    slug: 'tax-torpedo',
    def: 'The tax torpedo is the range of income in which each extra dollar of IRA withdrawal or other income also makes up to 85 cents more of Social Security taxable. In that range the marginal rate runs at 1.5 or 1.85 times the bracket rate, which can make a 12% bracket cost over 22%.',
  },
  {
    term: 'SS trust fund reduction',
    slug: 'ss-trust-fund',
    def: "Social Security's retirement (OASI) trust fund is projected by the trustees to be depleted in the 2030s unless Congress acts, after which payroll taxes would pay only part of scheduled benefits. The Social Security Benefit Reduction setting of the Taxes screen applies a flat cut to every Social Security stream from a year you choose, as a stress test.",
  },
  {
    term: 'Step-up in basis',
    slug: 'step-up-basis',
    def: "At death, assets held in taxable accounts and property take a new cost basis equal to their value on the date of death. The gain made during the owner's life is never taxed, which is why appreciated assets are often better left to heirs than sold. Retirement accounts get no step-up.",
  },
  {
    term: 'Sec 121 exclusion',
    slug: 'sec-121',
    def: 'Section 121 excludes up to $250,000 of gain ($500,000 for a married couple filing jointly) on the sale of a main home, when it was owned and lived in for at least two of the five years before the sale. Gain above the exclusion, and depreciation claimed for a home office or rental use, is taxed.',
  },
  {
    term: 'Sensitivity analysis',
    slug: 'sensitivity-analysis',
    def: "A sensitivity analysis changes one assumption at a time (returns, inflation, longevity, spending) and shows how much the result moves. It shows which assumptions the plan's outcome really hinges on.",
  },
  {
    term: 'Sequence of returns',
    slug: 'sequence-of-returns',
    def: 'Sequence-of-returns risk is the danger of poor market returns early in retirement, while withdrawals are being taken: selling in a downturn locks in losses, so two retirees with the same average return can end very differently depending on the order of the returns.',
  },
  {
    term: 'Monte Carlo simulation',
    slug: 'monte-carlo',
    def: "A Monte Carlo simulation runs the plan hundreds of times, each with a different sequence of yearly returns drawn at random, and reports the share of runs in which the money lasts and the range of ending balances. Vel draws the returns either from history in blocks or from a normal distribution, as set in the plan's Monte Carlo settings.",
  },
  {
    term: 'Block bootstrap (Monte Carlo)',
    slug: 'block-bootstrap',
    def: 'A block bootstrap builds each Monte Carlo path from runs of consecutive historical years (five by default) rather than single years drawn independently. Keeping the years together preserves how real markets behaved: crashes followed by recoveries, and stretches of high inflation.',
  },
  {
    term: 'Plan file (.velplan.json)',
    slug: 'plan-file',
    def: "A plan file holds one household's complete plan as a .velplan.json file: the people, income, accounts, spending, strategies, scenarios and settings. Manage Plans opens, saves and copies plan files; in the practice edition each client's plan lives in their folder in the practice folder.",
  },
  {
    term: 'Password-protected plan file',
    slug: 'protected-plan-file',
    def: 'A password-protected plan file is enciphered with a key derived from its password, so it cannot be read without it and the password cannot be recovered. The practice edition does not open protected plans: open the file in the personal edition, remove the password and save it again.',
  },
  {
    term: 'Account vault',
    slug: 'account-vault',
    def: 'The account vault keeps sign-in details of cards and bank accounts, when a plan holds them, enciphered inside the plan under a vault password (AES-GCM with a key derived by PBKDF2), so they are never stored in clear in the plan file.',
  },
  {
    term: 'Scenario (branch / overlay)',
    slug: 'scenario',
    def: 'A scenario is a variation of the plan kept beside it: a branch that copies the plan and changes it, or an overlay that records only the changes on top of the base plan. Scenarios let alternatives be weighed without editing the plan itself, and the Compare screen sets them side by side.',
  },
  {
    term: 'Sankey diagram',
    slug: 'sankey-diagram',
    def: 'A Sankey diagram draws money as flowing bands whose width is the amount: from sources such as wages, Social Security and withdrawals, through the household, into taxes, spending and saving. The Estate screen draws one for what heirs receive.',
  },
  {
    term: 'FlowThru',
    slug: 'flowthru',
    def: "FlowThru links a succession plan to each heir: what the heir is projected to inherit from this plan becomes an input of the heir's own plan, so the two can be planned together.",
  },
  {
    term: 'SS COLA',
    slug: 'ss-cola',
    def: "The Social Security cost-of-living adjustment raises benefits each January by the rise in the CPI-W from one third quarter to the next. Vel's Social Security streams rise with it each year of the projection.",
  },
  {
    term: 'Standard deduction',
    slug: 'standard-deduction',
    def: 'The standard deduction is the amount taken off income before tax when deductions are not itemized: {{standardDeductionSingle}} for a single filer and {{standardDeductionMfj}} for a married couple filing jointly in the reference data in force, with an additional amount for each person aged 65 or over.',
  },
  {
    term: 'Survivor scenario',
    slug: 'survivor-scenario',
    def: 'A survivor scenario runs the plan as if one spouse dies in a chosen year: their income stops or passes to the survivor by the rules of each source, Social Security steps up to the survivor benefit, the filing status becomes single after the allowed years and expenses change. It shows whether the one left behind is provided for.',
  },
  {
    term: 'Withdrawal strategy',
    slug: 'withdrawal-strategy',
    def: "The withdrawal strategy is the order in which the plan draws on its accounts to meet spending: for example taxable first, then tax-deferred, then Roth, or a blend that keeps each year's taxable income level. The Withdrawal order and Spending policy screen sets it for the plan.",
  },
  {
    term: 'Traditional IRA',
    slug: 'traditional-ira',
    def: 'A traditional IRA is an individual retirement account whose contributions may be tax-deductible, depending on income and workplace coverage, and whose growth is taxed only on withdrawal, as ordinary income. Withdrawals before 59½ owe a 10% penalty unless an exception applies, and RMDs start at the RMD age.',
  },
  {
    term: 'Roth IRA',
    slug: 'roth-ira',
    def: 'A Roth IRA is funded with after-tax money, within income limits for direct contributions. Contributions can be taken out at any time; earnings are tax-free once the account has met its five-year rule and the owner is 59½. The owner never has RMDs, though heirs do.',
  },
  {
    term: '401(k) / 403(b) / Roth 401(k)',
    slug: '401k',
    def: 'A 401(k) is an employer retirement plan funded by payroll deferrals, often with an employer match; a 403(b) is the same for non-profits. Traditional deferrals lower taxable pay now and are taxed on withdrawal; Roth deferrals are taxed now and qualified withdrawals are tax-free. Deferrals are limited each year, with catch-up amounts from age 50.',
  },
  {
    term: 'Backdoor Roth',
    slug: 'backdoor-roth',
    def: 'A backdoor Roth is a nondeductible contribution to a traditional IRA followed by a conversion to Roth, used by earners above the income limit for direct Roth contributions. If the owner has other pre-tax IRA money, the pro-rata rule makes part of the conversion taxable.',
  },
  {
    term: 'Qualified Dividend',
    slug: 'qualified-dividend',
    def: 'A qualified dividend is paid by a US corporation or a qualifying foreign one on shares held more than 60 days around the ex-dividend date. It is taxed at the long-term capital-gains rates of 0%, 15% or 20% instead of as ordinary income.',
  },
  {
    term: 'NIIT (Net Investment Income Tax)',
    slug: 'niit',
    def: 'The Net Investment Income Tax is 3.8% on the smaller of net investment income (interest, dividends, capital gains, rents) and the amount by which MAGI exceeds $200,000 for a single filer or $250,000 for a married couple filing jointly. The thresholds are not indexed to inflation. Retirement-account withdrawals are not investment income but do raise MAGI.',
  },
  {
    term: 'QCD (Qualified Charitable Distribution)',
    slug: 'qcd',
    def: 'A Qualified Charitable Distribution sends money directly from an IRA to a charity, from age 70½. It counts toward the RMD but is left out of income, so it lowers AGI, and with it IRMAA and the taxable share of Social Security, which a deduction cannot do. There is a yearly limit per person; the Charitable Giving screen compares it with other ways to give.',
  },
  {
    term: 'SEPP / Rule 72(t)',
    slug: 'sepp',
    def: "Substantially Equal Periodic Payments under Rule 72(t) allow withdrawals from an IRA before 59½ without the 10% penalty, if they follow one of the IRS's calculation methods and continue unchanged for five years or until 59½, whichever is later. Breaking the series brings back the penalty on everything taken, with interest.",
  },
  {
    term: 'Rule of 55',
    slug: 'rule-of-55',
    def: "Someone who leaves an employer in or after the year they turn 55 (50 for public-safety workers) can take money from that employer's 401(k) or 403(b) without the 10% penalty. It does not apply to IRAs, or to plans of earlier employers, so rolling the money to an IRA gives it up.",
  },
  {
    term: 'Mega Backdoor Roth',
    slug: 'mega-backdoor-roth',
    def: 'A mega backdoor Roth uses after-tax 401(k) contributions, above the elective deferral limit and up to the total annual additions limit, converted promptly to Roth inside the plan or rolled out to a Roth IRA. It needs a plan that allows both after-tax contributions and in-plan conversions or in-service withdrawals.',
  },
  {
    term: 'Tax-loss harvesting (TLH)',
    slug: 'tax-loss-harvesting',
    def: 'Tax-loss harvesting sells taxable investments that are below their cost basis to realise the loss, which offsets capital gains and up to $3,000 a year of ordinary income, with the rest carried forward. The money is reinvested in something similar but not substantially identical, to avoid the 30-day wash-sale rule.',
  },
  {
    term: 'Gains harvesting',
    slug: 'gains-harvesting',
    def: 'Gains harvesting sells appreciated taxable investments in years when long-term gains fall in the 0% bracket, then buys them back at once (wash-sale rules do not apply to gains). No tax is owed and the cost basis rises, so less gain is taxed later.',
  },
  {
    term: 'Lifetime gifting',
    slug: 'lifetime-gifting',
    def: "Lifetime gifting moves money or assets to heirs while alive. Gifts up to the annual exclusion per recipient need no return; larger gifts use up part of the lifetime estate and gift exemption. Gifted assets keep the giver's cost basis, with no step-up at death.",
  },
  {
    term: 'MEC (Modified Endowment Contract)',
    slug: 'mec',
    def: 'A Modified Endowment Contract is a life-insurance policy paid into faster than the seven-pay test allows. It keeps its tax-free death benefit, but loans and withdrawals are taxed gains-first as income, with a 10% penalty before 59½.',
  },
  {
    term: 'ROR (Rate of Return)',
    slug: 'ror',
    def: "The rate of return is an investment's yearly gain or loss as a percentage, counting interest, dividends and price changes. A nominal return includes inflation; a real return has it taken out. Vel's projections use the return assumptions of the Plan Model settings.",
  },
  {
    term: 'Employer health coverage (ESI)',
    slug: 'employer-health-coverage',
    def: "Employer health coverage (ESI, employer-sponsored insurance) is health insurance through a current job, your own or a spouse's. While it lasts, Medicare Part B can be delayed without a late-enrolment penalty, with an eight-month special enrolment period after it ends; retiree coverage and COBRA do not count.",
  },
  {
    term: 'Tax-exempt interest',
    slug: 'tax-exempt-interest',
    def: 'Tax-exempt interest, mainly from municipal bonds, owes no federal income tax. It still counts in provisional income, which decides how much Social Security is taxed, and in the MAGI that sets IRMAA and the ACA credit.',
  },
  {
    term: 'Wage base (SS taxable maximum)',
    slug: 'wage-base',
    def: 'The Social Security wage base, or taxable maximum, is the most earnings in a year that are taxed for Social Security and credited toward benefits: {{ssWageBase}} in the reference data in force. It rises each year with the national average wage; Medicare tax has no cap.',
  },
  {
    term: 'RPP (Regional Price Parity)',
    slug: 'regional-price-parity',
    def: 'Regional Price Parities, published by the Bureau of Economic Analysis, measure how expensive each state and metro area is relative to the national average of 100. Vel uses them to compare the cost of living when a plan considers relocating.',
  },
];

/** The entries of the personal edition's own tools, which the practice edition leaves out. */
const PERSONAL_ONLY = new Set(['easy-cash-flow', 'plan-lines', 'pay-with']);

/** The glossary entries an edition shows, in display order (the Glossary tab and the full report's reference). */
export function visibleGlossaryEntries(practiceEdition: boolean): GlossaryEntry[] {
  return GLOSSARY_ENTRIES.filter((e) => !(practiceEdition && PERSONAL_ONLY.has(e.slug)));
}
