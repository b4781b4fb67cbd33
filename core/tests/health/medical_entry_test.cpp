/*
 * Checks how premiums, cover before Medicare and yearly cost totals are read from a plan and
 * written back, and how entry labels and anchors are formed. The setters return a changed plan, so
 * a test can chain them and still compare with the plan it began with. Most medical cases start
 * from one couple, with Ann's annual Part B line beside Bob's monthly ones, so that conversion
 * between year and month is exercised.
 */
#include <gtest/gtest.h>

#include "health/entry_labels.hpp"
#include "health/medical_entry.hpp"
#include "health_fixtures.hpp"

namespace vel::health {
namespace {

using testing::editedPlan;
using testing::PlanEdit;

// The amount belongs to the frequency: 2,400 with "annual" means 200 a month.
Json medicalLine(const char* id, const char* description, double amount, const char* frequency = "monthly") {
  return {{"id", id}, {"description", description}, {"amount", amount}, {"frequency", frequency}};
}

// A couple: Ann keeps her own annual Part B line; Bob has the automatic lines.
plan::Plan couple(const PlanEdit& more = nullptr) {
  return editedPlan([&](Json& p) {
    p["individuals"].push_back({{"id", "spouse"}, {"name", "Bob"}, {"dateOfBirth", "1958-05-01"}});
    // Json::array makes the one-element list explicit, because bare braces around a single Json
    // value can be taken as that value itself. The id is not an automatic one, unlike Bob's.
    p["medical"]["individual1"] = Json::array({medicalLine("b-own", "Medicare B", 2400, "annual")});
    p["medical"]["individual2"] = {medicalLine("med-medicare-part-b-individual2", "Medicare B", 202.9),
                                   medicalLine("med-medicare-part-d-individual2", "Medicare D", 40)};
    if (more) more(p);
  });
}

// CMS puts the 2026 standard Part B premium at $202.90 a month.
TEST(MedicalDepth, MedicarePremiumsByPerson) {
  const auto refData = refdata::bundledRefData();
  const plan::Plan plan = couple();
  EXPECT_EQ(partBMonthly(plan, 0, refData->typed), 200);  // her annual 2,400 ÷ 12
  EXPECT_EQ(partBMonthly(plan, 1, refData->typed), 202.9);
  EXPECT_EQ(partDMonthly(plan, 1), 40);
  EXPECT_EQ(partDMonthly(plan, 0), 55);  // no line: the default
  EXPECT_EQ(partBMonthly(editedPlan(nullptr), 0, refData->typed), 202.9);

  // Part D written: into the automatic line; created for Ann, at 55 for a negative amount.
  EXPECT_EQ(setPartDMonthly(plan, 1, 61).medical.individual2[1].amount, 61);
  // The new line is appended after Part B, takes the automatic id and is flagged as deducted from
  // Social Security.
  const plan::Plan hers = setPartDMonthly(plan, 0, -3);
  ASSERT_EQ(hers.medical.individual1.size(), 2u);
  EXPECT_EQ(hers.medical.individual1[1].id, "med-medicare-part-d-individual1");
  EXPECT_EQ(hers.medical.individual1[1].amount, 55);
  EXPECT_TRUE(hers.medical.individual1[1].ssDeduction);
  // Her own annual Part D line is written as a year's worth.
  const plan::Plan annualD =
      couple([](Json& p) { p["medical"]["individual1"].push_back(medicalLine("d-own", "Medicare D", 600, "annual")); });
  // 70 a month becomes 840 a year (70 × 12). It lands in the existing line at index 1, although
  // that line's id is not an automatic one, instead of adding a second Part D line.
  EXPECT_EQ(setPartDMonthly(annualD, 0, 70).medical.individual1[1].amount, 840);
  EXPECT_EQ(plan::toJson(annualD).dump(),
            plan::toJson(couple([](Json& p) {
              p["medical"]["individual1"].push_back(medicalLine("d-own", "Medicare D", 600, "annual"));
            })).dump())
      << "the writer changed its input";

  // Deducted from Social Security: the line's flag; no line, no change.
  EXPECT_FALSE(isSsDeducted(plan, 0, MedicarePart::B));
  EXPECT_TRUE(isSsDeducted(setSsDeducted(plan, 0, MedicarePart::B, true), 0, MedicarePart::B));
  // Unlike setPartDMonthly, this setter creates nothing: Ann has no Part D line, so the plan comes
  // back equal.
  EXPECT_EQ(setSsDeducted(plan, 0, MedicarePart::D, true), plan);
  EXPECT_FALSE(isSsDeducted(plan, 0, MedicarePart::D));
}

TEST(MedicalDepth, CoverBeforeMedicare) {
  const plan::Plan plan = couple();
  const plan::Individual& ann = plan.individuals[0];
  EXPECT_EQ(preMedicareCoverageOf(plan, ann), plan::PreMedicareCoverage::unknown);
  // The plan-wide cover, when unknown, is read off the plan.
  const auto readOff = [&](const PlanEdit& edit) { return planPreMedicareCoverage(couple(edit)); };
  // Each edit gives one sign for the plan-wide reading: the subsidy switch, the COBRA switch, or a
  // combined line with the pre-Medicare premium id.
  EXPECT_EQ(readOff([](Json& p) { p["settings"]["acaSubsidy"]["enabled"] = true; }), plan::PreMedicareCoverage::aca);
  EXPECT_EQ(readOff([](Json& p) { p["settings"]["cobra"]["enabled"] = true; }), plan::PreMedicareCoverage::cobra);
  EXPECT_EQ(readOff([](Json& p) {
              p["medical"]["combined"] =
                  Json::array({medicalLine("med-pre-medicare-premium", "Employer premium", 500)});
            }),
            plan::PreMedicareCoverage::employer);

  // VA cover sets the VA flags; a marketplace cover switches the subsidy on.
  const plan::Plan va = setPreMedicareCoverage(plan, "primary", plan::PreMedicareCoverage::va);
  EXPECT_TRUE(va.individuals[0].vaCoverage.enabled);
  EXPECT_TRUE(va.individuals[0].vaCoverage.defersMedicarePartB);
  EXPECT_TRUE(va.individuals[0].vaCoverage.defersMedicarePartD);
  EXPECT_EQ(preMedicareCoverageOf(va, va.individuals[0]), plan::PreMedicareCoverage::va);
  const plan::Plan aca = setPreMedicareCoverage(va, "spouse", plan::PreMedicareCoverage::aca);
  EXPECT_TRUE(aca.settings.acaSubsidy.enabled);
  EXPECT_FALSE(aca.settings.cobra.enabled);
  // Ann takes her employer's cover: employer cover comes and the premium line stays.
  // (Bob is on Medicare already, so only Ann's cover counts.)
  const plan::Plan employer = setPreMedicareCoverage(
      couple([](Json& p) {
        p["medical"]["combined"] =
            Json::array({medicalLine("med-pre-medicare-premium", "Employer premium", 6000, "annual")});
        p["individuals"][1]["preMedicareCoverage"] = "onMedicare";
      }),
      "primary", plan::PreMedicareCoverage::employer);
  EXPECT_FALSE(employer.individuals[0].vaCoverage.enabled);
  EXPECT_TRUE(employer.retirement.employerHealthCoverage);
  ASSERT_EQ(employer.medical.combined.size(), 1u);
  // Nobody on employer cover: the premium line goes.
  const plan::Plan cobra = setPreMedicareCoverage(employer, "primary", plan::PreMedicareCoverage::cobra);
  // Leaving employer cover undoes both of its traces, the plan flag and the premium line, and the
  // COBRA switch comes on in the same call.
  EXPECT_TRUE(cobra.settings.cobra.enabled);
  EXPECT_FALSE(cobra.retirement.employerHealthCoverage);
  EXPECT_TRUE(cobra.medical.combined.empty());

  // The employer premium: the person's own figure when above 0, the premium line's
  // monthly amount when they have none, else nothing.
  EXPECT_EQ(employerPremiumOf(employer, employer.individuals[0]), 500);
  // The person's own 650 wins over the 500 from the premium line, which is still in the plan.
  const plan::Plan stored = setEmployerPremium(employer, "primary", 650);
  EXPECT_EQ(employerPremiumOf(stored, stored.individuals[0]), 650);
  const plan::Plan zero = setEmployerPremium(employer, "primary", -1);
  // A negative premium is stored as an explicit 0, not as unset. That zero blocks the fallback:
  // the line of 6,000 a year is still in the plan, yet the premium reads as nothing and not as
  // 500.
  EXPECT_EQ(zero.individuals[0].preMedicareEmployerPremiumMonthly, schema::Maybe<double>(0.0));
  EXPECT_EQ(employerPremiumOf(zero, zero.individuals[0]), std::nullopt);
  EXPECT_EQ(employerPremiumOf(plan, ann), std::nullopt);

  // Out of pocket: the person's figure, else the plan's; a negative one clears it.
  const plan::Plan withPlanOop = couple([](Json& p) { p["settings"]["preMedicareOopAnnualTodayDollars"] = 3000; });
  EXPECT_EQ(oopOf(withPlanOop, withPlanOop.individuals[0]), 3000);
  const plan::Plan own = setPersonOop(withPlanOop, "primary", 4500);
  EXPECT_EQ(oopOf(own, own.individuals[0]), 4500);
  // Here a negative figure becomes null rather than 0, unlike in the premium setter, so the plan's
  // 3,000 shows through again.
  const plan::Plan cleared = setPersonOop(own, "primary", -1);
  EXPECT_TRUE(cleared.individuals[0].preMedicareOopAnnualTodayDollars.isNull());
  EXPECT_EQ(oopOf(cleared, cleared.individuals[0]), 3000);
}

TEST(MedicalDepth, WhatKeepsThePlanLineByLine) {
  EXPECT_TRUE(simpleMedicalBlockers(editedPlan([](Json& p) {
                p["medical"]["individual1"] =
                    Json::array({medicalLine("med-medicare-part-b-individual1", "Medicare B", 202.9)});
                p["medical"]["combined"] = Json::array({medicalLine("med-pre-medicare-premium", "Premium", 500)});
              })).empty());
  // The dental line is what counts as line-by-line entry. A long-term-care event blocks even while
  // disabled, in contrast to the cost totals, where a disabled one adds nothing. The order of the
  // reasons is fixed: care, VA, lines.
  EXPECT_EQ(simpleMedicalBlockers(editedPlan([](Json& p) {
              p["medical"]["combined"] = Json::array({medicalLine("dental", "Dental", 40)});
              p["individuals"][0]["vaCoverage"] = {{"enabled", true}};
              p["ltcScenarios"] = parseJsonText(R"([{"id": "l1", "enabled": false}])");
            })),
            (std::vector<std::string>{"a long-term-care event", "VA coverage", "medical costs entered line by line"}));
}

// The yearly totals, each line through the plan's frequency table: a weekly line counts
// 52 times, a quarterly one 4.
TEST(EntryTotals, HousingVehicleMedicalAndExtras) {
  const plan::Plan plan = editedPlan([](Json& p) {
    p["rentedHome"]["ongoingCosts"] = {
        {{"id", "ins"}, {"description", "Insurance"}, {"amount", 30}, {"frequency", "monthly"}}};
    p["homes"] = {
        {{"id", "h"},
         {"description", "Cabin"},
         {"currentValue", 200000},
         {"costBasis", 150000},
         {"ongoingCosts", {{{"id", "tax"}, {"description", "Tax"}, {"amount", 600}, {"frequency", "quarterly"}}}},
         {"mortgage", {{"monthlyPayment", 900}}}}};
    p["vehicles"] = {{{"id", "v"},
                      {"description", "Car"},
                      {"currentValue", 10000},
                      {"monthlyPayment", 250},
                      {"expenses", {{{"description", "Fuel"}, {"amount", 40}, {"frequency", "weekly"}}}}}};
    // Worth 600 a year, yet absent from the expected total: the weekly 20 × 52 = 1,040 in the next
    // line is a per-person amount, and that makes the total ignore the combined list.
    p["medical"]["combined"] = Json::array({medicalLine("c", "Dental", 50)});
    p["medical"]["individual1"] = Json::array({medicalLine("a", "Drugs", 20, "weekly")});
    // Benefits are monthly and costs yearly. The first nets 100,000 − 60,000 = 40,000; the second
    // has 108,000 of benefit against 50,000 of cost and counts as 0, so its surplus does not lower
    // the first; the disabled third adds nothing.
    p["ltcScenarios"] = parseJsonText(R"([{"id": "l1", "annualCostTodayDollars": 100000,
                                           "monthlyInsuranceBenefit": 5000},
                                          {"id": "l2", "annualCostTodayDollars": 50000, "monthlyInsuranceBenefit": 9000},
                                          {"id": "l3", "enabled": false}])");
    p["settings"]["preMedicareOopAnnualTodayDollars"] = 2000;
    p["settings"]["cobra"] = {{"enabled", true}, {"monthlyPremiumTodayDollars", 1500}};
    p["individuals"][0]["vaCoverage"] = {{"enabled", true}, {"annualCopayTodayDollars", 300}};
  });
  // The rent of 1,500 comes from the fixture plan, not from the edits above; times 12 it is the
  // 18,000 checked below.
  EXPECT_EQ(monthlyHousingPayment(plan), 900 + 1500);
  const HousingAnnualTotals housing = housingAnnualTotals(plan);
  EXPECT_EQ(housing.expenses, 2400 + 360);
  EXPECT_EQ(housing.mortgage, 10800);
  EXPECT_EQ(housing.rent, 18000);
  EXPECT_EQ(housing.total, 2760 + 10800 + 18000);
  const VehicleAnnualTotals vehicle = vehicleAnnualTotals(plan);
  EXPECT_EQ(vehicle.expenses, 2080);
  EXPECT_EQ(vehicle.payments, 3000);
  EXPECT_EQ(vehicle.total, 5080);
  // A per-person line with an amount: the combined list is left out.
  EXPECT_EQ(medicalAnnualTotal(plan), 1040);
  const HealthExtrasAnnual extras = healthExtrasAnnual(plan);
  EXPECT_EQ(extras.ltcNetAnnual, 40000);  // 100,000 − 60,000; the second's benefit covers it
  EXPECT_EQ(extras.oopAnnual, 2000);
  EXPECT_EQ(extras.vaCopayAnnual, 300);
  EXPECT_EQ(extras.cobraAnnual, 18000);
  // The subsidy is not switched on here, so no marketplace amount enters the total: 40,000 + 2,000
  // + 300 + 18,000 = 60,300.
  EXPECT_EQ(extras.acaBenchmarkAnnual, 0);
  EXPECT_EQ(extras.total, 60300);
}

TEST(EntryLabels, TablesAndAnchors) {
  const EntryLabelTables& t = entryLabelTables();
  // The bucket table must have one entry per enum value, in the enum's order; a new bucket without
  // a table entry fails here.
  ASSERT_EQ(t.buckets.size(), plan::allBucketValues().size());
  for (std::size_t i = 0; i < t.buckets.size(); ++i)
    EXPECT_EQ(t.buckets[i].bucket, plan::toString(plan::allBucketValues()[i]));
  EXPECT_EQ(bucketLabel("roth-403b"), "Roth 403(b)");
  // An unknown key comes back unchanged.
  EXPECT_EQ(bucketLabel("crypto"), "crypto");
  ASSERT_EQ(t.bucketFamilies.size(), 6u);
  EXPECT_EQ(t.bucketFamilies[0].id, "deferred");
  EXPECT_EQ(t.bucketFamilies[0].buckets,
            (std::vector<std::string>{"traditional-ira", "401k", "tsp", "403b", "457b", "sep-ira", "simple-ira"}));
  EXPECT_EQ(t.bucketFamilies[1].buckets,
            (std::vector<std::string>{"roth-ira", "roth-401k", "roth-tsp", "roth-403b", "roth-457b"}));
  EXPECT_EQ(t.bucketFamilies[5].buckets, (std::vector<std::string>{"529"}));
  EXPECT_EQ(t.incomePresets[3].category, "fers-pension");
  EXPECT_EQ(t.incomePresets[3].immediateCola, false);
  EXPECT_EQ(coverageSourceLabel(plan::PreMedicareCoverage::aca), "Marketplace");

  // Letters are lowercased and a run of characters other than letters and digits becomes one
  // hyphen, with none left at either end: " & " gives one, the final "!" none. In the next name "
  // -- " also collapses to one, and the é is such a character, so "Café" ends at "caf".
  EXPECT_EQ(budgetCategoryAnchor("Home & Garden!"), "budget-cat-home-garden");
  EXPECT_EQ(budgetCategoryAnchor("  Kids' 529 -- fees "), "budget-cat-kids-529-fees");
  EXPECT_EQ(budgetCategoryAnchor("Café"), "budget-cat-caf");
}

}  // namespace
}  // namespace vel::health
