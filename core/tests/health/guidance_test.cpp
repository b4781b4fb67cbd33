/*
 * Checks the guidance code directly on C++ values: which client tools answer or hide findings, how
 * projection years group into life phases, the order of next-dollar steps, and the verdict on an
 * annuity purchase. Small builders make findings, year results, plans and decisions with just the
 * fields a rule reads, so each test can vary one input at a time. Helpers such as idsOf, kindsOf
 * and labelsOf reduce results to ordered lists, which makes order part of what is compared. One
 * lens test runs a compiled plan through the simulator, so the grouping is also checked on real
 * projection output.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "health/guidance.hpp"
#include "health_fixtures.hpp"
#include "projection/compile.hpp"

namespace vel::health {
namespace {

using testing::editedPlan;

// Sets the code under test and filler text. Severity and the other fields keep their defaults, so
// tests built on this can't tell findings apart by severity.
Finding finding(const char* code) {
  Finding f;
  f.code = code;
  f.title = "t";
  f.message = "m";
  return f;
}

std::vector<std::string> idsOf(const std::vector<ClientTool>& tools) {
  std::vector<std::string> out;
  for (const ClientTool& t : tools) out.push_back(t.id);
  return out;
}

TEST(ClientTools, HiddenToolsAndTheFindingsTheyTakeWithThem) {
  ASSERT_EQ(clientTools().size(), 9u);
  // Registry invariant: a code that a tool suppresses must also be among the codes it answers.
  // Otherwise hiding a tool would remove a finding that the tool had nothing to do with.
  for (const ClientTool& t : clientTools())
    for (const std::string& code : t.suppresses)
      EXPECT_NE(std::find(t.answers.begin(), t.answers.end(), code), t.answers.end()) << t.id;

  // Nothing usable in the firm's settings hides nothing.
  for (const char* settings : {"null", "{}", R"({"hidden": "ltc"})", R"({"hidden": ["ltc", 3]})"})
    EXPECT_TRUE(hiddenClientTools(parseJsonText(settings)).empty()) << settings;
  // Well-formed settings keep the ids in the order given. In the loop above, one entry of the
  // wrong type voids the whole list: "ltc" next to the number 3 hides nothing.
  const auto hidden = hiddenClientTools(parseJsonText(R"({"hidden": ["ltc", "lifetime-income"]})"));
  EXPECT_EQ(hidden, (std::vector<std::string>{"ltc", "lifetime-income"}));

  // Answering a finding and suppressing it are separate. "lifetime-income" answers G01, yet hiding
  // that tool leaves G01 in place; hiding "ltc" removes G28 but not G66.
  const std::vector<Finding> findings = {finding("G28_LTC_RISK_NOT_MODELED"), finding("G66_MEDICAID_FLOOR_NOT_MODELED"),
                                         finding("G01_HIGH_WITHDRAWAL_RATE")};
  EXPECT_EQ(testing::codes(suppressAnsweredFindings(findings, hidden)),
            (std::vector<std::string>{"G66_MEDICAID_FLOOR_NOT_MODELED", "G01_HIGH_WITHDRAWAL_RATE"}));
  // None of these three tools suppresses any of the three findings, so all of them survive.
  EXPECT_EQ(suppressAnsweredFindings(findings, {"survivor", "roth", "lifetime-income"}).size(), 3u);
  EXPECT_EQ(withoutSuppressedCodes(findings, {"ltc"}).size(), 2u);

  EXPECT_EQ(idsOf(toolsAnsweringFinding("G01_HIGH_WITHDRAWAL_RATE", {})),
            (std::vector<std::string>{"lifetime-income", "policy-comparison"}));
  // A hidden tool is no longer offered as an answer, even though the finding itself stays.
  EXPECT_EQ(idsOf(toolsAnsweringFinding("G01_HIGH_WITHDRAWAL_RATE", hidden)),
            (std::vector<std::string>{"policy-comparison"}));
  EXPECT_TRUE(toolsAnsweringFinding("R02_INFLATION_HIGH", {}).empty());

  // No findings: every visible tool, none answered, registry order.
  const auto idle = rankClientTools({}, {"surrender"});
  ASSERT_EQ(idle.size(), 8u);
  // Comparing by the same index works because "surrender" is the last registry entry. Hiding an
  // earlier tool would shift every tool after it by one.
  for (std::size_t i = 0; i < idle.size(); ++i) {
    EXPECT_EQ(idle[i].tool.id, clientTools()[i].id);
    EXPECT_EQ(idle[i].answered, 0);
  }
  // Tools sort by how many of the given findings they answer. G01 counts once for
  // "policy-comparison" and once for "lifetime-income"; a second match puts "policy-comparison" on
  // top with 2. Tools with no match still follow, starting with "ltc".
  const auto ranked = rankClientTools(
      {finding("G01_HIGH_WITHDRAWAL_RATE"), finding("G04_THIN_TERMINAL_CUSHION"), finding("G14_NO_SURVIVOR_SCENARIO")},
      {});
  EXPECT_EQ(ranked[0].tool.id, "policy-comparison");
  EXPECT_EQ(ranked[0].answered, 2);
  EXPECT_EQ(ranked[1].tool.id, "survivor");  // ties of one keep registry order
  EXPECT_EQ(ranked[2].tool.id, "lifetime-income");
  EXPECT_EQ(ranked[3].tool.id, "ltc");
  EXPECT_EQ(ranked[3].answered, 0);
}

// Fills in the two income categories that the phase grouping turns on, plus a fixed budget of
// 30000 that later appears as the yearly need. Tests set withdrawals and shortfalls on the
// finished years themselves.
engine::YearResult lensYear(int64_t year, double employment, double socialSecurity) {
  engine::YearResult y;
  y.year = year;
  y.income.byCategory[static_cast<int>(engine::IncomeCategory::employment)] = employment;
  y.income.byCategory[static_cast<int>(engine::IncomeCategory::socialSecurity)] = socialSecurity;
  y.budget = 30000;
  return y;
}

std::vector<LifePhaseKind> kindsOf(const StrategyLens& lens) {
  std::vector<LifePhaseKind> out;
  for (const LensPhase& p : lens.phases) out.push_back(p.kind);
  return out;
}

// Leaves amounts as they are, so expected values can be worked out from the raw year results.
const MoneyOfYear kNominal = [](double amount, int64_t) { return amount; };

// Ann (born 1990) reaches her required-withdrawal age of 75 in 2065.
TEST(StrategyLens, PhasesByYear) {
  const plan::Plan plan = editedPlan(nullptr);
  engine::SimulationResult r;
  // Seven years, one for each case. 2060 has work, 2061 neither work nor benefits, 2062 work
  // again. 2063 has both work and Social Security and counts as benefits, as does 2064. From 2065
  // the withdrawal age decides, even in 2066 with wages and no benefits. Neighbouring years of one
  // kind merge, so the seven years give five phases and "working" appears twice.
  r.yearResults = {lensYear(2060, 50000, 0),     lensYear(2061, 0, 0),     lensYear(2062, 40000, 0),
                   lensYear(2063, 40000, 20000), lensYear(2064, 0, 20000), lensYear(2065, 0, 20000),
                   lensYear(2066, 10000, 0)};
  // Index 4 is 2064, the second benefits year. One short year is enough to flag its whole phase,
  // and the flag must not spill into the rmd phase after it.
  r.yearResults[4].withdrawalShortfall = 5;
  r.yearResults[4].shortOfFunds = true;
  r.yearResults[3].withdrawalsByBucket[1] = 1000;
  r.yearResults[4].withdrawalsByBucket[1] = 3000;
  const StrategyLens lens = strategyLens(plan, r, 2060, kNominal);
  EXPECT_EQ(kindsOf(lens),
            (std::vector<LifePhaseKind>{LifePhaseKind::working, LifePhaseKind::bridge, LifePhaseKind::working,
                                        LifePhaseKind::benefits, LifePhaseKind::rmd}));
  const LensPhase& benefits = lens.phases[3];
  EXPECT_EQ(benefits.fromYear, 2063);
  EXPECT_EQ(benefits.toYear, 2064);
  EXPECT_EQ(benefits.yearCount, 2);
  // Amounts are averages per year of the phase. Social Security is 20000 in both years, and the
  // 40000 of wages in 2063 isn't counted as guaranteed. Withdrawals average (1000 + 3000) / 2 =
  // 2000.
  EXPECT_EQ(benefits.guaranteedAnnual, 20000);
  EXPECT_EQ(benefits.withdrawalAnnual, 2000);
  EXPECT_EQ(benefits.needAnnual, 30000);
  EXPECT_TRUE(benefits.anyShortfall);
  EXPECT_FALSE(lens.phases[4].anyShortfall);
  EXPECT_EQ(lens.phases[4].yearCount, 2);  // Social Security or work, every year from 2065 is rmd
  // The draw total is a sum over all years, 1000 + 3000, not an average. The class map keeps six
  // entries although only one class was drawn from.
  EXPECT_EQ(lens.taxCharacter.drawTotal, 4000);
  EXPECT_EQ(*lens.taxCharacter.drawByClass.find("ordinary-deferred"), 4000);  // traditional IRA
  EXPECT_EQ(lens.taxCharacter.drawByClass.size(), 6u);

  // Each amount is converted at its year before the phase average.
  const StrategyLens halved =
      strategyLens(plan, r, 2060, [](double amount, int64_t year) { return year == 2064 ? amount / 2 : amount; });
  // Halving 2064 alone gives (20000 + 10000) / 2 = 15000 and 1000 + 1500 = 2500. Converting after
  // averaging couldn't produce these numbers, because the year would already be lost.
  EXPECT_EQ(halved.phases[3].guaranteedAnnual, 15000);
  EXPECT_EQ(halved.taxCharacter.drawTotal, 2500);

  // A projection with no years must not divide by zero or invent a floor: phases are empty, totals
  // are 0, and the optional parts stay unset.
  const StrategyLens empty = strategyLens(plan, engine::SimulationResult{}, 2026, kNominal);
  EXPECT_TRUE(empty.phases.empty());
  EXPECT_EQ(empty.taxCharacter.drawTotal, 0);
  EXPECT_EQ(empty.taxCharacter.irmaaYears, 0);
  EXPECT_FALSE(empty.taxCharacter.firstIrmaaYear);
  EXPECT_TRUE(empty.floor.is_null());
  EXPECT_FALSE(empty.survivor);
}

// On the quiet plan's own projection: the pension from 2026 and Social Security from
// 2030 make a bridge and then benefit years; coverage of essentials is the guaranteed
// income over the floor check's required dollars.
TEST(StrategyLens, OnAProjection) {
  const plan::Plan plan = editedPlan(nullptr);
  engine::SimulateOptions options;
  options.currentYear = 2026;
  const engine::SimulationResult r = engine::simulate(engine::compilePlan(plan), options);
  const StrategyLens lens = strategyLens(plan, r, 2026, kNominal);
  // The horizon ends in 2045, twenty years before the withdrawal age is reached, so no rmd phase
  // appears. This is an ASSERT because the lines below index both phases.
  ASSERT_EQ(kindsOf(lens), (std::vector<LifePhaseKind>{LifePhaseKind::bridge, LifePhaseKind::benefits}));
  EXPECT_EQ(lens.phases[0].toYear, 2029);
  EXPECT_EQ(lens.phases[1].fromYear, 2030);
  // Recomputes the bridge phase's coverage independently: pension summed over 2026 to 2029,
  // divided by the required dollars summed over the same years. It is a ratio of sums, not an
  // average of yearly ratios.
  double guaranteed = 0, required = 0;
  for (const engine::YearResult& y : r.yearResults)
    if (y.year < 2030) guaranteed += y.income.byCategory[static_cast<int>(engine::IncomeCategory::pension)];
  for (const FloorYear& f : lens.coverage)
    if (f.year < 2030) required += f.requiredDollars;
  // Guards the division below; with nothing required there would be no coverage to compare.
  ASSERT_GT(required, 0);
  EXPECT_DOUBLE_EQ(*lens.phases[0].essentialsCoverage, guaranteed / required);
  EXPECT_FALSE(lens.floor.is_null());
  EXPECT_FALSE(lens.survivor);  // one person
}

// Replaces the quiet plan's accounts with one per listed bucket. The bucket name doubles as id, so
// a bucket should be listed once. Accounts marked true get their own 6% rate; the others leave it
// out, which brings the plan-wide rate into play. The extra fields are merged into the first
// account alone, so the list must hold at least one.
plan::Plan withAccounts(const std::vector<std::pair<const char*, bool>>& accounts, Json extra = Json::object()) {
  return editedPlan([&](Json& p) {
    p["investments"] = Json::array();
    for (const auto& [bucket, rated] : accounts) {
      Json i = {
          {"id", bucket}, {"description", bucket}, {"bucket", bucket}, {"balance", 10000}, {"ownedBy", "primary"}};
      if (rated) i["ratePerYear"] = 0.06;
      p["investments"].push_back(i);
    }
    p["investments"][0].merge_patch(extra);
  });
}

std::vector<std::string> labelsOf(const NextDollarRecommendation& r) {
  std::vector<std::string> out;
  for (const GuidanceStep& s : r.steps) out.push_back(s.label);
  return out;
}

TEST(NextDollar, StepsByWhatThePlanHolds) {
  // Empty answers mean no tax outlook and no HSA eligibility, so no HSA step appears and three
  // steps remain.
  const NextDollarRecommendation rothOnly = nextDollarRecommendation(withAccounts({{"roth-ira", false}}), {});
  EXPECT_EQ(
      labelsOf(rothOnly),
      (std::vector<std::string>{"No uncaptured employer match",
                                "This plan isn't set up to compare Roth against traditional yet", "Taxable space"}));
  EXPECT_EQ(rothOnly.steps[1].detail,
            "Comparing the two needs an account of each type first: no traditional (tax-deferred) account is entered.");
  EXPECT_EQ(rothOnly.headline,
            "This plan and your answers above are shown below, but the Roth-vs-traditional comparison itself needs an "
            "account of each type first.");
  // With just a taxable account both sides are missing, and the detail names both, Roth first.
  EXPECT_EQ(nextDollarRecommendation(withAccounts({{"taxable", false}}), {}).steps[1].detail,
            "Comparing the two needs an account of each type first: no Roth account is entered and no traditional "
            "(tax-deferred) account is entered.");

  // Both kinds, the Roth side without its own rate, a match going uncaptured, HSA-eligible.
  const plan::Plan both = withAccounts({{"401k", true}, {"roth-tsp", false}},
                                       {{"employerMatchTodayDollars", 3000}, {"annualContribution", 0}});
  // The extra fields land on the 401k, the first account listed. A 3000 match with a contribution
  // of 0 is uncaptured, so that step comes first.
  const NextDollarRecommendation higher = nextDollarRecommendation(both, {TaxOutlook::higher, true});
  EXPECT_EQ(labelsOf(higher),
            (std::vector<std::string>{"An employer match isn't fully captured yet", "You said you're HSA-eligible",
                                      "Using this plan's overall rate of return for some accounts",
                                      "You expect a higher tax rate in retirement", "Taxable space"}));
  // Only the Roth side lacks a rate, so the text names that side alone. The 5.0% is the quiet
  // plan's constant target return.
  EXPECT_EQ(higher.steps[2].detail,
            "The Roth account(s) entered don't have their own rate of return set, so the comparison below falls back "
            "to this plan's overall target rate of return (5.0%) for them — the same fallback the rest of this app "
            "uses. Set an account-specific rate if a different assumption should apply there.");
  EXPECT_EQ(higher.headline, "Here's what your plan and your answers below show.");
  // Both accounts carry their own rate, so the fallback step disappears; with no outlook given,
  // the headline points to the open question.
  const NextDollarRecommendation unsure =
      nextDollarRecommendation(withAccounts({{"401k", true}, {"roth-ira", true}}), {});
  EXPECT_EQ(labelsOf(unsure), (std::vector<std::string>{"No uncaptured employer match",
                                                        "No clear expectation either way", "Taxable space"}));
  EXPECT_EQ(unsure.headline,
            "Here's what this plan shows — the Roth-vs-traditional question below still depends on an answer you "
            "haven't given yet.");
  // A per-year return is named by its first year; a match with a contribution is captured.
  const plan::Plan scheduled = editedPlan([](Json& p) {
    p["retirement"]["targetReturn"] = {{"kind", "perYear"}, {"ratesByYearOffset", {0.065, 0.05}}};
    // Adds a Roth account beside the 401(k), because the comparison steps need one of each type.
    // It goes to the end, so index 0 is still the 401(k), whose yearly contribution of 10000 makes
    // the match set below count as captured.
    p["investments"].push_back(
        {{"id", "r"}, {"description", "Roth"}, {"bucket", "roth-ira"}, {"balance", 1}, {"ownedBy", "primary"}});
    p["investments"][0]["employerMatchTodayDollars"] = 2000;
  });
  const NextDollarRecommendation lower = nextDollarRecommendation(scheduled, {TaxOutlook::lower, false});
  EXPECT_EQ(lower.steps[0].label, "No uncaptured employer match");
  EXPECT_NE(lower.steps[1].detail.find("the traditional account(s) entered"), std::string::npos);
  EXPECT_NE(lower.steps[1].detail.find("(6.5% in the first modeled year (a per-year schedule))"), std::string::npos);
  EXPECT_EQ(lower.steps[2].label, "You expect a lower tax rate in retirement");
}

// Baseline decision that each case bends in one direction. The premium of 200000 is 25% of the
// 800000 in liquid money, and the ending balance drops by 500 on a million. The two arguments are
// weakest-year coverage without and with the contract. Neither floor is marked as covered in every
// year, so a test that wants that must set it.
AnnuityPurchaseDecision decision(double before, double after, bool quoted) {
  AnnuityPurchaseDecision d;
  d.contract.premium = 200000;
  d.contract.startYear = 2027;
  d.contract.provenance.kind = quoted ? AnnuityProvenanceKind::quote : AnnuityProvenanceKind::estimate;
  d.comparison.baseline.terminalBalance = 1000000;
  d.comparison.withAnnuity.terminalBalance = 999500;
  d.comparison.liquidAfterPurchase = {800000, 600000};
  d.floorBefore = FloorReading{before, false, 2030};
  d.floorAfter = FloorReading{after, false, 2030};
  return d;
}

TEST(AnnuityVerdict, ObjectivesAndNextSteps) {
  using O = ClientObjective;
  using F = ObjectiveFit;
  struct Case {
    const char* label;
    AnnuityPurchaseDecision d;
    O objective;
    F category;
    std::string finding;
  };
  AnnuityPurchaseDecision strongGain = decision(0.6, 0.75, false);
  AnnuityPurchaseDecision covered = decision(1.0, 1.2, true);
  // The builder leaves this flag false even when coverage is 1.0, so the already-covered case sets
  // it by hand.
  covered.floorBefore->fullyCoveredAllYears = true;
  AnnuityPurchaseDecision richer = decision(0.6, 0.6, true);
  richer.comparison.withAnnuity.terminalBalance = 1030000;
  AnnuityPurchaseDecision poorer = decision(0.6, 0.6, true);
  poorer.comparison.withAnnuity.terminalBalance = 900000;
  AnnuityPurchaseDecision simulated = decision(0.6, 0.7, true);
  simulated.risks = AnnuityRisks{RiskSummary{0.8}, RiskSummary{0.86}};
  // Copied from the simulated case and then stripped of one risk summary. A resilience verdict
  // needs both sides; one alone counts as insufficient information.
  AnnuityPurchaseDecision halfSimulated = simulated;
  halfSimulated.risks->withAnnuity.setNull();
  // Pairs of rows pin the boundaries. Five points of extra coverage are a potential fit on a quote
  // but insufficient information on an estimate, while fifteen points are a strong fit even on an
  // estimate. The same $500 drop is a potential fit for legacy and little benefit for expected
  // wealth.
  const std::vector<Case> cases = {
      {"a 5-point gain on an estimate", decision(0.6, 0.65, false), O::income_certainty, F::insufficient_information,
       "Coverage of your essential spending in its weakest year moves from 60% to 65%."},
      {"a 5-point gain on a quote", decision(0.6, 0.65, true), O::income_certainty, F::potential_fit,
       "Coverage of your essential spending in its weakest year moves from 60% to 65%."},
      {"a 15-point gain", strongGain, O::income_certainty, F::strong_fit,
       "Coverage of your essential spending in its weakest year moves from 60% to 75%."},
      {"a 1-point gain", decision(0.6, 0.61, true), O::income_certainty, F::little_benefit,
       "Coverage of your essential spending in its weakest year moves from 60% to 61%."},
      {"already covered", covered, O::income_certainty, F::little_benefit,
       "Your essentials are already covered in every year without this contract, so there is no gap for it to "
       "close."},
      {"a quarter of liquid money", decision(0.6, 0.7, true), O::liquidity, F::potential_fit,
       "This surrenders $200,000 — 25% of your investable assets — with no way to get it back."},
      {"$500 less on a million", decision(0.6, 0.7, true), O::legacy, F::potential_fit,
       "Projected estate value barely moves (\u2212$500), so this isn't really a legacy decision either way."},
      {"10% less estate", poorer, O::legacy, F::little_benefit, "Projected estate value falls by $100,000."},
      {"3% more wealth", richer, O::expected_wealth, F::potential_fit, "Expected ending wealth rises by $30,000."},
      {"$500 less wealth", decision(0.6, 0.7, true), O::expected_wealth, F::little_benefit,
       "Expected ending wealth is essentially unchanged (\u2212$500). On this measure the contract is close to free "
       "— and close to pointless."},
      {"six points more floor success", simulated, O::plan_resilience, F::strong_fit,
       "Across randomized markets, the share of outcomes where your essentials stay covered moves from 80% to 86%."},
      {"one risk summary", halfSimulated, O::plan_resilience, F::insufficient_information,
       "Resilience is a question about bad outcomes, and a single projection contains none. Run “Check this against "
       "a bad decade” above to answer this one."},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    const AnnuityObjectiveVerdict v = annuityObjectiveVerdict(k.d, k.objective);
    EXPECT_EQ(v.objective, k.objective);
    EXPECT_EQ(v.category, k.category);
    EXPECT_EQ(v.finding, k.finding);
  }

  // Every next step that applies, in order.
  AnnuityPurchaseDecision full = decision(0.6, 0.65, false);
  // The sweep holds a smaller premium that buys most of the floor and a larger one that covers
  // every year. The first step's saving is 200000 - 150000 = 50000.
  full.sweep = PremiumSweep{150000.0, 420000.0};
  full.reversals = {{"survivor-first-death", "Survivor"}};
  const AnnuityObjectiveVerdict v = annuityObjectiveVerdict(full, O::income_certainty);
  // An ASSERT, because the checks below index all seven steps and would read past the end of a
  // shorter list.
  ASSERT_EQ(v.nextSteps.size(), 7u);
  EXPECT_EQ(v.nextSteps[0].text,
            "A $150,000 premium buys most of the same floor and keeps $50,000 more liquid. Price it.");
  // The suggested premium is also carried as a number, so a caller needn't parse it out of the
  // text.
  EXPECT_EQ(v.nextSteps[0].premium, 150000);
  EXPECT_EQ(v.nextSteps[1].text, "$420,000 would cover your essentials in every year of the projection.");
  EXPECT_EQ(v.nextSteps[2].text.substr(0, 23), "Try a deferred contract");
  EXPECT_EQ(v.nextSteps[3].text.substr(0, 50), "The stress test shows this answer collapsing if th");
  EXPECT_EQ(v.nextSteps[4].text.substr(0, 35), "Try a cost-of-living adjustment. It");
  EXPECT_EQ(v.nextSteps[5].text.substr(0, 20), "Get a real quote and");
  EXPECT_EQ(v.nextSteps[6].text.substr(0, 20), "Whatever you decide,");
  EXPECT_EQ(v.mainCost.substr(0, 43), "$200,000 of investable assets, permanently.");
  EXPECT_EQ(v.couldReverse.substr(0, 16), "The payout rate.");
  // A quoted joint-life contract with a raise, bought late, for legacy: only the last step.
  AnnuityPurchaseDecision quiet = decision(0.6, 0.65, true);
  // Together with the quote, the legacy objective and the missing sweep, these settings cut seven
  // steps to one, although the survivor reversal is still set. What could reverse the answer also
  // changes, from the payout rate to how long the client lives.
  quiet.contract.colaRate = 0.02;
  quiet.contract.survivorPercent = 1;
  quiet.contract.startYear = 2031;
  quiet.reversals = full.reversals;
  const AnnuityObjectiveVerdict q = annuityObjectiveVerdict(quiet, O::legacy);
  ASSERT_EQ(q.nextSteps.size(), 1u);
  EXPECT_EQ(q.couldReverse.substr(0, 19), "How long you live. ");
  // When the essentials are already covered, that one message stands in for the whole list of next
  // steps.
  EXPECT_EQ(annuityObjectiveVerdict(covered, O::income_certainty).nextSteps.size(), 1u);
  EXPECT_EQ(annuityObjectiveVerdict(covered, O::income_certainty).nextSteps[0].text.substr(0, 38),
            "Your essentials are already covered ev");

  AnnuityPurchaseDecision none = decision(0.6, 0.65, true);
  // Without the floor after purchase there is no verdict, even for liquidity, whose own dollar
  // figures are present. The cost shows a dash and no steps are offered.
  none.floorAfter.setNull();
  const AnnuityObjectiveVerdict n = annuityObjectiveVerdict(none, O::liquidity);
  EXPECT_EQ(n.category, F::not_evaluable);
  EXPECT_EQ(n.finding, "This plan has no projection to compare against yet.");
  EXPECT_EQ(n.mainCost, "—");
  EXPECT_TRUE(n.nextSteps.empty());

  // An unknown objective and a record that isn't an object both read as no objective, without an
  // exception.
  EXPECT_EQ(clientObjectiveOf(parseJsonText(R"({"clientObjective": "legacy"})")), O::legacy);
  EXPECT_EQ(clientObjectiveOf(parseJsonText(R"({"clientObjective": "fame"})")), std::nullopt);
  EXPECT_EQ(clientObjectiveOf(parseJsonText("[]")), std::nullopt);
}

}  // namespace
}  // namespace vel::health
