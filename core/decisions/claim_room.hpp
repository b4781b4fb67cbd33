#pragma once
// The claim workroom's household readings: the grid of both spouses' whole-year claim
// ages with its survivor lenses, the every-month search, the full-plan ranking of the
// grid's region winners, the year-by-year table of one claim against 70, and how often
// the full-plan comparison's answer holds across paired markets and sampled lifetimes.
#include <optional>
#include <string>
#include <vector>

#include "decisions/claim_ages.hpp"
#include "decisions/claim_room.gen.hpp"
#include "decisions/frame.hpp"
#include "decisions/timing.gen.hpp"

namespace vel::decisions {

// The grid's settings as the panel holds them; each unset one takes its default.
struct HouseholdClaimSettings {
  std::optional<double> endAge;  // held within 70 to 105
  std::optional<ClaimObjective> objective;
  std::optional<double> survivorWeight;  // the first-death probability, held within 0 and 1
};

// The grid and its readings; nullopt unless both people have a Social Security record
// with a PIA above 0 and a birth date.
std::optional<HouseholdClaimView> householdClaimView(const plan::Plan& plan, const SearchContext& ctx,
                                                     const HouseholdClaimSettings& settings);

// The best pair of the month grid (every month 62 to 70): with a modeled death, scored
// survivor-weighted on that death's certain weights, else as the view's own grid. The
// gain is over the same grid's best whole-year pair, so both figures are weighed alike;
// a modeled death's member is held to the death age. Raises vel::Error when the plan
// has no such couple.
HouseholdMonthlyPair householdMonthlyPair(const plan::Plan& plan, const SearchContext& ctx,
                                          const HouseholdClaimSettings& settings);

// The month grid's best pair of each whole-year region (a modeled death's member held
// to the death age) and the plan's own pair, each projected through the whole plan and
// ranked by terminal balance; then a coordinate ascent from the top row, whose pair is
// added when it ends at least a month away with a larger balance. Progress counts
// projections. Raises vel::Error when the plan has no such couple.
HouseholdRanking rankHouseholdClaimPairs(const plan::Plan& plan, const SearchContext& ctx,
                                         const HouseholdClaimSettings& settings);

// One claim age against claiming at 70, a row per whole age from the claim age to the
// end age; both grow with the COLA from 62, or from the person's age today when later.
std::vector<ClaimDetailRow> claimAgeDetailRows(double pia, double fra, double cola, double endAge, double selectedAge,
                                               double ageToday);

// For each claim age of the benefit table below full retirement age (ssa::claimAgeTable
// of the stream's PIA), the earnings test in the year a claim at that age begins: the
// plan with the stream claiming at that age (applyClaimAge), read as the projection
// reads it, on that year's prorated benefit. Empty without the stream, its person's
// birth date or a PIA above 0.
std::vector<ClaimTableEarningsTest> claimTableEarningsTests(const plan::Plan& plan, const std::string& streamId,
                                                            int64_t currentYear);

// The seed of the longevity check's death draws and market paths.
inline constexpr int64_t kLongevitySeed = 20260810;
inline constexpr int64_t kLongevityPaths = 200;

// The current plan against the candidate over 200 paths, each with its own drawn
// market and its own drawn death ages for both plans alike; both plans run to the
// longest horizon the draws need.
LongevityConfidence longevityConfidence(const plan::Plan& current, const plan::Plan& candidate,
                                        const SearchContext& ctx);

}  // namespace vel::decisions
