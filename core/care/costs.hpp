#pragma once
// What a year of care costs in each setting for this household: the household's own
// survey figure, else the practice's, else (for care at home) the state's aide wage
// scaled to an agency rate, else the national median.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plan/plan.gen.hpp"
#include "refdata/refdata.gen.hpp"

namespace vel::care {

struct CareCostResolution {
  std::string setting;
  std::string label;
  std::optional<double> annual;
  std::string tier;  // household, firm, derived, national
  std::string badge;
};
struct CareCostSources {
  std::vector<plan::LtcRegionalCost> household;
  std::vector<refdata::FirmCostOfCareRow> firm;
  std::string state;
  const refdata::HomeCareWageData* wages = nullptr;  // the bundle's, else a fallback table
};
CareCostResolution resolveCareCost(std::string_view setting, const CareCostSources& sources);
std::vector<CareCostResolution> resolveAllCareCosts(const CareCostSources& sources);

}  // namespace vel::care
