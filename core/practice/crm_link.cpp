/*
 * Keeps a list of CRM links, at most one per provider once read, and turns a meeting's data into
 * operations ready to send; the sending itself happens elsewhere. The list functions leave their
 * input untouched and return a new list, so a caller must keep the result. Building an operation
 * pairs a source with the meeting input: the pair yields both the key and the origin lines that
 * end the body. Those keys, passed back after a send, are what the link's record of sent keys
 * stores.
 */
#include "practice/crm_link.hpp"

#include <algorithm>
#include <optional>

#include "schema/runtime.hpp"

namespace vel::practice {
namespace {

// `sourceId` goes into the key, while `featureId` and `route` appear only in the body's origin
// lines.
struct CrmSource {
  std::string kind;  // meeting-pin, agenda-item, review-date
  std::optional<std::string> sourceId, featureId, route;
};

// "vel:<client>:<source kind>:<source id|none>:<snapshot|no-snapshot>:<operation kind>".
std::string crmIdempotencyKey(const CrmMeetingInput& in, const CrmSource& source, CrmOperationKind kind) {
  // Titles, bodies and dates are not part of the key, so rewording an item keeps its key, while
  // another snapshot gives a new one. Pin p9 of client c1 without a snapshot starts
  // "vel:c1:meeting-pin:p9:no-snapshot:".
  return "vel:" + in.clientId + ":" + source.kind + ":" + source.sourceId.value_or("none") + ":" +
         in.snapshotId.value_or("no-snapshot") + ":" + std::string(toString(kind));
}

// The lines that say where an item came from.
std::string crmSourceLines(const CrmMeetingInput& in, const CrmSource& source) {
  std::string out = "Vel source\nClient: " + in.clientName + " (" + in.clientId + ")";
  const auto line = [&](const char* label, const std::optional<std::string>& value) {
    // An absent or empty value leaves out its whole line, label included.
    if (value && !value->empty()) out += std::string("\n") + label + *value;
  };
  line("Plan: ", in.planName);
  line("Snapshot: ", in.snapshotId);
  line("Feature: ", source.featureId);
  line("Route: ", source.route);
  line("Created by: ", in.createdBy);
  out += "\nCreated at: " + in.createdAt;
  return out;
}

CrmMeetingOperation crmOperation(const CrmMeetingInput& in, const CrmSource& source, CrmOperationKind kind,
                                 std::string title, std::string body) {
  CrmMeetingOperation op;
  op.kind = kind;
  op.key = crmIdempotencyKey(in, source, kind);
  op.title = std::move(title);
  op.body = std::move(body);
  return op;
}

}  // namespace

std::vector<CrmLink> crmLinksOf(const Json& stored) {
  std::vector<CrmLink> out;
  if (!stored.is_array()) return out;
  for (const Json& entry : stored) {
    CrmLink link;
    // A fresh context per entry keeps one bad entry's issues from rejecting those after it.
    schema::Context ctx;
    if (!parseCrmLink(entry, link, ctx) || !ctx.issues.empty()) continue;
    // The first valid link of a provider wins; later ones are dropped.
    if (std::any_of(out.begin(), out.end(), [&](const CrmLink& l) { return l.provider == link.provider; })) continue;
    out.push_back(std::move(link));
  }
  return out;
}

std::vector<CrmLink> withCrmLink(const std::vector<CrmLink>& links, const CrmLink& link) {
  // Removing first keeps one link per provider, and the new link always ends up last.
  std::vector<CrmLink> out = withoutCrmLink(links, link.provider);
  out.push_back(link);
  return out;
}

std::vector<CrmLink> withoutCrmLink(const std::vector<CrmLink>& links, CrmLinkProvider provider) {
  std::vector<CrmLink> out;
  for (const CrmLink& l : links)
    if (l.provider != provider) out.push_back(l);
  return out;
}

// Without a link for the provider the list comes back unchanged.
std::vector<CrmLink> recordCrmSent(const std::vector<CrmLink>& links, CrmLinkProvider provider,
                                   const std::vector<std::string>& keys, std::string_view now) {
  std::vector<CrmLink> out = links;
  for (CrmLink& l : out) {
    if (l.provider != provider) continue;
    std::vector<std::string> sent = l.sentKeys.value() ? *l.sentKeys.value() : std::vector<std::string>{};
    for (const std::string& k : keys)
      if (std::find(sent.begin(), sent.end(), k) == sent.end()) sent.push_back(k);
    // New keys sit at the end, so the oldest go first: 199 stored plus 3 new make 202, and the
    // first 2 are erased. The size check also keeps the iterator arithmetic inside the list.
    if (sent.size() > kCrmSentKeysKept) sent.erase(sent.begin(), sent.end() - kCrmSentKeysKept);
    l.sentKeys.set(std::move(sent));
    l.lastOutboundSyncAt.set(std::string(now));
  }
  return out;
}

std::vector<CrmMeetingOperation> crmMeetingOperations(const CrmMeetingInput& in) {
  std::vector<CrmMeetingOperation> out;
  // Advisor-only pins never leave the practice.
  for (const MeetingPin& pin : in.pins) {
    if (pin.audience == PinAudience::advisor_only) continue;
    const CrmSource source{"meeting-pin", pin.id, pin.featureId, pin.route};
    out.push_back(crmOperation(in, source, CrmOperationKind::note, "Vel meeting item: " + pin.title,
                               pin.summary + "\n\n" + crmSourceLines(in, source)));
  }
  for (const AgendaItem& item : in.agenda) {
    if (item.done) continue;
    const CrmSource source{"agenda-item", item.id, std::nullopt, std::nullopt};
    CrmMeetingOperation op = crmOperation(in, source, CrmOperationKind::task, "Vel follow-up: " + item.text,
                                          item.text + "\n\n" + crmSourceLines(in, source));
    // Open items fall due at the next review; without one the task has no due date.
    op.dueDate = in.nextReview;
    out.push_back(std::move(op));
  }
  if (in.nextReview && !in.nextReview->empty()) {
    // A review has no id of its own, so its key carries "none" in that place.
    const CrmSource source{"review-date", std::nullopt, std::nullopt, std::nullopt};
    std::string body = "Review the Vel plan for " + in.clientName + ".";
    if (in.planName) body += "\nPlan: " + *in.planName;
    CrmMeetingOperation op = crmOperation(in, source, CrmOperationKind::event, "Vel review: " + in.clientName,
                                          body + "\n\n" + crmSourceLines(in, source));
    op.startsOn = in.nextReview;
    out.push_back(std::move(op));
  }
  return out;
}

}  // namespace vel::practice
