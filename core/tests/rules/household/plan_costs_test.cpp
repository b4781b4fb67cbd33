/*
 * Runs the household cost functions through the bindings, with whole plans written as JSON, and
 * checks the yearly totals and lines that come back. Each test starts from the same couple, adds
 * the records it needs and asks for chosen years, with 2026 as today. The calls keep nothing
 * between years, so a running total such as the care benefits paid has to be handed back in by the
 * caller. The last test covers input that is refused before any figure is worked out.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "bindings/registry.hpp"
#include "lib/error.hpp"
#include "lib/json.hpp"
#include "rules/household/costs.hpp"
#include "tests/support/plan_record.hpp"

namespace vel::engine {
namespace {

// A married couple: Alex (born 1965, VA coverage deferring Part B) and Sam (1968).
Json couple() {
  // Expected figures below rest on these rates: 3 % general inflation and 5 % for health costs.
  // Nobody dies until a test sets a survivor scenario. Each call builds a new document, so a test
  // may edit its own copy freely.
  return support::planDocument(parseJsonText(R"({
    "individuals": [
      {"id": "primary", "name": "Alex", "dateOfBirth": "1965-03-01",
       "vaCoverage": {"enabled": true, "defersMedicarePartB": true, "defersMedicarePartD": false}},
      {"id": "spouse", "name": "Sam", "dateOfBirth": "1968-07-01"}],
    "retirement": {"startYear": 2026, "inflation": {"kind": "constant", "ratePerYear": 0.03},
                   "healthInflationRate": 0.05, "budgetInflationMode": "perLine", "survivorScenario": null},
    "medical": {"combined": [], "individual1": [], "individual2": []}
  })"));
}

// A line without a start year waits for Medicare age, 65, while a dated line is charged from its
// own year. Amounts are monthly, so 200 becomes 2,400 a year before growth.
Json medicalLine(const char* description, double amount, std::optional<int> startYear = std::nullopt) {
  Json l = {{"description", description}, {"amount", amount},     {"frequency", "monthly"},
            {"priority", "Required"},     {"startYear", nullptr}, {"endYear", nullptr}};
  if (startYear) l["startYear"] = *startYear;
  return l;
}

// Today is fixed at 2026 here, so growth in the expected figures is counted from that year: 2030
// means four years.
double callTotal(const char* fn, const Json& plan, int year, const char* key = "totalAnnual") {
  return bindings::callValue(fn, {{"plan", plan}, {"year", year}, {"currentYear", 2026}})[key].get<double>();
}

TEST(MedicalCosts, CombinedListWaitsForMedicareAndIgnoresVaDeferral) {
  Json plan = couple();
  plan["medical"]["combined"] = Json::array({medicalLine("Medicare B", 200), medicalLine("Dental", 100, 2026)});
  // 2026: Alex is 61, Sam 58; only the dated line is charged.
  EXPECT_DOUBLE_EQ(callTotal("medicalCostsForYear", plan, 2026), 1200);
  // 2030: Alex turns 65. The combined list is no one person's, so Part B is charged
  // despite Alex's VA coverage; 4 years at the 5 % health rate.
  const double growth = 1.05 * 1.05 * 1.05 * 1.05;
  // One person reaching 65 is enough for the combined list, as Sam is only 62. The dated line
  // grows at the same health rate: 3,600 x 1.2155 is about 4,375.82.
  EXPECT_NEAR(callTotal("medicalCostsForYear", plan, 2030), (2400 + 1200) * growth, 1e-6);
}

TEST(MedicalCosts, PerPersonListsFollowAgeDeathAndVa) {
  Json plan = couple();
  // This line would add 11,988 a year before growth, so the totals below would show it if the
  // combined list were still read.
  plan["medical"]["combined"] = Json::array({medicalLine("Ignored when per-person lines exist", 999, 2026)});
  // The untidy spelling must still be recognised as Part B, or Alex's VA deferral would not remove
  // its 2,400.
  plan["medical"]["individual1"] = Json::array({medicalLine(" medicare b ", 200), medicalLine("Medigap", 150)});
  plan["medical"]["individual2"] = Json::array({medicalLine("Medicare B", 200)});
  const auto at = [](int n) { return std::pow(1.05, n); };
  // Alex is 64 and Sam 61, so no undated line has started.
  EXPECT_EQ(callTotal("medicalCostsForYear", plan, 2029), 0);
  // 2030: Alex's Medigap only (Part B deferred by VA); Sam is 62.
  EXPECT_NEAR(callTotal("medicalCostsForYear", plan, 2030), 1800 * at(4), 1e-6);
  // 2033: Sam turns 65.
  EXPECT_NEAR(callTotal("medicalCostsForYear", plan, 2033), (1800 + 2400) * at(7), 1e-6);
  // Alex dies in 2031: his lines stop that year.
  plan["retirement"]["survivorScenario"] = {
      {"deceasedId", "primary"}, {"deceasedYear", 2031}, {"applySSASurvivorBenefit", true}};
  // The total is 0 because Alex's lines already stop in the year of death and Sam is only 63.
  EXPECT_EQ(callTotal("medicalCostsForYear", plan, 2031), 0);
  EXPECT_NEAR(callTotal("medicalCostsForYear", plan, 2033), 2400 * at(7), 1e-6);
}

TEST(VehicleCosts, LinesPaymentsAndLeaseCash) {
  Json plan = couple();
  // The second vehicle has a blank make, so its lines are labelled with the description instead.
  // Its expense is also marked as not inflating, unlike the first one's.
  plan["vehicles"] = parseJsonText(R"([
    {"id": "veh-1", "make": "Tesla", "description": "Leased car", "currentValue": 40000, "isLease": true, "leaseStartYear": 2027,
     "loanPayoffYear": 2029, "loanPayoffMonth": null, "monthlyPayment": 400, "cashUpFront": 3000, "disposeYear": null,
     "expenses": [{"description": "Insurance", "amount": 100, "frequency": "monthly", "inflationApplies": true, "priority": "Required"}]},
    {"id": "veh-2", "make": "  ", "description": "Old truck", "currentValue": 8000, "isLease": false, "leaseStartYear": null,
     "loanPayoffYear": 2029, "loanPayoffMonth": 6, "monthlyPayment": 500, "cashUpFront": 0, "disposeYear": 2031,
     "expenses": [{"description": "Gas", "amount": 150, "frequency": "monthly", "inflationApplies": false, "priority": "Optional"}]}
  ])");
  const Json y2027 =
      bindings::callValue("vehicleCostsForYear", {{"plan", plan}, {"year", 2027}, {"currentYear", 2026}});
  // Insurance is 100 x 12 x 1.03 = 1,236, and gas stays at 150 x 12 = 1,800. Loan and lease
  // payments do not inflate: (400 + 500) x 12 = 10,800. The cash up front appears because 2027 is
  // the lease's start year. Expense lines come before payment lines, and the loop below relies on
  // that order.
  const Json expected2027 = parseJsonText(R"([
    {"description": "Tesla \u2014 Insurance", "annual": 1236, "priority": "Required", "source": "expense"},
    {"description": "Old truck \u2014 Gas", "annual": 1800, "priority": "Optional", "source": "expense"},
    {"description": "Tesla lease \u2014 cash up front", "annual": 3000, "priority": "Required", "source": "payment"},
    {"description": "Monthly car payments", "annual": 10800, "priority": "Required", "source": "payment"}
  ])");
  // The sizes must agree before the loop indexes both lists, so a mismatch ends the test here.
  ASSERT_EQ(y2027["byLine"].size(), expected2027.size());
  for (size_t i = 0; i < expected2027.size(); ++i) {
    EXPECT_EQ(y2027["byLine"][i]["description"], expected2027[i]["description"]);
    EXPECT_NEAR(y2027["byLine"][i]["annual"].get<double>(), expected2027[i]["annual"].get<double>(), 1e-9);
    EXPECT_EQ(y2027["byLine"][i]["source"], expected2027[i]["source"]);
  }
  // Car payments include the cash up front: 10,800 + 3,000.
  EXPECT_NEAR(y2027["carPaymentsAnnual"].get<double>(), 13800, 1e-9);
  EXPECT_NEAR(y2027["totalAnnual"].get<double>(), 1236 + 1800 + 13800, 1e-9);

  // 2026: the lease has not started; the truck pays 12 months. 2029: the truck's
  // loan ends in June, the lease pays its last full year.
  EXPECT_NEAR(callTotal("vehicleCostsForYear", plan, 2026, "carPaymentsAnnual"), 6000, 1e-9);
  // The lease has no payoff month and pays 12 x 400 = 4,800; the loan ends in month 6 and pays 6 x
  // 500 = 3,000.
  EXPECT_NEAR(callTotal("vehicleCostsForYear", plan, 2029, "carPaymentsAnnual"), 4800 + 3000, 1e-9);
  // 2032: the truck was disposed of in 2031 and the lease ended in 2029.
  EXPECT_EQ(callTotal("vehicleCostsForYear", plan, 2032), 0);
  EXPECT_EQ(bindings::callValue("carPaymentMonthsInYear", {{"vehicle", plan["vehicles"][1]}, {"year", 2029}}), 6);
}

TEST(LtcCosts, RunningBenefitTotalsComeBack) {
  Json plan = couple();
  // The second scenario is switched off. Its window, 2028 to 2047, covers the years asked for
  // below, so its 100,000 a year would show up in the totals if the flag were ignored.
  plan["ltcScenarios"] = parseJsonText(R"([
    {"id": "ltc-1", "enabled": true, "forIndividual": "primary", "startAge": 80, "durationYears": 2,
     "annualCostTodayDollars": 100000, "costInflationRate": 0, "monthlyInsuranceBenefit": 5000,
     "eliminationPeriodDays": 90, "benefitInflationRider": null, "insuranceLifetimeMaxBenefit": 100000},
    {"id": "ltc-off", "enabled": false, "forIndividual": "spouse", "startAge": 60, "durationYears": 20,
     "annualCostTodayDollars": 100000, "costInflationRate": 0, "monthlyInsuranceBenefit": 0,
     "eliminationPeriodDays": 0, "benefitInflationRider": null, "insuranceLifetimeMaxBenefit": null}
  ])");
  // Alex turns 80 in 2045, so 2044 is the last year without care.
  Json args = {{"plan", plan}, {"year", 2044}, {"currentYear", 2026}};
  EXPECT_EQ(bindings::callValue("ltcCostsForYear", args)["totalNetAnnual"], 0);
  args["year"] = 2045;  // first care year: 275 of 365 days paid
  const Json first = bindings::callValue("ltcCostsForYear", args);
  const double benefit1 = 60000.0 * 275 / 365;
  EXPECT_NEAR(first["byScenario"][0]["insuranceBenefitAnnual"].get<double>(), benefit1, 1e-9);
  EXPECT_EQ(first["byScenario"][0]["startYear"], 2045);
  args["year"] = 2046;
  // Without this total the second year would pay the full 60,000 instead of the 54,794.52 left
  // under the maximum.
  args["benefitsPaidSoFar"] = first["benefitsPaidSoFar"];
  const Json second = bindings::callValue("ltcCostsForYear", args);
  // The lifetime maximum leaves 100,000 - 45,205.48 for the second year.
  EXPECT_NEAR(second["byScenario"][0]["insuranceBenefitAnnual"].get<double>(), 100000 - benefit1, 1e-9);
  // The net cost is 100,000 - (100,000 - 45,205.48), which is the first year's benefit again.
  EXPECT_NEAR(second["totalNetAnnual"].get<double>(), benefit1, 1e-9);
}

TEST(PolicyPremiums, WaiverOnClaimAndTermLifeAfterDeath) {
  Json plan = couple();
  // Alex's care runs from 2045 through 2047, and the policy below is linked to it by the scenario
  // id, so those are the years in which its premium is waived.
  plan["ltcScenarios"] = Json::array({{{"id", "ltc-1"},
                                       {"enabled", true},
                                       {"forIndividual", "primary"},
                                       {"startAge", 80},
                                       {"durationYears", 3},
                                       {"monthlyInsuranceBenefit", 4000}}});
  plan["policies"] = Json::array({{{"id", "pol-1"},
                                   {"description", "LTC policy"},
                                   {"premiumAmount", 250},
                                   {"premiumFrequency", "monthly"},
                                   {"chargePremiumToBudget", true},
                                   {"premiumStartYear", 2026},
                                   {"premiumEndYear", nullptr},
                                   {"waivePremiumWhileOnClaim", true},
                                   {"ltcBenefitScenarioIds", {"ltc-1"}}}});
  plan["termLife"] = Json::array({{{"id", "tl-1"},
                                   {"description", "Term"},
                                   {"insured", "primary"},
                                   {"faceAmount", 500000},
                                   {"inForce", true},
                                   {"chargePremiumToBudget", true},
                                   {"coverageEndYear", 2040},
                                   {"annualPremium", 1200}}});
  plan["retirement"]["survivorScenario"] = {
      {"deceasedId", "primary"}, {"deceasedYear", 2046}, {"applySSASurvivorBenefit", true}};
  // The policy costs 250 x 12 = 3,000 and the term cover 1,200. Premiums are level: the plan's 3 %
  // inflation is not applied, and 2041 gives the same 3,000.
  EXPECT_EQ(callTotal("policyPremiumsForYear", plan, 2030), 3000 + 1200);
  EXPECT_EQ(callTotal("policyPremiumsForYear", plan, 2041), 3000);  // term coverage over
  EXPECT_EQ(callTotal("policyPremiumsForYear", plan, 2045), 0);     // on claim: waived
  // The three care years are over, so the waiver ends and the policy is charged again.
  EXPECT_EQ(callTotal("policyPremiumsForYear", plan, 2048), 3000);
  // With no end year the term cover stays open, so the insured's death in 2046 is what ends it.
  plan["termLife"][0]["coverageEndYear"] = nullptr;
  // The policy is still waived in 2046, which leaves the term premium alone in the total.
  EXPECT_EQ(callTotal("policyPremiumsForYear", plan, 2046), 1200);  // the death year still pays
  EXPECT_EQ(callTotal("policyPremiumsForYear", plan, 2047), 0);
}

TEST(OneTimeEducationDependants, YearsAndGrowth) {
  Json plan = couple();
  plan["oneTimeEvents"] = parseJsonText(R"([
    {"id": "e1", "year": 2028, "description": "Roof", "category": "home-repair", "amountTodayDollars": 10000, "inflationApplies": true, "priority": "Required"},
    {"id": "e2", "year": 2028, "description": "Trip", "category": "travel", "amountTodayDollars": 5000, "inflationApplies": false, "priority": "Optional"},
    {"id": "e3", "year": 2028, "description": "Nothing", "category": "other", "amountTodayDollars": 0}
  ])");
  const Json events =
      bindings::callValue("oneTimeEventsForYear", {{"plan", plan}, {"year", 2028}, {"currentYear", 2026}});
  // The event with an amount of 0 is left out, so two of the three remain.
  EXPECT_EQ(events["byEvent"].size(), 2u);
  // Two years at 3 % give 10,000 x 1.0609 = 10,609; the trip does not inflate and is counted under
  // the optional total.
  EXPECT_NEAR(events["requiredAnnual"].get<double>(), 10609, 1e-9);
  EXPECT_EQ(events["optionalAnnual"], 5000);

  plan["children"] = Json::array({{{"id", "c1"},
                                   {"name", "Kim"},
                                   {"dateOfBirth", "2010-05-05"},
                                   {"collegeStartAge", 18},
                                   {"collegeYears", 4},
                                   {"annualCostTodayDollars", 30000},
                                   {"educationInflationRate", 0.05}}});
  EXPECT_EQ(callTotal("educationCostsForYear", plan, 2027), 0);
  // College starts in 2010 + 18 = 2028, and the cost grows at the child's own 5 % rate: 30,000 x
  // 1.1025 = 33,075.
  EXPECT_NEAR(callTotal("educationCostsForYear", plan, 2028), 33075, 1e-9);
  plan["dependents"] = Json::array({{{"id", "d1"},
                                     {"name", "Mum"},
                                     {"startYear", 2027},
                                     {"years", 2},
                                     {"annualCostTodayDollars", 20000},
                                     {"costInflationRate", 0.05}}});
  // Growth is counted from 2026 and not from the start of support in 2027: 20,000 x 1.1025 =
  // 22,050, where one year would give 21,000. The two years of support are 2027 and 2028.
  EXPECT_NEAR(callTotal("dependentSupportForYear", plan, 2028), 22050, 1e-9);
  EXPECT_EQ(callTotal("dependentSupportForYear", plan, 2029), 0);
}

// A plan or record the schema rejects comes back as its issue report, never as the
// figures of a half-read record; years must be whole.
TEST(HouseholdBoundary, WhatTheSchemaRejectsComesBackAsItsIssues) {
  // Removing the second person's name should be reported with the path individuals.1.name, as list
  // positions count from 0.
  Json unnamed = couple();
  unnamed["individuals"][1].erase("name");
  struct Case {
    const char* fn;
    Json args;
    const char* error;
  };
  // The messages are compared whole, so the path, the bullet and the line break are part of what
  // callers can rely on.
  const Case cases[] = {
      {"medicalCostsForYear",
       {{"plan", unnamed}, {"year", 2030}, {"currentYear", 2026}},
       "Plan failed schema validation:\n  • individuals.1.name — Required"},
      {"carPaymentMonthsInYear",
       {{"vehicle", {{"id", "veh-1"}, {"description", "Car"}}}, {"year", 2029}},
       "The value of vehicle failed schema validation:\n  • currentValue — Required"},
      {"policyPremiumsForYear", {{"plan", couple()}, {"year", 2030.5}}, "The value of year must be a whole number."},
  };
  for (const auto& c : cases) {
    try {
      bindings::callValue(c.fn, c.args);
      // Reaching this line means the call returned a result instead of throwing, which is a
      // failure even if the figures look right.
      ADD_FAILURE() << c.fn << " gave an answer";
    } catch (const Error& e) { EXPECT_EQ(std::string(e.what()), c.error) << c.fn; }
  }
}

}  // namespace
}  // namespace vel::engine
