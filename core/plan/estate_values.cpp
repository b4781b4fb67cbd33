#include "plan/estate_values.hpp"

#include <algorithm>

#include "lib/dmath.hpp"

namespace vel::plan {

EstateExemption estateExemptionFor(const Plan& plan, const refdata::RefDataHandle& refData) {
  EstateExemption e;
  if (refData && refData->typed.federal.estateExemption) {
    e.perIndividualExemption = refData->typed.federal.estateExemption->perIndividual;
    e.topRate = refData->typed.federal.estateExemption->topRate;
  }
  const bool joint = plan.taxes.filingStatus == FilingStatus::MarriedFilingJointly;
  e.exemption = e.perIndividualExemption * (joint ? 2 : 1);
  return e;
}

double trustValueInYear(const Trust& trust, const std::vector<LifetimeGift>& gifts, int64_t year) {
  double contributions = 0;
  for (const LifetimeGift& g : gifts) {
    if (!g.enabled || !g.fundsTrustId || *g.fundsTrustId.value() != trust.id) continue;
    const int64_t n = std::min(g.stopYear.value_or(year), year) - g.startYear + 1;
    if (n > 0) contributions += g.annualAmountTodayDollars * static_cast<double>(n);
  }
  const int64_t years = std::max<int64_t>(0, year - trust.establishedYear.value_or(year));
  return contributions * dmath::pow(1 + trust.assumedGrowthRate, static_cast<double>(years));
}

}  // namespace vel::plan
