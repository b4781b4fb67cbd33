// Guardrail rules on the household's life outside the portfolio: survivors and care,
// the bequest goal, spending lines, the cash reserve, credit cards, homes, rentals
// and vehicles, gifts, trusts, heirs and beneficiary forms, and income streams with
// a known end.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "health/estate_figures.hpp"
#include "health/finding_text.hpp"
#include "health/plan_quantities.hpp"
#include "health/plan_text.hpp"
#include "health/rules.hpp"
#include "lib/schedule.hpp"
#include "lib/text.hpp"
#include "projection/compile.hpp"

namespace vel::health {
namespace {

// Words that mark a housing cost as upkeep (matched anywhere, ignoring case).
bool isUpkeep(std::string_view description) {
  // Several entries are stems, so one entry catches more than one form: "landscap" matches both
  // landscaping and landscaper. homeMaintenance adds up the costs that match, so a word added here
  // raises the upkeep share of homes with such a line and can move them from one of its findings
  // to another, or to none.
  static constexpr std::string_view kWords[] = {"repair", "maintenance", "maint",    "fix",      "hvac",
                                                "roof",   "plumb",       "landscap", "housekeep"};
  return std::any_of(std::begin(kWords), std::end(kWords),
                     [&](std::string_view w) { return containsIgnoringCase(description, w); });
}

// Shares are fractions, so a full split sums to 1, not 100; the caller multiplies by 100 for its
// text. An empty list gives 0, which would read as badly unbalanced, so
// unbalancedBequestAllocation skips empty lists before calling this.
double allocationSum(const std::vector<plan::BequestAllocation>& allocations) {
  double sum = 0;
  for (const plan::BequestAllocation& a : allocations) sum += a.percent;
  return sum;
}

// Public employers in these states often sit outside Social Security.
bool nonCoveredState(std::string_view state) {
  // The comparison is exact and case-sensitive: "OH" matches, while "oh" or "Ohio" does not and
  // leaves nonCoveredPensionCheck silent. The list only decides whether to ask the question; that
  // rule's own text says coverage is not settled by state.
  static constexpr std::string_view kStates[] = {"AK", "CA", "CO", "CT", "GA", "IL", "KY", "LA",
                                                 "ME", "MA", "MO", "NV", "OH", "RI", "TX", "DC"};
  return std::find(std::begin(kStates), std::end(kStates), state) != std::end(kStates);
}

// Buckets that pass by the custodian's beneficiary form.
bool passesByBeneficiaryForm(plan::Bucket b) {
  using B = plan::Bucket;
  // The default branch answers false, so a bucket added to the enum later does not raise
  // beneficiaryDesignationReminder until it is listed here.
  switch (b) {
    case B::traditional_ira:
    case B::roth_ira:
    case B::_401k:
    case B::roth_401k:
    case B::annuity_cash_value:
    case B::hsa:
    case B::tsp:
    case B::roth_tsp:
    case B::_403b:
    case B::roth_403b:
    case B::_457b:
    case B::sep_ira:
    case B::simple_ira: return true;
    default: return false;
  }
}

}  // namespace

// ---- survivors, care and bequest -----------------------------------------------

std::optional<Finding> noSurvivorScenario(const PlanRuleContext& c) {
  // A horizon of exactly 25 years is long enough, since the test rejects only what is below it.
  // With fewer than two people there is no survivor to model, so the rule does not apply.
  if (c.plan.individuals.size() < 2 || c.plan.retirement.horizonYears < 25 || c.plan.retirement.survivorScenario)
    return std::nullopt;
  // The code is more than a label: buildFixIt looks for a hand-made walkthrough by it and
  // otherwise falls back on the location. Renaming a code or changing a location therefore changes
  // where the user is sent.
  Finding f = makeFinding("G14_NO_SURVIVOR_SCENARIO", FindingSeverity::info, "No survivor scenario configured",
                          "Plan covers two individuals over 25+ years but never models one spouse passing. Tax filing "
                          "changes (MFJ → Single) and SS survivor benefit can materially shift the result.");
  f.question = "Have you considered what happens to the one who is left if the other dies first?";
  f.suggestedAction =
      "Model the FIRST death, which is the one that changes the arithmetic: from the following year the survivor "
      "files as Single, so the standard deduction and every tax bracket roughly halve, and the IRMAA thresholds with "
      "them. The smaller of the two Social Security benefits stops; the larger continues. Household spending rarely "
      "halves to match, which is why a plan that looks comfortable for two can be tight for one. Whether a pension "
      "continues is a separate election worth checking on the paperwork rather than assuming.";
  f.location = "individuals";
  f.unansweredArea = "survivor-scenario";
  return f;
}

// Asks for a care scenario when the plan has none switched on and somebody in it reaches 65 before
// the plan ends. A scenario that is present but disabled counts as absent, because it does not
// affect the projection; one enabled scenario for either person is enough to silence the rule.
std::optional<Finding> ltcRiskNotModeled(const PlanRuleContext& c) {
  if (std::any_of(c.plan.ltcScenarios.begin(), c.plan.ltcScenarios.end(), [](const auto& s) { return s.enabled; }))
    return std::nullopt;
  const int64_t end = c.plan.retirement.startYear + c.plan.retirement.horizonYears;
  // Turning 65 in the end year itself counts. With a start of 2025 and a horizon of 20 the end is
  // 2045, so a person born in 1980 qualifies (1980 + 65 = 2045) and one born in 1981 does not. A
  // person whose birth year cannot be read is passed over rather than assumed to be old enough.
  const bool reaches65 = std::any_of(c.plan.individuals.begin(), c.plan.individuals.end(), [&](const auto& person) {
    const auto born = birthYearOf(person.dateOfBirth);
    return born && *born + 65 <= end;
  });
  if (!reaches65) return std::nullopt;
  Finding f =
      makeFinding("G28_LTC_RISK_NOT_MODELED", FindingSeverity::info, "No long-term-care scenario modeled",
                  "About 70% of people who reach 65 will need some form of long-term care, but this plan has no "
                  "enabled LTC scenario — a care event's cost isn't reflected anywhere in the projection.");
  f.question = "Have you considered what years of long-term care would do to your plan?";
  f.suggestedAction =
      "Consider adding a long-term-care scenario under Medical → LTC, even a rough one, to see its effect on the plan.";
  f.location = "medical";
  f.unansweredArea = "long-term-care";
  return f;
}

// The counterpart of ltcRiskNotModeled: that rule needs no enabled scenario and this one needs at
// least one, so the two cannot both fire for the same plan.
std::optional<Finding> medicaidFloorNotModeled(const PlanRuleContext& c) {
  // All three conditions must hold for the same scenario. One enabled scenario of two years or
  // more without the backstop raises the finding even if the others have it, while a one-year
  // event is treated as too short for the floor to matter.
  if (std::none_of(c.plan.ltcScenarios.begin(), c.plan.ltcScenarios.end(),
                   [](const plan::LtcScenario& s) { return s.enabled && !s.medicaidBackstop && s.durationYears >= 2; }))
    return std::nullopt;
  Finding f = makeFinding(
      "G66_MEDICAID_FLOOR_NOT_MODELED", FindingSeverity::info,
      "A long care event is modeled without the Medicaid floor under it",
      "This plan projects the household paying every year of care out of its own pocket, however long care lasts. In "
      "practice Medicaid takes over once countable assets reach the amount the state lets a household keep — so a long "
      "care event may be costing this plan more than it would cost in life.");
  f.question = "If your care went on for years and your money ran out, what would actually happen to you?";
  f.suggestedAction =
      "Turn on \"Medicaid pays once assets reach the floor\" for the care scenario under Medical → Long-term care to "
      "see the difference. It does not model the five-year look-back, trusts, or estate recovery, and the screen says "
      "so.";
  f.location = "medical";
  return f;
}

// Compares the projected final balance with the bequest goal in the same money. The goal is in
// today's dollars and the balance in those of the final year, so the balance is deflated first. It
// takes the simulation context because the final balance comes from a finished projection, not
// from the plan.
std::optional<Finding> bequestShortfall(const SimRuleContext& c) {
  const plan::BequestGoal& goal = c.plan.retirement.bequestGoal;
  // Writing the test as a negated "greater than" also turns away a value that is not a number,
  // which "less than or equal to zero" would let through. Several rules below use the same form.
  if (!goal.enabled || !(goal.amountTodayDollars > 0)) return std::nullopt;
  // The year that "today's dollars" refers to. The caller's current year wins; without it the year
  // of the plan's last update stands in. With neither there is nothing to deflate to, so the rule
  // stays silent rather than compare unlike amounts.
  int64_t base = 0;
  if (c.currentYear) base = *c.currentYear;
  else if (const auto y = engine::yearOfDate(c.plan.meta.updatedAt)) base = *y;
  else return std::nullopt;
  const auto& summary = c.result.summary;
  // Price growth from the base year to the final year under the plan's own inflation settings. If
  // prices double, the factor is 2 and a final balance of $2,000,000 is worth $1,000,000 today;
  // against a goal of $1,200,000 that is a shortfall of $200,000. Meeting the goal exactly is not
  // a shortfall.
  const double factor = inflationFactorToYear(engine::rateTableOf(c.plan.retirement.inflation),
                                              c.plan.retirement.startYear, summary.terminalYear, base);
  const double deflated = summary.terminalBalance / factor;
  if (deflated >= goal.amountTodayDollars) return std::nullopt;
  // A constant rate can be quoted in the message. A per-year schedule has no single figure to
  // quote, so the text names the schedule instead.
  const auto* constant = std::get_if<plan::ConstantRate>(&c.plan.retirement.inflation.value);
  const std::string infl = constant ? percent(constant->ratePerYear, 1) + "% inflation"
                                    : std::string("the plan's per-year inflation schedule");
  // The year count is held at zero or above, so a projection that ends before the base year does
  // not produce a negative number of years in the text.
  Finding f =
      makeFinding("G10_BEQUEST_SHORTFALL", FindingSeverity::warning,
                  "Bequest goal short by " + dollars(goal.amountTodayDollars - deflated),
                  "Target is " + exactDollars(goal.amountTodayDollars) + " (today's $) for " +
                      (goal.kind == plan::BequestGoalKind::heirs ? "heirs" : "charity") + ". Plan ends with " +
                      dollars(deflated) + " after deflating for " +
                      std::to_string(std::max<int64_t>(0, summary.terminalYear - base)) + " years of " + infl + ".");
  f.suggestedAction = "Reduce spending, delay retirement, raise return assumptions, or lower the bequest target.";
  return f;
}

// ---- spending lines and reserves -------------------------------------------------

bool bigBudgetLineNotInflated(const plan::BudgetLineItem& b) {
  // The amount is brought to a yearly figure before the test, so lines of different frequency are
  // judged alike: $450 a month is $5,400 a year and counts. A line of exactly $5,000 does not. The
  // same limit is written out in the message of bigBudgetNotInflated, so the two must be changed
  // together.
  return !b.inflationApplies && annualAmount(b.amount, b.frequency, b.frequencyMultiplier, b.weekInterval) > 5000;
}

// Reports one finding for the whole budget with a count, not one per line, using the test above on
// each line.
std::optional<Finding> bigBudgetNotInflated(const PlanRuleContext& c) {
  const auto count = std::count_if(c.plan.budget.begin(), c.plan.budget.end(), bigBudgetLineNotInflated);
  if (count == 0) return std::nullopt;
  // The two plural endings carry both the noun and the verb: one line reads "1 budget line
  // exceeds", three read "3 budget lines exceed".
  Finding f = makeFinding("G16_BIG_BUDGET_NOT_INFLATED", FindingSeverity::info, "Large budget items not set to inflate",
                          std::to_string(count) + " budget line" + std::string(plural(count, " exceeds", "s exceed")) +
                              " $5,000/yr but inflationApplies is off. They will stay flat in nominal $ across the "
                              "plan.");
  f.suggestedAction = "Toggle 'Inflation applies' under Budget for these lines if appropriate.";
  f.location = "budget";
  return f;
}

// Measures the reserve in months: total cash divided by a month of Required spending. Only the
// plan's cash accounts count as cash; money in investments is left out, which is why the suggested
// action mentions a sweep account or credit line that fills the same role.
std::optional<Finding> cashReserveThin(const PlanRuleContext& c) {
  double cash = 0, essentials = 0;
  for (const plan::CashAccount& a : c.plan.cashAccounts) cash += a.balance;
  for (const plan::BudgetLineItem& b : c.plan.budget)
    if (b.priority == plan::Priority::Required)
      essentials += annualAmount(b.amount, b.frequency, b.frequencyMultiplier, b.weekInterval);
  // Without essential spending there is no monthly figure to divide by, and no reserve to measure
  // against it, so the rule ends here.
  if (!(essentials > 0)) return std::nullopt;
  // With $12,000 in cash and $36,000 a year of essentials, a month costs $3,000 and the cash lasts
  // 4.0 months. Against a target of 6 that is reported; a reserve equal to the target is not.
  const double monthly = essentials / 12, months = cash / monthly;
  const double target = c.plan.settings.emergencyFundTargetMonths;
  if (months >= target) return std::nullopt;
  const std::string t = formatNumber(target);
  Finding f = makeFinding(
      "G29_CASH_RESERVE_THIN", FindingSeverity::warning,
      "Cash reserve covers less than " + t + " months of essential spending",
      "Cash accounts total " + dollars(cash) + ", covering about " + toFixed(months, 1) + " of your " + t +
          "-month target for Essentials-priority budget (" + dollars(monthly) +
          "/mo). Adjust the target on the Assets screen's Emergency Fund card if 3-6 months doesn't fit your "
          "situation.");
  f.question = "If something expensive happened tomorrow, could you cover it without selling investments?";
  f.suggestedAction =
      "Build cash reserves toward your emergency-fund target, or note under Assets if this is intentional (e.g. a "
      "HELOC or brokerage sweep account covers the same role).";
  f.location = "assets";
  return f;
}

// Looks for a card that is expensive now or soon will be, and returns at the first one in plan
// order, so later cards stay unreported until that one is settled. Both cases share one code and
// differ in their text and advice.
std::optional<Finding> highInterestCard(const PlanRuleContext& c) {
  // Rates and the threshold are fractions, so 0.2 becomes "20" for the message. The comparisons
  // below use the unrounded fraction, not this text.
  const double threshold = c.plan.settings.ccHighAprThreshold;
  const std::string limit = toFixed(threshold * 100, 0);
  for (const plan::CreditCard& card : c.plan.accounts.cards) {
    // A card without a name is called after its bank, and one with neither gets a general label,
    // so the title does not show empty quotes.
    const std::string name = !card.name.empty()   ? card.name
                             : !card.bank.empty() ? card.bank + " card"
                                                  : std::string("Credit card");
    // The current rate is tested first, so a card that is already expensive gets this finding and
    // not the one about a coming increase. A card with no current rate yields a null pointer here
    // and goes on to the second test. A rate equal to the threshold counts as high.
    if (const double* rate = card.interestRate.value(); rate && *rate >= threshold) {
      Finding f =
          makeFinding("G31_HIGH_INTEREST_CARD", FindingSeverity::warning, "'" + name + "' carries a high interest rate",
                      "'" + name + "' is currently at " + percent(*rate, 1) + "% APR, at or above your " + limit +
                          "% high-interest threshold.");
      f.suggestedAction = "Prioritize paying this card down, or look into a balance transfer to a lower-rate card.";
      f.location = "accounts";
      return f;
    }
    const std::string* end = card.promoEndDate.value();
    const double* future = card.futureInterestRate.value();
    // A coming increase can be judged only with an end date, a later rate at or above the
    // threshold and today's date. When the context has no date, this half of the rule is skipped
    // and only current rates are checked.
    if (!end || !future || *future < threshold || !c.today) continue;
    const auto days = engine::daysBetweenDates(*c.today, *end);
    // The window runs from 0 to 90 days inclusive: a rate that ends today is still reported, one
    // that ends in 91 days is not yet, and one that has already ended is passed over. An end date
    // that cannot be turned into a day count is skipped too.
    if (!days || *days < 0 || *days > 90) continue;
    Finding f =
        makeFinding("G31_HIGH_INTEREST_CARD", FindingSeverity::warning,
                    "'" + name + "'s rate jumps to a high APR in " + std::to_string(*days) + " day" +
                        std::string(plural(*days, "", "s")),
                    "'" + name + "'s current rate ends " + *end + ". The rate afterward is " + percent(*future, 1) +
                        "% APR, at or above your " + limit + "% high-interest threshold.");
    f.suggestedAction =
        "Pay down the balance, negotiate a rate extension, or move it to a lower-rate card before the "
        "current rate ends.";
    f.location = "accounts";
    return f;
  }
  return std::nullopt;
}

// ---- homes, rentals and vehicles -------------------------------------------------

std::optional<Finding> homeMaintenance(const PlanRuleContext& c) {
  // Homes are taken in plan order and the first with something to report ends the search, so one
  // home's upkeep finding can hide another's until it is settled.
  for (const plan::Home& home : c.plan.homes) {
    // A home without a value cannot have upkeep expressed as a share of it, and the division below
    // would be by zero.
    if (!(home.currentValue > 0)) continue;
    double upkeep = 0;
    for (const plan::HousingCost& cost : home.ongoingCosts)
      if (isUpkeep(cost.description))
        upkeep += annualAmount(cost.amount, cost.frequency, std::nullopt, cost.weekInterval);
    // For a $400,000 home the rule of thumb gives $4,000 a year. No upkeep at all is reported as
    // missing, less than $2,000 (0.5%) as low and more than $16,000 (4%) as high. Amounts from
    // $2,000 to $16,000, both ends included, raise nothing.
    const double share = upkeep / home.currentValue;
    // A route row matches when its prefix is followed by a dot, so adding the home's id keeps the
    // link to the same screen while saying which home is meant.
    const std::string onePct = dollars(home.currentValue * 0.01), location = "homes." + home.id;
    // This must come before the share tests. A share of zero is also below 0.5%, so the other
    // order would report a home with no upkeep lines as having a low budget. The exact comparison
    // with zero works because the sum starts at zero and stays there when no cost matches.
    if (upkeep == 0) {
      Finding f =
          makeFinding("G17_NO_HOME_MAINTENANCE", FindingSeverity::warning,
                      "No home maintenance budgeted for '" + home.description + "'",
                      "Home value is " + dollars(home.currentValue) +
                          " but no repair/maintenance lines are defined. The widely-cited rule of thumb is ~1% "
                          "of home value per year (" +
                          onePct + "/yr here), covering routine items like HVAC, roof, plumbing, and exterior.");
      f.suggestedAction =
          "Add a \"Repairs\" or \"Maintenance\" line under Housing Expenses with at least " + onePct + "/yr.";
      f.location = location;
      return f;
    }
    if (share < 0.005) {
      Finding f = makeFinding(
          "G17_HOME_MAINTENANCE_LOW", FindingSeverity::warning, "Home maintenance budget may be too low",
          "Budgeted " + dollars(upkeep) + "/yr (" + percent(share, 2) + "% of home value) for '" + home.description +
              "'. The 1% rule of thumb suggests ~" + onePct + "/yr. Older homes often need 2-4%.");
      f.suggestedAction = "Review repair/maintenance lines under Housing Expenses.";
      f.location = location;
      return f;
    }
    // Unlike the two cases above, this one is informational and suggests no action, since high
    // upkeep may be right for an old home.
    if (share > 0.04) {
      Finding f = makeFinding("G17_HOME_MAINTENANCE_HIGH", FindingSeverity::info, "Home maintenance budget seems high",
                              "Budgeted " + dollars(upkeep) + "/yr (" + percent(share, 1) + "% of home value) for '" +
                                  home.description +
                                  "'. Most homes need 1-2%; over 4% suggests either an aging home or items that may "
                                  "belong in other budget categories.");
      f.location = location;
      return f;
    }
  }
  return std::nullopt;
}

// Warns about the first home whose mortgage has a payment but no payoff year. A mortgage with no
// payment is passed over because there is nothing to keep charging. The rule checks that a payoff
// year is present, not whether it is a sensible one.
std::optional<Finding> mortgageNoPayoff(const PlanRuleContext& c) {
  for (const plan::Home& home : c.plan.homes) {
    if (!home.mortgage || !(home.mortgage->monthlyPayment > 0) || home.mortgage->payoffYear) continue;
    Finding f = makeFinding("G21_MORTGAGE_NO_PAYOFF", FindingSeverity::warning, "Mortgage has no payoff date",
                            "Home '" + home.description +
                                "' has a monthly mortgage payment but no payoff year set. Without a payoff date the "
                                "engine will charge the payment for the entire planning horizon, overstating the "
                                "budget. Set the last payment month and year on the Housing tab.");
    f.location = "homes." + home.id;
    return f;
  }
  return std::nullopt;
}

// Applies the same three conditions as mortgageNoPayoff to rentals, so a change to what counts as
// a missing payoff date belongs in both. The location carries the rental's id, which leads to the
// rental instead of the home.
std::optional<Finding> rentalMortgageNoPayoff(const PlanRuleContext& c) {
  for (const plan::RentalProperty& rental : c.plan.rentals) {
    if (!rental.mortgage || !(rental.mortgage->monthlyPayment > 0) || rental.mortgage->payoffYear) continue;
    Finding f =
        makeFinding("G22_RENTAL_MORTGAGE_NO_PAYOFF", FindingSeverity::warning, "Rental mortgage has no payoff date",
                    "Rental '" + rental.description +
                        "' has a monthly mortgage payment but no payoff year set. Without a payoff date the "
                        "engine charges the payment for the entire planning horizon, overstating the rental's "
                        "expenses. Set the last payment month and year on the Rentals tab.");
    f.location = "rentals." + rental.id;
    return f;
  }
  return std::nullopt;
}

// Finds the first sale year that occurs twice. Years already met are kept in a list, and a home
// whose year is in it ends the search: sales in 2030, 2035 and 2030 are reported at the third
// home, for 2030. Homes without a sale plan are ignored.
std::optional<Finding> sameYearHomeSales(const PlanRuleContext& c) {
  if (c.plan.homes.size() < 2) return std::nullopt;
  std::vector<int64_t> seen;
  for (const plan::Home& home : c.plan.homes) {
    if (!home.salePlan) continue;
    const int64_t year = home.salePlan->saleYear;
    if (std::find(seen.begin(), seen.end(), year) == seen.end()) {
      seen.push_back(year);
      continue;
    }
    Finding f = makeFinding(
        "G25_SAME_YEAR_HOME_SALES", FindingSeverity::warning, "Two homes are both planned to sell the same year",
        "Both homes have a sale planned for " + std::to_string(year) +
            ". The projection only models one home sale per calendar year, so one of these sales won't be reflected "
            "that year — its proceeds, tax, and basis step-up would be silently missing.");
    f.suggestedAction = "Stagger the two sale years (even by one) on the Housing screen so both are modeled.";
    // Two homes are involved, so the location is the housing screen as a whole and not one home's
    // id.
    f.location = "housing";
    return f;
  }
  return std::nullopt;
}

// Runs a small projection of its own for each reverse mortgage, year by year, and reports the
// first home where the loan ends at 90% or more of the home's value. It reads the plan only and
// does not use the simulation's result.
std::optional<Finding> reverseMortgageApproachingCap(const PlanRuleContext& c) {
  const int64_t start = c.plan.retirement.startYear, last = start + c.plan.retirement.horizonYears;
  for (const plan::Home& home : c.plan.homes) {
    if (!home.reverseMortgage) continue;
    const plan::ReverseMortgage& rm = *home.reverseMortgage;
    double balance = rm.startingBalance, value = home.currentValue;
    // Both the start year and the last year are included, so a horizon of 30 makes 31 passes. The
    // value in the plan is that of the start year, so growth begins one year later, while interest
    // and draws apply from the first pass if the loan has already begun.
    for (int64_t y = start; y <= last; ++y) {
      if (y > start) value *= 1 + home.appreciationRatePerYear;
      // Before the origination year the starting balance stands still. After that, $100,000 at 7%
      // with a draw of $10,000 becomes $117,000, then $135,190. The cap at the home's value is
      // applied each year, not just at the end, so a capped balance grows on from the capped
      // amount. This is the non-recourse limit the message describes.
      if (y >= rm.originationYear)
        balance = std::min(balance * (1 + rm.interestRate) + rm.annualDrawTodayDollars, value);
    }
    // The value test guards the division. Once the loan has begun the cap keeps the ratio at or
    // below 1, so the percentage reported then lies between 90 and 100.
    if (!(value > 0) || balance / value < 0.9) continue;
    const std::string pct = toFixed(roundHalfUp(balance / value * 100), 0), year = std::to_string(last);
    Finding f = makeFinding(
        "G34_REVERSE_MORTGAGE_APPROACHING_CAP", FindingSeverity::info,
        "Reverse mortgage on '" + home.description + "' is projected to approach the home's value",
        "Projecting the reverse-mortgage balance forward (accrual + draws) against the home's own appreciation, the "
        "balance reaches roughly " +
            pct + "% of the home's projected value by " + year +
            ". Non-recourse means you'll never owe more than the home is worth, but a balance this close to the cap "
            "means the estate/heirs keep little to none of this home's equity.");
    f.question = "By " + year + " what you owe on '" + home.description + "' reaches about " + pct +
                 "% of what it is worth. You would never owe more than the house is worth, but there would be little "
                 "or nothing left in it for anyone after you. Have you looked at whether that is the trade you want?";
    f.suggestedAction =
        "This may be exactly the tradeoff you intend (converting equity to income) — just make sure the "
        "Estate screen's numbers for this home reflect what you expect.";
    f.location = "homes." + home.id;
    return f;
  }
  return std::nullopt;
}

namespace {

// The shared body of the home and rental rules below. It works for a type that has a cost basis,
// current value, address line and id, and the caller supplies the placeholder figure and the
// wording. One finding names every property it caught.
template <typename Property>
std::optional<Finding> placeholderCostBasis(const std::vector<Property>& items, double placeholder, const char* code,
                                            const char* noun, const char* prefix, const std::string& message,
                                            const char* action) {
  // Pointers into the caller's list, not copies. They hold because the list is constant and
  // outlives the call.
  std::vector<const Property*> found;
  // An exact match alone would accuse an owner whose property really cost about that much, so the
  // current value must also lie more than 15% away. For a placeholder of $250,000 a home worth
  // $212,500 to $287,500 is left alone, while one worth $400,000 is reported. Exact comparison is
  // sound here, because these whole-dollar figures are stored without rounding.
  for (const Property& p : items)
    if (p.costBasis == placeholder && std::fabs(p.currentValue - placeholder) > placeholder * 0.15) found.push_back(&p);
  if (found.empty()) return std::nullopt;
  const auto count = static_cast<long long>(found.size());
  std::vector<std::string> names;
  // The address identifies the property to the user; the id is used when no address has been
  // entered.
  for (const Property* p : found) names.push_back(inQuotes(p->addressLine.empty() ? p->id : p->addressLine));
  Finding f = makeFinding(
      code, FindingSeverity::warning,
      std::to_string(count) + " " + noun + std::string(plural(count, "", "s")) + " still at the placeholder cost basis",
      joinTexts(names, ", ") + " " + std::string(plural(count, "has", "have")) + message);
  f.suggestedAction = action;
  // A finding has one location, so the link goes to the first property caught even when the
  // message lists several. The prefix has to end with a dot for the id to follow it.
  f.location = std::string(prefix) + found.front()->id;
  return f;
}

}  // namespace

// The figure is given twice, as the number to compare and in the message text. Both must follow
// the value a new home starts with: if that default changed and this did not, untouched homes
// would no longer be caught.
std::optional<Finding> homePlaceholderCostBasis(const PlanRuleContext& c) {
  return placeholderCostBasis(
      c.plan.homes, 250000, "G38_HOME_PLACEHOLDER_COST_BASIS", "home", "homes.",
      " a cost basis of exactly $250,000 — the value every new home starts with, not a computed default. If that's not "
      "your real original purchase price (plus improvements), any planned sale's taxable gain and §121 exclusion math "
      "will be based on the wrong number.",
      "Open Housing → Cost Basis and enter the real original purchase price. Add any capital improvements as separate "
      "cost-basis adjustments.");
}

// As for homes, but with the rental's own starting figure. The 15% band here runs from $170,000 to
// $230,000.
std::optional<Finding> rentalPlaceholderCostBasis(const PlanRuleContext& c) {
  return placeholderCostBasis(
      c.plan.rentals, 200000, "G39_RENTAL_PLACEHOLDER_COST_BASIS", "rental", "rentals.",
      " a cost basis of exactly $200,000 — the value every new rental starts with, not a computed default. Rental "
      "sales use this figure for both the taxable gain AND the depreciation-recapture split, so a wrong basis here "
      "misstates two numbers, not just one.",
      "Open Rental Property → Cost Basis and enter the real original purchase price. Add any capital improvements as "
      "separate cost-basis adjustments.");
}

// Reports the first rental in use that has no running costs at all. A rental with neither value
// nor income is taken as an empty entry and skipped; either one alone is enough to make it count.
std::optional<Finding> rentalNoExpenses(const PlanRuleContext& c) {
  for (const plan::RentalProperty& r : c.plan.rentals) {
    if (!(r.currentValue > 0 || r.monthlyRentalIncome > 0)) continue;
    // The monthly figure can be added to the yearly ones unscaled because the sum is compared only
    // with zero and is not shown. It must not be reused as a yearly total.
    const double expenses = r.annualTaxes + r.annualInsurance + r.annualRepairs + r.annualHoaFees + r.annualMgmtFees +
                            r.monthlyRentalExpenses;
    if (expenses > 0) continue;
    Finding f = makeFinding("G30_RENTAL_NO_EXPENSES", FindingSeverity::warning,
                            "No expenses budgeted for rental '" + r.description + "'",
                            "'" + r.description +
                                "' has real value/rental income but zero taxes, insurance, repairs, HOA, or management "
                                "fees defined.");
    f.suggestedAction = "Add at least property taxes and insurance under the Rentals tab for '" + r.description + "'.";
    f.location = "rentals." + r.id;
    return f;
  }
  return std::nullopt;
}

// Gathers every vehicle with a payment and no payoff year into one finding, unlike the mortgage
// rules, which stop at the first. The location is therefore the vehicles screen and not a single
// vehicle.
std::optional<Finding> vehicleLoanNoPayoff(const PlanRuleContext& c) {
  std::vector<std::string> names;
  for (const plan::Vehicle& v : c.plan.vehicles) {
    if (!(v.monthlyPayment > 0) || v.loanPayoffYear) continue;
    std::string name = v.make;
    // The space goes in only when there is a make to separate, so "Ford" and "Truck" give "Ford
    // Truck" and a missing make leaves no leading blank. If both are empty the fallback name is
    // used.
    if (!v.description.empty()) name += (name.empty() ? "" : " ") + v.description;
    names.push_back(orText(name, "Unnamed vehicle"));
  }
  if (names.empty()) return std::nullopt;
  const auto count = static_cast<long long>(names.size());
  Finding f = makeFinding("G20_VEHICLE_LOAN_NO_PAYOFF", FindingSeverity::warning, "Car loan has no payoff date",
                          std::string(plural(count, "A vehicle has", "Vehicles have")) +
                              " a monthly payment but no payoff year set: " + joinTexts(names, ", ") +
                              ". Without a payoff date the engine will charge the payment forever, overstating the "
                              "budget. Set the last payment month and year on the Vehicles tab.");
  f.location = "vehicles";
  return f;
}

// Reports the first vehicle of some value with no expense lines. The rule looks at whether lines
// exist, not at their amounts, so a single line of zero is enough to silence it.
std::optional<Finding> noVehicleExpenses(const PlanRuleContext& c) {
  for (const plan::Vehicle& v : c.plan.vehicles) {
    if (!(v.currentValue > 0) || !v.expenses.empty()) continue;
    std::string name = v.description;
    // The user's description is preferred; otherwise the name is built from make and year. With no
    // make and a year of "2019" the text is " 2019", which the trimming below turns into "2019".
    if (name.empty()) {
      name = v.make;
      if (v.year && !v.year->empty()) name += " " + *v.year;
      const auto first = name.find_first_not_of(' '), lastChar = name.find_last_not_of(' ');
      // A name of nothing but blanks has no first visible character, and taking a substring from
      // that position would throw. It becomes empty instead, so the fallback name applies.
      name = first == std::string::npos ? std::string() : name.substr(first, lastChar - first + 1);
    }
    name = orText(name, "this vehicle");
    const std::string value = dollars(v.currentValue);
    Finding f = makeFinding(
        "G27_NO_VEHICLE_EXPENSES", FindingSeverity::warning, "No expenses budgeted for '" + name + "'",
        "'" + name + "' is valued at " + value + " but has no expense lines (insurance, fuel, maintenance) defined.");
    f.question = "Your plan has '" + name + "' worth " + value +
                 ", but nothing set aside to insure, fuel or repair it. Have you added what it actually costs you to "
                 "run?";
    f.suggestedAction = "Add at least an insurance line under the Expenses for '" + name + "'.";
    f.location = "vehicles." + v.id;
    return f;
  }
  return std::nullopt;
}

// ---- gifts, trusts, heirs and beneficiary forms -----------------------------------

std::optional<Finding> giftExceedsAnnualExclusion(const PlanRuleContext& c) {
  // The limit comes from the reference data, so it follows the tax year loaded there; the built-in
  // figure serves only when the data has none.
  const double exclusion = c.refData.federal.giftTaxAnnualExclusion.value_or(19000);
  // The totals sit in a list, not a map, to keep recipients in the order they first appear in the
  // plan. That order decides who is reported, as the loop further down returns at the first one
  // over the limit.
  std::vector<std::pair<std::string, double>> byRecipient;
  for (const plan::LifetimeGift& g : c.plan.lifetimeGifts) {
    // A gift without a recipient cannot be added to anybody's total, and adding unnamed gifts
    // together would treat them as going to one person.
    if (!g.enabled || g.recipientName.empty()) continue;
    // The limit is per recipient, so gifts are added up before the test. Two gifts of $10,000 to
    // the same person make $20,000, which exceeds $19,000 though neither gift does alone. Names
    // must match exactly to be added together, and a total equal to the limit is allowed.
    auto it = std::find_if(byRecipient.begin(), byRecipient.end(),
                           [&](const auto& entry) { return entry.first == g.recipientName; });
    if (it == byRecipient.end()) byRecipient.emplace_back(g.recipientName, g.annualAmountTodayDollars);
    else it->second += g.annualAmountTodayDollars;
  }
  for (const auto& [who, total] : byRecipient) {
    if (!(total > exclusion)) continue;
    const std::string t = exactDollars(total), limit = exactDollars(exclusion);
    Finding f = makeFinding(
        "G33_GIFT_EXCEEDS_ANNUAL_EXCLUSION", FindingSeverity::info,
        "Gifts to " + who + " exceed the annual gift-tax exclusion",
        "Gifts to " + who + " total " + t + "/yr (today's $), above the " + limit +
            " annual gift-tax exclusion. This almost always just means a Form 709 filing requirement, not real tax "
            "owed — the lifetime unified exemption is in the multi-million-dollar range for most filers. This plan "
            "doesn't compute real gift tax; it's a heads-up, not a bill.");
    f.question = "You are giving " + who + " " + t + " a year, which is more than the " + limit +
                 " you can give someone before the IRS wants to hear about it. It usually means a form rather than a "
                 "tax bill. Have you looked into what filing it involves?";
    f.suggestedAction = "Talk to a tax professional if you're gifting well above the annual exclusion regularly.";
    f.location = "lifetimeGifts";
    return f;
  }
  return std::nullopt;
}

// Collects every trust and asset whose heirs' shares miss 100%, in either direction, into one
// finding that gives each sum.
std::optional<Finding> unbalancedBequestAllocation(const PlanRuleContext& c) {
  std::vector<std::string> items;
  const auto pct = [](double sum) { return toFixed(roundHalfUp(sum * 100), 0); };
  for (const plan::Trust& t : c.plan.trusts) {
    if (t.beneficiaryAllocations.empty()) continue;
    const double sum = allocationSum(t.beneficiaryAllocations);
    // The tolerance absorbs rounded shares: three of 0.333 sum to 0.999 and pass. A sum of 0.98 is
    // reported as 98%, and one of 1.1 as 110%.
    if (std::fabs(sum - 1) >= 0.01) items.push_back(inQuotes(orText(t.name, "Unnamed trust")) + " (" + pct(sum) + "%)");
  }
  // Applies the same test to assets. An asset held in a trust is skipped, since the trust's own
  // split is checked above. A missing or empty split means that nothing was divided, which is not
  // the same as divided wrongly, so it is skipped as well.
  const auto add = [&](const char* group, const std::string& description, const std::string* trust,
                       const std::optional<std::vector<plan::BequestAllocation>>& allocations) {
    if ((trust && !trust->empty()) || !allocations || allocations->empty()) return;
    const double sum = allocationSum(*allocations);
    if (std::fabs(sum - 1) >= 0.01)
      items.push_back(std::string(group) + " " + inQuotes(orText(description, "Unnamed")) + " (" + pct(sum) + "%)");
  };
  for (const plan::Home& h : c.plan.homes) add("home", h.description, trustOf(h.trustId), h.bequestAllocations);
  for (const plan::RentalProperty& r : c.plan.rentals)
    add("rental", r.description, trustOf(r.trustId), r.bequestAllocations);
  for (const plan::Investment& i : c.plan.investments)
    add("investment account", i.description, trustOf(i.trustId), i.bequestAllocations);
  for (const plan::Policy& p : c.plan.policies) add("policy", p.description, trustOf(p.trustId), p.bequestAllocations);
  if (items.empty()) return std::nullopt;
  const auto count = static_cast<long long>(items.size());
  Finding f = makeFinding(
      "G36_UNBALANCED_BEQUEST_ALLOCATION", FindingSeverity::warning,
      std::to_string(count) + " beneficiary allocation" + std::string(plural(count, "", "s")) + " don't sum to 100%",
      joinTexts(items, ", ") + " " + std::string(plural(count, "doesn't", "don't")) +
          " add up to 100% across their assigned heirs. The unallocated remainder is simply "
          "undesignated — this doesn't block anything, but is usually an oversight.");
  f.suggestedAction =
      "Open the Estate screen and adjust the percentages so each used allocation sums to 100%, or "
      "intentionally leave a remainder undesignated.";
  f.location = "estate";
  return f;
}

// Lists the irrevocable trusts that no enabled gift points to. Other trust types are passed over.
std::optional<Finding> unfundedIrrevocableTrust(const PlanRuleContext& c) {
  std::vector<std::string> names;
  for (const plan::Trust& t : c.plan.trusts) {
    if (t.type != plan::TrustType::irrevocable) continue;
    // The link is kept on the gift, not on the trust, so the gifts must be searched for each
    // trust. A disabled gift does not count as funding, and neither does one with no trust set.
    // The gift's amount is not examined.
    const bool funded = std::any_of(c.plan.lifetimeGifts.begin(), c.plan.lifetimeGifts.end(), [&](const auto& g) {
      const std::string* funds = g.fundsTrustId.value();
      return g.enabled && funds && *funds == t.id;
    });
    if (!funded) names.push_back(inQuotes(orText(t.name, "Unnamed trust")));
  }
  if (names.empty()) return std::nullopt;
  const auto count = static_cast<long long>(names.size());
  const std::string list = joinTexts(names, ", "), them = std::string(plural(count, "it", "them"));
  Finding f = makeFinding(
      "G37_UNFUNDED_IRREVOCABLE_TRUST", FindingSeverity::info,
      std::to_string(count) + " irrevocable trust" + std::string(plural(count, "", "s")) + " not yet funded",
      list + " " + std::string(plural(count, "is", "are")) +
          " set up as irrevocable but no enabled Lifetime Gift is tagged to fund " + them +
          ". An irrevocable trust only removes money from the taxable estate once a Lifetime "
          "Gift's \"Funds trust\" field is linked to it — until then it has zero effect on the "
          "plan.");
  f.question = "You have set up " + list + ", but nothing is going into " + them +
               ". A trust only moves anything out of your estate once it actually holds something. Have you decided "
               "what to put in " +
               them + "?";
  f.suggestedAction =
      "Open Lifetime Gifts and link a gift's \"Funds trust\" field to the trust, or leave the trust as "
      "revocable if funding isn't intended.";
  f.location = "estate";
  return f;
}

// Lists assets with no stated destination, but only once the plan has an heir or a trust. Before
// that every asset would be listed, and the message's remark that estate planning has been started
// would be untrue.
std::optional<Finding> assetNotAssignedToHeir(const PlanRuleContext& c) {
  if (c.plan.heirs.empty() && c.plan.trusts.empty()) return std::nullopt;
  std::vector<std::string> labels;
  // bequestStatus settles what counts as unassigned, so this rule only gathers labels. The
  // fallback label keeps an unnamed asset recognisable by its kind.
  const auto add = [&](const std::string& label, const char* fallback, const std::string* trust,
                       const std::optional<std::vector<plan::BequestAllocation>>& allocations) {
    if (bequestStatus(trust, allocations) == BequestStatus::unassigned) labels.push_back(orText(label, fallback));
  };
  for (const plan::Home& h : c.plan.homes) add(h.addressLine, "Home", trustOf(h.trustId), h.bequestAllocations);
  for (const plan::RentalProperty& r : c.plan.rentals)
    add(r.addressLine, "Rental property", trustOf(r.trustId), r.bequestAllocations);
  for (const plan::Investment& i : c.plan.investments)
    add(i.description, "Investment account", trustOf(i.trustId), i.bequestAllocations);
  for (const plan::Policy& p : c.plan.policies)
    add(p.description, "Insurance policy", trustOf(p.trustId), p.bequestAllocations);
  for (const plan::Vehicle& v : c.plan.vehicles)
    add(v.description, "Vehicle", trustOf(v.trustId), v.bequestAllocations);
  for (const plan::EquityGrant& g : c.plan.equityGrants) {
    // A grant worth nothing leaves nothing to pass on, so it is kept out of the count.
    if (!(equityGrantValue(g) > 0)) continue;
    // Grants come in several kinds held in a variant. The generic lambda is compiled for each of
    // them, so a new kind needs a description, a trust id and bequest allocations to fit in here.
    std::visit(
        [&](const auto& grant) {
          add(grant.description, "Equity grant", trustOf(grant.trustId), grant.bequestAllocations);
        },
        g.value);
  }
  for (const plan::CashAccount& a : c.plan.cashAccounts)
    add(a.description, "Cash account", trustOf(a.trustId), a.bequestAllocations);
  if (labels.empty()) return std::nullopt;
  const auto count = static_cast<long long>(labels.size());
  std::vector<std::string> names;
  // At most four names are quoted to keep the message short, while the count covers them all: six
  // assets give four names followed by "and 2 more". The 4 in the message below has to match this
  // limit.
  for (std::size_t i = 0; i < labels.size() && i < 4; ++i) names.push_back(inQuotes(labels[i]));
  const std::string n = std::to_string(count);
  Finding f = makeFinding(
      "G40_ASSET_NOT_ASSIGNED_TO_HEIR", FindingSeverity::info,
      n + " asset" + std::string(plural(count, "", "s")) + " not assigned to a trust or heir",
      joinTexts(names, ", ") + (count > 4 ? " and " + std::to_string(count - 4) + " more" : std::string()) + " " +
          std::string(plural(count, "has", "have")) +
          " no trust and no heir split entered — you've started estate planning elsewhere in this plan, but " +
          std::string(plural(count, "this one", "these")) +
          " would currently pass with no stated intent about who gets it.");
  f.question = "You have said where some of your things should go, but " + (count == 1 ? std::string("one") : n) +
               " still " + std::string(plural(count, "does", "do")) +
               " not name anyone. Have you decided who you want to have " + std::string(plural(count, "it", "them")) +
               "?";
  f.suggestedAction =
      "Open Estate → \"Assign assets to trusts / heirs\" and either pick a trust for each, or expand the "
      "row to split it directly among heirs.";
  f.location = "estate";
  return f;
}

// Raised by what the plan holds: one account in a bucket that passes by form, or one policy of
// whatever kind. No designation is read, so the finding says nothing about whether the forms are
// in order.
std::optional<Finding> beneficiaryDesignationReminder(const PlanRuleContext& c) {
  const bool formAccount = std::any_of(c.plan.investments.begin(), c.plan.investments.end(),
                                       [](const auto& inv) { return passesByBeneficiaryForm(inv.bucket); });
  if (!formAccount && c.plan.policies.empty()) return std::nullopt;
  Finding f = makeFinding(
      "G45_BENEFICIARY_DESIGNATION_REMINDER", FindingSeverity::info,
      "Beneficiary forms override the will — worth confirming they're current",
      "Retirement accounts and cash-value insurance policies pass to whoever is named on the account's own beneficiary "
      "form, not whoever a will or trust names — that designation legally controls even when it conflicts with "
      "everything else in an estate plan. It's a real, common gap: an outdated form (an ex-spouse still listed, a "
      "beneficiary who's since died, a form that was simply never filled out — which defaults to the estate and can "
      "mean probate) can undo an otherwise well-built plan. This app doesn't track the actual designation on file with "
      "each custodian — this is a timing reminder, not a check against something entered here.");
  f.question = "Have you checked that your beneficiary forms still say what you want them to?";
  f.suggestedAction =
      "Log into each retirement account and insurance policy directly with its custodian/insurer, confirm the named "
      "beneficiary and contingent beneficiary are both current — especially after a marriage, divorce, death in the "
      "family, or opening a new account — then record what you found under At-Death Checklist → Beneficiary "
      "designations so the next review starts from an answer rather than from scratch.";
  f.location = "assets";
  return f;
}

// ---- income streams -----------------------------------------------------------------

std::optional<Finding> pensionNoSurvivorBenefit(const PlanRuleContext& c) {
  // A survivor continuation matters only when there is a second person to receive it.
  if (c.plan.individuals.size() < 2) return std::nullopt;
  std::vector<const plan::RecurringIncome*> found;
  for (const plan::IncomeStream& s : c.plan.income) {
    const auto* r = recurring(s);
    // Only a continuation of exactly zero is reported; a small one still leaves the survivor
    // something. Jointly attributed income is skipped because it has no single owner whose death
    // would end it.
    if (!r || r->survivorBenefitPercent != 0 || r->attributedTo == plan::OwnerId::joint) continue;
    // The category is worked out by the engine's own function instead of being read from the
    // stream, so this rule and the projection agree on what is a pension or an annuity.
    const engine::IncomeCategory category = engine::incomeCategoryOf(*r);
    if (category == engine::IncomeCategory::pension || category == engine::IncomeCategory::annuity) found.push_back(r);
  }
  if (found.empty()) return std::nullopt;
  // The code, severity, location and advice are the same for one stream or several, so they are
  // set first. The title, question and message are filled in below, on one of two paths.
  Finding f;
  f.suggestedAction =
      "Confirm which payout option was actually elected. If it's joint-and-survivor, open Income and set Survivor "
      "Benefit % to match (commonly 50-100%, depending on the election). If it's genuinely single-life, this is "
      "expected — but worth planning the survivor's budget around.";
  f.location = "income";
  f.code = "G42_PENSION_NO_SURVIVOR_BENEFIT";
  f.severity = FindingSeverity::warning;
  // With a single stream the text can name the owner, the survivor and the yearly amount. With
  // several these may differ from stream to stream, so the second path lists only the names.
  if (found.size() == 1) {
    const plan::RecurringIncome& r = *found.front();
    // The first individual is the owner unless the stream belongs to the spouse, who is second,
    // and the survivor is the other of the two. The size check at the top already ensures that
    // both positions exist; the fallback words keep the text readable should that check ever be
    // loosened.
    const std::size_t ownerAt = r.attributedTo == plan::OwnerId::spouse ? 1 : 0;
    const std::string owner =
        ownerAt < c.plan.individuals.size() ? c.plan.individuals[ownerAt].name : std::string("its owner");
    const std::size_t otherAt = ownerAt == 0 ? 1 : 0;
    const std::string survivor =
        otherAt < c.plan.individuals.size() ? c.plan.individuals[otherAt].name : std::string("the survivor");
    // The plan stores a monthly amount, so $2,500 a month is shown as $30,000 a year.
    const std::string annual = dollars(r.monthlyAmountTodayDollars * 12);
    f.title = "'" + r.description + "' stops entirely if " + owner + " dies";
    f.question = inQuotes(r.description) + " pays " + annual + " a year, and stops completely the year " + owner +
                 " dies — " + survivor +
                 " would get nothing from it. Have you checked which payout option was actually chosen?";
    f.message = inQuotes(r.description) + " is set to a 0% survivor continuation — it stops completely the year " +
                owner + " dies, cutting off " + annual + "/yr (today's $) " + survivor +
                " was counting on. Most pensions and annuities offer a joint-and-survivor election that pays somewhat "
                "less now but continues to a surviving spouse.";
    return f;
  }
  std::vector<std::string> names;
  for (const auto* r : found) names.push_back(inQuotes(r->description));
  const std::string n = std::to_string(found.size());
  f.title = n + " pension/annuity streams stop entirely if their owner dies";
  f.question = n +
               " of your pensions or annuities stop completely the year their owner dies, leaving nothing for whoever "
               "is left. Have you checked which payout option was actually chosen for each?";
  f.message = joinTexts(names, ", ") +
              " are each set to a 0% survivor continuation — every one of them stops completely the year its owner "
              "dies. Most pensions and annuities offer a joint-and-survivor election that pays somewhat less now but "
              "continues to a surviving spouse.";
  return f;
}

// Finds FERS supplements that run beyond the year their owner turns 62 and lists them in one
// finding, each with the year it should stop.
std::optional<Finding> fersSupplementNoStop(const PlanRuleContext& c) {
  std::vector<std::string> items;
  for (const plan::IncomeStream& s : c.plan.income) {
    const auto* r = recurring(s);
    if (!r || r->category != plan::IncomeCategory::fers_supplement) continue;
    const plan::Individual* person = streamPerson(c.plan, r->attributedTo);
    const auto born = person ? birthYearOf(person->dateOfBirth) : std::nullopt;
    // Without a person behind the stream, or a birth year that can be read, there is no stop year
    // to compare with, so the stream is skipped.
    if (!born) continue;
    const int64_t stop = *born + 62;
    // For a person born in 1965 the last allowed year is 2027. A stop year of 2027 or earlier
    // passes; 2028, or no stop year at all, is reported with "should stop 2027".
    if (!r->stopYear || *r->stopYear > stop)
      items.push_back(r->description + " (should stop " + std::to_string(stop) + ")");
  }
  if (items.empty()) return std::nullopt;
  Finding f = makeFinding(
      "G55_FERS_SUPPLEMENT_NO_STOP", FindingSeverity::warning, "FERS Annuity Supplement runs past age 62",
      "The FERS Annuity Supplement ends the month you turn 62 — OPM stops paying it. " + joinTexts(items, "; ") +
          ". Because the supplement counts as guaranteed income, leaving it open-ended overstates your income floor "
          "for the whole rest of the projection, and most of that overstatement lands in late life.");
  f.question = "Your FERS supplement stops at 62, but the plan has it paying past then. Have you set its end year?";
  f.suggestedAction = "Set the stop year on the Income screen to the year that person turns 62.";
  f.location = "income";
  return f;
}

// Asks the user to confirm a benefit when a pension and Social Security appear together in a
// listed state. It states no error, which is why the severity is informational.
std::optional<Finding> nonCoveredPensionCheck(const PlanRuleContext& c) {
  if (!nonCoveredState(c.plan.taxes.state)) return std::nullopt;
  bool pension = false;
  double ss = 0;
  // The pension and the benefit are gathered over the whole household, so they may belong to
  // different people. They are recognised by different fields, the pension by category and the
  // benefit by tax treatment. Streams that pay nothing are ignored.
  for (const plan::IncomeStream& s : c.plan.income) {
    const auto* r = recurring(s);
    if (!r || !(r->monthlyAmountTodayDollars > 0)) continue;
    if (r->category == plan::IncomeCategory::pension) pension = true;
    // Benefits are added because the message quotes the household's monthly total: $1,800 and $900
    // appear as $2,700 a month.
    if (r->taxTreatment == plan::TaxTreatment::social_security) ss += r->monthlyAmountTodayDollars;
  }
  if (!pension || !(ss > 0)) return std::nullopt;
  Finding f = makeFinding(
      "G57_NON_COVERED_PENSION_CHECK", FindingSeverity::info, "Confirm the Social Security benefit beside this pension",
      "This plan has a pension and " + dollars(ss) +
          "/mo of Social Security, in a state where many public-school and government employees are outside Social "
          "Security entirely. Where that applies, a full career can produce little or no benefit — and a plan counting "
          "on one is overstating its guaranteed income permanently. It may well not apply to you: plenty of people "
          "hold "
          "both. There is no list that settles it, because coverage is granted per district and retirement system "
          "rather than per state, and even the published state lists disagree with each other. Your own Social "
          "Security statement does settle it — if your teaching or government years show little or no earnings, you "
          "were not covered. (Note this is NOT the old WEP/GPO reduction, which the Social Security Fairness Act "
          "repealed.)");
  f.question =
      "Did the job behind your pension actually pay into Social Security, or is this a benefit you may never "
      "receive?";
  f.suggestedAction =
      "Check your earnings record at https://www.ssa.gov/myaccount/, and set this benefit to what the statement "
      "actually projects.";
  f.location = "income";
  return f;
}

// A reminder to recheck exchange rates. It only counts flagged lines and converts nothing, as the
// plan works from the dollar amount on each line.
std::optional<Finding> foreignCurrencyLines(const PlanRuleContext& c) {
  long long incomes = 0, lines = 0;
  // Income streams are a variant, and the visit covers each kind, not just recurring income as in
  // the rules above. Every kind must therefore have a foreign-currency field for this to compile.
  for (const plan::IncomeStream& s : c.plan.income)
    if (std::visit([](const auto& v) { return v.foreignCurrency.value() != nullptr; }, s.value)) ++incomes;
  for (const plan::BudgetLineItem& b : c.plan.budget)
    if (b.foreignCurrency.value()) ++lines;
  const long long count = incomes + lines;
  if (count == 0) return std::nullopt;
  // Only the kinds that occur are named. One stream and two budget lines give "1 income stream and
  // 2 budget lines", while with no streams the text starts with the budget lines.
  std::vector<std::string> parts;
  if (incomes > 0) parts.push_back(std::to_string(incomes) + " income stream" + std::string(plural(incomes, "", "s")));
  if (lines > 0) parts.push_back(std::to_string(lines) + " budget line" + std::string(plural(lines, "", "s")));
  Finding f = makeFinding(
      "G35_FOREIGN_CURRENCY_LINES", FindingSeverity::info,
      std::to_string(count) + " line" + std::string(plural(count, " is", "s are")) + " flagged as foreign-currency",
      joinTexts(parts, " and ") +
          " are flagged as originally in a foreign currency. This is informational only — the plan "
          "still uses whatever USD amount is entered on each line. Exchange rates move; re-check "
          "them periodically rather than assuming the amount stays accurate.");
  f.suggestedAction =
      "Open the flagged income streams or budget lines and use \"Check today's rate\" to confirm the USD "
      "amount still reflects reality.";
  // When both kinds are flagged the link goes to the income screen, since a finding has one
  // location; the budget is used only when no income stream is flagged.
  f.location = incomes > 0 ? "income" : "budget";
  return f;
}

}  // namespace vel::health
