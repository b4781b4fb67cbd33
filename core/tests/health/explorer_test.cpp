// The Data Explorer's sections: the budget line the plan-health rule flags, the
// sections a plan shows, and the address of each record.
#include <gtest/gtest.h>

#include "bindings/registry.hpp"
#include "health/explorer.hpp"
#include "plan/examples.hpp"

namespace vel::health {
namespace {

constexpr const char* kNow = "2026-05-01T09:30:00.000Z";

plan::BudgetLineItem line(const char* id, double amount, plan::Frequency frequency, bool inflates = false) {
  plan::BudgetLineItem l;
  l.id = id;
  l.category = "Living";
  l.description = id;
  l.amount = amount;
  l.frequency = frequency;
  l.inflationApplies = inflates;
  return l;
}

TEST(DataExplorer, BudgetLinesAreFlaggedByTheRulesOwnAnnualReckoning) {
  plan::Plan p = plan::buildExamplePlan("single-retiree", kNow);
  p.budget = {line("monthly-500", 500, plan::Frequency::monthly),        // 6,000 a year, flat: flagged
              line("annual-5000", 5000, plan::Frequency::annual),        // not above 5,000
              line("weekly-200", 200, plan::Frequency::weekly),          // 10,400 a year, flat: flagged
              line("zero", 0, plan::Frequency::monthly),                 // not entered
              line("inflating", 2000, plan::Frequency::monthly, true)};  // inflates: no issue
  const auto sections = explorerSections("budget", p);
  ASSERT_EQ(sections.size(), 1u);
  const auto& f = sections[0].fields;
  const ExplorerStatus want[] = {ExplorerStatus::warning, ExplorerStatus::ok, ExplorerStatus::warning,
                                 ExplorerStatus::empty, ExplorerStatus::ok};
  ASSERT_EQ(f.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(f[i].status, want[i]) << f[i].label;
  EXPECT_EQ(f[2].value, 10400);
  EXPECT_EQ(sections[0].status, ExplorerStatus::warning);
  // An unknown category reads as the budget.
  EXPECT_EQ(explorerSections("nonsense", p).size(), 1u);
}

TEST(DataExplorer, SectionsFollowThePlan) {
  plan::Plan p = plan::buildExamplePlan("single-retiree", kNow);
  ASSERT_EQ(p.individuals.size(), 1u);
  // One person: no second person's premiums shown as missing.
  auto medical = explorerSections("medical", p);
  ASSERT_EQ(medical.size(), 2u);
  EXPECT_EQ(medical[1].label, "Individual 1");

  plan::Vehicle car;
  car.id = "veh 1#x";
  p.vehicles = {car};
  const auto vehicles = explorerSections("vehicle", p);
  ASSERT_EQ(vehicles[0].fields.size(), 1u);
  EXPECT_EQ(vehicles[0].fields[0].label, "No expenses entered");
  EXPECT_EQ(vehicles[0].fields[0].status, ExplorerStatus::warning);
  // The id is written encoded: a "#" in it never starts a second anchor.
  EXPECT_EQ(vehicles[0].fields[0].href, "/vehicle#de-vehicle-veh%201%23x");

  plan::RentalProperty rental;
  rental.id = "r1";
  p.rentals = {rental};
  const auto rentals = explorerSections("rental", p);  // kept: the loop reads into it
  for (const auto& f : rentals[0].fields) EXPECT_EQ(f.status, ExplorerStatus::warning) << f.label;
}

TEST(DataExplorer, FilteringKeepsTheChosenStatusesAndDropsEmptiedSections) {
  plan::Plan p = plan::buildExamplePlan("single-retiree", kNow);
  p.budget = {line("flat", 500, plan::Frequency::monthly), line("zero", 0, plan::Frequency::monthly)};
  p.budget[1].category = "Other";
  const auto flagged = filterSectionsByStatus(explorerSections("budget", p), {ExplorerStatus::warning});
  ASSERT_EQ(flagged.size(), 1u);
  EXPECT_EQ(flagged[0].id, "Living");
  const auto none = filterSectionsByStatus(explorerSections("taxes", plan::buildExamplePlan("single-retiree", kNow)),
                                           {ExplorerStatus::warning});
  EXPECT_TRUE(none.empty());
  // Through the boundary: the sections go out and come back.
  const Json out = bindings::callValue("explorerSections", {{"category", "budget"}, {"plan", plan::toJson(p)}});
  const Json kept = bindings::callValue("filterSectionsByStatus", {{"sections", out}, {"statuses", {"empty"}}});
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0]["status"], "empty");
}

}  // namespace
}  // namespace vel::health
