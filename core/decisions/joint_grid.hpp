#pragma once
// Conversion strategy and withdrawal order decided together: every conversion candidate
// against every withdrawal order the plan offers, each cell one projection, scored on
// lifetime tax plus Medicare surcharges less premium credits. The grid says whether
// deciding the two one at a time (the conversion with the plan's own order, then the
// order for that conversion) lands anywhere worse than the best combination.
#include <optional>
#include <vector>

#include "decisions/frame.hpp"
#include "decisions/roth_conversions.hpp"
#include "decisions/roth_room.gen.hpp"

namespace vel::decisions {

// Best (lowest combined cost, then the larger ending balance, then the earlier cell),
// the current cell (the plan's own order in `currentColumn`, the row of the plan's own
// conversion setting when the list holds it), the one-at-a-time cell and the
// advantage, over cells already filled in.
void settleJointGrid(JointGrid& grid, std::optional<size_t> currentRow, size_t currentColumn);

JointGrid jointConversionWithdrawalGrid(const plan::Plan& plan, const SearchContext& ctx,
                                        const std::vector<RothCandidate>& candidates = rothCandidates());

// The plan with the standard conversion candidate `rothIndex` and the plan's withdrawal
// candidate `withdrawalIndex`: what the grid projected in that cell.
plan::Plan jointGridPlan(const plan::Plan& plan, size_t rothIndex, size_t withdrawalIndex);

}  // namespace vel::decisions
