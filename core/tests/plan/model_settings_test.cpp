// Rate schedules edited as segments and the modified-AGI history before retirement.
#include <gtest/gtest.h>

#include "bindings/registry.hpp"
#include "plan/model_settings.hpp"

namespace vel::plan {
namespace {

RateSchedule perYearOf(std::vector<double> rates) {
  PerYearRate p;
  p.ratesByYearOffset = std::move(rates);
  return RateSchedule{p};
}
RateSchedule constantOf(double rate) {
  ConstantRate c;
  c.ratePerYear = rate;
  return RateSchedule{c};
}
const std::vector<double>& ratesOf(const RateSchedule& s) { return std::get<PerYearRate>(s.value).ratesByYearOffset; }

TEST(RateSegments, ChangesAboveTheToleranceStartASegment) {
  EXPECT_EQ(rateSegments(perYearOf({0.06, 0.06, 0.06})), (std::vector<RateSegment>{{0, 0.06}}));
  EXPECT_EQ(rateSegments(perYearOf({0.06, 0.060000001, 0.05, 0.05, 0.07})),
            (std::vector<RateSegment>{{0, 0.06}, {2, 0.05}, {4, 0.07}}));
  EXPECT_TRUE(rateSegments(constantOf(0.06)).empty());
}

TEST(RateSegments, SwitchingKindKeepsTheFirstYearsRate) {
  const auto constant = constantScheduleOf(perYearOf({0.055, 0.055, 0.04}));
  EXPECT_DOUBLE_EQ(std::get<ConstantRate>(constant.value).ratePerYear, 0.055);
  const auto perYear = perYearScheduleOf(constantOf(0.07), 4);
  EXPECT_EQ(ratesOf(perYear), (std::vector<double>{0.07, 0.07, 0.07, 0.07}));
  EXPECT_EQ(std::get<PerYearRate>(perYear.value).extrapolation, RateExtrapolation::holdLast);
}

// A single segment on a 30-year horizon: the new one halves the 30 years (offset 15),
// the next halves the 15 left (15 + 7 = 22), each one point lower and never below 0.
TEST(RateSegments, AddingHalvesTheYearsLeftAfterTheLastSegment) {
  auto s = perYearScheduleOf(constantOf(0.06), 30);
  s = addRateSegment(s, 30);
  ASSERT_EQ(rateSegments(s).size(), 2u);
  EXPECT_EQ(rateSegments(s)[1].startOffset, 15);
  EXPECT_NEAR(rateSegments(s)[1].rate, 0.05, 1e-12);
  s = addRateSegment(s, 30);
  const auto segments = rateSegments(s);
  ASSERT_EQ(segments.size(), 3u);
  EXPECT_EQ(segments[2].startOffset, 22);
  EXPECT_NEAR(segments[2].rate, 0.04, 1e-12);
  EXPECT_EQ(ratesOf(s).size(), 30u);
  EXPECT_NEAR(std::get<PerYearRate>(s.value).defaultRate, 0.04, 1e-12);

  const auto low = addRateSegment(perYearScheduleOf(constantOf(0.005), 10), 10);
  EXPECT_EQ(rateSegments(low).back(), (RateSegment{5, 0}));
}

TEST(RateSegments, NoSegmentIsAddedOnTheFinalYear) {
  auto s = perYearOf({0.06, 0.06, 0.06, 0.05});  // last segment at offset 3 of 4 years
  EXPECT_FALSE(canAddRateSegment(s, 4));
  EXPECT_EQ(addRateSegment(s, 4), s);
  EXPECT_TRUE(canAddRateSegment(s, 6));
  EXPECT_FALSE(canAddRateSegment(constantOf(0.06), 30));  // only a per-year schedule has segments
  EXPECT_FALSE(canAddRateSegment(perYearOf({0.06}), 1));
}

TEST(RateSegments, MovingAStartClampsItAndDropsASegmentLandingOnAnother) {
  const auto s = perYearOf({0.06, 0.06, 0.05, 0.05, 0.04, 0.04});  // {0}, {2}, {4}
  // Onto offset 0: clamped to 1.
  EXPECT_EQ(rateSegments(setRateSegmentStart(s, 1, 0, 6)), (std::vector<RateSegment>{{0, 0.06}, {1, 0.05}, {4, 0.04}}));
  // Onto another segment's start: one of the two goes.
  EXPECT_EQ(rateSegments(setRateSegmentStart(s, 2, 2, 6)), (std::vector<RateSegment>{{0, 0.06}, {2, 0.05}}));
  // Past the horizon: clamped to its final year; the first segment never moves.
  EXPECT_EQ(rateSegments(setRateSegmentStart(s, 1, 40, 6)).back(), (RateSegment{5, 0.05}));
  EXPECT_EQ(setRateSegmentStart(s, 0, 3, 6), s);
}

TEST(RateSegments, RatesAndRemovalRebuildTheList) {
  const auto s = perYearOf({0.06, 0.06, 0.05, 0.05});
  EXPECT_EQ(ratesOf(setRateSegmentRate(s, 1, 0.03, 4)), (std::vector<double>{0.06, 0.06, 0.03, 0.03}));
  EXPECT_EQ(ratesOf(removeRateSegment(s, 1, 4)), (std::vector<double>{0.06, 0.06, 0.06, 0.06}));
  EXPECT_EQ(ratesOf(removeRateSegment(s, 0, 4)), (std::vector<double>{0.05, 0.05, 0.05, 0.05}));
  const auto single = perYearOf({0.06, 0.06});
  EXPECT_EQ(removeRateSegment(single, 0, 2), single);  // the last segment stays
}

TEST(RateSegments, AHorizonChangeLeavesTheListUntilItIsEdited) {
  const auto s = perYearOf({0.06, 0.06, 0.05});
  EXPECT_EQ(rateSegments(s), (std::vector<RateSegment>{{0, 0.06}, {2, 0.05}}));  // read at any horizon
  EXPECT_EQ(ratesOf(setRateSegmentRate(s, 0, 0.07, 5)), (std::vector<double>{0.07, 0.07, 0.05, 0.05, 0.05}));
}

TEST(PriorMagiTable, DefaultYearAndWhyAYearCannotBeAdded) {
  const int64_t start = 2030;
  std::vector<PriorYearMagi> rows{{2029, 150000}};
  EXPECT_EQ(defaultPriorMagiYear({}, start), 2029);
  EXPECT_EQ(defaultPriorMagiYear(rows, start), 2028);
  std::vector<PriorYearMagi> full;
  for (int64_t y = 2020; y <= 2029; ++y) full.push_back({y, 1});
  EXPECT_EQ(defaultPriorMagiYear(full, start), 2029);

  struct Case {
    int64_t year;
    std::optional<double> amount;
    bool allowed;
    std::optional<std::string> message;
  };
  for (const Case& c : std::vector<Case>{
           {2028, 120000, true, std::nullopt},
           {2028, std::nullopt, false, std::nullopt},  // blank amount
           {2030, 120000, false, "Year must be before retirement start (2030)"},
           {2029, 120000, false, "2029 is already in the table — edit the row above"},
       }) {
    const auto check = checkPriorMagiAdd(rows, start, c.year, c.amount);
    EXPECT_EQ(check.allowed, c.allowed) << c.year;
    EXPECT_EQ(check.message, c.message) << c.year;
  }
}

TEST(PriorMagiTable, AddingKeepsTheTableSortedAndRefusesWhatTheCheckRefuses) {
  std::vector<PriorYearMagi> rows{{2029, 150000}};
  rows = addPriorMagi(rows, 2030, 2027, 90000);
  rows = addPriorMagi(rows, 2030, 2028, 100000);
  EXPECT_EQ(rows, (std::vector<PriorYearMagi>{{2027, 90000}, {2028, 100000}, {2029, 150000}}));
  EXPECT_EQ(addPriorMagi(rows, 2030, 2031, 5), rows);
  EXPECT_EQ(removePriorMagi(rows, 2028), (std::vector<PriorYearMagi>{{2027, 90000}, {2029, 150000}}));
  EXPECT_EQ(setPriorMagiAmount(rows, 2029, -1), rows);
}

TEST(PlanSettingsBoundary, EditsThroughTheRegistry) {
  const Json schedule = {{"kind", "perYear"}, {"ratesByYearOffset", Json(std::vector<double>(30, 0.06))}};
  const Json added =
      bindings::callValue("editRateSchedule", {{"schedule", schedule}, {"horizon", 30}, {"edit", "addSegment"}});
  const Json view = bindings::callValue("rateScheduleView", {{"schedule", added}, {"horizon", 30}});
  EXPECT_EQ(view["segments"][1]["startOffset"], 15);
  EXPECT_EQ(view["kind"], "perYear");
  EXPECT_EQ(view["canAddSegment"], true);
  EXPECT_THROW(bindings::callValue("rateScheduleView", {{"schedule", schedule}, {"horizon", 0}}), std::exception);

  const Json table = bindings::callValue("priorMagiTableView",
                                         {{"rows", Json::array({{{"year", 2029}, {"magi", 1}}})}, {"startYear", 2030}});
  EXPECT_EQ(table["defaultYear"], 2028);
  EXPECT_EQ(table["add"]["allowed"], false);  // no amount yet
  EXPECT_EQ(table["add"]["message"], nullptr);
}

}  // namespace
}  // namespace vel::plan
