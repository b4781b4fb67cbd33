#pragma once
// How changes are drawn wherever they appear: the catalogue's groups, each kind's code,
// icon and colours as one table the page reads, the years a change covers, the values
// of a newly added change, and an answer's headline.
#include <cstdint>
#include <optional>
#include <string>

#include "plan/plan.gen.hpp"
#include "whatif/answer.gen.hpp"

namespace vel::whatif {

const WhatIfPresentationTable& whatIfPresentation();

plan::WhatIfChange defaultChange(WhatIfChangeKind kind, int64_t year, const DefaultChangeContext& context);

// From the change's anchor year to the last year it acts in; none without an anchor year.
std::optional<ChangeSpan> changeSpan(const plan::Plan& plan, const plan::WhatIfChange& change);

// "2030", or "2030–2035".
std::string yearRangeLabel(int64_t startYear, int64_t endYear);

}  // namespace vel::whatif
