#pragma once
// The insurance check-up: the household's insurance questions in plain words (care, a
// first death for a couple, guaranteed income, the policies already held), each
// answered from the plan, its findings and its projection with a status.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "health/coverage.gen.hpp"
#include "insurance/reads.gen.hpp"
#include "plan/plan.gen.hpp"

namespace vel::insurance {

// The term cover in force this year: an in-force term policy whose coverage ended
// before `currentYear` is expired and not counted; other policies have no recorded
// death benefit and are only named ("Unnamed policy" when blank).
CoverInForce coverInForce(const plan::Plan& plan, int64_t currentYear);

// A finding of the plan as the check-up reads it.
struct FindingRef {
  std::string code, title, question, message;
};

struct CheckupInput {
  std::vector<FindingRef> findings;
  int64_t currentYear = 0;
  // The projection's guaranteed-income coverage; none when nothing was projected
  // (`projected` false) or no retirement year has essential spending.
  std::optional<health::GuaranteedCoverage> coverage;
  bool projected = false;
};

// Care, first death (two people only), guaranteed income and policies, in that order.
std::vector<CheckupQuestion> insuranceCheckup(const plan::Plan& plan, const CheckupInput& in);

}  // namespace vel::insurance
