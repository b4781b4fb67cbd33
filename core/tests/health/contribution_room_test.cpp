// Contribution room this tax year: the match a deferral captures, the uncaptured match,
// the age catch-ups (SIMPLE IRAs from their own table), the annual-additions headroom
// (not for SIMPLE IRAs or 457(b) plans) and HSA room, against the bundled 2026 limits.
#include <gtest/gtest.h>

#include "health/contribution_room.hpp"
#include "refdata/store.hpp"
#include "tests/support/plan_record.hpp"

namespace vel::health {
namespace {

// Hands out a reference, so it relies on the store keeping the bundled data alive. A test that
// needs different limits must edit a copy.
const refdata::FederalTaxData& federal() { return refdata::bundledRefData()->typed.federal; }

// The id is what an account's `contributionSource` links to, and the owner matches the `primary`
// person. Without escalation, yearly pay is simply twelve times `monthly`.
Json wages(double monthly) {
  return {{"kind", "recurring"},
          {"id", "wages"},
          {"description", "Salary"},
          {"attributedTo", "primary"},
          {"monthlyAmountTodayDollars", monthly},
          {"startYear", 2026},
          {"escalation", {{"kind", "none"}}},
          {"taxTreatment", "ordinary"},
          {"category", "employment"}};
}

// The id doubles as the name. Ages in these tests follow from the birth date and the 2026 tables.
Json person(const char* id, const char* born) { return {{"id", id}, {"name", id}, {"dateOfBirth", born}}; }

// One account (merged over a 401(k) paid from 100,000 of wages) owned by someone born `born`.
plan::Plan withAccount(Json account, const char* born = "1980-01-01", double monthlyPay = 100000.0 / 12) {
  // The spaces around the description are deliberate: the expected labels read "Work 401(k)"
  // without them.
  Json base = {
      {"id", "acct"}, {"description", " Work 401(k) "}, {"bucket", "401k"}, {"balance", 10000}, {"ownedBy", "primary"}};
  // A merge patch replaces the fields given and keeps the rest, so a case states just what
  // differs; a null value would remove a field.
  base.merge_patch(account);
  return support::planRecord(
      {{"individuals", {person("primary", born)}}, {"income", {wages(monthlyPay)}}, {"investments", {base}}});
}

// One account can yield findings of several kinds, so a case picks out its own. Copies are
// returned because callers pass in temporaries.
std::vector<ContributionFinding> ofKind(const ContributionRoom& room, ContributionFindingKind kind) {
  std::vector<ContributionFinding> out;
  for (const auto& f : room.findings)
    if (f.kind == kind) out.push_back(f);
  return out;
}

// The formula is 100% on the first 3% of pay and 50% from there up to 5%. The reversed order
// checks that the result does not depend on how tiers are listed.
std::vector<plan::EmployerMatchTier> tiers() { return {{0.5, 0.05}, {1.0, 0.03}}; }  // given out of order
// The same formula as `tiers`, in ascending order and in the plan's JSON form.
Json tiersJson() {
  return Json::array(
      {{{"matchPercent", 1.0}, {"uptoPercentOfPay", 0.03}}, {{"matchPercent", 0.5}, {"uptoPercentOfPay", 0.05}}});
}

TEST(ContributionRoom, MatchFractionStacksTiersByCeiling) {
  // At 4% the match is 3% in full plus half of the next 1%, so 3.5%. At 5% it reaches 4% and stays
  // there, as the 10% row shows.
  const std::vector<std::pair<double, double>> cases = {{0, 0},        {0.02, 0.02}, {0.03, 0.03},
                                                        {0.04, 0.035}, {0.05, 0.04}, {0.10, 0.04}};
  for (const auto& [deferral, fraction] : cases)
    EXPECT_NEAR(matchCapturedFraction(tiers(), deferral), fraction, 1e-12) << deferral;
}

TEST(ContributionRoom, UncapturedMatchAndAMatchWithoutDeferral) {
  const auto short3 =
      contributionRoomFindings(withAccount({{"contributionSource", {{"incomeId", "wages"}, {"percentOfPay", 0.03}}},
                                            {"employerMatchTiers", tiersJson()}}),
                               federal());
  const auto match = ofKind(short3, ContributionFindingKind::match);
  ASSERT_EQ(match.size(), 1u);
  EXPECT_EQ(match[0].id, "match-acct");
  EXPECT_NEAR(match[0].amount, 1000, 1e-6);  // 4 % at the ceiling less 3 % captured, of 100,000
  EXPECT_EQ(match[0].accountLabel, "Work 401(k)");
  EXPECT_EQ(match[0].detail,
            "Work 401(k) defers 3.0% of pay, but the match formula runs to 5.0%. That leaves about $1,000/yr of "
            "employer money uncaptured.");
  // The finding cites the table it was computed from, so its year and link must come from the same
  // data.
  EXPECT_EQ(match[0].sourceYear, federal().year);
  EXPECT_EQ(match[0].sourceUrl, federal().sourceUrl);

  // Deferring exactly up to the 5% ceiling captures the full 4%, so nothing is left to report.
  const auto full =
      contributionRoomFindings(withAccount({{"contributionSource", {{"incomeId", "wages"}, {"percentOfPay", 0.05}}},
                                            {"employerMatchTiers", tiersJson()}}),
                               federal());
  EXPECT_TRUE(ofKind(full, ContributionFindingKind::match).empty());

  // With no link to pay there is no deferral rate to measure a shortfall from. The finding becomes
  // a setup hint with its own id and an amount of 0.
  const auto unlinked = contributionRoomFindings(withAccount({{"employerMatchTiers", tiersJson()}}), federal());
  const auto setup = ofKind(unlinked, ContributionFindingKind::match);
  ASSERT_EQ(setup.size(), 1u);
  EXPECT_EQ(setup[0].id, "match-setup-acct");
  EXPECT_EQ(setup[0].amount, 0);
  EXPECT_EQ(setup[0].action,
            "Link Work 401(k)'s contribution to pay and set the deferral at least to 5.0% if you want the full match "
            "captured.");
}

TEST(ContributionRoom, AnnualAdditionsHeadroomAboveFiveHundredOnly) {
  // 25 % of 120,000 is capped at the 24,500 deferral limit; the fixed match fills the rest.
  auto headroom = [](double match, const char* bucket) {
    // Someone born in 1980 is 46 in 2026, too young for a catch-up, so the deferral is capped at
    // the base limit.
    const auto room =
        contributionRoomFindings(withAccount({{"bucket", bucket},
                                              {"contributionSource", {{"incomeId", "wages"}, {"percentOfPay", 0.25}}},
                                              {"employerMatchTodayDollars", match}},
                                             "1980-01-01", 10000),
                                 federal());
    return ofKind(room, ContributionFindingKind::mega_backdoor);
  };
  // The figures below rest on these two limits: 24,500 + 47,000 leaves exactly 500 of 72,000, and
  // a match one dollar smaller leaves 501. If the bundled data changes, the test stops here
  // instead of failing on the amounts.
  ASSERT_EQ(federal().electiveDeferralLimits->base, 24500);
  ASSERT_EQ(*federal().electiveDeferralLimits->annualAdditionsLimit, 72000);
  EXPECT_TRUE(headroom(47000, "401k").empty());  // exactly $500
  const auto one = headroom(46999, "401k");
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].amount, 501);
  EXPECT_EQ(one[0].detail,
            "Work 401(k) uses about $71,499 of the 2026 $72,000 annual-additions limit, leaving about $501 under IRS "
            "limits.");
  // Outside IRC 415(c) (457(b)) or without after-tax contributions (SIMPLE IRA).
  for (const char* bucket : {"457b", "roth-457b", "simple-ira"}) EXPECT_TRUE(headroom(0, bucket).empty()) << bucket;
  // The same inputs in a bucket that does qualify leave 72,000 - 24,500 = 47,500, so the empty
  // results above come from the bucket and not from the amounts.
  EXPECT_EQ(headroom(0, "roth-401k").size(), 1u);
}

// One row of the catch-up table. When `id` is empty, `amount` is not read.
struct CatchUpCase {
  const char* bucket;
  const char* born;
  const char* id;  // empty: no finding
  double amount;
};

TEST(ContributionRoom, CatchUpByAgeAndPlanKind) {
  // Age is the one reached in 2026, so a June 1976 birth already counts as 50. The rows sit on
  // both sides of the changes at 50 and 64.
  const std::vector<CatchUpCase> cases = {
      {"401k", "1963-06-01", "super-catch-up-acct", 11250},       // 63: the 60-63 amount alone
      {"401k", "1962-06-01", "catch-up-50-acct", 8000},           // 64: back to the age-50 amount
      {"403b", "1976-06-01", "catch-up-50-acct", 8000},           // 50
      {"401k", "1977-06-01", "", 0},                              // 49
      {"simple-ira", "1965-06-01", "super-catch-up-acct", 5250},  // SIMPLE IRA table, not the 401(k)'s
      {"simple-ira", "1970-06-01", "catch-up-50-acct", 4000},
      {"traditional-ira", "1960-06-01", "", 0},  // IRAs are not employer plans
  };
  for (const CatchUpCase& c : cases) {
    // No pay or deferral is linked here, so the finding depends on the bucket, the age and the
    // catch-up switch.
    const auto found = ofKind(contributionRoomFindings(withAccount({{"bucket", c.bucket}}, c.born), federal()),
                              ContributionFindingKind::catch_up);
    if (std::string(c.id).empty()) {
      EXPECT_TRUE(found.empty()) << c.bucket << " " << c.born;
      continue;
    }
    // Exactly one finding is expected: at 60 to 63 the larger amount replaces the age-50 one and
    // is not listed beside it.
    ASSERT_EQ(found.size(), 1u) << c.bucket << " " << c.born;
    EXPECT_EQ(found[0].id, c.id) << c.bucket << " " << c.born;
    EXPECT_EQ(found[0].amount, c.amount) << c.bucket << " " << c.born;
  }
  // Switched on: nothing to say.
  EXPECT_TRUE(ofKind(contributionRoomFindings(withAccount({{"applyAgeBasedCatchUp", true}}, "1963-06-01"), federal()),
                     ContributionFindingKind::catch_up)
                  .empty());
}

TEST(ContributionRoom, JointHsaUsesTheFamilyLimitAndTheOlderOwner) {
  // In 2026 the owners are 51 and 58. Only the older one has reached 55, so the catch-up shows
  // whose age a joint account goes by.
  const plan::Plan couple =
      support::planRecord({{"individuals", {person("primary", "1975-01-01"), person("spouse", "1968-01-01")}},
                           {"investments",
                            {{{"id", "hsa"},
                              {"description", "HSA"},
                              {"bucket", "hsa"},
                              {"balance", 5000},
                              {"ownedBy", "joint"},
                              {"hdhpEligible", true},
                              {"annualContribution", 2000}}}}});
  const auto room = contributionRoomFindings(couple, federal());
  ASSERT_EQ(room.findings.size(), 2u);
  // Sorted by amount: 8,750 + 1,000 - 2,000 = 7,750 before the 1,000 catch-up.
  EXPECT_EQ(room.findings[0].id, "hsa-room-hsa");
  EXPECT_EQ(room.findings[0].amount, 7750);
  // The limit quoted already holds the catch-up: 8,750 + 1,000 = 9,750, less the 2,000
  // contributed.
  EXPECT_EQ(room.findings[0].detail,
            "HSA contributes about $2,000/yr against the 2026 family HSA limit of $9,750 including catch-up. That "
            "leaves about $7,750/yr of triple-tax-advantaged room.");
  // This $1,000 is also part of the 7,750 above, so the two amounts overlap and must not be added
  // together.
  EXPECT_EQ(room.findings[1].id, "hsa-catch-up-hsa");
  EXPECT_EQ(room.findings[1].detail,
            "HSA's owner is 58 in 2026. The HSA catch-up is $1,000 once age 55 is reached and HDHP eligibility is "
            "still true.");
  EXPECT_TRUE(room.unavailable.empty());
}

TEST(ContributionRoom, MissingTablesAreNamedAndTheirFindingsSuppressed) {
  // A copy, because the resets below would otherwise need to change data shared with the other
  // tests.
  refdata::FederalTaxData bare = federal();
  bare.electiveDeferralLimits.reset();
  bare.simpleContributionLimits.reset();
  bare.hsaContributionLimits.reset();
  // One account for each missing table. The owner is 63, so the 401(k) and the SIMPLE IRA would
  // both be due a catch-up if their limits were there.
  const plan::Plan p = support::planRecord(
      {{"individuals", {person("primary", "1963-01-01")}},
       {"income", {wages(8000)}},
       {"investments",
        {{{"id", "k"},
          {"description", "401(k)"},
          {"bucket", "401k"},
          {"balance", 1},
          {"ownedBy", "primary"},
          {"contributionSource", {{"incomeId", "wages"}, {"percentOfPay", 0.05}}}},
         {{"id", "s"}, {"description", "SIMPLE"}, {"bucket", "simple-ira"}, {"balance", 1}, {"ownedBy", "primary"}},
         {{"id", "h"},
          {"description", "HSA"},
          {"bucket", "hsa"},
          {"balance", 1},
          {"ownedBy", "primary"},
          {"hdhpEligible", true}}}}});
  const auto room = contributionRoomFindings(p, bare);
  EXPECT_TRUE(room.findings.empty());
  // The comparison covers order as well as text, with one message per missing table.
  EXPECT_EQ(room.unavailable,
            (std::vector<std::string>{
                "Employer-plan elective deferral and \u00a7415(c) limits are not present in this refData file.",
                "SIMPLE IRA contribution limits are not present in this refData file.",
                "HSA contribution limits are not present in this refData file."}));
  // The same plan with the full tables gives no messages, so those above come from the tables and
  // not from the accounts.
  EXPECT_EQ(contributionRoomFindings(p, federal()).unavailable.size(), 0u);
}

}  // namespace
}  // namespace vel::health
