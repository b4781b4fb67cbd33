#pragma once
// Medical costs entered by a few answers: each person's Medicare Part B and D premiums,
// their cover before Medicare with its employer premium and out-of-pocket estimate, and
// what keeps a plan on the line-by-line screen. Every writer takes a plan and returns a
// new one. Person index 0 is the first person's list (individual1), any other the second's.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "health/entry.gen.hpp"
#include "plan/plan.gen.hpp"
#include "refdata/refdata.gen.hpp"

namespace vel::health {

inline constexpr std::string_view kPreMedicarePremiumLineId = "med-pre-medicare-premium";
inline constexpr double kPartDDefaultMonthly = 55;

enum class MedicarePart { B, D };

// The person's premium a month: their own line of that part (an annual line ÷ 12),
// else the automatic one, else the standard Part B premium or 55 for Part D.
double partBMonthly(const plan::Plan& plan, std::size_t personIndex, const refdata::RefData& refData);
double partDMonthly(const plan::Plan& plan, std::size_t personIndex);
// The Part D premium written into the person's own line, else the automatic one (made
// when neither exists); a missing or negative amount writes 55.
plan::Plan setPartDMonthly(const plan::Plan& plan, std::size_t personIndex, std::optional<double> monthly);
// Whether the part's premium comes out of Social Security; no line, false.
bool isSsDeducted(const plan::Plan& plan, std::size_t personIndex, MedicarePart part);
// No line, no change.
plan::Plan setSsDeducted(const plan::Plan& plan, std::size_t personIndex, MedicarePart part, bool value);

// The words for each kind of cover before Medicare.
std::string_view coverageSourceLabel(plan::PreMedicareCoverage coverage);
// The plan-wide cover; when it is `unknown`, read from what the plan holds.
plan::PreMedicareCoverage planPreMedicareCoverage(const plan::Plan& plan);
// The person's own cover, else the plan-wide one.
plan::PreMedicareCoverage preMedicareCoverageOf(const plan::Plan& plan, const plan::Individual& person);
// The person's cover set, VA flags with it, and the ACA subsidy, COBRA and employer
// cover switched on exactly when someone's cover is of that kind; without employer
// cover the pre-Medicare premium line goes.
plan::Plan setPreMedicareCoverage(const plan::Plan& plan, std::string_view personId,
                                  plan::PreMedicareCoverage coverage);
std::optional<double> employerPremiumOf(const plan::Plan& plan, const plan::Individual& person);
plan::Plan setEmployerPremium(const plan::Plan& plan, std::string_view personId, std::optional<double> monthly);
double oopOf(const plan::Plan& plan, const plan::Individual& person);
plan::Plan setPersonOop(const plan::Plan& plan, std::string_view personId, std::optional<double> annual);
// What keeps the plan on the line-by-line medical screen, in this order: a care event,
// VA cover, medical lines of the user's own.
std::vector<std::string> simpleMedicalBlockers(const plan::Plan& plan);

// Yearly totals the entry screens show.
double monthlyHousingPayment(const plan::Plan& plan);
HousingAnnualTotals housingAnnualTotals(const plan::Plan& plan);
VehicleAnnualTotals vehicleAnnualTotals(const plan::Plan& plan);
// The per-person lists when either has a line with an amount, else the combined list.
double medicalAnnualTotal(const plan::Plan& plan);
HealthExtrasAnnual healthExtrasAnnual(const plan::Plan& plan);

}  // namespace vel::health
