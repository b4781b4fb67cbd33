#pragma once
// The health-insurance premium tax credit of IRC §36B: the poverty line, the
// applicable percentage under the regular or the enhanced schedule, and the
// credit with the 400% cliff of the regular schedule.
#include <optional>
#include <span>

namespace vel::benefits {

struct PovertyLineParameters {
  double base = 15650;
  double perAdditional = 5540;
};
inline constexpr PovertyLineParameters kDefaultPovertyLine{};

struct ApplicablePercentageBand {
  double fplPctMin = 0;
  std::optional<double> fplPctMax;  // none: no upper bound
  double rateAtMin = 0;
  double rateAtMax = 0;
  bool maxInclusive = false;
};

// Rev. Proc. 2025-25 (coverage year 2026).
inline constexpr ApplicablePercentageBand kAcaApplicablePercentages[] = {
    {1.00, 1.33, 0.0210, 0.0210, false}, {1.33, 1.50, 0.0314, 0.0419, false}, {1.50, 2.00, 0.0419, 0.0660, false},
    {2.00, 2.50, 0.0660, 0.0844, false}, {2.50, 3.00, 0.0844, 0.0996, false}, {3.00, 4.00, 0.0996, 0.0996, true},
};
// American Rescue Plan Act §9661 as extended by the Inflation Reduction Act §12001.
inline constexpr ApplicablePercentageBand kAcaEnhancedApplicablePercentages[] = {
    {1.00, 1.33, 0, 0, false},
    {1.33, 1.50, 0, 0, false},
    {1.50, 2.00, 0, 0.02, false},
    {2.00, 2.50, 0.02, 0.04, false},
    {2.50, 3.00, 0.04, 0.06, false},
    {3.00, 4.00, 0.06, 0.085, false},
    {4.00, std::nullopt, 0.085, 0.085, false},
};

struct AcaSubsidyResult {
  double benchmarkPremiumAnnual = 0;
  double maxContributionAnnual = 0;
  double subsidyAnnual = 0;
  double premiumPaidAnnual = 0;
  double fplPct = 0;
  bool enhancedSubsidies = false;
};

double federalPovertyLine(double householdSize, const PovertyLineParameters& params = kDefaultPovertyLine);
// Infinity when no band holds the multiple.
double applicablePercentage(double incomeMultiple, std::span<const ApplicablePercentageBand> schedule);
AcaSubsidyResult computeAcaSubsidy(double magi, double householdSize, double benchmarkPremiumAnnual,
                                   bool enhancedSubsidies, const PovertyLineParameters& params = kDefaultPovertyLine);

}  // namespace vel::benefits
