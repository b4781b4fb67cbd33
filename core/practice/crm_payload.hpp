#pragma once
// What the practice sends its CRM: the canonical JSON text and its SHA-256 (so the
// server recognises a repeated send), one household's payload with its refusals, and
// a sweep finding as a sync event.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/json.hpp"
#include "practice/monitoring.gen.hpp"

namespace vel::practice {

// JSON with no white space, object members sorted by key in UTF-16 code-unit order,
// values written as JSON.stringify writes them.
std::string canonicalJson(const Json& value);
// "sha256:" + lower-case hex of the canonical text's UTF-8 bytes.
std::string hashPayload(const Json& value);

// "Ada Mae Lovelace" → {"Ada Mae", "Lovelace"}; one word is the first name.
std::pair<std::string, std::string> splitPersonName(std::string_view name);

struct CatalogClientInfo {
  std::string id, displayName;
  bool prospect = false, inactive = false;
};
// One household as sent in a client load. `plan` is the plan document (null without a
// plan); raises the sentence shown to the adviser when a person has no name or a key
// that no CRM sync may carry appears anywhere.
Json buildClientSyncPayload(const CatalogClientInfo& client, const Json& record, const Json& plan,
                            const std::optional<std::string>& planFileName, std::string_view createdBy);

struct FindingEventInput {
  std::string crmHouseholdId, velClientId, velClientName, planFileName, planName;
  SweepSignal row;
  std::string sweptAt, createdBy;
};
Json buildFindingEvent(const FindingEventInput& input);

// What a sweep's findings come to for the practice CRM. `linked` maps a client id to the
// CRM's household id. A plan without a client id is passed over; a client the CRM holds
// no household for is named once in `notLinked`, and none of its rows count. Of a linked
// client's rows, those below the threshold are counted, those over it become events when
// `findingSendPolicy` sends them, are listed in `heldBack` when it keeps them back with a
// reason, and are dropped otherwise.
FindingSendPlan planFindingSends(const std::vector<PlanSweepResult>& plans,
                                 const std::map<std::string, std::string>& linked, std::string_view sweptAt,
                                 std::string_view createdBy);

// A URI component percent-encoded as encodeURIComponent does it.
std::string encodeUriComponent(std::string_view text);

}  // namespace vel::practice
