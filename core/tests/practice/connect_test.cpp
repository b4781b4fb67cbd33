// Connected accounts: reading the two files, the evidence a match keeps, match states,
// suggestions, confirming and clearing, the new plan account, and the drift rows.
#include <gtest/gtest.h>

#include "lib/json.hpp"
#include "practice/connect.hpp"

namespace vel::practice {
namespace {

// Builds one account record as the file holds it, with an unknown name, mask, owner or observation
// time written as null instead of being left out. The distinction matters: the parser accepts a
// null name but refuses a record whose name key is missing. No currency is written, which is how
// the default of USD gets exercised, and tests that need a connectionId add it themselves.
Json accountJson(const std::string& id, const std::string& institution, const std::string& kind, double balance,
                 const std::optional<std::string>& mask = std::nullopt) {
  return Json{{"accountId", id},    {"institution", institution},
              {"name", nullptr},    {"mask", mask ? Json(*mask) : Json(nullptr)},
              {"kind", kind},       {"ownerName", nullptr},
              {"balance", balance}, {"observedAt", nullptr}};
}

// Runs the JSON through the real parser, so an account handed to confirmConnectMatch has the same
// field values as one read from a snapshot. The check is EXPECT because gtest's ASSERT macros need
// a function returning void; after a failed parse the test therefore goes on with whatever was
// filled in.
ConnectAccount account(const std::string& id, const std::string& institution, const std::string& kind, double balance,
                       const std::optional<std::string>& mask = std::nullopt) {
  ConnectAccount a;
  schema::Context ctx;
  EXPECT_TRUE(parseConnectAccount(accountJson(id, institution, kind, balance, mask), a, ctx));
  return a;
}

// Wraps the accounts in a complete version 2 document and reads it back through text, so the drift
// tests also depend on the snapshot parser. A refused document prints its error sentence and
// yields an empty snapshot, which avoids dereferencing an empty optional and lets the calling test
// finish.
ConnectSnapshot snapshotOf(Json accounts, Json connections = Json::array()) {
  const Json doc{{"version", 2},
                 {"clientId", "velc_1"},
                 {"source", "feed"},
                 {"capturedAt", "2026-12-01T08:00:00Z"},
                 {"connections", connections},
                 {"accounts", accounts}};
  const ConnectSnapshotRead read = parseConnectSnapshot(toJsonText(doc));
  EXPECT_FALSE(read.error.has_value()) << read.error.value_or("");
  return read.snapshot.value_or(ConnectSnapshot{});
}

// Stands for a plan line already reduced to what matching needs. The year is fixed at 2026 because
// the drift sentences quote it, as in "as it stands in 2026"; changing it here breaks those
// expected texts.
PlanAccountForMatching planAccount(const std::string& id, const std::string& label, ConnectAccountKind kind,
                                   double balance, std::optional<std::string> owner = std::nullopt) {
  PlanAccountForMatching p;
  p.id = id;
  p.label = label;
  p.kind = kind;
  p.balance = balance;
  p.ownerName = std::move(owner);
  p.asOfYear = 2026;
  return p;
}

// Text that does not parse as JSON and JSON that breaks the format give different sentences. The
// second says the balances are unknown rather than absent, so a damaged file is not mistaken for a
// household with nothing connected.
TEST(ConnectSnapshotRead, ShapeAndJsonFailuresHaveTheirOwnSentences) {
  EXPECT_EQ(parseConnectSnapshot("{not json").error, "The connected-accounts file is not valid JSON.");
  const std::string unreadable =
      "The connected-accounts file could not be read, so this household's balances are unknown rather than absent.";
  // The accepted document also marks what is optional: it has no connections, no provenance and no
  // currency, and carries a key the format does not know. All four must be tolerated.
  const Json good{{"version", 2},
                  {"clientId", "velc_1"},
                  {"source", "feed"},
                  {"capturedAt", "2026-12-01T08:00:00Z"},
                  {"accounts", Json::array({accountJson("a1", "Fidelity", "roth-ira", 10)})},
                  {"extra", "ignored"}};
  // Changes a copy, so each broken case differs from the accepted document in one place and a
  // refusal can be put down to that place alone.
  const auto with = [&](const char* key, Json value) {
    Json j = good;
    j[key] = std::move(value);
    return j;
  };
  // Proves the base document is accepted before the broken variants are tried. Without this, a
  // mistake in the base would make all of them fail to parse and the refusals below would pass for
  // the wrong reason.
  const ConnectSnapshotRead ok = parseConnectSnapshot(toJsonText(good));
  ASSERT_TRUE(ok.snapshot.has_value());
  EXPECT_EQ(ok.snapshot->accounts[0].currency, "USD");
  EXPECT_FALSE(ok.snapshot->provenance.has_value());
  EXPECT_TRUE(ok.snapshot->connections.empty());

  // Each case breaks one rule of the format.
  const std::vector<std::pair<const char*, Json>> broken = {
      {"version 1", with("version", 1)},
      {"empty client id", with("clientId", "")},
      {"accounts missing",
       [&] {
         Json j = good;
         j.erase("accounts");
         return j;
       }()},
      {"account without its name key",
       [&] {
         // The base has name set to null and is accepted, so it is the missing key that is refused
         // here, not the missing value.
         Json j = good;
         j["accounts"][0].erase("name");
         return j;
       }()},
      {"a kind that is none",
       [&] {
         Json j = good;
         j["accounts"][0]["kind"] = "crypto";
         return j;
       }()},
      {"bad environment",
       with("provenance", Json{{"provider", "p"}, {"environment", "staging"}, {"adapterVersion", "1"}})},
  };
  for (const auto& [what, doc] : broken) EXPECT_EQ(parseConnectSnapshot(toJsonText(doc)).error, unreadable) << what;
}

// The match file is compared as exact text, including the two-space indent and the final newline,
// so a change in formatting counts as a change in the format. Reading keeps the same split as the
// snapshot: one sentence for bad JSON, another for a wrong shape.
TEST(ConnectMatchFile, ReadAndWrittenAsTheAppWritesIt) {
  EXPECT_EQ(connectMatchText(emptyConnectMatch()), "{\n  \"version\": 1,\n  \"matches\": []\n}\n");
  EXPECT_EQ(readConnectMatchText("nope").error, "The connected-accounts match file is not valid JSON.");
  EXPECT_EQ(readConnectMatchText("{\"version\":1}").error,
            "The connected-accounts match file does not have the shape this app writes.");
  EXPECT_EQ(readConnectMatchText("{\"version\":1,\"matches\":[{\"accountId\":\"a\",\"planAccountId\":\"p\","
                                 "\"evidence\":{\"institution\":\"X\",\"kind\":\"hsa\",\"mask\":null},"
                                 "\"confirmedOn\":\"2026-01-01\"}]}")
                .error,
            "The connected-accounts match file does not have the shape this app writes.");  // evidence.name missing

  // The round trip uses an account with a mask but a null name, so both a present and an absent
  // piece of evidence have to survive writing and reading. Comparing the whole match also covers
  // the plan account id and the confirmation date.
  const ConnectMatch confirmed =
      confirmConnectMatch(emptyConnectMatch(), account("a1", "Fidelity", "roth-ira", 5, "1234"), "inv-1", "2026-12-17");
  const ConnectMatchRead back = readConnectMatchText(connectMatchText(confirmed));
  ASSERT_FALSE(back.error.has_value());
  EXPECT_EQ(back.match, confirmed);
}

// The connected id is looked up first and its stored evidence must still agree; an id with no
// match can then be recognised by evidence alone. That gives matched for the same id, re-proposed
// for a new id with equal evidence, and unmatched otherwise, with a reason telling a changed
// account from one that was not matched before.
TEST(ConnectMatchState, EvidenceDecidesMatchedReproposedOrUnmatched) {
  // The double space in the institution is deliberate: the cases below spell it with other case
  // and spacing and must still agree. The balance is 5 here and 9 in the cases, so a state that
  // depended on the balance would fail the matched case.
  const ConnectMatch match = confirmConnectMatch(
      emptyConnectMatch(), account("a1", "Fidelity  Investments", "roth-ira", 5, "1234"), "inv-1", "2026-03-02");
  struct Case {
    const char* what;
    ConnectAccount now;
    ConnectMatchStateKind state;
    std::optional<ConnectUnmatchedReason> because;
  };
  const std::vector<Case> cases = {
      {"same id, case and spacing changed", account("a1", " fidelity investments ", "roth-ira", 9, "1234"),
       ConnectMatchStateKind::matched, std::nullopt},
      {"same id, mask changed", account("a1", "Fidelity Investments", "roth-ira", 9, "9999"),
       ConnectMatchStateKind::unmatched, ConnectUnmatchedReason::evidence_changed},
      {"same id, mask now absent", account("a1", "Fidelity Investments", "roth-ira", 9),
       ConnectMatchStateKind::unmatched, ConnectUnmatchedReason::evidence_changed},
      {"same id, kind changed", account("a1", "Fidelity Investments", "traditional-ira", 9, "1234"),
       ConnectMatchStateKind::unmatched, ConnectUnmatchedReason::evidence_changed},
      {"new id, same evidence", account("b7", "FIDELITY INVESTMENTS", "roth-ira", 9, "1234"),
       ConnectMatchStateKind::reproposed, std::nullopt},
      {"new id, other evidence", account("b8", "Vanguard", "roth-ira", 9, "1234"), ConnectMatchStateKind::unmatched,
       ConnectUnmatchedReason::never_matched},
  };
  for (const Case& c : cases) {
    const ConnectMatchState s = connectMatchState(c.now, match);
    EXPECT_EQ(s.state, c.state) << c.what;
    EXPECT_EQ(s.because, c.because) << c.what;
    // A matched or re-proposed account carries the earlier confirmation with it, so the caller can
    // name the plan account and the date. For unmatched accounts these fields are left unchecked.
    if (c.state != ConnectMatchStateKind::unmatched) {
      EXPECT_EQ(s.planAccountId, "inv-1") << c.what;
      EXPECT_EQ(s.confirmedOn, "2026-03-02") << c.what;
    }
  }
  EXPECT_EQ(connectMatchState(account("b7", "Fidelity Investments", "roth-ira", 9, "1234"), match).previousAccountId,
            "a1");

  // Two matches with the same evidence: no guess between them.
  const ConnectMatch two =
      confirmConnectMatch(match, account("a2", "Fidelity Investments", "roth-ira", 5, "1234"), "inv-2", "2026-03-02");
  // The evidence of b7 equals that of both a1 and a2, which point to inv-1 and inv-2. Picking
  // either could compare the balance with the wrong plan line, so the account is treated as not
  // matched before.
  EXPECT_EQ(connectMatchState(account("b7", "Fidelity Investments", "roth-ira", 9, "1234"), two).because,
            ConnectUnmatchedReason::never_matched);
}

// Filtering comes before ranking: a plan account of another kind, one already used, or one with a
// different known owner is dropped, and the rest are sorted.
TEST(ConnectSuggestions, SameKindUnusedOwnerFirstThenNearestBalance) {
  ConnectAccount a = account("a1", "Fidelity", "traditional-ira", 100'000);
  const std::vector<PlanAccountForMatching> plans = {
      planAccount("p1", "Far IRA", ConnectAccountKind::traditional_ira, 10'000),
      planAccount("p2", "Near IRA", ConnectAccountKind::traditional_ira, 98'000),
      planAccount("p3", "Roth", ConnectAccountKind::roth_ira, 100'000),
      planAccount("p4", "Used IRA", ConnectAccountKind::traditional_ira, 100'000),
      planAccount("p5", "Pat's IRA", ConnectAccountKind::traditional_ira, 150'000, "Pat Smith"),
  };
  auto ids = [](const std::vector<PlanAccountForMatching>& v) {
    std::vector<std::string> out;
    for (const auto& p : v) out.push_back(p.id);
    return out;
  };
  // p3 is a Roth and p4 is in the used list, so both go. The connected account names no owner, so
  // distance from $100,000 decides: p2 is $2,000 away, p5 $50,000 and p1 $90,000.
  EXPECT_EQ(ids(suggestPlanAccounts(a, plans, {"p4"})), (std::vector<std::string>{"p2", "p5", "p1"}));
  a.ownerName = "Lee Smith";  // p5 belongs to someone else; accounts without an owner stay
  EXPECT_EQ(ids(suggestPlanAccounts(a, plans, {"p4"})), (std::vector<std::string>{"p2", "p1"}));
  // Owner names are compared with case and spacing folded, so this equals "Pat Smith" and p5 is
  // offered again.
  a.ownerName = "  pat   SMITH ";
  EXPECT_EQ(ids(suggestPlanAccounts(a, {plans[4]}, {})), (std::vector<std::string>{"p5"}));
  // None of the five plan accounts has the kind unknown, so the kind filter leaves nothing to
  // suggest.
  EXPECT_TRUE(suggestPlanAccounts(account("u", "X", "unknown", 1), plans, {}).empty());
}

// Confirming returns a new match set in which both sides stay unique: any earlier entry for the
// same connected account or the same plan account is replaced. Otherwise one plan balance could be
// compared with two connected accounts, or one connected account with two plan lines.
TEST(ConnectConfirmAndClear, OneMatchPerPlanAccountAndPerConnectedAccount) {
  const ConnectAccount a = account("a1", "Fidelity", "roth-ira", 5, "1");
  const ConnectAccount b = account("b1", "Schwab", "roth-ira", 5, "2");
  ConnectMatch m = confirmConnectMatch(emptyConnectMatch(), a, "inv-1", "2026-01-01");
  m = confirmConnectMatch(m, b, "inv-1", "2026-02-01");  // moves inv-1 to b
  ASSERT_EQ(m.matches.size(), 1U);
  EXPECT_EQ(m.matches[0].accountId, "b1");
  EXPECT_EQ(m.matches[0].evidence.institution, "Schwab");
  EXPECT_EQ(m.matches[0].confirmedOn, "2026-02-01");
  // The set now holds b with inv-1 and a with inv-2. The next confirmation drops a's entry and
  // adds a with inv-3 after b's, which is why index 1 is checked below.
  m = confirmConnectMatch(m, a, "inv-2", "2026-02-01");
  m = confirmConnectMatch(m, a, "inv-3", "2026-02-02");  // a moves to inv-3
  ASSERT_EQ(m.matches.size(), 2U);
  EXPECT_EQ(m.matches[1].planAccountId, "inv-3");
  // Clearing takes the plan account id, not the connected one. inv-1 belongs to b by now, so b's
  // entry goes and a's stays.
  m = clearConnectMatch(m, "inv-1");
  ASSERT_EQ(m.matches.size(), 1U);
  EXPECT_EQ(m.matches[0].accountId, "a1");
}

// A new plan account is filled from what the connection knows, with fallbacks. Lacking a name, it
// is described by institution and kind; lacking an owner, it is held jointly. The balance is
// rounded to whole dollars, 1234.5 becoming 1235, and the first history entry keeps just the day
// from the timestamp.
TEST(ConnectAddToPlan, KindsMapToBucketsAndTheRestCannotBeAdded) {
  ConnectAccount a = account("a1", "Fidelity", "traditional-401k", 1234.5);
  std::optional<plan::Investment> inv = investmentFromConnectedAccount(a, "ab12cd34", "2026-12-17T10:00:00.000Z");
  ASSERT_TRUE(inv.has_value());
  EXPECT_EQ(inv->id, "inv-ab12cd34");
  EXPECT_EQ(inv->bucket, plan::Bucket::_401k);
  EXPECT_EQ(inv->description, "Fidelity 401(k)");
  EXPECT_EQ(inv->balance, 1235);
  EXPECT_EQ(inv->ownedBy, plan::OwnerId::joint);
  ASSERT_EQ(inv->balanceHistory.size(), 1U);
  EXPECT_EQ(inv->balanceHistory[0].date, "2026-12-17");

  // A given name replaces the institution and kind once its outer spaces are trimmed. A negative
  // balance becomes 0 instead of entering the plan as a debt.
  a.name = "  Work plan ";
  a.balance = -40;
  inv = investmentFromConnectedAccount(a, "00000000", "2026-12-17T10:00:00.000Z");
  EXPECT_EQ(inv->description, "Work plan");
  EXPECT_EQ(inv->balance, 0);
  // Kinds with no matching bucket return an empty optional, an ordinary answer the caller has to
  // check before using the result.
  for (const char* kind : {"pension", "cash", "other", "unknown"})
    EXPECT_FALSE(investmentFromConnectedAccount(account("x", "X", kind, 1), "00000000", "2026-12-17").has_value())
        << kind;
  // A malformed id suffix is reported by an exception, unlike a kind that cannot be added. The
  // account itself still has a kind that maps to a bucket, so the kind is not the cause.
  EXPECT_THROW(investmentFromConnectedAccount(a, "ABC", "2026-12-17"), std::exception);
}

// Several buckets fold into one connected kind, so the mapping cannot be reversed: a SEP IRA
// counts as a traditional IRA and a Roth TSP as a Roth 401(k). An annuity's cash value has no
// closer kind and becomes other. The results keep the order of the plan's investments.
TEST(ConnectPlanAccounts, BucketsMapToKinds) {
  plan::Plan plan;
  for (const auto& [bucket, id] : std::vector<std::pair<plan::Bucket, const char*>>{
           {plan::Bucket::sep_ira, "i1"}, {plan::Bucket::roth_tsp, "i2"}, {plan::Bucket::annuity_cash_value, "i3"}}) {
    plan::Investment inv;
    inv.id = id;
    inv.description = std::string("Account ") + id;
    inv.bucket = bucket;
    inv.balance = 10;
    plan.investments.push_back(inv);
  }
  const auto accounts = planAccountsAsOf(plan, 2027);
  ASSERT_EQ(accounts.size(), 3U);
  EXPECT_EQ(accounts[0].kind, ConnectAccountKind::traditional_ira);
  EXPECT_EQ(accounts[1].kind, ConnectAccountKind::roth_401k);
  EXPECT_EQ(accounts[2].kind, ConnectAccountKind::other);
  EXPECT_EQ(accounts[0].label, "Account i1");
  EXPECT_EQ(accounts[0].asOfYear, 2027);
  // The variant without a year leaves it empty, so a caller can tell a balance with a stated year
  // from one without.
  EXPECT_FALSE(planAccountsForMatching(plan)[0].asOfYear.has_value());
}

// Any difference gives a row, and the threshold just sets its overTolerance flag; equal balances
// give no row at all. Reaching the threshold counts as over. For a $100,000 plan balance it is
// $10,000, while for $20,000 ten percent is $2,000 and the $5,000 floor applies, so $25,000 is
// over and $24,999 is not.
TEST(ConnectDrift, BalanceThresholdIsTheLargerOfFiveThousandAndTenPercent) {
  struct Case {
    double plan, connected;
    bool rowExpected, over;
  };
  const std::vector<Case> cases = {
      {100'000, 104'000, true, false},                                 // $4,000 < $10,000
      {100'000, 112'000, true, true},  {100'000, 90'000, true, true},  // exactly 10% below
      {20'000, 25'000, true, true},                                    // exactly the $5,000 floor
      {20'000, 24'999, true, false},   {50'000, 50'000, false, false},
  };
  for (const Case& c : cases) {
    // The account is built twice from the same values, once as evidence for the match and once for
    // the snapshot. If institution, kind or mask differed between the two, the account would come
    // out unmatched and no balance would be compared.
    const ConnectAccount a = account("a1", "Fidelity", "roth-ira", c.connected);
    const ConnectSnapshot snap = snapshotOf(Json::array({accountJson("a1", "Fidelity", "roth-ira", c.connected)}));
    const ConnectMatch m = confirmConnectMatch(emptyConnectMatch(), a, "inv-1", "2026-01-01");
    const std::vector<PlanAccountForMatching> plans = {
        planAccount("inv-1", "Roth at Fidelity", ConnectAccountKind::roth_ira, c.plan)};
    const auto rows = connectDriftRows({snap, m, &plans});
    ASSERT_EQ(rows.size(), c.rowExpected ? 1U : 0U) << c.plan << " " << c.connected;
    if (!c.rowExpected) continue;
    EXPECT_EQ(rows[0].signal, "CONNECT_BALANCE_DRIFT");
    EXPECT_EQ(rows[0].overTolerance, c.over) << c.plan << " " << c.connected;
    EXPECT_EQ(rows[0].before, c.plan);
    EXPECT_EQ(rows[0].after, c.connected);
    EXPECT_EQ(rows[0].unit, SweepUnit::dollars);
  }

  // The gap is $11,999.60, above the $10,000 threshold, and the headline shows it rounded as
  // $12,000. With no observedAt, the detail falls back to the day the snapshot was captured and
  // says the institution gave no date of its own.
  const ConnectAccount a = account("a1", "Fidelity", "roth-ira", 88'000.4);
  Json withObserved = accountJson("a1", "Fidelity", "roth-ira", 88'000.4);
  const std::vector<PlanAccountForMatching> plans = {
      planAccount("inv-1", "Roth at Fidelity", ConnectAccountKind::roth_ira, 100'000)};
  const ConnectMatch m = confirmConnectMatch(emptyConnectMatch(), a, "inv-1", "2026-01-01");
  auto rows = connectDriftRows({snapshotOf(Json::array({withObserved})), m, &plans});
  ASSERT_EQ(rows.size(), 1U);
  EXPECT_EQ(rows[0].headline, "Roth at Fidelity holds $12,000 less than the plan assumes.");
  EXPECT_EQ(rows[0].detail,
            "The plan states this account holds $100,000 as it stands in 2026; the connected figure is as collected on "
            "2026-12-01 — the institution did not say when this balance was last true. A gap can mean money moved, or "
            "that the plan has not been updated since it did.");
  // Once the institution states a time, its day replaces the capture day and the caveat goes away.
  withObserved["observedAt"] = "2026-11-30T23:00:00Z";
  rows = connectDriftRows({snapshotOf(Json::array({withObserved})), m, &plans});
  EXPECT_EQ(
      rows[0].detail,
      "The plan states this account holds $100,000 as it stands in 2026; the connected figure is as at 2026-11-30. "
      "A gap can mean money moved, or that the plan has not been updated since it did.");
}

TEST(ConnectDrift, RowsComeInOrderWithTheirSentences) {
  // One of everything: a revoked connection, an account never matched, one whose mask
  // changed, one re-proposed under a new id, one matched to a plan account that is gone,
  // a matched account that disappeared, and two cash accounts and a pension.
  const Json accounts = Json::array({
      accountJson("new", "Schwab", "taxable", 1'500, "77"),
      accountJson("chg", "Fidelity", "roth-ira", 10, "2222"),
      accountJson("renewed", "Vanguard", "hsa", 10, "3"),
      accountJson("orphan", "Vanguard", "529", 10),
      accountJson("c1", "Chase", "cash", 1'000.4),
      accountJson("c2", "Ally", "cash", 500),
      accountJson("pen", "Chase", "pension", 100),
  });
  // Both linked accounts name conn-1, which is where the "2 accounts" in its row comes from.
  // conn-0 is healthy and must add no row, even though it is listed first.
  Json withConnection = accounts;
  withConnection[0]["connectionId"] = "conn-1";
  withConnection[1]["connectionId"] = "conn-1";
  const Json connections = Json::array({
      {{"id", "conn-0"},
       {"institution", "Ally"},
       {"status", "healthy"},
       {"statusDetail", nullptr},
       {"lastSuccessfulAt", nullptr}},
      {{"id", "conn-1"},
       {"institution", "Schwab"},
       {"status", "revoked"},
       {"statusDetail", "ITEM_LOGIN_REVOKED"},
       {"lastSuccessfulAt", nullptr}},
  });
  const ConnectSnapshot snap = snapshotOf(withConnection, connections);

  // Each match sets up one outcome. The mask of chg was 1111 and is now 2222; old-id shares its
  // evidence with renewed; inv-gone is not among the plan accounts below; and closed is not in the
  // snapshot.
  ConnectMatch m = emptyConnectMatch();
  m = confirmConnectMatch(m, account("chg", "Fidelity", "roth-ira", 10, "1111"), "inv-roth", "2026-01-02");
  m = confirmConnectMatch(m, account("old-id", "Vanguard", "hsa", 10, "3"), "inv-hsa", "2026-01-03");
  m = confirmConnectMatch(m, account("orphan", "Vanguard", "529", 10), "inv-gone", "2026-01-04");
  m = confirmConnectMatch(m, account("closed", "Merrill", "traditional-ira", 10, "9"), "inv-ira", "2026-01-05");
  const std::vector<PlanAccountForMatching> plans = {
      planAccount("inv-roth", "Roth", ConnectAccountKind::roth_ira, 10),
      planAccount("inv-hsa", "HSA", ConnectAccountKind::hsa, 10),
      planAccount("inv-ira", "Merrill IRA", ConnectAccountKind::traditional_ira, 10),
  };

  const auto rows = connectDriftRows({snap, m, &plans});
  std::vector<std::string> signals;
  for (const auto& r : rows) signals.push_back(r.signal);
  // Connections come first, then accounts in snapshot order, then matched accounts that have
  // disappeared, and last a single row for all the kinds the plan does not model. Two signals each
  // cover two situations: the unmatched one also reports changed evidence, and the re-proposed one
  // also reports a plan account that is gone. The headlines below tell them apart.
  EXPECT_EQ(signals, (std::vector<std::string>{"CONNECT_CONNECTION_ATTENTION", "CONNECT_UNMATCHED_ACCOUNT",
                                               "CONNECT_UNMATCHED_ACCOUNT", "CONNECT_MATCH_REPROPOSED",
                                               "CONNECT_MATCH_REPROPOSED", "CONNECT_MATCHED_ACCOUNT_MISSING",
                                               "CONNECT_UNMODELLED_ACCOUNTS"}));
  // These rows have no figures to compare, so before, after and unit stay empty, yet they are
  // flagged over tolerance because each asks for attention. Code reading the figures must check
  // for them first.
  for (const auto& r : rows) {
    EXPECT_TRUE(r.overTolerance) << r.signal;
    EXPECT_FALSE(r.before.has_value() || r.after.has_value() || r.unit.has_value()) << r.signal;
  }
  EXPECT_EQ(rows[0].headline, "Schwab — the client has withdrawn access.");
  EXPECT_EQ(rows[0].detail,
            "Nothing further will arrive from it. Any balance below is the last one collected. 2 accounts in this "
            "snapshot came from it. The service said: ITEM_LOGIN_REVOKED");
  EXPECT_EQ(rows[1].headline, "Schwab — Taxable brokerage ending 77 is connected and is not in this plan.");
  EXPECT_EQ(rows[1].detail,
            "Holding $1,500. Either it belongs in the plan and is missing, or it is matched to the wrong line — both "
            "are worth knowing.");
  EXPECT_EQ(rows[2].headline, "Fidelity — Roth IRA ending 2222 no longer matches the plan account it was linked to.");
  EXPECT_EQ(rows[3].headline,
            "Vanguard — HSA looks like an account you matched before, but its connection was renewed.");
  EXPECT_EQ(rows[3].detail,
            "Confirm it is still the same account and the balance comparison resumes. Nothing is compared until you "
            "do. Confirmed once on 2026-01-03.");
  EXPECT_EQ(rows[4].headline, "Vanguard — 529 is matched to an account that is no longer in the plan.");
  EXPECT_EQ(rows[5].headline, "Merrill — Traditional IRA ending 9 no longer appears among the connected accounts.");
  EXPECT_EQ(rows[5].detail,
            "It was matched to Merrill IRA and confirmed on 2026-01-05. Confirm what happened, or clear the match.");
  // Institutions are listed once each in order of appearance, and repeated kinds are counted. The
  // balances of 1,000.40, 500 and 100 add up to 1,600.40, shown as $1,600.
  EXPECT_EQ(rows[6].headline,
            "Chase, Ally — 3 connected accounts of kinds this plan does not model: Cash ×2, Pension.");
  EXPECT_EQ(rows[6].detail,
            "Together they hold $1,600. Cash, cards and loans are not plan accounts, so there is nothing here to match "
            "— this is for your picture of the household, not for the plan.");

  // The re-proposed account is compared only once confirmed again.
  const ConnectMatch again = confirmConnectMatch(m, snap.accounts[2], "inv-hsa", "2026-12-17");
  // The HSA holds $10 on both sides in the first plan, which would give no drift row even after
  // confirming. Raising the plan figure to $20,000 makes a gap of $19,990 that shows the
  // comparison has resumed.
  std::vector<PlanAccountForMatching> richer = plans;
  richer[1].balance = 20'000;
  bool drift = false;
  for (const auto& r : connectDriftRows({snap, again, &richer}))
    drift = drift || (r.signal == "CONNECT_BALANCE_DRIFT" && r.headline.starts_with("HSA holds $19,990 less"));
  EXPECT_TRUE(drift);

  // Without a plan: everything but the comparisons and the gone-from-plan rows.
  const auto noPlan = connectDriftRows({snap, m, nullptr});
  // The list is reused and still holds the names from the run with a plan, so it has to be emptied
  // first.
  signals.clear();
  for (const auto& r : noPlan) signals.push_back(r.signal);
  EXPECT_EQ(signals, (std::vector<std::string>{"CONNECT_CONNECTION_ATTENTION", "CONNECT_UNMATCHED_ACCOUNT",
                                               "CONNECT_UNMATCHED_ACCOUNT", "CONNECT_MATCH_REPROPOSED",
                                               "CONNECT_MATCHED_ACCOUNT_MISSING", "CONNECT_UNMODELLED_ACCOUNTS"}));
  // The row for the account missing from the plan has dropped out, moving the disappeared account
  // from index 5 to 4. With no plan to look up the label, the sentence falls back to "a plan
  // account".
  EXPECT_EQ(noPlan[4].detail,
            "It was matched to a plan account and confirmed on 2026-01-05. Confirm what happened, or clear the match.");
}

// A null headline marks a status that gives no attention row, which here covers stale as well as
// healthy. The number is both the count expected in the sentence and the switch that links the
// cash account to the connection.
TEST(ConnectDrift, ConnectionStatusSentencesAndCounts) {
  const std::vector<std::tuple<const char*, const char*, int>> cases = {
      {"user-action-required", "Ally — the client needs to reconnect it.", 0},
      {"institution-error", "Ally — the institution is not responding.", 1},
      {"unsupported-product", "Ally — the institution does not support everything this connection asked for.", 0},
      {"removed", "Ally — this connection was removed.", 0},
      {"stale", nullptr, 0},
      {"healthy", nullptr, 0},
  };
  for (const auto& [status, headline, count] : cases) {
    Json a = accountJson("x", "Ally", "cash", 1);
    if (count) a["connectionId"] = "c";
    const ConnectSnapshot snap = snapshotOf(Json::array({a}), Json::array({{{"id", "c"},
                                                                            {"institution", "Ally"},
                                                                            {"status", status},
                                                                            {"statusDetail", "  "},
                                                                            {"lastSuccessfulAt", nullptr}}}));
    const auto rows = connectDriftRows({snap, emptyConnectMatch(), nullptr});
    // The cash account gives one unmodelled row whatever the status, so a single row means the
    // connection added nothing.
    if (!headline) {
      EXPECT_EQ(rows.size(), 1U) << status;  // the unmodelled cash row only
      continue;
    }
    ASSERT_EQ(rows.size(), 2U) << status;
    EXPECT_EQ(rows[0].headline, headline);
    // The detail has to end with the count. A blank statusDetail must therefore add no "The
    // service said" sentence after it.
    EXPECT_TRUE(rows[0].detail->ends_with(count ? " One account in this snapshot came from it."
                                                : " No accounts in this snapshot came from it."))
        << *rows[0].detail;
  }
}

// A folder's state is settled from its two files, and the rows are built from that state. An
// unreadable file gives one flagged row that explains itself, whereas a folder without a snapshot
// gives none, so a failure cannot pass for a household that has nothing connected.
TEST(ConnectSweepState, UnreadableFilesGiveOneRowAndNeverAnEmptyBook) {
  using K = ConnectFileRead::Kind;
  // A valid snapshot with one Roth IRA and no matches. When the folder is read, that account gives
  // exactly one unmatched row, which sets a successful read apart from the other two outcomes.
  const std::string snap = toJsonText(Json{{"version", 2},
                                           {"clientId", "c"},
                                           {"source", "s"},
                                           {"capturedAt", "2026-12-01"},
                                           {"accounts", Json::array({accountJson("a", "Ally", "roth-ira", 1)})}});
  const std::string tail =
      " Nothing below reflects the connected balances, and their absence here does not mean nothing has changed.";
  struct Case {
    const char* what;
    ConnectFileRead snapshot, match;
    ConnectFolderState::Kind kind;
    std::string detail;
  };
  // The snapshot is judged first: when it is missing, the folder is absent even though the match
  // text is junk. A missing match file simply means nothing is confirmed yet, but a damaged one
  // stops the whole comparison, since carrying on would show confirmed accounts as unmatched.
  const std::vector<Case> cases = {
      {"no snapshot", {K::missing, ""}, {K::opened, "junk"}, ConnectFolderState::Kind::absent, ""},
      {"snapshot unopened",
       {K::failed, ""},
       {},
       ConnectFolderState::Kind::unreadable,
       "The connected-accounts file could not be opened, so this household's balances are unknown rather than "
       "absent."},
      {"snapshot version 1",
       {K::opened, "{\"version\":1}"},
       {},
       ConnectFolderState::Kind::unreadable,
       "The connected-accounts file could not be read, so this household's balances are unknown rather than absent."},
      {"match not JSON",
       {K::opened, snap},
       {K::opened, "{"},
       ConnectFolderState::Kind::unreadable,
       "The connected-accounts match file could not be opened. Nothing is compared, rather than treating every "
       "confirmed match as if it had never been made."},
      {"match unopened",
       {K::opened, snap},
       {K::failed, ""},
       ConnectFolderState::Kind::unreadable,
       "The connected-accounts match file could not be opened. Nothing is compared, rather than treating every "
       "confirmed match as if it had never been made."},
      {"match wrong shape",
       {K::opened, snap},
       {K::opened, "{\"version\":2,\"matches\":[]}"},
       ConnectFolderState::Kind::unreadable,
       "The connected-accounts match file could not be read. Nothing is compared, rather than treating every "
       "confirmed match as if it had never been made."},
      {"no match file", {K::opened, snap}, {K::missing, ""}, ConnectFolderState::Kind::read, ""},
  };
  for (const Case& c : cases) {
    const ConnectFolderState state = connectFolderState(c.snapshot, c.match);
    EXPECT_EQ(state.kind, c.kind) << c.what;
    const auto rows = connectSweepRows(state, nullptr);
    if (c.kind == ConnectFolderState::Kind::unreadable) {
      ASSERT_EQ(rows.size(), 1U) << c.what;
      EXPECT_EQ(rows[0].signal, "CONNECT_SNAPSHOT_UNREADABLE");
      EXPECT_EQ(rows[0].headline, "This household's connected accounts could not be read.");
      EXPECT_EQ(rows[0].detail, c.detail + tail) << c.what;
      EXPECT_TRUE(rows[0].overTolerance);
    } else if (c.kind == ConnectFolderState::Kind::absent) {
      EXPECT_TRUE(rows.empty());
    } else {
      ASSERT_EQ(rows.size(), 1U);
      EXPECT_EQ(rows[0].signal, "CONNECT_UNMATCHED_ACCOUNT");
    }
  }
}

TEST(ConnectSweepSummary, CountsTheBooksFoldersAccountsAndConnections) {
  // One household read: a matched account, one whose mask changed since it was matched,
  // one re-proposed under a new id, a Roth IRA never matched, and a cash account (nothing
  // to match it to); three connections, one of them in trouble.
  ConnectMatch matches = emptyConnectMatch();
  // The snapshot spells this institution "ally ", which still agrees after folding, so m is the
  // one matched account. Account e changes its mask from 22 to 29, and old returns under the id
  // new; both therefore count as unmatched.
  matches = confirmConnectMatch(matches, account("m", "Ally", "roth-ira", 1, "11"), "inv-1", "2026-01-01");
  matches = confirmConnectMatch(matches, account("e", "Ally", "taxable", 1, "22"), "inv-2", "2026-01-01");
  matches =
      confirmConnectMatch(matches, account("old", "Fidelity", "traditional-401k", 1, "33"), "inv-3", "2026-01-01");
  ConnectFolderState first;
  first.kind = ConnectFolderState::Kind::read;
  first.matches = matches;
  first.snapshot = snapshotOf(
      Json::array({accountJson("m", "ally ", "roth-ira", 1, "11"), accountJson("e", "Ally", "taxable", 1, "29"),
                   accountJson("new", "Fidelity", "traditional-401k", 1, "33"),
                   accountJson("r", "Vanguard", "roth-ira", 1), accountJson("c", "Chase", "cash", 1)}),
      Json::array({Json{{"id", "c1"},
                        {"institution", "Ally"},
                        {"status", "healthy"},
                        {"statusDetail", nullptr},
                        {"lastSuccessfulAt", nullptr}},
                   Json{{"id", "c2"},
                        {"institution", "Chase"},
                        {"status", "stale"},
                        {"statusDetail", nullptr},
                        {"lastSuccessfulAt", nullptr}},
                   Json{{"id", "c3"},
                        {"institution", "Vanguard"},
                        {"status", "user-action-required"},
                        {"statusDetail", nullptr},
                        {"lastSuccessfulAt", nullptr}}}));
  first.snapshot->capturedAt = "2026-12-01T22:00:00Z";
  // A second household captured earlier in time though later as text (an offset), and a
  // third whose capture time is not a time at all.
  ConnectFolderState second = first;
  // Copying the first folder keeps its kind as read, while the emptied matches and snapshot add no
  // accounts or connections. The second and third folders thus affect just the number of clients
  // read and the latest capture time.
  second.matches = emptyConnectMatch();
  second.snapshot = snapshotOf(Json::array());
  // With the offset removed this is 20:00 UTC on December 1, two hours before the first
  // household's 22:00. Comparing the strings would wrongly pick this one.
  second.snapshot->capturedAt = "2026-12-02T01:00:00+05:00";
  ConnectFolderState third = second;
  third.snapshot->capturedAt = "yesterday";
  ConnectFolderState unreadable;
  unreadable.kind = ConnectFolderState::Kind::unreadable;
  unreadable.detail = "The connected-accounts file is not valid JSON.";

  // Absent folders, here at both ends of the list, count neither as read nor as unreadable. The
  // third folder's capture time cannot be parsed, so it is passed over for the latest time but
  // still counts as read, giving three.
  const SweepConnectSummary summary =
      connectSweepSummary({ConnectFolderState{}, first, unreadable, second, third, ConnectFolderState{}});
  EXPECT_EQ(summary.clientsRead, 3);
  EXPECT_EQ(summary.clientsUnreadable, 1);
  EXPECT_EQ(summary.accountsMatched, 1);
  EXPECT_EQ(summary.accountsUnmatched, 3);  // evidence changed, re-proposed, never matched; not the cash
  // Just user-action-required counts here; the stale connection does not, in line with the drift
  // rows, where stale gives no attention row.
  EXPECT_EQ(summary.connectionsNeedingAttention, 1);
  EXPECT_EQ(summary.latestCapturedAt, "2026-12-01T22:00:00Z");

  // Nothing connected anywhere: all zero, no capture time.
  EXPECT_EQ(connectSweepSummary({ConnectFolderState{}}), SweepConnectSummary{});
}

}  // namespace
}  // namespace vel::practice
