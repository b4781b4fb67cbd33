// The year's line-item budget: the spending-phase curve on the Optional lines, the
// housing that replaces a sold home, lines, costs and medical items on a custom schedule,
// and each entry's id and label.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "bindings/registry.hpp"
#include "engine_fixtures.hpp"

namespace vel {
namespace {

// The two-homes household (no inflation, retired from 2030) with one home sold in 2031
// and a 10,000 Optional travel line beside its 40,000 Required living line.
Json household() {
  Json plan = fixturePlan("two_homes");
  plan["homes"].erase(1);
  plan["budget"].push_back({{"id", "b2"},
                            {"category", "Travel"},
                            {"description", "Travel"},
                            {"amount", 10000},
                            {"frequency", "annual"},
                            {"inflationApplies", false},
                            {"priority", "Optional"}});
  plan["retirement"]["horizonYears"] = 12;
  return plan;
}

Json budgetFor(const Json& plan, int year) {
  return bindings::callValue("budgetForYear", {{"plan", plan}, {"year", year}, {"currentYear", 2030}});
}

const Json* entry(const Json& budget, const std::string& id) {
  for (const Json& line : budget["byLine"])
    if (line["id"] == id) return &line;
  return nullptr;
}

TEST(BudgetYears, TheSpendingPhaseCurveScalesOnlyOptionalLines) {
  Json plan = household();
  plan["retirement"]["spendingPhaseCurve"] = {
      {"enabled", true},
      {"points",
       {{{"yearsIntoRetirement", 10}, {"multiplier", 0.8}}, {{"yearsIntoRetirement", 0}, {"multiplier", 1.0}}}}};
  // Points given out of order are read in order of their years.
  struct Case {
    int year;
    double travel;
  };
  for (const Case c : {Case{2030, 10000}, Case{2035, 9000}, Case{2040, 8000}, Case{2041, 8000}}) {
    const Json b = budgetFor(plan, c.year);
    SCOPED_TRACE(c.year);
    EXPECT_NEAR((*entry(b, "b2"))["annual"].get<double>(), c.travel, 1e-9);
    EXPECT_EQ((*entry(b, "b1"))["annual"], 40000);  // Required: never scaled
    EXPECT_NEAR(b["optionalAnnual"].get<double>(), c.travel, 1e-9);
  }
  // A curve that is not enabled changes nothing.
  plan["retirement"]["spendingPhaseCurve"]["enabled"] = false;
  EXPECT_EQ((*entry(budgetFor(plan, 2035), "b2"))["annual"], 10000);
  // Before retirement the multiplier is 1, whatever the first point says.
  plan["retirement"]["spendingPhaseCurve"] = {{"enabled", true},
                                              {"points", {{{"yearsIntoRetirement", 0}, {"multiplier", 0.5}}}}};
  plan["retirement"]["startYear"] = 2032;
  EXPECT_EQ((*entry(budgetFor(plan, 2031), "b2"))["annual"], 10000);
  EXPECT_EQ((*entry(budgetFor(plan, 2032), "b2"))["annual"], 5000);
}

TEST(BudgetYears, RentAfterTheSaleStartsTheNextYearInSaleYearDollars) {
  Json plan = household();
  plan["homes"][0]["mortgage"] = {{"currentBalance", 50000}, {"interestRate", 0}, {"monthlyPayment", 1000}};
  plan["homes"][0]["ongoingCosts"] = {{{"id", "hse-1"},
                                       {"description", "Property tax"},
                                       {"amount", 6000},
                                       {"frequency", "annual"},
                                       {"inflationApplies", false}}};
  plan["homes"][0]["salePlan"]["replacement"] = {{"kind", "rent"},
                                                 {"monthlyRent", 3000},
                                                 {"rentInflationRate", 0.03},
                                                 {"rentersInsurance",
                                                  {{"id", "hse-2"},
                                                   {"description", "Insurance"},
                                                   {"amount", 0},
                                                   {"frequency", "annual"},
                                                   {"priority", "Optional"}}}};
  // The sale year still pays the old home: its mortgage and its costs, with their ids
  // and labels.
  const Json sale = budgetFor(plan, 2031);
  ASSERT_NE(entry(sale, "h1::mortgage"), nullptr);
  EXPECT_EQ((*entry(sale, "h1::mortgage"))["description"], "Mortgage (House)");
  EXPECT_EQ((*entry(sale, "h1::mortgage"))["annual"], 12000);
  EXPECT_EQ((*entry(sale, "h1::cost::Property tax"))["description"], "Property tax (House)");
  EXPECT_EQ(entry(sale, "h1::replacement::rent"), nullptr);
  EXPECT_EQ(sale["totalAnnual"], 40000 + 10000 + 12000 + 6000);
  // The next year: 3,000 a month at one year of rent inflation, 37,080, Required; the
  // renters insurance is listed even at 0; the old home costs nothing.
  const Json after = budgetFor(plan, 2032);
  const Json& rent = *entry(after, "h1::replacement::rent");
  EXPECT_EQ(rent["description"], "Rent (after sale of House)");
  EXPECT_NEAR(rent["annual"].get<double>(), 37080, 1e-6);
  EXPECT_EQ(rent["priority"], "Required");
  EXPECT_EQ(rent["category"], "Housing");
  const Json* insurance = entry(after, "h1::replacement::renters-insurance");
  ASSERT_NE(insurance, nullptr);
  EXPECT_EQ((*insurance)["description"], "Renters insurance (after sale of House)");
  EXPECT_EQ((*insurance)["priority"], "Optional");
  EXPECT_EQ(entry(after, "h1::mortgage"), nullptr);
  EXPECT_NEAR(after["totalAnnual"].get<double>(), 40000 + 10000 + 37080, 1e-6);
  EXPECT_NEAR(after["requiredAnnual"].get<double>(), 40000 + 37080, 1e-6);
  // And the projection spends it: the year's budget row carries the rent.
  const Json r = bindings::callValue("simulate", {{"plan", plan}, {"options", {{"currentYear", 2030}}}});
  EXPECT_NEAR(r["yearResults"][2]["budget"].get<double>(), 40000 + 10000 + 37080, 1e-6);
  EXPECT_NEAR(r["yearResults"][2]["trace"]["budgetDetail"]["byCategory"]["Housing"].get<double>(), 37080, 1e-6);
}

TEST(BudgetYears, ABoughtReplacementPaysItsCostsFromItsPurchaseYear) {
  Json plan = household();
  plan["homes"][0]["salePlan"]["replacement"] = {{"kind", "buy"},
                                                 {"purchaseYear", 2033},
                                                 {"purchasePrice", 300000},
                                                 {"downPayment", 300000},
                                                 {"ongoingCosts",
                                                  {{{"id", "hse-3"},
                                                    {"description", "HOA"},
                                                    {"amount", 200},
                                                    {"frequency", "monthly"},
                                                    {"inflationApplies", false}}}}};
  EXPECT_EQ(budgetFor(plan, 2032)["totalAnnual"], 50000);
  const Json bought = budgetFor(plan, 2033);
  const Json* hoa = entry(bought, "h1::replacement::HOA");
  ASSERT_NE(hoa, nullptr);
  EXPECT_EQ((*hoa)["description"], "HOA (replacement home)");
  EXPECT_EQ((*hoa)["annual"], 2400);
  // "none" adds nothing after the sale.
  plan["homes"][0]["salePlan"]["replacement"] = {{"kind", "none"}};
  EXPECT_EQ(budgetFor(plan, 2033)["totalAnnual"], 50000);
}

// A line or cost on a custom schedule is paid as often as its dates fall in the year,
// not its frequency's times a year.
TEST(BudgetYears, ScheduledLinesAndCostsPayTheirDatesInEachYear) {
  Json plan = household();
  auto line = [](const char* id, double amount, const char* frequency, const char* priority, Json schedule) {
    return Json{{"id", id},
                {"category", "Care"},
                {"description", id},
                {"amount", amount},
                {"frequency", frequency},
                {"inflationApplies", false},
                {"priority", priority},
                {"schedule", std::move(schedule)}};
  };
  // Eight monthly visits from July 2031: six in 2031, two in 2032.
  plan["budget"].push_back(
      line("Therapy", 150, "monthly", "Required",
           {{"startDate", "2031-07-01"}, {"unit", "month"}, {"endsAfter", 8}, {"repeatsAnnually", false}}));
  // Every other week from 1 March to the year's end, each year (22 dates), until 15 April
  // 2033 (four dates that year).
  plan["budget"].push_back(line("Lawn", 50, "weekly", "Optional",
                                {{"startDate", "2029-03-01"},
                                 {"unit", "week"},
                                 {"every", 2},
                                 {"repeatsAnnually", true},
                                 {"endDate", "2033-04-15"}}));
  // Twice a year from October 2030 on the old home, sold in 2031.
  plan["homes"][0]["ongoingCosts"] = {
      {{"id", "hse-1"},
       {"description", "Gutters"},
       {"amount", 400},
       {"frequency", "annual"},
       {"inflationApplies", false},
       {"schedule", {{"startDate", "2030-10-15"}, {"unit", "month"}, {"every", 6}, {"repeatsAnnually", false}}}}};
  // The replacement bought in 2033 pays its HOA monthly from September 2033.
  plan["homes"][0]["salePlan"]["replacement"] = {
      {"kind", "buy"},
      {"purchaseYear", 2033},
      {"purchasePrice", 300000},
      {"downPayment", 300000},
      {"ongoingCosts",
       {{{"id", "hse-2"},
         {"description", "HOA"},
         {"amount", 200},
         {"frequency", "monthly"},
         {"inflationApplies", false},
         {"schedule", {{"startDate", "2033-09-01"}, {"unit", "month"}, {"repeatsAnnually", false}}}}}}};
  struct Case {
    int year;
    double therapy, lawn, gutters, hoa;
  };
  const Case cases[] = {
      {2030, 0, 22 * 50, 400, 0},        // before the visits start; one gutter date
      {2031, 6 * 150, 22 * 50, 800, 0},  // the sale year still pays the old home
      {2032, 2 * 150, 22 * 50, 0, 0},    // the visits end in February
      {2033, 0, 4 * 50, 0, 4 * 200},     // the lawn ends mid-April; the HOA starts in September
      {2034, 0, 0, 0, 12 * 200},
  };
  const Json r = bindings::callValue("simulate", {{"plan", plan}, {"options", {{"currentYear", 2030}}}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year);
    const Json b = budgetFor(plan, c.year);
    EXPECT_EQ((*entry(b, "Therapy"))["annual"], c.therapy);
    EXPECT_EQ((*entry(b, "Lawn"))["annual"], c.lawn);  // listed even with no dates in the year
    const Json* gutters = entry(b, "h1::cost::Gutters");
    EXPECT_EQ(gutters ? (*gutters)["annual"].get<double>() : 0.0, c.gutters);
    const Json* hoa = entry(b, "h1::replacement::HOA");
    EXPECT_EQ(hoa ? (*hoa)["annual"].get<double>() : 0.0, c.hoa);
    const double total = 50000 + c.therapy + c.lawn + c.gutters + c.hoa;
    EXPECT_EQ(b["totalAnnual"], total);
    EXPECT_EQ(b["optionalAnnual"], 10000 + c.lawn);
    // The projection spends the same budget in the year.
    EXPECT_EQ(r["yearResults"][c.year - 2030]["budget"], total);
  }
}

// A medical item on a custom schedule is paid on its dates in each year, within the
// item's own years; an item without a schedule keeps its frequency's count.
TEST(BudgetYears, ScheduledMedicalItemsPayTheirDatesInEachYear) {
  Json plan = household();  // Cy, born 1960, is on Medicare in every projected year
  plan["retirement"]["healthInflationRate"] = 0;
  auto item = [](const char* description, double amount, const char* frequency, Json schedule) {
    Json m{{"id", std::string("med-") + description},
           {"description", description},
           {"amount", amount},
           {"frequency", frequency}};
    if (!schedule.is_null()) m["schedule"] = std::move(schedule);
    return m;
  };
  // Eight monthly sessions from July 2031: six in 2031, two in 2032.
  Json physio = item("Physio", 120, "monthly",
                     {{"startDate", "2031-07-01"}, {"unit", "month"}, {"endsAfter", 8}, {"repeatsAnnually", false}});
  // One date: hearing aids on 20 May 2033.
  Json hearing = item("Hearing aids", 4000, "annual",
                      {{"startDate", "2033-05-20"}, {"unit", "month"}, {"endsAfter", 1}, {"repeatsAnnually", false}});
  // Every 1 October, entered as monthly, until the item's end year 2034.
  Json flu = item("Flu shot", 60, "monthly",
                  {{"startDate", "2030-10-01"}, {"unit", "month"}, {"every", 12}, {"repeatsAnnually", true}});
  flu["endYear"] = 2034;
  // Every other Monday from 5 January 2032 to 30 June 2033: 26 dates, then 13.
  Json dressings = item("Dressings", 25, "everyNWeeks",
                        {{"startDate", "2032-01-05"},
                         {"unit", "week"},
                         {"every", 2},
                         {"repeatsAnnually", false},
                         {"endDate", "2033-06-30"}});
  dressings["weekInterval"] = 2;
  plan["medical"]["combined"] = {physio, hearing, flu, dressings, item("Medigap", 200, "monthly", nullptr)};
  struct Case {
    int year;
    double physio, hearing, flu, dressings;
  };
  const Case cases[] = {
      {2030, 0, 0, 60, 0},              // the flu shot alone
      {2031, 6 * 120, 0, 60, 0},        // physio from July
      {2032, 2 * 120, 0, 60, 26 * 25},  // physio ends in February; dressings all year
      {2033, 0, 4000, 60, 13 * 25},     // the hearing aids' one date; dressings end in June
      {2034, 0, 0, 60, 0},              // the flu shot's last year
      {2035, 0, 0, 0, 0},               // Medigap alone
  };
  const Json r = bindings::callValue("simulate", {{"plan", plan}, {"options", {{"currentYear", 2030}}}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year);
    const Json m =
        bindings::callValue("medicalCostsForYear", {{"plan", plan}, {"year", c.year}, {"currentYear", 2030}});
    std::map<std::string, double> paid;
    for (const Json& row : m["byLine"]) paid[row["description"].get<std::string>()] = row["annual"].get<double>();
    EXPECT_EQ(paid["Physio"], c.physio);
    EXPECT_EQ(paid["Hearing aids"], c.hearing);
    EXPECT_EQ(paid["Flu shot"], c.flu);
    EXPECT_EQ(paid["Dressings"], c.dressings);
    EXPECT_EQ(paid["Medigap"], 12 * 200);
    const double total = c.physio + c.hearing + c.flu + c.dressings + 12 * 200;
    EXPECT_EQ(m["totalAnnual"], total);
    // The projection spends the same medical costs in the year.
    EXPECT_EQ(r["yearResults"][c.year - 2030]["trace"]["budgetDetail"]["medical"], total);
  }
}

TEST(BudgetYears, TheTracedBudgetDetailNamesEveryComponent) {
  Json plan = household();
  plan["homes"][0]["mortgage"] = {{"currentBalance", 50000}, {"interestRate", 0}, {"monthlyPayment", 1000}};
  const Json r = bindings::callValue("simulate", {{"plan", plan}, {"options", {{"currentYear", 2030}}}});
  const Json& detail = r["yearResults"][0]["trace"]["budgetDetail"];
  // The fixed policy spends the line-item total, so the scale is 1.
  EXPECT_EQ(detail["total"], 62000);
  EXPECT_EQ(detail["lineItemTotal"], 62000);
  EXPECT_EQ(detail["mortgage"], 12000);
  EXPECT_EQ(detail["base"], 50000);
  EXPECT_EQ(detail["byCategory"], Json({{"Living", 40000}, {"Travel", 10000}}));
  for (const char* key : {"irmaa", "medical", "ltc", "oneTime", "education", "dependentSupport", "vehicle",
                          "policyPremiums", "vehiclePayments", "vehicleOperating", "debt"})
    EXPECT_EQ(detail[key], 0) << key;
  // A HELOC payment is a debt payment: spent, and reported under `debt` beside the
  // categories rather than dropped from the breakdown.
  Json borrowing = plan;
  borrowing["homes"][0]["heloc"] = {{"currentBalance", 20000}, {"interestRate", 0}, {"monthlyPayment", 500}};
  const Json withHeloc = bindings::callValue("simulate", {{"plan", borrowing}, {"options", {{"currentYear", 2030}}}});
  const Json& helocDetail = withHeloc["yearResults"][0]["trace"]["budgetDetail"];
  EXPECT_EQ(helocDetail["total"], 68000);
  EXPECT_EQ(helocDetail["debt"], 6000);
  EXPECT_EQ(helocDetail["mortgage"], 12000);
  EXPECT_EQ(helocDetail["byCategory"], Json({{"Living", 40000}, {"Travel", 10000}}));
  // An untraced run carries no category breakdown.
  const Json quiet =
      bindings::callValue("simulate", {{"plan", plan}, {"options", {{"currentYear", 2030}, {"trace", false}}}});
  EXPECT_FALSE(quiet["yearResults"][0]["trace"]["budgetDetail"].contains("byCategory"));
}

}  // namespace
}  // namespace vel
