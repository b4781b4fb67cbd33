#pragma once
// A year's trace turned into worked arithmetic: short sections whose lines show the
// calculation behind each figure ("$40,000 × 22% = $8,800"). Only recurring income
// (step 2), the Medicare surcharge (6), required distributions (9), withdrawal
// sizing (10), taxes (13) and growth (15) have any.
#include <cstdint>
#include <vector>

#include "projection/result.gen.hpp"
#include "reports/engine_view.gen.hpp"
#include "tax/results.gen.hpp"

namespace vel::reports {

// The sections of a step; empty when the step has no worked arithmetic or the year
// kept no record of it.
std::vector<TraceSection> stepArithmetic(int64_t step, const projection::YearTrace& trace);

// The sections of step 13 from the tax step's detail record.
std::vector<TraceSection> taxArithmetic(const tax::TaxDetail& detail);

}  // namespace vel::reports
