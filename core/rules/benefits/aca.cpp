/*
 * Works out one year's premium credit for a household. Poverty-line figures and schedules are
 * lifted from the reference data first; income divided by the poverty line then gives a multiple,
 * the multiple picks a percentage from the chosen schedule, and that percentage of income is what
 * the household is expected to pay. The credit covers the rest of the benchmark premium.
 */
#include "rules/benefits/aca.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vel::benefits {

PremiumCreditTables premiumCreditTablesFrom(const refdata::FederalTaxData& federal) {
  PremiumCreditTables t;
  if (const auto& aca = federal.aca) t.povertyLine = {aca->fplBase1Person, aca->fplPerAdditionalPerson};
  if (const auto& p = federal.acaApplicablePercentages) {
    t.regular = p->regular;
    t.enhanced = p->enhanced;
  }
  return t;
}

double federalPovertyLine(double householdSize, const PovertyLineParameters& params) {
  // Sizes outside 1 to 8 are pulled to the nearer end, so a household of 10 gets the line of 8.
  const double size = std::clamp(householdSize, 1.0, 8.0);
  return params.base + (size - 1) * params.perAdditional;
}

double applicablePercentage(double x, std::span<const ApplicablePercentageBand> schedule) {
  for (const auto& band : schedule) {
    if (!(x >= band.fplPctMin)) continue;
    if (!band.fplPctMax) return band.rateAtMin;
    const double max = *band.fplPctMax;
    if (x < max || (band.maxInclusive && x == max)) {
      const double rate =
          band.rateAtMin + (x - band.fplPctMin) / (max - band.fplPctMin) * (band.rateAtMax - band.rateAtMin);
      // Rounds to four decimals, halves up; the 1e-9 lifts a product that floating point left just
      // under a half.
      return std::floor(rate * 10000 + 1e-9 + 0.5) / 10000;
    }
  }
  return std::numeric_limits<double>::infinity();
}

AcaSubsidyResult computeAcaSubsidy(double magi, double householdSize, double benchmark, bool enhanced,
                                   const PremiumCreditTables& tables) {
  AcaSubsidyResult out;
  out.benchmarkPremiumAnnual = benchmark;
  out.enhancedSubsidies = enhanced;
  const double x = magi / federalPovertyLine(householdSize, tables.povertyLine);
  out.fplPct = x;
  if (x < 1) {
    out.premiumPaidAnnual = benchmark;
    return out;
  }
  // Without the enhancement, income above 400% of the poverty line loses the credit entirely.
  if (!enhanced && x > kPremiumCreditIncomeLimitMultiple) {
    out.maxContributionAnnual = benchmark;
    out.premiumPaidAnnual = benchmark;
    return out;
  }
  const double rate = applicablePercentage(x, enhanced ? tables.enhanced : tables.regular);
  // When no band matched, the rate is infinite and the minimum falls back to the benchmark, so the
  // credit is 0.
  const double contribution = std::min(magi * rate, benchmark);
  out.maxContributionAnnual = contribution;
  out.subsidyAnnual = std::max(0.0, benchmark - contribution);
  out.premiumPaidAnnual = benchmark - out.subsidyAnnual;
  return out;
}

}  // namespace vel::benefits
