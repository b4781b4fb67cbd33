#pragma once
// Plans built from nothing, the spending-policy defaults, and the checks a plan
// must pass before it is projected.
#include <string>
#include <vector>

#include "plan/plan.gen.hpp"

namespace vel::plan {

// The statutory age at which required distributions begin for a birth date
// ("YYYY-MM-DD"; only year and month are read).
int64_t statutoryRmdStartAge(const std::string& dateOfBirth);

// A new one-person plan. `timestamp` is an ISO timestamp; `localYear` is the
// calendar year of that moment where the user is (the caller knows the time zone).
Plan createBlankPlan(const std::string& name, const std::string& timestamp, int64_t localYear);

// The risk-based policy every new plan starts on.
SpendingPolicy defaultSpendingPolicy();
// "fixed budget", "4% rule", …
std::string spendingPolicyLabel(std::string_view kind);

// Sentences naming sales planned after the last projected year; empty when none.
std::vector<std::string> planValidationProblems(const Plan& plan);

}  // namespace vel::plan
