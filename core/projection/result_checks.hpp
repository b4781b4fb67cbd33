#pragma once
// Read-only checks that screens and searches run over a finished projection: the
// essentials floor, the optional dollars of a year and the real spending series.
#include <cstdint>
#include <optional>
#include <vector>

#include "projection/model.hpp"
#include "projection/simulate.hpp"
#include "rules/household/costs.hpp"

namespace vel::engine {

// A projected year's estate: positive account balances less what is locked in trusts,
// plus homes and rentals, less the mortgages owed.
double estateValue(const YearResult& year);

// The dollars of a year's costs the household could go without: budget lines,
// one-time events, medical and vehicle lines whose priority is not "Required".
double optionalDollarsForYear(const EnginePlan& plan, const CostsPlan& costs, int64_t year, int64_t currentYear);

// The figures of one result row the checks read.
struct ResultRowFacts {
  int64_t year = 0;
  double budget = 0;
  std::optional<double> lineItemTotal;
  double withdrawalShortfall = 0;
  std::optional<double> scheduledLayer;
};
std::vector<ResultRowFacts> resultRowFacts(const SimulationResult& result);

struct EssentialsFloorYear {
  int64_t year = 0;
  double budget = 0, optionalDollars = 0, requiredDollars = 0, shortfall = 0;
  bool floorHeld = true;
};
struct EssentialsFloorCheck {
  std::vector<EssentialsFloorYear> years;
  bool floorHeldFullHorizon = true;
  std::optional<int64_t> firstFloorBreachYear;
  bool totalFundedFullHorizon = true;
  std::optional<int64_t> firstShortfallYear;
};
EssentialsFloorCheck checkEssentialsFloor(const EnginePlan& plan, const CostsPlan& costs,
                                          const std::vector<ResultRowFacts>& rows, bool moneyLastedFullHorizon,
                                          int64_t currentYear);

// Each row's spending less its scheduled layer, in the first row's dollars.
std::vector<double> realSpendingSeries(const EnginePlan& plan, const std::vector<ResultRowFacts>& rows);

}  // namespace vel::engine
