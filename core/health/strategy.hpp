#pragma once
// The strategy profile: six things a person says they want from their retirement
// money, each read off the plan on the same 1-5 scale, and the comparison of the two.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plan/plan.gen.hpp"
#include "projection/simulate.hpp"

namespace vel::health {

struct StrategyDimension {
  std::string_view id, title, question, left, right, toolRoute, toolLabel;
  std::string_view code, location;
};

// safety, commitment, frontLoading, liquidity, legacy, complexity, in this order.
const std::array<StrategyDimension, 6>& strategyDimensions();

struct StrategyReading {
  std::optional<int> mark;  // 1-5; none when the plan cannot be read on the dimension
  std::string says;
};

enum class StrategyVerdict { aligned, gap, cannotSay };

struct StrategyComparisonRow {
  const StrategyDimension* dimension = nullptr;
  std::optional<int> stated;
  StrategyReading plan;
  StrategyVerdict verdict = StrategyVerdict::cannotSay;
  std::optional<int> distance;
};

// The plan's reading of one dimension; `result` may be null (no projection yet).
// `currentYear` is the year the guaranteed-income coverage counts from.
StrategyReading planStrategyReading(const StrategyDimension& dimension, const plan::Plan& plan,
                                    const engine::SimulationResult* result, int64_t currentYear);

bool hasStrategyProfile(const plan::Individual& person);

std::vector<StrategyComparisonRow> compareStrategyProfile(const plan::Individual& person, const plan::Plan& plan,
                                                          const engine::SimulationResult* result, int64_t currentYear);

}  // namespace vel::health
