#pragma once
// The health-insurance premium tax credit of IRC §36B: the poverty line, the
// applicable percentage under the regular or the enhanced schedule, and the
// credit with the 400% cliff of the regular schedule.
#include <span>
#include <vector>

#include "refdata/federal.gen.hpp"

namespace vel::benefits {

struct PovertyLineParameters {
  double base = 0;
  double perAdditional = 0;
};

using ApplicablePercentageBand = refdata::ApplicablePercentageBand;

// The figures of one coverage year, from the reference data's `federal.aca` and
// `federal.acaApplicablePercentages`.
struct PremiumCreditTables {
  PovertyLineParameters povertyLine;
  std::vector<ApplicablePercentageBand> regular;
  std::vector<ApplicablePercentageBand> enhanced;
};
// Empty schedules and a zero poverty line for what the tables lack.
PremiumCreditTables premiumCreditTablesFrom(const refdata::FederalTaxData& federal);

// Without the enhancement, income above this multiple of the poverty line has no
// credit (IRC §36B(c)(1)(A)).
inline constexpr double kPremiumCreditIncomeLimitMultiple = 4;

struct AcaSubsidyResult {
  double benchmarkPremiumAnnual = 0;
  double maxContributionAnnual = 0;
  double subsidyAnnual = 0;
  double premiumPaidAnnual = 0;
  double fplPct = 0;
  bool enhancedSubsidies = false;
};

double federalPovertyLine(double householdSize, const PovertyLineParameters& params);
// Infinity when no band holds the multiple.
double applicablePercentage(double incomeMultiple, std::span<const ApplicablePercentageBand> schedule);
AcaSubsidyResult computeAcaSubsidy(double magi, double householdSize, double benchmarkPremiumAnnual,
                                   bool enhancedSubsidies, const PremiumCreditTables& tables);

}  // namespace vel::benefits
