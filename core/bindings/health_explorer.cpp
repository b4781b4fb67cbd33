// The Data Explorer's functions at the boundary: a category's sections of the plan,
// and sections kept to the chosen statuses.
#include "bindings/args.hpp"
#include "bindings/registry.hpp"
#include "health/explorer.hpp"
#include "lib/error.hpp"

namespace vel::health {
namespace {

namespace args = ::vel::ssa::args;

Json sectionsJson(const std::vector<DataExplorerSection>& sections) {
  Json out = Json::array();
  for (const DataExplorerSection& s : sections) out.push_back(toJson(s));
  return out;
}

// {category, plan} → the category's sections; an unknown category reads as budget.
Json explorerSectionsJson(const Json& a) {
  return sectionsJson(explorerSections(args::text(a, "category", "budget"), args::planRecord(a)));
}

// {sections, statuses} → the sections with only the fields of those statuses.
Json filterSectionsByStatusJson(const Json& a) {
  std::vector<DataExplorerSection> sections;
  for (const Json& item : args::list(a, "sections")) {
    schema::Context ctx;
    DataExplorerSection s;
    if (!parseDataExplorerSection(item, s, ctx)) throw Error(args::recordIssuesReport("sections", ctx.issues));
    sections.push_back(std::move(s));
  }
  std::vector<ExplorerStatus> statuses;
  for (const Json& item : args::list(a, "statuses")) {
    ExplorerStatus s{};
    if (!item.is_string() || !fromString(item.get<std::string>(), s))
      throw Error("A status must be ok, warning or empty.");
    statuses.push_back(s);
  }
  return sectionsJson(filterSectionsByStatus(std::move(sections), statuses));
}

}  // namespace

VEL_EXPORT("explorerSections", explorerSectionsJson);
VEL_EXPORT("filterSectionsByStatus", filterSectionsByStatusJson);

}  // namespace vel::health
