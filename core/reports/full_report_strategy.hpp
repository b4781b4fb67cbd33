#pragma once
// The full report's strategy and household sections: the years before retirement, the
// plan's Roth conversions set against none, the spending guardrails card, the family
// commitments and the at-death checklist.
#include <cstdint>
#include <vector>

#include "plan/document.gen.hpp"
#include "projection/simulate.hpp"
#include "refdata/benefits.gen.hpp"
#include "reports/full_report_strategy.gen.hpp"

namespace vel::reports {

// The projection years before the retirement start: what went in, what the market
// added, and each held bucket's ending balance. None when retirement has started.
ReportAccumulationSection accumulationSection(const plan::Plan& plan, const engine::SimulationResult& result,
                                              int64_t currentYear);

// "No conversions", "Fill 22% federal bracket" or "Fill to IRMAA Tier 2 ceiling".
std::string rothStrategyLabel(const plan::RothConversionSettings& settings);

// The plan's conversions against the same plan run with none (`baseline`), and the
// first four Medicare surcharge tiers of `irmaa` for the current year.
ReportRothSection rothConversionSection(const plan::Plan& plan, const engine::SimulationResult& result,
                                        const engine::SimulationResult& baseline, const refdata::IrmaaData& irmaa,
                                        int64_t currentYear);

// The guardrails card: this year's rails when the projection has them, else the first
// year's; none when no year carries a guardrail state.
std::optional<ReportGuardrailCard> guardrailCard(const engine::SimulationResult& result, int64_t currentYear);

// The children's education years and the dependents' support years, by start year.
std::vector<ReportFamilyCommitmentRow> familyCommitmentRows(const plan::Plan& plan);

// One row per heir plan seeded from this plan, by heir name.
std::vector<ReportLinkedHeirRow> linkedHeirRows(const plan::Plan& plan);

// Each individual's own actions, then the household's standard ones by timing.
ReportAtDeathSection atDeathSection(const plan::Plan& plan);

}  // namespace vel::reports
