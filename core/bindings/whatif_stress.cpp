// The What If Explorer's stress tests at the JSON boundary: each reads the plan through
// the plan schema and the calendar year the page projects with, and writes its answer
// straight from the records.
#include <string>
#include <vector>

#include "bindings/args.hpp"
#include "bindings/decision_args.hpp"
#include "bindings/registry.hpp"
#include "lib/error.hpp"
#include "risk/history.hpp"
#include "whatif/stress.hpp"

namespace vel::whatif {
namespace {

namespace args = ::vel::ssa::args;

// Ladders, presets and schedules longer than any screen builds are refused: each rung
// is a projection and each offset a rate the engine carries.
constexpr size_t kMaxRungs = 20;
constexpr size_t kMaxYears = 400;

int64_t boundedInteger(const Json& a, const char* key, int64_t low, int64_t high) {
  const int64_t v = args::integer(a, key);
  if (v < low || v > high)
    throw Error(std::string("The value of ") + key + " must be from " + std::to_string(low) + " to " +
                std::to_string(high) + ".");
  return v;
}

double boundedNumber(const Json& a, const char* key, double low, double high) {
  const double v = args::number(a, key);
  if (v < low || v > high)
    throw Error(std::string("The value of ") + key + " must be from " + std::to_string(low) + " to " +
                std::to_string(high) + ".");
  return v;
}

plan::IndividualId personArg(const Json& a, const char* key) {
  plan::IndividualId id{};
  const std::string t = args::text(a, key);
  if (!plan::fromString(t, id)) throw Error("The person \"" + t + "\" is not \"primary\" or \"spouse\".");
  return id;
}

template <class T>
void writeNullable(std::string& out, const std::optional<T>& v) {
  if (v) writeJson(out, *v);
  else out += "null";
}

Json applyExplorerLeversJson(const Json& a) {
  const storage::ScenarioLevers levers = args::record(a, "levers", storage::parseScenarioLevers);
  const plan::Plan before = args::planRecord(a);
  const plan::Plan after = applyExplorerLevers(before, levers);
  // Levers that change nothing hand back the plan as it came, so its hash stays.
  return after == before ? args::raw(a, "plan") : plan::toJson(after);
}

void benefitCutLadderText(const Json& a, std::string& out) {
  std::vector<BenefitCutRung> rungs = defaultBenefitCutRungs();
  if (const Json* given = args::find(a, "rungs")) {
    if (!given->is_array() || given->size() > kMaxRungs)
      throw Error("The value of rungs must be a list of at most " + std::to_string(kMaxRungs) + " cuts.");
    rungs.clear();
    for (const Json& r : *given)
      rungs.push_back({boundedNumber(r, "percentReduction", 0, 1), boundedInteger(r, "startYear", 1900, 2100)});
  }
  writeJson(out, benefitCutLadder(args::planRecord(a), decisions::contextOf(a), rungs));
}

void benefitCutImpactText(const Json& a, std::string& out) {
  const plan::SsReduction reduction = args::record(a, "reduction", plan::parseSsReduction);
  const Json& given = args::list(a, "socialSecurityByYear");
  if (given.size() > kMaxYears)
    throw Error("The value of socialSecurityByYear must hold at most " + std::to_string(kMaxYears) + " years.");
  std::vector<YearAmount> years;
  for (const Json& y : given) years.push_back({args::integer(y, "year"), args::number(y, "amount")});
  writeJson(out, benefitCutImpact(reduction, years));
}

void workingYearsMoveEffectText(const Json& a, std::string& out) {
  writeNullable(out,
                workingYearsMoveEffect(args::planRecord(a), decisions::contextOf(a), args::text(a, "targetState")));
}

template <class T>
void writeList(std::string& out, const std::vector<T>& items) {
  out += '[';
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += ',';
    writeJson(out, items[i]);
  }
  out += ']';
}

void survivorPacesText(const Json&, std::string& out) { writeList(out, survivorPaces()); }

void survivorPaceTimelineText(const Json& a, std::string& out) {
  SurvivorPaceId pace{};
  const std::string paceText = args::text(a, "pace");
  if (!fromString(paceText, pace)) throw Error("The pace \"" + paceText + "\" is not one of the six paces.");
  writeNullable(out, survivorPaceTimeline(args::planRecord(a), decisions::contextOf(a), personArg(a, "deceasedId"),
                                          args::integer(a, "deathYear"), pace));
}

void longevityExtensionText(const Json& a, std::string& out) {
  writeJson(out,
            longevityExtension(args::planRecord(a), decisions::contextOf(a), boundedInteger(a, "targetAge", 0, 150)));
}

void forcedRetirementText(const Json& a, std::string& out) {
  writeJson(out,
            forcedRetirement(args::planRecord(a), decisions::contextOf(a), boundedInteger(a, "yearsEarlier", 0, 100)));
}

void incomeShockPresetsText(const Json&, std::string& out) { writeList(out, incomeShockPresets()); }

IncomeShockSpec specArg(const Json& a) {
  const Json& s = args::object(a, "spec");
  IncomeShockSpec spec;
  spec.gapYears = boundedInteger(s, "gapYears", 0, 60);
  spec.recoveryFraction = boundedNumber(s, "recoveryFraction", 0, 1);
  spec.replacementIncomeAnnual = boundedNumber(s, "replacementIncomeAnnual", 0, 1e9);
  spec.replacementIsTaxable = args::flag(s, "replacementIsTaxable", true);
  const std::string who = args::text(s, "who", "primary");
  if (!fromString(who, spec.who)) throw Error("The value of who must be primary, spouse or both.");
  spec.startYear = args::integer(s, "startYear");
  args::checkYear("startYear", static_cast<double>(spec.startYear));
  return spec;
}

void incomeShockText(const Json& a, std::string& out) {
  writeJson(out, incomeShock(args::planRecord(a), decisions::contextOf(a), specArg(a)));
}

Json elevatedRateScheduleJson(const Json& a) {
  const plan::RateSchedule schedule = args::record(a, "schedule", plan::parseRateSchedule);
  return plan::toJson(elevatedRateSchedule(schedule, boundedInteger(a, "startOffset", 0, 200),
                                           boundedInteger(a, "durationYears", 0, 200),
                                           boundedNumber(a, "rate", -0.5, 0.5)));
}

void inflationDecadeText(const Json& a, std::string& out) {
  const double rate = args::find(a, "rate") ? boundedNumber(a, "rate", -0.5, 0.5) : kInflationDecadeRate;
  writeJson(out, inflationDecade(args::planRecord(a), decisions::contextOf(a), boundedInteger(a, "startOffset", 0, 200),
                                 boundedInteger(a, "durationYears", 0, 200), rate));
}

void stressStoryRecordText(const Json& a, std::string& out) { writeJson(out, stressStoryRecord(args::planRecord(a))); }

void stressStoryText(const Json& a, std::string& out) {
  StressStoryMode mode{};
  if (!fromString(args::text(a, "mode"), mode)) throw Error("The value of mode must be worst or named.");
  const int64_t worstIndex = args::find(a, "worstIndex") ? boundedInteger(a, "worstIndex", 0, 1000) : 0;
  writeJson(out,
            stressStory(args::planRecord(a), decisions::contextOf(a), mode, worstIndex, args::optText(a, "episodeId")));
}

void backtestTabText(const Json& a, std::string& out) {
  writeJson(
      out, backtestTab(args::planRecord(a), decisions::contextOf(a), args::record(a, "allocation", risk::parseAssetMix),
                       risk::historicalSeriesById(args::text(a, "seriesId"))));
}

void monteCarloChartText(const Json& a, std::string& out) {
  const Json& given = args::list(a, "deterministicNetWorth");
  if (given.size() > kMaxYears)
    throw Error("The value of deterministicNetWorth must hold at most " + std::to_string(kMaxYears) + " years.");
  std::vector<double> netWorth;
  for (const Json& v : given) {
    if (!v.is_number()) throw Error("The value of deterministicNetWorth must be a list of numbers.");
    netWorth.push_back(v.get<double>());
  }
  writeJson(out,
            monteCarloChart(args::planRecord(a), args::record(a, "result", risk::parseMonteCarloResult), netWorth));
}

void rateModelText(const Json& a, std::string& out) { writeJson(out, rateModel(args::planRecord(a))); }

}  // namespace

VEL_EXPORT_TEXT("stressStoryRecord", stressStoryRecordText);
VEL_EXPORT_TEXT("stressStory", stressStoryText);
VEL_EXPORT("applyExplorerLevers", applyExplorerLeversJson);
VEL_EXPORT_TEXT("benefitCutLadder", benefitCutLadderText);
VEL_EXPORT_TEXT("benefitCutImpact", benefitCutImpactText);
VEL_EXPORT_TEXT("workingYearsMoveEffect", workingYearsMoveEffectText);
VEL_EXPORT_TEXT("survivorPaces", survivorPacesText);
VEL_EXPORT_TEXT("survivorPaceTimeline", survivorPaceTimelineText);
VEL_EXPORT_TEXT("longevityExtension", longevityExtensionText);
VEL_EXPORT_TEXT("forcedRetirement", forcedRetirementText);
VEL_EXPORT_TEXT("incomeShockPresets", incomeShockPresetsText);
VEL_EXPORT_TEXT("incomeShock", incomeShockText);
VEL_EXPORT("elevatedRateSchedule", elevatedRateScheduleJson);
VEL_EXPORT_TEXT("inflationDecade", inflationDecadeText);
VEL_EXPORT_TEXT("backtestTab", backtestTabText);
VEL_EXPORT_TEXT("monteCarloChart", monteCarloChartText);
VEL_EXPORT_TEXT("rateModel", rateModelText);

}  // namespace vel::whatif
