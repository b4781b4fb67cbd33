#pragma once
// How much pre-tax savings to move into Roth accounts each year: the plan is projected
// once per conversion strategy of a fixed list, and each row reports lifetime tax,
// Medicare surcharges, premium credits and the balances left at the end. What a
// strategy converts inside a year is the projection's business.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "decisions/frame.hpp"
#include "projection/conversion_window.hpp"

namespace vel::decisions {

struct RothCandidate {
  plan::RothConversionStrategy kind = plan::RothConversionStrategy::none;
  double targetRate = 0;        // fillBracket: a federal bracket rate
  int64_t targetIrmaaTier = 1;  // fillIrmaaThreshold: the highest tier income may reach
};

// No conversions; fill the 10, 12, 22, 24 and 32 % brackets; fill below IRMAA tiers 2 and 3.
const std::vector<RothCandidate>& rothCandidates();

// "No conversions", "Fill 22% bracket", "Fill below IRMAA tier 2" (the first tier the
// conversions stay below).
std::string rothStrategyLabel(const RothCandidate& c);

using engine::ConversionWindow;

// True when the plan's conversion setting is exactly the candidate: the same strategy
// and, for the strategies that have one, the same bracket rate or IRMAA tier.
bool matchesRothSetting(const plan::RothConversionSettings& rc, const RothCandidate& c);

// The plan with its conversion setting switched to the candidate; the window's years
// replace the plan's own when given, every other conversion field stays.
plan::Plan withRothStrategy(const plan::Plan& plan, const RothCandidate& c,
                            const std::optional<ConversionWindow>& window = std::nullopt);

struct RothRow {
  std::string label;
  RothCandidate candidate;
  double totalTax = 0, terminalBalance = 0, terminalRoth = 0, peakNetWorth = 0;
  int64_t yearsLasted = 0;
  double totalIrmaa = 0, totalAcaSubsidy = 0, combinedCost = 0, totalRothConverted = 0;
  // A couple whose primary person's life expectancy is known: lifetime tax when that
  // person dies in the year the life table gives.
  std::optional<double> survivorAdjustedTotalTax;
  std::optional<ConversionWindow> window;
};

struct RothResult {
  std::vector<RothRow> scenarios;
  size_t bestByTerminalIndex = 0, bestByTaxIndex = 0, bestByCombinedCostIndex = 0, currentIndex = 0;
};

// Every candidate with the plan's own conversion years, then (with a window) every
// candidate again within the window.
RothResult runRothOptimizer(const plan::Plan& plan, const SearchContext& ctx,
                            const std::vector<RothCandidate>& candidates = rothCandidates(),
                            const std::optional<ConversionWindow>& window = std::nullopt);

// The year the life table gives for the primary person's death, for a couple; the
// person's age is taken in the search's current year.
std::optional<int64_t> primarySurvivorYear(const plan::Plan& plan, const SearchContext& ctx);

}  // namespace vel::decisions
