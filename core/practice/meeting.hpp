#pragma once
// The meeting's running order over the household's agenda, pins and scenarios on the
// table, what has been discussed of it, and the pins not reached carried to the next
// agenda.
#include <optional>
#include <string>
#include <vector>

#include "practice/work_items.gen.hpp"

namespace vel::practice {

// The stored order restricted to current items (first mention of each), then every
// item it does not name: agenda ids, pin ids, then `extraIds` ("scenario:<what-if id>").
std::vector<std::string> meetingRunningOrder(const std::vector<std::string>& storedOrder,
                                             const std::vector<AgendaItem>& agenda, const std::vector<MeetingPin>& pins,
                                             const std::vector<std::string>& extraIds);
// The stored `covered` ids that are still meeting items, once each, in stored order.
std::vector<std::string> coveredMeetingItems(const std::vector<std::string>& covered,
                                             const std::vector<AgendaItem>& agenda, const std::vector<MeetingPin>& pins,
                                             const std::vector<std::string>& extraIds);

// The agenda with one item appended per pin not discussed and not carried before
// ("Not reached last time: <title>", `fromPinId` the pin). Pins of every audience are
// carried; the pins themselves are left as they are.
std::vector<AgendaItem> carryOverUnreachedPins(const std::vector<AgendaItem>& agenda,
                                               const std::vector<MeetingPin>& pins,
                                               const std::vector<std::string>& covered, const std::string& at,
                                               const std::optional<std::string>& by);

// The stack entries whose "scenario:<what-if id>" item is in the running order, in that
// order, then the others in their stored order.
std::vector<ScenarioStackEntry> sortStackByRunningOrder(const std::vector<ScenarioStackEntry>& stack,
                                                        const std::vector<std::string>& order);

}  // namespace vel::practice
