// The budget rescale to a living standard, callable by name across the JSON boundary:
// the preview, applying it, what an undo would restore, and the undo.
#include "health/budget_rescale.hpp"
#include "bindings/args.hpp"
#include "bindings/registry.hpp"

namespace vel::health {
namespace {

namespace args = ::vel::ssa::args;

// {plan, targetAnnualToday} → the preview.
Json buildRescalePreviewJson(const Json& a) {
  return toJson(buildRescalePreview(args::planRecord(a), args::number(a, "targetAnnualToday")));
}

// {plan, preview, now} → the plan rescaled, with its undo record.
Json applyBudgetRescaleJson(const Json& a) {
  const RescalePreview preview = args::record<RescalePreview>(a, "preview", parseRescalePreview);
  return plan::toJson(applyBudgetRescale(args::planRecord(a), preview, args::text(a, "now")));
}

// {plan} → the stored lines as an undo would treat them, or null without a record.
Json rescaleUndoPreviewJson(const Json& a) {
  const auto rows = rescaleUndoPreview(args::planRecord(a));
  if (!rows) return nullptr;
  Json out = Json::array();
  for (const RescaleUndoRow& r : *rows) out.push_back(toJson(r));
  return out;
}

Json undoBudgetRescaleJson(const Json& a) { return plan::toJson(undoBudgetRescale(args::planRecord(a))); }

}  // namespace

VEL_EXPORT("buildRescalePreview", buildRescalePreviewJson);
VEL_EXPORT("applyBudgetRescale", applyBudgetRescaleJson);
VEL_EXPORT("rescaleUndoPreview", rescaleUndoPreviewJson);
VEL_EXPORT("undoBudgetRescale", undoBudgetRescaleJson);

}  // namespace vel::health
