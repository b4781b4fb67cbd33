// Invariants of the projection over every built-in example plan.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "bindings/registry.hpp"
#include "plan/examples.hpp"

namespace vel {
namespace {

constexpr const char* kExamplesNow = "2026-05-01T09:30:00.000Z";

TEST(ExamplePlanProjections, NothingIsNaNNoYearOverdrawsAndReRunsLeaveNoStrayDiagnostics) {
  for (const auto& meta : plan::examplePlanMetas()) {
    const std::string id = meta["id"];
    const Json planJson = plan::toJson(plan::buildExamplePlan(id, kExamplesNow));
    const Json r = bindings::callValue(
        "simulate", {{"plan", planJson}, {"options", {{"currentYear", 2026}, {"validateInput", false}}}});
    ASSERT_FALSE(r["yearResults"].empty()) << id;
    double available = r["summary"]["startingTotalInvestments"].get<double>();
    for (const auto& y : r["yearResults"]) {
      for (const char* key :
           {"budget", "actualWithdrawal", "withdrawalShortfall", "endingTotalInvestments", "endingNetWorth"})
        ASSERT_TRUE(std::isfinite(y[key].get<double>())) << id << " " << y["year"] << " " << key;
      EXPECT_LE(y["actualWithdrawal"].get<double>(), available + 0.01) << id << " " << y["year"];
      EXPECT_GE(y["withdrawalShortfall"].get<double>(), 0) << id;
      available = y["endingTotalInvestments"].get<double>();
    }
    // A re-run pass drops what the dropped passes raised: one shortfall notice a year at most.
    std::map<int64_t, int> shortfalls;
    int ranOut = 0;
    for (const auto& d : r["diagnostics"]) {
      if (d["code"] == "WITHDRAWAL_SHORTFALL") { EXPECT_EQ(++shortfalls[d["year"].get<int64_t>()], 1) << id; }
      if (d["code"] == "MONEY_RAN_OUT") ++ranOut;
    }
    EXPECT_LE(ranOut, 1) << id;
    EXPECT_EQ(r["summary"]["moneyLastedFullHorizon"].get<bool>(), ranOut == 0) << id;
  }
}

// Every number anywhere in a result: a NaN would be written out as null and pass unseen.
void expectAllFinite(const Json& value, const std::string& where) {
  if (value.is_number_float()) {
    EXPECT_TRUE(std::isfinite(value.get<double>())) << where;
  } else if (value.is_object()) {
    for (const auto& [key, child] : value.items()) expectAllFinite(child, where + "/" + key);
  } else if (value.is_array()) {
    for (std::size_t i = 0; i < value.size(); ++i) expectAllFinite(value[i], where + "/" + std::to_string(i));
  }
}

double num(const Json& j, const char* pointer) {
  const Json::json_pointer p(pointer);
  return j.contains(p) ? j.at(p).get<double>() : 0.0;
}

// The plan with every account earning one constant rate, so that each year's growth
// is known from its end: what stood before growth is the year's end / (1 + rate).
// Inflation is made constant too, so that amounts entered in today's dollars are
// known in every year.
Json withUniformRates(Json plan, double rate, double inflation) {
  Json& ret = plan["retirement"];
  ret["targetReturn"] = {{"kind", "constant"}, {"ratePerYear", rate}};
  ret["inflation"] = {{"kind", "constant"}, {"ratePerYear", inflation}};
  ret["advisoryFeeRate"] = nullptr;
  ret.erase("marketShocks");
  for (Json& inv : plan["investments"]) {
    inv["ratePerYear"] = nullptr;
    inv["expenseRatio"] = nullptr;
    inv.erase("allocation");
    inv["glidepath"] = nullptr;
  }
  return plan;
}

// Gifts the plan makes out of its accounts in a year (lifetime gifts, in today's
// dollars from the current year).
double giftsInYear(const Json& plan, int64_t year, int64_t currentYear, double inflation) {
  double total = 0;
  if (!plan.contains("lifetimeGifts")) return 0;
  for (const Json& g : plan["lifetimeGifts"]) {
    if (!g.value("enabled", true) || g["startYear"].get<int64_t>() > year) continue;
    if (g.contains("stopYear") && g["stopYear"].is_number() && g["stopYear"].get<int64_t>() < year) continue;
    double factor = 1;
    for (int64_t y = currentYear; y < year; ++y) factor *= 1 + inflation;
    total += g["annualAmountTodayDollars"].get<double>() * factor;
  }
  return total;
}

TEST(ExamplePlanProjections, NoNumberOfTheResultIsNaNOrInfinite) {
  for (const auto& meta : plan::examplePlanMetas()) {
    const std::string id = meta["id"];
    const Json planJson = plan::toJson(plan::buildExamplePlan(id, kExamplesNow));
    expectAllFinite(bindings::callValue("simulate", {{"plan", planJson}, {"options", {{"currentYear", 2026}}}}), id);
  }
}

// Money is neither made nor lost. With one rate r for every account, each year:
//   start + income - spending - taxes + employer money + growth = end,
// growth being end x r / (1 + r); spending the budget and the healthcare costs net of
// the marketplace credit; taxes the year's tax, payroll tax and self-employment tax;
// gifts made from the accounts leave the household; the household's own contributions
// move cash into accounts and cancel out, as do the draws of inherited accounts, which
// the year counts as income. Spending counts the marketplace premium the household
// pays, which is already net of the credit. The
// year's cash closes only to the dollar (a pass is re-run when more than $1 of outflow
// is unfunded), so what the kept pass left unfunded is a term of its own, bounded apart.
TEST(ExamplePlanProjections, MoneyIsConservedEachYear) {
  constexpr double kRate = 0.04, kInflation = 0.025;
  for (const auto& meta : plan::examplePlanMetas()) {
    const std::string id = meta["id"];
    const Json planJson = withUniformRates(plan::toJson(plan::buildExamplePlan(id, kExamplesNow)), kRate, kInflation);
    const Json r = bindings::callValue("simulate", {{"plan", planJson}, {"options", {{"currentYear", 2026}}}});
    double start = r["summary"]["startingTotalInvestments"].get<double>();
    for (const auto& y : r["yearResults"]) {
      const std::string at = id + " " + std::to_string(y["year"].get<int64_t>());
      // The year's cash figures are part of the identity; without them it proves nothing.
      ASSERT_TRUE(y["trace"].contains("reinvestDetail")) << at;
      const double end = num(y, "/endingTotalInvestments");
      const double growth = end * kRate / (1 + kRate);
      const double spending = num(y, "/budget") + num(y, "/acaPremiumPaidAnnual") + num(y, "/cobraPremiumAnnual") +
                              num(y, "/preMedicareOopAnnual") + num(y, "/vaCopayAnnual") +
                              giftsInYear(planJson, y["year"].get<int64_t>(), 2026, kInflation);
      const double taxes =
          num(y, "/tax/total") + num(y, "/trace/reinvestDetail/ficaWithheld") + num(y, "/trace/selfEmploymentTax");
      double employer = 0;
      if (y["trace"].contains("contributionDetail"))
        for (const auto& c : y["trace"]["contributionDetail"]) employer += c["employerMatchAmount"].get<double>();
      double inheritedDraws = 0;
      if (y["trace"].contains("inheritedDetail"))
        for (const auto& d : y["trace"]["inheritedDetail"])
          inheritedDraws += d["balanceStart"].get<double>() - d["balanceEnd"].get<double>();
      // Education paid from linked accounts is counted in the year's income but only
      // moves money out of the accounts; vested shares kept join the accounts without
      // passing through the year's cash.
      const double educationFunded = y["trace"].contains("educationFundingDetail")
                                         ? y["trace"]["educationFundingDetail"]["totalFunded"].get<double>()
                                         : 0;
      const double sharesKept = y["trace"].contains("equityVestingDetail")
                                    ? y["trace"]["equityVestingDetail"]["heldAssetIncrease"].get<double>()
                                    : 0;
      const double gap = num(y, "/trace/reinvestDetail/cashOutflow") - num(y, "/trace/reinvestDetail/cashInflow");
      const double unfunded = std::max(0.0, gap);

      const double income = num(y, "/income/total") - inheritedDraws - educationFunded + sharesKept;
      EXPECT_NEAR(start + income - spending - taxes + employer + growth + unfunded, end, 0.01) << at;
      // At most a dollar unfunded unless the accounts could not supply the draw.
      if (num(y, "/withdrawalShortfall") <= 1) { EXPECT_LE(unfunded, 1.0) << at; }
      // Cash left over is reinvested, not dropped.
      EXPECT_NEAR(num(y, "/reinvestedSurplus"), std::max(0.0, -gap), 0.01) << at;
      start = end;
    }
  }
}

// A year's notices describe the pass that was kept: a shortfall notice exactly in the
// years whose kept pass fell short, and a run repeated gives the same notices.
TEST(ExamplePlanProjections, NoticesMatchTheKeptPassAndRepeatExactly) {
  for (const auto& meta : plan::examplePlanMetas()) {
    const std::string id = meta["id"];
    const Json args = {{"plan", plan::toJson(plan::buildExamplePlan(id, kExamplesNow))},
                       {"options", {{"currentYear", 2026}}}};
    const Json r = bindings::callValue("simulate", args);
    std::map<int64_t, int> notices;
    for (const auto& d : r["diagnostics"])
      if (d["code"] == "WITHDRAWAL_SHORTFALL") ++notices[d["year"].get<int64_t>()];
    for (const auto& y : r["yearResults"]) {
      const int64_t year = y["year"].get<int64_t>();
      EXPECT_EQ(notices[year], y["withdrawalShortfall"].get<double>() > 1 ? 1 : 0) << id << " " << year;
    }
    EXPECT_EQ(toJsonText(bindings::callValue("simulate", args)["diagnostics"]), toJsonText(r["diagnostics"])) << id;
  }
}

// The interface projects without the step records and reads its figures from that run,
// so leaving the records out must change nothing else: every figure, notice and the
// rest of each year's working are the same as in the traced run.
TEST(ExamplePlanProjections, AnUntracedRunDiffersOnlyByTheTracedRecords) {
  for (const auto& meta : plan::examplePlanMetas()) {
    const std::string id = meta["id"];
    const Json planJson = plan::toJson(plan::buildExamplePlan(id, kExamplesNow));
    Json traced = bindings::callValue("simulate", {{"plan", planJson}, {"options", {{"currentYear", 2026}}}});
    const Json untraced =
        bindings::callValue("simulate", {{"plan", planJson}, {"options", {{"currentYear", 2026}, {"trace", false}}}});
    for (auto& y : traced["yearResults"]) {
      Json& t = y["trace"];
      for (const char* key :
           {"incomeDetail", "rmdDetail", "taxableBucketDetail", "annuityBucketDetail", "iraBasisDetail", "ssTaxability",
            "ltcgAdjustmentsDetail", "federalProjection", "taxDetail", "growthDetail", "accountBalancesSnapshot",
            "taxableCostBasisByAccountSnapshot", "taxableCostBasisSnapshot", "annuityBasisByAccountSnapshot",
            "annuityBasisSnapshot"})
        t.erase(key);
      t["budgetDetail"].erase("byCategory");
    }
    const Json patch = Json::diff(traced, untraced);
    EXPECT_TRUE(patch.empty()) << id << ": " << toJsonText(patch.empty() ? Json() : patch[0], 0);
  }
}

}  // namespace
}  // namespace vel
