#include "practice/connect.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "lib/error.hpp"
#include "lib/text.hpp"
#include "practice/sweep.hpp"
#include "practice/sweep_settings.hpp"
#include "schema/runtime.hpp"

namespace vel::practice {
namespace {

const char* const kConnectNotJson = "The connected-accounts file is not valid JSON.";
const char* const kConnectWrongShape =
    "The connected-accounts file could not be read, so this household's balances are unknown rather than absent.";
const char* const kConnectSnapshotUnopened =
    "The connected-accounts file could not be opened, so this household's balances are unknown rather than absent.";
const char* const kConnectMatchNotJson = "The connected-accounts match file is not valid JSON.";
const char* const kConnectMatchWrongShape =
    "The connected-accounts match file does not have the shape this app writes.";
const char* const kConnectSweepMatchWrongShape =
    "The connected-accounts match file could not be read. Nothing is compared, rather than treating every confirmed "
    "match as if it had never been made.";
const char* const kConnectSweepMatchUnopened =
    "The connected-accounts match file could not be opened. Nothing is compared, rather than treating every "
    "confirmed match as if it had never been made.";

bool connectIsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Trimmed, lower-cased, every run of white space one space.
std::string connectNormalised(std::string_view text) {
  std::string out;
  bool gap = false;
  for (char c : text) {
    if (connectIsSpace(c)) {
      gap = !out.empty();
      continue;
    }
    if (gap) out.push_back(' ');
    gap = false;
    out.push_back(c);
  }
  return asciiLower(out);
}

std::string connectTrimmed(std::string_view text) {
  size_t a = 0, b = text.size();
  while (a < b && connectIsSpace(text[a])) ++a;
  while (b > a && connectIsSpace(text[b - 1])) --b;
  return std::string(text.substr(a, b - a));
}

// "$12,345": the absolute value in whole dollars.
std::string connectAmount(double value) { return "$" + groupedFixed(std::fabs(value), 0); }

std::string connectKindLabel(ConnectAccountKind kind) { return std::string(label(kind)); }

// A kind as a match file recorded it: its label, or the text itself when it is no kind.
std::string connectRecordedKindLabel(const std::string& kind) {
  ConnectAccountKind k{};
  return fromString(kind, k) ? connectKindLabel(k) : kind;
}

std::string connectMaskSuffix(const std::optional<std::string>& mask) {
  return mask ? " ending " + *mask : std::string();
}

// "Fidelity — Roth IRA ending 1234".
std::string connectAccountName(const ConnectAccount& a) {
  return a.institution + " — " + connectKindLabel(a.kind) + connectMaskSuffix(a.mask);
}

const PlanAccountForMatching* connectFindPlanAccount(const std::vector<PlanAccountForMatching>& accounts,
                                                     const std::string& id) {
  for (const PlanAccountForMatching& p : accounts)
    if (p.id == id) return &p;
  return nullptr;
}

struct ConnectStatusText {
  const char* headline;
  const char* detail;
};

std::optional<ConnectStatusText> connectStatusText(ConnectConnectionStatus status) {
  switch (status) {
    case ConnectConnectionStatus::healthy:
    case ConnectConnectionStatus::stale: return std::nullopt;
    case ConnectConnectionStatus::user_action_required:
      return ConnectStatusText{"the client needs to reconnect it.",
                               "Balances from it stop updating until the client signs in again, so anything below is "
                               "as old as this snapshot says."};
    case ConnectConnectionStatus::institution_error:
      return ConnectStatusText{"the institution is not responding.",
                               "Nothing at the practice can fix this and it usually clears on its own; it is here so "
                               "the silence is not read as no change."};
    case ConnectConnectionStatus::unsupported_product:
      return ConnectStatusText{"the institution does not support everything this connection asked for.",
                               "This is a coverage limit, not an outage — nothing to retry. Any account kind the "
                               "institution does support still appears normally."};
    case ConnectConnectionStatus::revoked:
      return ConnectStatusText{"the client has withdrawn access.",
                               "Nothing further will arrive from it. Any balance below is the last one collected."};
    case ConnectConnectionStatus::removed:
      return ConnectStatusText{"this connection was removed.",
                               "It was removed by the practice, so it will not update again."};
  }
  return std::nullopt;
}

SweepSignal connectRow(const char* signal, std::string headline, std::string detail) {
  return sweepRow(signal, std::move(headline), std::nullopt, std::nullopt, std::nullopt, std::move(detail), true);
}

std::optional<SweepSignal> connectBalanceRow(const ConnectAccount& account, const PlanAccountForMatching& plan,
                                             const ConnectSnapshot& snapshot) {
  const double difference = account.balance - plan.balance;
  if (difference == 0) return std::nullopt;
  // A tenth by division, so that 10% of $100,000 is exactly $10,000.
  const double threshold = std::max(5000.0, std::fabs(plan.balance) / 10);
  const std::string year = plan.asOfYear
                               ? std::to_string(*plan.asOfYear)
                               : snapshot.capturedAt.substr(0, std::min<size_t>(4, snapshot.capturedAt.size()));
  const std::string when = account.observedAt ? "as at " + account.observedAt->substr(0, 10)
                                              : "as collected on " + snapshot.capturedAt.substr(0, 10) +
                                                    " — the institution did not say when this balance was last true";
  return sweepRow("CONNECT_BALANCE_DRIFT",
                  plan.label + " holds " + connectAmount(difference) +
                      (difference < 0 ? " less than the plan assumes." : " more than the plan assumes."),
                  plan.balance, account.balance, SweepUnit::dollars,
                  "The plan states this account holds " + connectAmount(plan.balance) + " as it stands in " + year +
                      "; the connected figure is " + when +
                      ". A gap can mean money moved, or that the plan has not been updated since it did.",
                  std::fabs(difference) >= threshold);
}

}  // namespace

ConnectSnapshotRead parseConnectSnapshot(std::string_view text) {
  ConnectSnapshotRead out;
  Json doc;
  try {
    doc = parseJsonText(text);
  } catch (const std::exception&) {
    out.error = kConnectNotJson;
    return out;
  }
  ConnectSnapshot snapshot;
  schema::Context ctx;
  if (!parseConnectSnapshot(doc, snapshot, ctx) || !ctx.issues.empty()) {
    out.error = kConnectWrongShape;
    return out;
  }
  out.snapshot = std::move(snapshot);
  return out;
}

ConnectMatch emptyConnectMatch() { return ConnectMatch{}; }

ConnectMatchRead readConnectMatchText(std::string_view text) {
  ConnectMatchRead out;
  Json doc;
  try {
    doc = parseJsonText(text);
  } catch (const std::exception&) {
    out.error = kConnectMatchNotJson;
    out.notJson = true;
    return out;
  }
  ConnectMatch match;
  schema::Context ctx;
  if (!parseConnectMatch(doc, match, ctx) || !ctx.issues.empty()) {
    out.error = kConnectMatchWrongShape;
    return out;
  }
  out.match = std::move(match);
  return out;
}

std::string connectMatchText(const ConnectMatch& match) { return toJsonText(toJson(match), 2) + "\n"; }

ConnectEvidence connectEvidenceOf(const ConnectAccount& account) {
  ConnectEvidence e;
  e.institution = account.institution;
  e.kind = std::string(toString(account.kind));
  e.mask = account.mask;
  e.name = account.name;
  return e;
}

bool sameConnectEvidence(const ConnectEvidence& a, const ConnectEvidence& b) {
  if (connectNormalised(a.institution) != connectNormalised(b.institution)) return false;
  if (connectNormalised(a.kind) != connectNormalised(b.kind)) return false;
  if (a.mask.has_value() != b.mask.has_value()) return false;
  return !a.mask || connectNormalised(*a.mask) == connectNormalised(*b.mask);
}

ConnectMatchState connectMatchState(const ConnectAccount& account, const ConnectMatch& match) {
  const ConnectEvidence now = connectEvidenceOf(account);
  ConnectMatchState out;
  for (const ConnectMatchEntry& m : match.matches) {
    if (m.accountId != account.accountId) continue;
    if (sameConnectEvidence(m.evidence, now)) {
      out.state = ConnectMatchStateKind::matched;
      out.planAccountId = m.planAccountId;
      out.confirmedOn = m.confirmedOn;
    } else {
      out.state = ConnectMatchStateKind::unmatched;
      out.because = ConnectUnmatchedReason::evidence_changed;
    }
    return out;
  }
  // The institution renewed the connection and gave the account a new id: propose the
  // old match only when exactly one has this evidence, never a guess between two.
  const ConnectMatchEntry* proposed = nullptr;
  int same = 0;
  for (const ConnectMatchEntry& m : match.matches)
    if (sameConnectEvidence(m.evidence, now)) {
      ++same;
      proposed = &m;
    }
  if (same == 1) {
    out.state = ConnectMatchStateKind::reproposed;
    out.planAccountId = proposed->planAccountId;
    out.confirmedOn = proposed->confirmedOn;
    out.previousAccountId = proposed->accountId;
    return out;
  }
  out.state = ConnectMatchStateKind::unmatched;
  out.because = ConnectUnmatchedReason::never_matched;
  return out;
}

ConnectAccountKind connectKindOfBucket(plan::Bucket bucket) {
  using B = plan::Bucket;
  using K = ConnectAccountKind;
  switch (bucket) {
    case B::taxable: return K::taxable;
    case B::traditional_ira:
    case B::sep_ira:
    case B::simple_ira: return K::traditional_ira;
    case B::roth_ira: return K::roth_ira;
    case B::_401k:
    case B::tsp: return K::traditional_401k;
    case B::roth_401k:
    case B::roth_tsp: return K::roth_401k;
    case B::annuity_cash_value: return K::other;
    case B::hsa: return K::hsa;
    case B::_403b:
    case B::roth_403b: return K::_403b;
    case B::_457b:
    case B::roth_457b: return K::_457b;
    case B::_529: return K::_529;
  }
  return K::other;
}

std::optional<plan::Bucket> bucketForConnectKind(ConnectAccountKind kind) {
  using B = plan::Bucket;
  using K = ConnectAccountKind;
  switch (kind) {
    case K::taxable: return B::taxable;
    case K::traditional_ira: return B::traditional_ira;
    case K::roth_ira: return B::roth_ira;
    case K::traditional_401k: return B::_401k;
    case K::roth_401k: return B::roth_401k;
    case K::_403b: return B::_403b;
    case K::_457b: return B::_457b;
    case K::hsa: return B::hsa;
    case K::_529: return B::_529;
    case K::pension:
    case K::cash:
    case K::other:
    case K::unknown: return std::nullopt;
  }
  return std::nullopt;
}

bool planCanHoldConnectKind(ConnectAccountKind kind, const std::vector<PlanAccountForMatching>* planAccounts) {
  using K = ConnectAccountKind;
  if (kind == K::pension || kind == K::cash || kind == K::unknown) return false;
  if (kind != K::other) return true;
  if (!planAccounts) return false;
  return std::any_of(planAccounts->begin(), planAccounts->end(),
                     [](const PlanAccountForMatching& p) { return p.kind == K::other; });
}

std::vector<PlanAccountForMatching> suggestPlanAccounts(const ConnectAccount& account,
                                                        const std::vector<PlanAccountForMatching>& planAccounts,
                                                        const std::vector<std::string>& matchedPlanAccountIds) {
  std::vector<PlanAccountForMatching> out;
  if (account.kind == ConnectAccountKind::unknown) return out;
  for (const PlanAccountForMatching& p : planAccounts) {
    if (p.kind != account.kind) continue;
    if (std::find(matchedPlanAccountIds.begin(), matchedPlanAccountIds.end(), p.id) != matchedPlanAccountIds.end())
      continue;
    out.push_back(p);
  }
  const std::string owner = account.ownerName ? connectNormalised(*account.ownerName) : std::string();
  if (!owner.empty()) {
    std::vector<PlanAccountForMatching> fitting;
    for (const PlanAccountForMatching& p : out)
      if (!p.ownerName || connectNormalised(*p.ownerName).empty() || connectNormalised(*p.ownerName) == owner)
        fitting.push_back(p);
    if (!fitting.empty()) out = std::move(fitting);
  }
  std::stable_sort(out.begin(), out.end(), [&](const PlanAccountForMatching& a, const PlanAccountForMatching& b) {
    return std::fabs(a.balance - account.balance) < std::fabs(b.balance - account.balance);
  });
  return out;
}

ConnectMatch confirmConnectMatch(const ConnectMatch& match, const ConnectAccount& account,
                                 const std::string& planAccountId, const std::string& date) {
  ConnectMatch out;
  for (const ConnectMatchEntry& m : match.matches)
    if (m.planAccountId != planAccountId && m.accountId != account.accountId) out.matches.push_back(m);
  ConnectMatchEntry added;
  added.accountId = account.accountId;
  added.planAccountId = planAccountId;
  added.evidence = connectEvidenceOf(account);
  added.confirmedOn = date;
  out.matches.push_back(std::move(added));
  return out;
}

ConnectMatch clearConnectMatch(const ConnectMatch& match, const std::string& planAccountId) {
  ConnectMatch out;
  for (const ConnectMatchEntry& m : match.matches)
    if (m.planAccountId != planAccountId) out.matches.push_back(m);
  return out;
}

std::optional<plan::Investment> investmentFromConnectedAccount(const ConnectAccount& account, std::string_view idSuffix,
                                                               std::string_view now) {
  const std::optional<plan::Bucket> bucket = bucketForConnectKind(account.kind);
  if (!bucket) return std::nullopt;
  if (idSuffix.size() != 8 || !std::all_of(idSuffix.begin(), idSuffix.end(),
                                           [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); }))
    throw Error("The new account's id must be eight characters from 0-9 and a-z.");
  const std::string name = account.name ? connectTrimmed(*account.name) : std::string();
  Json raw = Json::object();
  raw["id"] = "inv-" + std::string(idSuffix);
  raw["description"] = name.empty() ? account.institution + " " + connectKindLabel(account.kind) : name;
  raw["bucket"] = std::string(plan::toString(*bucket));
  raw["balance"] = std::max(0.0, roundHalfUp(account.balance));
  raw["ownedBy"] = "joint";
  schema::Context ctx;
  ctx.now = std::string(now);
  plan::Investment investment;
  if (!plan::parseInvestment(raw, investment, ctx) || !ctx.issues.empty())
    throw Error("The connected account could not be made into a plan account.");
  return investment;
}

std::vector<PlanAccountForMatching> planAccountsForMatching(const plan::Plan& plan) {
  std::vector<PlanAccountForMatching> out;
  out.reserve(plan.investments.size());
  for (const plan::Investment& inv : plan.investments) {
    PlanAccountForMatching p;
    p.id = inv.id;
    p.label = inv.description;
    p.kind = connectKindOfBucket(inv.bucket);
    p.ownerName = std::nullopt;
    p.balance = inv.balance;
    out.push_back(std::move(p));
  }
  return out;
}

std::vector<PlanAccountForMatching> planAccountsAsOf(const plan::Plan& plan, int64_t year) {
  std::vector<PlanAccountForMatching> out = planAccountsForMatching(plan);
  for (PlanAccountForMatching& p : out) p.asOfYear = year;
  return out;
}

std::vector<SweepSignal> connectDriftRows(const ConnectDriftInput& in) {
  const ConnectSnapshot& snapshot = in.snapshot;
  std::vector<SweepSignal> rows;

  // 1. Connections in trouble: always a row, so silence is never read as no change.
  for (const ConnectConnection& c : snapshot.connections) {
    const std::optional<ConnectStatusText> text = connectStatusText(c.status);
    if (!text) continue;
    const auto from = std::count_if(snapshot.accounts.begin(), snapshot.accounts.end(),
                                    [&](const ConnectAccount& a) { return a.connectionId && *a.connectionId == c.id; });
    const std::string count = from == 0   ? "No accounts in this snapshot came from it."
                              : from == 1 ? "One account in this snapshot came from it."
                                          : std::to_string(from) + " accounts in this snapshot came from it.";
    std::string detail = std::string(text->detail) + " " + count;
    if (c.statusDetail && !connectTrimmed(*c.statusDetail).empty()) detail += " The service said: " + *c.statusDetail;
    rows.push_back(connectRow("CONNECT_CONNECTION_ATTENTION", c.institution + " — " + text->headline, detail));
  }

  // 2. Each account by its match state; kinds no plan account can be are set aside.
  std::vector<const ConnectAccount*> unmodelled;
  std::vector<std::string> reproposedFrom;
  for (const ConnectAccount& a : snapshot.accounts) {
    const ConnectMatchState state = connectMatchState(a, in.matches);
    if (state.state == ConnectMatchStateKind::unmatched) {
      const bool never = state.because == ConnectUnmatchedReason::never_matched;
      if (never && !planCanHoldConnectKind(a.kind, in.planAccounts)) {
        unmodelled.push_back(&a);
        continue;
      }
      const std::string holding = "Holding " + connectAmount(a.balance) + ". ";
      rows.push_back(
          never ? connectRow("CONNECT_UNMATCHED_ACCOUNT",
                             connectAccountName(a) + " is connected and is not in this plan.",
                             holding + "Either it belongs in the plan and is missing, or it is matched to the wrong "
                                       "line — both are worth knowing.")
                : connectRow("CONNECT_UNMATCHED_ACCOUNT",
                             connectAccountName(a) + " no longer matches the plan account it was linked to.",
                             holding + "The institution, kind or account number changed, so the old link was dropped "
                                       "rather than guessed at."));
      continue;
    }
    const std::string kindName = a.institution + " — " + connectKindLabel(a.kind);
    if (state.state == ConnectMatchStateKind::reproposed) {
      reproposedFrom.push_back(state.previousAccountId.value_or(""));
      rows.push_back(connectRow("CONNECT_MATCH_REPROPOSED",
                                kindName + " looks like an account you matched before, but its connection was renewed.",
                                "Confirm it is still the same account and the balance comparison resumes. Nothing is "
                                "compared until you do. Confirmed once on " +
                                    state.confirmedOn.value_or("") + "."));
      continue;
    }
    if (!in.planAccounts) continue;
    const PlanAccountForMatching* plan = connectFindPlanAccount(*in.planAccounts, state.planAccountId.value_or(""));
    if (!plan) {
      rows.push_back(connectRow("CONNECT_MATCH_REPROPOSED",
                                kindName + " is matched to an account that is no longer in the plan.",
                                "Match it again, or remove the match. It is not being compared."));
      continue;
    }
    if (std::optional<SweepSignal> drift = connectBalanceRow(a, *plan, snapshot)) rows.push_back(std::move(*drift));
  }

  // 3. Matched accounts that no longer appear (and were not re-proposed from).
  for (const ConnectMatchEntry& m : in.matches.matches) {
    const bool present = std::any_of(snapshot.accounts.begin(), snapshot.accounts.end(),
                                     [&](const ConnectAccount& a) { return a.accountId == m.accountId; });
    if (present || std::find(reproposedFrom.begin(), reproposedFrom.end(), m.accountId) != reproposedFrom.end())
      continue;
    const PlanAccountForMatching* plan =
        in.planAccounts ? connectFindPlanAccount(*in.planAccounts, m.planAccountId) : nullptr;
    rows.push_back(
        connectRow("CONNECT_MATCHED_ACCOUNT_MISSING",
                   m.evidence.institution + " — " + connectRecordedKindLabel(m.evidence.kind) +
                       connectMaskSuffix(m.evidence.mask) + " no longer appears among the connected accounts.",
                   "It was matched to " + (plan ? plan->label : std::string("a plan account")) + " and confirmed on " +
                       m.confirmedOn + ". Confirm what happened, or clear the match."));
  }

  // 4. One row for everything the plan cannot hold: the household's picture, not the plan's.
  if (!unmodelled.empty()) {
    std::vector<std::string> institutions;
    std::vector<std::string> seen;
    std::vector<std::pair<ConnectAccountKind, int>> kinds;
    double total = 0;
    for (const ConnectAccount* a : unmodelled) {
      const std::string key = connectNormalised(a->institution);
      if (std::find(seen.begin(), seen.end(), key) == seen.end()) {
        seen.push_back(key);
        institutions.push_back(a->institution);
      }
      auto k = std::find_if(kinds.begin(), kinds.end(), [&](const auto& e) { return e.first == a->kind; });
      if (k == kinds.end()) kinds.emplace_back(a->kind, 1);
      else ++k->second;
      total += a->balance;
    }
    std::string names, kindList;
    for (size_t i = 0; i < institutions.size(); ++i) names += (i ? ", " : "") + institutions[i];
    for (size_t i = 0; i < kinds.size(); ++i)
      kindList += (i ? ", " : "") + connectKindLabel(kinds[i].first) +
                  (kinds[i].second > 1 ? " ×" + std::to_string(kinds[i].second) : std::string());
    const std::string count =
        unmodelled.size() == 1 ? "one connected account" : std::to_string(unmodelled.size()) + " connected accounts";
    rows.push_back(connectRow("CONNECT_UNMODELLED_ACCOUNTS",
                              names + " — " + count + " of kinds this plan does not model: " + kindList + ".",
                              "Together they hold " + connectAmount(total) +
                                  ". Cash, cards and loans are not plan accounts, so there is nothing here to match — "
                                  "this is for your picture of the household, not for the plan."));
  }
  return rows;
}

ConnectFolderState connectFolderState(const ConnectFileRead& snapshot, const ConnectFileRead& match) {
  ConnectFolderState out;
  if (snapshot.kind == ConnectFileRead::Kind::missing) return out;
  out.kind = ConnectFolderState::Kind::unreadable;
  if (snapshot.kind == ConnectFileRead::Kind::failed) {
    out.detail = kConnectSnapshotUnopened;
    return out;
  }
  ConnectSnapshotRead read = parseConnectSnapshot(snapshot.text);
  if (!read.snapshot) {
    out.detail = *read.error;
    return out;
  }
  if (match.kind == ConnectFileRead::Kind::failed) {
    out.detail = kConnectSweepMatchUnopened;
    return out;
  }
  if (match.kind == ConnectFileRead::Kind::opened) {
    ConnectMatchRead m = readConnectMatchText(match.text);
    if (m.error) {
      out.detail = m.notJson ? kConnectSweepMatchUnopened : kConnectSweepMatchWrongShape;
      return out;
    }
    out.matches = std::move(m.match);
  }
  out.kind = ConnectFolderState::Kind::read;
  out.snapshot = std::move(read.snapshot);
  return out;
}

std::vector<SweepSignal> connectSweepRows(const ConnectFolderState& state,
                                          const std::vector<PlanAccountForMatching>* planAccounts) {
  switch (state.kind) {
    case ConnectFolderState::Kind::absent: return {};
    case ConnectFolderState::Kind::unreadable:
      return {connectRow("CONNECT_SNAPSHOT_UNREADABLE", "This household's connected accounts could not be read.",
                         state.detail +
                             " Nothing below reflects the connected balances, and their absence here does not mean "
                             "nothing has changed.")};
    case ConnectFolderState::Kind::read: break;
  }
  return connectDriftRows({*state.snapshot, state.matches, planAccounts});
}

SweepConnectSummary connectSweepSummary(const std::vector<ConnectFolderState>& folders) {
  using K = ConnectAccountKind;
  SweepConnectSummary out;
  std::optional<double> latestMs;
  for (const ConnectFolderState& folder : folders) {
    if (folder.kind == ConnectFolderState::Kind::absent) continue;
    if (folder.kind == ConnectFolderState::Kind::unreadable) {
      ++out.clientsUnreadable;
      continue;
    }
    ++out.clientsRead;
    const ConnectSnapshot& snapshot = *folder.snapshot;
    for (const ConnectAccount& a : snapshot.accounts) {
      const ConnectMatchState state = connectMatchState(a, folder.matches);
      if (state.state == ConnectMatchStateKind::matched) {
        ++out.accountsMatched;
        continue;
      }
      const bool neverOffered = a.kind == K::pension || a.kind == K::cash || a.kind == K::unknown;
      if (!(neverOffered && state.because == ConnectUnmatchedReason::never_matched)) ++out.accountsUnmatched;
    }
    for (const ConnectConnection& c : snapshot.connections)
      if (connectStatusText(c.status)) ++out.connectionsNeedingAttention;
    const std::optional<double> ms = isoTimeMs(snapshot.capturedAt);
    if (ms && (!latestMs || *ms > *latestMs)) {
      latestMs = ms;
      out.latestCapturedAt = snapshot.capturedAt;
    }
  }
  return out;
}

}  // namespace vel::practice
