#pragma once
// The Social Security rules of the yearly projection read from the plan: the
// trust-fund reduction, the earnings test over the person's wages, spousal and
// divorced-spouse top-ups, the survivor's benefit and children's benefits. The
// arithmetic itself lives in projection.hpp; these functions find the people,
// streams and amounts it needs.
#include <cstdint>
#include <optional>
#include <string_view>

#include "rules/household/income.hpp"
#include "rules/ssa/projection.hpp"

namespace vel::ssa {

double ssReductionFactor(const engine::IncomePlan& plan, int64_t year);

// Wages and business income of a person in a year: the person's recurring streams
// with category employment or business that are active in the year.
double earnedIncomeOf(const engine::IncomeProjector& income, std::string_view personId, int64_t year,
                      int64_t currentYear);

// The earnings test of one Social Security stream in a year; `annualBenefit` is the
// stream's benefit for the year after the trust-fund reduction.
EarningsTestResult earningsTestForYear(const engine::IncomeProjector& income, const engine::IncomeItem& stream,
                                       int64_t year, int64_t currentYear, double annualBenefit);

// Children's (and a caring spouse's) benefits on a worker's record, held to the
// family maximum when the bend points are known.
struct WorkerRecord {
  std::string_view workerId;  // "primary" or "spouse"
  double eligibilityYearPia = 0;
  bool workerIsDeceased = false;
  double colaFactor = 1;
};
FamilyMaximumResult childBenefitsForWorker(const engine::IncomePlan& plan, int64_t year, const WorkerRecord& worker,
                                           const std::optional<FamilyMaximumBend>& bend);
// The same as shares into `out`, which the projection keeps from year to year.
void childBenefitSharesForWorker(const engine::IncomePlan& plan, int64_t year, const WorkerRecord& worker,
                                 const std::optional<FamilyMaximumBend>& bend, ChildBenefitShares& out);

// Both append their streams to the year's income record.
void addSpousalTopUps(engine::ProjectedIncome& income, const engine::IncomeProjector& projector, int64_t year,
                      int64_t currentYear);
void addDivorcedSpouseBenefits(engine::ProjectedIncome& income, const engine::IncomeProjector& projector, int64_t year,
                               int64_t currentYear);

// The survivor's annual Social Security on the deceased's record, from the
// deceased's annual amount for the year.
double survivorBenefitScale(const engine::IncomePlan& plan, const engine::SurvivorContext& survivor,
                            std::string_view survivorId, double deceasedAnnual);

// The person a Social Security stream belongs to for these rules: the first person
// for "primary", the second for "spouse", none otherwise.
const engine::Person* streamPerson(const engine::IncomePlan& plan, std::string_view attributedTo);

}  // namespace vel::ssa
