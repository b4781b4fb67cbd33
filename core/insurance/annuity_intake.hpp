#pragma once
// The annuity suitability record: the three-band initial read of what an adviser has
// asked before recommending an annuity. Each band names the rule that produced it and
// says what the file holds; none of it is a suitability determination, which stays
// the adviser's to make and document (NAIC Suitability in Annuity Transactions Model
// Regulation, #275).
#include <cstdint>
#include <optional>
#include <string>

#include "insurance/annuity_intake.gen.hpp"
#include "plan/plan.gen.hpp"

namespace vel::insurance {

IntakeBand annuitySuitabilityBand(const AnnuityIntakeAnswers& answers, const std::string& dateOfBirth,
                                  const std::string& asOf);
IntakeBand annuityLiquidityBand(const AnnuityIntakeAnswers& answers);
IntakeBand annuityObjectiveBand(const AnnuityIntakeAnswers& answers);

// `dateOfBirth` may be empty; `asOf` is an ISO date (the caller's today).
AnnuityIntakeRead processAnnuityIntake(const AnnuityIntakeAnswers& answers, const std::string& dateOfBirth,
                                       const std::string& asOf);

// Where the first person stands against retirement in `currentYear`; none without a
// retirement year.
std::optional<AnnuityRetirementTiming> annuityRetirementTiming(const plan::Plan& plan, int64_t currentYear);

// The record's start value read from the open plan.
AnnuityIntakeStart annuityIntakeStart(const plan::Plan& plan, int64_t currentYear);

}  // namespace vel::insurance
