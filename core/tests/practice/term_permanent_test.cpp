// Term against permanent cover on the what-if couple (Pat, born 1965, insured): the
// term's last year, the payout ages, a death in the survivor scenario, and the premiums
// counted. With no inflation a today's dollar is a dollar, so the premium totals are
// the premiums times the years they are paid, by hand.
#include <gtest/gtest.h>

#include "practice/term_permanent.hpp"
#include "tests/whatif/fixture.hpp"

namespace vel::practice {
namespace {

constexpr double kFace = 500000, kTerm = 1000, kPermanent = 12000;

plan::Plan couple(const char* patch) { return whatif::testing::couple(parseJsonText(patch)); }

TermPermanentInput input(int64_t termYears = 20) {
  TermPermanentInput in;
  in.insured = plan::IndividualId::primary;
  in.faceAmount = kFace;
  in.termYears = termYears;
  in.termAnnualPremium = kTerm;
  in.permanentAnnualPremium = kPermanent;
  in.currentYear = 2026;
  return in;
}

std::vector<int64_t> agesOf(const std::vector<PayoutRow>& rows) {
  std::vector<int64_t> out;
  for (const auto& r : rows) out.push_back(r.age);
  return out;
}

TEST(TermPermanentTradeOff, TermEndAndPayoutAges) {
  EXPECT_EQ(termEndYear(2026, 20), 2045);
  EXPECT_EQ(termEndYear(2026, 10), 2035);
  // Projected 2026–2055: Pat is 90 in the last year, so 95 is never reached.
  const plan::Plan plan =
      couple(R"({"retirement":{"horizonYears":26,"inflation":{"kind":"constant","ratePerYear":0}}})");
  const auto t = termPermanentTradeOff(plan, nullptr, input());
  ASSERT_TRUE(t);
  EXPECT_EQ(t->termEndYear, 2045);
  EXPECT_EQ(t->termEndAge, 80);
  EXPECT_EQ(t->lastAge, 90);
  ASSERT_EQ(agesOf(t->payoutRows), (std::vector<int64_t>{75, 85, 90}));
  EXPECT_FALSE(t->payoutRows[0].lastYear);
  EXPECT_FALSE(t->payoutRows[1].lastYear);
  EXPECT_TRUE(t->payoutRows[2].lastYear);
  EXPECT_EQ(t->payoutRows[2].year, 2055);
  // At 75 both policies pay the face, and the term buyer also kept the premium difference.
  const PayoutRow& at75 = t->payoutRows[0];
  EXPECT_EQ(at75.termBenefit, kFace);
  EXPECT_LT(at75.difference, 0);
  EXPECT_EQ(at75.termTotal, at75.termPortfolio + kFace);
  // At 85 the term has lapsed; permanent still pays and is ahead.
  EXPECT_EQ(t->payoutRows[1].termBenefit, 0);
  EXPECT_EQ(t->payoutRows[1].termTotal, t->payoutRows[1].termPortfolio);
  EXPECT_GT(t->payoutRows[1].difference, 0);
  EXPECT_TRUE(t->termLeadsThroughTerm);
  EXPECT_EQ(t->advantageFromAge, 81);
  ASSERT_TRUE(t->peak);
  EXPECT_GE(t->peak->amount, t->payoutRows[1].difference);
  // Premiums: the term's for its twenty years, the permanent's every year.
  EXPECT_DOUBLE_EQ(t->termPremiumsTotal, kTerm * 20);
  EXPECT_DOUBLE_EQ(t->permanentPremiumsTotal, kPermanent * 30);
}

TEST(TermPermanentTradeOff, DeathInTheSurvivorScenario) {
  // Pat dies in 2040, at 75: from that year neither policy pays, and premiums stop after it.
  const plan::Plan plan = couple(R"({"retirement":{"horizonYears":35,"inflation":{"kind":"constant","ratePerYear":0},
      "survivorScenario":{"deceasedId":"primary","deceasedYear":2040}}})");
  const auto t = termPermanentTradeOff(plan, nullptr, input());
  ASSERT_TRUE(t);
  EXPECT_EQ(agesOf(t->payoutRows), (std::vector<int64_t>{75, 85, 95, 99}));
  for (const PayoutRow& r : t->payoutRows) {
    EXPECT_EQ(r.termBenefit, 0) << r.age;
    EXPECT_EQ(r.termTotal, r.termPortfolio) << r.age;
  }
  EXPECT_DOUBLE_EQ(t->termPremiumsTotal, kTerm * 15);
  EXPECT_DOUBLE_EQ(t->permanentPremiumsTotal, kPermanent * 15);
  // The spouse's death leaves the insured's cover as it was.
  const plan::Plan spouseDies =
      couple(R"({"retirement":{"horizonYears":35,"inflation":{"kind":"constant","ratePerYear":0},
      "survivorScenario":{"deceasedId":"spouse","deceasedYear":2040}}})");
  const auto s = termPermanentTradeOff(spouseDies, nullptr, input());
  ASSERT_TRUE(s);
  EXPECT_EQ(s->payoutRows[0].termBenefit, kFace);
  EXPECT_DOUBLE_EQ(s->permanentPremiumsTotal, kPermanent * 39);
}

TEST(TermPermanentTradeOff, TodaysDollarsAndNoInsured) {
  // With 3 % inflation a premium paid later counts for less in today's dollars.
  const plan::Plan plan = couple(R"({"retirement":{"inflation":{"kind":"constant","ratePerYear":0.03}}})");
  const auto t = termPermanentTradeOff(plan, nullptr, input(10));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->termEndYear, 2035);
  EXPECT_LT(t->termPremiumsTotal, kTerm * 10);
  EXPECT_GT(t->termPremiumsTotal, kTerm * 10 / 1.35);
  EXPECT_LT(t->payoutRows.front().termBenefit + 1, kFace);
  // A single plan has no spouse to insure.
  plan::Plan single = whatif::testing::couple();
  single.individuals.pop_back();
  TermPermanentInput spouse = input();
  spouse.insured = plan::IndividualId::spouse;
  EXPECT_FALSE(termPermanentTradeOff(single, nullptr, spouse));
}

TEST(TermPermanentTradeOff, WhereEachCoverWinsAsAStretchOfAges) {
  // Pat is 61 in 2026 and 90 in 2055, the projection's last year. After the term ends
  // the term side holds only its portfolio, so permanent leads until the premiums the
  // term buyer kept have grown past the face; self-insurance starts the age after.
  const plan::Plan plan =
      couple(R"({"retirement":{"horizonYears":26,"inflation":{"kind":"constant","ratePerYear":0}}})");
  const struct {
    const char* name;
    double face, term, permanent;
    int64_t years;
    bool termLeads;
    std::optional<int64_t> from;  // the first age permanent is ahead
    bool openEnded;               // permanent ahead to the last year
    bool selfInsured;             // the term buyer's savings pass the face inside the projection
  } cases[] = {
      {"permanent leads only after the term lapses", 500000, 1000, 12000, 20, true, 81, true, false},
      {"a cheaper permanent premium leads from the start", 500000, 1000, 500, 20, false, 61, true, false},
      {"the kept premiums outgrow a small face before the term ends", 100000, 500, 20000, 20, true, std::nullopt, false,
       true},
      {"a short term: permanent leads, then the savings pass the face", 100000, 500, 9000, 10, true, 71, false, true},
  };
  for (const auto& c : cases) {
    TermPermanentInput in = input(c.years);
    in.faceAmount = c.face;
    in.termAnnualPremium = c.term;
    in.permanentAnnualPremium = c.permanent;
    const auto t = termPermanentTradeOff(plan, nullptr, in);
    ASSERT_TRUE(t) << c.name;
    EXPECT_EQ(t->termLeadsThroughTerm, c.termLeads) << c.name;
    EXPECT_EQ(t->advantageFromAge, c.from) << c.name;
    EXPECT_EQ(t->advantageOpenEnded, c.openEnded) << c.name;
    EXPECT_EQ(t->selfInsuredAge.has_value(), c.selfInsured) << c.name;
    if (!c.from) {
      EXPECT_FALSE(t->advantageToAge) << c.name;
      EXPECT_FALSE(t->peak) << c.name;
      EXPECT_EQ(t->selfInsuredAge, t->termEndAge + 1) << c.name;  // already past the face when the term ends
    } else if (c.openEnded) {
      EXPECT_EQ(t->advantageToAge, t->lastAge) << c.name;
    } else {
      ASSERT_TRUE(t->advantageToAge) << c.name;
      EXPECT_LT(*t->advantageToAge, t->lastAge) << c.name;
      EXPECT_EQ(t->selfInsuredAge, *t->advantageToAge + 1) << c.name;  // the window closes as the savings pass the face
    }
  }
}

}  // namespace
}  // namespace vel::practice
