// The Roth conversion workroom at the boundary: the plan's conversion years and their
// line, the frame's facts, the analysis of an explored setting and the conversion and
// withdrawal grid. Records are written through their generated writers
// (core/decisions/schema/roth_room.yaml).
#include "decisions/roth_room.hpp"
#include "bindings/args.hpp"
#include "bindings/decision_args.hpp"
#include "bindings/registry.hpp"
#include "decisions/joint_grid.hpp"
#include "projection/conversion_window.hpp"

namespace vel::decisions {
namespace {

using namespace vel::ssa::args;

plan::RothConversionSettings exploredOf(const Json& args) {
  return record(args, "explored", plan::parseRothConversionSettings);
}

Json rothConversionWindowJson(const Json& args) {
  const auto w = engine::rothConversionWindow(planRecord(args));
  return w ? toJson(RothWindowYears{w->startYear, w->stopYear}) : Json(nullptr);
}

Json configuredConversionYearsJson(const Json& args) {
  const auto y = engine::configuredConversionYears(planRecord(args));
  if (!y) return nullptr;
  return toJson(RothConfiguredYears{
      y->startYear, y->endYear, y->configured ? RothConfiguredSource::configured : RothConfiguredSource::unbounded});
}

Json describeRothConversionJson(const Json& args) { return engine::describeRothConversion(planRecord(args)); }

Json rothRoomFactsJson(const Json& args) { return toJson(rothRoomFacts(planRecord(args), exploredOf(args))); }

Json analyzeRothConversionJson(const Json& args) {
  return toJson(analyzeRothConversion(planRecord(args), exploredOf(args), contextOf(args)));
}

Json jointConversionWithdrawalGridJson(const Json& args) {
  return toJson(jointConversionWithdrawalGrid(planRecord(args), contextOf(args)));
}

Json jointGridPlanJson(const Json& args) {
  const int64_t row = integer(args, "rothIndex"), column = integer(args, "withdrawalIndex");
  if (row < 0 || column < 0) throw Error("The grid has no such cell.");
  return plan::toJson(jointGridPlan(planRecord(args), static_cast<size_t>(row), static_cast<size_t>(column)));
}

}  // namespace

VEL_EXPORT("rothConversionWindow", rothConversionWindowJson);
VEL_EXPORT("configuredConversionYears", configuredConversionYearsJson);
VEL_EXPORT("describeRothConversion", describeRothConversionJson);
VEL_EXPORT("rothRoomFacts", rothRoomFactsJson);
VEL_EXPORT("analyzeRothConversion", analyzeRothConversionJson);
VEL_EXPORT("jointConversionWithdrawalGrid", jointConversionWithdrawalGridJson);
VEL_EXPORT("jointGridPlan", jointGridPlanJson);

}  // namespace vel::decisions
