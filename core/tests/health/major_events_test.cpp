/*
 * Checks the list of dated milestones built from a plan, its grouping by year and its JSON form at
 * the bindings. One couple, built as JSON and turned into a plan record, feeds most of the tests:
 * first the full list is compared as text lines, then single edits are compared with that list,
 * then the bindings and the yearly grouping are checked. A change to the shared couple shifts the
 * expected lines, the indexes and the count of 23 used further down.
 */
#include <gtest/gtest.h>

#include "bindings/registry.hpp"
#include "health/major_events.hpp"
#include "health_fixtures.hpp"

namespace vel::health {
namespace {

using testing::editedPlan;

// Renders an event as year, category and label, with the person after a slash only when the event
// names one. The span and refId are not in the text and need checks of their own.
std::vector<std::string> lines(const std::vector<MajorEvent>& events) {
  std::vector<std::string> out;
  for (const MajorEvent& e : events)
    out.push_back(std::to_string(e.year) + " " + e.category + " " + e.label + (e.who ? " / " + *e.who : ""));
  return out;
}

// Ann (born March 1963) and Bob (born February 1961, retiring 2028, claiming at 70 and
// dying in 2040): their benefits, a pension that stops, a mortgage and a car loan, two
// one-time events, conversions to 2029, COBRA, employer cover, the trust-fund cut and
// care for Bob.
Json coupleThroughADeath() {
  Json p = testing::quietPlan();
  p["individuals"][0]["dateOfBirth"] = "1963-03-01";
  p["individuals"].push_back(
      {{"id", "spouse"}, {"name", "Bob"}, {"dateOfBirth", "1961-02-10"}, {"retirementYear", 2028}});
  p["taxes"]["filingStatus"] = "MarriedFilingJointly";
  // 800 months is 66 years and 8 months (66 × 12 = 792, plus 8), which the label must spell out.
  // Counted from March 1963 that age is reached in November 2029, while the claim is expected
  // under 2030.
  p["income"][0]["ssaClaimAgeMonths"] = 800;
  p["income"][1]["stopYear"] = 2035;
  // A copy, so the edits below leave Ann's line alone. It is taken after her claim age was set, so
  // it carries ssaClaimAgeMonths, which is erased before Bob gets his age in whole years.
  Json bob = p["income"][0];
  bob["id"] = "ss2";
  bob["description"] = "Bob's Social Security";
  bob["attributedTo"] = "spouse";
  // Bob turns 70 in 2031 (1961 + 70), so the start year agrees with the claim age, and the stop
  // year agrees with his death in the survivor scenario below.
  bob["startYear"] = 2031;
  bob["stopYear"] = 2040;
  bob.erase("ssaClaimAgeMonths");
  bob["ssaClaimAge"] = 70;
  p["income"].push_back(bob);
  p["homes"] = {{{"id", "h"},
                 {"description", "House"},
                 {"currentValue", 400000},
                 {"costBasis", 200000},
                 {"mortgage", {{"monthlyPayment", 1200}, {"payoffYear", 2032}}}}};
  p["vehicles"] = {{{"id", "v"}, {"description", "Car"}, {"currentValue", 20000}, {"loanPayoffYear", 2027}}};
  // Both amounts sit on a rounding tie: 15,500 is 15.5 thousand and must read $16K, 1,250,000 is
  // 1.25 million and must read $1.3M, so a half goes up.
  p["oneTimeEvents"] = {{{"id", "o1"}, {"year", 2027}, {"description", "Roof"}, {"amountTodayDollars", 15500}},
                        {{"id", "o2"}, {"year", 2029}, {"description", "Gift"}, {"amountTodayDollars", 1250000}}};
  // Bob reaches 85 in 2046 (1961 + 85), and one year of care gives a span that starts and stops in
  // that year. The disabled second scenario must leave no event.
  p["ltcScenarios"] = {{{"id", "c"}, {"forIndividual", "spouse"}, {"startAge", 85}, {"durationYears", 1}},
                       {{"id", "off"}, {"enabled", false}}};
  p["retirement"]["survivorScenario"] = {{"deceasedId", "spouse"}, {"deceasedYear", 2040}};
  p["retirement"]["rothConversion"] = {{"strategy", "fillBracket"}, {"stopYear", 2029}};
  p["retirement"]["employerHealthCoverage"] = true;
  p["retirement"]["ssReduction"] = {{"enabled", true}, {"startYear", 2034}, {"percentReduction", 0.23}};
  // Eighteen months counted from the start of 2028 run into the middle of 2029, so the cover is
  // expected to end in 2029.
  p["settings"]["cobra"] = {{"enabled", true}, {"startYear", 2028}, {"months", 18}};
  return p;
}

TEST(MajorEvents, ACoupleThroughADeathYear) {
  const auto events = listMajorEvents(testing::planRecord(coupleThroughADeath()));
  // Order matters: years ascend, and within a year the categories run alphabetically, as coverage,
  // income, medicare, retirement and roth do in 2026. Age-based years are birth year plus age:
  // Medicare at 65 gives 2026 for Bob and 2028 for Ann, required distributions at 75 give 2036 and
  // 2038.
  EXPECT_EQ(lines(events), (std::vector<std::string>{
                               "2026 coverage Employer health coverage ends",
                               "2026 income Pension begins / Ann",
                               "2026 medicare Medicare eligibility (age 65) / Bob",
                               "2026 retirement Retirement begins",
                               "2026 roth Roth conversions start",
                               "2027 one-time Roof ($16K)",
                               "2027 vehicle Vehicle loan paid off — Car",
                               "2028 medicare Medicare eligibility (age 65) / Ann",
                               "2028 one-time OBBBA senior bonus deduction expires (after 2028)",
                               "2028 retirement Bob retires / Bob",
                               "2029 coverage COBRA ends (18 months)",
                               "2029 one-time Gift ($1.3M)",
                               "2029 roth Roth conversions stop",
                               "2030 social-security Social Security claim (age 66 yrs 8 mo) / Ann",
                               "2031 social-security Social Security claim (age 70) / Bob",
                               "2032 property Mortgage paid off — House",
                               "2034 social-security SS trust-fund cut (23% reduction)",
                               "2035 income Pension ends / Ann",
                               "2036 rmd RMDs begin (age 75) / Bob",
                               "2038 rmd RMDs begin (age 75) / Ann",
                               "2040 social-security Bob's Social Security ends / Bob",
                               "2040 survivor Survivor scenario / Bob",
                               "2046 ltc LTC care begins (age 85, 1 yr) / Bob",
                           }));
  // Returns a copy of the first event with that label, so the shared Medicare label finds Bob's of
  // 2026. A missing label records a failure and yields an empty event, which lets the remaining
  // checks run.
  const auto at = [&](std::string_view label) {
    for (const MajorEvent& e : events)
      if (e.label == label) return e;
    ADD_FAILURE() << label;
    return MajorEvent{};
  };
  // Spans: open-ended ages, spans that end at a payoff, a claim's start and stop, one care year.
  EXPECT_EQ(at("Medicare eligibility (age 65)").span, (MajorEventSpan{2026, std::nullopt}));
  EXPECT_EQ(at("Mortgage paid off — House").span, (MajorEventSpan{std::nullopt, 2032}));
  EXPECT_EQ(at("Social Security claim (age 70)").span, (MajorEventSpan{2031, 2040}));
  EXPECT_EQ(at("Social Security claim (age 70)").refId, "ss2");
  EXPECT_EQ(at("COBRA ends (18 months)").span, (MajorEventSpan{2028, 2029}));
  EXPECT_EQ(at("LTC care begins (age 85, 1 yr)").span, (MajorEventSpan{2046, 2046}));
  EXPECT_EQ(at("Roth conversions stop").span, (MajorEventSpan{2026, 2029}));
}

// What comes and goes with the plan's settings.
TEST(MajorEvents, EventsThatDependOnTheSettings) {
  struct Case {
    const char* name;
    testing::PlanEdit edit;
    std::vector<std::string> expected;  // the events of the edited couple that are not in the base's list
    std::vector<std::string> gone;      // the base's events the edit removes
  };
  // The first case replaces the whole conversion object, so the 2029 stop year goes with it; the
  // cheap years still end in 2029 because the first claim is Ann's in 2030. An expiry of 2025 lies
  // before the plan's first year, so that event vanishes instead of moving to another line. In the
  // last case 999.5 rounds to $1,000 in whole dollars, not to $1K.
  const Case cases[] = {
      {"conversions without years run from the start; the cheap years end before the first claim",
       [](Json& p) {
         p["retirement"]["rothConversion"] = {{"strategy", "fillIrmaaThreshold"}};
       },
       {"2026 roth Roth conversions begin", "2029 roth Cheap conversion years end (conversions continue)"},
       {"2026 roth Roth conversions start", "2029 roth Roth conversions stop"}},
      {"no conversions, no roth events",
       [](Json& p) {
         p["retirement"]["rothConversion"] = {{"strategy", "none"}};
       },
       {},
       {"2026 roth Roth conversions start", "2029 roth Roth conversions stop"}},
      {"the federal override moves the senior bonus expiry",
       [](Json& p) {
         p["settings"]["referenceDataUpdates"]["overrides"]["federal"] = {{"obbbaExpiryYear", 2025}};
       },
       {},
       {"2028 one-time OBBBA senior bonus deduction expires (after 2028)"}},
      {"a retirement year equal to the start is no event",
       [](Json& p) { p["individuals"][1]["retirementYear"] = 2026; },
       {},
       {"2028 retirement Bob retires / Bob"}},
      {"COBRA of no months ends nothing",
       [](Json& p) { p["settings"]["cobra"]["months"] = 0; },
       {},
       {"2029 coverage COBRA ends (18 months)"}},
      {"small one-time amounts are whole dollars",
       [](Json& p) { p["oneTimeEvents"][0]["amountTodayDollars"] = 999.5; },
       {"2027 one-time Roof ($1,000)"},
       {"2027 one-time Roof ($16K)"}},
  };
  const auto base = lines(listMajorEvents(testing::planRecord(coupleThroughADeath())));
  for (const Case& c : cases) {
    Json doc = coupleThroughADeath();
    c.edit(doc);
    const auto edited = lines(listMajorEvents(testing::planRecord(doc)));
    // A two-way difference by presence, not position. Both results keep the order of the list they
    // come from, so a case must write its lines in that order.
    std::vector<std::string> added, removed;
    for (const auto& e : edited)
      if (std::find(base.begin(), base.end(), e) == base.end()) added.push_back(e);
    for (const auto& e : base)
      if (std::find(edited.begin(), edited.end(), e) == edited.end()) removed.push_back(e);
    EXPECT_EQ(added, c.expected) << c.name;
    EXPECT_EQ(removed, c.gone) << c.name;
  }
}

// One person: nobody "retires" on their own, care for a spouse who is not there is no
// event, and a joint line's claim is labelled with its owner key.
TEST(MajorEvents, APlanOfOnePerson) {
  const plan::Plan plan = editedPlan([](Json& p) {
    p["individuals"][0]["retirementYear"] = 2030;
    p["ltcScenarios"] = {{{"id", "c"}, {"forIndividual", "spouse"}}};
    p["income"][0]["attributedTo"] = "joint";
  });
  const auto all = lines(listMajorEvents(plan));
  for (const std::string& e : all) {
    EXPECT_EQ(e.find("retires"), std::string::npos) << e;
    EXPECT_EQ(e.find(" ltc "), std::string::npos) << e;
  }
  // The label carries no age here, unlike the couple's claims, and the text after the slash is the
  // raw owner key because joint belongs to no single person.
  EXPECT_NE(std::find(all.begin(), all.end(), "2030 social-security Social Security begins / joint"), all.end());
}

TEST(MajorEvents, AtTheBoundary) {
  const Json events = bindings::callValue("listMajorEvents", {{"plan", coupleThroughADeath()}});
  ASSERT_EQ(events.size(), 23u);
  // An event without person, span or reference has no such keys at all. An open end inside a span,
  // by contrast, is written as null, as the next check shows with Ann's claim.
  EXPECT_EQ(events[3], parseJsonText(R"({"year":2026,"category":"retirement","label":"Retirement begins"})"));
  EXPECT_EQ(events[13]["span"], parseJsonText(R"({"start":2030,"stop":null})"));
  const Json categories = bindings::callValue("majorEventCategories", Json::object());
  ASSERT_EQ(categories.size(), 12u);
  EXPECT_EQ(categories[11], parseJsonText(R"({"key":"survivor","label":"Survivor","colour":"#dc2626","lane":11})"));
}

// The overview's milestones: one entry per year that has events, each event labelled
// with its person's name when it has one, nothing lost or reordered by the grouping.
TEST(MajorEvents, ByYearWithTheirLabels) {
  const plan::Plan plan = testing::planRecord(coupleThroughADeath());
  const std::vector<MajorEventYear> years = majorEventsByYear(plan);
  std::vector<MajorEvent> flattened;
  int64_t previous = 0;
  for (const MajorEventYear& y : years) {
    // Strictly greater, so a year appears once and the years ascend; starting from 0 lets the
    // first one pass.
    EXPECT_GT(y.year, previous);
    previous = y.year;
    ASSERT_FALSE(y.events.empty());
    ASSERT_EQ(y.labels.size(), y.events.size());
    for (const MajorEvent& e : y.events) EXPECT_EQ(e.year, y.year);
    flattened.insert(flattened.end(), y.events.begin(), y.events.end());
  }
  EXPECT_EQ(flattened, listMajorEvents(plan));

  const auto yearOf = [&](int64_t year) {
    for (const MajorEventYear& y : years)
      if (y.year == year) return y.labels;
    ADD_FAILURE() << year;
    return std::vector<std::string>{};
  };
  // The name is put in front even when the label already has it, hence "Bob: Bob retires". The
  // senior bonus belongs to nobody and stays bare.
  EXPECT_EQ(yearOf(2028),
            (std::vector<std::string>{"Ann: Medicare eligibility (age 65)",
                                      "OBBBA senior bonus deduction expires (after 2028)", "Bob: Bob retires"}));
  EXPECT_EQ(yearOf(2040), (std::vector<std::string>{"Bob: Bob's Social Security ends", "Bob: Survivor scenario"}));

  // An event whose person has no name reads as its bare label.
  EXPECT_EQ(majorEventLabel(MajorEvent{2030, "income", "Pension begins", std::string(), std::nullopt, std::nullopt}),
            "Pension begins");

  const Json bound = bindings::callValue("majorEventsByYear", {{"plan", coupleThroughADeath()}});
  ASSERT_EQ(bound.size(), years.size());
  EXPECT_EQ(bound[0]["year"], 2026);
  EXPECT_EQ(bound[0]["labels"][1], "Ann: Pension begins");
}

}  // namespace
}  // namespace vel::health
