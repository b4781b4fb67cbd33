#pragma once
// The full report's legacy sections: the bequest goal set against the projected
// terminal balance, and the estate at the end of the plan — its assets, the federal
// exemption, and what the pre-tax accounts cost the heirs who must drain them; and the
// Social Security optimizer's claim-age tables.
#include <cstdint>
#include <optional>

#include "plan/document.gen.hpp"
#include "projection/simulate.hpp"
#include "refdata/store.hpp"
#include "reports/full_report_legacy.gen.hpp"

namespace vel::reports {

// None when the plan's bequest goal is off.
std::optional<ReportBequestSection> bequestSection(const plan::Plan& plan, const engine::SimulationResult& result,
                                                   int64_t currentYear);

// None when the projection has no years. `refData`: the tables the projection used
// (none: the published exemption).
std::optional<ReportEstateSection> estateSection(const plan::Plan& plan, const engine::SimulationResult& result,
                                                 const refdata::RefDataHandle& refData, int64_t currentYear);

// For each Social Security stream with a PIA, the benefit at every claim age from 62 to
// 70 (and the full retirement age), the age the plan claims at and the age whose
// benefits to 90 add up to most.
ReportSsOptimizerSection ssOptimizerSection(const plan::Plan& plan);

}  // namespace vel::reports
