#pragma once
// When to stop working: the plan re-projected once per candidate retirement year (or,
// for a couple, per pair of years), the retirement start, the people's retirement years
// and the end of their wages moved together while the plan keeps its calendar end.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "decisions/frame.hpp"

namespace vel::decisions {

struct YearRange {
  int64_t fromYear = 0, toYear = 0;  // both inclusive
};

// From max(N + 1, S − 7, E − 60) to min(S + 10, N + 40, E − 1), with S the retirement
// start, E the year after the last projected year and N the current year.
YearRange retirementScanRange(const plan::Plan& plan, int64_t currentYear);
// The same around a person's own retirement year (position 0 or 1).
YearRange personScanRange(const plan::Plan& plan, size_t person, int64_t currentYear);

struct PlanVariant {
  plan::Plan plan;
  std::vector<std::string> movedIncomeStreams;
  int64_t horizonYears = 0;
  int64_t planEndYear = 0;  // unchanged: the last projected year
};

// The plan retiring the primary in `primaryYear` and the spouse in `spouseYear`.
PlanVariant retirementYearVariant(const plan::Plan& plan, int64_t primaryYear, int64_t spouseYear);

// The plan with one person retiring in `year`: their own year is set, their wage
// streams that ended the year before the old year end the year before the new one,
// and anyone else without an own year keeps the plan's start year as theirs.
plan::Plan withRetirementYear(const plan::Plan& plan, plan::IndividualId person, int64_t year);

// True when a return, inflation or COLA schedule is per year with more than one rate:
// such a schedule is indexed from the start year, so moving the start shifts it.
bool usesSegmentedRates(const plan::Plan& plan);

struct TimingRow {
  int64_t retireYear = 0;
  int64_t primaryAgeAtRetirement = 0;
  int64_t workDrivenIrmaaYears = 0;
  double workDrivenIrmaaCost = 0;
  double totalIrmaaSurcharge = 0, totalTax = 0, totalAcaSubsidy = 0, combinedCost = 0, terminalBalance = 0;
  int64_t yearsLasted = 0;
  bool moneyLastedFullHorizon = true;
  int64_t planEndYear = 0, horizonYears = 0;
  std::vector<std::string> movedIncomeStreams;
};

struct TimingScan {
  std::vector<TimingRow> scenarios;
  size_t currentIndex = 0, bestByTerminalIndex = 0, bestByTaxIndex = 0, bestByIrmaaIndex = 0,
         bestByCombinedCostIndex = 0;
};

TimingScan scanRetirementYears(const plan::Plan& plan, const SearchContext& ctx, int64_t fromYear, int64_t toYear);

struct TimingCell {
  int64_t primaryYear = 0, spouseYear = 0;
  TimingRow scenario;
};

using GridPosition = std::array<size_t, 2>;  // [primary index, spouse index]

struct TimingGrid {
  std::vector<int64_t> primaryYears, spouseYears;
  std::vector<std::vector<TimingCell>> cells;
  GridPosition currentCell{0, 0}, bestByTerminal{0, 0}, bestByTax{0, 0}, bestByIrmaa{0, 0};
};

TimingGrid scanRetirementGrid(const plan::Plan& plan, const SearchContext& ctx, const YearRange& primaryRange,
                              const YearRange& spouseRange);

}  // namespace vel::decisions
