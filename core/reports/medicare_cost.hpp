#pragma once
// What Medicare costs the household over the plan: each premium year paired with the
// income year whose MAGI set its surcharge tier, which of those income years have
// already ended, and how far the open ones sit from the tier boundaries around them.
#include <cstdint>

#include "projection/model.hpp"
#include "projection/result.gen.hpp"
#include "refdata/benefits.gen.hpp"
#include "reports/medicare_cost.gen.hpp"

namespace vel::reports {

struct MedicareCostInput {
  const engine::EnginePlan& plan;
  // The surcharge table the projection read: the plan's own corrections applied.
  const refdata::IrmaaData& irmaa;
  const projection::SimulationResult& result;
  // The calendar year now: an income year is settled once it has ended.
  int64_t currentYear = 0;
};

MedicareCostSummary summarizeMedicareCost(const MedicareCostInput& in);

}  // namespace vel::reports
