/*
 * Tests how a plan-health finding is turned into a walkthrough that leads the user to the screen
 * where it can be settled. The finding's location is matched to a route, and its code selects
 * either a guided walkthrough, which is built from the plan's records, or a pointer made from the
 * finding's own text and that route. Both come back as an optional, empty when the problem no
 * longer shows in the plan or there is nowhere to point. The helpers build a finding and an edited
 * plan, then run the builder on the pair.
 */
#include "health/fixit.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "health/finding_text.hpp"
#include "health_fixtures.hpp"
#include "refdata/store.hpp"

namespace vel::health {
namespace {

using testing::editedPlan;
using testing::PlanEdit;

// Location and year are optional because the builder has to cope with findings that lack them, and
// the tests leave them out on purpose.
Finding finding(const std::string& code, std::optional<std::string> location = std::nullopt,
                std::optional<int64_t> year = std::nullopt) {
  // Title and message are made from the code, so a test can recognise the finding's own words
  // inside the text of a step.
  Finding f = makeFinding(code, FindingSeverity::warning, "Title of " + code, "Message of " + code + ".");
  f.location = std::move(location);
  f.year = year;
  return f;
}

// The edit runs on a fresh plan at each call. The result is returned by value, so it stays usable
// after that temporary plan is gone.
std::optional<FixItResult> fixItOn(const PlanEdit& edit, const Finding& f) {
  return buildFixIt(editedPlan(edit), refdata::bundledRefData()->typed, f);
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(FindingLocationRoute, MatchesTheFirstRowWhosePrefixIsTheLocationOrADottedStartOfIt) {
  // An empty `want` means no route at all. Otherwise it holds exactly three strings, read by index
  // in the loop below.
  struct Case {
    std::optional<std::string> location;
    std::optional<std::vector<std::string>> want;  // href, label, target
  };
  // Where two rows fit a location the longer prefix has to win: "retirement.startYear" has its own
  // row, while "retirement.horizon" falls back to "retirement".
  const std::vector<Case> cases = {
      {"retirement.startYear", {{"/individuals", "Individuals → Retirement year", "training-primary-retirement-year"}}},
      // No row of its own: the shorter "retirement" row.
      {"retirement.horizon", {{"/settings", "Settings → Retirement", "training-settings-retirement-timeline"}}},
      {"retirement", {{"/settings", "Settings → Retirement", "training-settings-retirement-timeline"}}},
      // A prefix not followed by "." matches nothing.
      {"retirementAge", std::nullopt},
      {"whatIf.relocate", {{"/what-if?tab=relocate", "What If → Relocate", "training-whatif-heading"}}},
      {"whatIf", std::nullopt},
      {"homes.h1", {{"/housing", "Housing", "training-housing-heading"}}},
      {"vehicles", {{"/vehicle", "Vehicles", "training-vehicle-heading"}}},
      {"settings.taxData", {{"/reference-data", "Reference Data", "training-reference-data-heading"}}},
      {"settings.hiddenFamilies", {{"/settings", "Settings", "training-settings-heading"}}},
      {"lifetimeGifts", {{"/estate", "Estate", "training-estate-heading"}}},
      // Payment Types is not part of this edition: no link.
      {"accounts", std::nullopt},
      {"accounts.card-1", std::nullopt},
      {"", std::nullopt},
      {std::nullopt, std::nullopt},
      {"planData", std::nullopt},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.location.value_or("(none)"));
    const auto got = findingLocationRoute(k.location);
    // This must stop the test on a mismatch, since the lines after it dereference both optionals.
    ASSERT_EQ(got.has_value(), k.want.has_value());
    if (!got) continue;
    EXPECT_EQ(got->href, (*k.want)[0]);
    EXPECT_EQ(got->label, (*k.want)[1]);
    EXPECT_EQ(got->targetId, (*k.want)[2]);
  }
}

// Carries no cost basis, which is the gap the taxable-account walkthrough is about.
Json taxable(double balance) {
  return {
      {"id", "brk"}, {"description", "Brokerage"}, {"bucket", "taxable"}, {"balance", balance}, {"ownedBy", "primary"}};
}

// The id is what a location such as "homes.h1" refers to, and the address is the name the
// instruction quotes.
Json home(double basis, double value) {
  return {{"id", "h1"},
          {"description", "House"},
          {"addressLine", "12 Elm St"},
          {"costBasis", basis},
          {"currentValue", value}};
}

// The id matches the location "rentals.r1" in the same way.
Json rental(double basis, double value) {
  return {{"id", "r1"},         {"description", "Duplex"}, {"addressLine", "4 Oak Ave"},
          {"costBasis", basis}, {"currentValue", value},   {"monthlyRentalIncome", 1500}};
}

// The thresholds a hand-made walkthrough applies at: a taxable balance above 10,000,
// a home's value more than 37,500 from the $250,000 placeholder, a rental's more than
// 30,000 from $200,000; a basis one dollar off the placeholder never counts.
TEST(BuildFixIt, GuidedWalkthroughsApplyOnlyPastTheirThresholds) {
  struct Case {
    const char* label;
    const char* code;
    PlanEdit edit;
    bool applies;
  };
  // The amounts are captured by value because the returned lambda outlives this call and runs
  // later inside `fixItOn`; a reference to the parameter would dangle by then.
  const auto withInvestment = [](double balance) {
    return [balance](Json& p) { p["investments"].push_back(taxable(balance)); };
  };
  const auto withHome = [](double basis, double value) {
    // This replaces the list of homes, whereas the investment edit above appends to the fixture's
    // list and so leaves the existing 401(k) in place.
    return [basis, value](Json& p) { p["homes"] = Json::array({home(basis, value)}); };
  };
  const auto withRental = [](double basis, double value) {
    return [basis, value](Json& p) { p["rentals"] = Json::array({rental(basis, value)}); };
  };
  const std::vector<Case> cases = {
      {"taxable balance exactly 10,000", "G19_TAXABLE_MISSING_COST_BASIS", withInvestment(10000), false},
      {"taxable balance 10,001", "G19_TAXABLE_MISSING_COST_BASIS", withInvestment(10001), true},
      {"home exactly 37,500 above the placeholder", "G38_HOME_PLACEHOLDER_COST_BASIS", withHome(250000, 287500), false},
      {"home 37,501 above", "G38_HOME_PLACEHOLDER_COST_BASIS", withHome(250000, 287501), true},
      {"home 37,501 below", "G38_HOME_PLACEHOLDER_COST_BASIS", withHome(250000, 212499), true},
      {"home basis 250,001", "G38_HOME_PLACEHOLDER_COST_BASIS", withHome(250001, 600000), false},
      {"rental exactly 30,000 above", "G39_RENTAL_PLACEHOLDER_COST_BASIS", withRental(200000, 230000), false},
      {"rental 30,001 above", "G39_RENTAL_PLACEHOLDER_COST_BASIS", withRental(200000, 230001), true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    // The location is "investments" even for the home and rental cases, and those still apply, so
    // these walkthroughs must find their record in the plan and not through the location.
    const auto got = fixItOn(k.edit, finding(k.code, "investments"));
    // The cases sit one dollar either side of a limit: 287,500 − 250,000 = 37,500 does not count,
    // 287,501 does. The home at 212,499 shows that a fall in value counts as much as a rise.
    ASSERT_EQ(got.has_value(), k.applies);
    if (got) {
      EXPECT_EQ(got->kind, FixItKind::guided);
      ASSERT_EQ(got->steps.size(), 1u);
      EXPECT_EQ(got->steps[0].completion, FixItCompletion::field_filled);
    }
  }
  // From here on this local hides the helper function `home`, so later lines in this test cannot
  // call the helper directly.
  const auto home = fixItOn(withHome(250000, 400000), finding("G38_HOME_PLACEHOLDER_COST_BASIS", "homes.h1"));
  ASSERT_TRUE(home);
  EXPECT_EQ(home->steps[0].route, "/housing");
  EXPECT_EQ(home->steps[0].targetId, "training-housing-cost-basis");
  EXPECT_TRUE(contains(home->steps[0].instruction, "\"12 Elm St\" still has a cost basis of $250,000"));
}

TEST(BuildFixIt, SixUnassignedAssetsAreNamedFourAndTwoMore) {
  const auto got = fixItOn(
      [](Json& p) {
        // Emptying the list first makes the count exact: five savings accounts and the 401(k) are
        // six, four are named, and 6 − 4 = 2 are left for "and 2 more".
        p["cashAccounts"] = Json::array();
        for (const char* id : {"a", "b", "c", "d", "e"})
          p["cashAccounts"].push_back({{"id", id}, {"description", std::string("Savings ") + id}, {"balance", 1000}});
      },
      finding("G40_ASSET_NOT_ASSIGNED_TO_HEIR", "estate"));
  // The quiet plan's 401(k) comes first: investments stand before cash accounts.
  ASSERT_TRUE(got);
  ASSERT_EQ(got->steps.size(), 1u);
  const FixItStep& s = got->steps[0];
  EXPECT_EQ(s.id, "fixit-asset-assign-heir");
  EXPECT_EQ(s.route, "/estate");
  EXPECT_EQ(s.targetId, "training-asset-unassigned-badge");
  EXPECT_TRUE(contains(s.instruction, "\"401(k)\", \"Savings a\", \"Savings b\", \"Savings c\" and 2 more show a "))
      << s.instruction;

  // With a single asset the wording changes too: the verb is "shows", and no remainder is added.
  const auto one = fixItOn(nullptr, finding("G40_ASSET_NOT_ASSIGNED_TO_HEIR", "estate"));
  ASSERT_TRUE(one);
  EXPECT_TRUE(contains(one->steps[0].instruction, "\"401(k)\" shows a ")) << one->steps[0].instruction;

  const auto none = fixItOn(
      [](Json& p) {
        // The 401(k) is the plan's only unassigned asset, so once it is allocated to an heir
        // nothing is left to walk through.
        p["heirs"] = Json::array({{{"id", "heir-1"}, {"name", "Ben"}}});
        p["investments"][0]["bequestAllocations"] = Json::array({{{"heirId", "heir-1"}, {"percent", 1}}});
      },
      finding("G40_ASSET_NOT_ASSIGNED_TO_HEIR", "estate"));
  EXPECT_FALSE(none);
}

TEST(BuildFixIt, IrmaaCliffWalkthroughSeesTheYearThenNamesTheLever) {
  // The year drives the text: Medicare premiums follow income from two years earlier, so 2031
  // income sets the 2033 premiums.
  const auto g47 = fixItOn(nullptr, finding("G47_IRMAA_CLIFF_TRIM_OPPORTUNITY", "rothConversion", 2031));
  ASSERT_TRUE(g47);
  EXPECT_EQ(g47->kind, FixItKind::guided);
  ASSERT_EQ(g47->steps.size(), 2u);
  const FixItStep& see = g47->steps[0];
  EXPECT_EQ(see.id, "fixit-irmaa-cliff-see");
  EXPECT_EQ(see.title, "See which year sets this — and by how little");
  EXPECT_EQ(see.route, "/medicare-cost?view=timing");
  EXPECT_EQ(see.targetId, "training-medicare-cost-pairing");
  // The first step only asks the user to look, so there is no field whose filling could complete
  // it. The second step leads to an input and completes when that is filled.
  EXPECT_EQ(see.completion, FixItCompletion::manual);
  EXPECT_TRUE(contains(see.instruction, "Message of G47_IRMAA_CLIFF_TRIM_OPPORTUNITY."));
  EXPECT_TRUE(contains(see.instruction, "your 2031 income sets your 2033 Medicare premiums"));
  EXPECT_TRUE(contains(see.instruction, "**open**") && contains(see.instruction, "**settled**"));
  const FixItStep& lever = g47->steps[1];
  EXPECT_EQ(lever.id, "fixit-irmaa-cliff-lever");
  EXPECT_EQ(lever.title, "The lever that would drop you back under");
  EXPECT_EQ(lever.route, "/roth-conversion");
  EXPECT_EQ(lever.targetId, "training-roth-conversion-strategy");
  EXPECT_EQ(lever.completion, FixItCompletion::field_filled);
  EXPECT_TRUE(contains(lever.instruction, "just over the line in 2031"));
  EXPECT_TRUE(contains(lever.instruction, "income tax **and** IRMAA"));

  // The sibling code has the same shape but the opposite direction: income is just under the line
  // here and just over it above, so the second step's title and wording must differ.
  const auto g46 = fixItOn(nullptr, finding("G46_IRMAA_CLIFF_PROXIMITY", "rothConversion", 2031));
  ASSERT_TRUE(g46);
  EXPECT_EQ(g46->steps[1].title, "The lever most likely to push you over");
  EXPECT_TRUE(contains(g46->steps[1].instruction, "just under the line in 2031"));

  // Without a year there is no walkthrough, and no pointer in its place.
  EXPECT_FALSE(fixItOn(nullptr, finding("G46_IRMAA_CLIFF_PROXIMITY", "rothConversion")));
  EXPECT_FALSE(fixItOn(nullptr, finding("G47_IRMAA_CLIFF_TRIM_OPPORTUNITY", "rothConversion")));
}

// The description is blank so that the name has to be put together from make and year, giving
// "Honda 2019". `merge_patch` adds or overwrites the keys in `extra`, removes a key given as null,
// and changes nothing for an empty object.
Json vehicle(Json extra) {
  Json v = {{"id", "veh-1"}, {"description", ""}, {"make", "Honda"}, {"year", "2019"}, {"currentValue", 18000}};
  v.merge_patch(extra);
  return v;
}

// A finding can be older than the plan it is applied to. The cases check that the builder looks at
// the plan again and returns nothing when the record is deleted or the missing value has since
// been entered.
TEST(BuildFixIt, RecordsThatNoLongerExistGiveNoWalkthroughAtAll) {
  const PlanEdit withVehicle = [](Json& p) { p["vehicles"] = Json::array({vehicle({{"monthlyPayment", 420}})}); };
  const PlanEdit withHome = [](Json& p) { p["homes"] = Json::array({home(300000, 500000)}); };
  struct Case {
    const char* label;
    PlanEdit edit;
    Finding f;
    bool applies;
  };
  // Most cases come in pairs that share a code and differ only in the plan, so a failure points at
  // the check on the record and not at the choice of walkthrough.
  const std::vector<Case> cases = {
      {"vehicle still there", withVehicle, finding("G27_NO_VEHICLE_EXPENSES", "vehicles.veh-1"), true},
      {"vehicle deleted", nullptr, finding("G27_NO_VEHICLE_EXPENSES", "vehicles.veh-1"), false},
      {"loan without payoff", withVehicle, finding("G20_VEHICLE_LOAN_NO_PAYOFF", "vehicles.veh-1"), true},
      {"loan payoff set",
       [](Json& p) {
         p["vehicles"] = Json::array({vehicle({{"monthlyPayment", 420}, {"loanPayoffYear", 2029}})});
       },
       finding("G20_VEHICLE_LOAN_NO_PAYOFF", "vehicles.veh-1"), false},
      // The rule's own finding names no vehicle: the walk starts at the first loan without a payoff year.
      {"loan without payoff, finding at the list", withVehicle, finding("G20_VEHICLE_LOAN_NO_PAYOFF", "vehicles"),
       true},
      {"paid-off loans only, finding at the list",
       [](Json& p) {
         // With no vehicle named in the location the builder searches the whole list, and a loan
         // that already has a payoff year must not count as a match.
         p["vehicles"] = Json::array({vehicle({{"monthlyPayment", 420}, {"loanPayoffYear", 2029}})});
       },
       finding("G20_VEHICLE_LOAN_NO_PAYOFF", "vehicles"), false},
      {"home without a mortgage", withHome, finding("G21_MORTGAGE_NO_PAYOFF", "homes.h1"), false},
      {"home with a mortgage",
       [](Json& p) {
         Json h = home(300000, 500000);
         // The mortgage has a payment but no payoff year. The case before it has no mortgage at
         // all, which must not be mistaken for a missing payoff year.
         h["mortgage"] = {{"monthlyPayment", 1850}};
         p["homes"] = Json::array({h});
       },
       finding("G21_MORTGAGE_NO_PAYOFF", "homes.h1"), true},
      {"rental deleted", nullptr, finding("G22_RENTAL_MORTGAGE_NO_PAYOFF", "rentals.r1"), false},
      {"heirs all dated",
       [](Json& p) {
         p["heirs"] = Json::array({{{"id", "heir-1"}, {"name", "Ben"}, {"dateOfBirth", "2001-05-04"}}});
       },
       finding("R32_HEIR_MISSING_DATE_OF_BIRTH", "estate"), false},
      {"an heir undated",
       [](Json& p) {
         // Same heir as in the case above but without the birth date, so the date alone decides
         // whether the walkthrough applies.
         p["heirs"] = Json::array({{{"id", "heir-1"}, {"name", "Ben"}}});
       },
       finding("R32_HEIR_MISSING_DATE_OF_BIRTH", "estate"), true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    const auto got = fixItOn(k.edit, k.f);
    ASSERT_EQ(got.has_value(), k.applies);
    if (got) { EXPECT_EQ(got->kind, FixItKind::guided); }
  }
  // The loop checks only that a walkthrough exists. These two calls also check that the record's
  // name and amounts reach the text, with 18000 written as $18,000.
  const auto expense = fixItOn(withVehicle, finding("G27_NO_VEHICLE_EXPENSES", "vehicles.veh-1"));
  ASSERT_TRUE(expense);
  EXPECT_TRUE(contains(expense->steps[0].instruction, "\"Honda 2019\" is worth $18,000"))
      << expense->steps[0].instruction;
  const auto loan = fixItOn(withVehicle, finding("G20_VEHICLE_LOAN_NO_PAYOFF", "vehicles.veh-1"));
  ASSERT_TRUE(loan);
  EXPECT_TRUE(contains(loan->steps[0].instruction, "loan payment of $420 a month")) << loan->steps[0].instruction;
}

TEST(BuildFixIt, InflationReviewNeedsTenYearsOfCpi) {
  // The plan's rate is a fraction, while the CPI table below holds percentages: 0.06 must read
  // 6.0% and an entry of 2.5 must read 2.5%.
  const plan::Plan plan = editedPlan([](Json& p) { p["retirement"]["inflation"]["ratePerYear"] = 0.06; });
  // This is a copy, so the table can be changed here without touching the bundled data that other
  // tests read.
  refdata::RefData refData = refdata::bundledRefData()->typed;
  const Finding f = finding("R02_INFLATION_HIGH", "retirement.inflation");
  // Cleared first, so that the loop's ten entries, 2015 to 2024 inclusive, are the whole history.
  // Their average is 2.5 because every year is the same.
  refData.colaCpi.cpiPercentByYear = {};
  for (int y = 2015; y <= 2024; ++y) refData.colaCpi.cpiPercentByYear.set(std::to_string(y), 2.5);
  const auto got = buildFixIt(plan, refData, f);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->steps[0].route, "/settings");
  EXPECT_EQ(got->steps[0].targetId, "training-settings-inflation-rate");
  EXPECT_TRUE(contains(got->steps[0].instruction, "**6.0%**")) << got->steps[0].instruction;
  EXPECT_TRUE(contains(got->steps[0].instruction, "**2.5%**"));
  EXPECT_TRUE(contains(got->steps[0].instruction, "Message of R02_INFLATION_HIGH."));

  // A year stored as 0 counts as having no figure. Ten entries remain in the table but only nine
  // are usable, one short of what the review needs.
  refData.colaCpi.cpiPercentByYear.set("2015", 0.0);  // nine years left
  EXPECT_FALSE(buildFixIt(plan, refData, f));
}

TEST(BuildFixIt, PointerOpensTheLocationsScreenAndNamesItsRecord) {
  const PlanEdit withVehicle = [](Json& p) { p["vehicles"] = Json::array({vehicle(Json::object())}); };
  // This code has no walkthrough of its own, so the builder falls back to the pointer.
  Finding f = finding("G99_SOMETHING", "vehicles.veh-1");
  f.suggestedAction = "Do the thing.";
  const auto got = fixItOn(withVehicle, f);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->kind, FixItKind::pointer);
  ASSERT_EQ(got->steps.size(), 1u);
  const FixItStep& s = got->steps[0];
  EXPECT_EQ(s.id, "fixit-generic-G99_SOMETHING");
  EXPECT_EQ(s.title, "Title of G99_SOMETHING");
  EXPECT_EQ(s.route, "/vehicle");
  EXPECT_EQ(s.targetId, "training-vehicle-heading");
  // A heading holds no value: the step completes when the user moves on.
  EXPECT_EQ(s.completion, FixItCompletion::manual);
  // The whole text is compared to fix the order of its parts: subject, message, suggested action,
  // then the closing note with the screen's label. Any change of wording in the builder must be
  // made here too.
  EXPECT_EQ(s.instruction,
            "This is about **Honda 2019** in your plan.\n\nMessage of G99_SOMETHING.\n\nDo the thing.\n\nThere is no "
            "step-by-step fix for this one, because no single field settles it. This walkthrough takes you to "
            "Vehicles and highlights where the matter lives.");

  // A record that is gone leaves the subject out, not the step.
  const auto gone = fixItOn(nullptr, finding("G99_SOMETHING", "vehicles.veh-1"));
  ASSERT_TRUE(gone);
  // `rfind` with position 0 tests for a prefix: the text must open with the message because there
  // is no subject to name. Unlike the guided walkthroughs above, a pointer survives the loss of
  // its record, since the screen still exists.
  EXPECT_EQ(gone->steps[0].instruction.rfind("Message of G99_SOMETHING.", 0), 0u);

  // The one row whose target is an input asks for a value there.
  const auto year = fixItOn(nullptr, finding("G99_SOMETHING", "retirement.startYear"));
  ASSERT_TRUE(year);
  EXPECT_EQ(year->steps[0].route, "/individuals");
  EXPECT_EQ(year->steps[0].targetId, "training-primary-retirement-year");
  EXPECT_EQ(year->steps[0].completion, FixItCompletion::field_filled);

  // Nowhere to point: a location outside the table, none at all, or Payment Types.
  EXPECT_FALSE(fixItOn(nullptr, finding("G99_SOMETHING", "retirementAge")));
  EXPECT_FALSE(fixItOn(nullptr, finding("G99_SOMETHING")));
  EXPECT_FALSE(fixItOn(nullptr, finding("G99_SOMETHING", "accounts")));
  // The steps-only entry point must agree with `buildFixIt` and also return nothing when there is
  // no route.
  EXPECT_FALSE(fixItSteps(editedPlan(nullptr), refdata::bundledRefData()->typed, finding("G99_SOMETHING", "accounts")));
}

}  // namespace
}  // namespace vel::health
