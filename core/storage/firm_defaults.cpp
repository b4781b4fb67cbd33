#include "storage/firm_defaults.hpp"

#include <cmath>

#include "lib/text.hpp"

namespace vel::storage {

namespace {

std::optional<plan::DetailLevel> detailLevelFrom(const Json& value) {
  plan::DetailLevel level{};
  if (value.is_string() && plan::fromString(value.get<std::string>(), level)) return level;
  return std::nullopt;
}

// The plan's rate when its schedule is one constant number.
std::optional<double> constantRate(const plan::RateSchedule& schedule) {
  if (const auto* c = std::get_if<plan::ConstantRate>(&schedule.value)) return c->ratePerYear;
  return std::nullopt;
}

plan::RateSchedule constantSchedule(double rate) {
  plan::ConstantRate c;
  c.ratePerYear = rate;
  return plan::RateSchedule{c};
}

bool differ(double a, double b) { return std::fabs(a - b) > 1e-9; }

template <class E>
std::string text(E value) {
  return std::string(plan::toString(value));
}

}  // namespace

FirmDefaults readFirmDefaults(const Json& stored, const Json& rememberedDetailLevel) {
  FirmDefaults out;
  if (!stored.is_null()) {
    schema::Context ctx;
    // Every field falls back to null on its own; only a value that is not an object
    // at all fails, and then nothing of it is used.
    if (!parseFirmDefaults(stored, out, ctx)) return FirmDefaults{};
  }
  if (!out.detailLevel) out.detailLevel = detailLevelFrom(rememberedDetailLevel);
  return out;
}

bool isEmpty(const FirmDefaults& d) { return d == FirmDefaults{}; }

plan::Plan applyFirmDefaults(const plan::Plan& source, const FirmDefaults& d) {
  plan::Plan plan = source;
  auto& r = plan.retirement;
  if (d.targetReturn) r.targetReturn = constantSchedule(*d.targetReturn);
  if (d.inflation) r.inflation = constantSchedule(*d.inflation);
  if (d.healthInflation) r.healthInflationRate = *d.healthInflation;
  if (d.horizonYears) r.horizonYears = *d.horizonYears;
  if (d.guardrailAdjustmentPct)
    if (auto* gk = std::get_if<plan::GuytonKlingerSpending>(&r.spendingPolicy.value))
      gk->adjustmentPct = *d.guardrailAdjustmentPct;
  auto& s = plan.settings;
  if (d.detailLevel) s.detailLevel = *d.detailLevel;
  if (d.expenseDepth) s.expenseEntry.depth = *d.expenseDepth;
  if (d.incomeDepth) s.incomeEntry = plan::IncomeEntry{*d.incomeDepth};
  if (d.assetDepth) s.assetEntry = plan::AssetEntry{*d.assetDepth};
  if (d.medicalDepth) s.medicalEntry.depth = *d.medicalDepth;
  if (d.housingDepth) s.housingEntry = plan::HousingEntry{*d.housingDepth};
  return plan;
}

std::string percentText(double fraction) {
  std::string t = toFixed(fraction * 100, 2);
  if (t.find('.') != std::string::npos) {
    while (t.back() == '0') t.pop_back();
    if (t.back() == '.') t.pop_back();
  }
  return t + "%";
}

std::vector<HouseViewDifference> firmDefaultDifferences(const plan::Plan& plan, const FirmDefaults& d) {
  std::vector<HouseViewDifference> rows;
  const auto& r = plan.retirement;
  auto rateRow = [&](const char* label, const std::optional<double>& planRate, const std::optional<double>& firm) {
    if (!firm) return;
    if (!planRate) rows.push_back({label, "varies by year", percentText(*firm)});
    else if (differ(*planRate, *firm)) rows.push_back({label, percentText(*planRate), percentText(*firm)});
  };
  rateRow("Rate of return", constantRate(r.targetReturn), d.targetReturn);
  rateRow("Inflation", constantRate(r.inflation), d.inflation);
  rateRow("Health-cost inflation", r.healthInflationRate, d.healthInflation);
  if (d.horizonYears && *d.horizonYears != r.horizonYears)
    rows.push_back(
        {"Planning horizon", std::to_string(r.horizonYears) + " years", std::to_string(*d.horizonYears) + " years"});
  auto settingRow = [&](const char* label, const auto& planValue, const auto& firm) {
    if (firm && *firm != planValue) rows.push_back({label, text(planValue), text(*firm)});
  };
  const auto& s = plan.settings;
  settingRow("Detail level", s.detailLevel, d.detailLevel);
  settingRow("Expense entry", s.expenseEntry.depth, d.expenseDepth);
  settingRow("Income entry", s.incomeEntry.depth, d.incomeDepth);
  settingRow("Asset entry", s.assetEntry.depth, d.assetDepth);
  settingRow("Medical entry", s.medicalEntry.depth, d.medicalDepth);
  settingRow("Housing entry", s.housingEntry.depth, d.housingDepth);
  if (d.guardrailAdjustmentPct) {
    if (const auto* gk = std::get_if<plan::GuytonKlingerSpending>(&r.spendingPolicy.value)) {
      if (differ(gk->adjustmentPct, *d.guardrailAdjustmentPct))
        rows.push_back(
            {"Guardrail adjustment", percentText(gk->adjustmentPct), percentText(*d.guardrailAdjustmentPct)});
    } else {
      rows.push_back({"Guardrail adjustment", "not on guardrails", percentText(*d.guardrailAdjustmentPct)});
    }
  }
  return rows;
}

Json toJson(const HouseViewDifference& difference) {
  Json out = Json::object();
  out["label"] = difference.label;
  out["planValue"] = difference.planValue;
  out["firmValue"] = difference.firmValue;
  return out;
}

}  // namespace vel::storage
