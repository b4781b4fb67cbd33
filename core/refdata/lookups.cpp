#include "refdata/lookups.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "bindings/registry.hpp"
#include "lib/dmath.hpp"
#include "lib/error.hpp"
#include "refdata/store.hpp"

namespace vel::refdata {

double roundHalfUp(double x) {
  const double down = std::floor(x);
  return x - down >= 0.5 ? down + 1 : down;
}

namespace {

std::string yearText(double year) { return std::to_string(static_cast<long long>(year)); }

double positiveOrZero(const Json& record, const char* key) {
  auto it = record.find(key);
  if (it == record.end() || !it->is_number()) return 0;
  const double v = it->get<double>();
  return std::isfinite(v) && v > 0 ? v : 0;
}

}  // namespace

double standardPartBMonthly(const Json& irmaa) {
  if (!irmaa.is_object()) return kFallbackPartBMonthly;
  if (double base = positiveOrZero(irmaa, "basePartBPremiumMonthly"); base > 0) return base;
  auto tiers = irmaa.find("tiers");
  if (tiers != irmaa.end() && tiers->is_array() && !tiers->empty() && tiers->front().is_object()) {
    if (double first = positiveOrZero(tiers->front(), "partBPremiumMonthly"); first > 0) return first;
  }
  return kFallbackPartBMonthly;
}

std::optional<LifeExpectancy> lookupLifeExpectancy(const Json& table, double age, double currentYear,
                                                   std::optional<std::string_view> sex,
                                                   std::optional<std::string_view> ethnicity) {
  auto rowsIt = table.find("rows");
  if (rowsIt == table.end() || !rowsIt->is_array() || rowsIt->empty()) return std::nullopt;
  std::vector<const Json*> rows;
  for (const auto& row : *rowsIt) rows.push_back(&row);
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Json* a, const Json* b) { return a->at("age").get<double>() < b->at("age").get<double>(); });
  const Json* row = rows.front();
  for (const Json* r : rows)
    if (r->at("age").get<double>() <= age) row = r;
  const std::string group = (!ethnicity || *ethnicity == "other") ? "white" : std::string(*ethnicity);
  const Json& years = row->at("yearsToLive").at(group);
  const double value = sex ? years.at(std::string(*sex)).get<double>()
                           : (years.at("male").get<double>() + years.at("female").get<double>()) / 2;
  const double remaining = roundHalfUp(value);
  return LifeExpectancy{remaining, age + remaining, currentYear + remaining, !sex.has_value()};
}

double rmdDistributionPeriod(const Json& rmd, double age) {
  const Json& rows = rmd.at("rows");
  if (rows.empty()) throw Error("computeRmd: no RMD table row for age " + yearText(age) + " (table covers none)");
  double first = rows.front().at("age").get<double>(), last = first;
  const Json* lastRow = &rows.front();
  for (const auto& row : rows) {
    const double a = row.at("age").get<double>();
    if (a == age) return row.at("distributionPeriodYears").get<double>();
    first = std::min(first, a);
    if (a >= last) {
      last = a;
      lastRow = &row;
    }
  }
  if (age >= last) return lastRow->at("distributionPeriodYears").get<double>();
  throw Error("computeRmd: no RMD table row for age " + yearText(age) + " (table covers " + yearText(first) + "-" +
              yearText(last) + ")");
}

double awiForYear(const Json& awi, double year) {
  const double earliest = awi.at("earliestYear").get<double>(), latest = awi.at("latestYear").get<double>();
  const Json& series = awi.at("seriesByYear");
  const auto valueOf = [&](double y) -> double {
    auto it = series.find(yearText(y));
    if (it == series.end())
      throw Error("AWI series has no value for " + yearText(y) + " (range " + yearText(earliest) + "-" + yearText(latest) + ")");
    return it->get<double>();
  };
  if (year <= earliest) return valueOf(earliest);
  if (year <= latest) return valueOf(year);
  return valueOf(latest) * dmath::pow(1 + awi.at("defaultFutureGrowthRate").get<double>(), year - latest);
}

IrmaaTierResult irmaaTierFor(const Json& irmaa, double premiumYear, double magi, IrmaaColumn column) {
  const double tableYear = irmaa.at("year").get<double>();
  const Json& esc = irmaa.at("escalation");
  const double n = std::max(0.0, premiumYear - tableYear);
  double frozenThrough = tableYear;
  if (auto f = esc.find("topTierThresholdFrozenThroughYear"); f != esc.end() && f->is_number())
    frozenThrough = std::max(tableYear, f->get<double>());
  const double m = std::max(0.0, premiumYear - frozenThrough);
  const double thresholdGrowth = dmath::pow(1 + esc.at("thresholdRatePerYear").get<double>(), n);
  const double topGrowth = dmath::pow(1 + esc.at("thresholdRatePerYear").get<double>(), m);
  const double premiumGrowth = dmath::pow(1 + esc.at("partBPremiumRatePerYear").get<double>(), n);
  const double surchargeGrowth = dmath::pow(1 + esc.at("partDSurchargeRatePerYear").get<double>(), n);
  const auto cents = [](double x) { return roundHalfUp(x * 100) / 100; };

  const Json& tiers = irmaa.at("tiers");
  const bool separate = column == IrmaaColumn::SeparateLivedWithSpouse && tiers.front().contains("mfsMagiMin");
  const size_t count = tiers.size();
  const Json* chosen = &tiers.back();
  for (size_t i = 0; i < count; ++i) {
    const Json& t = tiers[i];
    const Json* max = nullptr;
    if (column == IrmaaColumn::Joint) max = &t.at("jointMagiMax");
    else if (separate) {
      auto it = t.find("mfsMagiMax");
      max = it != t.end() ? &*it : &t.at("individualMagiMax");
    } else max = &t.at("individualMagiMax");
    if (max->is_null()) { chosen = &t; break; }
    // The boundary between the two top tiers grows only after the freeze.
    const bool topBoundary = i + 2 == count;
    const double bound = roundHalfUp(max->get<double>() * (topBoundary ? topGrowth : thresholdGrowth));
    const bool inclusive = t.value("upperBoundInclusive", true);
    if (bound > magi || (bound == magi && inclusive)) { chosen = &t; break; }
  }
  IrmaaTierResult out{};
  out.tier = static_cast<int>(chosen->at("tier").get<double>());
  out.partBPremiumMonthly = cents(chosen->at("partBPremiumMonthly").get<double>() * premiumGrowth);
  out.partDSurchargeMonthly = cents(chosen->at("partDSurchargeMonthly").get<double>() * surchargeGrowth);
  out.partBSurchargeMonthly = out.partBPremiumMonthly - cents(tiers.front().at("partBPremiumMonthly").get<double>() * premiumGrowth);
  return out;
}

namespace {

std::optional<std::string> optionalText(const Json& args, const char* key) {
  auto it = args.find(key);
  if (it == args.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw Error(std::string("The value of \"") + key + "\" must be text.");
  return it->get<std::string>();
}

double number(const Json& args, const char* key) {
  auto it = args.find(key);
  if (it == args.end() || !it->is_number()) throw Error(std::string("The value of \"") + key + "\" must be a number.");
  const double v = it->get<double>();
  if (!std::isfinite(v)) throw Error(std::string("The value of \"") + key + "\" must be a finite number.");
  return v;
}

// {"refData"?} → the standard Part B monthly premium of that bundle.
Json standardPartBMonthlyExport(const Json& args) {
  const auto data = refDataFromArgs(args);
  auto irmaa = data->value.find("irmaa");
  return standardPartBMonthly(irmaa == data->value.end() ? Json() : *irmaa);
}

// {"table"? | "refData"?, "age", "currentYear", "sex"?, "ethnicity"?} → result or null.
Json lookupLifeExpectancyExport(const Json& args) {
  const Json* table = nullptr;
  RefDataHandle data;
  if (auto it = args.find("table"); it != args.end()) table = &*it;
  else {
    data = refDataFromArgs(args);
    table = &data->value.at("lifeExpectancy");
  }
  const auto sex = optionalText(args, "sex");
  if (sex && *sex != "male" && *sex != "female") throw Error("The sex must be \"male\" or \"female\".");
  const auto ethnicity = optionalText(args, "ethnicity");
  if (ethnicity && *ethnicity != "white" && *ethnicity != "black" && *ethnicity != "hispanic" && *ethnicity != "other")
    throw Error("The ethnicity must be \"white\", \"black\", \"hispanic\" or \"other\".");
  const auto result = lookupLifeExpectancy(*table, number(args, "age"), number(args, "currentYear"), sex, ethnicity);
  if (!result) return nullptr;
  Json out = Json::object();
  out["remainingYears"] = result->remainingYears;
  out["deathAge"] = result->deathAge;
  out["deathYear"] = result->deathYear;
  out["averagedSex"] = result->averagedSex;
  return out;
}

}  // namespace

VEL_EXPORT("standardPartBMonthly", standardPartBMonthlyExport);
VEL_EXPORT("lookupLifeExpectancy", lookupLifeExpectancyExport);

}  // namespace vel::refdata
