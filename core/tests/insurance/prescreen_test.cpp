/*
 * Checks the pre-screen that sorts a person into bands for eligibility, affordability and clarity,
 * each with a sentence giving the rule behind it. Eligibility and affordability are first tested
 * alone through tables and boundary values. An intake is then filled in step by step to see the
 * bands and suggested actions change, and last the same reading is made through the JSON binding.
 * The sentences are compared word for word, so a change of wording in the code has to be made here
 * too.
 */
#include <gtest/gtest.h>

#include "bindings/registry.hpp"
#include "insurance/prescreen.hpp"

namespace vel::insurance {
namespace {

// Every health question answered and nothing flagged.
LtcPrescreenAnswers answeredClear() {
  // These five fields are the health questions counted as blank when unset. Receiving care, a
  // progressive diagnosis, family history and the diagnosis note stay unset here, and the clear
  // cases below show that they do not count as unanswered.
  LtcPrescreenAnswers a;
  a.adlHelpToday = false;
  a.mobilityOrOxygen = false;
  a.cognitiveConcern = false;
  a.tobacco = LtcTobacco::no;
  a.medicationCount = LtcMedicationCount::_0_2;
  return a;
}

// Starts with a space because it is appended straight after the last sentence of every expected
// rule.
const std::string kClose = " A pre-screen read from what you were told, not an underwriting decision.";

TEST(EligibilityBand, TableOfAnswers) {
  struct Case {
    const char* what;
    // Edits the clear answers in place, so a row states only how it differs from them; a row that
    // needs blanks assigns an empty value first.
    std::function<void(LtcPrescreenAnswers&)> change;
    std::optional<int64_t> age;
    const char* band;
    std::string rule;
  };
  // The rows also fix which finding wins. A declining answer beats blank questions, and a blank
  // question beats an otherwise clear record. An unclassed diagnosis note holds back the band even
  // when all five questions are answered, but a note of spaces does not.
  const std::vector<Case> cases = {
      {"nothing asked", [](LtcPrescreenAnswers& a) { a = {}; }, 70, "cant-say",
       "Not everything has been asked — 5 health questions are still blank." + kClose},
      {"one blank", [](LtcPrescreenAnswers& a) { a.tobacco.reset(); }, 70, "cant-say",
       "Not everything has been asked — one health question is still blank." + kClose},
      {"ADL help alone declines, even with the rest blank",
       [](LtcPrescreenAnswers& a) {
         // The reset has to come before the assignment, or it would wipe the one answer this row
         // is about. Four questions remain blank and the band is still a decline.
         a = {};
         a.adlHelpToday = true;
       },
       70, "likely-declined",
       "The NAIC's own guide says a condition already likely to lead to care usually means no policy, and they need "
       "help with daily activities today." +
           kClose},
      {"two declining answers joined with and",
       [](LtcPrescreenAnswers& a) {
         a.currentlyReceivingCare = true;
         a.mobilityOrOxygen = true;
       },
       70, "likely-declined",
       "The NAIC's own guide says a condition already likely to lead to care usually means no policy, and they are "
       "already receiving care and they use a walker, wheelchair or oxygen." +
           kClose},
      {"clear at 76 is rated for age", [](LtcPrescreenAnswers&) {}, 76, "likely-rated",
       "Nothing that stops an application, but they are over 75, where traditional cover thins out — expect a "
       "higher price." +
           kClose},
      {"clear at 75 with family history", [](LtcPrescreenAnswers& a) { a.familyHistory = true; }, 75,
       "likely-insurable",
       "No condition the guide names as a barrier, and nothing raised on the health questions beyond family "
       "history, which carriers ask about and rarely decline on." +
           kClose},
      {"cognitive concern alone is the narrower offer", [](LtcPrescreenAnswers& a) { a.cognitiveConcern = true; }, 60,
       "likely-rated",
       "No condition that stops an application outright, but a memory or cognition concern was raised — expect a "
       "higher price or a narrower offer." +
           kClose},
      {"smoker on six medications",
       [](LtcPrescreenAnswers& a) {
         // Two rating reasons are joined in one sentence, and the missing age neither blocks the
         // band nor adds an age reason.
         a.tobacco = LtcTobacco::yes;
         a.medicationCount = LtcMedicationCount::_6_;
       },
       std::nullopt, "likely-rated",
       "No condition that stops an application outright, but they smoke and they take six or more medications — "
       "expect a higher price or a narrower offer." +
           kClose},
      // A typed diagnosis with the boxes clear must not read as insurable.
      {"a diagnosis note nobody has classed", [](LtcPrescreenAnswers& a) { a.diagnosisNote = "  Alzheimer's "; }, 70,
       "cant-say",
       "A diagnosis or care event was noted (“Alzheimer's”) but not yet read as a progressive diagnosis or a recent "
       "stroke, fall or hospital stay — ask which it is before reading eligibility." +
           kClose},
      {"a classed note reads as its answer",
       [](LtcPrescreenAnswers& a) {
         a.diagnosisNote = "Alzheimer's";
         a.progressiveDiagnosis = true;
       },
       70, "likely-declined",
       "The NAIC's own guide says a condition already likely to lead to care usually means no policy, and there is "
       "a progressive diagnosis on the record." +
           kClose},
      {"a note classed as not progressive and no recent event",
       [](LtcPrescreenAnswers& a) {
         // The progressive question is answered no and the recent event is left unset; that one
         // answer is enough for the note to count as read.
         a.diagnosisNote = "Knee replacement 2019";
         a.progressiveDiagnosis = false;
       },
       70, "likely-insurable",
       "No condition the guide names as a barrier, and nothing raised on the health questions." + kClose},
      {"a blank note counts as none", [](LtcPrescreenAnswers& a) { a.diagnosisNote = "  "; }, 70, "likely-insurable",
       "No condition the guide names as a barrier, and nothing raised on the health questions." + kClose},
  };
  for (const Case& c : cases) {
    // A fresh set for each row, so one row's edits cannot leak into the next.
    LtcPrescreenAnswers a = answeredClear();
    c.change(a);
    const IntakeBand b = eligibilityBand(a, c.age);
    EXPECT_EQ(b.band, c.band) << c.what;
    EXPECT_EQ(b.rule, c.rule) << c.what;
  }
}

TEST(SuitabilityBand, SevenAndTenPercentLines) {
  // Both limits belong to the milder band: 7,000 of 100,000 is exactly 7 % and comfortable, 7,001
  // is just over it and a stretch, and 10,000 is exactly 10 % and still a stretch.
  EXPECT_EQ(suitabilityBand(7000, 100000).band, "comfortable");
  EXPECT_EQ(suitabilityBand(7001, 100000).band, "stretch");
  EXPECT_EQ(suitabilityBand(10000, 100000).band, "stretch");
  EXPECT_EQ(suitabilityBand(12000, 100000).rule,
            "The premium is 12.0% of stated income. The same guide says not to buy if the only way to afford it is to "
            "stop paying other bills.");
  // No share can be worked out from an income of zero, so it is treated like a missing figure and
  // not as an unaffordable premium.
  EXPECT_EQ(suitabilityBand(5000, 0).band, "cant-say");
  EXPECT_EQ(suitabilityBand(std::nullopt, 100000).band, "cant-say");
}

TEST(ReadIntake, RangesBandsAndActions) {
  IntakeInput in;
  // The date is passed in, so the result does not depend on the day the test runs.
  in.today = "2026-12-16";
  in.dateOfBirth = "1960-05-01";
  // A fresh intake: every health answer blank, nothing positioned.
  IntakeRead r = readIntake(in);
  EXPECT_EQ(r.eligibility.band, "cant-say");
  EXPECT_TRUE(r.anyHealthUnanswered);
  EXPECT_EQ(r.suitability.band, "cant-say");
  EXPECT_EQ(r.clarity.band, "unclear");
  // The three missing preferences are setting, family support and motivation. Setting them below,
  // together with the local cost flag, is what turns the clarity band to clear.
  EXPECT_EQ(r.clarity.rule,
            "Still missing 3 of the care-preference questions and what care costs where they live — the national "
            "median is standing in.");
  EXPECT_EQ(r.actions,
            (std::vector<std::string>{"Fill the gaps above — the comparison is only as local as what it is given.",
                                      "Finish the health questions before quoting anything."}));

  // 6,000 ÷ 100,000 at worst is inside 7 %; 12,000 ÷ 100,000 against 6,000 ÷ 175,000 straddles it.
  in.prescreen = answeredClear();
  in.positioning.incomeBand.set("$100k–$175k");
  // Monthly bands are compared as yearly amounts: 500 × 12 is 6,000, which is 6 % of the lowest
  // income in the band.
  in.positioning.premiumBand.set("$250–$500 / month");
  in.positioning.preferredSetting.set(LtcPreferredSetting::home);
  in.positioning.familySupport.set(LtcFamilySupport::likely);
  in.positioning.motivation.set(LtcMotivation::protect_assets);
  // This flag fills the care cost gap by itself; without it the rule would still say the national
  // median is standing in.
  in.hasLocalCostFigure = true;
  r = readIntake(in);
  EXPECT_EQ(r.suitability.band, "comfortable");
  EXPECT_EQ(r.clarity.band, "clear");
  EXPECT_FALSE(r.anyHealthUnanswered);
  EXPECT_EQ(r.actions, (std::vector<std::string>{"Worth requesting a quote. Enter it on the Long-Term Care screen and "
                                                 "the comparison prices that instead of an average."}));
  // At one end 1,000 × 12 is 12 % of 100,000, at the other 500 × 12 is about 3.4 % of 175,000.
  // Neither side of the 7 % line holds for the whole range, so no band is given.
  in.positioning.premiumBand.set("$500–$1,000 / month");
  r = readIntake(in);
  EXPECT_EQ(r.suitability.band, "cant-say");
  EXPECT_EQ(r.suitability.rule,
            "Both answers are ranges, and the NAIC guide's 7% line falls inside them — too much at one end, "
            "comfortable at the other. A figure for either would settle it.");
  // A single payment has no yearly premium to set against income, so the band stays undecided even
  // though the question was answered.
  in.positioning.premiumBand.set("Single-pay / asset reposition");
  EXPECT_EQ(readIntake(in).suitability.band, "cant-say");
}

TEST(LtcPrescreenBoundary, ReadsTheStoredRecords) {
  const Json r =
      bindings::callValue("ltcPrescreen", Json{{"prescreen", {{"adlHelpToday", true}}},
                                               {"positioning", {{"incomeBand", "$300k+"}, {"premiumBand", nullptr}}},
                                               {"dateOfBirth", "1950-01-01"},
                                               {"today", "2026-12-16"},
                                               {"hasLocalCostFigure", false},
                                               {"hasPlan", true}});
  EXPECT_EQ(r["eligibility"]["label"], "Likely declined");
  EXPECT_EQ(r["clarity"]["band"], "unclear");
  EXPECT_THROW(bindings::callValue("ltcPrescreen", Json{{"prescreen", {{"tobacco", "sometimes"}}}, {"today", "x"}}),
               std::exception);
}

}  // namespace
}  // namespace vel::insurance
