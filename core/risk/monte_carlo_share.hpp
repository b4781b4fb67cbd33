#pragma once
// A worker's share of a Monte Carlo run in the compact form that travels between
// threads: packed by the worker that projected the paths, unpacked where the shares
// are summarised together.
#include <cstdint>
#include <vector>

#include "risk/monte_carlo.gen.hpp"
#include "risk/monte_carlo.hpp"

namespace vel::risk {

MonteCarloShare packMonteCarloShare(const MonteCarloOutcomes& outcomes);

// The outcomes of all paths from shares that cover paths 0 … nPaths − 1 in order (a
// plan with no horizon: shares that hold no path); raises when they do not, or when a
// share's columns disagree with its paths.
MonteCarloOutcomes unpackMonteCarloShares(const std::vector<MonteCarloShare>& shares, int64_t nPaths);

}  // namespace vel::risk
