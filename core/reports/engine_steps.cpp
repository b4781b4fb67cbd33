/*
 * Turns one projected year into a sixteen-step walk through the calculation: a fixed catalogue of
 * step texts and, for each step, a one-line summary, detail rows and its arithmetic.
 * engineYearView goes through the catalogue and hands each step's number to stepSummary,
 * stepDetail and stepArithmetic, so that number is the key tying text and figures together. The
 * figures are mainly read from the finished YearResult and its trace and only formatted here; the
 * rental rows are worked out again from the property plan in RentalContext. The catalogue is the
 * one piece of shared state, built at first use.
 */
#include "reports/engine_steps.hpp"

#include <cmath>
#include <string>
#include <utility>

#include "lib/text.hpp"
#include "reports/trace_arithmetic.hpp"
#include "reports/trace_text.hpp"
#include "rules/accounts/accounts.hpp"
#include "rules/household/income_plan.hpp"
#include "rules/household/property.hpp"
#include "rules/tax/tax_inputs.hpp"

namespace vel::reports {
namespace {

// Shortens the catalogue entries: the arguments a step does not need fall back to no citation and
// empty lists.
EngineStep step(int64_t num, const char* title, const char* detail, std::optional<std::string> citation = std::nullopt,
                std::vector<std::string> sourceIds = {}, std::vector<std::string> traceKeys = {}) {
  // The values fill EngineStep by position, so they must stay in the order in which that struct
  // declares its fields.
  return {num, title, detail, std::move(citation), std::move(sourceIds), std::move(traceKeys)};
}

// Steps are shown in the order they are pushed, but their figures are found by the number written
// in each entry. That number must match the case in stepSummary and stepDetail; an entry without a
// case would show "—" and no rows.
std::vector<EngineStep> buildSteps() {
  std::vector<EngineStep> s;
  // The survivor check leads because later steps lean on its filing status: step 4 takes the home
  // sale exclusion under it.
  s.push_back(step(
      1, "Survivor scenario check",
      "When the plan sets a spouse's death, the survivor files as Single from the year after the death; the year of "
      "the death itself is still a joint return. The deceased's tax-deferred accounts roll to the survivor once the "
      "death year's required distribution has been taken, and from then on the deceased no longer counts in the "
      "required-distribution arithmetic.",
      "IRS Pub 590-B", {"irs-pub-590b"}, {"survivor"}));
  s.push_back(
      step(2, "Recurring income",
           "Every income stream is carried forward to the year: Social Security with its cost-of-living adjustment, "
           "pensions and annuities at their own escalation, employment and other income. Each stream's taxable percent "
           "sets how much of it enters ordinary income.",
           "Per-stream escalation in EscalationRule"));
  s.push_back(step(
      3, "Rental cashflow",
      "For every rental: gross rent less ongoing expenses, the mortgage payment and the expenses planned for this "
      "year. The net before passthrough is taxed on Schedule E in full, whatever share of the cash passes into the "
      "plan.",
      "Schedule E", {"irs-schedule-e"}));
  s.push_back(step(
      4, "Property sales",
      "For a home or rental sold this year: gross proceeds, the sales commission, the mortgage payoff (the engine's "
      "amortised balance when the loan is tracked), the gain, the §121 exclusion under the filing status that "
      "follows the survivor check, and depreciation recapture. Under §121(b)(4) a surviving spouse who sells within "
      "two years of the death keeps the joint $500,000 exclusion, as the engine does.",
      "IRC §121, §1250", {"irc-section-121", "irs-pub-523", "irc-section-1250"}));
  s.push_back(step(
      5, "Budget for the year",
      "Every budget line at this year's dollars, following each line's inflation setting and the plan's budget "
      "inflation mode, plus home costs (or rent after a sale), vehicles, medical premiums, long-term care, one-time "
      "events and the Medicare surcharge. The spending policy then sets the year's budget: a fixed budget keeps the "
      "line total, while the 4% rule, VPW and Guyton-Klinger replace it with a figure drawn from the portfolio.",
      std::nullopt, {}, {"budgetDetail"}));
  // The two-year lookback links years of the projection: the surcharge of 2032 rests on the MAGI
  // of 2030, which is why the tax rows of step 13 also print the MAGI.
  s.push_back(step(
      6, "IRMAA premium (Medicare surcharge)",
      "The surcharge tier comes from the tax return two years earlier: its MAGI, read against the thresholds of the "
      "filing status of that return. It is charged to every household member on Medicare, Part B and Part D each "
      "for those who pay them.",
      "SSA POMS HI 01101.010", {"ssa-poms-irmaa", "cms-irmaa-2026"}, {"irmaaDetail"}));
  s.push_back(step(7, "Pre-Medicare healthcare",
                   "For any year someone is under 65: the COBRA bridge, the marketplace premium with its premium tax "
                   "credit, the VA copay and the out-of-pocket allowance before Medicare.",
                   "IRC §36B (ACA) · IRC §4980B (COBRA) · 38 USC ch. 17 (VA Health Care)",
                   {"irc-section-36b", "irs-rev-proc-2025-25", "irc-section-4980b"}, {"acaDetail", "cobraDetail"}));
  // With $100,000 and four years left the payout is $25,000; with one year left the divisor is 1
  // and the whole balance goes.
  s.push_back(step(8, "Inherited-IRA forced drawdown",
                   "Each inherited tax-deferred account pays out its balance divided by the years left in its "
                   "ten-year window, the last year emptying it. The payout is ordinary income.",
                   "SECURE Act 10-year rule", {"secure-2-act"}, {"inheritedDetail"}));
  // The division is done per person before summing. A balance of $500,000 with a divisor of 25
  // requires $20,000, and a spouse's $8,000 would make the household floor $28,000.
  s.push_back(step(9, "Required Minimum Distribution (RMD)",
                   "For each living person at or past the start age of their birth year (73 when born 1951 to 1959, "
                   "75 from 1960): the prior year-end tax-deferred balance divided by the Uniform Lifetime divisor, "
                   "summed over the household.",
                   "IRS Pub 590-B, Uniform Lifetime Table", {"irs-pub-590b"}, {"rmdDetail"}));
  // Withdrawal and tax depend on each other, hence the repeated passes that sizingRows lists. The
  // RMD acts as a floor: a need of $30,000 beside an RMD of $45,000 gives a withdrawal of $45,000.
  s.push_back(step(10, "Withdrawal sizing (iterative)",
                   "The target is the budget plus tax less the income before tax. Because the tax depends on the "
                   "withdrawal itself, the sizing repeats until two passes agree within $1 (usually 2 to 4 passes). "
                   "The withdrawal is the larger of this need and the RMD floor.",
                   std::nullopt, {}, {"withdrawalSizing"}));
  s.push_back(
      step(11, "Distribute the withdrawal",
           "First the RMD from the tax-deferred accounts, then the rest by the plan's withdrawal strategy "
           "(by default taxable, traditional IRA, 401(k), Roth, annuity, HSA; or two-phase bracket "
           "targeting). The long-term gain of a taxable draw comes from the running cost basis. Money earmarked "
           "in 529 accounts is never drawn for ordinary spending, not even when the other accounts run short.",
           std::nullopt, {}, {"taxableBucketDetail"}));
  s.push_back(step(12, "Roth conversion (if configured)",
                   "With the fill-bracket strategy, the engine converts as much as fits in the room left below the "
                   "target rate's bracket top. The conversion is ordinary income, and the cash for its tax is grossed "
                   "up into the year's withdrawal.",
                   "IRC §408A", {"irc-section-408a"}, {"rothConvDetail"}));
  s.push_back(step(
      13, "Compute taxes",
      "Federal ordinary tax with the age-65 extra deduction and, through 2028, the senior deduction; the federal "
      "brackets carried forward at the plan's inflation rate; then state, county and city tax with each state's "
      "retirement-income exemptions. Before gains are stacked on top, lifetime gifts and gains harvesting add "
      "realized gains, and tax-loss harvesting shelters the $3,000 ordinary offset and an assumed share of gross "
      "gains. Then depreciation recapture (capped at 25%), the 3.8% net investment income tax, and the taxable part "
      "of Social Security by the Pub 915 worksheet.",
      "IRC §1, §63, §1(h), §1211(b), §1411; Pub 915",
      {"irc-section-1", "irc-section-63f", "irc-section-1h", "irc-section-1211b", "irc-section-1411-niit",
       "irs-pub-915"},
      {"ssTaxability", "federalProjection", "ltcgAdjustmentsDetail"}));
  s.push_back(step(14, "Reinvest surplus",
                   "Cash left over after spending and tax (typically from a sale, an RMD above the need or an "
                   "inheritance) is reinvested in the taxable account and added to its cost basis.",
                   std::nullopt, {}, {"reinvestDetail"}));
  s.push_back(step(15, "Growth + appreciation",
                   "Each account grows at its own rate, or at the plan rate when it sets none; homes and rentals "
                   "appreciate, vehicles depreciate, and mortgage principal amortises."));
  s.push_back(step(
      16, "Assemble YearResult + depletion check",
      "Net worth is investments (inherited IRAs included) + homes + rentals + vehicles + cash + policy cash value, "
      "less the mortgage principal outstanding and the vehicle loans. When the balance falls below the next year's "
      "withdrawal need, the MONEY_RAN_OUT diagnostic is raised, but the projection runs on to the horizon, each "
      "remaining year booking a shortfall for what income cannot cover."));
  // The local list is moved out to become the static that engineSteps keeps.
  return s;
}

// The dollar text of the rows and summaries is made through this one function, so their format
// stays the same throughout.
std::string usd(double v) { return formatTraceDollars(v); }
// The sign is put in front of the formatted text, so callers pass the size of the deduction and
// not a negative number. The character is the typographic minus, not the ASCII hyphen, which
// matters to code that searches or parses the text.
std::string minus(double v) { return "−" + usd(v); }
// Marks a part that is added to a figure above it; like minus, it expects a value that is not
// negative.
std::string plus(double v) { return "+" + usd(v); }

// A row for display only. Its amount stays empty, which keeps it out of the step's total; term, or
// a caller that sets the amount itself, makes a row count.
StepRow figure(std::string label, std::string value, std::optional<std::string> hint = std::nullopt,
               bool bold = false) {
  return {StepRowKind::figure, std::move(label), std::move(value), std::move(hint), bold, std::nullopt, std::nullopt};
}
// A figure that adds into the step's total, with the sign it counts with.
StepRow term(std::string label, double amount, bool negative = false, std::optional<std::string> hint = std::nullopt) {
  // The text is made from the unsigned size while the stored amount carries the sign: a loan of
  // 20,000 passed as negative reads as minus 20,000 and is stored as −20000. Passing −20000 with
  // the flag set would turn the stored amount positive.
  StepRow r = figure(std::move(label), negative ? minus(amount) : usd(amount), std::move(hint));
  r.amount = negative ? -amount : amount;
  return r;
}
// Used for results. It leaves the amount empty too, so a total is not counted again on top of its
// own terms; rentalRows and rmdRows set the amount where a bold row is itself a term.
StepRow bold(std::string label, std::string value, std::optional<std::string> hint = std::nullopt) {
  return figure(std::move(label), std::move(value), std::move(hint), true);
}
// Carries its sentence in the label and leaves the value empty. The row builders mostly use it to
// say why a step has no figures this year.
StepRow note(std::string text) {
  return {StepRowKind::note, std::move(text), "", std::nullopt, false, std::nullopt, std::nullopt};
}
// Opens a group of rows; like a note it has text in the label only.
StepRow heading(std::string text) {
  return {StepRowKind::heading, std::move(text), "", std::nullopt, false, std::nullopt, std::nullopt};
}
// A separating line. Builders add it before each group except the first, by testing whether rows
// exist already, so a list neither starts nor ends with one.
StepRow rule() { return {StepRowKind::rule, "", "", std::nullopt, false, std::nullopt, std::nullopt}; }

const char* yesNo(bool b) { return b ? "Yes" : "No"; }

// The enum value is the array index, so byCategory has to be laid out in the order of
// IncomeCategory.
double category(const projection::YearResult& y, engine::IncomeCategory c) {
  return y.income.byCategory[static_cast<int>(c)];
}

// The household's Medicare cost of the year: each Part B enrollee's whole premium and
// each Part D enrollee's surcharge.
double annualMedicareCost(const benefits::IrmaaDetail& d) {
  // The two parts have their own head counts because a person may pay for one and not the other.
  // Two people on Part B at $200 a month and one on Part D at $15 cost 12 × (400 + 15) = $4,980.
  // The step's summary and its last detail row both call this, so they agree.
  return 12 * (static_cast<double>(d.enrolleesPartB) * d.partBPremiumMonthlyPerPerson +
               static_cast<double>(d.enrolleesPartD) * d.partDSurchargeMonthlyPerPerson);
}

// Adds up the same rows that inheritedRows prints one by one. An empty list gives 0, which the
// summary reports as no inherited IRAs.
double inheritedForced(const projection::YearTrace& t) {
  double sum = 0;
  for (const projection::InheritedDetailRow& r : t.inheritedDetail) sum += r.forced;
  return sum;
}

// Gross amounts, before commission and mortgage payoff, so the summary can be well above the net
// proceeds in the home sale rows. No sale at all gives 0.
double salesProceeds(const projection::YearResult& y) {
  double sum = y.homeSale ? y.homeSale->grossProceeds : 0;
  for (const household::RentalSaleRecord& r : y.rentalSale) sum += r.grossProceeds;
  return sum;
}

// Lets callers pass a value alone; the hint is then empty.
StepSummary summary(std::string value, std::optional<std::string> hint = std::nullopt) {
  return {std::move(value), std::move(hint)};
}

// ---- rows, one function per step with more than a few ----

std::vector<StepRow> survivorRows(const projection::YearTrace& t) {
  // The trace has a survivor record only when the plan models a death; the dereference below
  // relies on this early return.
  if (!t.survivor) return {note("No survivor scenario configured.")};
  const projection::SurvivorTrace& s = *t.survivor;
  std::vector<StepRow> rows{figure("Year of death?", yesNo(s.isYearOfDeath)),
                            figure("After death?", yesNo(s.isAfterDeath)),
                            figure("Effective filing status", std::string(tax::toString(s.effectiveFilingStatus)))};
  // Both transfers are left out when zero, so an ordinary year shows just the three status rows.
  if (s.yearOfDeathRmd > 0) rows.push_back(figure("Year-of-death RMD", usd(s.yearOfDeathRmd)));
  if (s.rolloverAmount > 0) rows.push_back(figure("IRA rolled to survivor", usd(s.rolloverAmount)));
  return rows;
}

// The seven stream categories are listed by hand and shown even at zero, so the table looks alike
// from year to year. A category added to the enum needs its own row here.
std::vector<StepRow> incomeRows(const projection::YearResult& y) {
  using engine::IncomeCategory;
  std::vector<StepRow> rows{figure("Social Security", usd(category(y, IncomeCategory::socialSecurity))),
                            figure("Pension", usd(category(y, IncomeCategory::pension))),
                            figure("Annuity", usd(category(y, IncomeCategory::annuity))),
                            figure("Employment", usd(category(y, IncomeCategory::employment))),
                            figure("Rental (stream)", usd(category(y, IncomeCategory::rental))),
                            figure("VA benefits", usd(category(y, IncomeCategory::vaBenefit))),
                            figure("Other", usd(category(y, IncomeCategory::other)))};
  if (category(y, IncomeCategory::lumpSum) > 0)
    rows.push_back(figure("Lump sums", usd(category(y, IncomeCategory::lumpSum)), "property sales, inheritance"));
  // The total is the projection's own figure and is not summed from the rows above.
  rows.push_back(bold("Total income", usd(y.income.total)));
  return rows;
}

// Unlike the other builders, this one calculates: the year holds no per-rental breakdown for it to
// read, so each rental's cashflow is derived again from the plan.
std::vector<StepRow> rentalRows(const projection::YearResult& y, const RentalContext& ctx) {
  // Covers both a plan without property data and one with property but no rentals; the loop below
  // dereferences the property and needs the first test.
  if (!ctx.property || ctx.property->rentals.empty()) return {note("No rental properties.")};
  std::vector<StepRow> rows;
  for (const engine::RentalPlan& rental : ctx.property->rentals) {
    // The context must hold the same property plan and current year the projection ran with, or
    // these rows will disagree with the rental income shown in steps 2 and 3.
    const engine::RentalCashflow c = engine::rentalCashflowForYear(rental, *ctx.property, y.year, ctx.currentYear);
    if (!rows.empty()) rows.push_back(rule());
    // The description is free text and may be empty; the id then serves as the heading so the
    // group can still be told apart.
    rows.push_back(heading(rental.description.empty() ? rental.id : rental.description));
    rows.push_back(figure("Gross rental income", usd(c.grossIncomeAnnual)));
    rows.push_back(figure("Ongoing expenses", minus(c.ongoingExpensesAnnual)));
    if (c.plannedExpensesThisYear > 0)
      rows.push_back(figure("Planned expenses this year", minus(c.plannedExpensesThisYear)));
    rows.push_back(figure("Net before passthrough", usd(c.netBeforePassthrough)));
    StepRow contributed = bold("Contributed to plan", usd(c.contributedToPlan), "net × passthrough %");
    // Setting the amount makes the contribution count towards the step's total while the rows
    // leading to it stay display only. Two rentals contributing 12,000 and 8,000 therefore add up
    // to 20,000, without their gross rents being counted as well.
    contributed.amount = c.contributedToPlan;
    rows.push_back(std::move(contributed));
    // Depreciation is a tax deduction and not cash, so it follows the contribution as information
    // and carries no minus sign.
    if (c.annualDepreciationDeduction > 0)
      rows.push_back(figure("Depreciation deduction (info)", usd(c.annualDepreciationDeduction)));
  }
  return rows;
}

std::vector<StepRow> salesRows(const projection::YearResult& y) {
  // A year holds at most one home sale but any number of rental sales; only when both are absent
  // is there nothing to list.
  if (!y.homeSale && y.rentalSale.empty()) return {note("No property sales this year.")};
  std::vector<StepRow> rows;
  // The amounts come from the sale record, and the signs show how they relate: proceeds less
  // commission and payoff give the net, while gain less exclusion gives the taxable gain. A gain
  // of $600,000 with $500,000 excluded leaves $100,000 taxable. Net proceeds and taxable gain are
  // separate results, since the mortgage payoff lowers the cash but not the gain.
  if (const auto& h = y.homeSale) {
    rows.push_back(heading("Home sale"));
    rows.push_back(figure("Gross proceeds", usd(h->grossProceeds)));
    rows.push_back(figure("Sales commission", minus(h->salesCommission)));
    rows.push_back(figure("Mortgage payoff", minus(h->mortgagePayoff)));
    rows.push_back(figure("Net proceeds", usd(h->netProceeds)));
    rows.push_back(figure("Cost basis", usd(h->costBasis)));
    rows.push_back(figure("Capital gain", usd(h->capitalGain)));
    rows.push_back(figure("§121 exclusion", minus(h->excludedUnderSec121)));
    rows.push_back(bold("Taxable gain", usd(h->taxableGain)));
  }
  for (const household::RentalSaleRecord& r : y.rentalSale) {
    // Without a home sale the first rental starts the list, so no line is drawn above it.
    if (!rows.empty()) rows.push_back(rule());
    rows.push_back(heading("Rental sale — " + r.rentalId));
    rows.push_back(figure("Gross proceeds", usd(r.grossProceeds)));
    rows.push_back(figure("Capital gain", usd(r.capitalGain)));
    rows.push_back(figure("Depreciation recaptured", usd(r.depreciationRecaptured)));
  }
  return rows;
}

// Starts from the base and lists what is added to it. The base is shown even at zero, the
// additions only when they are positive.
std::vector<StepRow> budgetRows(const projection::BudgetDetail& b) {
  std::vector<StepRow> rows{figure("Base (line items + housing)", usd(b.base))};
  // The order of this table is the order on the page. A new part of the budget needs an entry here
  // to be visible.
  const std::pair<const char*, double> added[] = {
      {"Mortgage payments", b.mortgage},
      {"Debt payments", b.debt},
      {"Medical premiums", b.medical},
      {"IRMAA surcharge", b.irmaa},
      {"Vehicle expenses + payments", b.vehicle},
      {"LTC out-of-pocket", b.ltc},
      {"One-time events", b.oneTime},
      {"Education / college costs", b.education},
      {"Dependent support", b.dependentSupport},
      {"Insurance policy premiums", b.policyPremiums},
  };
  for (const auto& [label, amount] : added)
    if (amount > 0) rows.push_back(figure(label, plus(amount)));
  // Read from the trace and not summed here, so the rows explain the figure but do not determine
  // it.
  rows.push_back(bold("Total", usd(b.total)));
  return rows;
}

std::vector<StepRow> irmaaRows(const projection::YearTrace& t) {
  // The detail exists only in years with someone on Medicare, so its absence is itself the answer.
  if (!t.irmaaDetail) return {note("Not on Medicare this year.")};
  const benefits::IrmaaDetail& d = *t.irmaaDetail;
  // The counts per part are worth a hint only if one differs from the number of enrollees. With
  // two enrollees, two on Part B and one on Part D, the hint reads "Part B 2, Part D 1"; with two
  // on each it is left out.
  const bool split = d.enrolleesPartB != d.enrollees || d.enrolleesPartD != d.enrollees;
  return {figure("Lookback year", std::to_string(d.lookbackYear), "2-year IRS rule"),
          figure("Lookback MAGI", usd(d.lookbackMagi)),
          figure("Tier", std::to_string(d.tier), "1 = base, 6 = highest"),
          figure("Enrollees on Medicare", std::to_string(d.enrollees),
                 split ? std::optional<std::string>("Part B " + std::to_string(d.enrolleesPartB) + ", Part D " +
                                                    std::to_string(d.enrolleesPartD))
                       : std::nullopt),
          figure("Part B premium /mo /person", usd(d.partBPremiumMonthlyPerPerson)),
          figure("Part D surcharge /mo /person", usd(d.partDSurchargeMonthlyPerPerson)),
          bold("Annual household cost", usd(annualMedicareCost(d)))};
}

// Up to four independent costs can fall in one year. Each is collected as its own group first, so
// separators are needed only between the groups that are really there.
std::vector<StepRow> preMedicareRows(const projection::YearResult& y) {
  const projection::YearTrace& t = y.trace;
  std::vector<std::vector<StepRow>> groups;
  if (const auto& c = t.cobraDetail)
    groups.push_back({figure("COBRA months this year", toFixed(c->monthsThisYear, 0) + " / 12"),
                      figure("COBRA monthly premium (nominal $)", usd(c->monthlyPremiumNominal)),
                      bold("COBRA annual cost", usd(c->annual))});
  // This MAGI is the one the premium credit was worked out with. It is a separate figure from the
  // year's MAGI printed in the tax rows, and the two need not match.
  if (const auto& a = t.acaDetail)
    groups.push_back(
        {figure("ACA MAGI (§36B)", usd(a->magi)), figure("Household size (FPL)", toFixed(a->householdSize, 0)),
         figure("Benchmark premium /yr", usd(a->benchmarkAnnual)), figure("Annual subsidy", usd(a->subsidyAnnual)),
         bold("Household premium paid", usd(a->premiumPaidAnnual))});
  // The copay and the allowance have no trace record to test, so a positive amount decides whether
  // they appear.
  if (y.vaCopayAnnual > 0) groups.push_back({figure("VA copay (all enrolled)", usd(y.vaCopayAnnual))});
  if (y.preMedicareOopAnnual > 0) groups.push_back({figure("Pre-Medicare OOP allowance", usd(y.preMedicareOopAnnual))});
  if (groups.empty()) return {note("No pre-Medicare healthcare charged this year.")};
  std::vector<StepRow> rows;
  // Joins the groups into one list. The rows are moved out, so the groups must not be read after
  // this loop.
  for (auto& g : groups) {
    if (!rows.empty()) rows.push_back(rule());
    for (auto& r : g) rows.push_back(std::move(r));
  }
  return rows;
}

// One group per inherited account, since each has its own window and may run out in a different
// year.
std::vector<StepRow> inheritedRows(const projection::YearTrace& t) {
  if (t.inheritedDetail.empty()) return {note("No inherited IRAs active.")};
  std::vector<StepRow> rows;
  for (const projection::InheritedDetailRow& r : t.inheritedDetail) {
    if (!rows.empty()) rows.push_back(rule());
    rows.push_back(heading(r.description));
    rows.push_back(figure("Start balance", usd(r.balanceStart)));
    rows.push_back(figure("Years left in 10-yr window", formatNumber(r.yearsLeft)));
    rows.push_back(bold("Forced drawdown", usd(r.forced)));
    rows.push_back(figure("End balance", usd(r.balanceEnd)));
  }
  return rows;
}

// One group for each person in the trace, then the household sum. With no one listed the result is
// empty: neither a note nor a zero total is added.
std::vector<StepRow> rmdRows(const projection::YearTrace& t) {
  std::vector<StepRow> rows;
  double sum = 0;
  for (const projection::RmdDetailRow& r : t.rmdDetail) {
    rows.push_back(heading(r.individualId + " (age " + std::to_string(r.age) + ")"));
    rows.push_back(figure("Prior-year-end balance", usd(r.priorYearEndBalance)));
    // A person below the start age is still listed but has no divisor, so the text takes its
    // place; dereferencing it without this test would be undefined.
    rows.push_back(figure("Divisor (IRS Uniform Lifetime)", r.divisor ? toFixed(*r.divisor, 1) : "— (under RMD age)"));
    StepRow amount = bold("RMD this year", usd(r.amount));
    // Each person's amount counts towards the step's total, while the bold sum below carries none.
    // For 12,000 and 8,000 the sum row prints 20,000 and the amounts also add up to 20,000, not
    // 40,000.
    amount.amount = r.amount;
    rows.push_back(std::move(amount));
    sum += r.amount;
  }
  if (!rows.empty()) rows.push_back(bold("Total RMD floor", usd(sum)));
  return rows;
}

// Follows the sizing from the need before tax, through the passes, to the final target.
std::vector<StepRow> sizingRows(const projection::WithdrawalSizing& w) {
  std::vector<StepRow> rows{figure("Gross need (budget − income)", usd(w.grossNeed))};
  const auto passes = static_cast<int64_t>(w.iterations.size());
  // The table is added only when at least one pass was recorded, so it never appears with headings
  // alone.
  if (passes > 0) {
    const std::string count = std::to_string(passes) + (passes == 1 ? " pass" : " passes");
    // The label tells whether the passes settled or were stopped, as the figures below mean less
    // in the second case. The table is the last field of the row; the heading cells are set here
    // and the body starts empty.
    StepRow table{StepRowKind::table,
                  w.converged ? "Iterations (converged in " + count + ")"
                              : "Iterations (did NOT converge — stopped after " + count + ")",
                  "",
                  std::nullopt,
                  false,
                  std::nullopt,
                  StepTable{{"Pass", "Tax estimate", "→ Withdrawal"}, {}}};
    // Each pass adds exactly three cells, matching the three headings.
    for (const projection::SizingIteration& it : w.iterations)
      table.table->rows.push_back({std::to_string(it.pass), usd(it.taxEstimate), usd(it.withdrawal)});
    rows.push_back(std::move(table));
  }
  // Need and target are printed separately to show which one decided: a need of $30,000 and a
  // target of $45,000 mean the RMD set the withdrawal.
  rows.push_back(figure("Sized withdrawal need", usd(w.finalNeed)));
  rows.push_back(bold("Target (max of need, RMD)", usd(w.target)));
  return rows;
}

std::vector<StepRow> distributionRows(const projection::YearResult& y) {
  std::vector<StepRow> rows{figure("Total drawn", usd(y.actualWithdrawal))};
  // Goes through the buckets in enum order, which is not necessarily the order they were drawn in.
  // Untouched buckets are skipped.
  for (int b = 0; b < engine::kBucketCount; ++b)
    if (y.withdrawalsByBucket[b] > 0)
      rows.push_back(figure("from " + std::string(engine::bucketId(static_cast<engine::Bucket>(b))),
                            usd(y.withdrawalsByBucket[b])));
  // A shortfall of a dollar or less is treated as a rounding remainder and not reported.
  if (y.withdrawalShortfall > 1)
    rows.push_back(figure("Shortfall (buckets couldn't fund)", "⚠ " + usd(y.withdrawalShortfall)));
  const auto& d = y.trace.taxRecords.taxableBucketDetail;
  // The gain arithmetic makes sense only when something was drawn from the taxable bucket, so a
  // detail record alone is not enough.
  if (d && y.withdrawalsByBucket[static_cast<int>(engine::Bucket::taxable)] > 0) {
    rows.push_back(heading("Taxable bucket LTCG math"));
    rows.push_back(figure("Pre-draw balance", usd(d->balancePreDraw)));
    rows.push_back(figure("Pre-draw cost basis", usd(d->basisPreDraw)));
    // The fraction is stored between 0 and 1: a balance of $100,000 with a basis of $60,000 has a
    // gain fraction of 0.4, printed as "40.0%". Balance and basis are those before the draw,
    // because the draw itself changes them.
    rows.push_back(figure("Gain fraction", toFixed(d->gainFraction * 100, 1) + "%"));
    rows.push_back(bold("LTCG realized", usd(d->ltcgRealized)));
    rows.push_back(figure("Post-draw basis", usd(d->basisPostDraw)));
  }
  return rows;
}

std::vector<StepRow> rothRows(const projection::RothConversionDetail& r) {
  // With no strategy the remaining fields describe nothing, so a single note replaces them.
  if (r.strategy == engine::RothConversionSettings::Strategy::none) return {note("Roth conversion strategy: none.")};
  // The top bracket has no upper end and is held as an infinite value. It is tested before
  // formatting so that words appear in place of a dollar figure.
  std::vector<StepRow> rows{
      figure("Strategy", std::string(engine::rothStrategyId(r.strategy))),
      figure("Target marginal rate", toFixed(r.targetRate * 100, 0) + "%"),
      figure("Already-taxable income", usd(r.alreadyTaxableIncome)),
      figure("Bracket top", std::isfinite(r.bracketTop) ? usd(r.bracketTop) : "no ceiling (top bracket)")};
  if (r.unusedDeduction > 0) rows.push_back(figure("Unused standard deduction", usd(r.unusedDeduction)));
  if (r.ssMadeTaxable > 0)
    rows.push_back(figure("Social Security made taxable by the conversion", usd(r.ssMadeTaxable)));
  // An infinite bracket top leaves infinite room, so this needs the same test.
  rows.push_back(figure("Bracket room available", std::isfinite(r.bracketRoom) ? usd(r.bracketRoom) : "unlimited"));
  rows.push_back(figure("Tax-deferred available", usd(r.availableTaxDeferred)));
  rows.push_back(bold("Converted this year", usd(r.conversionAmount)));
  return rows;
}

// Appends to the caller's list and returns nothing; taxRows chains this and the two functions
// below into one table.
void ltcgAdjustmentRows(const tax::LtcgAdjustmentsDetail& a, std::vector<StepRow>& rows) {
  rows.push_back(heading("LTCG adjustments (new-feature impact)"));
  if (a.giftedLtcg > 0)
    rows.push_back(figure("Lifetime gift LTCG", usd(a.giftedLtcg), "cash-mode gift from a taxable account"));
  if (a.harvestedGain > 0) rows.push_back(figure("Gains harvested", usd(a.harvestedGain), "0% bracket step-up"));
  // The rows from here on describe loss harvesting, so they are left out when it is off. Gift and
  // harvested gains above do not depend on it.
  if (!a.tlhEnabled) return;
  rows.push_back(figure("Gross LTCG before TLH", usd(a.grossLtcg)));
  if (a.tlhOrdinaryOffset > 0)
    rows.push_back(figure("TLH ordinary-income offset", minus(a.tlhOrdinaryOffset), "IRC §1211(b), flat $3,000/yr"));
  // The sheltered part is the difference of two stored figures: gross gains of $50,000 and a net
  // of $35,000 show $15,000 sheltered, and a rate of 0.3 reads "30% of gross".
  rows.push_back(figure("TLH assumed-sheltered LTCG", minus(a.grossLtcg - a.netLtcgAfterTlh),
                        toFixed(a.tlhAssumedOffsetRate * 100, 0) + "% of gross"));
  rows.push_back(bold("Net LTCG entering brackets", usd(a.netLtcgAfterTlh)));
}

void ssTaxabilityRows(const tax::SsTaxability& s, std::vector<StepRow>& rows) {
  rows.push_back(heading("Social Security taxability (Pub 915)"));
  rows.push_back(figure("Total SS gross", usd(s.totalGrossSs)));
  rows.push_back(figure("AGI excluding SS", usd(s.agiExcludingSs)));
  if (s.taxExemptInterest > 0) rows.push_back(figure("Tax-exempt interest", usd(s.taxExemptInterest)));
  // The sum that is tested against the two thresholds. With $40,000 of other income, $30,000 of
  // benefits and $1,000 of tax-exempt interest it is 40,000 + 15,000 + 1,000 = $56,000.
  rows.push_back(figure("Provisional income", usd(s.provisionalIncome), "AGI + 50% SS + muni"));
  rows.push_back(figure("Base threshold", usd(s.baseThreshold)));
  rows.push_back(figure("Upper threshold", usd(s.upperThreshold)));
  // The tier names a ceiling and not the share actually taxed, so the amount in the last row can
  // be less than 50% or 85% of the benefits. Whatever is neither none nor partial falls to the
  // highest tier.
  const char* tier = s.tier == tax::SsTaxabilityTier::none      ? "0% taxable"
                     : s.tier == tax::SsTaxabilityTier::partial ? "Up to 50%"
                                                                : "Up to 85%";
  rows.push_back(figure("Tier", tier));
  rows.push_back(bold("Taxable SS amount", usd(s.taxableAmount)));
}

// Builds the deduction up from the projected base, naming the year it was projected from and the
// inflation used.
void deductionRows(const tax::FederalProjection& f, std::vector<StepRow>& rows) {
  rows.push_back(heading("Federal standard deduction (" + std::to_string(f.targetYear) + ")"));
  rows.push_back(figure("Base (projected from " + formatNumber(f.sourceYear) + ")", usd(f.baseStandardDeduction),
                        "infl " + toFixed(f.inflationRate * 100, 1) + "%/yr"));
  // The extra is per person: two people at $1,600 each add $3,200. The senior bonus is nested
  // inside because it too depends on someone being 65 or older.
  if (f.numAge65Plus > 0) {
    rows.push_back(figure("Age-65+ extra", plus(f.numAge65Plus * f.additionalStandardDeductionAge65PerPerson),
                          formatNumber(f.numAge65Plus) + " × " + usd(f.additionalStandardDeductionAge65PerPerson)));
    if (f.seniorBonusDeductionPerPerson > 0) {
      const double gross = f.numAge65Plus * f.seniorBonusDeductionPerPerson;
      rows.push_back(figure("OBBBA senior bonus (gross)", plus(gross)));
      // The reduction and the net are shown only if the phase-out takes something away; otherwise
      // the gross bonus is also the net.
      if (f.seniorBonusPhaseOutReductionPerPerson > 0) {
        const double reduction = f.numAge65Plus * f.seniorBonusPhaseOutReductionPerPerson;
        rows.push_back(
            figure("  Phase-out reduction", minus(reduction), "MAGI exceeds the 26 U.S.C. §151(d)(5)(C) threshold"));
        // Two people at $6,000 give $12,000 gross; a reduction of $2,000 each leaves $8,000. The
        // floor at zero keeps a reduction larger than the bonus from showing as a negative
        // addition.
        rows.push_back(figure("  Net OBBBA bonus", plus(std::max(0.0, gross - reduction))));
      }
    }
  }
  rows.push_back(bold("Total std-ded used", usd(f.totalStandardDeduction)));
}

// Puts the causes before the result: gain adjustments, Social Security and the deduction, each
// only if recorded, and then the breakdown, which is printed in any case.
std::vector<StepRow> taxRows(const projection::YearResult& y) {
  const tax::TaxTrace& t = y.trace.taxRecords;
  std::vector<StepRow> rows;
  if (t.ltcgAdjustmentsDetail) ltcgAdjustmentRows(*t.ltcgAdjustmentsDetail, rows);
  if (t.ssTaxability) ssTaxabilityRows(*t.ssTaxability, rows);
  if (t.federalProjection) deductionRows(*t.federalProjection, rows);
  const tax::YearTax& x = y.tax;
  rows.push_back(heading("Final tax breakdown"));
  rows.push_back(figure("Federal taxable income", usd(y.taxableIncome)));
  // The taxes are terms and add up to the step's total, whereas taxable income and MAGI are plain
  // figures because they are not taxes. County, city and penalty rows are dropped at zero, which
  // leaves the sum unchanged.
  rows.push_back(term("Federal ordinary tax", x.ordinaryIncomeTaxFederal));
  rows.push_back(term("State ordinary tax", x.ordinaryIncomeTaxState));
  if (x.countyTax > 0) rows.push_back(term("County tax", x.countyTax));
  if (x.cityTax > 0) rows.push_back(term("City tax", x.cityTax));
  rows.push_back(term("LTCG tax", x.longTermCapitalGainsTax));
  rows.push_back(term("Depreciation recapture tax", x.depreciationRecaptureTax));
  rows.push_back(term("NIIT (3.8%)", x.netInvestmentIncomeTax));
  if (x.earlyWithdrawalPenalty > 0) rows.push_back(term("Early-withdrawal penalty (10%)", x.earlyWithdrawalPenalty));
  rows.push_back(figure("MAGI (for IRMAA next +2)", usd(y.magi)));
  // Has no amount of its own, since the terms above already make up the sum.
  rows.push_back(bold("Total tax", usd(x.total)));
  return rows;
}

// Shows the surplus as inflow less outflow: $120,000 coming in against a budget of $80,000 and tax
// of $25,000 leaves $15,000 to reinvest. These rows appear even when nothing is left over.
std::vector<StepRow> reinvestRows(const projection::YearResult& y) {
  const household::ReinvestDetail& r = y.trace.reinvest;
  return {figure("Cash inflow (income + withdrawal)", usd(r.cashInflow)),
          figure("Effective budget (after ACA)", usd(r.effectiveBudget)), figure("Total tax", usd(r.totalTax)),
          figure("Cash outflow (budget + tax)", usd(r.cashOutflow)),
          bold("Reinvested surplus → taxable bucket", usd(r.surplus), "adds to basis dollar-for-dollar")};
}

// Shows where the year ends and not the growth itself. Empty buckets and property worth nothing
// are left out.
std::vector<StepRow> growthRows(const projection::YearResult& y) {
  std::vector<StepRow> rows;
  for (int b = 0; b < engine::kBucketCount; ++b)
    if (y.endingBalances[b] > 0)
      rows.push_back(figure("End of year — " + std::string(engine::bucketId(static_cast<engine::Bucket>(b))),
                            usd(y.endingBalances[b])));
  if (y.endingHomeValues > 0) rows.push_back(figure("Homes (appreciated)", usd(y.endingHomeValues)));
  if (y.endingRentalValues > 0) rows.push_back(figure("Rentals (appreciated)", usd(y.endingRentalValues)));
  return rows;
}

// Every term of the net worth, so that the rows add up to the figure shown.
std::vector<StepRow> netWorthRows(const projection::YearResult& y) {
  // Debts are passed as positive sizes with the negative flag. Investments of $800,000, a home of
  // $400,000 and a mortgage of $250,000 add up to $950,000. Zero rows stay, so the list of terms
  // is the same each year.
  return {term("Total investments", y.endingTotalInvestments),
          term("Home values", y.endingHomeValues),
          term("Rental values", y.endingRentalValues),
          term("Vehicle values", y.endingVehicleValues),
          term("Cash", y.endingCash),
          term("Policy cash value", y.endingPolicyValue),
          term("Mortgage principal outstanding", y.endingMortgagePrincipal, true),
          term("Vehicle loans outstanding", y.endingVehicleLoans, true),
          bold("endingNetWorth", usd(y.endingNetWorth))};
}

}  // namespace

// The list is built on the first call and kept until the program ends, so the returned reference
// stays valid. The language makes this first initialisation safe across threads.
const std::vector<EngineStep>& engineSteps() {
  static const std::vector<EngineStep> steps = buildSteps();
  return steps;
}

// Gives the headline for one step number. Where a zero would say little, a phrase replaces it, so
// callers should not expect the value to be a dollar amount.
StepSummary stepSummary(int64_t step, const projection::YearResult& y) {
  const projection::YearTrace& t = y.trace;
  switch (step) {
    case 1:
      if (!t.survivor) return summary("not modeled");
      return summary(std::string(tax::toString(t.survivor->effectiveFilingStatus)),
                     t.survivor->isAfterDeath ? std::optional<std::string>("after death") : std::nullopt);
    case 2: return summary(usd(y.income.total), "all income");
    case 3: {
      // Taken from the projection's income, while the detail rows of this step are derived again
      // from the property plan.
      const double rental = category(y, engine::IncomeCategory::rental);
      return rental > 0 ? summary(usd(rental), "into the plan") : summary("no rental income");
    }
    case 4: {
      const double proceeds = salesProceeds(y);
      return proceeds > 0 ? summary(usd(proceeds), "gross proceeds") : summary("no sales");
    }
    case 5: return summary(usd(t.budgetDetail.total), "spending");
    case 6:
      return t.irmaaDetail
                 ? summary(usd(annualMedicareCost(*t.irmaaDetail)), "tier " + std::to_string(t.irmaaDetail->tier))
                 : summary("not on Medicare");
    case 7: {
      // Sums the year's own annual figures, so it does not depend on whether the trace holds the
      // COBRA and marketplace details.
      const double paid = y.cobraPremiumAnnual + y.acaPremiumPaidAnnual + y.vaCopayAnnual + y.preMedicareOopAnnual;
      return paid > 0 ? summary(usd(paid), "paid") : summary("none charged");
    }
    case 8: {
      const double forced = inheritedForced(t);
      return forced > 0 ? summary(usd(forced), "forced out") : summary("no inherited IRAs");
    }
    // The floor comes from the year's result; the detail rows add up the trace's amounts per
    // person instead.
    case 9: return y.rmdFloor > 0 ? summary(usd(y.rmdFloor), "required") : summary("none due");
    case 10: return summary(usd(t.withdrawalSizing.target), "target");
    case 11: return summary(usd(y.actualWithdrawal), "drawn");
    case 12:
      return y.rothConversionAmount > 0 ? summary(usd(y.rothConversionAmount), "converted")
                                        : summary("none configured");
    case 13: return summary(usd(y.tax.total), "tax");
    case 14: return y.reinvestedSurplus > 0 ? summary(usd(y.reinvestedSurplus), "reinvested") : summary("no surplus");
    case 15: return summary(usd(y.endingTotalInvestments), "investments at year end");
    case 16: return summary(usd(y.endingNetWorth), "net worth");
    // An unknown number yields a dash and not an error, matching the empty list stepDetail returns
    // for it.
    default: return summary("—");
  }
}

// The counterpart of stepSummary for the full rows; both switches need a case when a step is
// added. Only step 3 uses the rental context, as the others find what they need in the year.
std::vector<StepRow> stepDetail(int64_t step, const projection::YearResult& y, const RentalContext& rentals) {
  switch (step) {
    case 1: return survivorRows(y.trace);
    case 2: return incomeRows(y);
    case 3: return rentalRows(y, rentals);
    case 4: return salesRows(y);
    case 5: return budgetRows(y.trace.budgetDetail);
    case 6: return irmaaRows(y.trace);
    case 7: return preMedicareRows(y);
    case 8: return inheritedRows(y.trace);
    case 9: return rmdRows(y.trace);
    case 10: return sizingRows(y.trace.withdrawalSizing);
    case 11: return distributionRows(y);
    case 12: return rothRows(y.trace.rothConvDetail);
    case 13: return taxRows(y);
    case 14: return reinvestRows(y);
    case 15: return growthRows(y);
    case 16: return netWorthRows(y);
    default: return {};
  }
}

// Builds the view for one year in catalogue order. Only numbers go in with the figures; the titles
// and texts stay in engineSteps and are matched by number.
EngineYearView engineYearView(const projection::YearResult& year, const RentalContext& rentals) {
  EngineYearView view;
  view.year = year.year;
  // Summary, rows and arithmetic are made independently from the same year, so none relies on
  // another having run first. The arithmetic is given the trace alone.
  for (const EngineStep& s : engineSteps())
    view.steps.push_back(
        {s.num, stepSummary(s.num, year), stepDetail(s.num, year, rentals), stepArithmetic(s.num, year.trace)});
  return view;
}

}  // namespace vel::reports
