// The household and legacy figures of the brochure and the full report: the brochure's
// estate page (the projected estate against the federal exemption, heir shares, trusts,
// gifts and linked heir plans), its policy rows and page conditions; the full report's
// bequest, estate and Social Security optimizer sections, and the analyses the boundary
// runs for it (the retirement scan, the survivor runs and the backtest).
#include <gtest/gtest.h>

#include <cmath>

#include "bindings/registry.hpp"
#include "plan/examples.hpp"
#include "projection/result_checks.hpp"
#include "reports/brochure.hpp"
#include "reports/full_report.hpp"
#include "reports/full_report_legacy.hpp"
#include "reports/full_report_strategy.hpp"
#include "rules/accounts/accounts.hpp"
#include "rules/ssa/claim.hpp"
#include "tests/support/plan_record.hpp"

namespace vel::reports {
namespace {

engine::SimulationResult lastYearHolding(int64_t year, double balances, double mortgage) {
  engine::SimulationResult r;
  engine::YearResult y;
  y.year = year;
  y.endingBalances[0] = balances;
  y.endingMortgagePrincipal = mortgage;
  r.yearResults.push_back(y);
  return r;
}

TEST(BrochureEstate, ProjectedEstateAgainstTheFederalExemption) {
  const struct {
    const char* filing;
    double exemption;
    bool combined;
  } cases[] = {{"MarriedFilingJointly", 30000000, true}, {"Single", 15000000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filing);
    const plan::Plan p = support::planRecord({{"taxes", {{"filingStatus", c.filing}}}});
    // 31.5M in the accounts less a 0.5M mortgage still owed: an estate of 31M.
    const BrochureEstate e = brochureEstate(p, lastYearHolding(2055, 31500000, 500000), nullptr, 2026);
    EXPECT_EQ(e.projectedYear, 2055);
    EXPECT_DOUBLE_EQ(e.projectedEstate, 31000000);
    EXPECT_DOUBLE_EQ(e.exemption, c.exemption);
    EXPECT_EQ(e.combined, c.combined);
    EXPECT_DOUBLE_EQ(e.topRate, 0.4);
  }
  // Without projected years there is no estate to set against the exemption.
  const BrochureEstate none =
      brochureEstate(support::planRecord(Json::object()), engine::SimulationResult{}, nullptr, 2026);
  EXPECT_EQ(none.projectedYear, std::nullopt);
}

TEST(BrochureEstate, HeirsTrustsGiftsAndLinkedPlansReadWhatThePlanHolds) {
  const plan::Plan p = support::planRecord(parseJsonText(R"({
    "meta": {"flowThru": [
      {"heirId": "gone", "path": "a.json", "sourceYear": 2041, "createdAt": "2026-03-04T10:00:00.000Z"},
      {"heirId": "h3", "path": "b.json", "sourceYear": 2042, "createdAt": "2026-02-01T10:00:00.000Z"},
      {"heirId": "h1", "path": "c.json", "sourceYear": 2040, "createdAt": "2026-01-02T00:00:00.000Z"}]},
    "heirs": [{"id": "h1", "name": "Ana", "relationship": "Daughter"},
              {"id": "h2", "name": "", "isCharity": true},
              {"id": "h3", "name": "bea"}],
    "trusts": [{"id": "t1", "name": "Family trust", "type": "revocable",
                "beneficiaryAllocations": [{"heirId": "h1", "percent": 0.75}, {"heirId": "gone", "percent": 0.25}]},
               {"id": "t2", "type": "irrevocable", "establishedYear": 2020, "assumedGrowthRate": 0.05}],
    "investments": [{"id": "i1", "description": "Brokerage", "bucket": "taxable", "balance": 600000, "ownedBy": "primary",
                     "bequestAllocations": [{"heirId": "h1", "percent": 0.5}, {"heirId": "h2", "percent": 0.5}]}],
    "cashAccounts": [{"id": "c1", "description": "Savings", "balance": 400000, "trustId": "t1"}],
    "lifetimeGifts": [
      {"id": "g1", "description": "Tuition", "heirId": "h1", "fundsTrustId": "t2",
       "annualAmountTodayDollars": 10000, "startYear": 2020, "stopYear": 2024},
      {"id": "g2", "fundsTrustId": "tgone", "annualAmountTodayDollars": 5000, "startYear": 2027},
      {"id": "g3", "description": "Paused", "enabled": false, "annualAmountTodayDollars": 1, "startYear": 2027}],
    "retirement": {"bequestGoal": {"enabled": true, "amountTodayDollars": 250000, "kind": "charity"}}
  })"));
  const BrochureEstate e = brochureEstate(p, lastYearHolding(2030, 0, 0), nullptr, 2026);
  EXPECT_EQ(e.heirCount, 3);
  EXPECT_EQ(e.trustCount, 2);
  EXPECT_DOUBLE_EQ(e.totalAssets, 1000000);
  EXPECT_EQ(e.bequestGoal, 250000);
  EXPECT_EQ(e.bequestKind, "Charitable");

  // Ana: half the brokerage and three quarters of the trust's savings; the charity, the other half.
  ASSERT_EQ(e.heirs.size(), 3u);
  EXPECT_EQ(e.heirs[0].name, "Ana");
  EXPECT_EQ(e.heirs[0].relationship, "Daughter");
  EXPECT_DOUBLE_EQ(e.heirs[0].share, 600000);
  EXPECT_DOUBLE_EQ(*e.heirs[0].sharePercent, 60);
  EXPECT_EQ(e.heirs[1].name, "Unnamed heir");
  EXPECT_EQ(e.heirs[1].relationship, "Charity");
  EXPECT_DOUBLE_EQ(*e.heirs[1].sharePercent, 30);
  EXPECT_EQ(e.heirs[2].relationship, "—");
  EXPECT_DOUBLE_EQ(e.heirs[2].share, 0);

  ASSERT_EQ(e.trusts.size(), 2u);
  EXPECT_EQ(e.trusts[0].type, "Revocable");
  EXPECT_DOUBLE_EQ(e.trusts[0].value, 400000);  // the tagged savings
  EXPECT_FALSE(e.trusts[0].estimated);
  EXPECT_EQ(e.trusts[0].beneficiaries, "Ana 75%, Removed heir 25%");
  EXPECT_EQ(e.trusts[1].name, "Unnamed trust");
  EXPECT_EQ(e.trusts[1].type, "Irrevocable");
  EXPECT_EQ(e.trusts[1].establishedYear, 2020);
  EXPECT_TRUE(e.trusts[1].estimated);
  // Five years of 10,000 grown at 5% from 2020 to the projection's last year.
  EXPECT_NEAR(e.trusts[1].value, 50000 * std::pow(1.05, 10), 1e-6);
  EXPECT_EQ(e.trusts[1].beneficiaries, "—");

  // The flow: the brochure's sources are the untrusted assets and the trusts, each share to a heir there is.
  ASSERT_EQ(e.distribution.sources.size(), 2u);
  EXPECT_DOUBLE_EQ(e.distribution.sources[1].total, 300000);  // the removed heir's quarter flows nowhere

  ASSERT_EQ(e.gifts.size(), 2u);  // the paused gift is left out
  EXPECT_EQ(e.gifts[0].recipient, "Ana");
  EXPECT_EQ(e.gifts[0].years, "2020–2024");
  EXPECT_EQ(e.gifts[0].fundsTrust, "Unnamed trust");
  EXPECT_EQ(e.gifts[1].description, "Untitled gift");
  EXPECT_EQ(e.gifts[1].recipient, "—");
  EXPECT_EQ(e.gifts[1].years, "2027+");
  EXPECT_EQ(e.gifts[1].fundsTrust, "Removed trust");

  // By name, letter case aside; a link whose heir is gone reads "Linked heir".
  ASSERT_EQ(e.linkedHeirs.size(), 3u);
  EXPECT_EQ(e.linkedHeirs[0].heirName, "Ana");
  EXPECT_EQ(e.linkedHeirs[0].createdOn, "2026-01-02");
  EXPECT_EQ(e.linkedHeirs[1].heirName, "bea");
  EXPECT_EQ(e.linkedHeirs[2].heirName, "Linked heir");
  EXPECT_EQ(e.linkedHeirs[2].sourceYear, 2041);
}

TEST(BrochureEstate, PolicyRowsNameWhoTheSeniorBonusReaches) {
  const struct {
    const char* born1;
    const char* born2;
    Json federal;
    bool cutEnabled;
    const char* bonus;
    const char* cut;
  } cases[] = {
      // Born 1963 turns 65 in 2028, the deduction's last year; born 1964 does not.
      {"1963-12-31", "1964-01-01", nullptr, false, "$6,000/person · applies 2025–2028 · Pat eligible",
       "Not modeled (assuming full scheduled benefits)"},
      {"1980-01-01", "1985-01-01", nullptr, true, "$6,000/person · expires after 2028 · no eligible individuals yet",
       "23% benefit reduction from 2034 (enabled)"},
      {"1970-01-01",
       "1975-06-01",
       {{"obbbaExpiryYear", 2040}, {"obbbaBonusPerPerson", 12500}},
       false,
       "$12,500/person · applies 2025–2040 · Pat, Sam eligible",
       "Not modeled (assuming full scheduled benefits)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bonus);
    Json part = {{"individuals",
                  {{{"id", "primary"}, {"name", "Pat"}, {"dateOfBirth", c.born1}},
                   {{"id", "spouse"}, {"name", "Sam"}, {"dateOfBirth", c.born2}}}},
                 {"retirement", {{"ssReduction", {{"enabled", c.cutEnabled}}}}}};
    if (!c.federal.is_null()) part["settings"] = {{"referenceDataUpdates", {{"overrides", {{"federal", c.federal}}}}}};
    const std::vector<BrochureLabelValue> rows = brochurePolicyRows(support::planRecord(part));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].label, "OBBBA senior bonus deduction");
    EXPECT_EQ(rows[0].value, c.bonus);
    EXPECT_EQ(rows[1].label, "SS trust-fund haircut");
    EXPECT_EQ(rows[1].value, c.cut);
  }
}

Json brochureFiguresOf(const plan::Plan& p, const Json& sections) {
  return bindings::callValue(
      "brochureFigures",
      {{"plan", plan::toJson(p)}, {"sections", sections}, {"options", {{"currentYear", 2026}, {"trace", false}}}});
}

TEST(BrochureEstate, HouseholdPagesShowWhenThePlanHasSomethingForThem) {
  plan::Plan p = plan::buildExamplePlan("single-retiree", "2026-05-01T09:30:00.000Z");
  const Json both = {"family-commitments", "estate", "assumptions"};
  EXPECT_EQ(brochureFiguresOf(p, both)["sections"], Json({"assumptions"}));

  // An enabled bequest goal alone brings the estate page; a supported relative, the family page.
  p.retirement.bequestGoal.enabled = true;
  plan::Dependent mother;
  mother.id = "dep-1";
  mother.name = "Rosa";
  mother.annualCostTodayDollars = 12000;
  mother.years = 5;
  mother.startYear = 2027;
  p.dependents.push_back(mother);
  const Json f = brochureFiguresOf(p, both);
  EXPECT_EQ(f["sections"], Json({"assumptions", "family-commitments", "estate"}));
  const std::vector<ReportFamilyCommitmentRow> rows = familyCommitmentRows(p);
  ASSERT_EQ(f["familyCommitments"].size(), rows.size());
  EXPECT_EQ(f["familyCommitments"][0], toJson(rows[0]));
  EXPECT_EQ(rows[0].name, "Rosa");

  // A plan with an account on its own return says how many.
  p.investments.at(0).ratePerYear = 0.04;
  bool listed = false;
  for (const Json& row : f["assumptions"]) listed |= row["label"] == "Per-account return overrides";
  EXPECT_FALSE(listed);
  const Json withRate = brochureFiguresOf(p, both);
  for (const Json& row : withRate["assumptions"])
    if (row["label"] == "Per-account return overrides") {
      listed = true;
      EXPECT_EQ(row["value"], "1 account use an allocation, glidepath, or per-account rate (not the plan target)");
    }
  EXPECT_TRUE(listed) << withRate["assumptions"].dump();
}

TEST(BrochureEstate, TheBindingSetsTheLastProjectedYearAgainstTheExemption) {
  const plan::Plan p = plan::buildExamplePlan("high-net-worth-trusts", "2026-05-01T09:30:00.000Z");
  const Json f = brochureFiguresOf(p, {"estate"});
  EXPECT_EQ(f["sections"], Json({"estate"}));
  const Json sim = bindings::callValue(
      "simulate", {{"plan", plan::toJson(p)}, {"options", {{"currentYear", 2026}, {"trace", false}}}});
  const Json& last = sim["yearResults"].back();
  EXPECT_EQ(f["estate"]["projectedYear"], last["year"]);
  double accounts = 0;
  for (const auto& [bucket, balance] : last["endingBalances"].items()) accounts += std::max(0.0, balance.get<double>());
  EXPECT_NEAR(f["estate"]["projectedEstate"].get<double>(),
              accounts - std::max(0.0, last["endingLockedInTrusts"].get<double>()) +
                  last["endingHomeValues"].get<double>() + last["endingRentalValues"].get<double>() -
                  last["endingMortgagePrincipal"].get<double>(),
              1e-3);
  EXPECT_EQ(f["estate"]["trusts"].size(), p.trusts.size());
}

engine::SimulationResult legacyYear(int64_t year, const std::vector<std::pair<engine::Bucket, double>>& balances,
                                    double homes = 0, double mortgage = 0, double inTrusts = 0) {
  engine::SimulationResult r;
  engine::YearResult y;
  y.year = year;
  for (const auto& [b, v] : balances) y.endingBalances[engine::index(b)] = v;
  y.endingHomeValues = homes;
  y.endingMortgagePrincipal = mortgage;
  y.endingLockedInTrusts = inTrusts;
  r.yearResults.push_back(y);
  r.summary.terminalYear = year;
  r.summary.terminalBalance = 0;
  for (const auto& [b, v] : balances) r.summary.terminalBalance += v;
  return r;
}

TEST(FullReportLegacy, EstateIsTheLastYearsAssetsLessTrustsAndDebts) {
  const plan::Plan joint = support::planRecord({{"taxes", {{"filingStatus", "MarriedFilingJointly"}}}});
  // 31.5M: 20M taxable, 10M in an IRA, 1M in a 403(b), a 0.5M Roth; a 1M home with 0.5M owed and 1M in a trust.
  const engine::SimulationResult r = legacyYear(2055,
                                                {{engine::Bucket::taxable, 20000000},
                                                 {engine::Bucket::traditionalIra, 10000000},
                                                 {engine::Bucket::b403, 1000000},
                                                 {engine::Bucket::rothIra, 500000},
                                                 {engine::Bucket::hsa, -50}},
                                                1000000, 500000, 1000000);
  const std::optional<ReportEstateSection> e = estateSection(joint, r, nullptr, 2026);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->year, 2055);
  EXPECT_DOUBLE_EQ(e->total, engine::estateValue(r.yearResults[0]));
  EXPECT_DOUBLE_EQ(e->total, 31000000);
  EXPECT_DOUBLE_EQ(e->exemption, 30000000);
  EXPECT_TRUE(e->combined);
  EXPECT_TRUE(e->exceeds);
  EXPECT_DOUBLE_EQ(e->investments, 31500000);  // an overdrawn bucket counts nothing
  EXPECT_DOUBLE_EQ(e->realEstate, 1000000);
  // Every pre-tax bucket passes to heirs as ordinary income: the IRA and the 403(b).
  EXPECT_DOUBLE_EQ(e->taxDeferred, 11000000);
  EXPECT_DOUBLE_EQ(e->heirIraTax, 11000000 * 0.24);
  ASSERT_EQ(e->drawdown.size(), 10u);
  EXPECT_EQ(e->drawdown.front().year, 2056);
  EXPECT_DOUBLE_EQ(e->drawdown.front().withdrawal, 1100000);
  EXPECT_DOUBLE_EQ(e->drawdown.front().net, 1100000 - 1100000 * 0.24);
  // The rows add up to the total: largest bucket first, then the home, the trust and the debt.
  std::vector<std::string> labels;
  double sum = 0;
  for (const ReportEstateAsset& a : e->assets) {
    labels.push_back(a.label);
    sum += a.value;
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"Taxable brokerage", "Traditional IRA", "403b", "Roth IRA",
                                              "Primary home", "Held in irrevocable trusts", "Mortgages owed"}));
  EXPECT_DOUBLE_EQ(sum, e->total);
  EXPECT_EQ(e->assets[2].treatment, "—");

  // Filing singly: half the exemption; under it, nothing to drain: no drawdown.
  const plan::Plan single = support::planRecord(Json::object());
  const std::optional<ReportEstateSection> small =
      estateSection(single, legacyYear(2055, {{engine::Bucket::taxable, 2000000}}), nullptr, 2026);
  EXPECT_DOUBLE_EQ(small->exemption, 15000000);
  EXPECT_FALSE(small->combined);
  EXPECT_FALSE(small->exceeds);
  EXPECT_TRUE(small->drawdown.empty());
  EXPECT_FALSE(estateSection(single, engine::SimulationResult{}, nullptr, 2026));
}

TEST(FullReportLegacy, TodaysDollarsDeflateTheAmountsButNotTheExemptionTest) {
  // 3% inflation: 16M of 2036 is under 15M of 2026, yet the estate tax applies to the 16M.
  const plan::Plan p =
      support::planRecord({{"retirement", {{"inflation", {{"kind", "constant"}, {"ratePerYear", 0.03}}}}},
                           {"settings", {{"displayMode", "today"}}}});
  const std::optional<ReportEstateSection> e =
      estateSection(p, legacyYear(2036, {{engine::Bucket::taxable, 16000000}}), nullptr, 2026);
  ASSERT_TRUE(e);
  EXPECT_TRUE(e->todayDollars);
  EXPECT_TRUE(e->exceeds);
  EXPECT_NEAR(e->total, 16000000 / std::pow(1.03, 10), 1e-3);
}

TEST(FullReportLegacy, BequestSetsTheDeflatedTerminalBalanceAgainstTheGoal) {
  plan::Plan p = support::planRecord(
      {{"retirement",
        {{"inflation", {{"kind", "constant"}, {"ratePerYear", 0.02}}},
         {"bequestGoal", {{"enabled", true}, {"amountTodayDollars", 500000}, {"kind", "charity"}}}}}});
  const engine::SimulationResult r =
      legacyYear(2036, {{engine::Bucket::taxable, 600000}, {engine::Bucket::rothIra, 0}});
  const std::optional<ReportBequestSection> b = bequestSection(p, r, 2026);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->kind, "charity");
  EXPECT_DOUBLE_EQ(b->terminalBalance, 600000);
  EXPECT_NEAR(b->terminalToday, 600000 / std::pow(1.02, 10), 1e-6);
  EXPECT_NEAR(b->difference, b->terminalToday - 500000, 1e-9);
  EXPECT_LT(b->difference, 0);  // 492K today: a shortfall
  ASSERT_EQ(b->buckets.size(), 1u);
  EXPECT_EQ(b->buckets[0].bucket, "taxable");
  p.retirement.bequestGoal.enabled = false;
  EXPECT_FALSE(bequestSection(p, r, 2026));
}

Json socialSecurityStream(const char* who, double pia, std::optional<int> claimAge, std::optional<int> months = {}) {
  Json s = {{"kind", "recurring"}, {"id", std::string("ss-") + who},        {"description", ""},
            {"attributedTo", who}, {"taxTreatment", "social-security"},     {"monthlyAmountTodayDollars", pia},
            {"startYear", 2030},   {"escalation", {{"kind", "inflation"}}}, {"ssaPia", pia}};
  if (claimAge) s["ssaClaimAge"] = *claimAge;
  if (months) s["ssaClaimAgeMonths"] = *months;
  return s;
}

TEST(FullReportLegacy, SsOptimizerMarksThePlansAgeTheBestAndTheFra) {
  const plan::Plan p = support::planRecord(
      {{"individuals",
        {{{"id", "primary"}, {"name", "Pat"}, {"dateOfBirth", "1960-06-01"}},
         {{"id", "spouse"}, {"name", "Sam"}, {"dateOfBirth", "1958-03-01"}}}},
       {"retirement", {{"socialSecurityCola", {{"kind", "constant"}, {"ratePerYear", 0.025}}}}},
       {"income",
        {socialSecurityStream("primary", 3000, 67), socialSecurityStream("spouse", 2000, std::nullopt, 800),
         socialSecurityStream("spouse", 0, 62)}}});
  const ReportSsOptimizerSection s = ssOptimizerSection(p);
  EXPECT_EQ(s.streamCount, 3);  // the one without a PIA is counted but not tabled
  EXPECT_DOUBLE_EQ(s.cola, 0.025);
  ASSERT_EQ(s.streams.size(), 2u);

  const ReportClaimStream& pat = s.streams[0];
  EXPECT_EQ(pat.title, "Social Security — Pat");
  EXPECT_DOUBLE_EQ(pat.fra, 67);
  EXPECT_EQ(pat.planAgeText, "67");
  EXPECT_EQ(pat.bestAge, ssa::bestClaimAgeByCumulative(3000, 67, 0.025, 90).recommendedAge);
  ASSERT_EQ(pat.rows.size(), 9u);  // 62 … 70; the FRA is a whole age
  for (const ReportClaimAgeRow& r : pat.rows) {
    SCOPED_TRACE(r.age);
    const char* expected = r.age == 67 ? "current" : r.age == pat.bestAge ? "best" : "";
    EXPECT_EQ(r.marker, expected);
  }

  // Born 1958: FRA 66 and 8 months, a row of its own; the plan claims at 800 months (66 yrs 8 mo).
  const ReportClaimStream& sam = s.streams[1];
  EXPECT_EQ(sam.fraText, "66 yrs 8 mo");
  EXPECT_EQ(sam.planAgeText, "66 yrs 8 mo");
  ASSERT_EQ(sam.rows.size(), 10u);
  int current = 0;
  for (const ReportClaimAgeRow& r : sam.rows) current += r.marker == "current";
  EXPECT_EQ(current, 1);
  EXPECT_EQ(ssOptimizerSection(support::planRecord(Json::object())).streamCount, 0);
}

TEST(FullReportLegacy, TheBindingFillsTheChosenLegacySections) {
  const plan::Plan p = plan::buildExamplePlan("high-net-worth-trusts", "2026-05-01T09:30:00.000Z");
  const Json f = bindings::callValue("fullReportFigures", {{"plan", plan::toJson(p)},
                                                           {"options", {{"currentYear", 2026}, {"trace", false}}},
                                                           {"sections", {"estate", "bequest", "ss-optimizer"}}});
  EXPECT_FALSE(f["estate"].is_null());
  EXPECT_FALSE(f["bequest"].is_null());
  const Json sim = bindings::callValue(
      "simulate", {{"plan", plan::toJson(p)}, {"options", {{"currentYear", 2026}, {"trace", false}}}});
  EXPECT_EQ(f["estate"]["year"], sim["yearResults"].back()["year"]);
  EXPECT_EQ(f["bequest"]["terminalBalance"], sim["summary"]["terminalBalance"]);
  // Unchosen sections stay empty.
  const Json g = bindings::callValue(
      "fullReportFigures",
      {{"plan", plan::toJson(p)}, {"options", {{"currentYear", 2026}, {"trace", false}}}, {"sections", {"headline"}}});
  EXPECT_TRUE(g["estate"].is_null());
  EXPECT_TRUE(g["ssOptimizer"].is_null());
}

// The analyses the boundary runs: their rows agree with the searches they come from.
TEST(FullReportLegacy, TheBindingRunsTheScanTheSurvivorRunsAndTheBacktest) {
  const plan::Plan p = plan::buildExamplePlan("comprehensive-couple", "2026-05-01T09:30:00.000Z");
  const Json args = {{"plan", plan::toJson(p)},
                     {"options", {{"currentYear", 2026}, {"trace", false}}},
                     {"sections", {"retirement-timing", "survivor-stress", "historical-backtest"}}};
  const Json f = bindings::callValue("fullReportFigures", args);
  EXPECT_EQ(f["sections"], Json({"retirement-timing", "survivor-stress", "historical-backtest"}));

  const Json& t = f["retirementTiming"];
  const Json scan = bindings::callValue(
      "scanRetirementYears",
      {{"plan", plan::toJson(p)}, {"currentYear", 2026}, {"fromYear", t["fromYear"]}, {"toYear", t["toYear"]}});
  ASSERT_EQ(t["rows"].size(), t["toYear"].get<int64_t>() - t["fromYear"].get<int64_t>() + 1);
  ASSERT_EQ(t["rows"].size(), scan["scenarios"].size());
  for (std::size_t i = 0; i < t["rows"].size(); ++i) {
    EXPECT_EQ(t["rows"][i]["retireYear"], scan["scenarios"][i]["retireYear"]);
    EXPECT_EQ(t["rows"][i]["terminalBalance"], scan["scenarios"][i]["terminalBalance"]);
  }
  EXPECT_EQ(t["currentIndex"], scan["currentIndex"]);
  for (const char* index : {"currentIndex", "highIndex", "taxIndex"})
    EXPECT_LT(t[index].get<std::size_t>(), t["rows"].size()) << index;

  // Both members of the couple, the worst year being one of the death years tabled.
  const Json& people = f["survivorStress"]["people"];
  ASSERT_EQ(people.size(), 2u);
  EXPECT_EQ(people[0]["role"], "primary");
  EXPECT_EQ(people[1]["role"], "spouse");
  for (const Json& person : people) {
    bool found = false;
    for (const Json& r : person["rows"]) found |= r["deathYear"] == person["worstYear"];
    EXPECT_TRUE(found);
    EXPECT_FALSE(person["worstAge"].is_null());
  }

  const Json& b = f["backtest"];
  ASSERT_GT(b["cohortCount"].get<int64_t>(), 0);
  EXPECT_NEAR(b["survivalRate"].get<double>(), b["lastedCount"].get<double>() / b["cohortCount"].get<double>(), 1e-9);
  EXPECT_LE(b["worst"].size(), 10u);
  EXPECT_GT(b["dataTo"].get<int64_t>(), b["dataFrom"].get<int64_t>());
}

}  // namespace
}  // namespace vel::reports
