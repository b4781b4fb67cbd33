#pragma once
// Estate figures read straight from a plan: the federal estate-tax exemption that applies
// to the household and the value an irrevocable trust reaches from the lifetime gifts
// that fund it. The estate screens, the searches and the reports share them.
#include <cstdint>
#include <vector>

#include "plan/document.gen.hpp"
#include "refdata/store.hpp"

namespace vel::plan {

inline constexpr double kDefaultEstateExemption = 15000000;  // per person, 2026 (IRC §2010(c), as amended 2025)

struct EstateExemption {
  double perIndividualExemption = kDefaultEstateExemption;
  double exemption = kDefaultEstateExemption;  // doubled for a married couple filing jointly
  double topRate = 0.4;
};
EstateExemption estateExemptionFor(const Plan& plan, const refdata::RefDataHandle& refData);

// Gifts into the trust up to `year`, all grown at its rate from its establishment year.
double trustValueInYear(const Trust& trust, const std::vector<LifetimeGift>& gifts, int64_t year);

}  // namespace vel::plan
