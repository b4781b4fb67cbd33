/*
 * Supplies the embedded risk surface and the first historical series, and hooks both into a
 * projection's options. The surface is parsed on first use and then shared by later callers.
 */
#include "risk/providers.hpp"

#include <cstddef>
#include <string_view>

#include "lib/error.hpp"
#include "lib/json.hpp"
#include "risk/history.hpp"
#include "risk/plan_risk.hpp"
#include "schema/runtime.hpp"

namespace vel::risk {
namespace data {
extern const char kRiskSurface[];
extern const std::size_t kRiskSurfaceSize;
}  // namespace data

namespace {

RiskSurface parseBuiltInSurface() {
  const Json j = parseJsonText(std::string_view(data::kRiskSurface, data::kRiskSurfaceSize));
  schema::Context ctx;
  RiskSurface s;
  if (!parseRiskSurface(j, s, ctx))
    throw Error("The built-in risk surface failed its own checks at " + schema::pathText(ctx.issues[0].path) + ": " +
                ctx.issues[0].message);
  return s;
}

}  // namespace

const RiskSurface& builtInRiskSurface() {
  // Initialised once even when threads race for it; if parsing throws, the next call tries again.
  static const RiskSurface surface = parseBuiltInSurface();
  return surface;
}

SurfaceSolveOptions builtInSurfaceOptions() {
  SurfaceSolveOptions o;
  o.seriesId = historicalSeries().front().id;
  o.nPaths = 2000;
  o.seed = 42;
  return o;
}

RiskSeriesRef builtInRiskSeries() { return RiskSeriesRef{&historicalSeries().front(), historicalSeries().front().id}; }

ProjectionRisk builtInProjectionRisk() {
  static const std::shared_ptr<const SurfaceView> view = std::make_shared<SurfaceView>(builtInRiskSurface());
  return ProjectionRisk{view, builtInRiskSeries()};
}

void attachProjectionRisk(engine::SimulateOptions& options, const engine::EnginePlan& plan,
                          const ProjectionRisk& risk) {
  // A raw pointer: the caller's ProjectionRisk, or another owner of the view, must outlive the
  // options.
  options.riskSurface = risk.surface.get();
  options.computePlanRisk = nullptr;
  if (!risk.surface || !risk.series.series) return;
  const HistoricalReturnSeries* series = risk.series.series;
  const std::string seriesId = risk.series.seriesId;
  // The plan is held by reference and the series by pointer, while the id is copied.
  options.computePlanRisk = [&plan, series, seriesId](const engine::SimulationResult& baseline) {
    // Path count, seed and block length keep their defaults of 500, 42 and 5.
    PlanRiskOptions o;
    o.seriesId = seriesId;
    o.equityShare = engine::portfolioEquityShare(plan, plan.startYear);
    return std::make_shared<const PlanRiskReader>(computePlanRisk(plan, baseline, *series, o));
  };
}

}  // namespace vel::risk
