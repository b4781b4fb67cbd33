#pragma once
// A practice's house view: the return, inflation, horizon, level of detail and
// guardrail settings every new plan starts with, how it is read from firm.json, put
// on a new plan, and compared with a plan.
#include <optional>
#include <string>
#include <vector>

#include "lib/json.hpp"
#include "plan/plan.gen.hpp"
#include "storage/files.gen.hpp"

namespace vel::storage {

// The stored `firmDefaults` value (null or absent when the firm set none) read field
// by field: a value that fails its check reads as null. `rememberedDetailLevel` is the
// level last chosen for a new plan on this computer; it stands in for a missing or
// invalid detail level.
FirmDefaults readFirmDefaults(const Json& stored, const Json& rememberedDetailLevel);

// True when no field is set.
bool isEmpty(const FirmDefaults& defaults);

// The plan with the house view put on it: retirement rates and horizon, the
// guardrail adjustment on a Guyton-Klinger policy, and the entry depths.
plan::Plan applyFirmDefaults(const plan::Plan& plan, const FirmDefaults& defaults);

struct HouseViewDifference {
  std::string label;
  std::string planValue;
  std::string firmValue;
};
// Where the plan departs from the house view, in the screen's row order.
std::vector<HouseViewDifference> firmDefaultDifferences(const plan::Plan& plan, const FirmDefaults& defaults);

// 0.05 → "5%", 0.055 → "5.5%", 0.0525 → "5.25%".
std::string percentText(double fraction);

Json toJson(const HouseViewDifference& difference);

}  // namespace vel::storage
