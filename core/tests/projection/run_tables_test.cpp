#include <gtest/gtest.h>

#include "bindings/registry.hpp"
#include "engine_fixtures.hpp"
#include "projection/run_tables.hpp"
#include "refdata/store.hpp"
#include "rules/benefits/irmaa.hpp"
#include "rules/tax/federal.hpp"

namespace vel {
namespace {

// The working couple of the fixture, moved to Illinois (or elsewhere).
Json coupleIn(const char* state) {
  Json plan = fixturePlan("working_spouse");
  plan["taxes"]["state"] = state;
  return plan;
}

// A bundle that differs from the built-in one only by Illinois's joint rate.
std::string bundleWithIllinoisRate(double rate) {
  Json bundle = bindings::callValue("buildBundledRefData", Json::object());
  bundle["states"]["states"]["IL"]["marriedFilingJointly"]["brackets"][0]["rate"] = rate;
  return bindings::callValue("loadRefData", Json{{"text", toJsonText(bundle)}})["fingerprint"];
}

std::string projectionText(const Json& plan, const Json& refData) {
  return toJsonText(
      bindings::callValue("simulate", Json{{"plan", plan}, {"options", Json::object()}, {"refData", refData}}), 0);
}

double firstYearStateTax(const std::string& text) {
  return parseJsonText(text)["yearResults"][0]["tax"]["ordinaryIncomeTaxState"].get<double>();
}

// Runs share the tables read from a bundle; a run must still see its own bundle's
// figures and its own state's rules, however runs on other bundles and states were
// interleaved before it.
TEST(RunTables, EachRunReadsItsOwnBundleAndState) {
  const Json builtIn = nullptr;
  const Json raised = bundleWithIllinoisRate(0.0995);

  const std::string illinois = projectionText(coupleIn("IL"), builtIn);
  const std::string illinoisRaised = projectionText(coupleIn("IL"), raised);
  const std::string texasRaised = projectionText(coupleIn("TX"), raised);
  const std::string texas = projectionText(coupleIn("TX"), builtIn);

  // Illinois taxes federal AGI less $2,925 per spouse and $1,000 for a spouse of 65
  // or more (35 ILCS 5/201(b), 5/204) at one rate. 2030: wages 120,000 + shop 24,000
  // − 401(k) deferral 10,000 − half the self-employment tax on the shop
  // (24,000 × 0.9235 × 0.153 / 2 = 1,695.546) − 5,850 − 1,000 (Ann turns 65)
  // = 125,454.454.
  const double base = 125454.454;
  EXPECT_NEAR(firstYearStateTax(illinois), 0.0495 * base, 1e-6);
  EXPECT_NEAR(firstYearStateTax(illinoisRaised), 0.0995 * base, 1e-6);
  // Texas has no income tax, and its projection owes nothing to Illinois's figures.
  EXPECT_EQ(firstYearStateTax(texas), 0);
  EXPECT_EQ(texasRaised, texas);

  // Again, in another order: each projection is the same to the last digit.
  EXPECT_EQ(projectionText(coupleIn("TX"), raised), texas);
  EXPECT_EQ(projectionText(coupleIn("IL"), raised), illinoisRaised);
  EXPECT_EQ(projectionText(coupleIn("IL"), builtIn), illinois);
  EXPECT_EQ(projectionText(coupleIn("TX"), builtIn), texas);
}

TEST(RunTables, ReadOncePerBundleAndState) {
  const refdata::LoadedRefData& ref = *refdata::bundledRefData();
  const auto tables = [&](const char* taxState, const char* medicaidState) {
    return engine::runTables(ref, taxState, medicaidState).get();
  };
  const engine::RunTables* illinois = tables("IL", "IL");
  EXPECT_EQ(tables("IL", "IL"), illinois);
  EXPECT_NE(tables("TX", "TX"), illinois);
  EXPECT_EQ(tables("TX", "TX")->bundle.get(), illinois->bundle.get());
  // The two codes are kept apart in the key: ("ILT", "X") is not ("IL", "TX").
  EXPECT_NE(tables("ILT", "X"), tables("IL", "TX"));
}

// The federal tables a search keeps between its runs are those each run would carry
// itself, in whatever order years and inflation rates come; a year asked for again at
// its rate is not carried again.
TEST(RunTables, KeptFederalTablesAreThoseOfTheYearAndRate) {
  const auto bundle = engine::bundleRunTables(*refdata::bundledRefData());
  engine::YearTables kept;
  const int64_t years[] = {2030, 2031, 2045, 2028, 2030};  // 2028: before the first year kept
  const double rates[] = {0.025, 0.04, 0.025};
  for (int64_t year : years)
    for (double rate : rates)
      EXPECT_EQ(kept.federal(bundle, year, rate),
                tax::projectFederalTables(bundle->federal, static_cast<double>(year), rate))
          << year << " at " << rate;
  const tax::FederalTaxData* first = &kept.federal(bundle, 2031, 0.03);
  EXPECT_EQ(&kept.federal(bundle, 2031, 0.03), first);
}

// The Medicare surcharge tiers a search keeps are those of the year and of the bundle
// they are asked for with: a bundle whose thresholds grow faster replaces them all,
// and so does the first one again.
TEST(RunTables, KeptMedicareTiersAreThoseOfTheYearAndBundle) {
  const refdata::RefDataHandle builtIn = refdata::bundledRefData();
  Json faster = builtIn->value();
  faster["irmaa"]["escalation"]["thresholdRatePerYear"] = 0.06;
  const refdata::RefDataHandle raised = refdata::loadRefDataValue(faster);
  ASSERT_NE(benefits::projectIrmaaTiers(raised->typed.irmaa, 2040),
            benefits::projectIrmaaTiers(builtIn->typed.irmaa, 2040));
  engine::YearTables kept;
  const int64_t years[] = {2030, 2031, 2045, 2028, 2030};  // 2028: before the first year kept
  for (const refdata::RefDataHandle& ref : {builtIn, raised, builtIn})
    for (int64_t year : years)
      EXPECT_EQ(kept.medicareTiers(ref, year).forYear(ref->typed.irmaa, year),
                benefits::projectIrmaaTiers(ref->typed.irmaa, year))
          << year << (ref == raised ? " (faster thresholds)" : "");
}

// A plan's own corrections make a corrected bundle that later runs of the plan
// reuse; a run must see its own corrections, not those of the run before it, nor a
// bundle dropped to make room for newer ones.
TEST(RunTables, EachPlanCorrectionIsItsOwn) {
  const auto projected = [](double standardDeduction) {
    Json plan = coupleIn("TX");
    plan["settings"] = {
        {"referenceDataUpdates", {{"overrides", {{"federal", {{"standardDeductionMFJ", standardDeduction}}}}}}}};
    return projectionText(plan, nullptr);
  };
  const auto taxableIncome2030 = [](const std::string& text) {
    return parseJsonText(text)["yearResults"][0]["taxableIncome"].get<double>();
  };
  // Federal taxable income is AGI less the standard deduction (26 U.S.C. 63), and the
  // fixture's brokerage draws realise no gain: each dollar more of deduction is a
  // dollar less of taxable income.
  const std::string first = projected(30000);
  const double deductions[] = {31000, 32000, 33000, 34000, 35000, 36000};
  for (double d : deductions)
    EXPECT_NEAR(taxableIncome2030(projected(d)), taxableIncome2030(first) - (d - 30000), 1e-6) << d;
  EXPECT_EQ(projected(30000), first);
  EXPECT_EQ(projected(36000), projected(36000));
}

}  // namespace
}  // namespace vel
