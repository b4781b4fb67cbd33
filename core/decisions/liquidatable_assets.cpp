/*
 * Collects a plan's sellable assets into one list with uniform fields, then sorts it. Homes,
 * rentals, vehicles and policies are appended in that order, with leased vehicles and policies
 * without cash value left out, and the stable sort keeps this order among equals.
 */
#include "decisions/liquidatable_assets.hpp"

#include <algorithm>

namespace vel::decisions {

std::string_view liquidatableKindId(LiquidatableKind kind) {
  switch (kind) {
    case LiquidatableKind::home: return "home";
    case LiquidatableKind::rental: return "rental";
    case LiquidatableKind::vehicle: return "vehicle";
    case LiquidatableKind::policy: return "policy";
  }
  return "home";
}

namespace {

std::string orDefault(const std::string& text, const char* fallback) { return text.empty() ? fallback : text; }

// "2019 Honda Civic": the parts that are present, joined by spaces.
std::string vehicleLabel(const plan::Vehicle& v) {
  std::string out;
  // Missing parts leave no stray space: without a year, "Honda" and "Civic" give "Honda Civic".
  // With all three empty the label is "Vehicle".
  for (const std::string& part : {v.year.value_or(""), v.make, v.description}) {
    if (part.empty()) continue;
    if (!out.empty()) out += ' ';
    out += part;
  }
  return orDefault(out, "Vehicle");
}

}  // namespace

std::vector<LiquidatableAsset> liquidatableAssets(const plan::Plan& plan, LiquidatableSort sort) {
  std::vector<LiquidatableAsset> out;
  // The link ends in the asset's id, which ties the row to that asset's own entry on the screen.
  for (const plan::Home& h : plan.homes)
    out.push_back({LiquidatableKind::home, h.id, "Home", orDefault(h.description, "Home"), h.currentValue,
                   h.salePlan ? std::optional<int64_t>(h.salePlan->saleYear) : std::nullopt,
                   "/housing?tab=selling#de-home-" + h.id});
  for (const plan::RentalProperty& r : plan.rentals)
    out.push_back({LiquidatableKind::rental, r.id, "Rental property", orDefault(r.description, "Rental property"),
                   r.currentValue, r.salePlan ? std::optional<int64_t>(r.salePlan->saleYear) : std::nullopt,
                   "/rental#de-rental-" + r.id});
  for (const plan::Vehicle& v : plan.vehicles)
    if (!v.isLease)
      out.push_back({LiquidatableKind::vehicle, v.id, "Vehicle", vehicleLabel(v), v.currentValue, v.disposeYear,
                     "/vehicle#de-vehicle-" + v.id});
  // Policies carry no planned sale, so that field is always empty for them.
  for (const plan::Policy& p : plan.policies)
    if (p.cashValue > 0)
      out.push_back({LiquidatableKind::policy, p.id, "Insurance cash value",
                     orDefault(p.description, "Insurance policy"), p.cashValue, std::nullopt,
                     "/assets#de-policy-" + p.id});
  std::stable_sort(out.begin(), out.end(), [sort](const LiquidatableAsset& a, const LiquidatableAsset& b) {
    // Types sort alphabetically by label, not in enum order: Home, Insurance cash value, Rental
    // property, Vehicle. Within a type, 300,000 comes before 200,000.
    if (sort == LiquidatableSort::type && a.typeLabel != b.typeLabel) return a.typeLabel < b.typeLabel;
    return a.value > b.value;
  });
  return out;
}

}  // namespace vel::decisions
