#pragma once
// The Roth conversion workroom's figures: the label of a conversion setting and whether
// an explored setting would change the plan's, the timing facts read off the plan, and
// the analysis of an explored setting - the standard strategies compared on the plan,
// the setting's conversions, and its tax and Medicare surcharges against making no
// conversions, each surcharge year traced back to the income year that set it.
#include <vector>

#include "decisions/frame.hpp"
#include "decisions/roth_conversions.hpp"
#include "decisions/roth_room.gen.hpp"

namespace vel::decisions {

// "No conversions", "Fill 22% federal bracket", "Fill to IRMAA Tier 2 ceiling".
std::string rothSettingLabel(const plan::RothConversionSettings& s);

// Whether applying `explored` would change the plan's setting: another strategy, or
// under the same strategy (other than none) other years, cap, rate, tier or buffer.
bool rothSettingDiffers(const plan::RothConversionSettings& current, const plan::RothConversionSettings& explored);

// A conversion candidate as the boundary writes it.
RothChoice rothChoiceOf(const RothCandidate& c);

RothRoomFacts rothRoomFacts(const plan::Plan& plan, const plan::RothConversionSettings& explored);

// The explored projection's conversions over the plan's years (retirement start through
// start + horizon), each taken to the whole dollar.
RothConversionTotals conversionTotals(const engine::SimulationResult& explored, int64_t startYear,
                                      int64_t horizonYears);

// The explored projection's surcharge years (tier 2 or more) whose income year
// converted something and whose tier is above the no-conversion baseline's that year:
// a baseline already in a tier (required distributions, a pension) is not the
// conversions' doing.
std::vector<RothSurchargeYear> conversionSurchargeYears(const engine::SimulationResult& explored,
                                                        const engine::SimulationResult& baseline);

// Every year that pays a surcharge, with the income year Medicare looked back to.
std::vector<RothIrmaaYear> irmaaYearDetail(const engine::SimulationResult& projection);

// The comparison of the standard strategies on the plan with `explored` in place (a
// second pass inside the plan's suggested window when it has one) and the explored
// setting's figures against the plan without conversions. Progress counts the
// comparison's projections.
RothAnalysis analyzeRothConversion(const plan::Plan& plan, const plan::RothConversionSettings& explored,
                                   const SearchContext& ctx);

}  // namespace vel::decisions
