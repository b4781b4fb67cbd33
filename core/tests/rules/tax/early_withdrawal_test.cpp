// The 10% additional tax of IRC §72(t) and its exceptions: §72(t)(2)(A)(iv) periodic
// payments, (A)(v) separation in or after the year of turning 55 (§72(t)(10): 50 for
// public-safety employees), and Roth contributions coming out first (§408A(d)(4)).
#include <gtest/gtest.h>

#include "rules/tax/early_withdrawal.hpp"

namespace vel::tax {
namespace {

using engine::Bucket;

struct Accounts {
  engine::AccountBook book;
  engine::AccountVector start, now, conversions, annuityOrdinary, consumed;
  std::vector<PenaltyAccountInput> settings;
  std::vector<Diagnostic> diagnostics;

  void add(const char* id, Bucket bucket, double startBalance, double nowBalance, int owner = 0,
           bool inherited = false) {
    book.accounts.push_back({id, std::string(id) + " account", bucket, owner, inherited});
    start.push_back(startBalance);
    now.push_back(nowBalance);
    conversions.push_back(0);
    annuityOrdinary.push_back(0);
    consumed.push_back(0);
    settings.emplace_back();
  }

  double penalty(int64_t year, std::vector<std::string> birthDates = {"1967-07-15"}) {
    book.personCount = static_cast<int>(birthDates.size());
    book.index();
    EarlyWithdrawalPenaltyInput in;
    in.year = year;
    in.book = &book;
    in.accounts = settings;
    in.dateOfBirthByPerson = birthDates;
    in.annuityOrdinaryByAccount = &annuityOrdinary;
    in.rothConversionByAccount = &conversions;
    in.tdBalancesYearStart = &start;
    in.accountBalances = &now;
    in.rothBasisConsumed = &consumed;
    in.diagnostics = &diagnostics;
    return computeEarlyWithdrawalPenalty(in).earlyWithdrawalPenalty;
  }
};

TEST(EarlyWithdrawalPenalty, AgeAndAccountKinds) {
  // Born 15 July 1967: 59½ on 15 January 2027. Only January's draw of 2027 comes
  // before that date (§72(t)(2)(A)(i)): 1/12 of the 10,000 is penalized.
  struct Case {
    const char* name;
    Bucket bucket;
    bool inherited;
    int64_t year;
    double expected;
  } cases[] = {
      {"IRA draw in the year of reaching 59½", Bucket::traditionalIra, false, 2027, 1000.0 / 12},
      {"IRA draw the next year", Bucket::traditionalIra, false, 2028, 0},
      {"457(b) at any age", Bucket::b457, false, 2027, 0},
      {"inherited IRA", Bucket::traditionalIra, true, 2027, 0},
      {"taxable account", Bucket::taxable, false, 2027, 0},
  };
  for (const auto& c : cases) {
    Accounts a;
    a.add("x", c.bucket, 50000, 40000, 0, c.inherited);
    EXPECT_NEAR(a.penalty(c.year), c.expected, 1e-9) << c.name;
  }
}

// The 10% tax reaches only distributions made before the date of reaching 59½
// (26 U.S.C. §72(t)(2)(A)(i); IRS Pub 590-B, "Age 59½ Rule"). The year of 59½ is split
// by month, each month's draw taken on its first day. A 12,000 IRA draw in 2026:
TEST(EarlyWithdrawalPenalty, TheYearOfFiftyNineAndAHalfIsSplitByMonth) {
  struct Case {
    const char* birthDate;
    double penalty;  // formerly 1,200 whenever 59½ fell in 2026: the whole year penalized
  } cases[] = {
      {"1967-03-15", 900},   // 59½ on 15 Sep 2026: January to September begin before it
      {"1967-03-01", 800},   // 59½ on 1 Sep 2026: January to August
      {"1966-07-31", 100},   // 59½ on 31 Jan 2026: January alone
      {"1966-06-30", 0},     // 59½ on 30 Dec 2025: none of 2026 (formerly 0 too)
      {"1967-07-02", 1200},  // 59½ on 2 Jan 2027: all of 2026 comes before it
  };
  for (const auto& c : cases) {
    Accounts a;
    a.add("ira", Bucket::traditionalIra, 100000, 88000);
    EXPECT_NEAR(a.penalty(2026, {c.birthDate}), c.penalty, 1e-9) << c.birthDate;
  }
}

TEST(EarlyWithdrawalPenalty, RothConversionIsNotADraw) {
  Accounts a;
  a.add("ira", Bucket::traditionalIra, 100000, 70000);
  a.add("roth", Bucket::rothIra, 0, 30000);
  a.conversions[0] = 30000;
  EXPECT_EQ(a.penalty(2026), 0);
}

TEST(EarlyWithdrawalPenalty, RothContributionsComeOutFirstOnce) {
  Accounts a;
  a.add("roth", Bucket::rothIra, 40000, 25000);  // 15,000 drawn
  a.settings[0].rothContributionBasis = 10000;
  EXPECT_NEAR(a.penalty(2026), 500, 1e-9);  // 5,000 of earnings penalized
  ASSERT_FALSE(a.diagnostics.empty());
  EXPECT_NE(a.diagnostics.back().message.find("roth account: $10,000 came out of Roth contributions (never penalized)"),
            std::string::npos);
  a.start = {25000};
  a.now = {20000};
  a.diagnostics.clear();
  // Basis used up last year; 59½ on 15 January 2027, so January's twelfth alone is
  // penalized (formerly the whole 5,000: 500).
  EXPECT_NEAR(a.penalty(2027), 500.0 / 12, 1e-9);

  Accounts none;
  none.add("roth", Bucket::rothIra, 40000, 25000);
  EXPECT_NEAR(none.penalty(2026), 1500, 1e-9);
  ASSERT_FALSE(none.diagnostics.empty());
  EXPECT_EQ(none.diagnostics.front().code, "ROTH_EARLY_DRAW_NO_BASIS");
  EXPECT_EQ(none.diagnostics.front().severity, "warning");
}

TEST(EarlyWithdrawalPenalty, SeparationFromServiceAndPeriodicPayments) {
  struct Case {
    const char* name;
    Bucket bucket;
    RuleOf55Input rule;
    double expected;
  } cases[] = {
      {"401(k), separated the year of turning 55", Bucket::k401, {2022, false, std::nullopt}, 0},
      {"401(k), separated at 54", Bucket::k401, {2021, false, std::nullopt}, 1000},
      {"IRA: the rule needs a 401(k)-group plan", Bucket::traditionalIra, {2022, false, std::nullopt}, 1000},
      {"public safety at 50", Bucket::tsp, {2017, true, std::nullopt}, 0},
      {"public safety before 50 with 25 years of service", Bucket::b403, {2015, true, 25}, 0},
  };
  for (const auto& c : cases) {
    Accounts a;
    a.add("plan", c.bucket, 50000, 40000);
    a.settings[0].ruleOf55 = c.rule;
    EXPECT_NEAR(a.penalty(2026), c.expected, 1e-9) << c.name;
  }

  Accounts sepp;
  sepp.add("ira", Bucket::traditionalIra, 100000, 75000);  // 25,000 drawn
  sepp.settings[0].seppSchedule = SeppScheduleInput{2026, 20000};
  EXPECT_NEAR(sepp.penalty(2026), 500, 1e-9);
  ASSERT_EQ(sepp.diagnostics.back().code, "EARLY_PENALTY_EXCEPTION_APPLIED");
  EXPECT_NE(
      sepp.diagnostics.back().message.find(
          "ira account: 72(t)/SEPP exempts $20,000 of this year's draw ($5,000 over the schedule is still penalized)"),
      std::string::npos);
}

TEST(EarlyWithdrawalPenalty, WholeDollarsWithSeparators) {
  EXPECT_EQ(formatWholeDollars(12345.4), "12,345");
  EXPECT_EQ(formatWholeDollars(999.5), "1,000");
  EXPECT_EQ(formatWholeDollars(1234567), "1,234,567");
  EXPECT_EQ(formatWholeDollars(0), "0");
}

}  // namespace
}  // namespace vel::tax
