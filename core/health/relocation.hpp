#pragma once
// What a move would change: living costs scaled between states by regional price
// parity, the plan's state tax projected again as if the household lived elsewhere, and
// every state of the reference data ranked by how the plan fares there. A state without
// an income tax may carry an alternative local tax, kept as a system-managed budget line
// that every state move brings into step.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "health/relocation.gen.hpp"
#include "plan/plan.gen.hpp"
#include "projection/simulate.hpp"
#include "refdata/store.hpp"

namespace vel::health {

inline constexpr std::string_view kAlternativeLocalTaxLineId = "sys-alternative-local-tax";

// True when the plan's state is in the reference data and has no income tax.
bool stateHasNoIncomeTax(const plan::Plan& plan, const refdata::RefData& refData);

// The plan with its alternative local tax line added, brought into step or removed:
// wanted when the setting is on, its amount above 0 and the state has no income tax.
// A plan already in step comes back equal to the one given.
plan::Plan syncAlternativeLocalTaxLine(plan::Plan plan, const refdata::RefData& refData);

// The first projection year's budget scaled from the plan's state to `targetState`;
// none without both parities or without a first year.
std::optional<CostOfLivingComparison> costOfLivingComparison(const plan::Plan& plan, const refdata::RefData& refData,
                                                             const engine::SimulationResult* result,
                                                             std::string_view targetState,
                                                             std::optional<double> targetRppOverride = std::nullopt);

// Each projection year's budget and the same scaled by target ÷ current.
std::vector<RelocationBudgetYear> relocationBudgetSeries(const engine::SimulationResult* result, double currentRpp,
                                                         double targetRpp);

// Each year's total tax where the household lives and in `targetState`, from two
// projections without input validation; none when the target is not a state of the
// reference data, a projection fails or the two share no year.
std::optional<StateTaxRows> stateTaxRows(const plan::Plan& plan, const refdata::RefDataHandle& refData,
                                         int64_t currentYear, std::string_view targetState);

// The first row of stateTaxRows as a comparison.
std::optional<StateTaxComparison> stateTaxComparison(const plan::Plan& plan, const refdata::RefDataHandle& refData,
                                                     int64_t currentYear, std::string_view targetState);

RelocationComparison relocationComparison(const plan::Plan& plan, const refdata::RefDataHandle& refData,
                                          const engine::SimulationResult* result, int64_t currentYear,
                                          std::string_view targetState);

// The plan projected in every state of the reference data, in the data's order, then
// ranked: states where the money lasted first, by terminal balance (largest first),
// then the others by years lasted. A state whose projection fails is left out and
// listed with the reason.
StateRanking stateComparison(const plan::Plan& plan, const refdata::RefDataHandle& refData, int64_t currentYear);

}  // namespace vel::health
