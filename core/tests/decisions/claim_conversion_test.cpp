// The joint claim-age and conversion search on small plans: nothing grows or inflates
// and benefits carry no cost-of-living increase, so a long life makes claiming at 70
// plainly best; a plan with nothing to convert makes every conversion a tie.
#include <gtest/gtest.h>

#include "decisions/claim_conversion.hpp"
#include "tests/support/plan_record.hpp"
#include "tests/support/search_context.hpp"

namespace vel::decisions {
namespace {

Json socialSecurity(const char* id, const char* who, int claimAge, int64_t startYear, double pia) {
  return {{"kind", "recurring"},
          {"id", id},
          {"description", id},
          {"attributedTo", who},
          {"monthlyAmountTodayDollars", pia},
          {"startYear", startYear},
          {"ssaClaimAge", claimAge},
          {"ssaPia", pia},
          {"escalation", {{"kind", "ssa-cola"}}},
          {"taxTreatment", "social-security"}};
}

// Pat, 62 in 2026, claims at 67 on a PIA of 2,000 and lives the plan out to 95; a
// brokerage account held at cost and no spending, so every benefit dollar is kept.
plan::Plan single(Json extra = Json::object()) {
  Json part = {
      {"individuals", {{{"id", "primary"}, {"name", "Pat"}, {"dateOfBirth", "1964-06-01"}}}},
      {"investments",
       {{{"id", "brk"},
         {"description", "Brokerage"},
         {"bucket", "taxable"},
         {"balance", 100000},
         {"costBasis", 100000},
         {"ownedBy", "primary"}}}},
      {"income", {socialSecurity("ss1", "primary", 67, 2031, 2000)}},
      {"retirement", {{"horizonYears", 34}, {"socialSecurityCola", {{"kind", "constant"}, {"ratePerYear", 0}}}}}};
  part.merge_patch(extra);
  return support::planRecord(part);
}

const std::vector<RothCandidate> kTwo = {{plan::RothConversionStrategy::none, 0, 1},
                                         {plan::RothConversionStrategy::fillBracket, 0.12, 1}};

TEST(ClaimAndConversion, LateClaimWinsALongLifeAndConversionsTie) {
  const plan::Plan plan = single();
  const auto r = searchClaimAndConversion(plan, support::searchContext(), {kTwo, 3});
  ASSERT_TRUE(r);
  // Current (67), then everyone at 62 and at 70 (the full retirement age is 67 again).
  ASSERT_EQ(r->claimCandidates.size(), 3u);
  EXPECT_EQ(r->claimCandidates[0].key, "804");
  EXPECT_EQ(r->claimCandidates[0].label, "Claim at 67");
  EXPECT_EQ(r->claimCandidates[2].key, "840");
  ASSERT_EQ(r->conversionCandidates.size(), 2u);  // no window of the plan's own
  EXPECT_EQ(r->conversionCandidates[1].key, "r1-gap");
  EXPECT_EQ(r->conversionCandidates[1].label, "Fill 12% bracket, in the gap years");

  const ClaimConversionCell& best = r->cells[r->best];
  EXPECT_EQ(best.claimKey, "840");
  EXPECT_EQ(best.conversionKey, "r0-none");  // nothing to convert: the tie keeps the first
  for (size_t i = 1; i < r->cells.size(); ++i) EXPECT_GE(r->cells[i - 1].terminalBalance, r->cells[i].terminalBalance);
  ASSERT_TRUE(r->current);
  EXPECT_EQ(r->cells[*r->current].claimKey, "804");
  ASSERT_TRUE(r->sequential);
  EXPECT_EQ(r->cells[*r->sequential].claimKey, "840");
  EXPECT_EQ(r->jointAdvantage, 0);
  // A taxable account alone offers only the plan's own withdrawal order.
  EXPECT_EQ(r->simulationCount, 6);
  EXPECT_EQ(r->withdrawalGain, 0);
  // No conversions, no window; the gap years of a claim at 70 run to 2033, the year
  // before benefits start.
  EXPECT_FALSE(best.window);
  for (const ClaimConversionCell& c : r->cells)
    if (c.claimKey == "840" && c.conversionKey == "r1-gap") {
      ASSERT_TRUE(c.window);
      EXPECT_EQ(c.window->endYear, 2033);
      EXPECT_EQ(c.plan.retirement.rothConversion.stopYear, 2033);
    }

  // Adopting a cell gives the plan the cell was projected with.
  EXPECT_EQ(planForCell(plan, *r, best), best.plan);
  plan::Plan changed = plan;
  changed.income.clear();
  EXPECT_FALSE(planForCell(changed, *r, best));
}

TEST(ClaimAndConversion, CandidateLists) {
  // A couple already claiming at 62: the "everyone at 62" candidate is the current one.
  const plan::Plan couple = support::planRecord(
      {{"individuals",
        {{{"id", "primary"}, {"name", "Pat"}, {"dateOfBirth", "1964-06-01"}},
         {{"id", "spouse"}, {"name", "Sam"}, {"dateOfBirth", "1964-06-01"}}}},
       {"taxes", {{"filingStatus", "MarriedFilingJointly"}}},
       {"income",
        {socialSecurity("ss1", "primary", 62, 2026, 2500), socialSecurity("ss2", "spouse", 62, 2026, 1000)}}});
  const std::vector<Claimant> claimants = claimantsOf(couple);
  ASSERT_EQ(claimants.size(), 2u);
  const std::vector<ClaimCandidate> claims = claimCandidatesOf(couple, claimants);
  EXPECT_LE(claims.size(), 6u);
  EXPECT_EQ(claims[0].key, "744-744");
  EXPECT_EQ(claims[0].label, "Pat 62 · Sam 62");
  for (size_t i = 1; i < claims.size(); ++i) EXPECT_NE(claims[i].key, "744-744");
  EXPECT_EQ(claims[1].origin, "grid");

  EXPECT_EQ(conversionCandidatesOf(couple, rothCandidates()).size(), 8u);
  const plan::Plan windowed = single({{"retirement", {{"rothConversion", {{"stopYear", 2030}}}}}});
  EXPECT_EQ(conversionCandidatesOf(windowed, rothCandidates()).size(), 15u);

  EXPECT_FALSE(searchClaimAndConversion(support::planRecord(Json::object()), support::searchContext()));
}

TEST(ClaimAndConversion, WindowsAndTheCurrentCell) {
  // Benefits from 2026, the retirement year: no gap, so conversions run with open years.
  const plan::Plan now = single({{"income", {socialSecurity("ss1", "primary", 62, 2026, 2000)}}});
  EXPECT_FALSE(rothConversionWindow(now));
  const auto r = searchClaimAndConversion(now, support::searchContext(), {kTwo, 0});
  ASSERT_TRUE(r);
  for (const ClaimConversionCell& c : r->cells) {
    EXPECT_FALSE(c.withdrawalKey);
    if (c.conversionKey == "r1-gap" && c.claimKey == "744") {
      ASSERT_TRUE(c.window);
      EXPECT_EQ(c.window->startYear, 2026);
      EXPECT_FALSE(c.window->endYear);
      EXPECT_FALSE(c.plan.retirement.rothConversion.stopYear);
    }
  }
  EXPECT_EQ(r->withdrawalGain, 0);

  // A bracket rate the list does not hold: no current cell, so nothing sequential.
  const plan::Plan odd =
      single({{"retirement", {{"rothConversion", {{"strategy", "fillBracket"}, {"targetRate", 0.15}}}}}});
  const auto o = searchClaimAndConversion(odd, support::searchContext(), {kTwo, 0});
  EXPECT_FALSE(o->current);
  EXPECT_FALSE(o->sequential);
  EXPECT_EQ(o->jointAdvantage, 0);

  const std::optional<ConversionWindow> gap = rothConversionWindow(single());
  ASSERT_TRUE(gap);
  EXPECT_EQ(gap->startYear, 2026);
  EXPECT_EQ(gap->stopYear, 2030);  // benefits start in 2031
}

}  // namespace
}  // namespace vel::decisions
