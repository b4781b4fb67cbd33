#pragma once
// Term against permanent life cover for one insured at one face amount: the plan
// projected twice, once carrying each policy with its premium charged to the budget,
// and read year by year as "what the household holds if death comes this year", in
// today's dollars.
#include <cstdint>
#include <optional>

#include "plan/plan.gen.hpp"
#include "practice/workspace.gen.hpp"
#include "refdata/store.hpp"

namespace vel::practice {

struct TermPermanentInput {
  plan::IndividualId insured = plan::IndividualId::primary;
  double faceAmount = 0;
  int64_t termYears = 20;  // 10, 15, 20 or 30
  double termAnnualPremium = 0;
  double permanentAnnualPremium = 0;
  int64_t currentYear = 0;  // the term starts this year
};

// The last year a term bought this year covers: this year + years - 1.
int64_t termEndYear(int64_t startYear, int64_t years);

// None when no projected year has the insured's age.
std::optional<TermPermanentTradeOff> termPermanentTradeOff(const plan::Plan& plan,
                                                           const refdata::RefDataHandle& refData,
                                                           const TermPermanentInput& input);

}  // namespace vel::practice
