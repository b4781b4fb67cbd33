#pragma once
// The risk inputs a projection reads: the solved risk surface and the historical
// series behind the plan's own risk. The built-in surface is solved once at build
// time by the native core (core/risk/data/risk-surface.json) and embedded, so a
// projection reads the same surface on the page and in every worker.
#include <memory>
#include <string>

#include "projection/model.hpp"
#include "projection/simulate.hpp"
#include "risk/history.gen.hpp"
#include "risk/surface.hpp"

namespace vel::risk {

// The built-in surface: the first series, 2,000 paths, seed 42, 5-year blocks.
const RiskSurface& builtInRiskSurface();
// How the built-in surface is solved (the build-time tool and its test use these).
SurfaceSolveOptions builtInSurfaceOptions();

struct RiskSeriesRef {
  const HistoricalReturnSeries* series = nullptr;
  std::string seriesId = "unknown";
};
// The series the plan's own risk is bootstrapped from: the first built-in series.
RiskSeriesRef builtInRiskSeries();

// What a projection of a risk-based plan reads. No surface: the rails stay dormant.
// No series: the rails read the surface alone.
struct ProjectionRisk {
  std::shared_ptr<const SurfaceView> surface{};
  RiskSeriesRef series{};
};
// The built-in surface and series.
ProjectionRisk builtInProjectionRisk();

// Sets the options' surface and plan-risk factory for projecting `plan` (which must
// outlive the options' use).
void attachProjectionRisk(engine::SimulateOptions& options, const engine::EnginePlan& plan, const ProjectionRisk& risk);

}  // namespace vel::risk
