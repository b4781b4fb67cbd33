#pragma once
// Figures the interaction rules share with the screens: the living-standard key and
// the Social Security claims the earnings test holds back.
#include <optional>
#include <string>
#include <vector>

#include "health/interactions.gen.hpp"
#include "plan/plan.gen.hpp"

namespace vel::health {

// A fingerprint of everything in the plan that can change a solved living standard:
// FNV-1a (32 bits, over UTF-16 code units) of the canonical JSON of the plan without
// its meta, its quick-track ledger, its presentation settings and its spending
// policy, as 8 lower-case hex digits.
std::string livingStandardKey(const plan::Plan& plan);

// One record per Social Security stream claimed before its owner's full retirement age
// (the second person's for a stream attributed to the spouse, else the first's) while an
// employment or business stream of the same owner still pays: one that starts before
// the full-retirement year and stops in or after the claim year. SSA withholds benefits
// against those earnings until full retirement age (SSA Pub. 05-10069).
std::vector<EarningsTestConflict> earningsTestConflicts(const plan::Plan& plan);

// The survivor benefit the other person would draw from a Social Security stream (20 CFR
// 404.338-404.342): the deceased's PIA with the claim age's reduction or delayed credits,
// limited to 82.5 % of the PIA when claimed early, then reduced for a survivor entitled
// before their own survivor full retirement age. Without a death year the survivor is
// taken as entitled in the year the stream's owner claims, and never before age 60, the
// earliest widow(er)'s benefit. Null for a stream not taxed as Social Security, without a PIA above 0, a claim age,
// both people, or for a joint stream.
std::optional<SurvivorBenefitEstimate> survivorBenefitEstimate(const plan::Plan& plan,
                                                               const plan::RecurringIncome& entry);

}  // namespace vel::health
