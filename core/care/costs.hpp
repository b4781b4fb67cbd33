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

// The practice's rows for one state in the household's shape (location = the state);
// none without a state.
std::vector<plan::LtcRegionalCost> firmCareCostsForState(const std::vector<refdata::FirmCostOfCareRow>& rows,
                                                         std::string_view state);

// A plan's costs of care: its own figures, the practice's rows and its tax state, with
// the bundle's home-care wages (no fallback table). It reads the bundle it was made
// with, which must outlive it.
class CareCostResolver {
public:
  struct Resolved {
    std::optional<double> annual;  // none when only the national median is known
    std::string badge;
  };
  CareCostResolver(const plan::Plan& plan, const refdata::RefData& refData,
                   std::vector<refdata::FirmCostOfCareRow> firmRows);
  Resolved resolve(std::string_view setting) const;

private:
  CareCostSources sources_;
};
CareCostResolver careCostResolver(const plan::Plan& plan, const refdata::RefData& refData,
                                  std::vector<refdata::FirmCostOfCareRow> firmRows);

}  // namespace vel::care
