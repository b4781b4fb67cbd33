#include "plan/examples.hpp"

#include "lib/error.hpp"
#include "plan/examples_data.hpp"
#include "plan/load.hpp"

namespace vel::plan {

namespace {

std::string_view exampleText(std::string_view name) {
  for (const auto& e : embeddedExamples())
    if (e.name == name) return e.text;
  return {};
}

}  // namespace

const Json& examplePlanMetas() {
  static const Json metas = parseJsonText(exampleText("catalogue"));
  return metas;
}

Plan buildExamplePlan(std::string_view id, const std::string& now) {
  bool known = false;
  for (const auto& meta : examplePlanMetas()) known = known || meta["id"] == id;
  const std::string_view text = known ? exampleText(id) : std::string_view();
  if (text.empty()) throw Error("Unknown example plan id: " + std::string(id));
  Json in = parseJsonText(text);
  Json& meta = in["meta"];
  meta["schemaVersion"] = kSchemaVersion;
  meta["createdAt"] = now;
  meta["updatedAt"] = now;
  meta["importedFromXlsm"] = nullptr;
  meta["isExample"] = true;
  meta["loadedFromExampleId"] = std::string(id);
  schema::Context ctx;
  ctx.now = now;
  PlanParse parsed = parsePlanDocument(in, ctx);
  // The files are checked by the tests; a failure here is a broken build, said plainly.
  if (!parsed.plan) throw Error("The example plan " + std::string(id) + " does not match the plan schema.");
  return std::move(*parsed.plan);
}

Json examplePlansDemonstrating(std::string_view featureId) {
  Json out = Json::array();
  for (const auto& meta : examplePlanMetas()) {
    if (!meta.contains("demonstrates")) continue;
    for (const auto& d : meta["demonstrates"])
      if (d["featureId"] == featureId) out.push_back({{"meta", meta}, {"whatToLookAt", d["whatToLookAt"]}});
  }
  return out;
}

bool isExampleFlowThruPath(std::string_view path) { return path == kExampleFlowThruPath; }

}  // namespace vel::plan
