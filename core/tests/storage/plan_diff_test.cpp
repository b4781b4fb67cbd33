// Comparing two plans field by field.
#include <gtest/gtest.h>

#include "storage/plan_diff.hpp"
#include "tests/support/plan_record.hpp"

namespace vel::storage {
namespace {

std::vector<std::string> describe(const std::vector<FieldDiff>& fields, bool withUnchanged = false) {
  std::vector<std::string> out;
  for (const auto& f : fields) {
    if (!withUnchanged && f.status == DiffStatus::unchanged) continue;
    std::string line = std::string(toString(f.status)) + " " + f.path + " (" + f.topKey + ")";
    if (f.status == DiffStatus::changed)
      line += " " + (f.before ? toJsonText(*f.before) : "-") + " → " + (f.after ? toJsonText(*f.after) : "-");
    out.push_back(line);
  }
  return out;
}

TEST(PlanDiff, KeyedListsMatchByIdThenByPosition) {
  const Json before = parseJsonText(R"({
    "budget": [{"id": "b1", "amount": 100, "label": "Rent"}, {"id": "b2", "amount": 5}, {"id": "old", "amount": 7}],
    "tags": [1, 2, 3],
    "retirement": {"startYear": 2030}
  })");
  const Json after = parseJsonText(R"({
    "budget": [{"id": "b2", "amount": 5}, {"id": "b1", "amount": 120, "label": "Rent"}, {"id": "new", "amount": 9},
               {"id": "b3", "amount": 1}],
    "tags": [1, 2, 4],
    "retirement": {"startYear": 2030, "horizonYears": null}
  })");
  EXPECT_EQ(describe(diffPlans(before, after, {})),
            (std::vector<std::string>{
                "changed budget[b1].amount (budget) 100 → 120",
                // The entry whose id changed is walked at its position among the unmatched.
                "changed budget[#0].amount (budget) 7 → 9",
                "added budget[b3] (budget)",
                "changed tags (tags) [1,2,3] → [1,2,4]",
                "changed retirement.horizonYears (retirement) - → null",
            }));
  const Json lessened = parseJsonText(R"({"budget": [{"id": "b1", "amount": 100, "label": "Rent"}]})");
  EXPECT_EQ(describe(diffPlans(before, lessened, {"tags", "retirement"})),
            (std::vector<std::string>{"removed budget[b2] (budget)", "removed budget[old] (budget)"}));
}

TEST(PlanDiff, EqualityIgnoresKeyOrderAndNumberFormButNotNullVersusAbsent) {
  const Json a = parseJsonText(R"({"x": {"a": 1, "b": [1.0, {"c": true}]}, "y": null})");
  const Json b = parseJsonText(R"({"x": {"b": [1, {"c": true}], "a": 1.0}, "y": null})");
  EXPECT_TRUE(describe(diffPlans(a, b, {})).empty());
  EXPECT_EQ(describe(diffPlans(a, parseJsonText(R"({"x": {"a": 1, "b": [1, {"c": true}]}})"), {})),
            (std::vector<std::string>{"changed y (y) null → -"}));
}

TEST(PlanDiff, APlanAgainstItselfAndTheIgnoredBookkeeping) {
  const Json plan = support::planDocument(parseJsonText(R"({"budget": [{"id": "b1", "category": "Home",
      "description": "Rent", "amount": 1500, "frequency": "monthly"}]})"));
  const auto same = diffPlans(plan, plan, diffIgnoredPaths());
  ASSERT_FALSE(same.empty());
  for (const auto& s : groupDiffBySection(same)) EXPECT_EQ(s.pctUnchanged, 1.0) << s.label;

  Json renamed = plan;
  renamed["meta"]["planName"] = "Other";
  renamed["meta"]["updatedAt"] = "2027-01-01T00:00:00.000Z";
  renamed["settings"] = parseJsonText(R"({"uiTheme": "dark"})");
  renamed["budget"][0]["amount"] = 1600;
  const auto fields = diffPlans(plan, renamed, diffIgnoredPaths());
  EXPECT_EQ(describe(fields), (std::vector<std::string>{"changed budget[b1].amount (budget) 1500 → 1600"}));
  for (const auto& f : fields) EXPECT_NE(f.path.rfind("meta.planName", 0), 0u);
}

TEST(PlanDiff, SectionsAreLabelledAndSortedByTheirUnchangedShare) {
  const Json before = parseJsonText(R"({"meta": {"isExample": true, "note": "a"}, "children": [{"id": "c", "age": 3}],
      "dependents": [{"id": "d", "age": 80}], "homes": [{"id": "h", "value": 1}], "custom": 1})");
  const Json after = parseJsonText(R"({"meta": {"isExample": false, "note": "a"}, "children": [{"id": "c", "age": 4}],
      "dependents": [{"id": "d", "age": 80}], "homes": [{"id": "h", "value": 2}], "custom": 1})");
  const auto sections = groupDiffBySection(diffPlans(before, after, {}));
  std::vector<std::string> order;
  for (const auto& s : sections)
    order.push_back(s.label + " " + std::to_string(s.unchanged.size()) + "/" + std::to_string(s.total));
  // Equal shares keep the order of their first fields.
  EXPECT_EQ(order, (std::vector<std::string>{"custom 1/1", "Plan Info 1/2", "Dependents 1/2", "Housing 0/1"}));
}

TEST(PlanDiff, ReadablePath) {
  EXPECT_EQ(readablePath("income[inc-1].amount"), "income → inc-1 → amount");
  EXPECT_EQ(readablePath("budget[#0].amount"), "budget → #0 → amount");
  EXPECT_EQ(readablePath("retirement.spendingPolicy.kind"), "retirement → spendingPolicy → kind");
}

}  // namespace
}  // namespace vel::storage
