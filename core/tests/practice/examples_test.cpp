// The demo practice's households and the rules that recognise demo paths.
#include <gtest/gtest.h>

#include <set>

#include "plan/examples.hpp"
#include "practice/examples.hpp"

namespace vel::practice {
namespace {

TEST(DemoPractice, TwentyThreeHouseholdsOnBuiltInPlans) {
  const auto& clients = exampleClients();
  ASSERT_EQ(clients.size(), 23u);
  // A set drops duplicates, so its size matches the number of clients only if no two share a
  // folder.
  std::set<std::string> folders;
  for (const auto& c : clients) {
    folders.insert(c.folder);
    // The timestamp is fixed because only the building matters here. The id is printed on failure,
    // since the loop runs over many plans.
    for (const auto& id : c.planIds) EXPECT_NO_THROW(plan::buildExamplePlan(id, "2026-01-01T00:00:00.000Z")) << id;
  }
  EXPECT_EQ(folders.size(), 23u);
  EXPECT_TRUE(clients[2].planIds.empty());  // a client with no plans yet
  // The text before the first comma must be the same for both folders.
  EXPECT_EQ(clients[21].folder.substr(0, clients[21].folder.find(',')),
            clients[22].folder.substr(0, clients[22].folder.find(',')));  // the estate and its heir
}

TEST(DemoPractice, RecordsInTheirFixedOrder) {
  // 2026-08-24T09:00:00Z; 21 days overdue falls on 2026-08-03.
  const double now = 1787562000000.0;
  const auto& clients = exampleClients();
  const Json first = exampleClientRecord(clients[0], now);
  // Comparing text checks the order of the keys as well as their values, so moving a field in the
  // record breaks this.
  EXPECT_EQ(
      toJsonText(first),
      R"({"version":1,"id":"example_abbott-maya-jon","nextReview":"2026-08-03","primaryAgent":"Priya","note":"Wants to revisit survivor cover before year end."})");
  // A client without a review date has no such key at all, not a null one.
  EXPECT_FALSE(exampleClientRecord(clients[11], now).contains("nextReview"));
  EXPECT_FALSE(exampleClientRecord(clients[19], now).contains("nextReview"));
  const Json prepared = exampleClientRecord(clients[4], now);
  ASSERT_EQ(prepared["agenda"].size(), 2u);
  // Item ids end in a number that counts from one, so the item at index 1 is agenda-2.
  EXPECT_EQ(prepared["agenda"][1]["id"], "everett-grace-agenda-2");
  EXPECT_EQ(prepared["agenda"][1]["createdBy"], "Priya");
  ASSERT_EQ(prepared["pins"].size(), 2u);
  EXPECT_EQ(prepared["pins"][0]["audience"], "packet-eligible");
  EXPECT_EQ(prepared["pins"][1]["audience"], "advisor-only");
  EXPECT_EQ(prepared["pins"][1]["route"], "/projection");
}

TEST(DemoPractice, Paths) {
  EXPECT_EQ(exampleClientsRoot("/r"), "/r/_Vel/training");
  EXPECT_TRUE(isExampleWorkspace("/r/_Vel/training/"));
  // Either kind of slash is accepted, and so is one at the end.
  EXPECT_TRUE(isExampleWorkspace("C:\\r\\_Vel\\training"));
  EXPECT_FALSE(isExampleWorkspace("/r/_Vel"));
  EXPECT_EQ(agencyRootOfExampleWorkspace("/r/_Vel/training/"), "/r");
  // The result comes back with forward slashes even when the path used backslashes.
  EXPECT_EQ(agencyRootOfExampleWorkspace("C:\\r\\_Vel\\training"), "C:/r");
  EXPECT_TRUE(isExampleClientPath("/r", "/r/_Vel/training"));
  EXPECT_TRUE(isExampleClientPath("/r", "/r/_Vel/training/Lee/p.velplan.json"));
  // The first argument may also be the training folder itself, not only the practice folder above
  // it.
  EXPECT_TRUE(isExampleClientPath("/r/_Vel/training", "/r/_Vel/training/Lee"));
  EXPECT_FALSE(isExampleClientPath("/r", "/r/training Lee/p.velplan.json"));
  // Folder names are compared whole, so a longer name that merely begins with "training" does not
  // match.
  EXPECT_FALSE(isExampleClientPath("/r", "/r/_Vel/trainingX"));
  // Marking a name that is already marked leaves it alone, so the prefix cannot pile up.
  EXPECT_EQ(markExampleName(markExampleName("Lee")), "DEMO — Lee");
}

}  // namespace
}  // namespace vel::practice
