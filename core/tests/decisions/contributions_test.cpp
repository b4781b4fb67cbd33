// Where contributions and holdings go: the Roth or pre-tax split of one deferral (the
// take-home gross-up, the Roth arm, an existing Roth contribution kept, the match paid
// once), the ladder's refusals and its rungs, and asset location's inferred mixes, the
// textbook fill, the five arrangements and the reasons there is nothing to arrange.
#include <gtest/gtest.h>

#include <vector>

#include "decisions/asset_location.hpp"
#include "decisions/contribution_ladder.hpp"
#include "refdata/store.hpp"
#include "tests/support/plan_record.hpp"
#include "tests/support/search_context.hpp"

namespace vel::decisions {
namespace {

Json wages(std::optional<int64_t> stopYear = 2030) {
  Json w = {{"kind", "recurring"},
            {"id", "wages"},
            {"description", "Salary"},
            {"attributedTo", "primary"},
            {"monthlyAmountTodayDollars", 100000.0 / 12},
            {"startYear", 2026},
            {"escalation", {{"kind", "none"}}},
            {"taxTreatment", "ordinary"},
            {"category", "employment"}};
  if (stopYear) w["stopYear"] = *stopYear;
  return w;
}

Json account(const char* id, const char* bucket, double balance, Json extra = Json::object()) {
  Json a = {{"id", id}, {"description", id}, {"bucket", bucket}, {"balance", balance}, {"ownedBy", "primary"}};
  a.merge_patch(extra);
  return a;
}

Json deferral(double p) { return {{"contributionSource", {{"incomeId", "wages"}, {"percentOfPay", p}}}}; }

Json socialSecurity() {
  return {{"kind", "recurring"},
          {"id", "ss"},
          {"description", "Social Security"},
          {"attributedTo", "primary"},
          {"monthlyAmountTodayDollars", 2500},
          {"startYear", 2031},
          {"escalation", {{"kind", "none"}}},
          {"taxTreatment", "social-security"}};
}

// Pat, 56, earns 100,000 until retiring in 2031, defers 10 % into a 403(b) and lives on
// Social Security after, so the savings grow into required distributions.
// The accounts come as a list of records, not one Json: clang reads a braced single
// record passed as Json as that record itself, where GCC makes a one-element array.
plan::Plan saver(const std::vector<Json>& investments, Json extra = Json::object()) {
  Json part = {
      {"individuals", {{{"id", "primary"}, {"name", "Pat"}, {"dateOfBirth", "1970-01-01"}, {"retirementYear", 2031}}}},
      {"income", {wages(), socialSecurity()}},
      {"investments", Json(investments)},
      {"retirement",
       {{"startYear", 2031}, {"horizonYears", 30}, {"targetReturn", {{"kind", "constant"}, {"ratePerYear", 0.05}}}}},
      {"budget",
       {{{"id", "living"},
         {"description", "Living"},
         {"category", "Food"},
         {"amount", 30000},
         {"frequency", "annual"}}}}};
  part.merge_patch(extra);
  return support::planRecord(part);
}

const plan::Investment* find(const plan::Plan& p, const std::string& id) {
  for (const auto& inv : p.investments)
    if (inv.id == id) return &inv;
  return nullptr;
}

double rate(const plan::Investment* inv) { return inv->contributionSource.value()->percentOfPay; }

TEST(RothSplit, EqualAfterTaxCostGrossesUpThePreTaxShare) {
  const plan::Plan p = saver({account("tsa", "403b", 50000, deferral(0.10))});
  struct Case {
    double f, preTax, roth;
  };
  for (const Case c : {Case{0, 0.128205, 0}, Case{0.5, 0.064103, 0.05}, Case{1, 0, 0.10}}) {
    const plan::Plan v = rothSplitPlan(p, "tsa", c.f, ContributionFraming::equalAfterTaxCost);
    EXPECT_NEAR(rate(find(v, "tsa")), c.preTax, 5e-7) << c.f;
    const plan::Investment* arm = find(v, "tsa__roth-arm");
    ASSERT_EQ(arm != nullptr, c.f > 0) << c.f;
    if (!arm) continue;
    EXPECT_NEAR(rate(arm), c.roth, 1e-12);
    EXPECT_EQ(arm->bucket, plan::Bucket::roth_401k);  // a 403(b)'s Roth share goes to a Roth 401(k)-type account
    EXPECT_EQ(arm->description, "tsa (Roth)");
    EXPECT_EQ(arm->balance, 0);
    EXPECT_FALSE(arm->costBasis);
  }
  // Equal contribution: no gross-up; the plan itself is untouched.
  EXPECT_NEAR(rate(find(rothSplitPlan(p, "tsa", 0.25, ContributionFraming::equalContribution), "tsa")), 0.075, 1e-12);
  EXPECT_EQ(p.investments.size(), 1u);
  EXPECT_THROW(rothSplitPlan(p, "nope", 0.5, ContributionFraming::equalContribution), Error);
}

TEST(RothSplit, AnExistingRothContributionIsKeptAndTheMatchPaidOnce) {
  const Json match = {{"employerMatchTiers", Json::array({{{"matchPercent", 1.0}, {"uptoPercentOfPay", 0.03}},
                                                          {{"matchPercent", 0.5}, {"uptoPercentOfPay", 0.05}}})}};
  Json k = account("k", "401k", 50000, deferral(0.10));
  k.merge_patch(match);
  // A Roth 401(k) that already receives 2,000 a year keeps exactly that; the share gets an arm.
  const plan::Plan busy = saver({k, account("r", "roth-401k", 10000, {{"annualContribution", 2000}})});
  const plan::Plan v = rothSplitPlan(busy, "k", 0.5, ContributionFraming::equalContribution);
  EXPECT_EQ(*find(v, "r"), *find(busy, "r"));
  ASSERT_NE(find(v, "k__roth-arm"), nullptr);
  EXPECT_EQ(rothShareAccount(busy, *find(busy, "k")), nullptr);
  // The match the whole 10 % earns (4 % of 100,000), once, in the pre-tax account.
  EXPECT_NEAR(find(v, "k")->employerMatchTodayDollars, 4000, 1e-6);
  EXPECT_FALSE(find(v, "k")->employerMatchTiers.hasValue());
  EXPECT_EQ(find(v, "k__roth-arm")->employerMatchTodayDollars, 0);
  EXPECT_FALSE(find(v, "k__roth-arm")->employerMatchTiers.hasValue());
  // All pre-tax keeps the tiers as they are.
  EXPECT_TRUE(find(rothSplitPlan(busy, "k", 0, ContributionFraming::equalContribution), "k")->employerMatchTiers);

  // An idle Roth 401(k) of the same owner takes the share itself.
  const plan::Plan idle = saver({k, account("r", "roth-401k", 10000)});
  const plan::Plan w = rothSplitPlan(idle, "k", 0.5, ContributionFraming::equalContribution);
  EXPECT_EQ(find(w, "k__roth-arm"), nullptr);
  EXPECT_NEAR(rate(find(w, "r")), 0.05, 1e-12);
  EXPECT_EQ(w.investments.size(), 2u);
}

TEST(RothLadder, RefusalsAndTheFiveRungs) {
  const SearchContext ctx = support::searchContext();
  const plan::Plan noSource = saver({account("ira", "traditional-ira", 50000, {{"annualContribution", 5000}})});
  EXPECT_EQ(rothLadder(noSource, "ira", ContributionFraming::equalContribution, ctx).blocked,
            RothLadderBlock::noContribution);
  // Projected from retirement (2031) while the pay stops in 2030.
  const plan::Plan fromRetirement =
      saver({account("tsa", "403b", 50000, deferral(0.10))}, {{"retirement", {{"simulateFromCurrentYear", false}}}});
  const RothLadder blocked = rothLadder(fromRetirement, "tsa", ContributionFraming::equalContribution, ctx);
  EXPECT_EQ(blocked.blocked, RothLadderBlock::contributionYearsNotProjected);
  EXPECT_TRUE(blocked.rungs.empty());
  EXPECT_EQ(*blocked.message,
            "Not run: this projection starts at retirement, so the contribution years are not in it. Turn on "
            "\u201csimulate from the current year\u201d on Plan Assumptions.");

  const plan::Plan p = saver({account("tsa", "403b", 50000, deferral(0.10))});
  const RothLadder ladder = rothLadder(p, "tsa", ContributionFraming::equalAfterTaxCost, ctx);
  ASSERT_EQ(ladder.rungs.size(), 5u);
  std::vector<std::string> labels;
  for (const RothRung& r : ladder.rungs) labels.push_back(r.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"All pre-tax", "25% Roth", "50% Roth", "75% Roth", "All Roth"}));
  EXPECT_EQ(ladder.rungs[0].costVsAllPreTax, 0);
  EXPECT_EQ(ladder.rungs[0].terminalRoth, 0);
  EXPECT_GT(ladder.rungs[4].terminalRoth, ladder.rungs[2].terminalRoth);
  EXPECT_GT(ladder.rungs[0].peakRmd, ladder.rungs[4].peakRmd);  // Roth money has no required distributions
  ASSERT_TRUE(ladder.ranking);
  EXPECT_EQ(ladder.curveIsFlat, ladder.ranking->materiality == Materiality::noise);
  EXPECT_FALSE(ladder.rothDestinationLabel);
  EXPECT_EQ(ladder.accountLabel, "tsa");
}

TEST(AssetLocation, MixInferredFromReturn) {
  struct Case {
    std::optional<double> r;
    double s, b, stocks;
  };
  for (const Case c : {Case{0.0575, 0.075, 0.04, 0.5}, Case{std::nullopt, 0.075, 0.04, 1}, Case{0.02, 0.075, 0.04, 0},
                       Case{0.12, 0.075, 0.04, 1}, Case{0.05, 0.04, 0.04, 1}}) {
    const plan::AssetAllocation m = mixFromReturn(c.r, c.s, c.b);
    EXPECT_NEAR(m.stocks, c.stocks, 1e-12);
    EXPECT_NEAR(m.bonds, 1 - c.stocks, 1e-12);
    EXPECT_EQ(m.cash, 0);
  }
  // An account with no mix of its own under the default rates.
  const plan::Plan p = saver({account("ira", "traditional-ira", 1000, {{"ratePerYear", 0.0575}})});
  const auto movable = movableAccounts(p);
  ASSERT_EQ(movable.size(), 1u);
  EXPECT_TRUE(movable[0].inferred);
  EXPECT_NEAR(movable[0].mix.stocks, 0.5, 1e-12);
}

Json mix(double stocks, double bonds) { return {{"allocation", {{"stocks", stocks}, {"bonds", bonds}, {"cash", 0}}}}; }

TEST(AssetLocation, TextbookFillKeepsTheHouseholdMix) {
  const plan::Plan p =
      saver({account("ira", "traditional-ira", 100000, mix(1, 0)), account("roth", "roth-ira", 100000, mix(0.6, 0.4)),
             account("hsa", "hsa", 5000, mix(0, 1))});  // earmarked: left out
  const LocationHoldings h = locationHoldings(p);
  ASSERT_EQ(h.accounts.size(), 2u);
  EXPECT_NEAR(h.householdMix.stocks, 0.8, 1e-12);
  EXPECT_NEAR(h.householdMix.bonds, 0.2, 1e-12);
  const auto candidates = locationCandidates(p);
  ASSERT_EQ(candidates.size(), 5u);
  const LocationCandidate& textbook = candidates[2];
  EXPECT_EQ(textbook.id, LocationCandidateId::textbook);
  EXPECT_NEAR(textbook.byAccountId.find("ira")->bonds, 0.4, 1e-12);
  EXPECT_NEAR(textbook.byAccountId.find("ira")->stocks, 0.6, 1e-12);
  EXPECT_NEAR(textbook.byAccountId.find("roth")->stocks, 1, 1e-12);
  EXPECT_NEAR(candidates[1].byAccountId.find("roth")->stocks, 0.8, 1e-12);
  EXPECT_EQ(textbook.byAccountId.find("hsa"), nullptr);
}

TEST(AssetLocation, ComparisonAndItsRefusals) {
  const SearchContext ctx = support::searchContext();
  // Today already the textbook arrangement: bonds in the IRA, the Roth all equity.
  const plan::Plan p =
      saver({account("ira", "traditional-ira", 100000, mix(0.6, 0.4)), account("roth", "roth-ira", 100000, mix(1, 0)),
             account("brk", "taxable", 50000,
                     {{"allocation", {{"stocks", 1}, {"bonds", 0}, {"cash", 0}}}, {"costBasis", 50000}})});
  const AssetLocationAnalysis a = compareAssetLocations(p, ctx);
  ASSERT_FALSE(a.unavailableReason);
  ASSERT_EQ(a.results.size(), 5u);
  EXPECT_EQ(a.results[0].costVsCurrent, 0);
  EXPECT_EQ(a.results[2].sameAs, "Your current mix");
  EXPECT_FALSE(a.results[1].sameAs);  // the same mix everywhere puts bonds in the Roth and the brokerage
  EXPECT_EQ(a.movableAccountIds, (std::vector<std::string>{"ira", "roth", "brk"}));

  const plan::Plan rothOnly = saver({account("r1", "roth-ira", 1000, mix(0.5, 0.5)), account("r2", "roth-401k", 1000)});
  EXPECT_EQ(*compareAssetLocations(rothOnly, ctx).unavailableReason,
            "Asset location only exists as a choice when money sits in more than one kind of account. Everything "
            "here is taxed the same way, so there is nowhere to move an asset to.");
  const plan::Plan equity =
      saver({account("ira", "traditional-ira", 1000, mix(1, 0)), account("r", "roth-ira", 1000, mix(1, 0))});
  EXPECT_EQ(*compareAssetLocations(equity, ctx).unavailableReason,
            "Every account here holds only equity, so there is no tax-inefficient asset to place. Location starts to "
            "matter once some of the portfolio is in bonds or cash.");
  const plan::Plan none = saver({account("hsa", "hsa", 1000)});
  EXPECT_EQ(*compareAssetLocations(none, ctx).unavailableReason, "No accounts whose location can be chosen.");
  EXPECT_TRUE(locationCandidates(none).empty());
}

TEST(AssetLocation, TodayIsThePlanAsItStands) {
  const SearchContext ctx = support::searchContext();
  // The IRA earns its own 12 %, above the stock rate, so its inferred mix (all stocks)
  // would grow at only 7.5 %; the Roth has no return of its own and grows at the plan's
  // 5 % target, which reads as 2/7 stocks, not as all stocks.
  const plan::Plan p =
      saver({account("ira", "traditional-ira", 100000, {{"ratePerYear", 0.12}}), account("roth", "roth-ira", 100000)});
  const auto movable = movableAccounts(p);
  ASSERT_EQ(movable.size(), 2u);
  EXPECT_NEAR(movable[1].mix.stocks, (0.05 - 0.04) / (0.075 - 0.04), 1e-12);
  const AssetLocationAnalysis a = compareAssetLocations(p, ctx);
  ASSERT_FALSE(a.unavailableReason) << *a.unavailableReason;
  ASSERT_EQ(a.results.size(), 5u);
  const DecisionRunSummary asItStands = decisionRunSummary(summarize(projectCandidate(p, ctx)));
  EXPECT_EQ(a.results[0].summary.terminalBalance, asItStands.terminalBalance);
}

}  // namespace
}  // namespace vel::decisions
