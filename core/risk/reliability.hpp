#pragma once
// The guardrails reliability check: at a handful of states the household's own
// projection passes through, the risk question the rails ask of the surface is asked
// again of the complete engine over bootstrapped paths from that year on, and the two
// readings are compared. Read-only: the plan is not changed.
#include "plan/plan.gen.hpp"
#include "projection/simulate.hpp"
#include "risk/monte_carlo.hpp"
#include "risk/plan_runs.hpp"
#include "risk/reliability.gen.hpp"
#include "risk/surface.gen.hpp"

namespace vel::risk {

// Seeds of the samples are spread by a prime.
inline constexpr double kAuditSeedStep = 7919;

// `baseline` is the plan's projection; `series` selects the bootstrap (none: the normal
// model with `stdDev`).
RiskAuditResult auditRiskRails(const plan::Plan& plan, const engine::SimulationResult& baseline,
                               const ProjectionInputs& projection, const RiskSurface& surface,
                               const HistoricalReturnSeries* series, const RiskAuditOptions& options,
                               const Progress& onProgress = {});

}  // namespace vel::risk
