// What the computed answers share (the projection, the run summary and its sentences,
// the money and count texts, the budget totals) and the table from question to answer.
#include <algorithm>
#include <cmath>
#include <utility>

#include "lib/error.hpp"
#include "lib/schedule.hpp"
#include "lib/text.hpp"
#include "projection/compile.hpp"
#include "whatif/answer.hpp"
#include "whatif/answers.hpp"

namespace vel::whatif {

namespace answers {

// Turns a question id into a computed answer, and puts runs, money and counts into the wording the
// answers use. recommendAnswer looks the id up in answerFor's table, calls the function found with
// the caller's inputs, and turns a missing entry or a thrown exception into an error text. Answer
// functions build their result with answerWith and addStep, and project the plan through project.
// summarizeRun reduces a projection to a RunSummary, which runSentence and compareRunsSentence
// then put into words. Nothing here keeps state between calls except the constant lookup table.
engine::SimulationResult project(const plan::Plan& plan, const refdata::RefDataHandle& refData, int64_t currentYear) {
  return projectFor(plan, refData, currentYear);
}

// The division applies to everyNWeeks alone. If frequencyPerYear gives 52 for it and the interval
// is 4, that is 13 payments, so $100 becomes $1,300 a year. A missing, zero or negative interval
// skips the division, which also keeps a zero out of the divisor.
double annualAmount(double amount, plan::Frequency frequency, std::optional<int64_t> weekInterval) {
  double times = engine::frequencyPerYear(plan::toString(frequency));
  if (frequency == plan::Frequency::everyNWeeks && weekInterval && *weekInterval > 0)
    times /= static_cast<double>(*weekInterval);
  return amount * times;
}

bool isTaxDeferredBucket(plan::Bucket b) {
  using plan::Bucket;
  return b == Bucket::traditional_ira || b == Bucket::_401k || b == Bucket::tsp || b == Bucket::_403b ||
         b == Bucket::_457b || b == Bucket::sep_ira || b == Bucket::simple_ira;
}

bool isRothDestinationBucket(plan::Bucket b) {
  using plan::Bucket;
  return b == Bucket::roth_ira || b == Bucket::roth_401k || b == Bucket::roth_tsp;
}

PlanAnswer answerWith(std::string headline) {
  PlanAnswer a;
  a.headline = std::move(headline);
  return a;
}

void addStep(PlanAnswer& answer, std::string label, std::string detail) {
  answer.steps.push_back({std::move(label), std::move(detail)});
}

PlanAnswer oneStep(std::string headline, std::string label, std::string detail) {
  PlanAnswer a = answerWith(std::move(headline));
  addStep(a, std::move(label), std::move(detail));
  return a;
}

PlanAnswer findingAnswer(std::string headline, const health::Finding& finding) {
  return oneStep(std::move(headline), finding.title, finding.message);
}

// depletionYear is set only for a run that fell short, so its presence goes with lasted being
// false. A projection with no years reports an ending balance of 0 instead of reading the back of
// an empty list.
RunSummary summaryOf(const engine::SimulationResult& result) {
  RunSummary r;
  r.lasted = result.summary.moneyLastedFullHorizon;
  r.years = result.summary.yearsLasted;
  if (!r.lasted) r.depletionYear = result.summary.terminalYear;
  r.endingAtHorizon = result.yearResults.empty() ? 0 : result.yearResults.back().endingTotalInvestments;
  r.taxes = result.summary.totalTaxesPaid;
  return r;
}

std::string money(double amount) {
  // Rounding comes before the zero test so that an amount such as -0.4 is caught. A negative zero
  // compares equal to 0 and is replaced by plain 0.0, which keeps a minus sign off "$0".
  const double r = roundHalfUp(amount);
  return formatMoney(r == 0 ? 0.0 : r, 0);
}

// Adds a bare s, so pass only words with a regular plural. Zero takes the plural too: counted(0,
// "year") gives "0 years".
std::string plural(int64_t n, std::string_view word) {
  std::string w(word);
  if (n != 1) w += 's';
  return w;
}

std::string counted(int64_t n, std::string_view word) { return std::to_string(n) + " " + plural(n, word); }

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string answerOr(const AnswerInputs& in, const std::string& id, const std::string& fallback) {
  const auto it = in.answers.find(id);
  // An answer that is stored but empty counts as unanswered and also gets the fallback.
  return it == in.answers.end() || it->second.empty() ? fallback : it->second;
}

BudgetTotals budgetTotals(const plan::Plan& plan, int64_t currentYear) {
  // The plan's own budget lines as the projection counts them in its first retirement
  // year (each line's frequency or multiplier, its retirement amount, its years, its
  // inflation and the spending curve), carried back to today's dollars at the plan's
  // inflation; homes' loans and running costs are not budget lines and stay out.
  const engine::EnginePlan compiled = engine::compilePlan(plan);
  // The first retirement year can't lie in the past: a start of 2035 seen from 2026 gives 2035,
  // while a start of 2020 gives 2026.
  const int64_t year = std::max(plan.retirement.startYear, currentYear);
  // The inverse of the growth from today to that year. At a flat 3% from 2026 to 2035 growth is
  // about 1.305, so the factor is about 0.766 and $52,191 comes back as about $40,000.
  const double toToday = 1 / engine::carryForward(1, compiled.inflation, compiled.startYear, currentYear, year);
  BudgetTotals t;
  for (const engine::BudgetLineAmount& line : engine::budgetAmountsForYear(compiled, year, currentYear)) {
    // The compiled plan can hold lines that the user never entered as budget lines, such as a
    // home's costs. Matching on id keeps only those from plan.budget, so compiling must preserve
    // the ids.
    const bool planLine = std::any_of(plan.budget.begin(), plan.budget.end(),
                                      [&](const plan::BudgetLineItem& b) { return b.id == line.id; });
    if (!planLine) continue;
    (line.required ? t.required : t.optional) += line.annual * toToday;
  }
  // Summed from the two parts, so total equals required plus optional by construction.
  t.total = t.required + t.optional;
  return t;
}

// Homes, cash accounts or equity grants alone still count as empty; one budget line, investment or
// income stream is enough to make a comparison possible.
bool emptyForComparison(const plan::Plan& plan) {
  return plan.budget.empty() && plan.investments.empty() && plan.income.empty();
}

PlanAnswer emptyPlanAnswer() {
  PlanAnswer a;
  a.headline = "There isn't enough in this plan yet to compute a comparison.";
  a.steps.push_back({"Nothing to measure against",
                     "This question is answered by re-running your plan under a changed assumption, which needs "
                     "spending, accounts, or income entered first."});
  return a;
}

// Scans the table for an exact match and returns nullptr when there is none, which recommendAnswer
// reports as a question without a computed answer. An answer function can be reached by id only
// once it is listed here.
AnswerFn answerFor(std::string_view id) {
  // Built once, on the first call. The keys are views of string literals, which live as long as
  // the program; a key made from a temporary string would dangle.
  static const std::vector<std::pair<std::string_view, AnswerFn>> table = {
      {"afford-retire-now", affordRetireNow},
      {"how-much-do-i-need", howMuchDoINeed},
      {"fi-without-retiring", fiWithoutRetiring},
      {"healthcare-exceeds-assumptions", healthcareExceedsAssumptions},
      {"future-tax-law", futureTaxLaw},
      {"rent-a-room", rentARoom},
      {"rv-timeshare", rvTimeshare},
      {"alimony-child-support", alimonyChildSupport},
      {"relocate-state", relocateState},
      {"sell-downsize-stay", sellDownsizeStay},
      {"reverse-mortgage-heloc", reverseMortgageHeloc},
      {"fee-drag", feeDrag},
      {"medicare-irmaa", medicareIrmaa},
      {"niit", niit},
      {"rmd-effects", rmdEffects},
      {"next-dollar-account", nextDollarAccount},
      {"backdoor-roth", backdoorRoth},
      {"mega-backdoor-roth", megaBackdoorRoth},
      {"max-employer-match", maxEmployerMatch},
      {"emergency-fund", emergencyFund},
      {"lose-employer-coverage", loseEmployerCoverage},
      {"qcd", qcd},
      {"pension-survivor-option", pensionSurvivorOption},
      {"diversify-employer-stock", diversifyEmployerStock},
      {"capital-gains-harvest", capitalGainsHarvest},
      {"retire-before-59-5", retireBefore595},
      {"ss-benefit-cut", ssBenefitCut},
      {"spousal-survivor-benefits", spousalSurvivorBenefits},
      {"college-grad-school", collegeGradSchool},
      {"ltc-needed", ltcNeeded},
      {"minimum-estate", minimumEstate},
      {"lifetime-gifts-charitable", lifetimeGiftsCharitable},
      {"diversify-heir-bequests", diversifyHeirBequests},
  };
  for (const auto& [key, fn] : table)
    if (key == id) return fn;
  return nullptr;
}

}  // namespace answers

ScenarioCatalogue scenarioCatalogue() { return {scenarioGroups(), scenarioQuestions()}; }

QuestionAnswerResult recommendAnswer(std::string_view id, const AnswerInputs& in) {
  QuestionAnswerResult out;
  const answers::AnswerFn fn = answers::answerFor(id);
  if (!fn) {
    out.ok = false;
    out.error = "This question has no answer computed from the plan; its other panels show where it is answered.";
    return out;
  }
  // A projection that fails (a plan the engine cannot run) is reported in the answer's
  // place rather than taking the question view down.
  try {
    // ok is set only after the function returns, so a throw can't leave a result marked as good.
    out.answer = fn(in);
    out.ok = true;
  } catch (const std::exception& e) {
    out.ok = false;
    out.error = std::string("This answer couldn't be computed from the plan as entered: ") + e.what();
  }
  return out;
}

RunSummary summarizeRun(const plan::Plan& plan, const refdata::RefDataHandle& refData, int64_t currentYear) {
  return answers::summaryOf(answers::project(plan, refData, currentYear));
}

// Returns a clause without a capital or a full stop, for the caller to place inside a sentence.
std::string runSentence(const RunSummary& run) {
  if (run.lasted)
    return "the money lasts all " + std::to_string(run.years) + " modeled years, ending at " +
           answers::money(run.endingAtHorizon);
  return "the money runs out in " + std::to_string(run.depletionYear.value_or(0)) + " — " + std::to_string(run.years) +
         " years in";
}

// Covers the four combinations of lasting and falling short. The two mixed cases come last, so by
// then baseline.lasted alone tells which way the plan moved.
std::string compareRunsSentence(const RunSummary& baseline, const RunSummary& variant) {
  const auto year = [](const RunSummary& r) { return std::to_string(r.depletionYear.value_or(0)); };
  // The difference is absolute, so the sentence doesn't say which run ends higher: $900,000
  // against $1,000,000 reads "$100,000" in either order.
  if (baseline.lasted && variant.lasted)
    return "Both runs fund the full horizon; the ending balance differs by " +
           answers::money(std::fabs(baseline.endingAtHorizon - variant.endingAtHorizon)) + ".";
  if (!baseline.lasted && !variant.lasted) {
    if (baseline.depletionYear == variant.depletionYear)
      return "Both runs run short in " + year(baseline) + ", so this doesn't change when the money lasts until.";
    return "Depletion moves from " + year(baseline) + " to " + year(variant) + ".";
  }
  if (baseline.lasted)
    return "This is what moves the plan from funding the full horizon to running short in " + year(variant) + ".";
  return "This is what moves the plan from running short in " + year(baseline) + " to funding the full horizon.";
}

}  // namespace vel::whatif
