// The care-funding functions callable by name across the JSON boundary.
#include <cmath>

#include "bindings/registry.hpp"
#include "care/funding.hpp"
#include "lib/error.hpp"
#include "refdata/store.hpp"

namespace vel::care {
namespace {

// T is named by the caller because it cannot be deduced from the arguments. The text in what opens
// the error sentence, so it is passed as a capitalized phrase such as "The quote".
template <class T, class Parse>
T parsed(const Json& value, Parse parse, const char* what) {
  T out{};
  schema::Context ctx;
  if (!parse(value, out, ctx))
    throw Error(std::string(what) + " cannot be read: " + refdata::describeIssues(ctx.issues));
  return out;
}

// Treats a null like a missing key. The result refers into args and is valid only as long as args
// is.
const Json& required(const Json& args, const char* key) {
  auto it = args.find(key);
  if (it == args.end() || it->is_null()) throw Error(std::string("The value of \"") + key + "\" is missing.");
  return *it;
}

// Numbers sent as text are refused, not converted.
double numberArg(const Json& args, const char* key) {
  const Json& v = required(args, key);
  if (!v.is_number()) throw Error(std::string("The value of \"") + key + "\" must be a number.");
  return v.get<double>();
}

// A year given as a number must be a whole one within reach of any plan.
int64_t yearArg(const Json& args, const char* key) {
  const double v = numberArg(args, key);
  // The range test is written as a negation so that NaN, which fails every comparison, is refused
  // too. 2030.0 passes and 2030.5 does not. Checking before the cast below keeps the conversion to
  // an integer well defined.
  if (!(v >= 1900 && v <= 2200) || v != std::floor(v))
    throw Error(std::string("The value of \"") + key + "\" must be a whole year.");
  return static_cast<int64_t>(v);
}

CarePerson personArg(const Json& args) {
  // Leaving the key out means the primary person; any other text than the two names is an error,
  // so a misspelling cannot quietly pick someone.
  const std::string who = args.value("forIndividual", "primary");
  if (who == "primary") return CarePerson::primary;
  if (who == "spouse") return CarePerson::spouse;
  throw Error("The person cared for must be \"primary\" or \"spouse\".");
}

Json optionJson(const std::optional<FundingOption>& o) { return o ? refdata::toJson(*o) : Json(nullptr); }

// {"quote": the plan's ltcQuote or null} → FundingOption or null.
Json quoteFundingOptionExport(const Json& args) {
  auto it = args.find("quote");
  // Having no quote is a normal state and answers null, whereas a quote that is present but
  // malformed throws. A readable quote can also give null, when quoteFundingOption returns no
  // option.
  if (it == args.end() || it->is_null()) return nullptr;
  return optionJson(quoteFundingOption(parsed<plan::LtcQuote>(*it, plan::parseLtcQuote, "The quote")));
}

// {"card", "premium": {annual, basis}, "monthlyBenefit", "benefitGrowth"?} → FundingOption.
Json rateCardFundingOptionExport(const Json& args) {
  const auto card = parsed<refdata::LtcRateCard>(required(args, "card"), refdata::parseLtcRateCard, "The rate card");
  const Json& premiumJson = required(args, "premium");
  refdata::CardQuote premium{};
  premium.annual = numberArg(premiumJson, "annual");
  // The basis may be left out, unlike the annual amount, which has to be a number.
  premium.basis = premiumJson.value("basis", "");
  // Stays empty when the key is absent or null, so rateCardFundingOption can tell "not given" from
  // a growth of 0.
  std::optional<double> growth;
  if (auto g = args.find("benefitGrowth"); g != args.end() && !g->is_null()) {
    if (!g->is_number()) throw Error("The value of \"benefitGrowth\" must be a number.");
    growth = g->get<double>();
  }
  return refdata::toJson(rateCardFundingOption(card, premium, numberArg(args, "monthlyBenefit"), growth));
}

Json timingJson(const CareTiming& t) {
  // The end year is the first one after care: a start of 2040 with an end of 2043 covers 2040,
  // 2041 and 2042.
  return Json{{"startAge", t.startAge},
              {"startYear", t.startYear},
              {"endYearExclusive", t.endYearExclusive},
              {"yearsModeled", t.yearsModeled}};
}

// {"plan", "args": {currentYear, forIndividual, scenario}} → {startAge, startYear, endYearExclusive, yearsModeled}.
Json careTimingExport(const Json& args) {
  const engine::EnginePlan plan = engine::compilePlan(required(args, "plan"));
  // The year and person are read from this inner object, not from the outer one that holds the
  // plan.
  const Json& a = required(args, "args");
  const auto scenario =
      parsed<refdata::CareScenario>(required(a, "scenario"), refdata::parseCareScenario, "The care scenario");
  // Only the duration is used from the scenario, yet the whole scenario has to parse first.
  return timingJson(careTiming(plan, yearArg(a, "currentYear"), personArg(a), scenario.durationYears));
}

// {"plan", "stdDev"} → {good, moderate, bad, stepPct, crashPct, accountRateRange}.
Json returnScenariosExport(const Json& args) {
  const engine::EnginePlan plan = engine::compilePlan(required(args, "plan"));
  const double stdDev = numberArg(args, "stdDev");
  // The negated comparison catches NaN and isfinite catches infinity; 0 is allowed.
  if (!(stdDev >= 0) || !std::isfinite(stdDev)) throw Error("The standard deviation must be a number of at least 0.");
  const ReturnScenarios r = returnScenarios(plan, stdDev);
  // Remains null when there is no account rate range, so the key is present in every answer.
  Json range = nullptr;
  if (r.accountRateRange) range = Json{{"min", r.accountRateRange->first}, {"max", r.accountRateRange->second}};
  return Json{{"good", r.good},       {"moderate", r.moderate}, {"bad", r.bad},
              {"stepPct", r.stepPct}, {"crashPct", r.crashPct}, {"accountRateRange", range}};
}

// {"today": ISO date} → a new LtcQuote.
Json blankLtcQuoteExport(const Json& args) {
  const Json& today = required(args, "today");
  if (!today.is_string()) throw Error("The value of \"today\" must be a date.");
  // The date comes from the caller, so a new quote does not depend on this machine's clock.
  return plan::toJson(blankLtcQuote(today.get<std::string>()));
}

}  // namespace

// These registrations are how the functions are reached from outside, since the functions
// themselves are local to this source file.
VEL_EXPORT("quoteFundingOption", quoteFundingOptionExport);
VEL_EXPORT("rateCardFundingOption", rateCardFundingOptionExport);
VEL_EXPORT("careTiming", careTimingExport);
VEL_EXPORT("returnScenarios", returnScenariosExport);
VEL_EXPORT("blankLtcQuote", blankLtcQuoteExport);

}  // namespace vel::care
