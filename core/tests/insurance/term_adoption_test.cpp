// Recording a need curve's peak as recommended term cover: the entry written, its undo,
// the refusals once cover is marked in force, and the estate check at the exemption.
#include <gtest/gtest.h>

#include "insurance/term_adoption.hpp"
#include "tests/support/plan_record.hpp"

namespace vel::insurance {
namespace {

using plan::IndividualId;

plan::Plan couple() {
  return support::planRecord({{"individuals",
                               {{{"id", "primary"}, {"name", "Pat"}, {"dateOfBirth", "1970-01-01"}},
                                {{"id", "spouse"}, {"name", "Sam"}, {"dateOfBirth", "1972-01-01"}}}},
                              {"taxes", {{"filingStatus", "MarriedFilingJointly"}}}});
}

decisions::CoverNeedPoint needAt(int64_t deathYear, int64_t deathAge, double face) {
  decisions::CoverNeedPoint point;
  point.deathYear = deathYear;
  point.deathAge = deathAge;
  point.recommendedFaceToday = face;
  return point;
}

plan::Plan adopt(const plan::Plan& p, IndividualId who, double face, int64_t term, const char* now) {
  return adoptTermCover(p, AdoptTermCoverRequest{who, face, term, 2026}, now);
}

const plan::TermLifeEntry* entry(const plan::Plan& p, const std::string& id) {
  for (const plan::TermLifeEntry& t : p.termLife)
    if (t.id == id) return &t;
  return nullptr;
}

TEST(TermAdoption, AdoptTwiceThenUndoRestoresTheFirst) {
  const plan::Plan first = adopt(couple(), IndividualId::primary, 499999.6, 20, "2026-05-01T10:00:00.000Z");
  const plan::TermLifeEntry* a = entry(first, "adopted-primary");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->description, "Recommended term coverage on Pat (Survivor Protection)");
  EXPECT_EQ(a->faceAmount, 500000);
  EXPECT_EQ(a->coverageEndYear, 2045);
  EXPECT_FALSE(a->inForce);
  EXPECT_EQ(a->owner, plan::TermLifeOwner::joint);
  EXPECT_TRUE(a->trustId.isNull());

  const plan::Plan second = adopt(first, IndividualId::primary, 300000, 10, "2026-06-01T10:00:00.000Z");
  // The spouse's recommendation is written beside it, named "spouse" for a blank name.
  plan::Plan unnamed = second;
  unnamed.individuals[1].name.clear();
  const plan::Plan both = adopt(unnamed, IndividualId::spouse, 100000, 15, "2026-06-02T10:00:00.000Z");
  EXPECT_EQ(entry(both, "adopted-spouse")->description, "Recommended term coverage on spouse (Survivor Protection)");
  EXPECT_EQ(both.termLife.size(), 2u);
  ASSERT_EQ(both.settings.termLifeAdoptUndo.size(), 2u);
  const plan::TermLifeAdoptUndo& undo = both.settings.termLifeAdoptUndo[0];
  EXPECT_EQ(undo.insured, IndividualId::primary);
  EXPECT_EQ(undo.appliedAt, "2026-06-01T10:00:00.000Z");
  ASSERT_TRUE(undo.previous);
  EXPECT_EQ(undo.previous->faceAmount, 500000);

  const auto summary = adoptionUndoSummary(both, IndividualId::primary);
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->adoptedFace, 300000);
  EXPECT_EQ(summary->previousFace, 500000);
  EXPECT_EQ(summary->currentFace, 300000);
  EXPECT_FALSE(summary->editedSince);
  EXPECT_EQ(summary->willRestore, AdoptionUndoRestores::previous);

  const plan::Plan undone = undoTermCoverAdoption(both, IndividualId::primary);
  EXPECT_EQ(*entry(undone, "adopted-primary"), *a);
  ASSERT_EQ(undone.settings.termLifeAdoptUndo.size(), 1u);
  EXPECT_EQ(undone.settings.termLifeAdoptUndo[0].insured, IndividualId::spouse);
  EXPECT_FALSE(adoptionUndoSummary(undone, IndividualId::primary));
  // Only the latest adoption is undone: a second undo changes nothing.
  EXPECT_EQ(undoTermCoverAdoption(undone, IndividualId::primary), undone);
  // The spouse's own undo removes the entry that had nothing before it.
  const plan::Plan spouseUndone = undoTermCoverAdoption(undone, IndividualId::spouse);
  EXPECT_FALSE(entry(spouseUndone, "adopted-spouse"));
  EXPECT_TRUE(spouseUndone.settings.termLifeAdoptUndo.empty());
}

TEST(TermAdoption, EditsOnTheAssetsScreenSinceAdopting) {
  const plan::Plan adopted = adopt(couple(), IndividualId::primary, 400000, 20, "2026-05-01T10:00:00.000Z");

  // The entry deleted: reported as removed; undo leaves the term list alone.
  plan::Plan deleted = adopted;
  deleted.termLife.clear();
  const auto gone = adoptionUndoSummary(deleted, IndividualId::primary);
  ASSERT_TRUE(gone);
  EXPECT_TRUE(gone->editedSince);
  EXPECT_FALSE(gone->currentFace);
  EXPECT_EQ(gone->willRestore, AdoptionUndoRestores::remove);
  const plan::Plan undone = undoTermCoverAdoption(deleted, IndividualId::primary);
  EXPECT_TRUE(undone.termLife.empty());
  EXPECT_TRUE(undone.settings.termLifeAdoptUndo.empty());

  // The face edited: changed since adopting, and undo discards the edit.
  plan::Plan edited = adopted;
  edited.termLife[0].faceAmount = 450000;
  const auto changed = adoptionUndoSummary(edited, IndividualId::primary);
  EXPECT_TRUE(changed->editedSince);
  EXPECT_EQ(changed->currentFace, 450000);
  EXPECT_TRUE(undoTermCoverAdoption(edited, IndividualId::primary).termLife.empty());
}

// Marked in force, the entry is a policy really bought: neither a new recommendation
// nor an undo may overwrite or remove it.
TEST(TermAdoption, CoverMarkedInForceIsNeverOverwritten) {
  plan::Plan bought = adopt(couple(), IndividualId::primary, 400000, 20, "2026-05-01T10:00:00.000Z");
  bought.termLife[0].inForce = true;
  EXPECT_EQ(adopt(bought, IndividualId::primary, 900000, 30, "2026-07-01T10:00:00.000Z"), bought);
  EXPECT_EQ(undoTermCoverAdoption(bought, IndividualId::primary), bought);
  const auto summary = adoptionUndoSummary(bought, IndividualId::primary);
  EXPECT_TRUE(summary->blockedByInForceCoverage);
  EXPECT_TRUE(summary->editedSince);

  decisions::CoverNeedCurve curve;
  curve.insured = IndividualId::primary;
  curve.peakFaceToday = 250000;
  curve.points = {needAt(2026, 56, 250000)};
  const AdoptionPreview blocked = adoptionPreview(bought, curve, 2026);
  EXPECT_TRUE(blocked.blockedByInForceCoverage);
  EXPECT_FALSE(blocked.replacesExisting);
}

TEST(TermAdoption, PreviewTakesThePeakAndATermThroughTheNeed) {
  decisions::CoverNeedCurve curve;
  curve.insured = IndividualId::spouse;
  curve.peakFaceToday = 812345.5;
  // The need runs through 2059, 34 years from 2026: longer than any term sold.
  curve.points = {needAt(2026, 54, 812345.5), needAt(2058, 86, 1000), needAt(2060, 88, 0)};
  const plan::Plan earlier = adopt(couple(), IndividualId::spouse, 200000, 10, "2026-05-01T10:00:00.000Z");
  const AdoptionPreview p = adoptionPreview(earlier, curve, 2026);
  EXPECT_EQ(p.insured, IndividualId::spouse);
  EXPECT_EQ(p.faceAmount, 812346);
  EXPECT_EQ(p.termYears, 30);
  EXPECT_EQ(p.issueYear, 2026);
  EXPECT_EQ(p.coverageEndYear, 2055);
  EXPECT_EQ(p.needThroughYear, 2059);
  EXPECT_FALSE(p.blockedByInForceCoverage);
  ASSERT_TRUE(p.replacesExisting);
  EXPECT_EQ(p.replacesExisting->faceAmount, 200000);
}

// Recording a recommendation leaves a solved curve current; marking cover in force does not.
TEST(TermAdoption, PlanAsTheNeedSolveSeesIt) {
  const plan::Plan p = couple();
  plan::Plan adopted = adopt(p, IndividualId::primary, 400000, 20, "2026-05-01T10:00:00.000Z");
  adopted.meta.updatedAt = "2026-05-01T10:00:00.000Z";
  EXPECT_EQ(planAsNeedSolveSees(adopted), planAsNeedSolveSees(p));
  adopted.termLife[0].inForce = true;
  EXPECT_NE(planAsNeedSolveSees(adopted), planAsNeedSolveSees(p));
}

engine::YearResult yearWithEstate(int64_t year, double estate) {
  engine::YearResult y;
  y.year = year;
  y.endingBalances[0] = estate;
  return y;
}

// A married couple's exemption is twice $15,000,000 (IRC §2010(c)).
TEST(TermAdoption, EstateCheckAgainstTheExemption) {
  const plan::Plan p = couple();
  engine::SimulationResult r;
  r.yearResults = {yearWithEstate(2026, 29000000), yearWithEstate(2027, 30000000), yearWithEstate(2028, 30000000),
                   yearWithEstate(2029, 35000000)};
  struct Case {
    double face;
    int64_t endYear;
    int64_t measured;
    double after;
    bool crosses, over;
  } cases[] = {
      {1, 2028, 2027, 30000001, true, false},   // exactly at the exemption, then one dollar over: crossing
      {0, 2028, 2027, 30000000, false, false},  // at the exemption, not over it
      {500000, 2026, 2026, 29500000, false, false},
      {1, 2029, 2029, 35000001, false, true},       // the largest in-force year is already over
      {900000, 2025, 2026, 29000000, false, false}  // ends before the projection: the first year, face not added
  };
  for (const Case& c : cases) {
    const auto check = estateCheckForCover(p, refdata::bundledRefData(), r, c.face, c.endYear);
    ASSERT_TRUE(check);
    EXPECT_EQ(check->exemption, 30000000);
    EXPECT_EQ(check->measuredYear, c.measured) << c.endYear;
    EXPECT_EQ(check->totalEstateAfter, c.after) << c.endYear;
    EXPECT_EQ(check->crossesExemption, c.crosses) << c.endYear;
    EXPECT_EQ(check->alreadyOverExemption, c.over) << c.endYear;
  }
  EXPECT_FALSE(estateCheckForCover(p, refdata::bundledRefData(), engine::SimulationResult{}, 1, 2030));
}

}  // namespace
}  // namespace vel::insurance
