#include "practice/client_record.hpp"

#include <algorithm>
#include <array>

#include "lib/error.hpp"
#include "lib/text.hpp"
#include "plan/load.hpp"
#include "practice/folder.hpp"
#include "practice/work_items.gen.hpp"

namespace vel::practice {

namespace {

template <typename T, bool (*Parse)(const Json&, T&, schema::Context&)>
bool parses(const Json& entry) {
  if (!entry.is_object()) return false;
  T value;
  schema::Context ctx;
  return Parse(entry, value, ctx) && ctx.issues.empty();
}

bool validAgreedVersion(const Json& entry) {
  if (!parses<AgreedPlanVersion, parseAgreedPlanVersion>(entry)) return false;
  const auto source = entry.find("sourcePlan");
  return entry.at("projectedPlan").is_object() && (source == entry.end() || source->is_object());
}

struct WorkList {
  std::string_view name;
  bool (*valid)(const Json&);
  std::string_view key;  // empty: no key (replaced whole)
};

const std::array<WorkList, 13>& workLists() {
  static const std::array<WorkList, 13> lists = {{
      {"pins", parses<MeetingPin, parseMeetingPin>, ""},
      {"agenda", parses<AgendaItem, parseAgendaItem>, ""},
      {"meetingNotes", parses<MeetingNote, parseMeetingNote>, ""},
      {"anchorHistory", parses<AnchorEntry, parseAnchorEntry>, ""},
      {"scenarioResponses", parses<ScenarioResponse, parseScenarioResponse>, "id"},
      {"protectionReviews", parses<ProtectionReview, parseProtectionReview>, "area"},
      {"implementationTasks", parses<ImplementationTask, parseImplementationTask>, "id"},
      {"agreedPlanVersions", validAgreedVersion, "id"},
      {"annualActions", parses<AnnualAction, parseAnnualAction>, "id"},
      {"annualAlternatives", parses<AnnualAlternative, parseAnnualAlternative>, "id"},
      {"monitoringReconciliations", parses<MonitoringReconciliation, parseMonitoringReconciliation>, "id"},
      {"protectionRecommendations", parses<ProtectionRecommendation, parseProtectionRecommendation>, "id"},
      {"scenarioStack", parses<ScenarioStackEntry, parseScenarioStackEntry>, ""},
  }};
  return lists;
}

const WorkList* findList(std::string_view name) {
  for (const auto& list : workLists())
    if (list.name == name) return &list;
  return nullptr;
}

// Both lists are taken by value and their entries moved: an agreed version holds two
// whole plans, which a copy would duplicate for nothing.
Json combine(const WorkList& list, Json stored, Json patch, MergeMode mode) {
  if (list.name == "scenarioStack" || !patch.is_array()) return patch;
  Json out = Json::array();
  Json storedValid = Json::array();
  if (stored.is_array())
    for (auto& entry : stored) (list.valid(entry) ? storedValid : out).push_back(std::move(entry));
  if (mode == MergeMode::replace || list.key.empty()) {
    for (auto& entry : patch) out.push_back(std::move(entry));
    return out;
  }
  const std::string key(list.key);
  auto keyOf = [&](const Json& entry) -> std::optional<std::string> {
    if (!entry.is_object()) return std::nullopt;
    auto it = entry.find(key);
    if (it == entry.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
  };
  std::vector<bool> used(patch.size(), false);
  for (auto& entry : storedValid) {
    const auto k = keyOf(entry);
    bool replaced = false;
    for (size_t i = 0; k && i < patch.size() && !replaced; ++i) {
      if (!used[i] && keyOf(patch[i]) == k) {
        out.push_back(std::move(patch[i]));
        used[i] = true;
        replaced = true;
      }
    }
    if (!replaced) out.push_back(std::move(entry));
  }
  for (size_t i = 0; i < patch.size(); ++i) {
    if (used[i]) continue;
    // A later patch entry with a key already placed replaces it rather than repeating it.
    const auto k = keyOf(patch[i]);
    bool placed = false;
    for (auto& entry : out)
      if (k && list.valid(entry) && keyOf(entry) == k) {
        entry = std::move(patch[i]);
        placed = true;
        break;
      }
    if (!placed) out.push_back(std::move(patch[i]));
  }
  return out;
}

}  // namespace

ClientRecordRead readClientRecordText(std::string_view text, std::string_view folderPath) {
  ClientRecordRead out;
  Json value;
  try {
    value = parseJsonText(text);
  } catch (const std::exception& e) {
    out.error = "This client's details file could not be read (" + std::string(e.what()) + ").";
    return out;
  }
  if (!value.is_object()) {
    out.error = "This client's details file is not in the expected format.";
    return out;
  }
  value["version"] = 1;
  auto id = value.find("id");
  if (id == value.end() || !id->is_string() || id->get<std::string>().empty()) value["id"] = legacyClientId(folderPath);
  out.record = std::move(value);
  return out;
}

bool isWorkList(std::string_view list) { return findList(list) != nullptr; }

bool validWorkListEntry(std::string_view list, const Json& entry) {
  const WorkList* found = findList(list);
  if (!found) throw Error("There is no client work list called " + std::string(list) + ".");
  return found->valid(entry);
}

Json workListOf(const Json& record, std::string_view list) {
  const WorkList* found = findList(list);
  if (!found) throw Error("There is no client work list called " + std::string(list) + ".");
  Json out = Json::array();
  if (!record.is_object()) return out;
  auto it = record.find(std::string(list));
  if (it == record.end() || !it->is_array()) return out;
  for (const auto& entry : *it)
    if (found->valid(entry)) out.push_back(entry);
  if (list == "anchorHistory")
    std::stable_sort(out.begin(), out.end(), [](const Json& a, const Json& b) {
      return a.at("setOn").get<std::string>() < b.at("setOn").get<std::string>();
    });
  return out;
}

Json mergeClientRecord(std::optional<Json> stored, Json patch, MergeMode mode, std::string_view legacyId) {
  Json out = stored && stored->is_object() ? std::move(*stored) : Json::object();
  out["version"] = 1;
  auto id = out.find("id");
  if (id == out.end() || !id->is_string() || id->get<std::string>().empty()) out["id"] = std::string(legacyId);
  if (!patch.is_object()) return out;
  for (auto& [key, value] : patch.get_ref<Json::object_t&>()) {
    const WorkList* list = findList(key);
    if (!list) {
      out[key] = std::move(value);
      continue;
    }
    // Each key comes once in the patch, so the record still holds the stored list here.
    auto held = out.find(key);
    Json storedList = held == out.end() ? Json(nullptr) : std::move(*held);
    out[key] = combine(*list, std::move(storedList), std::move(value), mode);
  }
  return out;
}

const std::vector<AnchorText>& planningAnchors() {
  static const std::vector<AnchorText> kAnchors = {
      {"can-i-retire",
       "Can I retire?",
       "Can I retire",
       {"on-track", "plan-health"},
       "Answer the retirement-date question with a number, not a verdict"},
      {"how-much-can-i-spend",
       "How much can I spend?",
       "How much can I spend",
       {"living-standard", "spending-guardrails"},
       "Agree a spending figure and the band it moves within"},
      {"when-to-claim",
       "When should I claim Social Security?",
       "Social Security timing",
       {"ss-optimizer", "ss-claim-search"},
       "Settle the claiming ages, including what the survivor keeps"},
      {"tax-exposure",
       "Are taxes going to be a problem?",
       "Taxes",
       {"chart-taxes", "roth"},
       "Show the lifetime tax shape before proposing anything about it"},
      {"bad-early-markets",
       "What happens if markets are bad early in retirement?",
       "Bad early markets",
       {"historical", "monte-carlo"},
       "Walk the worst historical starts, then the odds"},
      {"long-term-care",
       "What happens if one of us needs care?",
       "If one of us needs care",
       {"ltc-funding", "insurance-checkup", "plan-health"},
       "Put a number on a care event, and on what it leaves the survivor"},
  };
  return kAnchors;
}

std::string corruptCopyName(std::string_view isoNow) {
  std::string stamp;
  for (char c : isoNow.substr(0, std::min<size_t>(isoNow.size(), 19)))
    if (c != '-' && c != ':') stamp += c;
  return std::string(kClientFile) + ".corrupt-" + stamp + "Z.bak";
}

NewClientName newClientFolderName(std::string_view wanted, const std::vector<std::string>& existingDirs) {
  NewClientName out;
  auto name = normaliseClientFolderName(wanted);
  if (!name) {
    out.reason = "\"" + plan::jsTrim(std::string(wanted)) +
                 "\" cannot be used as a client folder name. Names cannot be empty, contain a slash, or start with "
                 "a dot, and \"_Vel\" is reserved for the app's own files.";
    return out;
  }
  const std::string folded = asciiLower(*name);
  for (const auto& existing : existingDirs) {
    if (existing == *name) {
      out.reason = "There is already a client called \"" + *name + "\".";
      return out;
    }
  }
  for (const auto& existing : existingDirs) {
    if (asciiLower(existing) == folded) {
      out.reason = "There is already a folder called \"" + existing +
                   "\", which is the same name on this disk — folder names here are not case-sensitive.";
      return out;
    }
  }
  out.name = name;
  return out;
}

std::optional<std::string> uniqueClientFolderName(std::string_view wanted,
                                                  const std::optional<std::vector<std::string>>& existingDirs) {
  std::string candidate = plan::jsTrim(std::string(wanted));
  std::replace(candidate.begin(), candidate.end(), '/', '-');
  std::replace(candidate.begin(), candidate.end(), '\\', '-');
  candidate.erase(
      0, candidate.find_first_not_of('.') == std::string::npos ? candidate.size() : candidate.find_first_not_of('.'));
  candidate = plan::jsTrim(candidate);
  if (candidate.empty() || candidate == "." || candidate == "..") return std::nullopt;
  for (unsigned char c : candidate)
    if (c < 0x20 || c == 0x7f) return std::nullopt;
  if (isReservedRootDir(candidate)) candidate += " (client)";
  if (!existingDirs) return candidate;
  auto taken = [&](const std::string& name) {
    const std::string folded = asciiLower(name);
    return std::any_of(existingDirs->begin(), existingDirs->end(),
                       [&](const std::string& d) { return asciiLower(d) == folded; });
  };
  if (!taken(candidate)) return candidate;
  for (int n = 2; n <= 999; ++n) {
    std::string numbered = candidate + " " + std::to_string(n);
    if (!taken(numbered)) return numbered;
  }
  return std::nullopt;
}

}  // namespace vel::practice
