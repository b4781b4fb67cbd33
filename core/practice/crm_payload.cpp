/*
 * Turns a client household or a sweep finding into the JSON a practice sends its CRM. A household
 * load is assembled from the client, its record and its plan, then refused if a person has no
 * first name or a forbidden key appears anywhere, and only then hashed. Sweep rows pass through
 * linkage, tolerance and the send policy, and each row that survives becomes one event. Both paths
 * end in the same hash over canonical text, so the order in which members were added does not
 * affect it. The hash never covers itself or the idempotency key, which makes the order of the
 * last steps in each builder matter.
 */
#include "practice/crm_payload.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "lib/error.hpp"
#include "lib/sha256.hpp"
#include "lib/text.hpp"
#include "practice/sweep.hpp"
#include "practice/work_queue.hpp"

namespace vel::practice {
namespace {

// The UTF-16 code units of a UTF-8 text, for ordering keys as JavaScript compares them.
std::u16string utf16(std::string_view s) {
  std::u16string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    uint32_t cp = c;
    std::size_t n = 1;
    // The lead byte gives both the sequence length and its own data bits. For E2 82 AC, E2 leaves
    // 0x02 with n = 3, and the loop below shifts in six bits from each following byte, giving
    // 0x20AC.
    if (c >= 0xF0) cp = c & 0x07, n = 4;
    else if (c >= 0xE0) cp = c & 0x0F, n = 3;
    else if (c >= 0xC0) cp = c & 0x1F, n = 2;
    // The second condition keeps a sequence cut off at the end of the text from reading past it; i
    // then steps beyond the size and the outer loop ends.
    for (std::size_t k = 1; k < n && i + k < s.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += n;
    // Code points above 0xFFFF need a surrogate pair: 0x1F600 becomes 0xD83D 0xDE00. This is why
    // raw UTF-8 bytes cannot be the sort key, since that pair sorts before 0xFF5E while its UTF-8
    // bytes sort after it.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else out.push_back(static_cast<char16_t>(cp));
  }
  return out;
}

// Appends to one shared string through every level of recursion. Scalars go straight to
// appendJsonText, while objects and arrays write their own punctuation, so no white space can slip
// in.
void canonical(std::string& out, const Json& v) {
  if (v.is_object()) {
    // Each key is converted once, before sorting, and paired with an iterator instead of a copy of
    // its value. The iterators stay valid because v is not changed here.
    std::vector<std::pair<std::u16string, Json::const_iterator>> members;
    for (auto it = v.begin(); it != v.end(); ++it) members.emplace_back(utf16(it.key()), it);
    std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    out += '{';
    bool first = true;
    for (const auto& [key, it] : members) {
      if (!first) out += ',';
      first = false;
      appendJsonText(out, Json(it.key()));
      out += ':';
      canonical(out, it.value());
    }
    out += '}';
  } else if (v.is_array()) {
    out += '[';
    // Array order carries meaning, so elements are written as they stand and two arrays in
    // different order hash differently.
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (i) out += ',';
      canonical(out, v[i]);
    }
    out += ']';
  } else appendJsonText(out, v);
}

// Fragments looked for anywhere inside a lower-cased key, so "userid" also catches "crmUserId". An
// entry added here must be lower case or it will not match.
constexpr std::array<std::string_view, 9> kForbiddenKeys = {
    "password", "userid", "lastfour", "displaylast4", "routinglastfour", "cipher", "vault", "ssn", "taxid"};

// The path of the first forbidden key, depth first in member order.
std::optional<std::pair<std::string, std::string>> forbiddenKey(const Json& v, const std::string& path) {
  if (v.is_object()) {
    for (auto it = v.begin(); it != v.end(); ++it) {
      const std::string here = path + "." + it.key();
      const std::string key = asciiLower(it.key());
      // The key is tested before its value is entered, so the outermost offending key on a branch
      // is the one reported. Only keys are examined, not the text of string values.
      for (std::string_view f : kForbiddenKeys)
        if (key.find(f) != std::string::npos) return std::pair{it.key(), here};
      if (auto inner = forbiddenKey(it.value(), here)) return inner;
    }
  } else if (v.is_array()) {
    // Array positions go into the path in brackets, giving for example
    // "payload.accounts[0].owners" for a key inside the first account.
    for (std::size_t i = 0; i < v.size(); ++i)
      if (auto inner = forbiddenKey(v[i], path + "[" + std::to_string(i) + "]")) return inner;
  }
  return std::nullopt;
}

// Returns a reference into v, or to a static null when v is not an object or lacks the key, so
// lookups can be nested without checks. Looping over that null runs zero times. The caller must
// keep v alive while using the result.
const Json& member(const Json& v, const char* key) {
  static const Json kNull;
  if (!v.is_object()) return kNull;
  const auto it = v.find(key);
  return it == v.end() ? kNull : *it;
}

// Together with member(), this writes an absent field as an explicit null, so the payload keeps
// the key either way.
Json orNull(const Json& v) { return v.is_null() ? Json(nullptr) : v; }

// A value of another type reads as empty text, the same as a missing one.
std::string textOf(const Json& v) { return v.is_string() ? v.get<std::string>() : ""; }

// Buckets that match no rule, including an empty one, fall through to tax_deferred; "roth-" is a
// prefix test, so anything beginning with it counts as tax_free.
std::string taxQualification(const std::string& bucket) {
  if (bucket == "taxable") return "taxable";
  if (bucket.starts_with("roth-") || bucket == "hsa" || bucket == "529") return "tax_free";
  return "tax_deferred";
}

}  // namespace

std::string canonicalJson(const Json& value) {
  std::string out;
  canonical(out, value);
  return out;
}

std::string hashPayload(const Json& value) { return "sha256:" + sha256Hex(canonicalJson(value)); }

std::pair<std::string, std::string> splitPersonName(std::string_view name) {
  std::vector<std::string> words;
  std::string word;
  for (char c : name) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
      // Runs of white space produce no empty words. The clear() that follows also returns the
      // moved-from string to a known empty state before it is filled again.
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else word += c;
  }
  if (!word.empty()) words.push_back(std::move(word));
  // A blank name yields two empty strings, which buildClientSyncPayload later refuses; a single
  // word passes with an empty last name.
  if (words.empty()) return {"", ""};
  if (words.size() == 1) return {words[0], ""};
  std::string first;
  for (std::size_t i = 0; i + 1 < words.size(); ++i) first += (i ? " " : "") + words[i];
  return {first, words.back()};
}

// Throws rather than returning a partial payload. A null plan simply leaves people, heirs and
// accounts empty, because every plan lookup goes through member().
Json buildClientSyncPayload(const CatalogClientInfo& client, const Json& record, const Json& plan,
                            const std::optional<std::string>& planFileName, std::string_view createdBy) {
  const bool hasPlan = plan.is_object();
  const Json& meta = member(plan, "meta");
  Json people = Json::array();
  // Filled while reading the individuals and used for account owners further down, so that loop
  // has to run first. Any individual whose id is not "primary" is taken as the spouse.
  std::optional<std::string> headId, spouseId;
  if (hasPlan) {
    for (const Json& p : member(plan, "individuals")) {
      const bool primary = textOf(member(p, "id")) == "primary";
      const auto [first, last] = splitPersonName(textOf(member(p, "name")));
      const std::string personId = textOf(member(p, "personId"));
      (primary ? headId : spouseId) = personId;
      people.push_back({{"velPersonId", personId},
                        {"role", primary ? "primary" : "spouse"},
                        {"firstName", first},
                        {"lastName", last},
                        {"dateOfBirth", orNull(member(p, "dateOfBirth"))},
                        {"householdRole", primary ? "head" : "spouse"},
                        {"isPrimary", primary}});
    }
    for (const Json& c : member(plan, "children")) {
      const auto [first, last] = splitPersonName(textOf(member(c, "name")));
      people.push_back({{"velPersonId", orNull(member(c, "id"))},
                        {"role", "child"},
                        {"firstName", first},
                        {"lastName", last},
                        {"dateOfBirth", orNull(member(c, "dateOfBirth"))},
                        {"householdRole", "child"}});
    }
  }
  Json heirs = Json::array();
  for (const Json& h : member(plan, "heirs"))
    heirs.push_back({{"velHeirId", orNull(member(h, "id"))},
                     {"name", orNull(member(h, "name"))},
                     {"relationship", orNull(member(h, "relationship"))},
                     {"isCharity", orNull(member(h, "isCharity"))},
                     {"dateOfBirth", orNull(member(h, "dateOfBirth"))}});
  Json accounts = Json::array();
  for (const Json& inv : member(plan, "investments")) {
    const std::string owned = textOf(member(inv, "ownedBy"));
    Json owners = Json::array();
    // Adds an owner only if the plan had that person, so a joint account in a plan with just a
    // primary lists one owner.
    const auto owner = [&](const std::optional<std::string>& id, const char* role) {
      if (id) owners.push_back({{"velPersonId", *id}, {"ownershipRole", role}});
    };
    // The role is relative to the account, not the household: a spouse who owns an account alone
    // is its "primary" owner. Any other value of ownedBy falls to the head.
    if (owned == "joint") {
      owner(headId, "primary");
      owner(spouseId, "joint");
    } else if (owned == "spouse") owner(spouseId, "primary");
    else owner(headId, "primary");
    accounts.push_back({{"velAccountId", orNull(member(inv, "id"))},
                        {"displayName", orNull(member(inv, "description"))},
                        {"registrationType", owned == "joint" ? "joint" : "individual"},
                        {"taxQualification", taxQualification(textOf(member(inv, "bucket")))},
                        {"owners", owners}});
  }
  Json notes = Json::array();
  for (const Json& n : member(record, "meetingNotes"))
    notes.push_back({{"velId", orNull(member(n, "id"))},
                     {"body", orNull(member(n, "text"))},
                     {"writtenAt", orNull(member(n, "createdAt"))}});
  const Json& planName = member(meta, "planName");
  const Json& updatedAt = member(meta, "updatedAt");

  Json payload = Json::object();
  payload["velClientId"] = client.id;
  payload["velClientName"] = client.displayName;
  // No clock is read here. createdAt is the plan's updatedAt, or a fixed text without one, so the
  // same input gives the same hash each time.
  payload["source"] = {{"velClientId", client.id},
                       {"velClientName", client.displayName},
                       {"sourceKind", "client-record"},
                       {"sourceId", client.id},
                       {"planName", hasPlan ? orNull(planName) : Json(nullptr)},
                       {"planPathHint", planFileName ? Json(*planFileName) : Json(nullptr)},
                       {"snapshotId", nullptr},
                       {"planHash", nullptr},
                       {"createdBy", std::string(createdBy)},
                       {"createdAt", hasPlan && updatedAt.is_string() ? updatedAt : Json("1970-01-01T00:00:00.000Z")}};
  // Prospect is tested first and wins when a client is flagged both prospect and inactive.
  payload["household"] = {{"displayName", client.displayName},
                          {"lifecycleStatus", client.prospect   ? "prospect"
                                              : client.inactive ? "inactive"
                                                                : "active"}};
  payload["people"] = people;
  payload["heirs"] = heirs;
  payload["accounts"] = accounts;
  payload["history"] = {{"nextReview", orNull(member(record, "nextReview"))},
                        {"meetings", Json::array()},
                        {"notes", notes},
                        {"findings", Json::array()}};

  // Covers children as well as the individuals, since both are in people by now.
  for (const Json& p : people)
    if (textOf(member(p, "firstName")).empty())
      throw Error("Not sending " + client.id +
                  ": someone in this household has no name recorded in the plan. Add it in Vel — the CRM needs a "
                  "name to create a person, and a placeholder would become that person's name permanently.");
  // Most keys above are literals, but orNull passes plan and record values through whole, so a
  // nested object could bring keys of its own. The scan therefore runs on the assembled payload.
  if (const auto bad = forbiddenKey(payload, "payload"))
    throw Error("Refusing to send " + client.id + ": the payload carries a \"" + bad->first + "\" at " + bad->second +
                ". Nothing from a stored login or any credential belongs in a CRM sync.");
  // Taken before the next two members are added. Moving it below them would change every hash, and
  // a receiver recomputing it has to leave both out.
  const std::string hash = hashPayload(payload);
  payload["idempotencyKey"] =
      "vel:client:" + client.id + ":" + (hasPlan && updatedAt.is_string() ? updatedAt.get<std::string>() : "no-plan");
  payload["payloadHash"] = hash;
  return payload;
}

std::string encodeUriComponent(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (char ch : text) {
    // Works byte by byte, so a two-byte character such as C3 A9 becomes "%C3%A9". The unsigned
    // cast keeps bytes above 0x7F from giving a negative index into hex.
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '!' || c == '~' || c == '*' || c == '\'' || c == '(' || c == ')')
      out += ch;
    else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

Json buildFindingEvent(const FindingEventInput& in) {
  // Encoding the queue key also escapes any colon in it, so the colons joining the parts of the
  // idempotency key below stay unambiguous.
  const std::string key = encodeUriComponent(queueKey(in.velClientId, in.planFileName, in.row.signal));
  const std::string evidence = evidenceOf(in.row.signal, in.row.before, in.row.after);
  Json event = Json::object();
  // Neither part of this key is given the sweep time; it is built from the client, the plan file,
  // the signal and its before and after values.
  event["idempotencyKey"] = "vel:finding:" + key + ":" + evidence;
  event["crmHouseholdId"] = in.crmHouseholdId;
  event["source"] = {{"velClientId", in.velClientId},    {"velClientName", in.velClientName},
                     {"sourceKind", "practice-finding"}, {"sourceId", key},
                     {"planName", in.planName},          {"planPathHint", in.planFileName},
                     {"evidenceHash", evidence},         {"createdBy", in.createdBy},
                     {"createdAt", in.sweptAt}};
  Json payload = toJson(in.row);
  // planFindingSends passes on only rows over tolerance, so the flag would say nothing new to the
  // receiver.
  payload.erase("overTolerance");
  event["payload"] = payload;
  // The key is removed from a copy, because the event itself must still carry it when returned.
  Json hashed = event;
  hashed.erase("idempotencyKey");
  event["payloadHash"] = hashPayload(hashed);
  return event;
}

FindingSendPlan planFindingSends(const std::vector<PlanSweepResult>& plans,
                                 const std::map<std::string, std::string>& linked, std::string_view sweptAt,
                                 std::string_view createdBy) {
  FindingSendPlan out;
  out.belowTolerance = 0;
  for (const PlanSweepResult& plan : plans) {
    if (!plan.clientId) continue;
    const auto household = linked.find(*plan.clientId);
    if (household == linked.end()) {
      // A client can have several plans in one sweep, so the name is looked up before it is added.
      if (std::find(out.notLinked.begin(), out.notLinked.end(), plan.clientName) == out.notLinked.end())
        out.notLinked.push_back(plan.clientName);
      continue;
    }
    for (const SweepSignal& row : plan.rows) {
      // Tolerance is checked before the policy, so findingSendPolicy sees only rows over it.
      if (!row.overTolerance) {
        ++out.belowTolerance;
        continue;
      }
      const FindingSendDecision decision = findingSendPolicy(row);
      if (decision.send)
        out.events.push_back(
            buildFindingEvent({household->second, *plan.clientId, plan.clientName, queueFileNameOf(plan.planPath),
                               plan.planName, row, std::string(sweptAt), std::string(createdBy)}));
      else if (decision.heldBackReason)
        out.heldBack.push_back({plan.clientName, plan.planName, row.signal, *decision.heldBackReason});
    }
  }
  return out;
}

}  // namespace vel::practice
