// The insurance rooms callable by name across the JSON boundary: the long-term-care
// intake's read, the Medicaid status rows, the funding options a care comparison
// offers and one option compared against the plan.
#include <optional>
#include <string>

#include "bindings/args.hpp"
#include "bindings/care_args.hpp"
#include "bindings/decision_args.hpp"
#include "bindings/registry.hpp"
#include "health/coverage.hpp"
#include "insurance/checkup.hpp"
#include "insurance/ltc_options.hpp"
#include "insurance/medicaid_status.hpp"
#include "insurance/prescreen.hpp"
#include "insurance/term_adoption.hpp"
#include "lib/error.hpp"
#include "projection/compile.hpp"
#include "projection/simulate.hpp"
#include "refdata/store.hpp"
#include "storage/plan_file.hpp"

namespace vel::insurance {
namespace {

namespace args = ::vel::ssa::args;

template <class T>
T recordOr(const Json& a, const char* key, bool (*parse)(const Json&, T&, schema::Context&)) {
  const Json* v = args::find(a, key);
  if (!v || v->is_null()) return T{};
  return args::record<T>(a, key, parse);
}

// {prescreen, positioning, dateOfBirth?, today, hasLocalCostFigure, hasPlan} → IntakeRead.
Json ltcPrescreenJson(const Json& a) {
  IntakeInput in;
  in.prescreen = recordOr<LtcPrescreenAnswers>(a, "prescreen", parseLtcPrescreenAnswers);
  in.positioning = recordOr<LtcPositioning>(a, "positioning", parseLtcPositioning);
  in.dateOfBirth = args::text(a, "dateOfBirth");
  in.today = args::text(a, "today");
  in.hasLocalCostFigure = args::flag(a, "hasLocalCostFigure", false);
  in.hasPlan = args::flag(a, "hasPlan", true);
  return toJson(readIntake(in));
}

// {plan, refData?} → [MedicaidStatusRow].
Json medicaidStatusRowsJson(const Json& a) {
  Json out = Json::array();
  for (const MedicaidStatusRow& row : medicaidStatusRows(args::planRecord(a), refdata::refDataFromArgs(a)))
    out.push_back(toJson(row));
  return out;
}

// {plan, currentYear, hybridMultiple?, rateCards?: [LtcRateCard]} → FundingOptionSet.
Json ltcFundingOptionsJson(const Json& a) {
  LtcOptionInputs in;
  in.currentYear = args::integer(a, "currentYear");
  in.hybridMultiple = args::numberOr(a, "hybridMultiple", kHybridCareMultiple);
  if (const Json* cards = args::find(a, "rateCards"); cards && cards->is_array())
    for (const Json& card : *cards) {
      refdata::LtcRateCard parsed;
      schema::Context ctx;
      // A card that does not read is left out, as the practice's store leaves it out.
      if (refdata::parseLtcRateCard(card, parsed, ctx)) in.rateCards.push_back(std::move(parsed));
    }
  return toJson(ltcFundingOptions(args::planRecord(a), in));
}

// {plan, refData?, option, args} → the option with its results.
Json compareFundingOptionJson(const Json& a) {
  const auto option = args::record<refdata::FundingOption>(a, "option", refdata::parseFundingOption);
  return compareFundingOption(args::planRecord(a), refdata::refDataFromArgs(a), option,
                              care::comparisonArgsFrom(args::object(a, "args")));
}

// {plan, refData?, options: [FundingOption], args, earmarkOption?} → {rows: [result],
// earmark: CareCostAnswer or null}, reporting progress after each option.
Json compareFundingOptionsJson(const Json& a) {
  std::vector<refdata::FundingOption> options;
  for (const Json& o : args::list(a, "options")) {
    refdata::FundingOption parsed;
    schema::Context ctx;
    if (!refdata::parseFundingOption(o, parsed, ctx)) throw Error(args::recordIssuesReport("options", ctx.issues));
    options.push_back(std::move(parsed));
  }
  std::optional<refdata::FundingOption> earmark;
  if (const Json* e = args::find(a, "earmarkOption"); e && !e->is_null())
    earmark = args::record<refdata::FundingOption>(a, "earmarkOption", refdata::parseFundingOption);
  const bindings::ProgressReporter reporter = bindings::progressReporter();
  const FundingComparison result = compareFundingOptions(
      args::planRecord(a), refdata::refDataFromArgs(a), options, care::comparisonArgsFrom(args::object(a, "args")),
      earmark, [reporter](int64_t done, int64_t total) { return !reporter || reporter(done, total); });
  Json rows = Json::array();
  for (const Json& r : result.rows) rows.push_back(r);
  return Json{{"rows", rows}, {"earmark", result.earmark ? care::toJson(*result.earmark) : Json(nullptr)}};
}

// {plan, currentYear} → CoverInForce.
Json coverInForceJson(const Json& a) {
  return toJson(coverInForce(args::planRecord(a), args::integer(a, "currentYear")));
}

// {plan, refData?, currentYear, findings: [{code, title, question?, message}]} → the
// check-up's questions; the guaranteed-income answer reads the plan's own projection.
Json insuranceCheckupJson(const Json& a) {
  const plan::Plan plan = args::planRecord(a);
  CheckupInput in;
  in.currentYear = args::integer(a, "currentYear");
  if (const Json* findings = args::find(a, "findings"); findings && findings->is_array())
    for (const Json& f : *findings)
      if (f.is_object())
        in.findings.push_back(
            {args::text(f, "code"), args::text(f, "title"), args::text(f, "question"), args::text(f, "message")});
  try {
    engine::SimulateOptions options;
    options.currentYear = in.currentYear;
    options.refData = refdata::refDataFromArgs(a);
    in.coverage =
        health::guaranteedIncomeCoverage(plan, engine::simulate(engine::compilePlan(plan), options), in.currentYear);
    in.projected = true;
  } catch (const Error&) {
    // A plan the projection refuses has no coverage to measure.
  }
  Json out = Json::array();
  for (const CheckupQuestion& q : insuranceCheckup(plan, in)) out.push_back(toJson(q));
  return out;
}

plan::IndividualId insuredOf(const Json& a) {
  const std::string text = args::text(a, "insured");
  plan::IndividualId id{};
  if (!plan::fromString(text, id)) throw Error("The insured \"" + text + "\" is not \"primary\" or \"spouse\".");
  return id;
}

// {plan, request: {insured, faceAmount, termYears, currentYear}, now} → the plan with
// the recommendation and its undo entry.
Json adoptTermCoverJson(const Json& a) {
  const auto request = args::record<AdoptTermCoverRequest>(a, "request", parseAdoptTermCoverRequest);
  return plan::toJson(adoptTermCover(args::planRecord(a), request, args::text(a, "now")));
}

// {plan, insured} → the plan with that person's latest adoption undone.
Json undoTermCoverAdoptionJson(const Json& a) {
  return plan::toJson(undoTermCoverAdoption(args::planRecord(a), insuredOf(a)));
}

// {plan, curve, currentYear} → AdoptionPreview.
Json adoptionPreviewJson(const Json& a) {
  return toJson(adoptionPreview(args::planRecord(a), decisions::needCurveOf(args::object(a, "curve")),
                                args::integer(a, "currentYear")));
}

// {plan, insured} → AdoptionUndoSummary, or null without an undo entry.
Json adoptionUndoSummaryJson(const Json& a) {
  const auto summary = adoptionUndoSummary(args::planRecord(a), insuredOf(a));
  return summary ? toJson(*summary) : Json(nullptr);
}

// {plan, refData?, currentYear, faceAmount, coverageEndYear} → CoverEstateCheck or
// null, measured on the plan's own projection (none when the projection refuses it).
Json estateCheckForCoverJson(const Json& a) {
  const plan::Plan plan = args::planRecord(a);
  const refdata::RefDataHandle refData = refdata::refDataFromArgs(a);
  engine::SimulationResult projection;
  try {
    engine::SimulateOptions options;
    options.currentYear = args::integer(a, "currentYear");
    options.refData = refData;
    projection = engine::simulate(engine::compilePlan(plan), options);
  } catch (const Error&) { return nullptr; }
  const auto check = estateCheckForCover(plan, refData, projection, args::number(a, "faceAmount"),
                                         args::integer(a, "coverageEndYear"));
  return check ? toJson(*check) : Json(nullptr);
}

// {plan} → {hash}: the content hash of the plan as the need solve reads it, kept with a
// solved curve so a later edit of the plan shows the curve as out of date.
Json needSolvePlanHashJson(const Json& a) {
  return Json{{"hash", storage::planContentHash(plan::toJson(planAsNeedSolveSees(args::planRecord(a))))}};
}

}  // namespace

VEL_EXPORT("coverInForce", coverInForceJson);
VEL_EXPORT("insuranceCheckup", insuranceCheckupJson);
VEL_EXPORT("compareFundingOptions", compareFundingOptionsJson);
VEL_EXPORT("ltcPrescreen", ltcPrescreenJson);
VEL_EXPORT("medicaidStatusRows", medicaidStatusRowsJson);
VEL_EXPORT("ltcFundingOptions", ltcFundingOptionsJson);
VEL_EXPORT("compareFundingOption", compareFundingOptionJson);
VEL_EXPORT("adoptTermCover", adoptTermCoverJson);
VEL_EXPORT("undoTermCoverAdoption", undoTermCoverAdoptionJson);
VEL_EXPORT("adoptionPreview", adoptionPreviewJson);
VEL_EXPORT("adoptionUndoSummary", adoptionUndoSummaryJson);
VEL_EXPORT("estateCheckForCover", estateCheckForCoverJson);
VEL_EXPORT("needSolvePlanHash", needSolvePlanHashJson);

}  // namespace vel::insurance
