// Connected accounts at the JSON boundary: the snapshot and match files read, a
// connected account's match state, the plan accounts it may be matched to, a match
// confirmed or cleared, a plan account made from it, and the drift rows the sweep
// reports. Files are read and written by the page; texts come in and go out here.
#include "bindings/args.hpp"
#include "bindings/registry.hpp"
#include "lib/error.hpp"
#include "practice/connect.hpp"
#include "schema/runtime.hpp"

namespace vel::practice {
namespace {

namespace args = ::vel::ssa::args;

Json connectRecordsJson(const std::vector<PlanAccountForMatching>& items) {
  Json out = Json::array();
  for (const PlanAccountForMatching& item : items) out.push_back(toJson(item));
  return out;
}

Json connectRowsJson(const std::vector<SweepSignal>& rows) {
  Json out = Json::array();
  for (const SweepSignal& row : rows) out.push_back(toJson(row));
  return out;
}

// The plan accounts argument: a list, or null/absent for none.
std::optional<std::vector<PlanAccountForMatching>> connectPlanAccountsArg(const Json& a, const char* key) {
  const Json* v = args::find(a, key);
  if (!v || v->is_null()) return std::nullopt;
  return args::recordList(a, key, parsePlanAccountForMatching);
}

ConnectFileRead connectFileArg(const Json& a, const char* key) {
  ConnectFileRead out;
  const Json* v = args::find(a, key);
  if (!v || v->is_null()) return out;
  if (args::flag(*v, "failed", false)) {
    out.kind = ConnectFileRead::Kind::failed;
    return out;
  }
  out.kind = ConnectFileRead::Kind::opened;
  out.text = args::text(*v, "text");
  return out;
}

// {text} → {snapshot: ConnectSnapshot | null, error: string | null}
Json parseConnectSnapshotExport(const Json& a) {
  const ConnectSnapshotRead read = parseConnectSnapshot(args::text(a, "text"));
  Json out = Json::object();
  out["snapshot"] = read.snapshot ? toJson(*read.snapshot) : Json(nullptr);
  out["error"] = args::orNull(read.error);
  return out;
}

// {} → ConnectMatch
Json emptyConnectMatchExport(const Json&) { return toJson(emptyConnectMatch()); }

// {text} → {match, error: string | null}: a text that is not the file gives the empty one and the sentence.
Json readConnectMatchExport(const Json& a) {
  const ConnectMatchRead read = readConnectMatchText(args::text(a, "text"));
  Json out = Json::object();
  out["match"] = toJson(read.match);
  out["error"] = args::orNull(read.error);
  return out;
}

// {match} → {text}: the file as written.
Json connectMatchTextExport(const Json& a) {
  Json out = Json::object();
  out["text"] = connectMatchText(args::record(a, "match", parseConnectMatch));
  return out;
}

// {account, match} → ConnectMatchState
Json connectMatchStateExport(const Json& a) {
  return toJson(
      connectMatchState(args::record(a, "account", parseConnectAccount), args::record(a, "match", parseConnectMatch)));
}

// {account, planAccounts, matchedPlanAccountIds} → PlanAccountForMatching[], best first
Json suggestPlanAccountsExport(const Json& a) {
  std::vector<std::string> matched;
  if (const Json* ids = args::find(a, "matchedPlanAccountIds"); ids && ids->is_array())
    for (const Json& id : *ids)
      if (id.is_string()) matched.push_back(id.get<std::string>());
  return connectRecordsJson(suggestPlanAccounts(args::record(a, "account", parseConnectAccount),
                                                args::recordList(a, "planAccounts", parsePlanAccountForMatching),
                                                matched));
}

// {match, account, planAccountId, date} → ConnectMatch
Json confirmConnectMatchExport(const Json& a) {
  return toJson(confirmConnectMatch(args::record(a, "match", parseConnectMatch),
                                    args::record(a, "account", parseConnectAccount), args::text(a, "planAccountId"),
                                    args::text(a, "date")));
}

// {match, planAccountId} → ConnectMatch
Json clearConnectMatchExport(const Json& a) {
  return toJson(clearConnectMatch(args::record(a, "match", parseConnectMatch), args::text(a, "planAccountId")));
}

// {account, idSuffix, now} → Investment | null
Json investmentFromConnectedAccountExport(const Json& a) {
  const std::optional<plan::Investment> inv = investmentFromConnectedAccount(
      args::record(a, "account", parseConnectAccount), args::text(a, "idSuffix"), args::text(a, "now"));
  return inv ? plan::toJson(*inv) : Json(nullptr);
}

// {account, planAccounts?} → {canHold, bucket: string | null}: whether the plan could hold
// the kind, and the bucket "Add to plan" would give it.
Json connectKindFitExport(const Json& a) {
  const ConnectAccount account = args::record(a, "account", parseConnectAccount);
  const std::optional<std::vector<PlanAccountForMatching>> plans = connectPlanAccountsArg(a, "planAccounts");
  const std::optional<plan::Bucket> bucket = bucketForConnectKind(account.kind);
  Json out = Json::object();
  out["canHold"] = planCanHoldConnectKind(account.kind, plans ? &*plans : nullptr);
  out["bucket"] = bucket ? Json(std::string(plan::toString(*bucket))) : Json(nullptr);
  return out;
}

// {plan} → PlanAccountForMatching[]
Json planAccountsForMatchingExport(const Json& a) {
  return connectRecordsJson(planAccountsForMatching(args::planRecord(a)));
}

// {plan, year} → PlanAccountForMatching[] with asOfYear
Json planAccountsAsOfExport(const Json& a) {
  return connectRecordsJson(planAccountsAsOf(args::planRecord(a), args::integer(a, "year")));
}

// {snapshot, matches, planAccounts: list | null} → SweepSignal[]
Json connectDriftRowsExport(const Json& a) {
  const ConnectSnapshot snapshot = args::record(a, "snapshot", parseConnectSnapshot);
  const ConnectMatch matches = args::record(a, "matches", parseConnectMatch);
  const std::optional<std::vector<PlanAccountForMatching>> plans = connectPlanAccountsArg(a, "planAccounts");
  return connectRowsJson(connectDriftRows({snapshot, matches, plans ? &*plans : nullptr}));
}

// {snapshot: {text} | {failed: true} | null, match: likewise, plans: [Plan | null], year}
// → {state: "absent" | "unreadable" | "read", detail: string | null, rows: SweepSignal[][]}:
// a client folder's connected accounts as the sweep finds them, and the rows of each of
// its plans in the order given (a null plan, one that could not be read, compares no balance).
Json connectSweepRowsExport(const Json& a) {
  const ConnectFolderState state = connectFolderState(connectFileArg(a, "snapshot"), connectFileArg(a, "match"));
  const int64_t year = args::integer(a, "year");
  Json rows = Json::array();
  if (const Json* plans = args::find(a, "plans"); plans && plans->is_array())
    for (const Json& p : *plans) {
      std::optional<std::vector<PlanAccountForMatching>> accounts;
      if (!p.is_null() && state.kind == ConnectFolderState::Kind::read)
        accounts = planAccountsAsOf(args::planRecord(Json{{"plan", p}}), year);
      rows.push_back(connectRowsJson(connectSweepRows(state, accounts ? &*accounts : nullptr)));
    }
  Json out = Json::object();
  out["state"] = state.kind == ConnectFolderState::Kind::absent       ? "absent"
                 : state.kind == ConnectFolderState::Kind::unreadable ? "unreadable"
                                                                      : "read";
  out["detail"] = state.kind == ConnectFolderState::Kind::unreadable ? Json(state.detail) : Json(nullptr);
  out["rows"] = std::move(rows);
  return out;
}

}  // namespace

VEL_EXPORT("parseConnectSnapshot", parseConnectSnapshotExport);
VEL_EXPORT("emptyConnectMatch", emptyConnectMatchExport);
VEL_EXPORT("readConnectMatch", readConnectMatchExport);
VEL_EXPORT("connectMatchText", connectMatchTextExport);
VEL_EXPORT("connectMatchState", connectMatchStateExport);
VEL_EXPORT("suggestPlanAccounts", suggestPlanAccountsExport);
VEL_EXPORT("confirmConnectMatch", confirmConnectMatchExport);
VEL_EXPORT("clearConnectMatch", clearConnectMatchExport);
VEL_EXPORT("investmentFromConnectedAccount", investmentFromConnectedAccountExport);
VEL_EXPORT("connectKindFit", connectKindFitExport);
VEL_EXPORT("planAccountsForMatching", planAccountsForMatchingExport);
VEL_EXPORT("planAccountsAsOf", planAccountsAsOfExport);
VEL_EXPORT("connectDriftRows", connectDriftRowsExport);
VEL_EXPORT("connectSweepRows", connectSweepRowsExport);

}  // namespace vel::practice
