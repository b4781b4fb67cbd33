// The engine's functions as the interface, the workers and the tests call them by
// name. Each wrapper turns JSON into the engine's types and back; the projection
// itself never touches JSON.
#include "bindings/projection_call.hpp"

#include "bindings/args.hpp"
#include "bindings/registry.hpp"
#include "lib/calendar.hpp"
#include "lib/error.hpp"
#include "lib/text.hpp"
#include "projection/compile.hpp"
#include "projection/model.hpp"
#include "projection/simulate.hpp"
#include "projection/steps/growth.hpp"
#include "risk/providers.hpp"
#include "rules/accounts/spending_policy.hpp"
#include "rules/accounts/withdrawal.hpp"

namespace vel::engine {
namespace {

const Json& arg(const Json& args, const char* key) {
  static const Json null = nullptr;
  if (!args.is_object()) return null;
  auto it = args.find(key);
  return it == args.end() ? null : *it;
}

std::optional<int64_t> optYear(const Json& v, const char* key) {
  if (!v.is_number()) return std::nullopt;
  ssa::args::checkRange(key, v.get<double>());
  return static_cast<int64_t>(v.get<double>());
}

}  // namespace

void preparePageProjection(const Json& args, PageProjection& out) {
  const Json& planJson = arg(args, "plan");
  const Json& opts = arg(args, "options");
  const bool validate = !(arg(opts, "validateInput").is_boolean() && !arg(opts, "validateInput").get<bool>());
  if (validate)
    if (auto path = findNonFiniteNumber(planJson))
      throw Error("simulate: plan contains a non-finite number at " + *path +
                  " (NaN or Infinity). Check the corresponding form input.");
  out.plan = compilePlan(ssa::args::projectablePlan(planJson));
  SimulateOptions& options = out.options;
  options.currentYear = optYear(arg(opts, "currentYear"), "currentYear");
  out.currentYear = options.currentYear ? *options.currentYear : out.plan.updatedYear.value_or(out.plan.startYear);
  if (validate) checkSaleYears(movedToCurrentYear(out.plan, out.currentYear));
  options.validateInput = false;
  // Screens see every trace record unless they ask for none.
  options.trace = !(arg(opts, "trace").is_boolean() && !arg(opts, "trace").get<bool>());
  options.refData = refdata::refDataFromArgs(args);
  // A risk-based plan reads the built-in risk surface and series unless the caller
  // passes riskSurface: null (none).
  const bool noSurface = opts.is_object() && opts.contains("riskSurface") && opts.at("riskSurface").is_null();
  if (!noSurface) risk::attachProjectionRisk(options, out.plan, risk::builtInProjectionRisk());
}

namespace {

void simulateText(const Json& args, std::string& out) {
  PageProjection call;
  preparePageProjection(args, call);
  appendSimulationResultText(out, simulate(call.plan, call.options));
}

// {plan, year, options?, refData?} → the year of the page's projection with every
// step's records, or null when the projection has no such year. Only that year is
// traced; the run is otherwise the untraced one the plan context makes.
void tracedYearText(const Json& args, std::string& out) {
  const auto year = optYear(arg(args, "year"), "year");
  if (!year) throw Error("tracedYear: the year must be a number.");
  PageProjection call;
  preparePageProjection(args, call);
  call.options.trace = false;
  call.options.traceYear = *year;
  const SimulationResult result = simulate(call.plan, call.options);
  for (const YearResult& row : result.yearResults)
    if (row.year == *year) {
      projection::writeJson(out, row);
      return;
    }
  out += "null";
}

Json firstSimulatedYearJson(const Json& args) {
  const EnginePlan plan = compilePlan(arg(args, "plan"));
  const auto current = optYear(arg(args, "currentYear"), "currentYear");
  const int64_t year = current ? *current : plan.updatedYear.value_or(plan.startYear);
  return firstSimulatedYear(plan, year);
}

Json portfolioVolatilityJson(const Json& args) {
  const Json& fallback = arg(args, "fallback");
  if (!fallback.is_number()) throw Error("portfolioVolatility: fallback must be a number.");
  return portfolioVolatility(compilePlan(arg(args, "plan")), fallback.get<double>(),
                             optYear(arg(args, "year"), "year"));
}

Json describeWithdrawalStrategyJson(const Json& args) {
  return describeWithdrawalStrategy(WithdrawalStrategy::fromJson(arg(args, "strategy")));
}

Json accountProfileJsonFn(const Json& args) {
  const Json& b = arg(args, "bucket");
  const auto bucket = b.is_string() ? bucketFromId(b.get<std::string>()) : std::nullopt;
  if (!bucket) throw Error("accountProfile: unknown account kind.");
  return accountProfileJson(*bucket);
}

Json parseNumberInputJson(const Json& args) {
  const Json& t = arg(args, "text");
  const auto v = t.is_string() ? parseNumberInput(t.get<std::string>()) : std::nullopt;
  return v ? Json{{"ok", true}, {"value", *v}} : Json{{"ok", false}};
}

Json findNonFiniteNumberJson(const Json& args) {
  const auto path = findNonFiniteNumber(arg(args, "value"));
  return path ? Json{{"ok", false}, {"badPath", *path}} : Json{{"ok", true}};
}

Json ageInYearJson(const Json& args) {
  const Json& dob = arg(args, "dateOfBirth");
  return ageInYear(dob.is_string() ? dob.get<std::string>() : "", optYear(arg(args, "year"), "year").value_or(0));
}

Json yearOfDateJson(const Json& args) {
  const Json& d = arg(args, "date");
  const auto y = d.is_string() ? yearOfDate(d.get<std::string>()) : std::nullopt;
  return y ? Json(*y) : Json(nullptr);
}

Json daysBetweenDatesJson(const Json& args) {
  const Json& a = arg(args, "a");
  const Json& b = arg(args, "b");
  const auto d =
      a.is_string() && b.is_string() ? daysBetweenDates(a.get<std::string>(), b.get<std::string>()) : std::nullopt;
  return d ? Json(*d) : Json(nullptr);
}

Json vpwRateForAgeJson(const Json& args) { return vpwRateForAge(arg(args, "age").get<double>()); }

}  // namespace

VEL_EXPORT_TEXT("simulate", simulateText);
VEL_EXPORT_TEXT("tracedYear", tracedYearText);
VEL_EXPORT("firstSimulatedYear", firstSimulatedYearJson);
VEL_EXPORT("portfolioVolatility", portfolioVolatilityJson);
VEL_EXPORT("describeWithdrawalStrategy", describeWithdrawalStrategyJson);
VEL_EXPORT("accountProfile", accountProfileJsonFn);
VEL_EXPORT("parseNumberInput", parseNumberInputJson);
VEL_EXPORT("findNonFiniteNumber", findNonFiniteNumberJson);
VEL_EXPORT("ageInYear", ageInYearJson);
VEL_EXPORT("yearOfDate", yearOfDateJson);
VEL_EXPORT("daysBetweenDates", daysBetweenDatesJson);
VEL_EXPORT("vpwRateForAge", vpwRateForAgeJson);

}  // namespace vel::engine
