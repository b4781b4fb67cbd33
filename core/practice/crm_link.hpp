#pragma once
// A household's links to CRM contacts (`crmLinks` in client.json) and what the client
// record sends its Wealthbox contact for a meeting: a note per pin the client may see,
// a task per open agenda item and an event for the next review, each with the lines that
// say where in this program it came from and a key that recognises it when sent again.
#include <string>
#include <string_view>
#include <vector>

#include "lib/json.hpp"
#include "practice/crm_link.gen.hpp"

namespace vel::practice {

// How many sent keys a link keeps (the newest).
inline constexpr size_t kCrmSentKeysKept = 200;

// The valid links of a stored `crmLinks` value; anything else (not a list, an entry that
// fails the record) is passed over.
std::vector<CrmLink> crmLinksOf(const Json& stored);
// The list with the provider's link replaced by `link` (appended when it had none).
std::vector<CrmLink> withCrmLink(const std::vector<CrmLink>& links, const CrmLink& link);
// The list without the provider's link.
std::vector<CrmLink> withoutCrmLink(const std::vector<CrmLink>& links, CrmLinkProvider provider);
// The provider's link with `keys` appended to its sent keys (repeats dropped, the newest
// 200 kept) and its last send stamped `now`.
std::vector<CrmLink> recordCrmSent(const std::vector<CrmLink>& links, CrmLinkProvider provider,
                                   const std::vector<std::string>& keys, std::string_view now);

// The meeting's items in the order notes (pins), tasks (agenda), event (review date).
std::vector<CrmMeetingOperation> crmMeetingOperations(const CrmMeetingInput& input);

}  // namespace vel::practice
