/*
 * Keeps a meeting's lists in step with what is currently on the table. Agenda items, pins and
 * scenarios are handled as one pool of ids, and a stored order or covered list is filtered against
 * that pool, so ids of removed items drop out. The running order in turn sorts the scenario stack,
 * and the covered ids decide which pins go on to the next agenda. Each function returns a new list
 * and leaves its inputs unchanged.
 */
#include "practice/meeting.hpp"

#include <algorithm>
#include <set>

namespace vel::practice {

namespace {

std::vector<std::string> itemIds(const std::vector<AgendaItem>& agenda, const std::vector<MeetingPin>& pins,
                                 const std::vector<std::string>& extraIds) {
  std::vector<std::string> ids;
  ids.reserve(agenda.size() + pins.size() + extraIds.size());
  for (const auto& a : agenda) ids.push_back(a.id);
  for (const auto& p : pins) ids.push_back(p.id);
  ids.insert(ids.end(), extraIds.begin(), extraIds.end());
  return ids;
}

// `stored` restricted to `items`, each id once: a list read back from a file may name
// an item twice, and a row shown twice would move and tick as one.
std::vector<std::string> keptOf(const std::vector<std::string>& stored, const std::vector<std::string>& items) {
  // The sets serve for lookup alone; the result follows the stored order. Stored b, x, a, b
  // against items a, b, c gives b, a.
  const std::set<std::string> known(items.begin(), items.end());
  std::set<std::string> seen;
  std::vector<std::string> out;
  for (const auto& id : stored)
    if (known.count(id) && seen.insert(id).second) out.push_back(id);
  return out;
}

}  // namespace

std::vector<std::string> meetingRunningOrder(const std::vector<std::string>& storedOrder,
                                             const std::vector<AgendaItem>& agenda, const std::vector<MeetingPin>& pins,
                                             const std::vector<std::string>& extraIds) {
  const std::vector<std::string> items = itemIds(agenda, pins, extraIds);
  std::vector<std::string> out = keptOf(storedOrder, items);
  // Starts from the ids already kept, so b, a with items a, b, c becomes b, a, c. An id that
  // occurs twice among the items is also added once.
  std::set<std::string> placed(out.begin(), out.end());
  for (const auto& id : items)
    if (placed.insert(id).second) out.push_back(id);
  return out;
}

std::vector<std::string> coveredMeetingItems(const std::vector<std::string>& covered,
                                             const std::vector<AgendaItem>& agenda, const std::vector<MeetingPin>& pins,
                                             const std::vector<std::string>& extraIds) {
  return keptOf(covered, itemIds(agenda, pins, extraIds));
}

std::vector<AgendaItem> carryOverUnreachedPins(const std::vector<AgendaItem>& agenda,
                                               const std::vector<MeetingPin>& pins,
                                               const std::vector<std::string>& covered, const std::string& at,
                                               const std::optional<std::string>& by) {
  std::vector<AgendaItem> out = agenda;
  int n = 0;
  for (const MeetingPin& pin : pins) {
    const bool discussed = std::find(covered.begin(), covered.end(), pin.id) != covered.end();
    // The pin's id left on an earlier carried item is what stops a second copy: running this again
    // on the returned agenda adds nothing for that pin, even if its item is since done.
    const bool carried =
        std::any_of(agenda.begin(), agenda.end(), [&](const AgendaItem& a) { return a.fromPinId == pin.id; });
    if (discussed || carried) continue;
    AgendaItem item;
    // The counter goes up for carried pins alone and keeps ids apart within one call, while `at`
    // separates calls. If p1 was covered and p2 and p3 were not, their ids end in 0 and 1.
    item.id = "agenda-carry-" + pin.id + "-" + at + "-" + std::to_string(n++);
    item.text = "Not reached last time: " + pin.title;
    item.done = false;
    item.createdAt = at;
    item.createdBy = by;
    item.fromPinId = pin.id;
    out.push_back(std::move(item));
  }
  return out;
}

std::vector<ScenarioStackEntry> sortStackByRunningOrder(const std::vector<ScenarioStackEntry>& stack,
                                                        const std::vector<std::string>& order) {
  std::vector<ScenarioStackEntry> out;
  std::vector<bool> placed(stack.size(), false);
  for (const std::string& id : order) {
    // Matches the prefix at the very start of the id. The 9 below is its length, so "scenario:w7"
    // gives "w7".
    if (id.rfind("scenario:", 0) != 0) continue;
    const std::string whatIfId = id.substr(9);
    // One mention places one entry, the first not yet placed. A second entry for the same what-if
    // needs a second mention, or it joins the rest at the end.
    for (size_t i = 0; i < stack.size(); ++i)
      if (!placed[i] && stack[i].whatIfId == whatIfId) {
        placed[i] = true;
        out.push_back(stack[i]);
        break;
      }
  }
  for (size_t i = 0; i < stack.size(); ++i)
    if (!placed[i]) out.push_back(stack[i]);
  return out;
}

}  // namespace vel::practice
