// The client intake's readings: conversion room from the plan's findings, the Roth fit
// (comfort "no" outranks every other answer), the location and contribution readings
// read off the plan, and their fits.
#include <gtest/gtest.h>

#include "practice/intake.hpp"
#include "refdata/store.hpp"
#include "tests/support/plan_record.hpp"

namespace vel::practice {
namespace {

// Checks the intake readings in two stages: a reading is first taken from finding codes or from a
// plan, then passed with the client's answers to a fit function that returns fits, tension or
// can't say. The same answers can therefore give different fits, depending on the reading they
// meet. Bands are compared throughout, and the wording of a rule is pinned where it carries a
// count, names an account type or explains a refusal.
TEST(IntakeReadings, ConversionRoomAndRothFit) {
  // The flag outranks the codes: when it is false the result is can't say, even though the
  // headroom code is in the list.
  EXPECT_EQ(conversionRoomReading({"G48_ROTH_CONVERSION_HEADROOM"}, false).band, IntakeBand::cant_say);
  // Both codes are present, and the cliff wins over the headroom.
  const IntakeReading cliff =
      conversionRoomReading({"G48_ROTH_CONVERSION_HEADROOM", "G46_IRMAA_CLIFF_PROXIMITY"}, true);
  EXPECT_EQ(cliff.band, IntakeBand::near_a_cliff);
  EXPECT_EQ(cliff.label, "Near a Medicare cliff");
  const IntakeReading room = conversionRoomReading({"G48_ROTH_CONVERSION_HEADROOM"}, true);
  EXPECT_EQ(room.band, IntakeBand::room);
  // An empty list with the flag true is a real answer, no room found, and must stay distinct from
  // can't say.
  EXPECT_EQ(conversionRoomReading({}, true).band, IntakeBand::no_room_found);

  // The reading is held by pointer, so the cliff and room values above must outlive the table.
  struct Case {
    Json answers;
    const IntakeReading* first;
    IntakeBand band;
  };
  // An aim without a comfort answer is still can't say, whether comfort is null or absent. The two
  // rows that aim to avoid surcharges with comfort "fine" differ only in the reading: tension near
  // the cliff, a fit with plain room. In the last row the reading and the comfort are both
  // favorable, and paying the tax out of the conversion is what makes the tension.
  const std::vector<Case> cases = {
      {Json::object(), &room, IntakeBand::cant_say},
      {{{"aim", "lower-lifetime-tax"}, {"bracketComfort", nullptr}}, &room, IntakeBand::cant_say},
      // Comfort "no" outranks the other answers.
      {{{"aim", "avoid-medicare-surcharges"}, {"payTaxFrom", "from-the-conversion"}, {"bracketComfort", "no"}},
       &cliff,
       IntakeBand::tension},
      {{{"aim", "avoid-medicare-surcharges"}, {"bracketComfort", "fine"}}, &cliff, IntakeBand::tension},
      {{{"aim", "avoid-medicare-surcharges"}, {"bracketComfort", "fine"}}, &room, IntakeBand::fits},
      {{{"aim", "not-sure"}, {"payTaxFrom", "from-the-conversion"}, {"bracketComfort", "fine"}},
       &room,
       IntakeBand::tension},
  };
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(rothFitReading(cases[i].answers, *cases[i].first).band, cases[i].band) << i;
  // The aim "x" is not one of the answers used above, yet comfort "no" still decides the result
  // and supplies its own sentence.
  EXPECT_EQ(rothFitReading({{"aim", "x"}, {"bracketComfort", "no"}}, room).rule,
            "They would not accept a larger tax bill in a conversion year, and every conversion is one; the "
            "conversation is about whether the later saving is worth it to them.");
}

TEST(IntakeReadings, LocationAndContributionFromThePlan) {
  // Two accounts, of which the location rule below counts only one as able to hold a different
  // mix. The HSA is the one the contribution reading names.
  const plan::Plan p =
      support::planRecord({{"individuals", {{{"id", "primary"}, {"name", "Pat"}, {"dateOfBirth", "1970-01-01"}}}},
                           {"investments",
                            {{{"id", "ira"},
                              {"description", "IRA"},
                              {"bucket", "traditional-ira"},
                              {"balance", 1000},
                              {"ownedBy", "primary"}},
                             {{"id", "hsa"},
                              {"description", "HSA"},
                              {"bucket", "hsa"},
                              {"balance", 1000},
                              {"ownedBy", "primary"},
                              {"hdhpEligible", true},
                              {"annualContribution", 4400}}}}});
  const IntakeReading location = locationReading(p);
  EXPECT_EQ(location.band, IntakeBand::movable);
  EXPECT_EQ(location.rule,
            "1 account could hold a different mix; the Asset Location screen scores each placement against the current "
            "one.");
  // "Not sure" counts as a fit here, while a null answer gives can't say; an undecided client and
  // an unanswered question are kept apart.
  EXPECT_EQ(locationFitReading({{"willingToReposition", "not-sure"}}, location).band, IntakeBand::fits);
  EXPECT_EQ(locationFitReading({{"willingToReposition", "only-without-realising-gains"}}, location).band,
            IntakeBand::tension);
  EXPECT_EQ(locationFitReading({{"willingToReposition", nullptr}}, location).band, IntakeBand::cant_say);
  // A plan without investments has its own band, not can't say.
  EXPECT_EQ(locationReading(support::planRecord(Json::object())).band, IntakeBand::nothing_to_move);

  const auto& federal = refdata::bundledRefData()->typed.federal;
  // Pat is 56: the HSA catch-up is unused, so money is on the table.
  const IntakeReading contribution = contributionReading(p, federal);
  EXPECT_EQ(contribution.band, IntakeBand::money_on_the_table);
  EXPECT_EQ(contribution.rule,
            "Contribution Decisions finds room the plan is not using (hsa); each line there cites the limit it is read "
            "against.");
  // Room in the plan is a tension only when the client has no cash flow for it; "a-little" is
  // already enough to fit.
  EXPECT_EQ(contributionFitReading({{"cashFlowRoom", "no"}}, contribution).band, IntakeBand::tension);
  EXPECT_EQ(contributionFitReading({{"cashFlowRoom", "a-little"}}, contribution).band, IntakeBand::fits);
  const IntakeReading none = contributionReading(support::planRecord(Json::object()), federal);
  EXPECT_EQ(none.band, IntakeBand::captured);
  // With nothing left to contribute, even a "yes" has nothing to be matched against, so the fit is
  // can't say.
  EXPECT_EQ(contributionFitReading({{"cashFlowRoom", "yes"}}, none).band, IntakeBand::cant_say);
}

}  // namespace
}  // namespace vel::practice
