// A searched row saved as a what-if: the changes reproduce the row's plan (retirement
// year, claim ages, the conversion over the years it ran, the withdrawal order and the
// spending rule), the entry's name is made unique and its stamp is the row's outcome,
// and a row the what-if cannot tell from the plan is refused.
#include <gtest/gtest.h>

#include "decisions/strategy_search.hpp"
#include "decisions/what_if_rows.hpp"
#include "plan/examples.hpp"
#include "tests/support/plan_record.hpp"
#include "tests/support/search_context.hpp"
#include "whatif/levers.hpp"
#include "whatif/strategy_what_if.hpp"

namespace vel::whatif {
namespace {

using decisions::RowConversionCarried;
using decisions::StrategyWhatIf;

// Applies the changes the way a what-if is projected and hands back the resulting plan. A refusal
// becomes an exception carrying its first reason, so a test stops there and never reads the empty
// plan. It relies on a refused result listing at least one refusal.
plan::Plan strategyWhatIfApplied(const plan::Plan& plan, const std::vector<plan::WhatIfChange>& changes) {
  LeverOptions o;
  o.originYear = 2026;
  ProjectedChanges p = projectChanges(plan, changes, o);
  if (!p.ok) throw Error("refused: " + p.refusals->front().reason);
  return *p.plan;
}

// A search row keeps its spending rule beside the cell's plan, not in it. Without this copy the
// comparison would run on the cell plan's own policy instead of the one the row was scored with.
plan::Plan scoredPlan(const decisions::StrategySearchRow& row) {
  plan::Plan p = row.cell.plan;
  p.retirement.spendingPolicy = row.policy.policy;
  return p;
}

// Every request has the same id and name unless a test changes them. The naming checks in
// EntriesAndRefusals depend on that: a second request with this id replaces the first entry, and
// one with a new id collides by name.
StrategyWhatIfRequest request(std::vector<plan::WhatIfChange> changes) {
  StrategyWhatIfRequest r;
  r.options.originYear = 2026;
  r.options.currentYear = 2026;
  r.today = "2026-05-01";
  r.planHash = "hash";
  r.id = "strategy-search-x";
  r.name = "What if Claim at 70 · 4% rule";
  r.description = "From the strategy search.";
  r.changes = std::move(changes);
  return r;
}

// A round trip: search, turn a row into changes, apply them to the original plan, then project
// that plan and the row's own plan and compare the two outcomes.
TEST(StrategyWhatIf, SavedRowsGiveTheRowsPlan) {
  const plan::Plan p = plan::buildExamplePlan("claim-and-convert-couple", "2026-05-01T09:30:00.000Z");
  // The second frame retires in 2029, so that some rows differ from the plan in their retirement
  // year and a retirement change has to be carried.
  const decisions::StrategySearch s = decisions::searchStrategies(
      p, support::searchContext(), {{decisions::asPlannedFrame(p), decisions::retireInFrame(2029)}});
  ASSERT_FALSE(s.rows.empty());
  // These flags record which kinds of change turned up. Without them the loop could pass on rows
  // that never carried a retirement or conversion change.
  bool sawRetire = false, sawWithdrawal = false, sawConversion = false;
  for (const decisions::StrategySearchRow& row : s.rows) {
    const plan::Plan rowPlan = scoredPlan(row);
    const decisions::RowWhatIfChanges c = decisions::rowWhatIfChanges(p, rowPlan, 2026, true);
    // Such a row's plan converts while its changes do not, so the two projections would rightly
    // differ.
    if (c.conversion == RowConversionCarried::notCarried) continue;  // an IRMAA-tier conversion
    for (const plan::WhatIfChange& change : c.changes) {
      sawRetire = sawRetire || std::holds_alternative<plan::RetireYearChange>(change.value);
      sawWithdrawal = sawWithdrawal || std::holds_alternative<plan::WithdrawalOrderChange>(change.value);
      sawConversion = sawConversion || std::holds_alternative<plan::RothConversionsChange>(change.value);
    }
    // The true passed to rowWhatIfChanges asks for the spending rule as well, and it comes last.
    // The calls below that pass false get no such change.
    ASSERT_TRUE(std::holds_alternative<plan::SpendingPolicyChange>(c.changes.back().value));
    // Both sides go through projectCandidate with the same kind of context, so a difference can
    // only come from the plans.
    const engine::SimulationResult want = decisions::projectCandidate(rowPlan, support::searchContext());
    const engine::SimulationResult got =
        decisions::projectCandidate(strategyWhatIfApplied(p, c.changes), support::searchContext());
    // Compared exactly, with no tolerance: equal plans take the same arithmetic path, so even a
    // last-digit difference means that a change was lost or altered. The labels name the row that
    // failed.
    EXPECT_EQ(got.summary.terminalBalance, want.summary.terminalBalance)
        << row.frameLabel << " · " << row.cell.claimLabel << " · " << row.cell.conversionLabel << " · "
        << row.cell.withdrawalLabel.value_or("plan order") << " · " << row.policy.label;
    EXPECT_EQ(got.summary.totalTaxesPaid, want.summary.totalTaxesPaid);
    // Equal last years show that a moved retirement kept the row's horizon as well as its start.
    EXPECT_EQ(got.yearResults.back().year, want.yearResults.back().year);
  }
  EXPECT_TRUE(sawRetire);
  EXPECT_TRUE(sawConversion);
  (void)sawWithdrawal;  // whether a withdrawal finalist reaches the carried rows depends on the plan
}

// Neither individual has a retirementYear here, so the year can only come from the plan's
// retirement.startYear.
TEST(StrategyWhatIf, AnEarlierRetirementOfACoupleWithoutYearsOfTheirOwn) {
  const plan::Plan couple = support::planRecord({{"individuals",
                                                  {{{"id", "primary"}, {"name", "Pat"}, {"dateOfBirth", "1966-01-01"}},
                                                   {{"id", "spouse"}, {"name", "Sam"}, {"dateOfBirth", "1967-01-01"}}}},
                                                 {"taxes", {{"filingStatus", "MarriedFilingJointly"}}},
                                                 {"investments",
                                                  {{{"id", "brk"},
                                                    {"description", "Brokerage"},
                                                    {"bucket", "taxable"},
                                                    {"balance", 500000},
                                                    {"costBasis", 400000},
                                                    {"ownedBy", "joint"}}}},
                                                 {"retirement", {{"startYear", 2030}, {"horizonYears", 30}}}});
  const plan::Plan row = decisions::planInFrame(couple, decisions::retireInFrame(2028));
  const decisions::RowWhatIfChanges c = decisions::rowWhatIfChanges(couple, row, 2026, false);
  // One retirement change has to be enough. The checks below confirm that applying it also brings
  // the horizon to the row's length, with no second change for that.
  ASSERT_EQ(c.changes.size(), 1u);
  const plan::Plan saved = strategyWhatIfApplied(couple, c.changes);
  EXPECT_EQ(saved.retirement.startYear, row.retirement.startYear);
  EXPECT_EQ(saved.retirement.horizonYears, row.retirement.horizonYears);
  EXPECT_EQ(decisions::projectCandidate(saved, support::searchContext()).summary.terminalBalance,
            decisions::projectCandidate(row, support::searchContext()).summary.terminalBalance);
}

TEST(StrategyWhatIf, ConversionsKeepTheirYears) {
  const plan::Plan plan = support::planRecord({{"retirement", {{"horizonYears", 30}}}});
  // An open window converts to the last projected year, not in its first year only.
  plan::Plan open = plan;
  // Sets a strategy, rate and start but no stop year, which leaves the window open at its end.
  open.retirement.rothConversion.strategy = plan::RothConversionStrategy::fillBracket;
  open.retirement.rothConversion.targetRate = 0.22;
  open.retirement.rothConversion.startYear = 2027;
  decisions::RowWhatIfChanges c = decisions::rowWhatIfChanges(plan, open, 2026, false);
  ASSERT_EQ(c.changes.size(), 1u);
  EXPECT_EQ(c.conversion, RowConversionCarried::carried);
  // std::get throws if the change is of another kind; the size assertion above makes the index
  // valid.
  const auto& conversion = std::get<plan::RothConversionsChange>(c.changes[0].value);
  EXPECT_EQ(conversion.startYear, 2027);
  // A what-if has to name its stop year, so the open end becomes the last projected year: 30 years
  // from 2026 end in 2055.
  EXPECT_EQ(conversion.stopYear, 2055);
  EXPECT_EQ(conversion.targetRate, 0.22);

  // Without a start it converts from the first projected year: today, for a plan
  // projected from today that retires later.
  plan::Plan later = support::planRecord(
      {{"retirement", {{"startYear", 2030}, {"horizonYears", 26}, {"simulateFromCurrentYear", true}}}});
  plan::Plan laterOpen = later;
  laterOpen.retirement.rothConversion = open.retirement.rothConversion;
  // Clearing the start leaves the window open at both ends.
  laterOpen.retirement.rothConversion.startYear = std::nullopt;
  c = decisions::rowWhatIfChanges(later, laterOpen, 2026, false);
  ASSERT_EQ(c.changes.size(), 1u);
  // The start is 2026, not the retirement year 2030, because this plan is simulated from the
  // current year.
  EXPECT_EQ(std::get<plan::RothConversionsChange>(c.changes[0].value).startYear, 2026);
  // The end still counts from retirement: 2030 + 26 - 1 = 2055.
  EXPECT_EQ(std::get<plan::RothConversionsChange>(c.changes[0].value).stopYear, 2055);

  // A conversion the what-if cannot express is left out and said to be.
  plan::Plan irmaa = plan;
  irmaa.retirement.rothConversion.strategy = plan::RothConversionStrategy::fillIrmaaThreshold;
  c = decisions::rowWhatIfChanges(plan, irmaa, 2026, false);
  EXPECT_TRUE(c.changes.empty());
  // The change list is empty here and also when a plan is compared with itself below. Only this
  // field tells a conversion left out from no conversion at all.
  EXPECT_EQ(c.conversion, RowConversionCarried::notCarried);
  c = decisions::rowWhatIfChanges(plan, plan, 2026, false);
  EXPECT_EQ(c.conversion, RowConversionCarried::none);
  EXPECT_TRUE(c.changes.empty());
}

TEST(StrategyWhatIf, EntriesAndRefusals) {
  plan::Plan plan = support::planRecord({{"retirement", {{"horizonYears", 30}}}});
  // An empty change list is refused with a fixed reason before there is an entry to name or stamp.
  EXPECT_EQ(strategyToWhatIf(plan, nullptr, request({})).reason, decisions::kNothingToSave);

  plan::SpendingPolicyChange rule;
  rule.policy.value = plan::FourPercentRuleSpending{};
  const StrategyWhatIf saved = strategyToWhatIf(plan, nullptr, request({plan::WhatIfChange{rule}}));
  // Asserted, not expected, because the lines below dereference the entry.
  ASSERT_TRUE(saved.ok);
  ASSERT_TRUE(saved.entry);
  EXPECT_EQ(saved.entry->name, "What if Claim at 70 · 4% rule");
  EXPECT_EQ(saved.entry->createdAt, "2026-05-01");
  EXPECT_EQ(saved.entry->stamp.planHash, "hash");
  // Sets the rule directly on a copy of the plan, without going through the what-if, so the stamp
  // is checked against a projection made independently.
  plan::Plan ruled = plan;
  ruled.retirement.spendingPolicy = rule.policy;
  EXPECT_EQ(saved.entry->stamp.terminalBalance,
            decisions::projectCandidate(ruled, support::searchContext()).summary.terminalBalance);

  // Saving again under another id gives " (2)"; under the same id replaces its own name.
  plan.whatIfs.push_back(*saved.entry);
  // The plan now holds the first entry. This request has the same name, and only its id is
  // changed.
  StrategyWhatIfRequest again = request({plan::WhatIfChange{rule}});
  again.id = "strategy-search-y";
  EXPECT_EQ(strategyToWhatIf(plan, nullptr, again).entry->name, "What if Claim at 70 · 4% rule (2)");
  EXPECT_EQ(strategyToWhatIf(plan, nullptr, request({plan::WhatIfChange{rule}})).entry->name,
            "What if Claim at 70 · 4% rule");

  // A claim age for a person the plan does not have is refused with the what-if's reason.
  plan::SsClaimAgeChange claim;
  // The couple plans above have a spouse; this record does not.
  claim.person = plan::IndividualId::spouse;
  claim.age = 67;
  const StrategyWhatIf refused = strategyToWhatIf(plan, nullptr, request({plan::WhatIfChange{claim}}));
  EXPECT_FALSE(refused.ok);
  ASSERT_TRUE(refused.reason);
  // Checks only that a reason is given, as its wording belongs to the what-if code.
  EXPECT_FALSE(refused.reason->empty());
}

}  // namespace
}  // namespace vel::whatif
