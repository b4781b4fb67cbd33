#pragma once
// Connected accounts: a balance feed outside this program may deliver, into a client
// folder, the balances its institutions report (connect-snapshot.json). The program
// never writes that file and never reaches an institution; it reads it like a plan.
// The adviser confirms which plan account each connected account is, and those
// confirmations live beside it in connect-match.json. From the two files and a plan
// come the drift rows the sweep reports: connections in trouble, accounts missing from
// the plan, matches to confirm again, matched accounts gone, balances that disagree.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/json.hpp"
#include "plan/plan.gen.hpp"
#include "practice/connect.gen.hpp"
#include "practice/monitoring.gen.hpp"

namespace vel::practice {

inline constexpr std::string_view kConnectSnapshotFile = "connect-snapshot.json";
inline constexpr std::string_view kConnectMatchFile = "connect-match.json";

// The snapshot file's text read; exactly one of the two is set.
struct ConnectSnapshotRead {
  std::optional<ConnectSnapshot> snapshot;
  std::optional<std::string> error;
};
ConnectSnapshotRead parseConnectSnapshot(std::string_view text);

// {version 1, matches []}.
ConnectMatch emptyConnectMatch();

// The match file's text as the Connections tab reads it: invalid JSON or a wrong shape
// gives the empty file and the sentence saying why.
struct ConnectMatchRead {
  ConnectMatch match;
  std::optional<std::string> error;
  bool notJson = false;  // the text is not JSON at all (rather than JSON of the wrong shape)
};
ConnectMatchRead readConnectMatchText(std::string_view text);
// The file as written: a 2-space indent and a final line break.
std::string connectMatchText(const ConnectMatch& match);

// What the account looks like now, as a match records it.
ConnectEvidence connectEvidenceOf(const ConnectAccount& account);
// Institution and kind equal once trimmed, lower-cased and with runs of white space
// collapsed; both masks absent, or both present and equal. The name is not compared.
bool sameConnectEvidence(const ConnectEvidence& a, const ConnectEvidence& b);

ConnectMatchState connectMatchState(const ConnectAccount& account, const ConnectMatch& match);

// The plan account kind of a plan bucket, and the bucket "Add to plan" gives a kind
// (none for pension, other, cash and unknown).
ConnectAccountKind connectKindOfBucket(plan::Bucket bucket);
std::optional<plan::Bucket> bucketForConnectKind(ConnectAccountKind kind);
// Whether any plan account could be this kind: never pension, cash or unknown; "other"
// only when the plan has an account of kind other (without plan accounts, not at all).
bool planCanHoldConnectKind(ConnectAccountKind kind, const std::vector<PlanAccountForMatching>* planAccounts);

// The plan accounts a connected account may be matched to, best first.
std::vector<PlanAccountForMatching> suggestPlanAccounts(const ConnectAccount& account,
                                                        const std::vector<PlanAccountForMatching>& planAccounts,
                                                        const std::vector<std::string>& matchedPlanAccountIds);

ConnectMatch confirmConnectMatch(const ConnectMatch& match, const ConnectAccount& account,
                                 const std::string& planAccountId, const std::string& date);
ConnectMatch clearConnectMatch(const ConnectMatch& match, const std::string& planAccountId);

// A new plan investment for "Add to plan" (as the plan file holds it), or none when the
// kind has no bucket. `idSuffix` is the eight random base-36 characters of its id,
// drawn by the caller; `now` stamps its first balance snapshot.
std::optional<plan::Investment> investmentFromConnectedAccount(const ConnectAccount& account, std::string_view idSuffix,
                                                               std::string_view now);

std::vector<PlanAccountForMatching> planAccountsForMatching(const plan::Plan& plan);
std::vector<PlanAccountForMatching> planAccountsAsOf(const plan::Plan& plan, int64_t year);

struct ConnectDriftInput {
  const ConnectSnapshot& snapshot;
  const ConnectMatch& matches;
  // None: no plan to compare against, so no balance is compared.
  const std::vector<PlanAccountForMatching>* planAccounts = nullptr;
};
std::vector<SweepSignal> connectDriftRows(const ConnectDriftInput& input);

// A client folder's connected accounts as the sweep finds them.
struct ConnectFileRead {
  enum class Kind { missing, opened, failed };
  Kind kind = Kind::missing;
  std::string text;  // opened: the file's text
};
struct ConnectFolderState {
  enum class Kind { absent, unreadable, read };
  Kind kind = Kind::absent;
  std::string detail;  // unreadable: why
  std::optional<ConnectSnapshot> snapshot;
  ConnectMatch matches;
};
ConnectFolderState connectFolderState(const ConnectFileRead& snapshot, const ConnectFileRead& match);
// The folder's rows for one plan: none when absent, one unreadable row when unreadable,
// else the drift rows (balances compared only with plan accounts).
std::vector<SweepSignal> connectSweepRows(const ConnectFolderState& state,
                                          const std::vector<PlanAccountForMatching>* planAccounts);

// The book's connected accounts as a scheduled run reports them, over the client folders'
// states (absent ones count nowhere): folders read and unreadable; across the read ones,
// accounts matched now, accounts waiting on the adviser (unmatched or re-proposed; a
// never-matched pension, cash or unstated account has no plan account to wait for),
// connections neither healthy nor stale, and the latest `capturedAt` (by its time; a
// text that is not an ISO time is passed over).
SweepConnectSummary connectSweepSummary(const std::vector<ConnectFolderState>& folders);

}  // namespace vel::practice
