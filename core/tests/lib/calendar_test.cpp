/*
 * Checks the helpers that read typed numbers, work with calendar dates, find non-finite values in
 * JSON and format amounts, and then the binding that clears account rate overrides. The cases sit
 * mostly on edges: malformed grouping, time zones, leap days, rounding ties and missing input. Bad
 * input is expected to give an empty optional or the caller's fallback, not an exception.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "bindings/registry.hpp"
#include "lib/calendar.hpp"
#include "lib/text.hpp"

namespace vel::engine {
namespace {

TEST(ParseNumberInput, AcceptsTypedNumbersAndRejectsMalformedGrouping) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  // Commas are optional, but once used each later group needs exactly three digits and the first
  // at most three, so "1234,567" and "1,2345" fail while "0012" passes.
  const Case cases[] = {
      {"-$1,234.50", -1234.5},
      {"1,234,567", 1234567},
      {"  42  ", 42},
      {".5", 0.5},
      {"5.", 5},
      {"12%", 12},  // a percent sign does not divide by 100
      {"+ $ 7", 7},
      {"0012", 12},
      {"1,23", std::nullopt},
      {"1234,567", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"$", std::nullopt},
      {"1.2.3", std::nullopt},
      {"abc", std::nullopt},
      {"1e5", std::nullopt},
      {"12 %x", std::nullopt},
      {"1,2345", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseNumberInput(c.text), c.value) << c.text;
}

TEST(ToNumberOr, FallsBackOnMissingOrUnreadableInput) {
  EXPECT_EQ(toNumberOr(Json(nullptr), 7), 7);
  EXPECT_EQ(toNumberOr(Json(""), 7), 7);
  EXPECT_EQ(toNumberOr(Json("1,000"), 7), 1000);
  // Infinity is a number to the JSON type, yet it takes the fallback so that it cannot spread into
  // later sums.
  EXPECT_EQ(toNumberOr(Json(std::numeric_limits<double>::infinity()), 7), 7);
  EXPECT_EQ(toNumberOr(Json(true), 7), 7);
  // Unreadable text with no fallback lands on the lower bound.
  EXPECT_EQ(clampNumberInput(Json("abc"), 10, 20), 10);
  // Readable input is clamped to the nearer bound, so 25 becomes 20; the fallback is for text that
  // cannot be read.
  EXPECT_EQ(clampNumberInput(Json("25"), 10, 20), 20);
  EXPECT_EQ(clampNumberInput(Json("abc"), 10, 20, 15.0), 15);
}

TEST(Calendar, AgeIsYearMinusBirthYearWhateverTheDay) {
  EXPECT_EQ(ageInYear("1960-12-31", 2025), 65);
  EXPECT_EQ(ageInYear("1960-01-01", 2025), 65);
  EXPECT_EQ(yearOfDate("2024-12-31T23:30:00-05:00"), 2025);  // 04:30 UTC on 1 January
  EXPECT_EQ(yearOfDate("2025-01-01T00:30:00+02:00"), 2024);
  EXPECT_EQ(yearOfDate("2025-02-30"), std::nullopt);
  // Across a daylight-saving change the count stays whole days.
  EXPECT_EQ(daysBetweenDates("2024-03-09", "2024-03-11"), 2);
  EXPECT_EQ(daysBetweenDates("2024-02-28", "2024-03-01"), 2);  // leap day
  // The count is signed, negative when the second date is earlier. It is 365 and not 366 because
  // 29 February 2024 lies before both dates.
  EXPECT_EQ(daysBetweenDates("2025-03-01", "2024-03-01"), -365);
  EXPECT_TRUE(isPlausibleYearRange(1700, 2200));
  EXPECT_FALSE(isPlausibleYearRange(1699, 2000));
  EXPECT_FALSE(isPlausibleYearRange(2000, std::nan("")));
}

TEST(FindNonFiniteNumber, ReportsThePathOfTheFirstBadNumber) {
  Json plan =
      Json::parse(R"({"meta":{"v":1},"income":[{"monthlyAmountTodayDollars":1},{"monthlyAmountTodayDollars":2}]})");
  EXPECT_EQ(findNonFiniteNumber(plan), std::nullopt);
  // The second entry is the bad one, so the path must carry the zero-based index 1. A bad value
  // with no parent is reported as "(root)".
  plan["income"][1]["monthlyAmountTodayDollars"] = std::numeric_limits<double>::infinity();
  EXPECT_EQ(findNonFiniteNumber(plan), "income.1.monthlyAmountTodayDollars");
  EXPECT_EQ(findNonFiniteNumber(Json(std::nan(""))), "(root)");
}

TEST(Format, RoundsLikeTheInterface) {
  struct Case {
    double value;
    int digits;
    const char* text;
  };
  // JavaScript: (0.125).toFixed(2) is "0.13" (an exact tie goes up), (1.005).toFixed(2)
  // is "1.00" (1.005 is stored just below the tie).
  const Case fixed[] = {{0.125, 2, "0.13"},        {1.005, 2, "1.00"}, {2.5, 0, "3"},
                        {-2.5, 0, "-3"},           {4.0, 1, "4.0"},    {99.995, 2, "100.00"},
                        {0.0425 * 100, 2, "4.25"}, {9.96, 1, "10.0"}};
  // A negative tie moves away from zero here, -2.5 to "-3", while dollars below rounds it upwards.
  for (const auto& c : fixed) EXPECT_EQ(toFixed(c.value, c.digits), c.text) << c.value;
  EXPECT_EQ(dollars(1234567.5), "$1,234,568");
  EXPECT_EQ(dollars(999.49), "$999");
  EXPECT_EQ(dollars(-1234.5), "$-1,234");  // Math.round(-1234.5) is -1234
  EXPECT_EQ(dollarsPlain(12345.6), "$12346");
  EXPECT_EQ(groupedFixed(1000000, 0), "1,000,000");
}

}  // namespace
}  // namespace vel::engine

namespace vel {
namespace {

TEST(ClearAccountRateOverrides, ReturnsANewPlanAndLeavesTheGivenOneAlone) {
  const Json plan = Json::parse(R"({"investments": [
      {"id": "a", "ratePerYear": 0.07, "allocation": {"stocks": 1, "bonds": 0, "cash": 0},
       "glidepath": {"startAge": 60, "endAge": 70, "startEquityPct": 0.6, "endEquityPct": 0.4}},
      {"id": "b", "ratePerYear": null, "glidepath": null}]})");
  // A separate copy to compare with, since the plan itself could not reveal a change made to it
  // during the call.
  const Json before = plan;
  const Json cleared = bindings::callValue("clearAccountRateOverrides", {{"plan", plan}});
  EXPECT_EQ(plan, before);
  for (const auto& inv : cleared["investments"]) {
    EXPECT_TRUE(inv["ratePerYear"].is_null());
    EXPECT_TRUE(inv["glidepath"].is_null());
    // The allocation key is removed, while the rate and glidepath stay as null. Account "b" starts
    // with both null and no allocation, so clearing it has to be harmless.
    EXPECT_FALSE(inv.contains("allocation"));
  }
  EXPECT_EQ(cleared["investments"][0]["id"], "a");
}

}  // namespace
}  // namespace vel
