// The practice's message templates at the JSON boundary: the stored set read with the
// app's own filled in, the titles a message about Plan Health's findings carries, the
// date a client was last shown their plan, and the placeholders with their meanings.
#include "bindings/args.hpp"
#include "bindings/registry.hpp"
#include "lib/error.hpp"
#include "practice/outreach.hpp"
#include "schema/runtime.hpp"

namespace vel::practice {
namespace {

namespace args = ::vel::ssa::args;

// {stored?: the firm setting as stored, or null} → {templates: {version, templates}, error}
Json loadOutreachTemplatesExport(const Json& a) {
  const Json* stored = args::find(a, "stored");
  const LoadedTemplates loaded = loadOutreachTemplates(stored ? std::optional<Json>(*stored) : std::nullopt);
  Json out = Json::object();
  out["templates"] = toJson(loaded.templates);
  out["error"] = args::orNull(loaded.error);
  return out;
}

// {findings, code?} → {titles, templateId}
Json findingTitlesExport(const Json& a) {
  const std::vector<health::Finding> findings = args::recordList(a, "findings", health::parseFinding);
  const std::optional<std::string> code = args::optText(a, "code");
  Json out = Json::object();
  out["titles"] = findingTitles(findings, code);
  out["templateId"] = code ? Json(templateForFinding(findings, *code)) : Json(nullptr);
  return out;
}

// {snapshotIds} → {date: "YYYY-MM-DD" or null}
Json lastReviewedExport(const Json& a) {
  std::vector<std::string> ids;
  for (const Json& id : args::list(a, "snapshotIds"))
    if (id.is_string()) ids.push_back(id.get<std::string>());
  Json out = Json::object();
  out["date"] = args::orNull(lastReviewedDate(ids));
  return out;
}

// {} → {placeholders: [{name, meaning}], exampleValues: {name: text}}
Json outreachPlaceholdersExport(const Json&) {
  Json list = Json::array();
  for (const PlaceholderMeaning& p : placeholderMeanings()) list.push_back({{"name", p.name}, {"meaning", p.meaning}});
  Json examples = Json::object();
  for (const auto& [name, value] : templateExampleValues()) examples[name] = value;
  Json out = Json::object();
  out["placeholders"] = std::move(list);
  out["exampleValues"] = std::move(examples);
  return out;
}

}  // namespace

VEL_EXPORT("loadOutreachTemplates", loadOutreachTemplatesExport);
VEL_EXPORT("outreachFindingTitles", findingTitlesExport);
VEL_EXPORT("outreachLastReviewed", lastReviewedExport);
VEL_EXPORT("outreachPlaceholders", outreachPlaceholdersExport);

}  // namespace vel::practice
