#include <gtest/gtest.h>

#include <cmath>

#include "bindings/registry.hpp"
#include "care/comparison.hpp"
#include "care/costs.hpp"
#include "decisions/living_standard.hpp"
#include "lib/error.hpp"
#include "tests/support/plan_record.hpp"

namespace vel::care {
namespace {

Json call(const char* name, const Json& args) { return bindings::callValue(name, args); }

// A retired couple in Texas from 2026 for 20 years: Ann (born 1950) and Bob (1952),
// 1.2 million invested at 4 %, 2 % inflation, 30,000 a year of essentials and 10,000
// of optional spending, no income. Ann's care starts at 82, in 2032.
Json coupleDocument(const Json& more = Json::object()) {
  Json part = parseJsonText(R"({
    "individuals": [{"id": "primary", "name": "Ann", "dateOfBirth": "1950-03-01", "sex": "female"},
                    {"id": "spouse", "name": "Bob", "dateOfBirth": "1952-07-01", "sex": "male"}],
    "taxes": {"filingStatus": "MarriedFilingJointly", "state": "TX"},
    "investments": [{"id": "a", "description": "Brokerage", "bucket": "taxable", "balance": 1200000,
                     "ratePerYear": null, "expenseRatio": null, "ownedBy": "joint", "costBasis": 1200000,
                     "inheritedInfo": null}],
    "budget": [{"id": "b1", "category": "Housing", "description": "Essentials", "amount": 30000,
                "frequency": "annual", "priority": "Required"},
               {"id": "b2", "category": "Travel", "description": "Travel", "amount": 10000,
                "frequency": "annual", "priority": "Optional"}],
    "retirement": {"startYear": 2026, "horizonYears": 20,
                   "targetReturn": {"kind": "constant", "ratePerYear": 0.04},
                   "inflation": {"kind": "constant", "ratePerYear": 0.02},
                   "spendingPolicy": {"kind": "fixed"}}
  })");
  part.merge_patch(more);
  return support::planDocument(part);
}

plan::Plan typed(const Json& document) {
  schema::Context ctx;
  auto parsed = plan::parsePlanDocument(document, ctx);
  if (!parsed.plan) throw Error(plan::planIssuesReport(parsed.issues));
  return *parsed.plan;
}

// Paying from savings: no premium, no benefit.
FundingOption selfFund() {
  FundingOption o{};
  o.key = "selfInsure";
  o.label = "Pay from savings";
  o.valueIfNeverNeeded = "";
  return o;
}

// A hybrid policy: 5,000 a month up to 100,000, no waiting period or rider, a 150,000
// death benefit that care benefits use up, 3,000 a year for 10 years.
FundingOption hybrid() {
  FundingOption o = selfFund();
  o.key = "hybrid";
  o.kind = refdata::FundingOptionKind::hybrid;
  o.label = "Acme Hybrid";
  o.annualPremium = 3000;
  o.monthlyBenefit = 5000;
  o.lifetimeMaxBenefit = 100000;
  o.premiumYears = 10;
  o.deathBenefit = 150000;
  o.deathBenefitReducedByCare = true;
  return o;
}

// Three years of care at 120,000 a year in today's dollars (above the benefit, so
// the policy pays its whole monthly benefit until its maximum runs out).
CareComparisonArgs typicalCare(double sharedLivingFactor = 1.6) {
  CareComparisonArgs a;
  a.currentYear = 2026;
  a.sharedLivingFactor = sharedLivingFactor;
  a.scenario = {refdata::CareScenarioKey::typical, "Typical", "3 years, assisted living", "", 3, 120000, ""};
  return a;
}

refdata::RefDataHandle bundle() { return refdata::bundledRefData(); }

double standardAlone(const plan::Plan& plan, double factor, double floor = 0) {
  const auto r = decisions::solveLivingStandard(plan, {bundle(), 2026, nullptr}, factor, floor);
  return r.floorInfeasible ? 0 : r.standardPerAdultYearToday;
}

TEST(InsuranceBenefitsPaid, TheOptionsOwnBenefitUpToItsMaximum) {
  // 60,000 in each of 2032 and 2033 would be 120,000; the maximum stops it at 100,000.
  // The 3,000 a month Ann already holds is not the option's and does not count.
  const Json held = parseJsonText(R"({
    "policies": [{"id": "pol-old", "description": "Old LTC", "premiumAmount": 2000, "premiumFrequency": "annual",
                  "ltcBenefitScenarioIds": ["ltc-1"]}],
    "ltcScenarios": [{"id": "ltc-1", "enabled": true, "forIndividual": "primary", "startAge": 85,
                      "durationYears": 2, "annualCostTodayDollars": 90000, "monthlyInsuranceBenefit": 3000}]
  })");
  EXPECT_NEAR(insuranceBenefitsPaid(coupleDocument(held), hybrid(), typicalCare()), 100000, 1e-6);
  FundingOption unlimited = hybrid();
  unlimited.lifetimeMaxBenefit = std::nullopt;
  EXPECT_NEAR(insuranceBenefitsPaid(coupleDocument(), unlimited, typicalCare()), 180000, 1e-6);
  EXPECT_EQ(insuranceBenefitsPaid(coupleDocument(), selfFund(), typicalCare()), 0);
}

TEST(CompareCareFunding, CareCostsTheStandardAndTheLegacy) {
  const plan::Plan plan = typed(coupleDocument());
  const CareFundingOutcome self = compareCareFunding(plan, bundle(), selfFund(), typicalCare());

  // Without care and without a premium the variant is the plan itself.
  EXPECT_NEAR(self.standardNoCareEvent, standardAlone(plan, 1.6), 1e-9);
  EXPECT_GT(self.standardNoCareEvent, self.standardWithCare);
  EXPECT_GT(self.standardWithCare, 0);
  EXPECT_FALSE(self.infeasible);
  EXPECT_TRUE(self.essentialsCoveredWithCare);
  EXPECT_FALSE(self.firstEssentialsBreachYear.has_value());
  EXPECT_EQ(self.legacyNoCareEvent.year, 2045);
  EXPECT_EQ(self.legacyNoCareEvent.deathBenefitTodayDollars, 0);
  EXPECT_GT(self.legacyNoCareEvent.grossTodayDollars, self.legacyAfterCare.grossTodayDollars);
  // Far below the 30 million exemption of a married couple: no estate tax.
  EXPECT_EQ(self.legacyAfterCare.estateTaxTodayDollars, 0);
  EXPECT_EQ(self.legacyAfterCare.netTodayDollars, self.legacyAfterCare.grossTodayDollars);
  ASSERT_TRUE(self.survivorStandard.has_value());
  ASSERT_TRUE(self.legacyAfterCareWithSurvivor.has_value());
  EXPECT_FALSE(self.standardPreservingLegacy.has_value());  // no bequest goal
  EXPECT_GE(self.taxAndIrmaaToFundCare, 0);

  // The hybrid's death benefit: whole without care, 50,000 left after care paid
  // 100,000; both in the dollars of 2045 (2 % a year from 2026).
  const CareFundingOutcome h = compareCareFunding(plan, bundle(), hybrid(), typicalCare());
  const double deflator = std::pow(1.02, 19);
  EXPECT_NEAR(h.legacyNoCareEvent.deathBenefitTodayDollars * deflator, 150000, 1e-6);
  EXPECT_NEAR(h.legacyAfterCare.deathBenefitTodayDollars * deflator, 50000, 1e-6);
  // Its premium costs the standard when care never comes; its benefit pays for care.
  EXPECT_LT(h.standardNoCareEvent, self.standardNoCareEvent);
  EXPECT_GT(h.standardWithCare, self.standardWithCare);
}

TEST(CompareCareFunding, OnePersonBequestGoalAndCareThePlanCannotCarry) {
  const Json single = parseJsonText(R"({
    "individuals": [{"id": "primary", "name": "Ann", "dateOfBirth": "1950-03-01", "sex": "female"}],
    "taxes": {"filingStatus": "Single"},
    "retirement": {"bequestGoal": {"enabled": true, "amountTodayDollars": 200000}}
  })");
  const plan::Plan plan = typed(coupleDocument(single));
  const CareFundingOutcome r = compareCareFunding(plan, bundle(), selfFund(), typicalCare(1));
  EXPECT_FALSE(r.survivorStandard.has_value());
  EXPECT_FALSE(r.legacyAfterCareWithSurvivor.has_value());
  ASSERT_TRUE(r.standardPreservingLegacy.has_value());
  EXPECT_LT(*r.standardPreservingLegacy, r.standardWithCare);
  EXPECT_GT(*r.standardPreservingLegacy, 0);

  // 100,000 invested cannot pay 30,000 of essentials and 120,000 of care a year.
  const Json poor = parseJsonText(R"({"investments": [{"id": "a", "description": "Brokerage", "bucket": "taxable",
    "balance": 100000, "ratePerYear": null, "expenseRatio": null, "ownedBy": "primary", "costBasis": 100000,
    "inheritedInfo": null}]})");
  Json both = single;
  both.merge_patch(poor);
  const CareFundingOutcome broke =
      compareCareFunding(typed(coupleDocument(both)), bundle(), selfFund(), typicalCare(1));
  EXPECT_TRUE(broke.infeasible);
  EXPECT_EQ(broke.standardWithCare, 0);
  EXPECT_FALSE(broke.essentialsCoveredWithCare);
  ASSERT_TRUE(broke.firstEssentialsBreachYear.has_value());
  EXPECT_LE(*broke.firstEssentialsBreachYear, 2034);  // by the last year of care at the latest
  EXPECT_EQ(*broke.standardPreservingLegacy, 0);
}

TEST(SolveCareAnswer, CostTimingAndTheSurvivor) {
  // Care from 2032 (Ann at 82) for 3 years: 120,000 grown 5 % a year from 2026 and
  // deflated 2 % a year back to 2026's dollars.
  const plan::Plan plan = typed(coupleDocument());
  const CareCostAnswer a = solveCareAnswer(plan, bundle(), typicalCare(), selfFund());
  double expected = 0;
  for (int year = 2032; year < 2035; ++year) expected += 120000 * std::pow(1.05 / 1.02, year - 2026);
  EXPECT_NEAR(a.amountTodayDollars, expected, 1e-6);
  ASSERT_TRUE(a.shareOfPortfolio.has_value());
  EXPECT_NEAR(*a.shareOfPortfolio, expected / 1200000, 1e-12);
  EXPECT_EQ(a.careStartAge, 82);
  EXPECT_EQ(a.careStartYear, 2032);
  EXPECT_EQ(a.yearsModeled, 3);
  // Bob after Ann dies in 2035: care spent first leaves him less.
  ASSERT_TRUE(a.survivorStandardAfter.has_value() && a.survivorStandardBefore.has_value());
  EXPECT_LT(*a.survivorStandardAfter, *a.survivorStandardBefore);
  EXPECT_NEAR(*a.survivorStandardAfter, *compareCareFunding(plan, bundle(), selfFund(), typicalCare()).survivorStandard,
              1e-9);

  // An 8-year event for someone born in 1940 starts now, at 86, and the horizon
  // (to 2045) holds all of it; nobody survives a single person.
  const Json older = parseJsonText(R"({
    "individuals": [{"id": "primary", "name": "Ann", "dateOfBirth": "1940-03-01"}],
    "taxes": {"filingStatus": "Single"}, "investments": []
  })");
  CareComparisonArgs severe = typicalCare(1);
  severe.scenario.durationYears = 8;
  const CareCostAnswer b = solveCareAnswer(typed(coupleDocument(older)), bundle(), severe, selfFund());
  EXPECT_EQ(b.careStartAge, 86);
  EXPECT_EQ(b.careStartYear, 2026);
  EXPECT_EQ(b.yearsModeled, 8);
  EXPECT_FALSE(b.shareOfPortfolio.has_value());  // nothing held
  EXPECT_FALSE(b.survivorStandardAfter.has_value());
  EXPECT_FALSE(b.survivorStandardBefore.has_value());
}

TEST(CareBoundary, ComparisonExtendsTheOptionAndArgumentsAreChecked) {
  const Json scenario = {{"key", "typical"}, {"label", "Typical"}, {"shape", "3 years, assisted living"},
                         {"why", ""},        {"durationYears", 3}, {"annualCostTodayDollars", 120000},
                         {"costBasis", ""}};
  const Json option = refdata::toJson(hybrid());
  const Json args = {{"currentYear", 2026}, {"sharedLivingFactor", 1.6}, {"scenario", scenario}};
  const Json r = call("compareCareFunding", {{"plan", coupleDocument()}, {"option", option}, {"args", args}});
  EXPECT_EQ(r["key"], "hybrid");
  EXPECT_EQ(r["valueIfNeverNeeded"], "");
  EXPECT_TRUE(r["standardWithCare"].is_number());
  EXPECT_EQ(r["legacyAfterCare"]["year"], 2045);
  EXPECT_TRUE(r["standardPreservingLegacy"].is_null());

  const Json answer = call("solveCareAnswer", {{"plan", coupleDocument()}, {"option", option}, {"args", args}});
  EXPECT_EQ(answer["careStartYear"], 2032);

  Json bad = args;
  bad["forIndividual"] = "cousin";
  EXPECT_THROW(call("compareCareFunding", {{"plan", coupleDocument()}, {"option", option}, {"args", bad}}), Error);
  bad = args;
  bad["sharedLivingFactor"] = 0;
  EXPECT_THROW(call("solveCareAnswer", {{"plan", coupleDocument()}, {"option", option}, {"args", bad}}), Error);
}

// A practice's cost row, figures of 2025 read in 2026.
Json costRow(const char* state, const char* setting, double annual) {
  return Json{
      {"state", state}, {"setting", setting}, {"annual", annual}, {"vintage", "2025"}, {"retrievedDate", "2026"}};
}

TEST(CareCostResolver, ThePlansFiguresThePracticesAndNoNationalFigure) {
  // Oregon: the household's assisted-living figure, the practice's nursing-home
  // figure, in-home care derived from the state's aide wage, the rest national.
  const Json oregon = parseJsonText(R"({
    "taxes": {"state": "OR"},
    "ltcRegionalCosts": [{"setting": "assistedLiving", "annual": 90000, "vintage": "2025",
                          "retrievedDate": "2026-03-01", "location": "Portland"}]
  })");
  const Json firm = Json::array({costRow("OR", "assistedLiving", 85000), costRow("OR", "nursingPrivate", 150000)});
  const Json r = call("careCostResolver", {{"plan", coupleDocument(oregon)}, {"firm", firm}});
  EXPECT_EQ(r["assistedLiving"]["annual"], 90000);
  EXPECT_EQ(r["assistedLiving"]["badge"],
            "Entered for this household from CareScout Cost of Care Survey, Portland (2025), read 2026-03-01.");
  EXPECT_EQ(r["nursingPrivate"]["annual"], 150000);
  EXPECT_NEAR(r["inHome"]["annual"].get<double>(), 21.35 * (35 / 17.21) * 44 * 52, 1e-6);
  EXPECT_TRUE(r["nursingSemiPrivate"]["annual"].is_null());
  EXPECT_EQ(r["nursingSemiPrivate"]["badge"].get<std::string>().rfind("National median — ", 0), 0u);
  // Wyoming has no published aide wage: in-home care has only the national figure.
  const Json wy = call("careCostResolver", {{"plan", coupleDocument(Json{{"taxes", {{"state", "WY"}}}})}});
  EXPECT_TRUE(wy["inHome"]["annual"].is_null());
}

// One person, of the sex given (none: not recorded).
Json onePerson(const char* sex) {
  Json person = {{"id", "primary"}, {"name", "Pat"}, {"dateOfBirth", "1960-01-01"}};
  if (sex) person["sex"] = sex;
  return Json{{"individuals", Json::array({person})}, {"taxes", {{"filingStatus", "Single"}}}};
}

TEST(PriceIndexHousehold, CoupleOrTheOnePersonsSex) {
  const struct {
    const char* what;
    Json part;
    Json expected;
  } cases[] = {
      {"two people", Json::object(), "couple"},
      {"a man", onePerson("male"), "singleMale"},
      {"a woman", onePerson("female"), "singleFemale"},
      {"sex not recorded", onePerson(nullptr), nullptr},
  };
  for (const auto& c : cases)
    EXPECT_EQ(call("priceIndexHousehold", {{"plan", coupleDocument(c.part)}}), c.expected) << c.what;
}

TEST(FirmCareCostsForState, TheStatesRowsAsHouseholdFigures) {
  const Json rows = Json::array({costRow("OR", "inHome", 70000), costRow("WA", "inHome", 90000)});
  const Json oregon = call("firmCareCostsForState", {{"rows", rows}, {"state", "OR"}});
  ASSERT_EQ(oregon.size(), 1u);
  EXPECT_EQ(oregon[0], (Json{{"setting", "inHome"},
                             {"annual", 70000},
                             {"vintage", "2025"},
                             {"retrievedDate", "2026"},
                             {"location", "OR"}}));
  EXPECT_EQ(call("firmCareCostsForState", {{"rows", rows}, {"state", nullptr}}), Json::array());
}

TEST(MergeFirmCareCosts, OneAdvisersSaveKeepsWhatAnotherSavedMeanwhile) {
  // Adviser A started from [OR in-home]; meanwhile B added WA in-home and an entry this
  // version cannot read. A changes OR in-home, adds OR assisted living.
  const Json basis = Json::array({costRow("OR", "inHome", 70000)});
  const Json stored =
      Json::array({costRow("OR", "inHome", 70000), costRow("WA", "inHome", 90000), Json{{"future", true}}});
  const Json saved = Json::array({costRow("OR", "inHome", 72000), costRow("OR", "assistedLiving", 80000)});
  EXPECT_EQ(call("mergeFirmCareCosts", {{"stored", stored}, {"saved", saved}, {"basis", basis}}),
            Json::array({costRow("OR", "inHome", 72000), costRow("WA", "inHome", 90000), Json{{"future", true}},
                         costRow("OR", "assistedLiving", 80000)}));
  // A removes the row it started from; B's row stays. Without a basis nothing is removed.
  EXPECT_EQ(call("mergeFirmCareCosts", {{"stored", stored}, {"saved", Json::array()}, {"basis", basis}}),
            Json::array({costRow("WA", "inHome", 90000), Json{{"future", true}}}));
  EXPECT_EQ(call("mergeFirmCareCosts", {{"stored", nullptr}, {"saved", saved}}), saved);
  // An invalid row, rows not given as a list or two rows for one state and setting
  // refuse the save.
  EXPECT_THROW(call("mergeFirmCareCosts", {{"stored", stored}, {"saved", costRow("OR", "inHome", 1)}}), Error);
  EXPECT_THROW(
      call("mergeFirmCareCosts", {{"stored", stored}, {"saved", Json::array({costRow("Oregon", "inHome", 1)})}}),
      Error);
  EXPECT_THROW(
      call("mergeFirmCareCosts",
           {{"stored", stored}, {"saved", Json::array({costRow("OR", "inHome", 1), costRow("OR", "inHome", 2)})}}),
      Error);
}

}  // namespace
}  // namespace vel::care
