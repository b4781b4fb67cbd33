// The Practice Worklist at the JSON boundary: one plan's checks sorted into the
// worklist's kinds, the worklist built from the catalog's scan, the openings after the
// sweep and whether anything needs attention. Today comes in as an argument.
#include "bindings/args.hpp"
#include "bindings/registry.hpp"
#include "health/guidance.hpp"
#include "health/runner.hpp"
#include "lib/error.hpp"
#include "practice/worklist.hpp"
#include "refdata/overrides.hpp"
#include "refdata/store.hpp"
#include "schema/runtime.hpp"

namespace vel::practice {
namespace {

namespace args = ::vel::ssa::args;

template <typename T>
Json worklistJson(const std::vector<T>& items) {
  Json out = Json::array();
  for (const T& item : items) out.push_back(toJson(item));
  return out;
}

template <typename T>
std::vector<T> listArg(const Json& a, const char* key, bool (*parse)(const Json&, T&, schema::Context&)) {
  std::vector<T> out;
  if (!args::find(a, key)) return out;
  for (const Json& item : args::list(a, key)) {
    T parsed;
    schema::Context ctx;
    if (!parse(item, parsed, ctx)) throw Error(args::recordIssuesReport(key, ctx.issues));
    out.push_back(std::move(parsed));
  }
  return out;
}

// {plan, refData?, today?, hiddenClientTools?} → {unanswered, strategy, openings}: the
// plan rules over the plan with the reference data in force and the plan's overrides, without the findings a
// client tool the practice keeps answers.
Json worklistPlanFindingsExport(const Json& a) {
  const plan::Plan plan = args::planRecord(a);
  const refdata::RefDataHandle refData = engine::applyPlanRefDataOverrides(
      refdata::refDataFromArgs(a), engine::planRefDataOverrides(args::object(a, "plan")));
  std::vector<std::string> hidden;
  if (args::find(a, "hiddenClientTools"))
    for (const Json& id : args::list(a, "hiddenClientTools"))
      if (id.is_string()) hidden.push_back(id.get<std::string>());
  const ClassifiedFindings c = classifyPlanFindings(health::suppressAnsweredFindings(
      health::runPlanChecks({plan, refData->typed, refData->fingerprint(), args::optText(a, "today")}), hidden));
  Json out = Json::object();
  out["unanswered"] = worklistJson(c.unanswered);
  out["strategy"] = worklistJson(c.strategy);
  out["openings"] = worklistJson(c.openings);
  return out;
}

// {workspace, clients: WorklistClient[], structure?: StructureIssue[], today,
//  findings: PlanFindings, currentRefDataFingerprint?} → {worklist, hasWork}
Json buildWorklistExport(const Json& a) {
  WorklistInput in;
  in.workspace = args::text(a, "workspace");
  in.clients = listArg<WorklistClient>(a, "clients", parseWorklistClient);
  in.structure = listArg<StructureIssue>(a, "structure", parseStructureIssue);
  in.today = args::text(a, "today");
  if (args::find(a, "findings")) in.findings = args::record<PlanFindings>(a, "findings", parsePlanFindings);
  if (const Json* f = args::find(a, "currentRefDataFingerprint"); f && f->is_string())
    in.currentRefDataFingerprint = f->get<std::string>();
  const Worklist w = buildWorklist(in);
  Json out = Json::object();
  out["worklist"] = toJson(w);
  out["hasWork"] = hasWork(w);
  return out;
}

// {openings: PlanFindingsRow[], results: PlanSweepResult[]} → {openings}
Json mergeOpeningsExport(const Json& a) {
  const auto openings = listArg<PlanFindingsRow>(a, "openings", parsePlanFindingsRow);
  const auto results = listArg<PlanSweepResult>(a, "results", parsePlanSweepResult);
  Json out = Json::object();
  out["openings"] = worklistJson(mergeOpenings(openings, results));
  return out;
}

}  // namespace

VEL_EXPORT("worklistPlanFindings", worklistPlanFindingsExport);
VEL_EXPORT("buildWorklist", buildWorklistExport);
VEL_EXPORT("mergeOpenings", mergeOpeningsExport);

}  // namespace vel::practice
