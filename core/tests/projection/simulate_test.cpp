#include <gtest/gtest.h>

#include <cmath>

#include "bindings/registry.hpp"
#include "lib/error.hpp"

namespace vel {
namespace {

// A single retiree born 1960 with one taxable account, a monthly budget line and a
// Social Security stream; every figure of the first years is worked out by hand below.
Json singleRetiree() {
  return Json::parse(R"({
    "meta": {"planName": "Test plan", "createdAt": "2030-01-15T10:00:00Z", "updatedAt": "2030-01-15T10:00:00Z"},
    "individuals": [{"id": "primary", "name": "Ada", "dateOfBirth": "1960-06-01"}],
    "taxes": {"filingStatus": "Single", "state": "TX"},
    "investments": [{"id": "brk", "description": "Brokerage", "bucket": "taxable", "balance": 500000,
                     "ratePerYear": null, "expenseRatio": null, "ownedBy": "primary", "costBasis": null, "inheritedInfo": null, "glidepath": null}],
    "income": [{"kind": "recurring", "id": "ss", "description": "Social Security", "attributedTo": "primary",
                "monthlyAmountTodayDollars": 2000, "startYear": 2030, "stopYear": null,
                "escalation": {"kind": "ssa-cola"}, "taxTreatment": "social-security", "ssaPia": 2000}],
    "budget": [{"id": "b1", "category": "Living", "description": "Living", "amount": 4000, "frequency": "monthly",
                "inflationApplies": true, "priority": "Required"}],
    "retirement": {"startYear": 2030, "horizonYears": 5, "simulateFromCurrentYear": true,
                   "targetReturn": {"kind": "constant", "ratePerYear": 0.05},
                   "inflation": {"kind": "constant", "ratePerYear": 0.02},
                   "socialSecurityCola": {"kind": "constant", "ratePerYear": 0.025},
                   "withdrawalStrategy": {"kind": "fixedOrder", "order": ["taxable"]},
                   "spendingPolicy": {"kind": "fixed"}}
  })");
}

Json run(const Json& plan, Json options = Json::object()) {
  Json args = {{"plan", plan}, {"options", options}};
  return bindings::callValue("simulate", args);
}

std::vector<std::string> simulateWarningCodes(const Json& result) {
  std::vector<std::string> out;
  for (const auto& d : result["diagnostics"]) out.push_back(d["code"].get<std::string>());
  return out;
}

TEST(Simulate, SingleRetireeFirstYearsByHand) {
  const Json r = run(singleRetiree());
  const Json& rows = r["yearResults"];
  ASSERT_EQ(rows.size(), 5u);
  struct Row {
    int year;
    double budget, income, withdrawal, ending;
  };
  // budget = 48,000 × 1.02^k; Social Security = 24,000 × 1.025^k; the withdrawal is
  // the difference; the account grows 5 % after the draw.
  const Row expected[] = {
      {2030, 48000, 24000, 24000, (500000 - 24000) * 1.05},
      {2031, 48960, 24600, 24360, (499800 - 24360) * 1.05},
      {2032, 49939.2, 25215, 24724.2, (499212 - 24724.2) * 1.05},
  };
  for (std::size_t k = 0; k < 3; ++k) {
    const Json& y = rows[k];
    const Row& e = expected[k];
    EXPECT_EQ(y["year"], e.year);
    EXPECT_NEAR(y["budget"].get<double>(), e.budget, 1e-6) << e.year;
    EXPECT_NEAR(y["income"]["socialSecurity"].get<double>(), e.income, 1e-6) << e.year;
    EXPECT_NEAR(y["income"]["total"].get<double>(), e.income, 1e-6) << e.year;
    EXPECT_NEAR(y["actualWithdrawal"].get<double>(), e.withdrawal, 1e-6) << e.year;
    EXPECT_NEAR(y["endingTotalInvestments"].get<double>(), e.ending, 1e-6) << e.year;
    EXPECT_EQ(y["ages"]["primary"], e.year - 1960);
    EXPECT_TRUE(y["ages"]["spouse"].is_null());
  }
  EXPECT_TRUE(r["summary"]["moneyLastedFullHorizon"].get<bool>());
  EXPECT_EQ(r["summary"]["yearsLasted"], 5);
  EXPECT_EQ(r["summary"]["terminalYear"], 2034);
  EXPECT_EQ(r["summary"]["startingTotalInvestments"], 500000);
  // The starting 500,000 is the peak: every later year ends a little lower.
  EXPECT_EQ(r["summary"]["peakNetWorth"], 500000);
  EXPECT_EQ(r["summary"]["peakNetWorthYear"], 2030);
  EXPECT_TRUE(r["diagnostics"].empty());
}

// 100,000 in a taxable account at 0 % return, spending 30,000 a year with no income:
// the account ends 2032 with 10,000, and 2033 finds only that of its 30,000.
Json shortPlan(int horizon) {
  Json p = singleRetiree();
  p["income"] = Json::array();
  p["investments"][0]["balance"] = 100000;
  p["budget"][0]["amount"] = 30000;
  p["budget"][0]["frequency"] = "annual";
  p["budget"][0]["inflationApplies"] = false;
  p["retirement"]["targetReturn"]["ratePerYear"] = 0;
  p["retirement"]["horizonYears"] = horizon;
  return p;
}

TEST(Simulate, AYearPaidInFullIsNotTheDepletionYear) {
  // 2032 ends with 10,000, less than a year's draw, but 2032 itself was paid in full.
  const Json r = run(shortPlan(3));
  EXPECT_TRUE(r["summary"]["moneyLastedFullHorizon"].get<bool>());
  EXPECT_EQ(r["summary"]["terminalYear"], 2032);
  EXPECT_EQ(r["summary"]["terminalBalance"], 10000);
  EXPECT_TRUE(simulateWarningCodes(r).empty());
  for (const Json& y : r["yearResults"]) EXPECT_FALSE(y["shortOfFunds"].get<bool>()) << y["year"].get<double>();
}

TEST(Simulate, RunningShortInTheLastYearIsReportedAsRunningShort) {
  const Json r = run(shortPlan(4));
  EXPECT_FALSE(r["summary"]["moneyLastedFullHorizon"].get<bool>());
  EXPECT_EQ(r["summary"]["yearsLasted"], 4);
  EXPECT_EQ(r["summary"]["terminalYear"], 2033);
  EXPECT_EQ(r["summary"]["terminalBalance"], 0);
  EXPECT_EQ(simulateWarningCodes(r), (std::vector<std::string>{"WITHDRAWAL_SHORTFALL", "MONEY_RAN_OUT"}));
  EXPECT_EQ(r["diagnostics"][1]["message"],
            "Investments are exhausted at year 2033. The plan continues funded by income (Social Security, pensions); "
            "discretionary spending may go unfunded past this point.");
}

TEST(Simulate, DepletionIsTheFirstUnfundedYearRaisedOnce) {
  const Json r = run(shortPlan(5));
  ASSERT_EQ(r["yearResults"].size(), 5u);
  EXPECT_EQ(r["summary"]["terminalYear"], 2033);
  EXPECT_EQ(r["summary"]["yearsLasted"], 4);
  // 2033 finds 10,000 of its 30,000; 2034 finds nothing. Only those two rows are short.
  EXPECT_EQ(r["yearResults"][3]["withdrawalShortfall"], 20000);
  EXPECT_EQ(r["yearResults"][4]["withdrawalShortfall"], 30000);
  std::vector<bool> shortRows;
  for (const Json& y : r["yearResults"]) shortRows.push_back(y["shortOfFunds"].get<bool>());
  EXPECT_EQ(shortRows, (std::vector<bool>{false, false, false, true, true}));
  EXPECT_EQ(simulateWarningCodes(r),
            (std::vector<std::string>{"WITHDRAWAL_SHORTFALL", "MONEY_RAN_OUT", "WITHDRAWAL_SHORTFALL"}));
  EXPECT_EQ(r["diagnostics"][0]["message"],
            "Year 2033: tried to withdraw $30,000 but buckets only supplied $10,000 (shortfall $20,000). Either the "
            "strategy order excludes a bucket that holds cash, or the plan is depleting.");
}

TEST(Simulate, StartAndEscalation) {
  // Start three years before the current year with a horizon of 2: one row, from now.
  Json past = singleRetiree();
  past["retirement"]["startYear"] = 2027;
  past["retirement"]["horizonYears"] = 2;
  const Json r = run(past, {{"currentYear", 2030}});
  ASSERT_EQ(r["yearResults"].size(), 1u);
  EXPECT_EQ(r["yearResults"][0]["year"], 2030);
  EXPECT_EQ(r["yearResults"][0]["yearIndex"], 0);

  // Five years ahead, not simulated from now: 6 % less a 0.5 % expense ratio for five years.
  Json later = singleRetiree();
  later["income"] = Json::array();
  later["budget"] = Json::array();
  later["investments"][0]["balance"] = 100000;
  later["investments"][0]["ratePerYear"] = 0.06;
  later["investments"][0]["expenseRatio"] = 0.005;
  later["retirement"]["startYear"] = 2035;
  later["retirement"]["simulateFromCurrentYear"] = false;
  const Json e = run(later, {{"currentYear", 2030}});
  EXPECT_EQ(e["yearResults"][0]["year"], 2035);
  EXPECT_NEAR(e["summary"]["startingTotalInvestments"].get<double>(), 100000 * std::pow(1.055, 5), 1e-6);

  // Simulated from now: the first rows are pre-retirement years and nothing is escalated.
  later["retirement"]["simulateFromCurrentYear"] = true;
  const Json f = run(later, {{"currentYear", 2030}});
  EXPECT_EQ(f["yearResults"][0]["year"], 2030);
  EXPECT_EQ(f["yearResults"][0]["yearIndex"], -5);
  EXPECT_EQ(f["summary"]["startingTotalInvestments"], 100000);
}

TEST(Simulate, PlanChecksAndSetUpDiagnostics) {
  Json p = singleRetiree();
  p["homes"] = Json::parse(R"([{"id": "h1", "description": "Cottage", "currentValue": 300000, "costBasis": 300000,
                                       "salePlan": {"saleYear": 2040, "expectedSalePriceTodayDollars": 300000,
                                                    "replacement": {"kind": "none"}}}])");
  try {
    run(p);
    FAIL() << "a sale after the horizon must be refused";
  } catch (const Error& e) {
    EXPECT_STREQ(
        e.what(),
        "simulate: plan validation failed:\n  - Home 'Cottage' sale year 2040 is past the planning horizon (2034).");
  }
  EXPECT_NO_THROW(run(p, {{"validateInput", false}}));

  Json q = singleRetiree();
  q["retirement"]["priorYearMagi"] = Json::parse(R"([{"year": 2029, "magi": 80000}, {"year": 2030, "magi": 91234.5}])");
  const Json r = run(q);
  ASSERT_EQ(simulateWarningCodes(r), std::vector<std::string>{"PRIOR_MAGI_IGNORED"});
  EXPECT_EQ(r["diagnostics"][0]["year"], 2030);
  EXPECT_EQ(r["diagnostics"][0]["message"],
            "priorYearMagi entry for 2030 (= $91,235) was ignored because that year is at or after the plan's "
            "startYear (2030). priorYearMagi is for pre-retirement years only; the engine computes MAGI for "
            "retirement years from the projection itself.");
}

TEST(Simulate, FallbackDrawsUnlistedBucketsAndReportsThemOnce) {
  Json p = shortPlan(5);
  p["investments"].push_back(Json::parse(
      R"({"id": "roth", "description": "Roth", "bucket": "roth-ira", "balance": 200000, "ownedBy": "primary", "inheritedInfo": null})"));
  const Json r = run(p);
  // Taxable runs out during 2033; the strategy lists only taxable, so Roth money fills
  // the gap from then on, reported in the first year only.
  EXPECT_EQ(simulateWarningCodes(r), std::vector<std::string>{"WITHDRAWAL_FALLBACK"});
  EXPECT_EQ(r["diagnostics"][0]["year"], 2033);
  EXPECT_EQ(r["diagnostics"][0]["message"],
            "Starting 2033, the engine drew from roth-ira to cover the year's need because the configured withdrawal "
            "strategy doesn't list this bucket. Consider adding it to your strategy order on the Withdrawal Strategy "
            "screen.");
  for (const auto& y : r["yearResults"]) EXPECT_EQ(y["withdrawalShortfall"], 0);
}

// A single retiree aged 80 in 2026 (the year of the built-in federal tables, so nothing
// is indexed) with 2,020,000 in a traditional IRA, a Roth 401(k) and no spending.
Json iraRetiree() {
  Json p = singleRetiree();
  p["meta"]["updatedAt"] = "2026-03-01T00:00:00Z";
  p["individuals"][0]["dateOfBirth"] = "1946-06-01";
  p["income"] = Json::array();
  p["budget"] = Json::array();
  p["investments"] = Json::parse(R"j([
    {"id": "ira", "description": "IRA", "bucket": "traditional-ira", "balance": 2020000, "ratePerYear": 0, "ownedBy": "primary", "inheritedInfo": null},
    {"id": "r401", "description": "Roth 401(k)", "bucket": "roth-401k", "balance": 500000, "ratePerYear": 0, "ownedBy": "primary", "inheritedInfo": null}])j");
  p["retirement"]["startYear"] = 2026;
  p["retirement"]["horizonYears"] = 2;
  p["retirement"]["targetReturn"]["ratePerYear"] = 0;
  p["retirement"]["withdrawalStrategy"]["order"] = {"traditional-ira", "roth-401k"};
  return p;
}

TEST(Simulate, RequiredDistributionIsDrawnAndTaxed) {
  const Json r = run(iraRetiree());
  const Json& y = r["yearResults"][0];
  // Uniform Lifetime divisor at 80 is 20.2 (IRS Pub. 590-B, Table III); the Roth 401(k)
  // has no lifetime RMD (SECURE 2.0 §325): 2,020,000 / 20.2 = 100,000.
  EXPECT_NEAR(y["rmdFloor"].get<double>(), 100000, 1e-6);
  EXPECT_NEAR(y["actualWithdrawal"].get<double>(), 100000, 1e-6);
  EXPECT_NEAR(y["withdrawalsByBucket"]["traditional-ira"].get<double>(), 100000, 1e-6);
  EXPECT_EQ(y["withdrawalsByBucket"]["roth-401k"], 0);
  // 2026 single, by hand: standard deduction 16,100 + 2,050 (65 or older) + senior
  // deduction 6,000 - 6 % × (100,000 - 75,000) = 4,500, so taxable income is
  // 100,000 - 22,650 = 77,350. Tax: 10 % × 12,400 + 12 % × 38,000 + 22 % × 26,950
  // = 1,240 + 4,560 + 5,929 = 11,729. Texas has no income tax.
  EXPECT_NEAR(y["taxableIncome"].get<double>(), 77350, 0.01);
  EXPECT_NEAR(y["magi"].get<double>(), 100000, 0.01);
  EXPECT_NEAR(y["tax"]["ordinaryIncomeTaxFederal"].get<double>(), 11729, 0.01);
  EXPECT_NEAR(y["tax"]["total"].get<double>(), 11729, 0.01);
  EXPECT_EQ(y["tax"]["ordinaryIncomeTaxState"], 0);
  EXPECT_NEAR(r["summary"]["totalTaxesPaid"].get<double>(),
              y["tax"]["total"].get<double>() + r["yearResults"][1]["tax"]["total"].get<double>(), 1e-6);
  // The next year's RMD is on the balance left at the end of this one: 1,920,000 / 19.4 at 81.
  EXPECT_NEAR(r["yearResults"][1]["rmdFloor"].get<double>(), 1920000 / 19.4, 1e-6);
}

TEST(Simulate, WithdrawalCoversSpendingAndTheTaxOnItself) {
  // Under RMD age, spending 100,000 drawn from the IRA: the draw must also pay its own
  // tax, so what is left after the tax covers the budget to the dollar.
  Json p = iraRetiree();
  p["individuals"][0]["dateOfBirth"] = "1964-06-01";
  p["budget"] = Json::parse(R"([{"id": "b1", "category": "Living", "description": "Living", "amount": 100000,
                                 "frequency": "annual", "inflationApplies": false, "priority": "Required"}])");
  const Json r = run(p);
  // The sizing's first pass prices a 100,000 draw at 62, single, 2026 tables, by hand:
  // taxable 100,000 - 16,100 = 83,900; tax 1,240 + 4,560 + 22 % × 33,500 = 13,170.
  const Json& sizing = r["yearResults"][0]["trace"]["withdrawalSizing"];
  EXPECT_EQ(sizing["iterations"][0], Json::parse(R"({"pass": 1, "taxEstimate": 13170, "withdrawal": 113170})"));
  EXPECT_TRUE(sizing["converged"].get<bool>());
  for (const auto& y : r["yearResults"]) {
    EXPECT_EQ(y["rmdFloor"], 0);
    const double tax = y["tax"]["total"].get<double>();
    EXPECT_GT(tax, 10000) << y["year"];
    EXPECT_NEAR(y["actualWithdrawal"].get<double>() - tax, 100000, 1) << y["year"];
    EXPECT_EQ(y["withdrawalShortfall"], 0);
  }
}

TEST(Simulate, SizingPricesTheStateTaxOnAGovernmentPension) {
  // Kansas exempts a government pension in full (K.S.A. 79-32,117) and taxes a private
  // one. With a 30,000 pension, 100,000 of spending and the rest drawn from the IRA,
  // the draw pays its own tax to the dollar whoever pays the pension: the sizing
  // prices the state tax the tax step charges.
  double stateTax[2] = {};
  for (const bool government : {false, true}) {
    Json p = iraRetiree();
    p["individuals"][0]["dateOfBirth"] = "1964-06-01";
    p["taxes"]["state"] = "KS";
    p["budget"] = Json::parse(R"([{"id": "b1", "category": "Living", "description": "Living", "amount": 100000,
                                   "frequency": "annual", "inflationApplies": false, "priority": "Required"}])");
    p["income"] =
        Json::parse(R"([{"kind": "recurring", "id": "pen", "description": "Pension", "attributedTo": "primary",
                                   "monthlyAmountTodayDollars": 2500, "startYear": 2026, "stopYear": null,
                                   "escalation": {"kind": "none"}, "taxTreatment": "ordinary", "category": "pension"}])");
    if (government) p["income"][0]["pensionSource"] = "public";
    const Json r = run(p);
    for (const auto& y : r["yearResults"]) {
      EXPECT_TRUE(y["trace"]["withdrawalSizing"]["converged"].get<bool>()) << government;
      const double tax = y["tax"]["total"].get<double>();
      EXPECT_NEAR(y["actualWithdrawal"].get<double>() + 30000 - tax, 100000, 1) << government << " " << y["year"];
    }
    stateTax[government ? 1 : 0] = r["yearResults"][0]["tax"]["ordinaryIncomeTaxState"].get<double>();
  }
  // The government pension leaves Kansas income: its 30,000 would bear 5.2% to 5.58%,
  // so the year's state tax is lower by more than 1,000.
  EXPECT_GT(stateTax[0] - stateTax[1], 1000);
}

// Invariants over the fixtures: nothing is NaN, no year draws more than the accounts
// held, and the ledger balances: last year's end, less the draw, plus the reinvested
// surplus, grown, is this year's end; the surplus is the cash the year leaves over
// (income + draw - spending - tax; the fixtures withhold nothing).
TEST(Simulate, InvariantsHoldOverTheFixtures) {
  const Json plans[] = {singleRetiree(), shortPlan(3), shortPlan(5), iraRetiree()};
  for (const Json& plan : plans) {
    const Json r = run(plan);
    const double rate = plan["retirement"]["targetReturn"]["ratePerYear"].get<double>();
    double start = r["summary"]["startingTotalInvestments"].get<double>();
    for (const auto& y : r["yearResults"]) {
      for (const char* key : {"budget", "actualWithdrawal", "endingTotalInvestments", "endingNetWorth"})
        EXPECT_TRUE(std::isfinite(y[key].get<double>())) << key;
      const double drawn = y["actualWithdrawal"].get<double>();
      EXPECT_LE(drawn, start + 1e-6);
      const double surplus = y["reinvestedSurplus"].get<double>();
      EXPECT_NEAR(surplus,
                  std::max(0.0, y["income"]["total"].get<double>() + drawn - y["budget"].get<double>() -
                                    y["tax"]["total"].get<double>()),
                  0.01)
          << y["year"];
      EXPECT_NEAR(y["endingTotalInvestments"].get<double>(), (start - drawn + surplus) * (1 + rate), 0.01) << y["year"];
      double sumCategories = 0;
      for (const char* c :
           {"socialSecurity", "pension", "annuity", "vaBenefit", "employment", "rental", "other", "lumpSum"})
        sumCategories += y["income"][c].get<double>();
      EXPECT_NEAR(sumCategories, y["income"]["total"].get<double>(), 1e-6);
      start = y["endingTotalInvestments"].get<double>();
    }
  }
}

TEST(Simulate, DoesNotChangeItsInputAndRepeatsExactly) {
  const Json plan = singleRetiree();
  const Json copy = plan;
  const Json a = run(plan);
  const Json b = run(plan);
  EXPECT_EQ(plan, copy);
  EXPECT_EQ(toJsonText(a), toJsonText(b));
}

}  // namespace
}  // namespace vel
