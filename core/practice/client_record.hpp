#pragma once
// The client record (client.json in a client folder): reading its text, the work lists
// it carries and the validators every reader sees them through, the merge of a patch
// into the stored record, and the names a new client folder may take.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/json.hpp"

namespace vel::practice {

struct ClientRecordRead {
  std::optional<Json> record;        // the record with `version` 1 and an id
  std::optional<std::string> error;  // a sentence for the adviser when the file is damaged
};
// The text of a client.json. Anything but an object (an array included) is not a
// record; a record without a usable id gets the folder's legacy id.
ClientRecordRead readClientRecordText(std::string_view text, std::string_view folderPath);

// The work lists, each checked entry by entry; `isWorkList` tells the names apart.
bool isWorkList(std::string_view list);
bool validWorkListEntry(std::string_view list, const Json& entry);
// The list's valid entries (a missing or non-list value reads as empty; the anchor
// history is sorted by `setOn`).
Json workListOf(const Json& record, std::string_view list);

enum class MergeMode { unite, replace };  // writeClientRecord, mutateClientRecord
// The record to write: the stored one (or an empty one), `version` 1, its id (else the
// legacy id), then every key of the patch. A work list in the patch keeps the stored
// entries that fail its validator first, in file order; then, uniting, the stored valid
// entries and the patch's joined by the list's key (a patch entry takes its stored
// namesake's place, new keys follow), or, replacing, the patch's list as it is. The
// scenario stack is always replaced. Both are taken by value: pass them moved when they
// are not needed after.
Json mergeClientRecord(std::optional<Json> stored, Json patch, MergeMode mode, std::string_view legacyId);

// The planning question a household came in asking, as the record's anchor history
// names it: its key, the question in the client's words, the short label, the features
// that answer it (feature catalogue ids, the first one opened after the first interview)
// and the agenda item the interview seeds for the first meeting.
struct AnchorText {
  std::string_view key;
  std::string_view question;
  std::string_view label;
  std::vector<std::string_view> features;
  std::string_view agendaSeed;
};
// In display order.
const std::vector<AnchorText>& planningAnchors();

// "client.json.corrupt-YYYYMMDDTHHMMSSZ.bak" for an ISO 8601 time.
std::string corruptCopyName(std::string_view isoNow);

struct NewClientName {
  std::optional<std::string> name;  // the folder name to create
  std::string reason;               // why not, when no name
};
// Whether a new client folder called `wanted` may be made beside `existingDirs`
// (compared without regard to case, as most desktop disks do).
NewClientName newClientFolderName(std::string_view wanted, const std::vector<std::string>& existingDirs);

// A free folder name for `wanted`: separators become "-", leading full stops go, a
// reserved name gets " (client)", and a taken name (any case) " 2", " 3" … " 999".
// Without a listing (`existingDirs` none) the candidate itself.
std::optional<std::string> uniqueClientFolderName(std::string_view wanted,
                                                  const std::optional<std::vector<std::string>>& existingDirs);

}  // namespace vel::practice
