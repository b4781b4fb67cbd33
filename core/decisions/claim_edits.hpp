#pragma once
// The claim workroom's writes to a plan's Social Security streams: a claim age for one
// stream, a pair for a couple, and the retroactive lump sum of a claim at or after full
// retirement age; and the candidate ages and the end age its research tools use.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "decisions/claim_ages.hpp"
#include "decisions/timing.gen.hpp"
#include "plan/plan.gen.hpp"
#include "refdata/store.hpp"

namespace vel::decisions {

// The plan with the stream `streamId` claiming at `age` (nullopt clears the claim
// age): the claim fields in whole months, the start year (birth year + age, whole)
// and, when the stream has a PIA, the monthly benefit at that age in whole dollars.
// A retroactive lump sum already elected is elected again for the new age, with the
// months held to those the new age allows and removed when it allows none (a cleared
// age removes it too). `nowMs` names a lump-sum entry that has no id yet. The plan is
// returned unchanged when the stream is not a recurring stream of a person with a
// birth date.
plan::Plan applyClaimAge(const plan::Plan& plan, const std::string& streamId, std::optional<double> age, int64_t nowMs);

// The two spouses' Social Security streams (the first person's, then the second's)
// claiming at their ages, each as by applyClaimAge; unchanged without both people and
// both streams.
plan::Plan applyClaimPair(const plan::Plan& plan, double ageA, double ageB, int64_t nowMs);

// The retroactive lump sum of `monthsElected` months on a stream that has a claim age
// and a person: the ongoing benefit as if filed that many months earlier and the back
// pay as a lump-sum income in the claim year; 0 months or fewer removes it. The new
// entry's id is "lump-" and `nowMs` unless the election already named one.
plan::Plan applyRetroactiveLumpSum(const plan::Plan& plan, const std::string& streamId, double monthsElected,
                                   int64_t nowMs);

// A recurring stream as a claim member: its PIA (0 when missing), its person's birth
// year and full retirement age; nullopt without the stream or a person's birth date.
std::optional<ClaimMember> claimMemberOf(const plan::Plan& plan, const std::string& streamId);

// The Social Security stream of a person: the first one attributed to them.
const plan::RecurringIncome* socialSecurityStreamOf(const plan::Plan& plan, plan::IndividualId person);

// The ages the full-plan comparison runs: 62 to 70, the full retirement age when it is
// not a whole year, the stream's own claim age and the household grid's month (each
// only from 744 to 840 months), in whole months, ascending, without repeats.
std::vector<double> comparisonClaimAges(double fra, std::optional<double> currentAge,
                                        std::optional<double> householdGridAge);

// Where the cumulative-benefit chart ends for a person, and why: the person's projected death age from the life table
// (whole, 70 to 110), else the plan's end age for them (70 to 110), else 90 when there is no person.
ProjectionEndAge defaultProjectionEndAge(const plan::Plan& plan, const plan::Individual* person,
                                         const refdata::RefDataHandle& refData, int64_t currentYear);

}  // namespace vel::decisions
