/*
 * Checks the Social Security, ACA and Medicare rules as a caller outside the typed C++ code
 * reaches them: a function name and one Json argument go into callValue, and a Json object or an
 * Error comes out. The formulas themselves are worked out by hand in the typed tests, so the cases
 * here aim at what the boundary adds: reading and rejecting arguments, wrapping single results
 * under a key such as "value", and turning absent results into null. Tests share no state, and
 * each builds its own plan and reference data.
 */
#include <gtest/gtest.h>

#include "bindings/registry.hpp"
#include "lib/error.hpp"

namespace vel {
namespace {

using bindings::callValue;

// Bad input gives one sentence, never a NaN result.
TEST(BenefitExports, RejectBadNumbers) {
  // One call that must be refused: the registered function name and the whole argument object
  // passed to it.
  struct Case {
    const char* fn;
    Json args;
  };
  // The cases cover different ways to be wrong: text for a number, a missing field, an explicit
  // null, a fraction where a whole year is needed, and a bad field nested inside person "b". The
  // last row has both an unknown filing status and an object as its table, so it does not show
  // which of them is reported first.
  const Case cases[] = {
      {"monthlyBenefitAtAge", Json{{"pia", 1000}, {"claimAge", "seventy"}, {"fra", 67}}},
      {"monthlyBenefitAtAge", Json{{"pia", 1000}, {"fra", 67}}},
      {"piaFromEarningsRecord", Json{{"entries", Json::array({Json{{"years", 5}, {"annualEarnings", nullptr}}})}}},
      {"fraFromBirthYear", Json{{"birthYear", 1960.5}}},
      {"buildHouseholdClaimGrid", Json{{"a", {{"birthYear", 1960}, {"pia", 2000}, {"fra", 67}}},
                                       {"b", {{"birthYear", 1962}, {"pia", "x"}, {"fra", 67}}},
                                       {"cola", 0.02},
                                       {"endAge", 90}}},
      {"computeAcaSubsidy", Json{{"magi", 50000}, {"householdSize", 2}}},
      {"lookupIrmaaTier", Json{{"magi", 1}, {"filingStatus", "Married"}, {"table", Json::object()}}},
  };
  // EXPECT_THROW does not stop the loop, so one run reports each case that fails, labelled with
  // its function and arguments.
  for (const auto& c : cases) EXPECT_THROW(callValue(c.fn, c.args), Error) << c.fn << " " << c.args.dump();
}

TEST(BenefitExports, ClaimGridThroughTheBoundary) {
  // A COLA of 0 keeps the amounts flat, so the lifetime total below can be checked by hand. The
  // two people are born two years apart, which makes their benefit streams overlap only in part.
  const Json args{{"a", {{"birthYear", 1960}, {"pia", 2000}, {"fra", 67}}},
                  {"b", {{"birthYear", 1962}, {"pia", 600}, {"fra", 67}}},
                  {"cola", 0},
                  {"endAge", 90},
                  {"options", {{"granularity", "month"}}}};
  const Json grid = callValue("buildHouseholdClaimGrid", args);
  // Claim ages 62 to 70 by month, both ends included, give 8 × 12 + 1 = 97 steps.
  EXPECT_EQ(grid.at("ages").size(), 97u);
  EXPECT_EQ(grid.at("grid").size(), 97u);
  EXPECT_GE(grid.at("max").get<double>(), grid.at("min").get<double>());
  try {
    // Changes a copy, because args is read again below for the single cell.
    Json survivor = args;
    survivor["options"]["objective"] = "survivorWeighted";
    callValue("buildHouseholdClaimGrid", survivor);
    // Reached only when no Error was thrown. FAIL() also leaves the test, so the cell check below
    // would not run.
    FAIL();
  } catch (const Error& e) {
    // The full text is compared, so rewording the message breaks this test.
    EXPECT_STREQ(e.what(), "buildHouseholdClaimGrid requires survivorWeights for survivorWeighted");
  }
  // Same cell as the hand computation of the typed tests: both claim at 67.
  const Json cell = callValue(
      "bothAliveLifetimeBenefit",
      Json{
          {"a", args.at("a")}, {"claimAgeA", 67}, {"b", args.at("b")}, {"claimAgeB", 67}, {"cola", 0}, {"endAge", 90}});
  // Splits as 24,000 × 24 years for A, 7,200 × 24 for B, and B's spousal excess of (1,000 − 600) ×
  // 12 = 4,800 for the 22 years 2029 to 2050: 576,000 + 172,800 + 105,600.
  EXPECT_EQ(cell.at("value").get<double>(), 854400);
}

TEST(BenefitExports, OptionalResultsAreNull) {
  // The ages are given in reverse order, 70 before 62, and this yields null rather than an Error.
  // Reading with at() also requires the key to be present, since a missing key would throw.
  EXPECT_TRUE(callValue("breakEvenAge", Json{{"pia", 2000}, {"earlierAge", 70}, {"laterAge", 62}, {"fra", 67}})
                  .at("value")
                  .is_null());
  EXPECT_TRUE(callValue("applicablePercentage", Json{{"incomeMultiple", 4.5}}).at("value").is_null());
  // 1961 has no 29 February, so the date runs on to 1 March. The text counts months from 1, while
  // the typed dateAtAge counts them from 0.
  EXPECT_EQ(callValue("dateAtAge", Json{{"birthDate", "1960-02-29"}, {"age", 1}}).at("date"), "1961-03-01");
  // 10/12 has no exact binary form, so the months must be rounded; cutting them off could show 9.
  EXPECT_EQ(callValue("formatClaimAge", Json{{"age", 66 + 10 / 12.0}}).at("text"), "66 yrs 10 mo");
}

TEST(BenefitExports, IrmaaYearReadsThePlan) {
  // Both people are past 65 in 2026, so both count for Medicare; only p2's vaCoverage sets their
  // costs apart.
  const Json plan{
      {"individuals", Json::array({Json{{"id", "p1"}, {"dateOfBirth", "1958-05-01"}},
                                   Json{{"id", "p2"},
                                        {"dateOfBirth", "1959-05-01"},
                                        {"vaCoverage", {{"enabled", true}, {"defersMedicarePartB", true}}}}})},
      {"retirement", {{"survivorScenario", nullptr}}},
      {"taxes", {{"mfsLivedApartAllYear", false}}}};
  // A null maximum leaves the top tier open-ended. Tier 1 holds the standard premium, from which
  // the surcharge is measured: 284.1 − 202.9 = 81.2 a month.
  const Json tiers = Json::array({
      Json{{"tier", 1},
           {"individualMagiMin", 0},
           {"individualMagiMax", 109000},
           {"jointMagiMin", 0},
           {"jointMagiMax", 218000},
           {"partBPremiumMonthly", 202.9},
           {"partDSurchargeMonthly", 0}},
      Json{{"tier", 2},
           {"individualMagiMin", 109000},
           {"individualMagiMax", nullptr},
           {"jointMagiMin", 218000},
           {"jointMagiMax", nullptr},
           {"partBPremiumMonthly", 284.1},
           {"partDSurchargeMonthly", 14.5}},
  });
  // The table's year equals the year asked for, so the escalation rates have no years to act on
  // and the tier figures apply as written.
  const Json refData{
      {"irmaa",
       {{"year", 2026},
        {"magiLookbackYears", 2},
        {"escalation",
         {{"partBPremiumRatePerYear", 0.055}, {"partDSurchargeRatePerYear", 0.025}, {"thresholdRatePerYear", 0.03}}},
        {"tiers", tiers}}}};
  const Json r = callValue("irmaaForYear", Json{{"plan", plan},
                                                {"refData", refData},
                                                {"year", 2026},
                                                {"filingStatus", "MarriedFilingJointly"},
                                                {"magiByYear", {{"2024", 300000}}}});
  // With a lookback of two years, 2026 is judged by the 2024 income: 300,000 is above the joint
  // limit of 218,000, hence tier 2.
  EXPECT_EQ(r.at("irmaaInfo").at("tier"), 2);
  // One Part B payer (the other defers to VA care), two Part D payers.
  EXPECT_NEAR(r.at("irmaaCostThisYear").get<double>(), 12 * (81.2 + 2 * 14.5), 1e-9);
  EXPECT_TRUE(r.at("diagnostic").is_null());
  // Without the reference table the year is reported, not silently zero.
  const Json missing = callValue("irmaaForYear", Json{{"plan", plan},
                                                      {"year", 2026},
                                                      {"filingStatus", "Single"},
                                                      {"magiByYear", {{"2024", 1}}},
                                                      {"prevIrmaaApplies", true},
                                                      {"prevIrmaaTier", 3}});
  EXPECT_EQ(missing.at("diagnostic").at("code"), "IRMAA_NOT_COMPUTED");
  // The previous state comes back as it was given. The inputs true and 3 are chosen so that a
  // result reset to false or zero would show.
  EXPECT_EQ(missing.at("prevIrmaaApplies"), true);
  EXPECT_EQ(missing.at("prevIrmaaTier"), 3);
}

TEST(BenefitExports, WageBaseUsesTheBundleSeries) {
  // A flat future index: the 2026 base stays put (the published 2024 value is the last).
  const Json refData{
      {"awiSeries",
       {{"earliestYear", 1992}, {"latestYear", 2024}, {"defaultFutureGrowthRate", 0}, {"seriesByYear", [] {
                                                                                         // Each year from 1992 to 2024 needs an entry,
                                                                                         // because a gap inside the stated range raises an
                                                                                         // Error. Only 1992 differs, as the base is scaled by
                                                                                         // the index's growth since then: 60,600 × 69,846.57
                                                                                         // / 22,935.42 is about 184,548, which rounds to
                                                                                         // 184,500 in steps of 300.
                                                                                         Json s = Json::object();
                                                                                         for (int y = 1992; y <= 2024;
                                                                                              ++y)
                                                                                           s[std::to_string(y)] =
                                                                                               y == 1992 ? 22935.42
                                                                                                         : 69846.57;
                                                                                         return s;
                                                                                       }()}}}};
  EXPECT_EQ(callValue("projectWageBase",
                      Json{{"year", 2030}, {"baseWageBase", 184500}, {"baseYear", 2026}, {"refData", refData}})
                .at("value"),
            184500);
  // The same request without refData must end higher, which shows that the flat series above was
  // really read and not replaced by the default one.
  EXPECT_GT(callValue("projectWageBase", Json{{"year", 2030}, {"baseWageBase", 184500}, {"baseYear", 2026}})
                .at("value")
                .get<double>(),
            184500);
}

}  // namespace
}  // namespace vel
