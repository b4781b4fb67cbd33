// The Handrail's household profile: age and birth year, the savings tiers at their
// edges, the flag table's buckets and order, and the age at death from a survivor
// scenario, the life table or the fixed fallbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bindings/registry.hpp"
#include "guidance/handrail.hpp"
#include "lib/json.hpp"
#include "refdata/lookups.hpp"
#include "refdata/store.hpp"
#include "tests/plan/plan_test_util.hpp"

namespace vel::guidance {
namespace {

// The minimal one-person plan (born 1960-01-01, retiring 2030, single, Texas) with
// `patch` merged over it.
plan::Plan planWith(const char* patch = "{}") {
  // merge_patch follows JSON Merge Patch: objects merge key by key, but an array in the patch
  // replaces the whole array. A patch that names "individuals" must therefore spell out a complete
  // person, while one that sets a key under "taxes" keeps the other tax settings.
  Json doc = plan::testing::minimalPlan();
  doc.merge_patch(parseJsonText(patch));
  auto parsed = plan::testing::parseWithFixedSources(doc);
  // EXPECT, not ASSERT, because gtest's ASSERT macros cannot be used in a function that returns a
  // value. A bad patch is reported with its issue text and the test carries on with whatever plan
  // was parsed.
  EXPECT_TRUE(parsed.issues.empty()) << plan::testing::issuesText(parsed.issues);
  return parsed.plan;
}

// Passes no life table, so the flags come from the plan and the year alone. The year matters: it
// decides ages, retirement and whether an income has started.
std::vector<std::string> flagsOf(const char* patch, int64_t year = 2026) {
  return handrailProfile(planWith(patch), year, nullptr).flags;
}

// Month and day play no part. Births on 31 December and 1 January 1963 both give 2026 - 1963 = 63,
// even though the later one has not had that birthday for most of 2026.
TEST(HandrailProfile, AgeIsTheCalendarYearLessTheBirthYear) {
  const auto late = handrailProfile(
      planWith(R"({"individuals": [{"id": "primary", "name": "Ann", "dateOfBirth": "1963-12-31"}]})"), 2026, nullptr);
  EXPECT_EQ(late.birth_year, 1963);
  EXPECT_EQ(late.age, 63);
  const auto early = handrailProfile(
      planWith(R"({"individuals": [{"id": "primary", "name": "Ann", "dateOfBirth": "1963-01-01"}]})"), 2026, nullptr);
  EXPECT_EQ(early.age, 63);

  // People are cleared after parsing, so the profile itself has to cope with an empty list. It
  // assumes an age of 60, works back to a birth year of 2026 - 60 = 1966, and takes the death age
  // used when the sex is not known, 85.
  auto nobody = planWith();
  nobody.individuals.clear();
  const auto p = handrailProfile(nobody, 2026, nullptr);
  EXPECT_EQ(p.birth_year, 1966);
  EXPECT_EQ(p.age, 60);
  EXPECT_EQ(p.death_age, 85);
}

// Both edges belong to the moderate tier: 250,000 and 1,500,000 are inside it, while one cent
// below the first is modest and one cent above the second is substantial.
TEST(HandrailProfile, AssetTiersAtTheirEdges) {
  struct Case {
    double total;
    HandrailAssetTier tier;
  };
  const Case cases[] = {
      {0, HandrailAssetTier::modest},
      {249'999.99, HandrailAssetTier::modest},
      {250'000, HandrailAssetTier::moderate},
      {1'500'000, HandrailAssetTier::moderate},
      {1'500'000.01, HandrailAssetTier::substantial},
  };
  for (const auto& c : cases) EXPECT_EQ(assetTier(c.total), c.tier) << c.total;

  // Investments and cash count; parked accounts do not.
  const auto p = handrailProfile(planWith(R"({
    "investments": [{"id": "i1", "description": "IRA", "bucket": "traditional-ira", "balance": 200000, "ownedBy": "primary"}],
    "cashAccounts": [{"id": "c1", "description": "Checking", "balance": 50000}],
    "parkedInvestments": [{"id": "i2", "description": "Old", "bucket": "taxable", "balance": 5000000, "ownedBy": "primary"}]
  })"),
                                 2026, nullptr);
  // The amounts are chosen so that a mistake changes the tier. 200,000 + 50,000 lands exactly on
  // the lower edge, so dropping the cash or the IRA would give modest, and counting the parked
  // 5,000,000 would give substantial.
  EXPECT_EQ(p.asset_tier, HandrailAssetTier::moderate);
}

TEST(HandrailProfile, BucketsSetTheAccountFlags) {
  // Builds a patch in which the bucket name is the one thing that varies, so a difference in flags
  // can come from nothing else.
  const auto account = [](const char* bucket) {
    return std::string(R"({"investments": [{"id": "i1", "description": "A", "bucket": ")") + bucket +
           R"(", "balance": 1000, "ownedBy": "primary"}]})";
  };
  const auto has = [](const std::vector<std::string>& flags, const char* flag) {
    return std::find(flags.begin(), flags.end(), flag) != flags.end();
  };
  // The temporary string behind c_str() lives until the end of the full expression, which is long
  // enough for flagsOf to parse it. Storing the pointer for a later statement would leave it
  // dangling.
  const auto roth = flagsOf(account("roth-ira").c_str());
  EXPECT_TRUE(has(roth, "has_retirement_accounts"));
  EXPECT_TRUE(has(roth, "has_roth"));
  // The Roth flag and the retirement-accounts flag are decided separately. A roth-403b sets the
  // first without the second, and a sep-ira sets neither, so has_retirement_accounts must not be
  // read as covering every retirement bucket.
  const auto roth403 = flagsOf(account("roth-403b").c_str());
  EXPECT_FALSE(has(roth403, "has_retirement_accounts"));
  EXPECT_TRUE(has(roth403, "has_roth"));
  const auto sep = flagsOf(account("sep-ira").c_str());
  EXPECT_FALSE(has(sep, "has_retirement_accounts"));
  EXPECT_FALSE(has(sep, "has_roth"));
  // The Roth variant of a 457(b) counts toward the 457(b) flag too.
  EXPECT_TRUE(has(flagsOf(account("roth-457b").c_str()), "has_457b"));
}

TEST(HandrailProfile, FlagsHoldInTheTableOrder) {
  // A working couple filing separately in California (community property, non-covered
  // pensions): a pension, a business, Social Security on the spouse's record already
  // paid, a grown child and one six years from college, a parent supported, a Roth.
  const char* patch = R"({
    "individuals": [{"id": "primary", "name": "Ann", "dateOfBirth": "1960-01-01",
                     "vaCoverage": {"enabled": true, "defersMedicarePartB": true}},
                    {"id": "spouse", "name": "Bo", "dateOfBirth": "1962-05-01"}],
    "taxes": {"filingStatus": "MarriedFilingSeparately", "state": "CA"},
    "income": [
      {"kind": "recurring", "description": "Pay", "attributedTo": "primary", "monthlyAmountTodayDollars": 5000,
       "startYear": 2020, "escalation": {"kind": "none"}, "taxTreatment": "ordinary", "category": "employment"},
      {"kind": "recurring", "description": "Pension", "attributedTo": "primary", "monthlyAmountTodayDollars": 900,
       "startYear": 2031, "escalation": {"kind": "none"}, "taxTreatment": "ordinary", "category": "pension"},
      {"kind": "recurring", "description": "Shop", "attributedTo": "spouse", "monthlyAmountTodayDollars": 800,
       "startYear": 2020, "escalation": {"kind": "none"}, "taxTreatment": "ordinary", "category": "business"},
      {"kind": "recurring", "description": "SS", "attributedTo": "spouse", "monthlyAmountTodayDollars": 1500,
       "startYear": 2025, "escalation": {"kind": "none"}, "taxTreatment": "social-security"}
    ],
    "investments": [{"id": "i1", "description": "Roth", "bucket": "roth-ira", "balance": 1000,
                     "ownedBy": "primary", "annualContribution": 7000}],
    "children": [{"id": "child-1", "name": "Cy", "dateOfBirth": "2006-02-01"},
                 {"id": "child-2", "name": "Di", "dateOfBirth": "2014-02-01"}],
    "dependents": [{"id": "dependent-1", "name": "Mum", "startYear": 2026}],
    "retirement": {"qcd": {"enabled": true}}
  })";
  // Comparing whole vectors checks order and completeness together: a missing, extra or moved flag
  // fails. In 2026 Ann is 66, so on_medicare holds even beside defers_medicare_for_va. The pension
  // counts although it starts in 2031, while Social Security counts as claimed because 2025 has
  // passed. The children are 20 and 12, giving one adult and one minor.
  const std::vector<std::string> expected = {"married",
                                             "filing_separately",
                                             "working",
                                             "self_employed",
                                             "on_medicare",
                                             "community_property_state",
                                             "owns_business",
                                             "has_pension",
                                             "non_covered_pension",
                                             "has_retirement_accounts",
                                             "has_claimed_ss",
                                             "has_children",
                                             "has_adult_children",
                                             "has_minor_children",
                                             "child_approaching_college",
                                             "has_roth",
                                             "contributes_to_plan",
                                             "has_va_coverage",
                                             "defers_medicare_for_va",
                                             "gives_to_charity",
                                             "parent_needs_care",
                                             "spouse_has_ss_record"};
  EXPECT_EQ(flagsOf(patch, 2026), expected);
  const auto p = handrailProfile(planWith(patch), 2026, nullptr);
  EXPECT_EQ(p.household_shape, HandrailHouseholdShape::couple_with_dependents);

  // Retirement reached: "retired" replaces "working"; a solo plan with nothing else is bare.
  const auto later = flagsOf(patch, 2030);
  // The switch happens in the retirement year itself, 2030, not the year after. The employment
  // income has no end year in the patch, so its presence does not keep the household "working".
  EXPECT_NE(std::find(later.begin(), later.end(), "retired"), later.end());
  EXPECT_EQ(std::find(later.begin(), later.end(), "working"), later.end());
  // An empty list needs both changes. New York replaces Texas, which would set
  // community_property_state, and in 2020 the person is 60, too young for on_medicare.
  EXPECT_EQ(flagsOf(R"({"taxes": {"state": "NY"}})", 2020), std::vector<std::string>{});
  EXPECT_EQ(handrailProfile(planWith(), 2026, nullptr).household_shape, HandrailHouseholdShape::solo);
}

TEST(HandrailProfile, AgeAtDeath) {
  // A survivor scenario's year decides, even when that age is already behind.
  const auto scenario = planWith(R"({"individuals": [{"id": "primary", "name": "Ann", "dateOfBirth": "1970-06-01"}],
    "retirement": {"survivorScenario": {"deceasedId": "primary", "deceasedYear": 2040}}})");
  // The plan gives 2040 - 1970 = 70 although the caller passes a current age of 75 in 2045. The
  // floor of age + 1 seen in the cases below is not applied to a death year the user has set.
  const auto fromPlan = deathAge(scenario, 75, nullptr, 2045);
  EXPECT_EQ(fromPlan.age, 70);
  EXPECT_EQ(fromPlan.source, HandrailDeathAgeSource::plan);

  struct Case {
    const char* sex;
    int64_t age;
    int64_t expected;
  };
  // Without a table the fixed ages are 84 for a man, 87 for a woman and 85 when the sex is not
  // given. A man of 90 is already past 84, so he gets 90 + 1 = 91.
  const Case fallbacks[] = {{"male", 60, 84}, {"female", 60, 87}, {nullptr, 60, 85}, {"male", 90, 91}};
  for (const auto& c : fallbacks) {
    // A fresh plan per case, so a sex set for one row cannot carry over into the row that leaves
    // it unset.
    auto p = planWith();
    if (c.sex) p.individuals.front().sex = std::string(c.sex) == "male" ? plan::Sex::male : plan::Sex::female;
    const auto d = deathAge(p, c.age, nullptr, 2026);
    EXPECT_EQ(d.age, c.expected) << (c.sex ? c.sex : "none") << " at " << c.age;
    // The source stays "national" when the age + 1 floor decides the figure, as for the man of 90.
    EXPECT_EQ(d.source, HandrailDeathAgeSource::national);
  }

  // With the bundle's life table: its period figure for a woman of 66, never below age + 1.
  const auto& table = refdata::bundledRefData()->typed.lifeExpectancy;
  auto woman =
      planWith(R"({"individuals": [{"id": "primary", "name": "Ann", "dateOfBirth": "1960-01-01", "sex": "female"}]})");
  // The expected figure is looked up instead of written as a number, so the test follows the
  // bundled table when its data changes. The ASSERT after it guards the dereference.
  const auto looked = refdata::lookupLifeExpectancy(table, 66, 2026, refdata::Sex::female, std::nullopt);
  ASSERT_TRUE(looked.has_value());
  // The cast drops a fraction instead of rounding it, so the profile has to cut the table's figure
  // the same way.
  EXPECT_EQ(deathAge(woman, 66, &table, 2026).age, static_cast<int64_t>(looked->deathAge));
}

// Goes through the registry by name, as JSON in and JSON out, so it checks the key spelling and
// the enum names as strings, which the typed tests above cannot see.
TEST(HandrailProfile, BindingWritesTheWindowsKeys) {
  const Json out = bindings::callValue("handrailProfile", Json{{"plan", plan::testing::minimalPlan()}, {"year", 2026}});
  EXPECT_EQ(out["age"], 66);
  EXPECT_EQ(out["birth_year"], 1960);
  EXPECT_EQ(out["household_shape"], "solo");
  EXPECT_EQ(out["asset_tier"], "modest");
  EXPECT_EQ(out["flags"], Json::array({"on_medicare", "community_property_state"}));  // 66, in Texas
  EXPECT_EQ(out["death_age_source"], "national");
  // The exact figure is left open here; what is checked is that it lies beyond the current age of
  // 66.
  EXPECT_GT(out["death_age"].get<int64_t>(), 66);
}

}  // namespace
}  // namespace vel::guidance
