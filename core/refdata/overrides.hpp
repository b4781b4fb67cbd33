#pragma once
// A plan's own corrections to the reference data (settings
// referenceDataUpdates.overrides), applied to a copy before a run so that the whole
// projection, and every screen that shows the plan's tables, sees the corrected
// figures.
#include "lib/json.hpp"
#include "refdata/store.hpp"

namespace vel::engine {

// True when the override record changes anything: a federal part, an IRMAA part or
// at least one state.
bool hasRefDataOverrides(const Json& overrides);

// The plan's override record (settings.referenceDataUpdates.overrides), or null.
const Json& planRefDataOverrides(const Json& plan);

// The reference-data value with the overrides applied; the input is not changed.
// Without any override the value comes back as given.
Json applyPlanRefDataOverrides(const Json& refData, const Json& overrides);

// The same on a loaded bundle: the very same handle without overrides, else a
// bundle (not registered) checked by the bundle schema; the last few made from a
// bundle are kept with it and given again for the same overrides. Raises vel::Error
// when the corrected tables no longer pass it.
refdata::RefDataHandle applyPlanRefDataOverrides(const refdata::RefDataHandle& refData, const Json& overrides);

}  // namespace vel::engine
