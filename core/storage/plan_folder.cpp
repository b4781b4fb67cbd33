#include "storage/plan_folder.hpp"

#include <cmath>
#include <cstdint>

#include "lib/calendar.hpp"
#include "lib/text.hpp"
#include "plan/load.hpp"
#include "storage/plan_file.hpp"

namespace vel::storage {

namespace {

std::string textOf(const Json& entry, const char* key) {
  auto it = entry.find(key);
  if (it == entry.end() || it->is_null()) return "";
  if (it->is_string()) return it->get<std::string>();
  return toJsonText(*it);
}

}  // namespace

PlanSummary planSummary(const plan::Plan& plan, std::string_view fileName) {
  PlanSummary out;
  out.planName = plan::jsTrim(plan.meta.planName);
  if (out.planName.empty()) {
    std::string name(fileName);
    if (auto at = name.find(kPlanFileExtension); at != std::string::npos) name.erase(at, kPlanFileExtension.size());
    out.planName = name;
  }
  for (const auto& person : plan.individuals)
    if (!plan::jsTrim(person.name).empty()) out.individuals.push_back(person.name);
  out.refDataFingerprint = plan.meta.refDataFingerprint;
  out.lastSavedByAppVersion = plan.meta.lastSavedByAppVersion;
  return out;
}

PlanCatalogFacts readPlanCatalogFacts(std::string_view text, std::string_view fileName, const FirmDefaults* houseView,
                                      const plan::LoadOptions& options) {
  const PlanFileRoot file = readPlanFileRoot(text);
  const plan::Plan plan = plan::checkedPlan(file.plan(), options);
  PlanCatalogFacts out;
  out.summary = planSummary(plan, fileName);
  if (houseView) out.differences = firmDefaultDifferences(plan, *houseView);
  return out;
}

Json toJson(const PlanSummary& summary) {
  Json out = Json::object();
  out["planName"] = summary.planName;
  out["individuals"] = summary.individuals;
  out["refDataFingerprint"] = summary.refDataFingerprint ? Json(*summary.refDataFingerprint) : Json(nullptr);
  out["lastSavedByAppVersion"] = summary.lastSavedByAppVersion ? Json(*summary.lastSavedByAppVersion) : Json(nullptr);
  return out;
}

bool isPlanFileName(std::string_view name) { return name.ends_with(kPlanFileExtension) && name != kWorkingCopyName; }

std::string csvCell(std::string_view text) {
  std::string cell(text);
  if (!cell.empty() &&
      (cell[0] == '=' || cell[0] == '+' || cell[0] == '-' || cell[0] == '@' || cell[0] == '\t' || cell[0] == '\r'))
    cell.insert(cell.begin(), '\'');
  if (cell.find_first_of("\",\n\r") == std::string::npos) return cell;
  std::string quoted = "\"";
  for (char c : cell) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string planListCsv(const Json& entries) {
  std::string out = "Plan,People,File,Last modified,Next review,Note,Differs from house view,Problem\n";
  if (!entries.is_array()) return out;
  for (const Json& e : entries) {
    if (!e.is_object()) continue;
    std::string people;
    if (auto it = e.find("individuals"); it != e.end() && it->is_array())
      for (const auto& name : *it)
        people += (people.empty() ? "" : "; ") + (name.is_string() ? name.get<std::string>() : "");
    std::string modified;
    if (auto it = e.find("lastModifiedMs"); it != e.end() && it->is_number())
      modified = engine::utcDateOfMs(it->get<double>());
    std::string drift;
    if (auto it = e.find("driftFromHouseView"); it != e.end() && it->is_array())
      for (const auto& d : *it)
        drift += (drift.empty() ? "" : "; ") + textOf(d, "label") + ": " + textOf(d, "planValue") + " vs " +
                 textOf(d, "firmValue");
    const std::string cells[] = {
        textOf(e, "planName"), people, textOf(e, "fileName"), modified, textOf(e, "nextReview"),
        textOf(e, "note"),     drift,  textOf(e, "error")};
    std::string line;
    for (size_t i = 0; i < std::size(cells); ++i) line += (i ? "," : "") + csvCell(cells[i]);
    out += line + "\n";
  }
  return out;
}

}  // namespace vel::storage
