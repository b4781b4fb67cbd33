#pragma once
// The long-term-care pre-screen: what an intake's answers say about whether cover is
// available (eligibility), affordable (suitability) and whether the comparison can be
// run on this household's own figures (need clarity), with the next steps those point
// to. The two thresholds come from the NAIC's "A Shopper's Guide to Long-Term Care
// Insurance": a condition already likely to lead to care usually means no policy, and
// a premium above 7% of income may be unaffordable. A pre-screen, never underwriting.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "insurance/intake.gen.hpp"
#include "insurance/reads.gen.hpp"

namespace vel::insurance {

IntakeBand eligibilityBand(const LtcPrescreenAnswers& answers, std::optional<int64_t> age);
// Premium and income in dollars a year; either absent reads "Can't say yet".
IntakeBand suitabilityBand(std::optional<double> annualPremium, std::optional<double> annualIncome);
IntakeBand clarityBand(int answered, int total, bool hasLocalCostFigure, bool hasPlan);
std::vector<std::string> recommendedActions(const IntakeBand& eligibility, const IntakeBand& suitability,
                                            const IntakeBand& clarity);

struct IntakeInput {
  LtcPrescreenAnswers prescreen;
  LtcPositioning positioning;
  std::string dateOfBirth;  // ISO date or empty
  std::string today;        // ISO date
  bool hasLocalCostFigure = false;
  bool hasPlan = true;
};
IntakeRead readIntake(const IntakeInput& in);

// The dollar range a band's text stands for ({low, high}); none for an unknown text or
// a band without a range ("Single-pay / asset reposition").
struct BandRange {
  double low, high;
};
std::optional<BandRange> incomeBandRange(std::string_view band);
std::optional<BandRange> premiumBandRange(std::string_view band);

}  // namespace vel::insurance
