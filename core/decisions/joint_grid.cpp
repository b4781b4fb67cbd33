/*
 * Projects each pairing of a conversion strategy with a withdrawal order and compares deciding the
 * two together with deciding them one after the other. jointConversionWithdrawalGrid fills the
 * cells row by row, one row per conversion and one column per order, and hands them to
 * settleJointGrid, which picks the best, current and sequential cells. Each cell's rothIndex must
 * equal its row, since settling uses it to find the row again. jointGridPlan rebuilds the plan
 * behind a cell from the same two indices.
 */
#include "decisions/joint_grid.hpp"

#include "decisions/roth_room.hpp"
#include "decisions/withdrawal_order.hpp"
#include "lib/error.hpp"

namespace vel::decisions {

namespace {

// Lowest combined cost in `cells` (the first on ties).
const JointGridCell* cheapest(const std::vector<const JointGridCell*>& cells) {
  const JointGridCell* out = nullptr;
  for (const JointGridCell* c : cells)
    if (!out || c->combinedCost < out->combinedCost) out = c;
  return out;
}

}  // namespace

// Say the orders cost 100 and 90 under the first conversion and 95 and 94 under the second, with
// the first column current. One at a time, the column favours the second conversion (95), and its
// row then gives 94. The best cell is 90, so the advantage of deciding jointly is 4.
void settleJointGrid(JointGrid& grid, std::optional<size_t> currentRow, size_t currentColumn) {
  const JointGridCell* best = nullptr;
  for (const auto& row : grid.cells)
    for (const JointGridCell& c : row)
      if (!best || c.combinedCost < best->combinedCost ||
          (c.combinedCost == best->combinedCost && c.terminalBalance > best->terminalBalance))
        best = &c;
  if (!best) throw Error("The grid has no cells to compare.");
  grid.best = *best;
  // The derived cells are cleared before the early return, so settling a grid again leaves nothing
  // from the previous pass when no current cell exists.
  grid.current.reset();
  grid.sequential.reset();
  grid.jointAdvantage = 0;
  // Without a current cell there is no starting point for the one-at-a-time path. Past this check
  // the current row has a cell in currentColumn, so the column gathered below can't be empty.
  if (!currentRow || *currentRow >= grid.cells.size() || currentColumn >= grid.cells[*currentRow].size()) return;
  grid.current = grid.cells[*currentRow][currentColumn];
  // One at a time: the conversion that is cheapest under the plan's own order, then
  // the order that is cheapest for that conversion.
  std::vector<const JointGridCell*> column;
  for (const auto& row : grid.cells)
    if (currentColumn < row.size()) column.push_back(&row[currentColumn]);
  const JointGridCell* byConversion = cheapest(column);
  std::vector<const JointGridCell*> row;
  for (const JointGridCell& c : grid.cells[static_cast<size_t>(byConversion->rothIndex)]) row.push_back(&c);
  grid.sequential = *cheapest(row);
  grid.jointAdvantage = std::max(0.0, grid.sequential->combinedCost - grid.best.combinedCost);
}

JointGrid jointConversionWithdrawalGrid(const plan::Plan& plan, const SearchContext& ctx,
                                        const std::vector<RothCandidate>& candidates) {
  // The orders come from the plan as given, not from each converted copy, so a column means the
  // same order in each row and jointGridPlan can look it up again.
  const std::vector<WithdrawalCandidate> orders = withdrawalOrderCandidates(plan);
  if (candidates.empty() || orders.empty()) throw Error("The grid needs at least one strategy of each kind.");
  // The total is known up front, one projection per cell: 5 conversions and 4 orders make 20.
  SearchProgress progress(ctx, static_cast<int64_t>(candidates.size() * orders.size()));
  JointGrid grid;
  for (const RothCandidate& c : candidates) grid.rothCandidates.push_back(rothChoiceOf(c));
  for (const WithdrawalCandidate& w : orders) grid.withdrawalCandidates.push_back({w.key, w.name});
  std::optional<size_t> currentRow;
  size_t currentColumn = 0;
  for (size_t j = 0; j < orders.size(); ++j)
    if (orders[j].key == "current") currentColumn = j;
  for (size_t i = 0; i < candidates.size(); ++i) {
    // The first candidate that matches the plan's own setting becomes the current row. If none
    // does, the grid has a best cell but no current or sequential one.
    if (!currentRow && matchesRothSetting(plan.retirement.rothConversion, candidates[i])) currentRow = i;
    // The conversion is applied once per row, and each order is then laid over a copy of that
    // plan.
    const plan::Plan converting = withRothStrategy(plan, candidates[i]);
    std::vector<JointGridCell> row;
    for (size_t j = 0; j < orders.size(); ++j) {
      const engine::SimulationResult r = projectCandidate(withOrder(converting, orders[j].strategy), ctx, progress);
      const RunSummary s = summarize(r);
      JointGridCell cell;
      cell.rothIndex = static_cast<int64_t>(i);
      cell.withdrawalIndex = static_cast<int64_t>(j);
      cell.rothLabel = rothStrategyLabel(candidates[i]);
      cell.withdrawalLabel = orders[j].name;
      cell.totalTax = s.totalTax;
      cell.totalIrmaa = s.irmaaSurcharge;
      cell.totalAcaSubsidy = s.acaSubsidy;
      cell.combinedCost = netTaxCost(s);
      // This is the last projected year's total investments, and it is the figure that breaks ties
      // between equally cheap cells.
      cell.terminalBalance = lastYearInvestments(r);
      cell.yearsLasted = static_cast<int64_t>(r.yearResults.size());
      cell.moneyLastedFullHorizon = s.moneyLastedFullHorizon;
      row.push_back(std::move(cell));
    }
    grid.cells.push_back(std::move(row));
  }
  settleJointGrid(grid, currentRow, currentColumn);
  return grid;
}

// Indices refer to the standard conversion list, so a rothIndex taken from a grid built with a
// custom list may name another strategy. The plan passed in should be the one the grid was built
// from, as the orders are derived from it.
plan::Plan jointGridPlan(const plan::Plan& plan, size_t rothIndex, size_t withdrawalIndex) {
  const std::vector<RothCandidate>& candidates = rothCandidates();
  const std::vector<WithdrawalCandidate> orders = withdrawalOrderCandidates(plan);
  if (rothIndex >= candidates.size() || withdrawalIndex >= orders.size()) throw Error("The grid has no such cell.");
  return withOrder(withRothStrategy(plan, candidates[rothIndex]), orders[withdrawalIndex].strategy);
}

}  // namespace vel::decisions
