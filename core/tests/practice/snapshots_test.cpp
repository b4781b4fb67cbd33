// Meeting snapshots: folder and document names, the manifest, the integrity verdict and
// the change rows since a snapshot.
#include <gtest/gtest.h>

#include "practice/snapshots.hpp"

namespace vel::practice {
namespace {

// Covers the life of a meeting snapshot: naming its folder and documents, writing its manifest,
// judging its files against the recorded digests, picking the one to compare with and listing what
// changed since. The functions take plain values, JSON and digests computed elsewhere, so no test
// touches a disk. The manifest is what ties the steps together: snapshotManifest writes it,
// isReadableManifest gates it, and judgeSnapshot and describeSnapshot read it. Its fields and key
// order are compared as exact text.
TEST(SnapshotNames, FoldersAreNeverReused) {
  // Month, day, hour and minute are padded to two digits, so ids sort by time as plain text.
  // Seconds are left out, which is why two captures can ask for the same id.
  EXPECT_EQ(snapshotId(2026, 3, 4, 9, 5), "2026-03-04-0905");
  EXPECT_EQ(freeSnapshotId("2026-03-04-0905", {}), "2026-03-04-0905");
  // A changed plan captured in the same minute gets a folder of its own.
  EXPECT_EQ(freeSnapshotId("2026-03-04-0905", {"2026-03-04-0905"}), "2026-03-04-0905-2");
  // The suffix counts up from 2 until a name is free, so with the plain id and -2 taken the result
  // is -3.
  EXPECT_EQ(freeSnapshotId("2026-03-04-0905", {"2026-03-04-0905", "2026-03-04-0905-2"}), "2026-03-04-0905-3");
}

TEST(SnapshotNames, DocumentsStayInTheirFolder) {
  struct Case {
    const char* given;
    std::vector<std::string> taken;
    const char* stored;
  };
  // Each row gives the name asked for, the names already in the folder and the name stored. The
  // counter goes before the last extension, a leading dot does not start an extension, both kinds
  // of slash cut the path down to its last part, and a name with nothing usable left becomes
  // report.pdf.
  const Case cases[] = {
      {"report.pdf", {}, "report.pdf"},
      {"report.pdf", {"report.pdf"}, "report-2.pdf"},
      {"report.pdf", {"report.pdf", "report-2.pdf"}, "report-3.pdf"},
      {"notes", {"notes"}, "notes-2"},
      {".profile", {".profile"}, ".profile-2"},
      {"../../client.json", {}, "client.json"},
      {"C:\\temp\\summary.pdf", {}, "summary.pdf"},
      {"..", {}, "report.pdf"},
      {"", {}, "report.pdf"},
      {"bad\nname.pdf", {}, "badname.pdf"},
      {"manifest.json", {}, "manifest-2.json"},  // never over the manifest or the plan
      {"plan.velplan.json", {}, "plan.velplan-2.json"},
  };
  // The order matters: the name is first reduced to a plain file name, then made unique, so a path
  // such as ../../client.json is compared with the taken names as client.json.
  for (const auto& c : cases) EXPECT_EQ(uniqueDocumentName(safeDocumentName(c.given), c.taken), c.stored) << c.given;
}

// The reason is "manual" in every capture made here, with or without a document, so a different
// reason in a manifest must come from snapshotManifest itself.
SnapshotCapture capture(const char* at, std::optional<std::string> document = std::nullopt) {
  SnapshotCapture c;
  c.clientName = "Lee";
  c.planFileName = "Lee plan.velplan.json";
  c.appVersion = "1.13.0";
  c.refDataTaxYear = 2026;
  c.reason = "manual";
  c.at = at;
  // Name, title and digest are set together, and a capture without a document leaves all three
  // unset.
  if (document) {
    c.documentName = document;
    c.documentTitle = "Summary";
    c.documentSha256 = "d1";
  }
  return c;
}

TEST(SnapshotManifest, NewAndReusedFolders) {
  // No earlier manifest means a new folder. The plan name is the file name without .velplan.json,
  // documents is an empty list, and no headlines key is written because the capture brings none.
  const Json first = snapshotManifest(std::nullopt, capture("2026-03-04T09:05:00.000Z"), "p1");
  EXPECT_EQ(
      toJsonText(first),
      R"({"version":1,"takenAt":"2026-03-04T09:05:00.000Z","planName":"Lee plan","sourceFileName":"Lee plan.velplan.json","clientName":"Lee","appVersion":"1.13.0","refDataTaxYear":2026,"reason":"manual","planSha256":"p1","documents":[]})");
  Json headlines = {{"successRate", 0.9}};
  SnapshotCapture second = capture("2026-03-04T10:00:00.000Z", "report.pdf");
  second.headlines = headlines;
  // Passing the first manifest reuses its folder. The time taken and the plan's digest stay as
  // first recorded, so the "ignored" digest must not appear, while the document is added with the
  // time of its own capture.
  const Json reused = snapshotManifest(first, second, "ignored");
  EXPECT_EQ(reused["takenAt"], "2026-03-04T09:05:00.000Z");
  // The capture says "manual"; adding a document turns the folder's reason into "document".
  EXPECT_EQ(reused["reason"], "document");
  EXPECT_EQ(reused["planSha256"], "p1");
  EXPECT_EQ(reused["headlines"], headlines);
  ASSERT_EQ(reused["documents"].size(), 1u);
  EXPECT_EQ(reused["documents"][0]["generatedAt"], "2026-03-04T10:00:00.000Z");
  // A capture bringing no figures keeps the folder's own; a document reason stays.
  const Json third = snapshotManifest(reused, capture("2026-03-04T11:00:00.000Z"), "p1");
  EXPECT_EQ(third["headlines"], headlines);
  EXPECT_EQ(third["reason"], "document");
  // The time must be text and the documents list must be present; each of these two manifests
  // fails one of the conditions.
  EXPECT_FALSE(isReadableManifest(parseJsonText(R"({"takenAt": 5, "documents": []})")));
  EXPECT_FALSE(isReadableManifest(parseJsonText(R"({"takenAt": "t"})")));
}

TEST(SnapshotVerification, IntactAlteredAndUnverifiable) {
  const Json manifest = parseJsonText(R"({"takenAt": "2026-03-04T09:05:00.000Z", "planSha256": "p",
      "documents": [{"fileName": "report.pdf", "title": "Summary", "generatedAt": "t", "sha256": "d"}]})");
  using Digests = std::map<std::string, std::optional<std::string>>;
  // The map goes from file name to the digest found now; nullopt stands for a file with no digest
  // to compare.
  auto intact = judgeSnapshot(manifest, Digests{{"plan.velplan.json", "p"}, {"report.pdf", "d"}});
  EXPECT_EQ(intact.status, Verification::intact);
  EXPECT_EQ(describeVerification(intact), "Unchanged since it was taken.");
  // One file mismatches and the other has no digest. The mismatch decides the verdict, and only
  // the mismatching file is named in the text.
  auto altered = judgeSnapshot(manifest, Digests{{"plan.velplan.json", "x"}, {"report.pdf", std::nullopt}});
  EXPECT_EQ(altered.status, Verification::altered);
  EXPECT_EQ(describeVerification(altered),
            "Does not match what was recorded: plan.velplan.json. Something edited these after the snapshot was "
            "taken.");
  // This manifest has no planSha256, so a digest computed today has nothing to be compared with.
  // That is reported as unverifiable, neither as intact nor as altered.
  const Json old = parseJsonText(R"({"takenAt": "2025-01-01T00:00:00.000Z", "documents": []})");
  auto unverifiable = judgeSnapshot(old, Digests{{"plan.velplan.json", "p"}});
  EXPECT_EQ(unverifiable.status, Verification::unverifiable);
  EXPECT_EQ(describeVerification(unverifiable),
            "Cannot be checked: plan.velplan.json carry no recorded fingerprint (taken before this app recorded "
            "them), or could not be read.");
  // The text is the date part of takenAt followed by the document titles.
  EXPECT_EQ(describeSnapshot(manifest), "2026-03-04 — Summary");
  EXPECT_EQ(describeSnapshot(old), "2025-01-01 — no documents");
}

TEST(SnapshotBaseline, SelectedThenManualThenNewest) {
  // Entries are listed newest first, and the newest was made for a document, so taking simply the
  // first entry would fail the next check.
  const Json entries = parseJsonText(R"([
      {"id": "2026-03-05-0900", "manifest": {"reason": "document"}},
      {"id": "2026-03-04-0900", "manifest": {"reason": "manual"}},
      {"id": "2026-03-01-0900", "manifest": {"reason": "manual"}}])");
  EXPECT_EQ(chooseBaseline(entries, std::nullopt), "2026-03-04-0900");
  EXPECT_EQ(chooseBaseline(entries, "2026-03-01-0900"), "2026-03-01-0900");
  // An id that is no longer in the list falls back to the default choice and is not an error.
  EXPECT_EQ(chooseBaseline(entries, "gone"), "2026-03-04-0900");
  // With no manual snapshot the first entry is used; an empty list gives no baseline.
  EXPECT_EQ(chooseBaseline(Json::array({Json{{"id", "a"}, {"manifest", {{"reason", "document"}}}}}), std::nullopt),
            "a");
  EXPECT_EQ(chooseBaseline(Json::array(), std::nullopt), std::nullopt);
}

TEST(SnapshotChanges, ValuesReadAsTheAdviserReadsThem) {
  struct Case {
    const char* path;
    Json value;
    const char* text;
  };
  // The path decides the format, not the number: 2031 under startYear stays a plain year, while
  // 2500 under amountMonthly becomes dollars with a separator, and 0.025 under a rate becomes
  // 2.5%.
  const Case cases[] = {
      {"retirement.inflation.ratePerYear", 0.025, "2.5%"},
      {"accounts[acc-1].balance", 1234567.4, "$1,234,567"},
      {"retirement.startYear", 2031, "2031"},
      {"individuals[primary].retirementAge", 67, "67"},
      {"income[inc-1].amountMonthly", 2500, "$2,500"},
      {"accounts[acc-1].returns.bond", 0.04, "4%"},  // an earlier segment decides
      {"settings.horizonYears", 40, "40"},
      {"settings.flag", true, "on"},
      {"meta.planName", "Lee", "Lee"},
      {"x", nullptr, "—"},
      {"x", Json::array({1, 2}), "[1,2]"},
  };
  for (const auto& c : cases) EXPECT_EQ(changeValueText(c.path, c.value), c.text) << c.path;
  // A value missing on one side reads the same as a null one.
  EXPECT_EQ(changeValueText("x", std::nullopt), "—");

  // Three things differ between the plans: the start year, an added account b and quickTrack.x.
  // Account a is the same in both.
  const Json before = parseJsonText(R"({"retirement": {"startYear": 2030}, "accounts": [{"id": "a", "balance": 10}],
      "quickTrack": {"x": 1}})");
  const Json after = parseJsonText(R"({"retirement": {"startYear": 2031}, "accounts": [{"id": "a", "balance": 10},
      {"id": "b", "balance": 5}], "quickTrack": {"x": 2}})");
  const auto rows = planChangeRows(before, after);
  // Two rows, not three: the quickTrack change is left out, and the unchanged account a adds
  // nothing although its list grew.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].path, "retirement.startYear");
  EXPECT_EQ(rows[0].group, ChangeGroup::assumptions);
  EXPECT_EQ(rows[0].before, "2030");
  EXPECT_EQ(rows[0].after, "2031");
  EXPECT_EQ(rows[1].group, ChangeGroup::facts);
  EXPECT_EQ(rows[1].status, ChangeStatus::added);
  // List items are addressed by their id and not by position; the check on the start allows for a
  // path that goes on below the account.
  EXPECT_TRUE(rows[1].path.starts_with("accounts[b]")) << rows[1].path;
}

}  // namespace
}  // namespace vel::practice
