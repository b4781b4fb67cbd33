// The lifetime income screen's annuity analyses across the JSON boundary: the
// portfolio-risk reading and its historical replays, the tax-wrapper comparison and
// the suitability record's read.
#include <optional>
#include <string>

#include "bindings/args.hpp"
#include "bindings/registry.hpp"
#include "insurance/annuity_intake.hpp"
#include "insurance/risk_shift.hpp"
#include "insurance/tax_wrapper.hpp"
#include "refdata/store.hpp"

namespace vel::insurance {
namespace {

namespace args = ::vel::ssa::args;

// {plan, refData?, risk, currentYear, annuityPremium?} → RiskShiftResult, with progress.
Json computeRiskShiftJson(const Json& a) {
  RiskShiftArgs in;
  in.risk = args::number(a, "risk");
  in.currentYear = args::integer(a, "currentYear");
  in.annuityPremium = args::numberOr(a, "annuityPremium", 0);
  const bindings::ProgressReporter reporter = bindings::progressReporter();
  in.onProgress = [reporter](int64_t done, int64_t total) { return !reporter || reporter(done, total); };
  return toJson(computeRiskShift(args::planRecord(a), refdata::refDataFromArgs(a), in));
}

// {plan, refData?, currentYear} → [RiskShiftYear].
Json riskShiftYearsJson(const Json& a) {
  Json out = Json::array();
  for (const RiskShiftYear& y :
       riskShiftYears(args::planRecord(a), refdata::refDataFromArgs(a), args::integer(a, "currentYear")))
    out.push_back(toJson(y));
  return out;
}

// {risk} → AssetMix.
Json riskAllocationJson(const Json& a) { return risk::toJson(allocationForRisk(args::number(a, "risk"))); }

// {plan, refData?, sourceAccountId, amount, currentYear} → TaxWrapperComparison or null.
Json compareTaxWrapperJson(const Json& a) {
  const auto r = compareTaxWrapper(args::planRecord(a), refdata::refDataFromArgs(a), args::text(a, "sourceAccountId"),
                                   args::number(a, "amount"), args::integer(a, "currentYear"));
  return r ? toJson(*r) : Json(nullptr);
}

// {plan} → [investment id].
Json taxWrapperSourcesJson(const Json& a) {
  Json out = Json::array();
  for (const std::string& id : taxWrapperSources(args::planRecord(a))) out.push_back(id);
  return out;
}

// {answers, dateOfBirth?, asOf} → AnnuityIntakeRead.
Json processAnnuityIntakeJson(const Json& a) {
  AnnuityIntakeAnswers answers;
  if (const Json* v = args::find(a, "answers"); v && !v->is_null())
    answers = args::record<AnnuityIntakeAnswers>(a, "answers", parseAnnuityIntakeAnswers);
  return toJson(processAnnuityIntake(answers, args::text(a, "dateOfBirth"), args::text(a, "asOf")));
}

// {plan, currentYear} → AnnuityIntakeStart.
Json annuityIntakeStartJson(const Json& a) {
  return toJson(annuityIntakeStart(args::planRecord(a), args::integer(a, "currentYear")));
}

}  // namespace

VEL_EXPORT("computeRiskShift", computeRiskShiftJson);
VEL_EXPORT("riskShiftYears", riskShiftYearsJson);
VEL_EXPORT("riskAllocation", riskAllocationJson);
VEL_EXPORT("compareTaxWrapper", compareTaxWrapperJson);
VEL_EXPORT("taxWrapperSources", taxWrapperSourcesJson);
VEL_EXPORT("processAnnuityIntake", processAnnuityIntakeJson);
VEL_EXPORT("annuityIntakeStart", annuityIntakeStartJson);

}  // namespace vel::insurance
