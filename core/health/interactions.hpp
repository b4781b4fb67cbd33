#pragma once
// Figures the interaction rules share with the screens: the living-standard key and
// the Social Security earnings-test exposures.
#include <string>
#include <vector>

#include "plan/plan.gen.hpp"

namespace vel::health {

// A fingerprint of everything in the plan that can change a solved living standard:
// FNV-1a (32 bits, over UTF-16 code units) of the canonical JSON of the plan without
// its meta, its quick-track ledger, its presentation settings and its spending
// policy, as 8 lower-case hex digits.
std::string livingStandardKey(const plan::Plan& plan);

// A Social Security stream claimed before its person's full retirement age while an
// employment or business stream of the same person still pays.
struct EarningsTestExposure {
  std::string individualLabel;
  double claimAge = 0;
  double fraAge = 0;
  std::vector<std::string> employmentStreams;
};

std::vector<EarningsTestExposure> earningsTestExposures(const plan::Plan& plan);

}  // namespace vel::health
