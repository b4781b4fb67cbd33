#pragma once
// What a plan's projection can see of Medicaid underneath its care events: whether
// the spend-down floor is asked for, whose limits it uses (the state's recorded
// figures or the federal minimums of SSA §1924) and whether a partnership policy
// protects anything. Shown beside the care scenarios; not an eligibility determination.
#include <vector>

#include "insurance/reads.gen.hpp"
#include "plan/plan.gen.hpp"
#include "refdata/store.hpp"

namespace vel::insurance {

// The rows in order; empty when the plan has no enabled care event.
std::vector<MedicaidStatusRow> medicaidStatusRows(const plan::Plan& plan, const refdata::RefDataHandle& refData);

}  // namespace vel::insurance
