// The client workspace at the JSON boundary: the household's filed name and its split,
// a saved first interview read back, the meeting's running order and carried pins, the
// lifecycle dates, the tasks an agreement makes, the work lists' upserts, a household
// workflow write from the stored client.json text to the text to write, an observed
// figure against the plan, the combination search over saved what-ifs and term against
// permanent cover. Work-list arguments are read through the lists' validators (an
// entry that fails one is left out, as every reader of the record leaves it out); the
// single entry an operation writes is read strictly and refused with its issues.
// Clocks come in as arguments (`at`).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bindings/args.hpp"
#include "bindings/registry.hpp"
#include "lib/error.hpp"
#include "practice/client_record.hpp"
#include "practice/combinations.hpp"
#include "practice/household.hpp"
#include "practice/meeting.hpp"
#include "practice/meeting_outcomes.hpp"
#include "practice/term_permanent.hpp"
#include "practice/workflow.hpp"
#include "refdata/store.hpp"

namespace vel::practice {
namespace {

namespace args = ::vel::ssa::args;

// The valid entries of a work list handed in as `key`, as records.
template <typename T>
std::vector<T> entriesOf(const Json& a, const char* key, std::string_view list,
                         bool (*parse)(const Json&, T&, schema::Context&)) {
  std::vector<T> out;
  const Json* given = args::find(a, key);
  // An absent argument counts as an empty list, but a value of another type is an error, so a
  // caller's mistake is not read as "no entries".
  if (!given) return out;
  if (!given->is_array()) throw Error(std::string("The value of ") + key + " must be a list.");
  for (const Json& entry : *given) {
    // `list` names the validator and `key` names the argument, and the two can differ: the
    // scenario stack arrives as `stack` and is checked as `scenarioStack`. A failing entry is
    // skipped, so the result may be shorter than the input and positions in the two need not
    // match.
    if (!validWorkListEntry(list, entry)) continue;
    T value;
    schema::Context ctx;
    // The outcome of the parse is not looked at, because the validator above has already accepted
    // the entry. That holds only while `list` and `parse` describe the same record type, so change
    // the two together at each call.
    parse(entry, value, ctx);
    out.push_back(std::move(value));
  }
  return out;
}

template <typename T>
Json workspaceListJson(const std::vector<T>& list) {
  // Starting from an array value makes an empty list come out as [] rather than null. The order of
  // the entries is kept.
  Json out = Json::array();
  for (const T& entry : list) out.push_back(toJson(entry));
  return out;
}

// Reads ids leniently: a value that is not an array gives an empty list, and elements that are not
// strings are dropped. For example ["a", 3, "b"] gives a and b.
std::vector<std::string> texts(const Json& value) {
  std::vector<std::string> out;
  if (value.is_array())
    for (const Json& v : value)
      if (v.is_string()) out.push_back(v.get<std::string>());
  return out;
}

// Unlike entriesOf, a value of the wrong type under `key` is not refused here; it reads as an
// empty list.
std::vector<std::string> textList(const Json& a, const char* key) { return texts(args::raw(a, key)); }

// The entry an operation writes, stamped `at` where it carries `updatedAt`.
template <typename T>
T stamped(const Json& a, const char* key, const std::string& at, bool (*parse)(const Json&, T&, schema::Context&)) {
  // A copy is taken because the arguments are const. The stamp goes in before the parse, so an
  // `updatedAt` sent by the caller is overwritten and an entry sent without one has it by the time
  // the parser runs.
  Json entry = args::object(a, key);
  entry["updatedAt"] = at;
  // args::record looks its record up by name inside an argument object, so the stamped copy is
  // placed in a fresh object under the same key.
  Json wrapped = Json::object();
  wrapped[key] = std::move(entry);
  return args::record<T>(wrapped, key, parse);
}

Json householdNameJson(const Json& a) {
  HouseholdNameParts parts;
  parts.primaryFirst = args::text(a, "primaryFirst");
  parts.primaryLast = args::text(a, "primaryLast");
  parts.secondFirst = args::text(a, "secondFirst");
  parts.secondLast = args::text(a, "secondLast");
  return householdName(parts);
}

Json splitHouseholdNameJson(const Json& a) { return toJson(splitHouseholdName(args::text(a, "name"))); }

Json parseIntakeDraftJson(const Json& a) {
  // A draft that cannot be read back is answered with null rather than an error, so the caller has
  // to handle both results.
  const auto draft = parseIntakeDraft(args::raw(a, "draft"));
  return draft ? toJson(*draft) : Json(nullptr);
}

// The three lists that the running order and the covered items both take, read in one place so
// that both operations apply the same filtering.
struct MeetingItems {
  std::vector<AgendaItem> agenda;
  std::vector<MeetingPin> pins;
  std::vector<std::string> extraIds;
};

MeetingItems meetingItems(const Json& a) {
  return {entriesOf<AgendaItem>(a, "agenda", "agenda", parseAgendaItem),
          entriesOf<MeetingPin>(a, "pins", "pins", parseMeetingPin), textList(a, "extraIds")};
}

// Reads an id list from inside the `record` argument. A record that is not an object, a missing
// key and a value that is not an array all give an empty list, so a meeting with nothing stored
// yet needs no special case.
std::vector<std::string> storedIds(const Json& a, const char* key) {
  const Json& record = args::raw(a, "record");
  if (!record.is_object()) return {};
  const auto it = record.find(key);
  return it == record.end() ? std::vector<std::string>() : texts(*it);
}

Json meetingRunningOrderJson(const Json& a) {
  const MeetingItems items = meetingItems(a);
  return meetingRunningOrder(storedIds(a, "runningOrder"), items.agenda, items.pins, items.extraIds);
}

Json coveredMeetingItemsJson(const Json& a) {
  const MeetingItems items = meetingItems(a);
  return coveredMeetingItems(storedIds(a, "covered"), items.agenda, items.pins, items.extraIds);
}

// Here `covered` is an argument of its own, whereas coveredMeetingItemsJson takes the stored ids
// from inside `record`.
Json carryOverUnreachedPinsJson(const Json& a) {
  return workspaceListJson(carryOverUnreachedPins(entriesOf<AgendaItem>(a, "agenda", "agenda", parseAgendaItem),
                                                  entriesOf<MeetingPin>(a, "pins", "pins", parseMeetingPin),
                                                  textList(a, "covered"), args::text(a, "at"), args::optText(a, "by")));
}

Json sortStackByRunningOrderJson(const Json& a) {
  return workspaceListJson(sortStackByRunningOrder(
      entriesOf<ScenarioStackEntry>(a, "stack", "scenarioStack", parseScenarioStackEntry), textList(a, "order")));
}

Json planLifecycleDatesJson(const Json& a) { return toJson(planLifecycleDates(args::raw(a, "record"))); }

Json recommendationStatusForJson(const Json& a) {
  ScenarioDisposition disposition{};
  // fromString reports whether the text matched, and the status is worked out only after a match.
  // An unknown word is refused and never falls through to the zero value set above.
  if (!fromString(args::text(a, "disposition"), disposition))
    throw Error("The value of disposition must be adopt, keep-plan, consider, revise or not-now.");
  return toJson(recommendationStatusFor(disposition));
}

std::vector<ImplementationTask> tasksArg(const Json& a) {
  return entriesOf<ImplementationTask>(a, "tasks", "implementationTasks", parseImplementationTask);
}

Json tasksFromAdoptedScenarioJson(const Json& a) {
  // The year is read and checked before the plan and the what-if, so a year out of range is
  // refused before the larger records are parsed.
  const int64_t origin = args::integer(a, "originYear");
  args::checkYear("originYear", static_cast<double>(origin));
  return workspaceListJson(tasksFromAdoptedScenario(
      args::planRecord(a), args::record<plan::SavedWhatIf>(a, "whatIf", plan::parseSavedWhatIf), tasksArg(a),
      args::text(a, "at"), origin, args::optText(a, "versionId"), refdata::refDataFromArgs(a)));
}

Json taskFromRecommendationJson(const Json& a) {
  return workspaceListJson(
      taskFromRecommendation(args::record<ProtectionRecommendation>(a, "recommendation", parseProtectionRecommendation),
                             tasksArg(a), args::text(a, "at"), args::optText(a, "versionId")));
}

Json upsertProtectionReviewJson(const Json& a) {
  // The time is read once and used twice, for the stamp on the new review and for the upsert
  // itself, so the two cannot differ.
  const std::string at = args::text(a, "at");
  return workspaceListJson(
      upsertProtectionReview(entriesOf<ProtectionReview>(a, "reviews", "protectionReviews", parseProtectionReview),
                             stamped<ProtectionReview>(a, "review", at, parseProtectionReview), at));
}

// Stored entries go through the lenient reader and the new `item` through the strict one: a bad
// stored entry drops out, while a bad new item stops the operation. `list` must be the work list
// whose records `parse` reads.
template <typename T>
Json upsertList(const Json& a, const char* list, bool (*parse)(const Json&, T&, schema::Context&)) {
  const std::string at = args::text(a, "at");
  return workspaceListJson(upsertById(entriesOf<T>(a, "entries", list, parse), stamped<T>(a, "item", at, parse), at));
}

Json upsertByIdJson(const Json& a) {
  // The record type is a template argument and must be fixed at compile time, so each list name
  // has its own branch pairing it with a type and a parser. A further list needs a branch here and
  // a place in the message at the end.
  const std::string list = args::text(a, "list");
  if (list == "annualActions") return upsertList<AnnualAction>(a, "annualActions", parseAnnualAction);
  if (list == "annualAlternatives")
    return upsertList<AnnualAlternative>(a, "annualAlternatives", parseAnnualAlternative);
  if (list == "protectionRecommendations")
    return upsertList<ProtectionRecommendation>(a, "protectionRecommendations", parseProtectionRecommendation);
  throw Error("The value of list must be annualActions, annualAlternatives or protectionRecommendations.");
}

Json upsertAgreedVersionJson(const Json& a) {
  const Json& version = args::object(a, "version");
  // The new version meets the same validator as the stored ones and is refused with one sentence.
  // It is not passed through stamped, so it goes to the upsert with the values the caller sent.
  if (!validWorkListEntry("agreedPlanVersions", version))
    throw Error("The value of version is not an agreed plan version.");
  AgreedPlanVersion typed;
  schema::Context ctx;
  parseAgreedPlanVersion(version, typed, ctx);
  return workspaceListJson(upsertAgreedVersion(
      entriesOf<AgreedPlanVersion>(a, "versions", "agreedPlanVersions", parseAgreedPlanVersion), std::move(typed)));
}

Json reconciliationVarianceJson(const Json& a) {
  // This lone entry is read with args::record, so an invalid one is an error and is not skipped as
  // it would be in a list.
  return toJson(
      reconciliationVariance(args::record<MonitoringReconciliation>(a, "entry", parseMonitoringReconciliation)));
}

Json withTaskStatusJson(const Json& a) {
  TaskStatus status{};
  if (!fromString(args::text(a, "status"), status))
    throw Error("The value of status must be not-started, in-progress or complete.");
  return workspaceListJson(
      withTaskStatus(entriesOf<ImplementationTask>(a, "tasks", "implementationTasks", parseImplementationTask),
                     args::text(a, "id"), status, args::text(a, "at")));
}

Json withVersionImplementedJson(const Json& a) {
  return workspaceListJson(
      withVersionImplemented(entriesOf<AgreedPlanVersion>(a, "versions", "agreedPlanVersions", parseAgreedPlanVersion),
                             args::text(a, "id"), args::text(a, "at")));
}

Json changeClientRecordJson(const Json& a) {
  const Json& text = args::raw(a, "text");
  // Null and empty text stay distinct: null becomes an empty optional below, while "" is passed on
  // as a text of length zero.
  if (!text.is_null() && !text.is_string()) throw Error("The value of text must be text or null.");
  std::optional<plan::Plan> plan;
  if (args::find(a, "plan")) plan = args::planRecord(a);
  const auto change = args::record<WorkflowChange>(a, "change", parseWorkflowChange);
  // The string view points into the argument's own string, so the stored text is not copied; `a`
  // outlives the call, which keeps the view valid.
  return toJson(changeClientRecord(
      text.is_string() ? std::optional<std::string_view>(text.get_ref<const std::string&>()) : std::nullopt,
      args::text(a, "folderPath"), change, args::text(a, "at"), plan, refdata::refDataFromArgs(a)));
}

Json monitoringExpectedJson(const Json& a) {
  return toJson(monitoringExpected(args::raw(a, "record"), args::planRecord(a)));
}

// Appends its JSON to `out` instead of returning a value, which is why it is registered with
// VEL_EXPORT_TEXT.
void searchScenarioCombinationsText(const Json& a, std::string& out) {
  CombinationSearchOptions options;
  if (!fromString(args::text(a, "objective", "runway"), options.objective))
    throw Error("The value of objective must be runway, tax or legacy.");
  options.limit = args::integer(a, "limit");
  // Both ends are allowed: 1 and kCombinationSetLimit pass, 0 and kCombinationSetLimit + 1 are
  // refused. The message is built from the constant, so it follows a change of the limit.
  if (options.limit < 1 || options.limit > kCombinationSetLimit)
    throw Error("The value of limit must be a whole number from 1 to " + std::to_string(kCombinationSetLimit) + ".");
  options.originYear = args::integer(a, "originYear");
  args::checkYear("originYear", static_cast<double>(options.originYear));
  options.currentYear = args::integer(a, "currentYear");
  options.refData = refdata::refDataFromArgs(a);
  const bindings::ProgressReporter reporter = bindings::progressReporter();
  // The callback is set only when a reporter exists; otherwise onProgress keeps its default. The
  // reporter is captured by copy, and its return value is handed back to the search.
  if (reporter) options.onProgress = [reporter](int64_t done, int64_t total) { return reporter(done, total); };
  writeJson(out, searchScenarioCombinations(args::planRecord(a), options));
}

void termPermanentTradeOffText(const Json& a, std::string& out) {
  TermPermanentInput in;
  const std::string insured = args::text(a, "insured", "primary");
  if (!plan::fromString(insured, in.insured)) throw Error("The value of insured must be primary or spouse.");
  in.faceAmount = args::number(a, "faceAmount");
  // The bounds differ: a face amount of 0 is refused and a term of 1 year is the shortest
  // accepted, while the check on the premiums further down lets 0 through.
  if (in.faceAmount <= 0) throw Error("The value of faceAmount must be above zero.");
  in.termYears = args::integer(a, "termYears");
  if (in.termYears < 1) throw Error("The value of termYears must be at least one year.");
  in.termAnnualPremium = args::number(a, "termAnnualPremium");
  in.permanentAnnualPremium = args::number(a, "permanentAnnualPremium");
  if (in.termAnnualPremium < 0 || in.permanentAnnualPremium < 0) throw Error("The premiums must not be below zero.");
  in.currentYear = args::integer(a, "currentYear");
  const auto result = termPermanentTradeOff(args::planRecord(a), refdata::refDataFromArgs(a), in);
  // With no result the text null is written, so the output is still valid JSON.
  if (result) writeJson(out, *result);
  else out += "null";
}

Json meetingOutcomesJson(const Json& a) {
  // Each plan is passed on in two forms, the JSON as sent and the parsed record. Both must come
  // from the same key, or a row could mix two plans.
  const Json& baselineJson = args::object(a, "baseline");
  const Json& currentJson = args::object(a, "current");
  const plan::Plan baseline = args::planRecord(a, "baseline");
  const plan::Plan current = args::planRecord(a, "current");
  const int64_t year = args::integer(a, "currentYear");
  args::checkYear("currentYear", static_cast<double>(year));
  Json rows = Json::array();
  // Both plans go into one call with the same reference data, year and today, so those inputs
  // cannot account for a difference between them.
  for (const MeetingOutcomeRow& row : meetingOutcomes({baselineJson, baseline}, {currentJson, current},
                                                      refdata::refDataFromArgs(a), year, args::text(a, "today")))
    rows.push_back(toJson(row));
  return rows;
}

}  // namespace

// Callers use the quoted names, so renaming a function above is harmless but changing a string
// breaks its callers.
VEL_EXPORT("householdName", householdNameJson);
VEL_EXPORT("splitHouseholdName", splitHouseholdNameJson);
VEL_EXPORT("parseIntakeDraft", parseIntakeDraftJson);
VEL_EXPORT("meetingRunningOrder", meetingRunningOrderJson);
VEL_EXPORT("coveredMeetingItems", coveredMeetingItemsJson);
VEL_EXPORT("carryOverUnreachedPins", carryOverUnreachedPinsJson);
VEL_EXPORT("sortStackByRunningOrder", sortStackByRunningOrderJson);
VEL_EXPORT("planLifecycleDates", planLifecycleDatesJson);
VEL_EXPORT("recommendationStatusFor", recommendationStatusForJson);
VEL_EXPORT("tasksFromAdoptedScenario", tasksFromAdoptedScenarioJson);
VEL_EXPORT("taskFromRecommendation", taskFromRecommendationJson);
VEL_EXPORT("upsertProtectionReview", upsertProtectionReviewJson);
VEL_EXPORT("upsertById", upsertByIdJson);
VEL_EXPORT("upsertAgreedVersion", upsertAgreedVersionJson);
VEL_EXPORT("reconciliationVariance", reconciliationVarianceJson);
VEL_EXPORT("withTaskStatus", withTaskStatusJson);
VEL_EXPORT("withVersionImplemented", withVersionImplementedJson);
VEL_EXPORT("changeClientRecord", changeClientRecordJson);
VEL_EXPORT("monitoringExpected", monitoringExpectedJson);
// These two have the signature that takes an output string, so they need the text form of the
// macro.
VEL_EXPORT_TEXT("searchScenarioCombinations", searchScenarioCombinationsText);
VEL_EXPORT_TEXT("termPermanentTradeOff", termPermanentTradeOffText);
VEL_EXPORT("meetingOutcomes", meetingOutcomesJson);

}  // namespace vel::practice
