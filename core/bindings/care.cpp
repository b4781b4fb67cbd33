// Long-term-care costs, premiums, rate cards and care funding, callable by name
// across the JSON boundary.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "bindings/args.hpp"
#include "bindings/care_args.hpp"
#include "bindings/registry.hpp"
#include "care/comparison.hpp"
#include "care/costs.hpp"
#include "care/funding.hpp"
#include "lib/error.hpp"
#include "lib/text.hpp"
#include "refdata/care.hpp"
#include "refdata/lookups.hpp"
#include "refdata/store.hpp"

namespace vel::refdata {
namespace {

// Runs one of the schema parsers on a JSON value and turns a false result into an Error, so
// callers never see a half-filled T. The text in `what` becomes the subject of the sentence, as in
// "The rate card cannot be read: ", followed by the issues the parser left in the context.
template <class T, class Parse>
T parsed(const Json& value, Parse parse, const char* what) {
  T out{};
  schema::Context ctx;
  if (!parse(value, out, ctx)) throw Error(std::string(what) + " cannot be read: " + describeIssues(ctx.issues));
  return out;
}

// Absent, null and text values all end in the same error, so a number sent as the string "65" is
// refused rather than converted.
double numberArg(const Json& args, const char* key) {
  auto it = args.find(key);
  if (it == args.end() || !it->is_number()) throw Error(std::string("The value of \"") + key + "\" must be a number.");
  return it->get<double>();
}

// An empty estimate becomes JSON null, which the caller must tell apart from an error.
Json estimateJson(const std::optional<PremiumEstimate>& e) {
  if (!e) return nullptr;
  return Json{{"annual", e->annual}, {"interpolated", e->interpolated}, {"basis", e->basis}};
}

// Reads the arguments both premium exports share, in the order age, household, growth, benefit.
// The callers unpack the tuple by position and its first and last members are both doubles, so
// swapping those two would still compile and would price the wrong figures.
std::tuple<double, LtcHousehold, LtcGrowth, double> premiumArgs(const Json& args) {
  // A missing household or growth becomes empty text, matches none of the names below and ends in
  // the throw, so neither has a default.
  const std::string household = args.value("household", "");
  const std::string growth = args.value("growth", "");
  LtcHousehold h;
  if (household == "singleMale") h = LtcHousehold::singleMale;
  else if (household == "singleFemale") h = LtcHousehold::singleFemale;
  else if (household == "couple") h = LtcHousehold::couple;
  else throw Error("The household must be \"singleMale\", \"singleFemale\" or \"couple\".");
  LtcGrowth g;
  if (growth == "level") g = LtcGrowth::level;
  else if (growth == "compound3") g = LtcGrowth::compound3;
  else if (growth == "compound5") g = LtcGrowth::compound5;
  else throw Error("The benefit growth must be \"level\", \"compound3\" or \"compound5\".");
  return {numberArg(args, "age"), h, g, numberArg(args, "benefitAmount")};
}

Json traditionalLtcPremiumExport(const Json& args) {
  const auto [age, h, g, benefit] = premiumArgs(args);
  return estimateJson(traditionalLtcPremium(age, h, g, benefit));
}

Json linkedBenefitPremiumExport(const Json& args) {
  const auto [age, h, g, benefit] = premiumArgs(args);
  return estimateJson(linkedBenefitPremium(age, h, g, benefit));
}

// Reads the nested "profile" object, which must be present because at() throws without it. Each
// fromString call writes its choice straight into the profile and reports by its result whether
// the text was recognised.
RateCardProfile profileArg(const Json& args) {
  const Json& p = args.at("profile");
  RateCardProfile out{};
  out.age = numberArg(p, "age");
  out.monthlyBenefit = numberArg(p, "monthlyBenefit");
  if (!fromString(p.value("applicant", ""), out.applicant))
    throw Error("The applicant must be male, female or coupleBoth.");
  if (!fromString(p.value("healthClass", ""), out.healthClass))
    throw Error("The health class is not one the cards use.");
  if (!fromString(p.value("inflation", ""), out.inflation))
    throw Error("The inflation option is not one the cards use.");
  return out;
}

// The illustrative flag is set to true here for every quote, whatever the card holds, so both
// quote exports carry it.
Json quoteJson(const CardQuote& q) {
  return Json{{"annual", q.annual},   {"interpolated", q.interpolated}, {"basis", q.basis},    {"cardId", q.cardId},
              {"carrier", q.carrier}, {"product", q.product},           {"illustrative", true}};
}

Json rateCardQuoteExport(const Json& args) {
  const auto card = parsed<LtcRateCard>(args.at("card"), parseLtcRateCard, "The rate card");
  // The card is parsed before the profile, so when both are bad the caller hears about the card. A
  // profile the card yields no quote for comes back as null, not as an error.
  const auto q = rateCardQuote(card, profileArg(args));
  return q ? quoteJson(*q) : Json(nullptr);
}

Json quotesFromRateCardsExport(const Json& args) {
  std::vector<LtcRateCard> cards;
  // One unreadable card fails the whole call here. That differs from keepReadable further down,
  // which drops bad entries from the firm's stored list and carries on.
  for (const auto& c : args.at("cards")) cards.push_back(parsed<LtcRateCard>(c, parseLtcRateCard, "A rate card"));
  std::optional<std::string> state;
  // A state that is missing or not text leaves the optional empty instead of raising an error.
  if (auto it = args.find("state"); it != args.end() && it->is_string()) state = it->get<std::string>();
  Json out = Json::array();
  for (const auto& q : quotesFromRateCards(cards, profileArg(args), state)) out.push_back(quoteJson(q));
  return out;
}

Json parseRateCardGridExport(const Json& args) {
  auto it = args.find("text");
  if (it == args.end() || !it->is_string()) throw Error("There is no pasted text to read.");
  // Only a lack of text throws. Problems found while reading the grid are returned in "errors"
  // beside the rows, so the caller has to look at both.
  const auto grid = parseRateCardGrid(it->get<std::string>());
  Json rows = Json::array();
  for (const auto& r : grid.rows) rows.push_back(toJson(r));
  return Json{{"rows", rows}, {"errors", grid.errors}};
}

// {"household"?: [LtcRegionalCost], "firm"?: [FirmCostOfCareRow], "state", "refData"?,
//  "wageFallback"?: HomeCareWageData, "setting"?} → one resolution or all five.
Json resolveCareCostExport(const Json& args) {
  // Both lists are optional and stay empty when absent, but a row that is present and unreadable
  // stops the call with an error.
  care::CareCostSources sources;
  if (auto h = args.find("household"); h != args.end())
    for (const auto& row : *h)
      sources.household.push_back(
          parsed<plan::LtcRegionalCost>(row, plan::parseLtcRegionalCost, "A household care cost"));
  if (auto f = args.find("firm"); f != args.end())
    for (const auto& row : *f)
      sources.firm.push_back(parsed<FirmCostOfCareRow>(row, parseFirmCostOfCareRow, "A practice care cost"));
  sources.state = args.value("state", "");
  const auto data = refDataFromArgs(args);
  // Declared at this level, not inside the branch that fills it, because sources.wages is a bare
  // pointer and the resolving calls at the end still read through it. The same goes for `data`,
  // which holds the other table the pointer may refer to.
  HomeCareWageData fallback;
  // The wage table in the reference data wins. The caller's wageFallback is not even parsed when
  // that table exists, so a malformed fallback goes unnoticed in that case.
  if (data->typed.homeCareWageByState) sources.wages = &*data->typed.homeCareWageByState;
  else if (auto w = args.find("wageFallback"); w != args.end()) {
    fallback = parsed<HomeCareWageData>(*w, parseHomeCareWageData, "The home-care wage table");
    sources.wages = &fallback;
  }
  const auto toJsonResolution = [](const care::CareCostResolution& r) {
    return Json{{"setting", r.setting},
                {"label", r.label},
                {"annual", r.annual ? Json(*r.annual) : Json(nullptr)},
                {"tier", r.tier},
                {"badge", r.badge}};
  };
  // The presence of "setting" alone decides the shape of the answer: one object with it, a list
  // without it. The name the function was called by plays no part.
  if (auto s = args.find("setting"); s != args.end())
    return toJsonResolution(care::resolveCareCost(s->get<std::string>(), sources));
  Json out = Json::array();
  for (const auto& r : care::resolveAllCareCosts(sources)) out.push_back(toJsonResolution(r));
  return out;
}

// Same arguments → the three care scenarios, each costed from the most specific
// figure the household, practice or state gives, else the national median.
Json careScenariosExport(const Json& args) {
  // One row of the scenario table. The shape and nationalBasis texts restate years and setting in
  // words, so a change to either figure has to be made in the wording as well. The setting must
  // also match one that resolveAllCareCosts returns, since it is looked up by that text.
  struct Scenario {
    const char* key;
    const char* label;
    const char* shape;
    const char* why;
    double years;
    const char* setting;
    const char* nationalBasis;
  };
  static const Scenario kScenarios[] = {
      {"typical", "Typical", "3 years, assisted living",
       "Close to the median experience: about half of paid-care users need two years or less.", 3, "assistedLiving",
       "assisted living, national median"},
      {"extended", "Extended", "5 years, nursing home (semi-private)",
       "The one that breaks plans. Roughly a quarter of paid-care users exceed two years.", 5, "nursingSemiPrivate",
       "nursing home semi-private room, national median"},
      {"severe", "Severe", "8 years, nursing home (private)",
       "The dementia-shaped tail insurance exists for. 15% spend more than two years in a nursing home.", 8,
       "nursingPrivate", "nursing home private room, national median"},
  };
  Json resolutions = Json::array();
  {
    // The arguments are copied so that "setting" can be taken out. Left in, it would make
    // resolveCareCostExport return a single object, and the search below needs the full list.
    Json all = args;
    all.erase("setting");
    resolutions = resolveCareCostExport(all);
  }
  Json out = Json::array();
  for (const auto& sc : kScenarios) {
    // Points into `resolutions`, which outlives the loop, and stays null when no entry has this
    // scenario's setting.
    const Json* r = nullptr;
    for (const auto& item : resolutions)
      if (item["setting"] == sc.setting) r = &item;
    Json scenario = {
        {"key", sc.key}, {"label", sc.label}, {"shape", sc.shape}, {"why", sc.why}, {"durationYears", sc.years}};
    // A figure from a tier other than "national" keeps its own badge as the cost basis. For the
    // typical scenario, a "national" assistedLiving figure is labelled "assisted living, national
    // median" instead, the wording taken from the table.
    if (r && (*r)["tier"] != "national") {
      scenario["annualCostTodayDollars"] = (*r)["annual"];
      scenario["costBasis"] = (*r)["badge"];
    } else {
      // Covers two cases: the setting was not resolved, or it was but its national figure is null.
      // Either one fails the whole call, so the caller never gets a list with a scenario left out.
      if (!r || !(*r)["annual"].is_number())
        throw Error(std::string("ltcFundingComparison: no sourced annual cost for \"") + sc.setting + "\"");
      scenario["annualCostTodayDollars"] = (*r)["annual"];
      scenario["costBasis"] = sc.nationalBasis;
    }
    out.push_back(std::move(scenario));
  }
  return out;
}

// {"first", "last", "yearsNeeded"} → the episodes offered for that series.
Json episodesInRangeExport(const Json& args) {
  Json out = Json::array();
  const double first = numberArg(args, "first"), last = numberArg(args, "last");
  // Both years are checked while they are still doubles, because converting a double that does not
  // fit int64_t is undefined behaviour.
  ssa::args::checkYear("first", first);
  ssa::args::checkYear("last", last);
  for (const auto& e : episodesInRange(static_cast<int64_t>(first), static_cast<int64_t>(last),
                                       static_cast<int64_t>(numberArg(args, "yearsNeeded")))) {
    // The episode's own JSON is the base, and its source, the covered years and the full or
    // partial mark are added to it, so an episode field with one of these names would be
    // overwritten.
    Json item = toJson(*e.episode);
    item["source"] = toJson(*e.source);
    item["coveredYears"] = e.coveredYears;
    item["run"] = e.full ? "full" : "partial";
    out.push_back(std::move(item));
  }
  return out;
}

// The practice's stored list: valid as a whole → it; otherwise each entry alone, the
// valid ones kept, with the sentence the caller records for the dropped ones.
template <class T, class Parse>
Json keepReadable(const Json& args, Parse parse, const char* what) {
  // Starts as the answer for a setting that was never stored: an empty list and a null sentence. A
  // null "recovered" therefore means that nothing was dropped.
  Json out = {{"value", Json::array()}, {"recovered", nullptr}};
  auto it = args.find("stored");
  if (it == args.end() || it->is_null()) return out;
  // A stored value that is not a list cannot be split into entries, so it counts as one unreadable
  // item and the value stays empty.
  if (!it->is_array()) {
    out["recovered"] = std::string("1 ") + what + " in firm.json could not be read and were ignored";
    return out;
  }
  size_t dropped = 0;
  for (const auto& entry : *it) {
    T value{};
    // A new context for each entry keeps the issues of one bad entry from carrying over to the
    // next.
    schema::Context ctx;
    // What is kept is the parsed value written out again, not the stored JSON itself. With three
    // stored cards of which one fails, "value" has two and "recovered" begins with "1 rate
    // card(s)".
    if (parse(entry, value, ctx)) out["value"].push_back(toJson(value));
    else ++dropped;
  }
  if (dropped)
    out["recovered"] = std::to_string(dropped) + " " + what + " in firm.json could not be read and were ignored";
  return out;
}

// {"stored": the firm setting ltcRateCards} → {"value": valid cards, "recovered": sentence or null}.
Json firmRateCardsExport(const Json& args) { return keepReadable<LtcRateCard>(args, parseLtcRateCard, "rate card(s)"); }

// {"stored": the firm setting ltcCostOfCare} → {"value": valid rows, "recovered": sentence or null}.
Json firmCareCostsExport(const Json& args) {
  return keepReadable<FirmCostOfCareRow>(args, parseFirmCostOfCareRow, "cost row(s)");
}

// {} → the built-in care-cost, premium-index and episode tables as data.
Json builtInCareTablesExport(const Json&) { return builtInTables(); }

// {} → the two industry-average starter cards.
Json starterRateCardsExport(const Json&) {
  Json out = Json::array();
  for (const auto& card : starterRateCards()) out.push_back(toJson(card));
  return out;
}

// {"card": LtcRateCard} → the sentence on whether the client comparison can use it.
Json rateCardReadinessExport(const Json& args) {
  return rateCardReadiness(ssa::args::record<LtcRateCard>(args, "card", parseLtcRateCard));
}

// {"form": NewRateCardForm, "nowMs"} → NewRateCardCheck.
Json checkNewRateCardExport(const Json& args) {
  const double now = numberArg(args, "nowMs");
  // Written as a negated range so that NaN, which fails every comparison, is refused too. Below
  // 9e15 a double holds each whole number exactly, since that is under 2^53, so the cast to
  // int64_t loses nothing.
  if (!(now >= 0 && now < 9e15 && now == std::floor(now)))
    throw Error("The value of \"nowMs\" must be a whole number of milliseconds.");
  return toJson(checkNewRateCard(ssa::args::record<NewRateCardForm>(args, "form", parseNewRateCardForm),
                                 static_cast<int64_t>(now)));
}

}  // namespace

// The quoted names are what callers use across the boundary, so changing one breaks its callers
// even though the C++ still builds.
VEL_EXPORT("traditionalLtcPremium", traditionalLtcPremiumExport);
VEL_EXPORT("linkedBenefitPremium", linkedBenefitPremiumExport);
VEL_EXPORT("rateCardQuote", rateCardQuoteExport);
VEL_EXPORT("quotesFromRateCards", quotesFromRateCardsExport);
VEL_EXPORT("parseRateCardGrid", parseRateCardGridExport);
VEL_EXPORT("resolveCareCost", resolveCareCostExport);
// Deliberately bound to the same function as the line above, so a change to resolveCareCostExport
// reaches both names.
VEL_EXPORT("resolveAllCareCosts", resolveCareCostExport);
VEL_EXPORT("careScenarios", careScenariosExport);
VEL_EXPORT("episodesInRange", episodesInRangeExport);
VEL_EXPORT("builtInCareTables", builtInCareTablesExport);
VEL_EXPORT("firmRateCards", firmRateCardsExport);
VEL_EXPORT("starterRateCards", starterRateCardsExport);
VEL_EXPORT("rateCardReadiness", rateCardReadinessExport);
VEL_EXPORT("checkNewRateCard", checkNewRateCardExport);
VEL_EXPORT("firmCareCosts", firmCareCostsExport);
}  // namespace vel::refdata

// The care-funding functions callable by name across the JSON boundary.
namespace vel::care {
namespace {

template <class T, class Parse>
T parsed(const Json& value, Parse parse, const char* what) {
  T out{};
  schema::Context ctx;
  if (!parse(value, out, ctx))
    throw Error(std::string(what) + " cannot be read: " + refdata::describeIssues(ctx.issues));
  return out;
}

// Treats null the same as absent. The result is a reference into `args`, so it must not be used
// after that JSON is gone, and the callers here hold it only while they run.
const Json& required(const Json& args, const char* key) {
  auto it = args.find(key);
  if (it == args.end() || it->is_null()) throw Error(std::string("The value of \"") + key + "\" is missing.");
  return *it;
}

// Because it goes through required, a missing number and a value of the wrong type give different
// messages, unlike the numberArg used for premiums and rate cards.
double numberArg(const Json& args, const char* key) {
  const Json& v = required(args, key);
  if (!v.is_number()) throw Error(std::string("The value of \"") + key + "\" must be a number.");
  return v.get<double>();
}

// A year given as a number must be a whole one within reach of any plan.
int64_t yearArg(const Json& args, const char* key) {
  const double v = numberArg(args, key);
  // Both ends are allowed: 1900 and 2200 pass, while 2201 and 2030.5 throw. The negated range also
  // stops NaN before the cast.
  if (!(v >= 1900 && v <= 2200) || v != std::floor(v))
    throw Error(std::string("The value of \"") + key + "\" must be a whole year.");
  return static_cast<int64_t>(v);
}

// No person given means the primary one, but any other unknown text is an error and does not fall
// back to primary.
CarePerson personArg(const Json& args) {
  const std::string who = args.value("forIndividual", "primary");
  if (who == "primary") return CarePerson::primary;
  if (who == "spouse") return CarePerson::spouse;
  throw Error("The person cared for must be \"primary\" or \"spouse\".");
}

Json optionJson(const std::optional<FundingOption>& o) { return o ? refdata::toJson(*o) : Json(nullptr); }

// {"quote": the plan's ltcQuote or null} → FundingOption or null.
Json quoteFundingOptionExport(const Json& args) {
  auto it = args.find("quote");
  if (it == args.end() || it->is_null()) return nullptr;
  return optionJson(quoteFundingOption(parsed<plan::LtcQuote>(*it, plan::parseLtcQuote, "The quote")));
}

// {"card", "premium": {annual, basis}, "monthlyBenefit", "benefitGrowth"?} → FundingOption.
Json rateCardFundingOptionExport(const Json& args) {
  const auto card = parsed<refdata::LtcRateCard>(required(args, "card"), refdata::parseLtcRateCard, "The rate card");
  const Json& premiumJson = required(args, "premium");
  // Only the annual premium and its basis come from the caller. The card's identity is taken from
  // `card`, and the remaining quote fields keep their value-initialised state.
  refdata::CardQuote premium{};
  premium.annual = numberArg(premiumJson, "annual");
  premium.basis = premiumJson.value("basis", "");
  std::optional<double> growth;
  // An absent or null growth is passed on as not given, which is distinct from a growth of 0.
  if (auto g = args.find("benefitGrowth"); g != args.end() && !g->is_null()) {
    if (!g->is_number()) throw Error("The value of \"benefitGrowth\" must be a number.");
    growth = g->get<double>();
  }
  return refdata::toJson(rateCardFundingOption(card, premium, numberArg(args, "monthlyBenefit"), growth));
}

Json timingJson(const CareTiming& t) {
  return Json{{"startAge", t.startAge},
              {"startYear", t.startYear},
              {"endYearExclusive", t.endYearExclusive},
              {"yearsModeled", t.yearsModeled}};
}

// {"plan", "args": {currentYear, forIndividual, scenario}} → {startAge, startYear, endYearExclusive, yearsModeled}.
Json careTimingExport(const Json& args) {
  const engine::EnginePlan plan = engine::compilePlan(required(args, "plan"));
  const Json& a = required(args, "args");
  // The whole scenario has to parse, although only its durationYears goes into the timing.
  const auto scenario =
      parsed<refdata::CareScenario>(required(a, "scenario"), refdata::parseCareScenario, "The care scenario");
  return timingJson(careTiming(plan, yearArg(a, "currentYear"), personArg(a), scenario.durationYears));
}

// {"plan", "stdDev"} → {good, moderate, bad, stepPct, crashPct, accountRateRange}.
Json returnScenariosExport(const Json& args) {
  const engine::EnginePlan plan = engine::compilePlan(required(args, "plan"));
  const double stdDev = numberArg(args, "stdDev");
  // The first test refuses negative numbers and NaN, the second refuses infinity. A deviation of
  // exactly 0 is accepted.
  if (!(stdDev >= 0) || !std::isfinite(stdDev)) throw Error("The standard deviation must be a number of at least 0.");
  const ReturnScenarios r = returnScenarios(plan, stdDev);
  Json range = nullptr;
  if (r.accountRateRange) range = Json{{"min", r.accountRateRange->first}, {"max", r.accountRateRange->second}};
  return Json{{"good", r.good},       {"moderate", r.moderate}, {"bad", r.bad},
              {"stepPct", r.stepPct}, {"crashPct", r.crashPct}, {"accountRateRange", range}};
}

// {"today": ISO date} → a new LtcQuote.
Json blankLtcQuoteExport(const Json& args) {
  const Json& today = required(args, "today");
  if (!today.is_string()) throw Error("The value of \"today\" must be a date.");
  return plan::toJson(blankLtcQuote(today.get<std::string>()));
}

// Absent and null mean not given, but a value that is present and not a finite number is an error,
// so a bad input is never quietly replaced by a default.
std::optional<double> optionalNumber(const Json& args, const char* key) {
  auto it = args.find(key);
  if (it == args.end() || it->is_null()) return std::nullopt;
  if (!it->is_number() || !std::isfinite(it->get<double>()))
    throw Error(std::string("The value of \"") + key + "\" must be a number.");
  return it->get<double>();
}

// {currentYear, sharedLivingFactor?, scenario, forIndividual?, careInflationPct?,
//  premiumStressPct?, returnDeltaPct?, careYearCrashPct?}
CareComparisonArgs comparisonArgs(const Json& a) {
  // Shared by the comparison, the care answer and comparisonArgsFrom, so a default changed here
  // changes all of them. The stress, return and crash figures have no default and stay empty
  // optionals, which keeps "not given" apart from 0.
  CareComparisonArgs out;
  out.currentYear = yearArg(a, "currentYear");
  out.sharedLivingFactor = optionalNumber(a, "sharedLivingFactor").value_or(1);
  // The default of 1 passes. A factor of 0 or below is refused here, before any comparison runs.
  if (!(out.sharedLivingFactor > 0)) throw Error("The shared-living factor must be above 0.");
  out.scenario =
      parsed<refdata::CareScenario>(required(a, "scenario"), refdata::parseCareScenario, "The care scenario");
  out.forIndividual = personArg(a);
  out.careInflationPct = optionalNumber(a, "careInflationPct").value_or(0.05);
  out.premiumStressPct = optionalNumber(a, "premiumStressPct");
  out.returnDeltaPct = optionalNumber(a, "returnDeltaPct");
  out.careYearCrashPct = optionalNumber(a, "careYearCrashPct");
  return out;
}

FundingOption optionArg(const Json& args) {
  return parsed<FundingOption>(required(args, "option"), refdata::parseFundingOption, "The funding option");
}

// {"plan", "refData"?, "option", "args"} → the option with the comparison's results.
Json compareCareFundingExport(const Json& args) {
  const FundingOption option = optionArg(args);
  const CareFundingOutcome outcome = compareCareFunding(ssa::args::planRecord(args), refdata::refDataFromArgs(args),
                                                        option, comparisonArgs(required(args, "args")));
  Json out = refdata::toJson(option);
  // Kept in a named variable because items() only refers to the JSON it is called on. Looping over
  // toJson(outcome).items() directly would read a destroyed temporary.
  const Json results = toJson(outcome);
  // The results are laid over the option's own fields, so where both have a key, the result's
  // value is the one returned.
  for (const auto& [key, value] : results.items()) out[key] = value;
  return out;
}

// {"plan", "refData"?, "option", "args"} → CareCostAnswer.
Json solveCareAnswerExport(const Json& args) {
  // C++ does not fix the order in which these arguments are evaluated, so when several are bad,
  // which of them gets reported is not something to rely on.
  return toJson(solveCareAnswer(ssa::args::planRecord(args), refdata::refDataFromArgs(args),
                                comparisonArgs(required(args, "args")), optionArg(args)));
}

// An absent or null list means no practice rows. Any other value that is not a list throws, and so
// does the first unreadable row.
std::vector<refdata::FirmCostOfCareRow> firmRowsArg(const Json& args, const char* key) {
  std::vector<refdata::FirmCostOfCareRow> rows;
  auto it = args.find(key);
  if (it == args.end() || it->is_null()) return rows;
  if (!it->is_array()) throw Error(std::string("The value of \"") + key + "\" must be a list.");
  for (const auto& row : *it)
    rows.push_back(parsed<refdata::FirmCostOfCareRow>(row, refdata::parseFirmCostOfCareRow, "A practice care cost"));
  return rows;
}

// {"plan", "refData"?, "firm"?: [FirmCostOfCareRow]} → each setting's {annual, badge},
// annual null where only the national median is known.
Json careCostResolverExport(const Json& args) {
  const auto data = refdata::refDataFromArgs(args);
  const CareCostResolver resolver =
      careCostResolver(ssa::args::planRecord(args), data->typed, firmRowsArg(args, "firm"));
  Json out = Json::object();
  // The answer is an object keyed by these names, with an entry for each of the five even when its
  // annual figure is empty.
  for (const char* setting : {"inHome", "adultDay", "assistedLiving", "nursingSemiPrivate", "nursingPrivate"}) {
    const auto r = resolver.resolve(setting);
    out[setting] = toJson(ResolvedCareCost{r.annual, r.badge});
  }
  return out;
}

// {"plan"} → "couple", "singleMale", "singleFemale" or null.
Json priceIndexHouseholdExport(const Json& args) {
  const auto household = priceIndexHousehold(ssa::args::planRecord(args));
  if (!household) return nullptr;
  switch (*household) {
    case refdata::LtcHousehold::couple: return "couple";
    case refdata::LtcHousehold::singleMale: return "singleMale";
    case refdata::LtcHousehold::singleFemale: return "singleFemale";
  }
  // Reached only for an enum value outside the three cases. A household kind added later would
  // come back as null until it gets a case above.
  return nullptr;
}

// {"rows": [FirmCostOfCareRow], "state"} → that state's rows as household figures.
Json firmCareCostsForStateExport(const Json& args) {
  auto state = args.find("state");
  const std::string code = state != args.end() && state->is_string() ? state->get<std::string>() : "";
  Json out = Json::array();
  for (const auto& cost : firmCareCostsForState(firmRowsArg(args, "rows"), code)) out.push_back(plan::toJson(cost));
  return out;
}

// The stored list with one adviser's save merged in by key: a saved entry replaces the
// stored one with its key (or is added), an entry the adviser started from and no longer
// saves is removed, and every other stored entry stays as it is, rows another adviser
// saved meanwhile and entries this version cannot read among them. `keyOf` gives an
// entry's key, empty when it has none.
template <class T, class Parse, class KeyOf>
Json mergeStored(const Json& args, Parse parse, const char* what, KeyOf keyOf, const char* duplicate) {
  // The map finds a saved entry by key, while `order` remembers the sequence the adviser sent,
  // which a map sorted by key would lose.
  std::map<std::string, Json> saved;
  std::vector<std::string> order;
  const Json& given = required(args, "saved");
  if (!given.is_array()) throw Error("The value of \"saved\" must be a list.");
  for (const auto& entry : given) {
    // Each saved entry is parsed and written out again before it is merged, so an unreadable one
    // stops the save before any output is built.
    const Json row = refdata::toJson(parsed<T>(entry, parse, what));
    const std::string key = keyOf(row);
    // emplace reports false when the key is already there. Two saved rows for the same place are
    // refused, as in "Two rows give the practice's cost of nursingPrivate in OH.", because it
    // would be unclear which one should win.
    if (!saved.emplace(key, row).second) throw Error(duplicate + key + ".");
    order.push_back(key);
  }
  std::set<std::string> removed;
  // Removal needs proof that the adviser saw the entry: it must be in the basis and absent from
  // what was saved. Without a basis nothing is removed, and an entry added by someone else in the
  // meantime is not in the basis, so it stays.
  if (auto basis = args.find("basis"); basis != args.end() && basis->is_array())
    for (const auto& entry : *basis)
      if (const std::string key = keyOf(entry); !key.empty() && !saved.count(key)) removed.insert(key);
  Json out = Json::array();
  // Keys already written to the output. It stops a repeated stored key from producing the saved
  // entry twice, and tells the last loop which saved entries are still to be added.
  std::set<std::string> placed;
  // Walking the stored list first keeps its order, with replacements made in place. For stored A,
  // B, C, a basis of A, B and saved B2, D, where B2 has B's key: A is removed, B becomes B2, C
  // stays and D is added at the end, giving B2, C, D.
  if (auto stored = args.find("stored"); stored != args.end() && stored->is_array())
    for (const auto& entry : *stored) {
      const std::string key = keyOf(entry);
      if (auto it = saved.find(key); it != saved.end()) {
        if (placed.insert(key).second) out.push_back(it->second);
      } else if (!removed.count(key)) {
        // Copied as raw JSON without parsing, so fields or formats the current types do not cover
        // survive the save.
        out.push_back(entry);
      }
    }
  for (const auto& key : order)
    if (placed.insert(key).second) out.push_back(saved.at(key));
  return out;
}

// Gives empty text instead of throwing for a non-object, a missing member or one that is not text.
// The merge needs this because it asks for the keys of stored and basis entries that were never
// parsed.
std::string textMember(const Json& entry, const char* key) {
  if (!entry.is_object()) return "";
  auto it = entry.find(key);
  return it != entry.end() && it->is_string() ? it->get<std::string>() : "";
}

// {"stored": the firm setting ltcCostOfCare, "saved": [FirmCostOfCareRow], "basis"?: the
// rows the adviser started from} → the list to store; rows are keyed by state and setting.
Json mergeFirmCareCostsExport(const Json& args) {
  const auto keyOf = [](const Json& row) {
    // Both parts are needed for a key. It also serves as the end of the duplicate message, so
    // changing its form changes what the adviser reads.
    const std::string state = textMember(row, "state"), setting = textMember(row, "setting");
    return state.empty() || setting.empty() ? std::string() : setting + " in " + state;
  };
  return mergeStored<refdata::FirmCostOfCareRow>(args, refdata::parseFirmCostOfCareRow, "A practice care cost", keyOf,
                                                 "Two rows give the practice's cost of ");
}

// {"stored": the firm setting ltcRateCards, "saved": [LtcRateCard], "basis"?} → the
// list to store; cards are keyed by id.
Json mergeFirmRateCardsExport(const Json& args) {
  // Since the id is the only key, a card saved under a changed id counts as a new card, and the
  // old one goes only if the basis lists it.
  return mergeStored<refdata::LtcRateCard>(
      args, refdata::parseLtcRateCard, "A rate card", [](const Json& card) { return textMember(card, "id"); },
      "Two rate cards have the id ");
}

}  // namespace

// comparisonArgs has internal linkage, so this wrapper is how other translation units get the same
// checks and defaults.
CareComparisonArgs comparisonArgsFrom(const Json& args) { return comparisonArgs(args); }

VEL_EXPORT("compareCareFunding", compareCareFundingExport);
VEL_EXPORT("solveCareAnswer", solveCareAnswerExport);
VEL_EXPORT("careCostResolver", careCostResolverExport);
VEL_EXPORT("priceIndexHousehold", priceIndexHouseholdExport);
VEL_EXPORT("firmCareCostsForState", firmCareCostsForStateExport);
VEL_EXPORT("mergeFirmCareCosts", mergeFirmCareCostsExport);
VEL_EXPORT("mergeFirmRateCards", mergeFirmRateCardsExport);
VEL_EXPORT("quoteFundingOption", quoteFundingOptionExport);
VEL_EXPORT("rateCardFundingOption", rateCardFundingOptionExport);
VEL_EXPORT("careTiming", careTimingExport);
VEL_EXPORT("returnScenarios", returnScenariosExport);
VEL_EXPORT("blankLtcQuote", blankLtcQuoteExport);

}  // namespace vel::care
