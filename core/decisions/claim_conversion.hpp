#pragma once
// Claim ages and Roth conversions decided together: a short list of claim-age
// candidates crossed with the conversion candidates (each confined to the gap years
// before benefits or required distributions, or run in the plan's own window); the
// three best cells are run again against every other withdrawal order. It reports the
// best cell, the cheapest, the plan's own, and what deciding jointly and adding a
// withdrawal order gained over deciding one question after the other.
#include <optional>
#include <string>
#include <vector>

#include "decisions/frame.hpp"
#include "decisions/roth_conversions.hpp"

namespace vel::decisions {

struct Claimant {
  std::string streamId;
  double pia = 0, fra = 67;
  int64_t birthYear = 0;
  std::string name;
  plan::IndividualId person = plan::IndividualId::primary;
};
// In plan order: each person whose first Social Security stream has a PIA above 0.
std::vector<Claimant> claimantsOf(const plan::Plan& plan);

struct ClaimStreamAge {
  std::string streamId;
  double age = 0;
};
struct ClaimCandidate {
  std::string key, label, origin;  // origin: "current", "grid" or "spread"
  std::vector<ClaimStreamAge> ages;
};

enum class WindowPolicy : uint8_t { gap, configured };
struct ConversionCandidate {
  std::string key, label;
  RothCandidate roth;
  WindowPolicy windowPolicy = WindowPolicy::gap;
};

using engine::rothConversionWindow;

struct CellWindow {
  int64_t startYear = 0;
  std::optional<int64_t> endYear;
};

struct ClaimConversionCell {
  std::string claimKey, claimLabel, claimOrigin, conversionKey, conversionLabel;
  std::optional<std::string> withdrawalKey, withdrawalLabel;
  std::optional<CellWindow> window;
  double terminalBalance = 0, terminalRoth = 0, combinedCost = 0, totalTax = 0, totalIrmaa = 0, totalAcaSubsidy = 0;
  bool moneyLastedFullHorizon = true;
  plan::Plan plan;
};

struct ClaimConversionResult {
  std::vector<ClaimCandidate> claimCandidates;
  std::vector<ConversionCandidate> conversionCandidates;
  std::vector<ClaimConversionCell> cells;                     // ranked
  size_t best = 0, bestOnCost = 0, bestBeforeWithdrawal = 0;  // positions in `cells`
  std::optional<size_t> current, sequential;
  double jointAdvantage = 0, withdrawalGain = 0;
  int64_t simulationCount = 0;
};

struct ClaimConversionOptions {
  std::vector<RothCandidate> rothCandidates = decisions::rothCandidates();
  size_t withdrawalFinalists = 3;
};

std::vector<ClaimCandidate> claimCandidatesOf(const plan::Plan& plan, const std::vector<Claimant>& claimants,
                                              std::optional<int64_t> currentYear = std::nullopt);
std::vector<ConversionCandidate> conversionCandidatesOf(const plan::Plan& plan,
                                                        const std::vector<RothCandidate>& candidates);

// Nullopt when the plan has no claimant.
std::optional<ClaimConversionResult> searchClaimAndConversion(const plan::Plan& plan, const SearchContext& ctx,
                                                              const ClaimConversionOptions& options = {});

// The plan to adopt for a cell of `result`; nullopt when the cell no longer fits the plan.
std::optional<plan::Plan> planForCell(const plan::Plan& plan, const ClaimConversionResult& result,
                                      const ClaimConversionCell& cell);

}  // namespace vel::decisions
