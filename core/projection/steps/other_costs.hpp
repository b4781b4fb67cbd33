#pragma once
// Step 5's cost lines beside the budget lines: medical, long-term care net of its
// insurance (and of Medicaid's spend-down backstop), one-time events, vehicles,
// college (and its funding from linked accounts), 529 roll-overs, dependants and
// policy premiums.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "projection/ledger.hpp"
#include "projection/model.hpp"
#include "projection/simulate.hpp"
#include "rules/benefits/medicaid.hpp"
#include "rules/household/costs.hpp"

namespace vel::engine {

// What the cost steps remember across years, and the results they rewrite every year.
struct OtherCostsState {
  std::map<std::string, double> ltcBenefitsPaid, lifetime529, ltcAssessment;
  std::vector<benefits::LtcYearCost> ltcYearCosts;
  std::vector<std::string> educationReported, rolloverReported;  // notes given once
  VehicleCostsResult vehicles;
  EducationResult education;
};

// Medicaid long-term-care rules of the plan's state, for the spend-down backstop.
struct MedicaidTables {
  const benefits::MedicaidStandards& standards;
  const benefits::MedicaidRules& rules;
  std::optional<bool> partnership;
};

struct OtherCostsInput {
  const MedicaidTables& medicaid;
  std::optional<double> iraLimit;
  double cash = 0;             // the household's cash
  double policyCashValue = 0;  // the policies' cash values
};

struct OtherCosts {
  double total = 0, optional = 0, optionalLifestyle = 0;
  // The components of the total (care net of insurance and of Medicaid's backstop).
  double medical = 0, ltc = 0, oneTime = 0, vehicle = 0, vehiclePayments = 0, vehicleOperating = 0;
  double dependentSupport = 0, policyPremiums = 0;
  const EducationResult& education;  // the state's, rewritten every year
  EducationFundingResult funding{};
};

// College funding and 529 roll-overs move money out of the accounts; the roll-overs'
// totals go on the summary.
OtherCosts otherCosts(const EnginePlan& p, int64_t year, int64_t currentYear, const OtherCostsInput& in, Ledger& led,
                      OtherCostsState& state, SimulationSummary& summary, std::vector<Diagnostic>& diagnostics,
                      YearResult& row);

}  // namespace vel::engine
