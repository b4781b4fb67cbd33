#pragma once
// How often a candidate strategy beats the current plan across simulated markets:
// both plans follow the same drawn return path on every path, so the difference on a
// path is the strategy's and not the draw's.
#include <functional>

#include "decisions/frame.hpp"
#include "decisions/timing.gen.hpp"
#include "risk/monte_carlo.gen.hpp"

namespace vel::decisions {

// A per-path variant of a plan (the same change is made to both plans), given the path
// index: the claim workroom gives both the same drawn death ages on each path.
using PerPathFn = std::function<plan::Plan(const plan::Plan&, int64_t path)>;

// The paths are drawn once from the current plan (with the search's current year);
// each path projects both plans, the per-path difference is positive when the
// candidate did better, a path is won above 0 and tied at exactly 0. Progress counts
// paths.
StrategyConfidence strategyConfidence(const plan::Plan& current, const plan::Plan& candidate, const SearchContext& ctx,
                                      const risk::MonteCarloOptions& draw, ConfidenceMetric metric,
                                      const PerPathFn& perPath = nullptr);

}  // namespace vel::decisions
