#pragma once
// The client illustration's figures: the net-worth chart drawn in a 100 × 100 area
// (its nice scale, ticks, points and year marks) and the plan's education and support
// commitments as the sheet lists them. The page lays them out and writes the money.
#include <cstdint>
#include <vector>

#include "plan/plan.gen.hpp"
#include "reports/illustration.gen.hpp"

namespace vel::reports {

struct NetWorthSample {
  int64_t year = 0;
  double netWorth = 0;
};

// The current plan's series and, when the selected scenarios ran, theirs (else empty).
// x runs 0–100 from the first to the last year of both series; y runs from 94 at zero
// to 10 at the maximum, negative values drawn at zero.
IllustrationChart illustrationChart(const std::vector<NetWorthSample>& current,
                                    const std::vector<NetWorthSample>& scenario);

// Children's college years and supported relatives' years, each with a cost above zero,
// in the plan's order (children first). A child whose date of birth cannot be read has
// no years to show and is left out.
std::vector<FamilyLegacyRow> familyLegacyReport(const plan::Plan& plan);

}  // namespace vel::reports
