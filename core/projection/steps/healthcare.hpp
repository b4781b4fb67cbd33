#pragma once
// Steps 6 and 7: the Medicare surcharge of the year, and the healthcare of the people
// not yet on Medicare (COBRA, the marketplace premium and its credit, VA copays,
// out-of-pocket costs).
#include <cstdint>
#include <optional>
#include <vector>

#include "lib/year_values.hpp"
#include "projection/model.hpp"
#include "projection/simulate.hpp"
#include "rules/benefits/aca.hpp"
#include "rules/benefits/irmaa.hpp"
#include "rules/household/income.hpp"

namespace vel::engine {

// The surcharge tier of the previous year and whether it applied, and the tiers
// projected to the premium year (rebuilt only when the year moves on) when the run
// does not keep them in SimulateOptions::yearTables.
struct MedicareSurchargeState {
  std::optional<int64_t> prevTier;
  bool prevApplies = false;
  benefits::IrmaaTierCache tiers;
};

struct MedicareSurchargeInput {
  const refdata::IrmaaData& table;
  tax::FilingStatus filingStatus = tax::FilingStatus::Single;
  const YearValues& magiByYear;
  benefits::IrmaaTierCache& tiers;  // the state's own, or the search's for the year
};

// The year's surcharge from the MAGI of its look-back year, on the row; returns the
// household's cost of the year. A failure of the computation is reported by the
// surcharge module itself and counts as no surcharge.
double medicareSurcharge(const EnginePlan& p, int64_t year, const MedicareSurchargeInput& in,
                         MedicareSurchargeState& state, std::vector<Diagnostic>& diagnostics, YearResult& row);

struct PreMedicareInput {
  const ProjectedIncome& flow;
  double budget = 0, netCashIncome = 0;
  double taxableRentalIncome = 0;
  const benefits::PremiumCreditTables& premiumCredit;
};

// Fills the row's healthcare figures and returns the year's healthcare outflow.
double preMedicareHealthcare(const EnginePlan& p, int64_t year, int64_t currentYear, const PreMedicareInput& in,
                             YearResult& row);

}  // namespace vel::engine
