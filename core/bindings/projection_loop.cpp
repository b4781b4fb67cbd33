// The run set-up and result-check helpers as screens and searches call them by name.
#include <cmath>

#include "bindings/args.hpp"
#include "bindings/registry.hpp"
#include "lib/error.hpp"
#include "projection/model.hpp"
#include "projection/result_checks.hpp"
#include "projection/simulate.hpp"
#include "refdata/overrides.hpp"
#include "refdata/store.hpp"
#include "rules/household/costs.hpp"

namespace vel::engine {
namespace {

const Json kNull = nullptr;

const Json& loopArg(const Json& j, const char* key) {
  if (!j.is_object()) return kNull;
  auto it = j.find(key);
  return it == j.end() ? kNull : *it;
}

int64_t yearArg(const Json& args, const char* key) {
  const Json& v = loopArg(args, key);
  if (!v.is_number() || !std::isfinite(v.get<double>())) throw Error(std::string("The ") + key + " must be a year.");
  ssa::args::checkRange(key, v.get<double>());
  return static_cast<int64_t>(v.get<double>());
}

// The year of today's dollars: as given, else the year the plan was last edited (the
// core reads no clock).
int64_t currentYearArg(const Json& args, const EnginePlan& plan) {
  if (loopArg(args, "currentYear").is_number()) return yearArg(args, "currentYear");
  if (plan.updatedYear) return *plan.updatedYear;
  throw Error("The current year is needed: give currentYear or a plan with meta.updatedAt.");
}

std::vector<ResultRowFacts> rowsOf(const Json& result) {
  std::vector<ResultRowFacts> rows;
  const Json& list = loopArg(result, "yearResults");
  if (!list.is_array()) throw Error("The projection result has no yearResults.");
  for (const Json& y : list) {
    ResultRowFacts r;
    r.year = loopArg(y, "year").is_number() ? yearArg(y, "year") : 0;
    r.budget = loopArg(y, "budget").is_number() ? loopArg(y, "budget").get<double>() : 0;
    const Json& line = loopArg(loopArg(loopArg(y, "trace"), "budgetDetail"), "lineItemTotal");
    if (line.is_number()) r.lineItemTotal = line.get<double>();
    const Json& shortfall = loopArg(y, "withdrawalShortfall");
    r.withdrawalShortfall = shortfall.is_number() ? shortfall.get<double>() : 0;
    const Json& layer = loopArg(loopArg(y, "spendingPolicy"), "scheduledLayer");
    if (layer.is_number()) r.scheduledLayer = layer.get<double>();
    rows.push_back(r);
  }
  return rows;
}

Json applyPlanRefDataOverridesJson(const Json& args) {
  const Json& given = loopArg(args, "refData");
  const Json& overrides = planRefDataOverrides(loopArg(args, "plan"));
  if (given.is_object()) return applyPlanRefDataOverrides(given, overrides);
  return applyPlanRefDataOverrides(refdata::refDataFromArgs(args), overrides)->value();
}

Json portfolioEquityShareJson(const Json& args) {
  return portfolioEquityShare(compilePlan(loopArg(args, "plan")), yearArg(args, "year"));
}

Json optionalDollarsForYearJson(const Json& args) {
  const Json& planJson = loopArg(args, "plan");
  const EnginePlan plan = compilePlan(planJson);
  return optionalDollarsForYear(plan, plan.costs, yearArg(args, "year"), currentYearArg(args, plan));
}

// {plan, year, currentYear?} → the year's budget and the amounts it is made of.
Json budgetForYearJson(const Json& args) {
  const EnginePlan plan = compilePlan(loopArg(args, "plan"));
  double total = 0, required = 0, optional = 0;
  Json byLine = Json::array();
  for (const BudgetLineAmount& l : budgetAmountsForYear(plan, yearArg(args, "year"), currentYearArg(args, plan))) {
    total += l.annual;
    (l.required ? required : optional) += l.annual;
    byLine.push_back({{"id", l.id},
                      {"category", l.category},
                      {"description", l.description},
                      {"annual", l.annual},
                      {"priority", l.required ? "Required" : "Optional"},
                      {"isDebtPayment", l.isDebtPayment}});
  }
  return {{"totalAnnual", total}, {"requiredAnnual", required}, {"optionalAnnual", optional}, {"byLine", byLine}};
}

// {plan, years: [year], currentYear?} → [{year, totalAnnual}]: the budgets of many years
// from one compiled plan.
Json budgetTotalsForYearsJson(const Json& args) {
  const EnginePlan plan = compilePlan(loopArg(args, "plan"));
  const int64_t currentYear = currentYearArg(args, plan);
  const Json& years = loopArg(args, "years");
  if (!years.is_array()) throw Error("The years must be a list of years.");
  Json out = Json::array();
  for (const Json& y : years) {
    if (!y.is_number() || !std::isfinite(y.get<double>())) throw Error("The years must be a list of years.");
    const auto year = static_cast<int64_t>(y.get<double>());
    // The same sum as the lines' (added in the same order), without naming each line.
    out.push_back({{"year", year}, {"totalAnnual", budgetLinesForYear(plan, year, currentYear).total}});
  }
  return out;
}

Json checkEssentialsFloorJson(const Json& args) {
  const Json& planJson = loopArg(args, "plan");
  const EnginePlan plan = compilePlan(planJson);
  const Json& result = loopArg(args, "result");
  const Json& lasted = loopArg(loopArg(result, "summary"), "moneyLastedFullHorizon");
  const EssentialsFloorCheck c = checkEssentialsFloor(
      plan, plan.costs, rowsOf(result), !lasted.is_boolean() || lasted.get<bool>(), currentYearArg(args, plan));
  Json years = Json::array();
  for (const EssentialsFloorYear& y : c.years)
    years.push_back({{"year", y.year},
                     {"budget", y.budget},
                     {"optionalDollars", y.optionalDollars},
                     {"requiredDollars", y.requiredDollars},
                     {"shortfall", y.shortfall},
                     {"floorHeld", y.floorHeld}});
  return {{"years", std::move(years)},
          {"floorHeldFullHorizon", c.floorHeldFullHorizon},
          {"firstFloorBreachYear", c.firstFloorBreachYear ? Json(*c.firstFloorBreachYear) : Json(nullptr)},
          {"totalFundedFullHorizon", c.totalFundedFullHorizon},
          {"firstShortfallYear", c.firstShortfallYear ? Json(*c.firstShortfallYear) : Json(nullptr)}};
}

Json realSpendingSeriesJson(const Json& args) {
  const EnginePlan plan = compilePlan(loopArg(args, "plan"));
  Json out = Json::array();
  for (double v : realSpendingSeries(plan, rowsOf(loopArg(args, "result")))) out.push_back(v);
  return out;
}

}  // namespace

VEL_EXPORT("applyPlanRefDataOverrides", applyPlanRefDataOverridesJson);
VEL_EXPORT("portfolioEquityShare", portfolioEquityShareJson);
VEL_EXPORT("optionalDollarsForYear", optionalDollarsForYearJson);
VEL_EXPORT("budgetForYear", budgetForYearJson);
VEL_EXPORT("budgetTotalsForYears", budgetTotalsForYearsJson);
VEL_EXPORT("checkEssentialsFloor", checkEssentialsFloorJson);
VEL_EXPORT("realSpendingSeries", realSpendingSeriesJson);

}  // namespace vel::engine
