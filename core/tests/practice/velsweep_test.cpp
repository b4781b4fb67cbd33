// The scheduled runner over a small practice folder: what it writes is what the
// worklist's status panel reads, with each household's connected accounts in front of
// its plan's rows and the book's connected-account totals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "../support/plan_record.hpp"
#include "practice/sweep_settings.hpp"

namespace vel::practice {
namespace {

namespace fs = std::filesystem;

void write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int runSweep(const fs::path& workspace) {
  std::string quoted = "'";
  for (char c : workspace.string()) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  const std::string command =
      std::string(VEL_SWEEP_RUNNER) + " --workspace " + quoted + "' --now 2026-06-01T06:00:00Z > /dev/null 2>&1";
  return std::system(command.c_str());
}

TEST(VelSweepRunner, WritesResultsTheStatusPanelReads) {
  const fs::path root =
      fs::temp_directory_path() / ("velsweep-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::remove_all(root);
  const fs::path workspace = root / "Vel's clients";
  write(workspace / "_Vel" / "firm" / "firm.json", R"({"sweepTolerances": {"moneyLastsYears": 1}})");

  // A household whose last meeting showed money lasting to 2099 and readiness 10.
  Json plan = support::planDocument(parseJsonText(R"({
    "meta": {"planName": "Ng retirement"},
    "investments": [{"id": "brk", "description": "Brokerage", "bucket": "taxable", "ownedBy": "primary", "balance": 800000}],
    "retirement": {"horizonYears": 20}
  })"));
  write(workspace / "Ng" / "client.json", R"({"version": 1, "id": "velc_ng", "displayName": "Ng household"})");
  write(workspace / "Ng" / "plan.velplan.json", toJsonText(plan, 2));
  write(
      workspace / "Ng" / "snapshots" / "2026-01-10-1000" / "manifest.json",
      R"({"takenAt": "2026-01-10T10:00:00Z", "documents": [], "headlines": {"terminalYear": 2099, "readinessTotal": 10}})");
  write(workspace / "Ng" / "snapshots" / "2025-01-10-1000" / "manifest.json",
        R"({"takenAt": "2025-01-10T10:00:00Z", "documents": []})");
  write(workspace / "Locked" / "plan.velplan.json",
        R"({"encryption": {"kdf": "PBKDF2-SHA256", "iterations": 600000, "salt": "c2FsdA==", "check": "Y2hlY2s=",
            "planName": "Locked"}, "ciphertext": "AAAA"})");
  write(workspace / "loose.velplan.json", "{not a plan");
  // Ng's balance feed: the brokerage, matched to the plan's, now holding far more than the
  // plan says; a Roth IRA nobody has matched; a revoked connection. Locked's feed file is
  // damaged, which its plan still reports although the plan itself cannot be opened.
  write(workspace / "Ng" / "connect-snapshot.json", R"({"version": 2, "clientId": "velc_ng", "source": "feed",
      "capturedAt": "2026-05-30T08:00:00Z",
      "connections": [{"id": "c1", "institution": "Schwab", "status": "revoked", "statusDetail": null,
                       "lastSuccessfulAt": null}],
      "accounts": [
        {"accountId": "a1", "institution": "Schwab", "name": null, "mask": "4321", "kind": "taxable",
         "ownerName": null, "balance": 2000000, "observedAt": "2026-05-29", "connectionId": "c1"},
        {"accountId": "a2", "institution": "Schwab", "name": null, "mask": "9", "kind": "roth-ira",
         "ownerName": null, "balance": 5000, "observedAt": null}]})");
  write(workspace / "Ng" / "connect-match.json", R"({"version": 1, "matches": [{"accountId": "a1",
      "planAccountId": "brk", "evidence": {"institution": "Schwab", "kind": "taxable", "mask": "4321", "name": null},
      "confirmedOn": "2026-05-01"}]})");
  write(workspace / "Locked" / "connect-snapshot.json", "{ broken");

  ASSERT_EQ(runSweep(workspace), 0);
  const fs::path file = workspace / "_Vel" / "sweep-results.json";
  const auto results = readSweepResults(read(file));
  ASSERT_TRUE(results);
  EXPECT_EQ(results->ranAt, "2026-06-01T06:00:00.000Z");
  EXPECT_EQ(results->plansSwept, 3);
  EXPECT_EQ(results->plansSimulated, 1);
  EXPECT_EQ(results->plansUnchecked, 2);
  ASSERT_EQ(results->plans.size(), 3U);

  const SweepResultPlan& locked = results->plans[0];
  EXPECT_EQ(locked.clientName, "Locked");
  EXPECT_EQ(locked.unchecked, UncheckedReason::passwordProtected);
  ASSERT_EQ(locked.driftRows.size(), 1U);
  EXPECT_EQ(locked.driftRows[0].signal, "CONNECT_SNAPSHOT_UNREADABLE");

  const SweepResultPlan& ng = results->plans[1];
  EXPECT_EQ(ng.clientName, "Ng household");
  EXPECT_EQ(ng.planName, "Ng retirement");
  EXPECT_EQ(ng.unchecked, std::nullopt);
  bool moneyLasts = false, readiness = false;
  for (const SweepDriftRow& r : ng.driftRows) {
    if (r.signal == "HEADLINE_MONEY_LASTS") moneyLasts = r.overTolerance;
    if (r.signal == "HEADLINE_READINESS") readiness = true;
  }
  EXPECT_TRUE(moneyLasts);  // against the latest snapshot's 2099, not the older one without headlines
  EXPECT_TRUE(readiness);
  // The connected-account rows come first, in their own order, with the balance compared.
  std::vector<std::string> connect;
  for (const SweepDriftRow& r : ng.driftRows)
    if (r.signal.rfind("CONNECT_", 0) == 0) connect.push_back(r.signal);
  EXPECT_EQ(connect, (std::vector<std::string>{"CONNECT_CONNECTION_ATTENTION", "CONNECT_BALANCE_DRIFT",
                                               "CONNECT_UNMATCHED_ACCOUNT"}));
  ASSERT_GE(ng.driftRows.size(), 3U);
  EXPECT_EQ(ng.driftRows[1].signal, "CONNECT_BALANCE_DRIFT");
  EXPECT_EQ(ng.driftRows[1].headline.rfind("Brokerage holds $", 0), 0U) << ng.driftRows[1].headline;
  EXPECT_TRUE(ng.driftRows[1].overTolerance);

  ASSERT_TRUE(results->connect);
  EXPECT_EQ(results->connect->clientsRead, 1);
  EXPECT_EQ(results->connect->clientsUnreadable, 1);
  EXPECT_EQ(results->connect->accountsMatched, 1);
  EXPECT_EQ(results->connect->accountsUnmatched, 1);
  EXPECT_EQ(results->connect->connectionsNeedingAttention, 1);
  EXPECT_EQ(results->connect->latestCapturedAt, "2026-05-30T08:00:00Z");

  EXPECT_EQ(results->plans[2].unchecked, UncheckedReason::unreadable);
  EXPECT_EQ(describeScheduledRun(results, results->refDataFingerprint),
            "Last checked by the scheduled run at 2026-06-01 06:00 — 2 plans could not be checked.");

  // Nothing is left beside the results but the firm's folder.
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(workspace / "_Vel")) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"firm", "sweep-results.json"}));

  // A book without a balance feed reports no connected-account state at all.
  fs::remove(workspace / "Ng" / "connect-snapshot.json");
  fs::remove(workspace / "Locked" / "connect-snapshot.json");
  ASSERT_EQ(runSweep(workspace), 0);
  const auto unconnected = readSweepResults(read(file));
  ASSERT_TRUE(unconnected);
  EXPECT_EQ(unconnected->connect, std::nullopt);
  EXPECT_TRUE(unconnected->plans[0].driftRows.empty());

  // A folder that is not there is a failure, not empty results.
  EXPECT_NE(runSweep(root / "missing"), 0);
  fs::remove_all(root);
}

}  // namespace
}  // namespace vel::practice
