// The brochure's figures: its axis scale, snapshot rows and labelled years, the accent
// tints, which pages a plan draws, the budget timeline's items and the year rows against
// the projection they come from.
#include <gtest/gtest.h>

#include "bindings/registry.hpp"
#include "plan/examples.hpp"
#include "reports/brochure.hpp"

namespace vel::reports {
namespace {

// The year here matches the currentYear of 2026 that the calls below pass; keep them in step, or
// the plans are built for one year and projected from another.
constexpr const char* kBrochureNow = "2026-05-01T09:30:00.000Z";

plan::Plan brochurePlan(const char* id) { return plan::buildExamplePlan(id, kBrochureNow); }

// Goes through the binding registry by name with the plan as JSON, so plan serialization is
// exercised along with the figures. Each key of extra lands beside "plan" and "options" and
// replaces a key of the same name whole: passing "options" would drop currentYear and trace, not
// merge with them.
Json brochureCall(const plan::Plan& p, const Json& extra = Json::object()) {
  Json a = {{"plan", plan::toJson(p)}, {"options", {{"currentYear", 2026}, {"trace", false}}}};
  for (auto it = extra.begin(); it != extra.end(); ++it) a[it.key()] = it.value();
  return bindings::callValue("brochureFigures", a);
}

// The result is the next whole multiple of the value's leading power of ten: 501 is 5.01 hundreds,
// so 600, while 500 is already whole and stays. 9,999,999 carries into the next power. Zero and
// negative input give 1, so an axis never has zero height.
TEST(Brochure, ScaleRoundsUpAtTheLeadingDigit) {
  const struct {
    double x, expected;
  } cases[] = {{0, 1},
               {-3, 1},
               {1, 1},
               {480, 500},
               {500, 500},
               {501, 600},
               {0.3, 0.3},
               {7.2, 8},
               {3100000, 4000000},
               {1234567, 2000000},
               {9999999, 10000000}};
  // EXPECT_DOUBLE_EQ allows a few units in the last place, which matters for 0.3, as tenths have
  // no exact binary form. The streamed x names the failing case.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(brochureScaleMax(c.x), c.expected) << c.x;
}

// Both functions return zero-based row indexes, not calendar years, for a given number of
// projected years.
TEST(Brochure, SnapshotRowsAndAxisLabelsPickTheirYears) {
  EXPECT_EQ(brochureSnapshotRows(0), std::vector<int64_t>{});
  EXPECT_EQ(brochureSnapshotRows(1), (std::vector<int64_t>{0}));  // that year once
  EXPECT_EQ(brochureSnapshotRows(2), (std::vector<int64_t>{0, 1}));
  // The last row, index 4, is also the fifth year's, so it must not be added twice.
  EXPECT_EQ(brochureSnapshotRows(5), (std::vector<int64_t>{0, 2, 4}));
  EXPECT_EQ(brochureSnapshotRows(6), (std::vector<int64_t>{0, 2, 4, 5}));  // 1st, 3rd, 5th and 6th years
  // 31 years: every 4th (ceil(31 / 8)) and the last.
  EXPECT_EQ(brochureLabelledYears(31), (std::vector<int64_t>{0, 4, 8, 12, 16, 20, 24, 28, 30}));
  EXPECT_EQ(brochureLabelledYears(1), (std::vector<int64_t>{0}));
  // ceil(3 / 8) is 1, so a short plan has every year labelled.
  EXPECT_EQ(brochureLabelledYears(3), (std::vector<int64_t>{0, 1, 2}));
}

TEST(Brochure, AccentTintsMoveEachChannelTowardsWhite) {
  // Each channel c becomes c + (255 - c) × fraction, rounded: 0f is 15, and 15 + 240 × 0.72 =
  // 187.8, so 188 or bc.
  EXPECT_EQ(lightenColor("#0f766e", 0.72), "#bcd9d6");
  EXPECT_EQ(lightenColor("#0f766e", 0.94), "#f1f7f6");
  // Upper-case hex is accepted and comes back in lower case; white has no distance left to move.
  EXPECT_EQ(lightenColor("#FFFFFF", 0.5), "#ffffff");
  EXPECT_EQ(lightenColor("#000000", 0), "#000000");
  EXPECT_EQ(lightenColor("#000000", 0.5), "#808080");  // 127.5 rounds up
  // A missing # or a digit that isn't hex gives no colour at all, not a partly converted one.
  EXPECT_EQ(lightenColor("0f766e", 0.5), std::nullopt);
  EXPECT_EQ(lightenColor("#0f76zz", 0.5), std::nullopt);
  // A given band colour has its two tints computed, at the fractions 0.72 and 0.94 checked above.
  EXPECT_EQ(bindings::callValue("brochureAccent", {{"bandColor", "#0F766E"}}),
            Json({{"accent700", "#0f766e"}, {"accent100", "#bcd9d6"}, {"accent50", "#f1f7f6"}}));
  // With no band colour the main accent is the same, but the tints are fixed values, not computed
  // ones. Passing #0f766e explicitly is therefore not the same as leaving it out.
  EXPECT_EQ(bindings::callValue("brochureAccent", Json::object()),
            Json({{"accent700", "#0f766e"}, {"accent100", "#99f6e4"}, {"accent50", "#f0fdfa"}}));
}

// A plan with none of the conditions met: the ten unconditional pages, in order.
TEST(Brochure, ConditionalPagesNeedSomethingToShow) {
  plan::Plan p = brochurePlan("single-retiree");
  p.homes.clear();
  p.rentals.clear();
  p.vehicles.clear();
  p.oneTimeEvents.clear();
  p.equityGrants.clear();
  // A line with a start or stop year can become a budget timeline item, so both bounds are cleared
  // to keep that page out.
  for (plan::BudgetLineItem& b : p.budget) b.startYear = b.stopYear = std::nullopt;
  p.retirement.rothConversion.strategy = plan::RothConversionStrategy::none;
  const Json f = brochureCall(p);
  // The comparison covers order as well as membership. The IRMAA rows are printed on failure
  // because that page depends on the projected surcharges, which no field cleared above switches
  // off directly.
  EXPECT_EQ(f["sections"], Json({"projection-appendix", "assumptions", "timeline", "net-worth", "cashflow", "budget",
                                 "investments", "income", "taxes", "glossary"}))
      << f["irmaa"].dump();
  // The selection is kept as given: an unknown id chooses nothing, an empty one nothing at all.
  EXPECT_EQ(brochureCall(p, {{"sections", {"glossary", "nope", "taxes"}}})["sections"], Json({"taxes", "glossary"}));
  // An empty list differs from a missing key: without "sections" the call above got every page
  // that had something to show.
  EXPECT_EQ(brochureCall(p, {{"sections", Json::array()}})["sections"], Json::array());

  // A one-time event alone brings the budget timeline; a home, the properties page.
  plan::OneTimeEvent trip;
  trip.year = 2030;
  trip.description = "Anniversary trip";
  trip.amountTodayDollars = 12000;
  p.oneTimeEvents.push_back(trip);
  // A default home without a mortgage is enough for the properties page.
  p.homes.push_back(plan::Home{});
  // Neither id was in the full list above, so their presence here comes from the two additions.
  const Json g = brochureCall(p, {{"sections", {"timeline-gantt", "properties"}}});
  EXPECT_EQ(g["sections"], Json({"timeline-gantt", "properties"}));
}

TEST(Brochure, BudgetTimelineCountsPaymentsAsTheProjectionDoes) {
  plan::Plan p = brochurePlan("single-retiree");
  // Other sources of timeline items are emptied so that the four added below are the only ones,
  // and their positions can be checked by index.
  p.budget.clear();
  p.vehicles.clear();
  p.homes.clear();
  p.oneTimeEvents.clear();
  const int64_t start = p.retirement.startYear;
  // The horizon counts the start year, so the last projected year is one less than the sum.
  const int64_t end = start + p.retirement.horizonYears - 1;
  plan::BudgetLineItem everyTwoWeeks;
  everyTwoWeeks.category = "Healthcare";
  everyTwoWeeks.amount = 100;
  everyTwoWeeks.frequency = plan::Frequency::biWeekly;
  // Only the stop is set; the missing start is expected to resolve to the plan's first year.
  everyTwoWeeks.stopYear = start + 4;
  p.budget.push_back(everyTwoWeeks);
  plan::BudgetLineItem monthly;
  monthly.description = "Tuition";
  monthly.category = "Other";
  monthly.amount = 1000;
  monthly.frequency = plan::Frequency::monthly;
  monthly.startYear = start + 2;
  monthly.stopYear = start + 3;
  p.budget.push_back(monthly);
  plan::Home home;
  home.mortgage = plan::Mortgage{};
  home.mortgage->monthlyPayment = 2000;
  // The mortgage runs to start + 9 against start + 4 for the healthcare line, which decides their
  // order, as both begin in the first year.
  home.mortgage->payoffYear = start + 9;
  p.homes.push_back(home);
  plan::OneTimeEvent roof;
  // The roof has no description, so its label falls back to the category's JSON spelling,
  // home-repair.
  roof.year = start + 2;
  roof.amountTodayDollars = 15000;
  roof.category = plan::OneTimeEventCategory::home_repair;
  p.oneTimeEvents.push_back(roof);

  const Json items = brochureCall(p)["budgetTimeline"];
  // Fatal on a mismatch, since the checks below index up to items[3].
  ASSERT_EQ(items.size(), 4u) << items.dump();
  // By start year, the longer first: the mortgage outlasts the every-two-weeks line.
  EXPECT_EQ(items[0]["label"], "Home mortgage");
  EXPECT_EQ(items[0]["category"], "Housing");
  // 12 payments of 2,000.
  EXPECT_EQ(items[0]["annual"], 24000);
  EXPECT_EQ(items[1]["label"], "Healthcare");  // no description: its category
  EXPECT_EQ(items[1]["annual"], 2600);         // 26 payments, not 1
  EXPECT_EQ(items[1]["startYear"], start);
  // Tuition and the roof both begin at start + 2; tuition lasts two years and the roof one, so
  // tuition comes first.
  EXPECT_EQ(items[2]["label"], "Tuition");
  EXPECT_EQ(items[2]["annual"], 12000);
  EXPECT_EQ(items[3]["label"], "home-repair");
  EXPECT_EQ(items[3]["category"], "One-time");
  // A one-time item starts and stops in its own year.
  EXPECT_EQ(items[3]["stopYear"], start + 2);
  // Shows that the line's own stop year is kept and not stretched to the end of the plan; it needs
  // a horizon of more than five years.
  EXPECT_LT(items[1]["stopYear"].get<int64_t>(), end);
}

// Shares and notional value at the grant (or purchase) day's price, with each type's note.
TEST(Brochure, EquityGrantsReadTheirSharesAndNotionalValue) {
  plan::Plan p = brochurePlan("single-retiree");
  p.equityGrants.clear();
  plan::NsoGrant nso;
  nso.grantYear = 2024;
  nso.strikePrice = 12;
  nso.fmvPerShareAtGrant = 20;
  // Shares are summed over the vesting dates, 1,000 + 500 = 1,500, and valued at the grant price
  // of 20, not the strike of 12: 30,000.
  nso.vestingSchedule = {{2025, 1000}, {2026, 500}};
  nso.sellAtExercise = false;
  p.equityGrants.push_back({nso});
  plan::EsppGrant espp;
  espp.description = "Employee plan";
  espp.attributedTo = plan::IndividualId::spouse;  // no such person: the stored id
  espp.offeringStartYear = 2026;
  espp.purchaseYear = 2027;
  espp.shares = 100;
  espp.purchasePricePerShare = 34;
  espp.fmvPerShareAtPurchase = 40;
  espp.plannedSaleYear = 2028;
  p.equityGrants.push_back({espp});
  const Json f = brochureCall(p, {{"sections", {"equity-comp"}}});
  EXPECT_EQ(f["sections"], Json({"equity-comp"}));
  const Json& g = f["equityGrants"];
  ASSERT_EQ(g.size(), 2u);
  EXPECT_EQ(g[0]["kind"], "nso");
  // The grant names nobody, so it falls to the plan's first individual.
  EXPECT_EQ(g[0]["who"], p.individuals[0].name);
  EXPECT_EQ(g[0]["shares"], 1500);
  EXPECT_EQ(g[0]["strike"], 12);
  EXPECT_EQ(g[0]["notional"], 30000);
  EXPECT_EQ(g[0]["notes"], "Holds after exercise");
  EXPECT_EQ(g[1]["who"], "spouse");
  // The row's year is the start of the offering; the purchase year appears only in the note.
  EXPECT_EQ(g[1]["year"], 2026);
  // A purchase plan has no strike, which is reported as null, not as zero.
  EXPECT_TRUE(g[1]["strike"].is_null());
  EXPECT_EQ(g[1]["notional"], 4000);  // at the purchase day's market price, not the discounted one
  EXPECT_EQ(g[1]["notes"], "Purchase 2027");
}

// The year rows, charts and cover figures against the projection the page runs.
TEST(Brochure, FiguresMatchThePageProjection) {
  for (const char* id : {"comprehensive-couple", "high-net-worth-trusts", "claim-and-convert-couple"}) {
    SCOPED_TRACE(id);
    const plan::Plan p = brochurePlan(id);
    const Json f = brochureCall(p);
    // The options must equal those in brochureCall, or the two sides would come from different
    // projections.
    const Json sim = bindings::callValue(
        "simulate", {{"plan", plan::toJson(p)}, {"options", {{"currentYear", 2026}, {"trace", false}}}});
    const Json& years = sim["yearResults"];
    // Fatal, because the loop indexes both arrays by the same i.
    ASSERT_EQ(f["years"].size(), years.size());
    double largestNetWorth = 0, largestCash = 0;
    for (std::size_t i = 0; i < years.size(); ++i) {
      const Json& row = f["years"][i];
      const Json& y = years[i];
      EXPECT_EQ(row["year"], y["year"]);
      EXPECT_EQ(row["netWorth"], y["endingNetWorth"]);
      EXPECT_EQ(row["magi"], y["magi"]);
      EXPECT_EQ(row["rothConversion"], y["rothConversionAmount"]);
      // This column is the federal tax on ordinary income alone, not the year's total tax.
      EXPECT_EQ(row["federalTax"], y["tax"]["ordinaryIncomeTaxFederal"]);
      const Json& b = y["endingBalances"];
      EXPECT_NEAR(row["taxable"].get<double>(), b["taxable"].get<double>(), 1e-6);
      // Five kinds of Roth account fold into one column and seven pre-tax kinds into the next. A
      // new account kind has to join one of these sums.
      EXPECT_NEAR(row["roth"].get<double>(),
                  b["roth-ira"].get<double>() + b["roth-401k"].get<double>() + b["roth-tsp"].get<double>() +
                      b["roth-403b"].get<double>() + b["roth-457b"].get<double>(),
                  1e-6);
      EXPECT_NEAR(row["taxDeferred"].get<double>(),
                  b["traditional-ira"].get<double>() + b["401k"].get<double>() + b["403b"].get<double>() +
                      b["457b"].get<double>() + b["tsp"].get<double>() + b["sep-ira"].get<double>() +
                      b["simple-ira"].get<double>(),
                  1e-6);
      largestNetWorth = std::max(largestNetWorth, y["endingNetWorth"].get<double>());
      // Each part is floored at zero and rounded before adding, and the order can change the axis:
      // 100.4, 200.4 and 300.4 round to a sum of 600 and a scale of 600, while the raw 601.2 would
      // give 700.
      largestCash = std::max(largestCash, std::max(0.0, std::round(y["income"]["total"].get<double>())) +
                                              std::max(0.0, std::round(y["actualWithdrawal"].get<double>())) +
                                              std::max(0.0, std::round(y["budget"].get<double>())));
    }
    EXPECT_EQ(f["headline"]["terminalBalance"], sim["summary"]["terminalBalance"]);
    EXPECT_EQ(f["headline"]["yearsLasted"], sim["summary"]["yearsLasted"]);
    EXPECT_EQ(f["budgetYear"], years[0]["year"]);
    ASSERT_EQ(f["charts"].size(), 5u);
    EXPECT_EQ(f["charts"][0]["id"], "net-worth");
    EXPECT_DOUBLE_EQ(f["charts"][0]["scaleMax"].get<double>(), brochureScaleMax(largestNetWorth));
    EXPECT_EQ(f["charts"][1]["id"], "cashflow");
    EXPECT_DOUBLE_EQ(f["charts"][1]["scaleMax"].get<double>(), brochureScaleMax(largestCash));
    EXPECT_EQ(f["charts"][1]["ticks"].size(), 5u);
    // Snapshot rows are indexes, so the last one is the number of years less one.
    EXPECT_EQ(f["snapshotRows"].back(), static_cast<int64_t>(years.size()) - 1);

    // The budget year's budget is the budget lines and housing costs the projection counts that year.
    const Json lines = bindings::callValue(
        "budgetForYear", {{"plan", plan::toJson(p)}, {"year", years[0]["year"]}, {"currentYear", 2026}});
    EXPECT_NEAR(f["budget"]["total"].get<double>(), lines["totalAnnual"].get<double>(), 1e-6);
    EXPECT_NEAR(f["budget"]["required"].get<double>(), lines["requiredAnnual"].get<double>(), 1e-6);
    // Required and optional must split the total with nothing left over or counted twice.
    EXPECT_NEAR(f["budget"]["required"].get<double>() + f["budget"]["optional"].get<double>(),
                f["budget"]["total"].get<double>(), 1e-6);

    // IRMAA: exactly the years at tier 2 or higher, each a year's surcharge for those enrolled.
    std::size_t tier2 = 0;
    // The null test has to come before get<int>, which throws on a null tier.
    for (const Json& y : years)
      if (y["irmaa"]["applies"].get<bool>() && !y["irmaa"]["tier"].is_null() && y["irmaa"]["tier"].get<int>() >= 2)
        ++tier2;
    EXPECT_EQ(f["irmaa"].size(), tier2);
    for (const Json& r : f["irmaa"])
      EXPECT_NEAR(
          r["annual"].get<double>(),
          r["enrolled"].get<double>() * 12 * (r["partBMonthly"].get<double>() + r["partDMonthly"].get<double>()), 1e-6);
    const bool hasIrmaaPage =
        std::find(f["sections"].begin(), f["sections"].end(), Json("irmaa")) != f["sections"].end();
    // Checked in both directions: the page appears when there are rows and is absent when there
    // are none.
    EXPECT_EQ(hasIrmaaPage, tier2 > 0);
  }
}

}  // namespace
}  // namespace vel::reports
