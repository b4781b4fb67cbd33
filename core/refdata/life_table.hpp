#pragma once
// The SSA period life table built in beside the bundle: the one-year death
// probabilities the mortality draws and survivor weights read.
#include "refdata/refdata.gen.hpp"

namespace vel::refdata {

// The built-in table, checked on first use (raises vel::Error when it is not sound).
const PeriodLifeTable& ssaPeriodLifeTable();

// Schema issues first, then the row order: one row per age from firstAge to
// lastAge, so a reader may index the rows by age - firstAge.
void validatePeriodLifeTable(const PeriodLifeTable& table);

}  // namespace vel::refdata
