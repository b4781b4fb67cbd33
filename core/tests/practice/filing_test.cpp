// Where Save As may put a plan inside the practice folder, the names filed and returned
// plans take, the scenario set following its plan, and the copy handed to a client.
#include <gtest/gtest.h>

#include "practice/filing.hpp"

namespace vel::practice {
namespace {

TEST(SaveTarget, InsideThePracticeFolderOnlyInAClientFolder) {
  const std::string own =
      "That folder belongs to Vel itself. Save this plan in a client's folder, or somewhere outside your client "
      "folder if it is not a client's plan.";
  const std::string loose =
      "A plan saved there would sit in your client folder with no client to open it from. Save it inside a client's "
      "own folder, or somewhere outside your client folder if it is not a client's plan — a template, or a copy you "
      "are handing over.";
  // The reason is both the expected sentence and the expected verdict, since ok is derived from
  // whether it is empty.
  struct Case {
    const char* path;
    std::optional<std::string> workspace;
    bool agency;
    std::string reason;  // empty: allowed
  };
  // A plan must sit exactly one folder below the root: /r/Lee/p passes, while /r/p and
  // /r/Lee/old/p do not. Vel's own folders are refused at that same depth, with their own
  // sentence. Without a workspace, or with the agency flag off, even a loose path is allowed.
  const Case cases[] = {
      {"/r/_Vel/training/Lee/p.velplan.json", "/r", true, own},
      {"/r/_Vel/p.velplan.json", "/r/", true, own},
      {"/r/.cache/p.velplan.json", "/r", true, own},
      {"/r/agency-snapshots/p.velplan.json", "/r", true, own},
      {"/r/p.velplan.json", "/r", true, loose},
      {"/r/Lee/old/p.velplan.json", "/r", true, loose},
      {"/r/Lee/p.velplan.json", "/r", true, ""},
      {"/elsewhere/p.velplan.json", "/r", true, ""},
      {"/r/p.velplan.json", std::nullopt, true, ""},
      {"/r/p.velplan.json", "/r", false, ""},
      {"C:\\r\\Lee\\p.velplan.json", "C:\\r", true, ""},
      {"C:\\r\\p.velplan.json", "C:\\r\\", true, loose},
  };
  for (const auto& c : cases) {
    const auto verdict = saveTargetVerdict(c.path, c.workspace, c.agency);
    EXPECT_EQ(verdict.ok, c.reason.empty()) << c.path;
    // An allowed path may carry no reason at all, so a missing one is read as empty to match the
    // table.
    EXPECT_EQ(verdict.reason.value_or(""), c.reason) << c.path;
  }
}

TEST(FilingNames, FiledReturnedAndClientCopies) {
  // The number goes in front of the whole .velplan.json ending, not just before .json, so the file
  // is still recognised as a plan. A name without that ending gets the number at its end.
  EXPECT_EQ(filingName("Lee.velplan.json", 2), "Lee (2).velplan.json");
  EXPECT_EQ(filingName("notes", 3), "notes (3)");
  // The first attempt carries no number; a later one, such as 3 below, adds it after the date.
  EXPECT_EQ(returnedPlanName("Lee.velplan.json", "2026-05-01", 1), "Lee (returned 2026-05-01).velplan.json");
  EXPECT_EQ(returnedPlanName("Lee.velplan.json", "2026-05-01", 3), "Lee (returned 2026-05-01) (3).velplan.json");
  // An attachment without the plan-file ending still lands where the catalog lists it.
  EXPECT_EQ(returnedPlanName("Lee plan.json", "2026-05-01", 1), "Lee plan.json (returned 2026-05-01).velplan.json");
  // The ampersand, colon and slash each become a dash, while spaces stay as they are.
  EXPECT_EQ(clientCopyFileName("Lee & Kim: 2026/27"), "Lee - Kim- 2026-27.velplan.json");
  EXPECT_EQ(clientCopyFileName(""), "plan.velplan.json");
  // The first letter takes two bytes in UTF-8 but turns into a single dash.
  EXPECT_EQ(clientCopyFileName("Ōno"), "-no.velplan.json");
  // The limit of 60 characters applies to the name before the ending is added.
  EXPECT_EQ(clientCopyFileName(std::string(80, 'x')), std::string(60, 'x') + ".velplan.json");
}

TEST(ClientCopy, StripsWhatOnlyThePracticeShouldSee) {
  const Json plan = parseJsonText(R"({"meta": {"schemaVersion": 3, "planName": "Lee", "createdAt": "c",
      "reportTagline": "Prepared by Ann", "importedFromXlsm": {"file": "x"}, "flowThru": [1, 2],
      "flowThruOf": "root", "newKey": "n"}, "individuals": []})");
  const Json copy = stripForClient(plan);
  EXPECT_EQ(copy["meta"]["planName"], "Lee");
  EXPECT_EQ(copy["meta"]["createdAt"], "c");
  // A field that is held back reads as null in the copy, except flowThru, which becomes an empty
  // list.
  EXPECT_EQ(copy["meta"]["reportTagline"], nullptr);
  EXPECT_EQ(copy["meta"]["importedFromXlsm"], nullptr);
  EXPECT_EQ(copy["meta"]["flowThru"], Json::array());
  EXPECT_EQ(copy["meta"]["flowThruOf"], nullptr);
  // An unfamiliar key is cleared too, so meta fields are withheld unless they are known to be fit
  // for a client. A new field that clients need must be let through on purpose.
  EXPECT_EQ(copy["meta"]["newKey"], nullptr);
  EXPECT_EQ(copy["individuals"], Json::array());
  EXPECT_EQ(plan["meta"]["reportTagline"], "Prepared by Ann");  // the adviser's copy is untouched
}

TEST(ScenarioSetFiling, MembersFollowTheirPlan) {
  const Json set = parseJsonText(R"({"members": [
      {"id": "a", "path": "C:\\r\\Lee.velplan.json", "displayName": "Base"},
      {"id": "b", "path": "/r/Lee (branch).velplan.json", "displayName": "Branch"}]})");
  // The stored path uses backslashes and the old path given here uses forward ones, yet they
  // match. The member then takes the new path exactly as it was passed in.
  const Json moved = repointScenarioSet(set, "C:/r/Lee.velplan.json", "C:/r/Lee/Lee.velplan.json");
  EXPECT_EQ(moved["members"][0]["path"], "C:/r/Lee/Lee.velplan.json");
  // Only a whole path counts as a match, so a file whose name merely starts with "Lee" stays where
  // it was.
  EXPECT_EQ(moved["members"][1]["path"], "/r/Lee (branch).velplan.json");
}

TEST(PracticeLogMessages, Filing) {
  // With no new name and no scenario set the sentence stops at the folder; each of the two adds
  // its own ending below.
  EXPECT_EQ(filedLogMessage("Lee.velplan.json", "/r/Lee", std::nullopt, false), "Filed Lee.velplan.json under /r/Lee");
  EXPECT_EQ(filedLogMessage("Lee.velplan.json", "/r/Lee", "Lee (2).velplan.json", true),
            "Filed Lee.velplan.json under /r/Lee as Lee (2).velplan.json, because that name was already taken "
            "(with its scenario set)");
  EXPECT_EQ(checkedFolderLogMessage(parseJsonText(R"([{"name": "Lee", "kind": "missing-identity"},
      {"name": "old", "kind": "unexpected-subdir"}])")),
            "Checked the folder — Lee: missing-identity; old: unexpected-subdir");
}

}  // namespace
}  // namespace vel::practice
