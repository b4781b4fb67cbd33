// The strategy profile's dimensions, the plan's readings of them, the comparison with
// a person's answers, and the rules that report a gap of two steps or more.
#include "health/strategy.hpp"

#include <algorithm>
#include <cmath>

#include "health/coverage.hpp"
#include "health/finding_text.hpp"
#include "health/plan_quantities.hpp"
#include "health/rules.hpp"
#include "lib/text.hpp"

namespace vel::health {
namespace {

// Order matters: the rules at the end of the file pick their dimension by position, so moving a
// row would make a rule report under another row's code. The ids matter too, as
// planStrategyReading and the stored answers are matched on them. Of the two short answers in each
// row, the first is the low end of the scale (mark 1) and the second the high end (mark 5).
constexpr std::array<StrategyDimension, 6> kDimensions = {{
    {"safety", "Income certainty", "Essentials paid by guaranteed income, or by the portfolio?", "Portfolio is fine",
     "Guaranteed income", "/lifetime-income", "Lifetime Income", "S01_INCOME_CERTAINTY_GAP", "income"},
    {"commitment", "Commitment vs optionality", "Lock money in for life, or keep it movable?", "Keep it movable",
     "Commit for certainty", "/lifetime-income", "Lifetime Income", "S02_COMMITMENT_GAP", "investments"},
    {"frontLoading", "Spending shape", "Spend more in the early years, or level throughout?", "Level", "Front-load",
     "/policy-comparison", "Compare spending policies", "S03_SPENDING_SHAPE_GAP", "budget"},
    {"liquidity", "Liquidity", "How much cash within easy reach?", "A little", "A deep reserve", "/assets",
     "Assets — emergency fund", "S04_LIQUIDITY_GAP", "investments"},
    {"legacy", "Legacy", "Leave something behind, or spend it in your lifetime?", "Spend it", "Leave something",
     "/estate", "Estate", "S05_LEGACY_GAP", "estate"},
    {"complexity", "Complexity", "Several moving parts, or the simplest thing that works?", "Simplest",
     "Several strategies", "/strategy-hub", "Decide", "S06_COMPLEXITY_GAP", "settings"},
}};

// Limits are tested before rounding, so the result stays within 1 to 5 and the cast cannot
// overflow on a huge ratio. Halves go up: 3.5 gives 4.
int clampMark(double x) {
  if (x < 1) return 1;
  if (x > 5) return 5;
  return static_cast<int>(roundHalfUp(x));
}
// Spreads a share from 0 to 1 over the five marks: 0 gives 1, 0.5 gives 3 and 1 gives 5. A share
// of 0.3 makes 2.2, which rounds to 2.
int markFromShare(double f) { return clampMark(1 + 4 * f); }
std::string strategyWholePercent(double f) { return toFixed(roundHalfUp(f * 100), 0) + "%"; }

// Reads the weakest year rather than an average, so one thin year sets the mark. Without a
// projection, or without coverage to read, the mark is empty but the text still says why.
StrategyReading safety(const plan::Plan& p, const engine::SimulationResult* result, int64_t currentYear) {
  if (!result)
    return {std::nullopt, "Needs the projection to read how much of essential spending guaranteed income covers."};
  const auto coverage = guaranteedIncomeCoverage(p, *result, currentYear);
  if (!coverage) return {std::nullopt, "The projection has no retirement years to read a floor from."};
  // Coverage beyond full need counts as 1, so neither the mark nor the percentage goes past the
  // top. Example: 0.62 makes 3.48, which is mark 3 and "62%".
  const double r = std::clamp(coverage->minCoverage, 0.0, 1.0);
  return {markFromShare(r), "Guaranteed income covers " + strategyWholePercent(r) +
                                " of essential spending in the thinnest year (" +
                                std::to_string(coverage->minCoverageYear) + ")."};
}

// Weighs by balance, not by number of accounts: 50,000 of annuity cash value in a total of 200,000
// is a share of 0.25, which gives mark 2.
StrategyReading commitment(const plan::Plan& p) {
  double total = 0, committed = 0;
  for (const plan::Investment& inv : p.investments) {
    total += inv.balance;
    if (inv.bucket == plan::Bucket::annuity_cash_value) committed += inv.balance;
  }
  // Prevents a division by zero. An empty mark also keeps this dimension from producing a gap
  // finding.
  if (total <= 0) return {std::nullopt, "No investable balances to read a commitment share from."};
  return {markFromShare(committed / total),
          strategyWholePercent(committed / total) +
              " of investable balances is in contracts that pay for life or carry a surrender charge."};
}

// A curve that is missing, switched off or has fewer than two points is a real reading of 1, not
// an unknown, so it is compared with the person's answer.
StrategyReading frontLoading(const plan::Plan& p) {
  const auto& curve = p.retirement.spendingPhaseCurve;
  if (!curve || !curve->enabled || curve->points.size() < 2)
    return {1, "No spending curve is set, so discretionary spending is level throughout retirement."};
  // Sorts a copy, because the plan is read-only here and its points may be stored in any order.
  // Points for the same year keep their stored order.
  auto points = curve->points;
  std::stable_sort(points.begin(), points.end(),
                   [](const auto& a, const auto& b) { return a.yearsIntoRetirement < b.yearsIntoRetirement; });
  const double first = points.front().multiplier, last = points.back().multiplier;
  // The first multiplier is the divisor in the next step.
  if (first <= 0) return {std::nullopt, "The spending curve starts at zero, which cannot be read as a shape."};
  const double drop = 1 - last / first;
  // Each fall of an eighth adds one mark: from 1.0 to 0.75 is a drop of 0.25, giving 1 + 2 = 3,
  // and a drop of half or more reaches 5. A rise makes the drop negative, which is floored at zero
  // and reads as 1. Points between the first and last have no effect.
  return {clampMark(1 + std::max(0.0, drop) * 8),
          "Discretionary spending is set to " +
              (last >= first ? std::string("hold or rise") : "fall by " + strategyWholePercent(drop)) +
              " from the first curve point to the last."};
}

// Only cash accounts count as cash and only budget lines marked Required count as essentials.
StrategyReading liquidity(const plan::Plan& p) {
  double cash = 0, essentials = 0;
  for (const plan::CashAccount& a : p.cashAccounts) cash += a.balance;
  // Through the plan's one frequency table: a daily line counts every day.
  for (const plan::BudgetLineItem& b : p.budget)
    if (b.priority == plan::Priority::Required)
      essentials += annualAmount(b.amount, b.frequency, b.frequencyMultiplier, b.weekInterval);
  if (essentials <= 0) return {std::nullopt, "No required spending is entered, so months of cover cannot be read."};
  // The yearly total is turned into a monthly one first. With 30,000 in cash and 60,000 a year of
  // essentials, that is 6 months, and against a target of 12 the share is 0.5, giving mark 3.
  const double months = cash / (essentials / 12), target = p.settings.emergencyFundTargetMonths;
  // A target of zero or less counts as fully met, which gives mark 5 and avoids dividing by it.
  // Cash beyond the target earns nothing extra.
  return {markFromShare(target <= 0 ? 1 : std::min(1.0, months / target)),
          "Cash covers " + toFixed(months, 1) + " months of required spending against a target of " +
              formatNumber(target) + "."};
}

StrategyReading legacy(const plan::Plan& p, const engine::SimulationResult* result) {
  const plan::BequestGoal& goal = p.retirement.bequestGoal;
  // Tested before the projection is looked at, so a plan without a goal gets mark 1 even when no
  // result is passed.
  if (!goal.enabled || goal.amountTodayDollars <= 0)
    return {1, "No bequest goal is set; the plan spends for the household's own lifetime."};
  if (!result) return {std::nullopt, "Needs the projection to read what is left against the goal."};
  // Capped at 1, so a surplus over the goal reads the same as meeting it. Ending with 300,000
  // against a goal of 400,000 gives 0.75, which is mark 4.
  const double share = std::min(1.0, result->summary.terminalBalance / goal.amountTodayDollars);
  return {markFromShare(share), "The projection ends with " + strategyWholePercent(share) + " of the " +
                                    (goal.kind == plan::BequestGoalKind::heirs ? "heirs" : "charity") +
                                    " goal on hand."};
}

// The detail level gives a base of 1, 2 or 3, and each saved strategy adds half a mark up to 2.
// Standard detail with three saved is 2 + 1.5 = 3.5, which rounds up to 4.
StrategyReading complexity(const plan::Plan& p) {
  const auto saved = static_cast<long long>(p.whatIfs.size());
  const plan::DetailLevel level = p.settings.detailLevel;
  const double base = level == plan::DetailLevel::simple ? 1 : level == plan::DetailLevel::standard ? 2 : 3;
  return {clampMark(base + std::min(2.0, static_cast<double>(saved) / 2)),
          "Detail level is " + std::string(plan::toString(level)) + " and the plan holds " + std::to_string(saved) +
              " saved " + std::string(plural(saved, "strategy", "strategies")) + "."};
}

// Empty both when the person has no profile and when this one question was left unanswered.
std::optional<int> answerOf(const plan::Individual& person, std::string_view id) {
  if (!person.strategyProfile) return std::nullopt;
  const auto& answers = person.strategyProfile->answers;
  const auto* answer = answers.find(std::string(id));
  return answer ? std::optional<int>(static_cast<int>(*answer)) : std::nullopt;
}

// The first person's date the profile was taken, and the gap finding of a dimension.
std::optional<Finding> strategyGapFinding(const StrategyDimension& d, const plan::Plan& p,
                                          const engine::SimulationResult* result, int64_t currentYear) {
  // `person` points into the plan's own list, so it holds only as long as that plan does. The sign
  // of `distance` tells the direction: positive leans to the dimension's right-hand answer,
  // negative to the left.
  struct Kept {
    const plan::Individual* person;
    int distance;
  };
  std::vector<Kept> kept;
  // The first person with a profile, whether or not they have a gap. The date in the message is
  // theirs, even when the gap belongs to someone else.
  const plan::Individual* firstWithProfile = nullptr;
  StrategyReading reading;
  // The reading depends on the plan and not on the person, so it is worked out once, and not at
  // all when nobody has a profile.
  bool read = false;
  for (const plan::Individual& person : p.individuals) {
    if (!hasStrategyProfile(person)) continue;
    if (!firstWithProfile) firstWithProfile = &person;
    const auto stated = answerOf(person, d.id);
    if (!read) {
      reading = planStrategyReading(d, p, result, currentYear);
      read = true;
    }
    // With either side unknown there is nothing to compare, so the person is passed over.
    if (!stated || !reading.mark) continue;
    const int distance = *stated - *reading.mark;
    // Two steps is the threshold: an answer of 5 against a plan mark of 2 is kept with distance 3,
    // while 3 against 2 is not. compareStrategyProfile uses the same limit, and the two must
    // change together or the table and the findings will disagree.
    if (std::abs(distance) >= 2) kept.push_back({&person, distance});
  }
  if (kept.empty()) return std::nullopt;
  std::vector<std::string> leans;
  for (const Kept& k : kept)
    leans.push_back(k.person->name + " leans toward \"" + asciiLower(k.distance > 0 ? d.right : d.left) + "\"");
  // The title opens the heading in its own case, and the lower-case form is for use inside
  // sentences.
  const std::string title(d.title), topic = asciiLower(d.title);
  std::string message = joinTexts(leans, "; ") + ". The plan: " + reading.says;
  if (firstWithProfile && !firstWithProfile->strategyProfile->takenAt.empty())
    message += " Profile taken " + firstWithProfile->strategyProfile->takenAt + ".";
  Finding f =
      makeFinding(d.code, FindingSeverity::info, title + ": what they said and what the plan does sit apart", message);
  // Names the person when just one has a gap, and says "they" when several do.
  f.question = "On " + topic + ", does the plan do what " + (kept.size() == 1 ? kept.front().person->name : "they") +
               " said they wanted?";
  f.suggestedAction = "This is a discrepancy between two things the household can both see, not a fault in either. " +
                      std::string(d.toolLabel) + " is where the trade-off on " + topic +
                      " is worked in the household's own figures — what closing the gap would cost, and what leaving "
                      "it would mean. The profile can be retaken on the Household hub if the answer has changed.";
  f.location = std::string(d.location);
  return f;
}

// The year guaranteed-income coverage counts from: the caller's, else the year the
// plan was last saved.
int64_t coverageYear(const SimRuleContext& c) {
  if (c.currentYear) return *c.currentYear;
  if (const auto y = engine::yearOfDate(c.plan.meta.updatedAt)) return *y;
  // Last resort, when no current year was passed and no year can be read from the save date.
  return c.plan.retirement.startYear;
}

}  // namespace

const std::array<StrategyDimension, 6>& strategyDimensions() { return kDimensions; }

StrategyReading planStrategyReading(const StrategyDimension& d, const plan::Plan& p,
                                    const engine::SimulationResult* result, int64_t currentYear) {
  if (d.id == "safety") return safety(p, result, currentYear);
  if (d.id == "commitment") return commitment(p);
  if (d.id == "frontLoading") return frontLoading(p);
  if (d.id == "liquidity") return liquidity(p);
  if (d.id == "legacy") return legacy(p, result);
  // The fallback for every id not matched above, so a new dimension needs its own line before this
  // one or it will be read as complexity.
  return complexity(p);
}

// A profile that exists but holds no answers counts as none.
bool hasStrategyProfile(const plan::Individual& person) {
  return person.strategyProfile && !person.strategyProfile->answers.empty();
}

// Returns a row for each dimension in table order, answered or not, so the caller can show them
// all. Distance and verdict are filled in only when both the answer and the plan's mark are known.
std::vector<StrategyComparisonRow> compareStrategyProfile(const plan::Individual& person, const plan::Plan& plan,
                                                          const engine::SimulationResult* result, int64_t currentYear) {
  std::vector<StrategyComparisonRow> rows;
  for (const StrategyDimension& d : kDimensions) {
    StrategyComparisonRow row;
    // Points into the constant table, so the row may outlive the plan it was built from.
    row.dimension = &d;
    row.stated = answerOf(person, d.id);
    row.plan = planStrategyReading(d, plan, result, currentYear);
    if (row.stated && row.plan.mark) {
      row.distance = *row.stated - *row.plan.mark;
      row.verdict = std::abs(*row.distance) >= 2 ? StrategyVerdict::gap : StrategyVerdict::aligned;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// ---- the rules ------------------------------------------------------------------------

std::optional<Finding> incomeCertaintyGap(const SimRuleContext& c) {
  // Needs the projection and the year, as the income reading uses both. This is why it is a
  // projection rule, not a plan rule.
  return strategyGapFinding(kDimensions[0], c.plan, &c.result, coverageYear(c));
}
std::optional<Finding> commitmentGap(const PlanRuleContext& c) {
  // No projection is at hand in a plan rule, and this reading does not use one. The year passed is
  // not used either, since only the income reading takes it. The same holds for the other plan
  // rules below.
  return strategyGapFinding(kDimensions[1], c.plan, nullptr, c.plan.retirement.startYear);
}
std::optional<Finding> spendingShapeGap(const PlanRuleContext& c) {
  return strategyGapFinding(kDimensions[2], c.plan, nullptr, c.plan.retirement.startYear);
}
std::optional<Finding> liquidityGap(const PlanRuleContext& c) {
  return strategyGapFinding(kDimensions[3], c.plan, nullptr, c.plan.retirement.startYear);
}
std::optional<Finding> legacyGap(const SimRuleContext& c) {
  // The projection is needed for the balance left at the end. The year is passed along but plays
  // no part in this reading.
  return strategyGapFinding(kDimensions[4], c.plan, &c.result, coverageYear(c));
}
std::optional<Finding> complexityGap(const PlanRuleContext& c) {
  return strategyGapFinding(kDimensions[5], c.plan, nullptr, c.plan.retirement.startYear);
}

}  // namespace vel::health
