// Golden projections of small households (fixtures in goldens/): the first years are
// worked out by hand below, from the 2026 federal tables (Rev. Proc. 2025-32) and the
// policy rules; the later years were frozen once those agreed. Texas has no income tax.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "bindings/registry.hpp"
#include "projection/model.hpp"
#include "projection/simulate.hpp"
#include "rules/accounts/spending_policy.hpp"

namespace vel {
namespace {

Json readFixture(const std::string& name) {
  std::ifstream in(std::string(VEL_SOURCE_DIR) + "/core/tests/projection/goldens/" + name + ".json");
  std::stringstream text;
  text << in.rdbuf();
  return parseJsonText(text.str());
}

double at(const Json& row, const char* pointer) { return row.at(Json::json_pointer(pointer)).get<double>(); }

// One row of hand-computed figures: a JSON pointer into the year's result and its value.
struct Figure {
  const char* pointer;
  double value;
};

void expectFigures(const Json& row, std::initializer_list<Figure> figures, double tolerance = 0.005) {
  for (const Figure& f : figures)
    EXPECT_NEAR(at(row, f.pointer), f.value, tolerance) << row["year"] << " " << f.pointer;
}

// Frozen figures of every year: what the projection gave once its first years had been
// checked by hand. A change here needs a reason in the commit.
struct FrozenYear {
  int64_t year;
  double budget, actualWithdrawal, taxTotal, endingTotalInvestments;
};

void expectFrozen(const Json& result, const std::vector<FrozenYear>& frozen) {
  const Json& rows = result["yearResults"];
  ASSERT_EQ(rows.size(), frozen.size());
  for (std::size_t k = 0; k < frozen.size(); ++k) {
    const FrozenYear& f = frozen[k];
    const Json& y = rows[k];
    EXPECT_EQ(y["year"].get<int64_t>(), f.year);
    EXPECT_NEAR(at(y, "/budget"), f.budget, 0.01) << f.year;
    EXPECT_NEAR(at(y, "/actualWithdrawal"), f.actualWithdrawal, 0.01) << f.year;
    EXPECT_NEAR(at(y, "/tax/total"), f.taxTotal, 0.01) << f.year;
    EXPECT_NEAR(at(y, "/endingTotalInvestments"), f.endingTotalInvestments, 0.01) << f.year;
  }
}

// Rita, 58 in 2026, single in Texas, retires in 2029 and is projected from 2026. A
// pension (no COLA), duplex rent (inflation-linked, to 2030), a deferred annuity from
// 2029 (2 % a year, 40 % taxable) and a tax-free inheritance in 2027; she draws from
// her brokerage account (basis equal to its value today), then her IRA. 5 % returns,
// 3 % inflation, so the federal tables of year 2026 + n are indexed by 1.03^n.
TEST(GoldenProjection, PreRetireeWithIncomeStreams) {
  const Json r = bindings::callValue("simulate", readFixture("pre-retiree-income-streams"));
  const Json& rows = r["yearResults"];
  ASSERT_EQ(rows.size(), 11u);  // 2026-2028 before retirement, then 2029-2036
  EXPECT_EQ(rows[0]["yearIndex"], -3);
  EXPECT_EQ(rows[0]["ages"]["primary"], 58);
  EXPECT_EQ(rows[3]["yearIndex"], 0);

  // 2026, the tables' own year. Income 18,000 pension + 9,600 rent = 27,600, all
  // ordinary. Taxable income 27,600 - 16,100 = 11,500, tax 10 % = 1,150. The budget
  // 60,000 less income leaves 32,400; the draw is from shares at their basis (no
  // gain), so the sizing settles on 32,400 + 1,150 = 33,550. The brokerage ends at
  // (600,000 - 33,550) x 1.05 = 594,772.50 and the IRA at 315,000.
  expectFigures(rows[0], {{"/budget", 60000},
                          {"/income/pension", 18000},
                          {"/income/rental", 9600},
                          {"/income/annuity", 0},
                          {"/income/total", 27600},
                          {"/taxableIncome", 11500},
                          {"/magi", 27600},
                          {"/tax/total", 1150},
                          {"/actualWithdrawal", 33550},
                          {"/withdrawalShortfall", 0},
                          {"/endingBalances/taxable", 594772.5},
                          {"/endingBalances/traditional-ira", 315000},
                          {"/endingTotalInvestments", 909772.5}});

  // 2027: standard deduction 16,100 + 450 = 16,550 (the 483 increase rounded down to
  // 50); 10 % bracket to 12,750. Rent 9,888; the inheritance 10,300 is cash but not
  // income. Taxable income 18,000 + 9,888 - 16,550 = 11,338, tax 1,133.80. Need
  // 61,800 - 38,188 = 23,612, plus the tax: 24,745.80. The brokerage holds 594,772.50
  // on a 566,450 basis, so 1/21 of each dollar sold is gain, taxed at 0 % but in MAGI:
  // 27,888 + 24,745.80 / 21.
  expectFigures(rows[1], {{"/budget", 61800},
                          {"/income/rental", 9888},
                          {"/income/lumpSum", 10300},
                          {"/income/total", 38188},
                          {"/taxableIncome", 11338},
                          {"/magi", 27888 + 24745.8 / 21},
                          {"/tax/total", 1133.8},
                          {"/tax/longTermCapitalGainsTax", 0},
                          {"/actualWithdrawal", 24745.8},
                          {"/endingBalances/taxable", (594772.5 - 24745.8) * 1.05},
                          {"/endingBalances/traditional-ira", 330750}});

  // 2028: deduction 16,100 + 950 = 17,050 (increase 980.49). Rent 9,600 x 1.0609 =
  // 10,184.64; taxable income 11,134.64, tax 1,113.464. Need 63,654 - 28,184.64 +
  // 1,113.464 = 36,582.824.
  expectFigures(rows[2], {{"/budget", 63654},
                          {"/income/total", 28184.64},
                          {"/taxableIncome", 11134.64},
                          {"/tax/total", 1113.464},
                          {"/actualWithdrawal", 36582.824},
                          {"/endingBalances/taxable", ((594772.5 - 24745.8) * 1.05 - 36582.824) * 1.05}});

  // 2029, retirement: the budget line's retirement amount, 4,200 a month, x 1.03^3 =
  // 55,073.4408. The annuity starts at 12,000 x 1.02^3 = 12,734.496, 40 % taxable.
  // Deduction 16,100 + 1,450 = 17,550; 10 % bracket to 13,500. Ordinary income
  // 18,000 + 10,490.1792 + 5,093.7984 = 33,583.9776, taxable 16,033.9776, tax
  // 1,350 + 12 % x 2,533.9776 = 1,654.077312. Need 55,073.4408 - 41,224.6752 + tax.
  expectFigures(rows[3], {{"/budget", 55073.4408},
                          {"/income/pension", 18000},
                          {"/income/rental", 10490.1792},
                          {"/income/annuity", 12734.496},
                          {"/income/total", 41224.6752},
                          {"/taxableIncome", 16033.9776},
                          {"/tax/total", 1654.077312},
                          {"/actualWithdrawal", 55073.4408 - 41224.6752 + 1654.077312}});
  // The rent stops after 2030.
  EXPECT_GT(at(rows[4], "/income/rental"), 0);
  EXPECT_EQ(at(rows[5], "/income/rental"), 0);
  EXPECT_TRUE(r["diagnostics"].empty());
  EXPECT_TRUE(r["summary"]["moneyLastedFullHorizon"].get<bool>());

  // Later years: 2031 has no rent, so less tax; the brokerage still carries it all.
  expectFrozen(r, {
                      {2026, 60000, 33550, 1150, 909772.5},
                      {2027, 61800, 24745.8, 1133.8, 929278.04},
                      {2028, 63654, 36582.82, 1113.46, 937329.97},
                      {2029, 55073.44, 15502.84, 1654.08, 967918.49},
                      {2030, 56725.64, 16560.64, 1629.07, 998925.74},
                      {2031, 58427.41, 27643.4, 464.96, 1019846.45},
                      {2032, 60180.24, 29086.84, 420.56, 1040297.59},
                      {2033, 61985.64, 30322.78, 121.37, 1060473.54},
                      {2034, 63845.21, 31857.7, 72.4, 1080046.64},
                      {2035, 65760.57, 33428.1, 8.64, 1098949.46},
                      {2036, 67733.39, 35105.45, 0, 1117036.21},
                  });
}

// Walt, 70 in 2026, spends 50,000 a year from a 1,000,000 Roth IRA (no tax) under
// Guyton-Klinger with 20 % rails and 10 % steps; returns -20 %, +10 %, +70 %, then 5 %;
// 3 % inflation; the horizon ends in 2050.
TEST(GoldenProjection, GuytonKlingerGuardrails) {
  const Json r = bindings::callValue("simulate", readFixture("guardrails-guyton-klinger"));
  const Json& rows = r["yearResults"];
  ASSERT_EQ(rows.size(), 25u);
  auto note = [&](std::size_t k) { return rows[k]["spendingPolicy"]["note"].get<std::string>(); };
  auto fired = [&](std::size_t k) { return rows[k]["spendingPolicy"]["guardrails"]["fired"]; };

  // 2026, anchor: the line-item budget; initial rate 50,000 / 1,000,000 = 5 %, rails
  // at 4 % and 6 %. The portfolio ends at 950,000 x 0.8 = 760,000.
  expectFigures(rows[0], {{"/budget", 50000},
                          {"/spendingPolicy/guardrails/initialRate", 0.05},
                          {"/spendingPolicy/guardrails/prosperityRate", 0.04},
                          {"/spendingPolicy/guardrails/preservationRate", 0.06},
                          {"/spendingPolicy/guardrails/upperRailPortfolio", 1250000},
                          {"/spendingPolicy/guardrails/lowerRailPortfolio", 50000 / 0.06},
                          {"/tax/total", 0},
                          {"/endingTotalInvestments", 760000}});
  EXPECT_EQ(note(0), "Guyton-Klinger: anchor year (line-item budget)");

  // 2027: last year's return was -20 % and 51,500 / 760,000 = 6.78 % would exceed the
  // 5 % initial rate, so the inflation increase is skipped (50,000); 50,000 / 760,000
  // = 6.58 % is above the 6 % rail, so spending is cut 10 % to 45,000. Ends at
  // 715,000 x 1.1 = 786,500.
  expectFigures(rows[1], {{"/budget", 45000}, {"/actualWithdrawal", 45000}, {"/endingTotalInvestments", 786500}});
  EXPECT_EQ(note(1),
            "Guyton-Klinger Withdrawal Rule fired: prior-year return -20.00% < 0 and rate would rise to 6.78% > 5.00% "
            "initial → inflation increase skipped (not made up later). Guyton-Klinger Capital Preservation Rule fired: "
            "current rate 6.58% > 6.00% → −10% spending");
  EXPECT_EQ(fired(1), "preservation");
  EXPECT_TRUE(rows[1]["spendingPolicy"]["guardrails"]["inflationFrozen"].get<bool>());

  // 2028: 45,000 x 1.03 = 46,350 at 46,350 / 786,500 = 5.89 %, inside the rails. Ends
  // at 740,150 x 1.7 = 1,258,255.
  expectFigures(rows[2], {{"/budget", 46350}, {"/endingTotalInvestments", 1258255}});
  EXPECT_EQ(note(2), "Guyton-Klinger: within guardrails, prior × (1 + inflation)");

  // 2029: 46,350 x 1.03 = 47,740.50 is 3.79 % of 1,258,255, below the 4 % rail: raised
  // 10 % to 52,514.55. Ends at 1,205,740.45 x 1.05 = 1,266,027.4725.
  expectFigures(rows[3], {{"/budget", 52514.55}, {"/endingTotalInvestments", 1266027.4725}});
  EXPECT_EQ(note(3), "Guyton-Klinger Prosperity Rule fired: current rate 3.79% < 4.00% → +10% spending");
  EXPECT_EQ(fired(3), "prosperity");

  // 2030: 52,514.55 x 1.03 = 54,089.9865 at 4.27 %, inside the rails.
  expectFigures(rows[4], {{"/budget", 54089.9865}, {"/endingTotalInvestments", (1266027.4725 - 54089.9865) * 1.05}});

  // Within 15 years of 2050 the preservation rule is suspended, never cut.
  EXPECT_EQ(note(15),
            "Guyton-Klinger Capital Preservation Rule suspended: current rate 6.04% > 6.00% would have cut spending, "
            "but the plan's final year (2050) is within 15 years");
  for (std::size_t k = 9; k < rows.size(); ++k) EXPECT_TRUE(fired(k).is_null()) << rows[k]["year"];
  EXPECT_TRUE(r["diagnostics"].empty());

  expectFrozen(r, {
                      {2026, 50000, 50000, 0, 760000},           {2027, 45000, 45000, 0, 786500},
                      {2028, 46350, 46350, 0, 1258255},          {2029, 52514.55, 52514.55, 0, 1266027.47},
                      {2030, 54089.99, 54089.99, 0, 1272534.36}, {2031, 55712.69, 55712.69, 0, 1277662.76},
                      {2032, 57384.07, 57384.07, 0, 1281292.63}, {2033, 59105.59, 59105.59, 0, 1283296.39},
                      {2034, 60878.76, 60878.76, 0, 1283538.51}, {2035, 62705.12, 62705.12, 0, 1281875.07},
                      {2036, 64586.27, 64586.27, 0, 1278153.23}, {2037, 66523.86, 66523.86, 0, 1272210.84},
                      {2038, 68519.58, 68519.58, 0, 1263875.83}, {2039, 70575.16, 70575.16, 0, 1252965.7},
                      {2040, 72692.42, 72692.42, 0, 1239286.94}, {2041, 74873.19, 74873.19, 0, 1222634.44},
                      {2042, 77119.39, 77119.39, 0, 1202790.8},  {2043, 79432.97, 79432.97, 0, 1179525.72},
                      {2044, 81815.96, 81815.96, 0, 1152595.26}, {2045, 84270.44, 84270.44, 0, 1121741.06},
                      {2046, 86798.55, 86798.55, 0, 1086689.64}, {2047, 89402.51, 89402.51, 0, 1047151.49},
                      {2048, 92084.58, 92084.58, 0, 1002820.25}, {2049, 94847.12, 94847.12, 0, 953371.79},
                      {2050, 97692.53, 97692.53, 0, 898463.22},
                  });
}

// A risk surface with a closed form, standing in for the solved one: the chance of
// failure rises linearly from 0 at a 2 % withdrawal rate to 1 at 10 %.
class LinearRiskSurface : public engine::RiskSurfaceView {
public:
  static double rateFor(double level) { return 0.02 + 0.08 * level; }
  double riskForDraw(const engine::RiskLookup& in, double capital) const override {
    if (!(in.portfolioDraw > 0)) return 0;
    if (!(capital > 0)) return 1;
    return std::clamp((in.portfolioDraw / capital - 0.02) / 0.08, 0.0, 1.0);
  }
  std::optional<double> capitalForRisk(const engine::RiskLookup& in, double level) const override {
    if (!(in.portfolioDraw > 0) || level < 0 || level > 1) return std::nullopt;
    return in.portfolioDraw / rateFor(level);
  }
  std::optional<double> spendForRisk(const engine::RiskLookup&, double level, double capital) const override {
    if (!(capital > 0) || level < 0 || level > 1) return std::nullopt;
    return capital * rateFor(level);
  }
  std::string fingerprint() const override { return "linear-2-10"; }
};

// June, 70 in 2026, spends 30,000 of essentials and 10,000 of travel a year (3 %
// inflation) from a 1,000,000 Roth IRA earning nothing, under the risk-based rails
// with their defaults (cut at 18 %, raise at 1 %, aim at 6 %, close 10 % of the gap).
TEST(GoldenProjection, RiskBasedRailsWithAnExplicitSurface) {
  const Json fixture = readFixture("risk-based-rails");
  const LinearRiskSurface surface;
  engine::SimulateOptions options;
  options.currentYear = 2026;
  options.riskSurface = &surface;
  const Json r =
      parseJsonText(engine::simulationResultText(engine::simulate(engine::compilePlan(fixture["plan"]), options)));
  const Json& rows = r["yearResults"];
  ASSERT_EQ(rows.size(), 20u);
  auto note = [&](std::size_t k) { return rows[k]["spendingPolicy"]["note"].get<std::string>(); };

  // 2026-2028: no plan risk is given, and the rails need three years of draws: the
  // planned spend, which is the line-item budget 40,000 x 1.03^k.
  const double lineItem[] = {40000, 41200, 42436};
  for (std::size_t k = 0; k < 3; ++k) {
    expectFigures(rows[k], {{"/budget", lineItem[k]}, {"/actualWithdrawal", lineItem[k]}});
    EXPECT_EQ(note(k),
              "Risk-based rails: not established yet — they need a few years of actual withdrawals to measure against, "
              "and this plan has not reached that point in the projection.");
  }

  // 2029: the three draws in 2026 dollars are 40,000 each, so the trailing draw is
  // 40,000 x 1.03^3 = 43,709.08, equal to the planned spend (line-item). The portfolio
  // is 1,000,000 - 123,636 = 876,364: rate 4.988 %, risk (0.04988 - 0.02) / 0.08 =
  // 37.3 % >= 18 %: a cut. The spend at 6 % risk is 876,364 x 2.48 % = 21,733.83;
  // a tenth of the way there is 43,709.08 - 2,197.53 = 41,511.55, above 90 % of the
  // planned spend and above the essentials 30,000 x 1.03^3.
  const double planned = 40000 * 1.03 * 1.03 * 1.03;
  const double portfolio = 1000000 - 40000 - 41200 - 42436;
  const double target = portfolio * LinearRiskSurface::rateFor(0.06);
  const double cut = planned + 0.1 * (target - planned);
  expectFigures(rows[3],
                {{"/budget", cut},
                 {"/actualWithdrawal", cut},
                 {"/endingTotalInvestments", portfolio - cut},
                 {"/spendingPolicy/guardrails/plannedSpend", planned},
                 {"/spendingPolicy/guardrails/portfolio", portfolio},
                 {"/spendingPolicy/guardrails/lowerRailPortfolio", planned / LinearRiskSurface::rateFor(0.18)},
                 {"/spendingPolicy/guardrails/upperRailPortfolio", planned / LinearRiskSurface::rateFor(0.01)},
                 {"/spendingPolicy/guardrails/risk/current", (planned / portfolio - 0.02) / 0.08},
                 {"/spendingPolicy/guardrails/risk/essentialsFloor", 30000 * 1.03 * 1.03 * 1.03},
                 {"/spendingPolicy/guardrails/risk/targetSpend", target}},
                1e-6);
  EXPECT_EQ(note(3),
            "Risk-based rail fired: plan risk 37.3% ≥ 18.0% → discretionary spending cut to 41,512, closing 10.0% of "
            "the gap to the trigger");
  EXPECT_EQ(rows[3]["spendingPolicy"]["guardrails"]["fired"], "preservation");
  EXPECT_EQ(rows[3]["spendingPolicy"]["guardrails"]["risk"]["surfaceFingerprint"], "linear-2-10");

  // 2030: planned = last year's spend x 1.03 (the line items grew with inflation);
  // the trailing draw is the mean of 2027-2029's draws in 2026 dollars, in 2030
  // dollars; the spend at 6 % is scaled by planned / trailing.
  const double planned2030 = cut * 1.03;
  const double trailing = (40000 + 40000 + cut / (1.03 * 1.03 * 1.03)) / 3 * (1.03 * 1.03 * 1.03 * 1.03);
  const double portfolio2030 = portfolio - cut;
  const double target2030 = portfolio2030 * LinearRiskSurface::rateFor(0.06) * planned2030 / trailing;
  const double cut2030 = std::max(planned2030 + 0.1 * (target2030 - planned2030), 0.9 * planned2030);
  expectFigures(rows[4],
                {{"/spendingPolicy/guardrails/plannedSpend", planned2030},
                 {"/spendingPolicy/guardrails/risk/current", (trailing / portfolio2030 - 0.02) / 0.08},
                 {"/budget", cut2030}},
                1e-6);
  EXPECT_TRUE(r["diagnostics"].empty());

  // Without a surface the rails stay dormant and the line items are paid.
  Json withoutSurface = fixture;
  withoutSurface["options"]["riskSurface"] = nullptr;
  const Json dormant = bindings::callValue("simulate", withoutSurface);
  EXPECT_EQ(dormant["yearResults"][3]["spendingPolicy"]["note"],
            "Risk-based rails: dormant — no risk surface has been solved for this plan yet.");
  EXPECT_NEAR(at(dormant["yearResults"][3], "/budget"), planned, 1e-6);

  expectFrozen(r, {
                      {2026, 40000, 40000, 0, 960000},          {2027, 41200, 41200, 0, 918800},
                      {2028, 42436, 42436, 0, 876364},          {2029, 41511.55, 41511.55, 0, 834852.45},
                      {2030, 40481.07, 40481.07, 0, 794371.38}, {2031, 39391.31, 39391.31, 0, 754980.07},
                      {2032, 38284.06, 38284.06, 0, 716696.01}, {2033, 37165.29, 37165.29, 0, 679530.71},
                      {2034, 38003.1, 38003.1, 0, 641527.61},   {2035, 39143.2, 39143.2, 0, 602384.42},
                      {2036, 40317.49, 40317.49, 0, 562066.92}, {2037, 41527.02, 41527.02, 0, 520539.91},
                      {2038, 42772.83, 42772.83, 0, 477767.08}, {2039, 44056.01, 44056.01, 0, 433711.07},
                      {2040, 45377.69, 45377.69, 0, 388333.38}, {2041, 46739.02, 46739.02, 0, 341594.36},
                      {2042, 48141.19, 48141.19, 0, 293453.16}, {2043, 49585.43, 49585.43, 0, 243867.73},
                      {2044, 51072.99, 51072.99, 0, 192794.74}, {2045, 52605.18, 52605.18, 0, 140189.56},
                  });
}

}  // namespace
}  // namespace vel
