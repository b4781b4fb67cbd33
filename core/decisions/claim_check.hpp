#pragma once
// What the exhaustive claim-age check derives from its cells: the best pair, the
// closest alternatives, whether three measures of best agree, the pair against rules of
// thumb, and what the quick claim search would have picked. With a modeled death, the
// cells where that person claims after dying are not candidates.
#include <optional>
#include <vector>

#include "decisions/claim_ages.hpp"
#include "decisions/timing.gen.hpp"

namespace vel::decisions {

// A cell as the page reads it: {i, j, ageA, ageB, terminalBalance, lifetimeRealSpending,
// yearsFullyFunded}.
Json gridCellJson(const ClaimGridCell& c);

// The ages each member can be suggested: a modeled death caps the deceased's.
struct ClaimCaps {
  std::optional<double> maxAgeA, maxAgeB;
};
ClaimCaps claimCapsOf(const std::optional<SurvivorClaimModel>& death);

// The largest terminal balance; equal balances go to the lowest row, then column, so
// the answer does not depend on the order the cells arrived in. Nullopt without a cell
// within the caps.
std::optional<ClaimGridCell> bestCell(const std::vector<ClaimGridCell>& cells, const ClaimCaps& caps = {});
// The `count` largest terminal balances, largest first (ties as bestCell).
std::vector<ClaimGridCell> topCells(const std::vector<ClaimGridCell>& cells, size_t count, const ClaimCaps& caps = {});

inline constexpr size_t kLeaderboardSize = 6;

MeasureAgreement measureAgreement(const std::vector<ClaimGridCell>& cells, const ClaimCaps& caps = {});

// The best cell's pair, both at 62, both at 70 (a modeled deceased held at the smaller
// of 70 and the death age) and the current pair, each projected; the cells within half
// a percent of the best; the cost of missing the best by up to six months.
ClaimBenchmarks claimBenchmarks(const plan::Plan& plan, const SearchContext& ctx, const ClaimMember& a,
                                const ClaimMember& b, const std::vector<ClaimGridCell>& cells, double currentAgeA,
                                double currentAgeB, const ClaimCaps& caps = {});

// The claim workroom's instant answer: the best month pair of each whole-year region
// of the monthly benefit grid, projected, then coordinate ascent from the best.
QuickClaimSearch quickClaimSearch(const plan::Plan& plan, const SearchContext& ctx, const ClaimMember& a,
                                  const ClaimMember& b);

// The current pair of a couple's streams: each claim age, else start year − birth year.
std::pair<double, double> currentClaimPair(const plan::Plan& plan, const ClaimMember& a, const ClaimMember& b);

}  // namespace vel::decisions
