#pragma once
// A search row kept as a saved what-if instead of adopted: the row as what-if changes
// (claim ages and a bracket-filling conversion that differ from the plan), the plan
// those changes stand for, and the name and id it is saved under.
#include <optional>
#include <string>
#include <vector>

#include "decisions/frame.hpp"

namespace vel::decisions {

struct RowConversion {
  double targetRate = 0;
  int64_t startYear = 0, stopYear = 0;
};

struct RowDescription {
  std::optional<double> primaryAge, spouseAge;  // claim ages in years
  std::optional<RowConversion> conversion;      // a fill-bracket conversion
};

inline constexpr const char* kNothingToSave = "This row does not differ from the plan, so there is nothing to save.";

// The claim age of the person's first Social Security stream that records one.
std::optional<double> ssClaimAgeOf(const plan::Plan& plan, plan::IndividualId person);

// A claim-age change for each person whose age moves by half a month or more (or who
// has no claim age yet), then a conversion change when the row's differs from the plan's.
std::vector<plan::WhatIfChange> strategyRowChanges(const plan::Plan& plan, const RowDescription& row);

// The plan with the claim-age and conversion changes applied: each claim written into
// the person's first Social Security stream (repriced from its PIA when it has one),
// the conversion setting replaced. Other kinds of change are left to the what-if runner.
plan::Plan planWithRowChanges(const plan::Plan& plan, const std::vector<plan::WhatIfChange>& changes);

// `name`, or "name (k)" for the first k from 2 to 499 not used by another saved what-if
// of the plan (the one with `id` does not count); the name unchanged when all are used.
std::string uniqueWhatIfName(const plan::Plan& plan, const std::string& name, const std::string& id);

// "saved-" and the time in milliseconds in base 36, the caller's clock.
std::string savedWhatIfId(int64_t nowMillis);

}  // namespace vel::decisions
