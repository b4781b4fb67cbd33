#include "insurance/term_adoption.hpp"

#include <cmath>

#include "decisions/estate.hpp"
#include "projection/result_checks.hpp"

namespace vel::insurance {

namespace {

plan::TermLifeEntry* entryWithId(plan::Plan& plan, const std::string& id) {
  for (plan::TermLifeEntry& t : plan.termLife)
    if (t.id == id) return &t;
  return nullptr;
}

const plan::TermLifeEntry* entryWithId(const plan::Plan& plan, const std::string& id) {
  for (const plan::TermLifeEntry& t : plan.termLife)
    if (t.id == id) return &t;
  return nullptr;
}

const plan::TermLifeAdoptUndo* undoEntryOf(const plan::Plan& plan, plan::IndividualId insured) {
  for (const plan::TermLifeAdoptUndo& u : plan.settings.termLifeAdoptUndo)
    if (u.insured == insured) return &u;
  return nullptr;
}

void dropUndoEntry(plan::Plan& plan, plan::IndividualId insured) {
  std::erase_if(plan.settings.termLifeAdoptUndo,
                [&](const plan::TermLifeAdoptUndo& u) { return u.insured == insured; });
}

// The person's name, or "primary" / "spouse" when it is blank.
std::string nameOf(const plan::Plan& plan, plan::IndividualId insured) {
  for (const plan::Individual& p : plan.individuals)
    if (p.id == insured && !p.name.empty()) return p.name;
  return std::string(plan::toString(insured));
}

}  // namespace

std::string adoptedTermId(plan::IndividualId insured) { return "adopted-" + std::string(plan::toString(insured)); }

plan::Plan adoptTermCover(const plan::Plan& plan, const AdoptTermCoverRequest& request, const std::string& now) {
  const std::string id = adoptedTermId(request.insured);
  if (const plan::TermLifeEntry* held = entryWithId(plan, id); held && held->inForce) return plan;
  plan::Plan out = plan;
  plan::TermLifeEntry adopted;
  adopted.id = id;
  adopted.description = "Recommended term coverage on " + nameOf(plan, request.insured) + " (Survivor Protection)";
  adopted.insured = request.insured;
  adopted.faceAmount = std::round(request.faceAmount);
  adopted.coverageEndYear = decisions::termEndYear(request.currentYear, request.termYears);
  adopted.annualPremium = 0;
  adopted.chargePremiumToBudget = false;
  adopted.owner = plan::TermLifeOwner::joint;
  adopted.trustId = schema::Maybe<std::string>::null();
  adopted.inForce = false;
  std::optional<plan::TermLifeEntry> previous;
  if (plan::TermLifeEntry* existing = entryWithId(out, id)) {
    previous = *existing;
    *existing = adopted;
  } else {
    out.termLife.push_back(adopted);
  }
  dropUndoEntry(out, request.insured);
  out.settings.termLifeAdoptUndo.push_back(plan::TermLifeAdoptUndo{request.insured, now, adopted, previous});
  return out;
}

plan::Plan undoTermCoverAdoption(const plan::Plan& plan, plan::IndividualId insured) {
  const plan::TermLifeAdoptUndo* undo = undoEntryOf(plan, insured);
  if (!undo) return plan;
  const std::string id = adoptedTermId(insured);
  // Cover marked in force since is a policy really bought: undoing would erase it.
  if (const plan::TermLifeEntry* held = entryWithId(plan, id); held && held->inForce) return plan;
  plan::Plan out = plan;
  if (undo->previous) {
    if (plan::TermLifeEntry* existing = entryWithId(out, id)) *existing = *undo->previous;
    else out.termLife.push_back(*undo->previous);
  } else {
    std::erase_if(out.termLife, [&](const plan::TermLifeEntry& t) { return t.id == id; });
  }
  dropUndoEntry(out, insured);
  return out;
}

AdoptionPreview adoptionPreview(const plan::Plan& plan, const decisions::CoverNeedCurve& curve, int64_t currentYear) {
  AdoptionPreview p;
  p.insured = curve.insured;
  p.faceAmount = std::round(curve.peakFaceToday);
  p.termYears = decisions::suggestedTermYears(curve, currentYear);
  p.issueYear = currentYear;
  p.coverageEndYear = decisions::termEndYear(currentYear, p.termYears);
  p.needThroughYear = decisions::needThroughYear(curve);
  if (const plan::TermLifeEntry* existing = entryWithId(plan, adoptedTermId(curve.insured))) {
    p.blockedByInForceCoverage = existing->inForce;
    if (!existing->inForce) p.replacesExisting = *existing;
  }
  return p;
}

std::optional<AdoptionUndoSummary> adoptionUndoSummary(const plan::Plan& plan, plan::IndividualId insured) {
  const plan::TermLifeAdoptUndo* undo = undoEntryOf(plan, insured);
  if (!undo) return std::nullopt;
  const plan::TermLifeEntry* current = entryWithId(plan, adoptedTermId(insured));
  AdoptionUndoSummary s;
  s.insured = insured;
  s.appliedAt = undo->appliedAt;
  s.adoptedFace = undo->adopted.faceAmount;
  if (undo->previous) s.previousFace = undo->previous->faceAmount;
  if (current) s.currentFace = current->faceAmount;
  s.editedSince = !current || current->faceAmount != undo->adopted.faceAmount ||
                  current->coverageEndYear != undo->adopted.coverageEndYear ||
                  current->inForce != undo->adopted.inForce;
  s.willRestore = undo->previous ? AdoptionUndoRestores::previous : AdoptionUndoRestores::remove;
  s.blockedByInForceCoverage = current && current->inForce;
  return s;
}

std::optional<CoverEstateCheck> estateCheckForCover(const plan::Plan& plan, const refdata::RefDataHandle& refData,
                                                    const engine::SimulationResult& projection, double faceAmount,
                                                    int64_t coverageEndYear) {
  if (projection.yearResults.empty()) return std::nullopt;
  const engine::YearResult* measured = nullptr;
  double before = 0;
  for (const engine::YearResult& y : projection.yearResults) {
    if (y.year > coverageEndYear) continue;
    const double estate = engine::estateValue(y);
    if (!measured || estate > before) {
      measured = &y;
      before = estate;
    }
  }
  const bool inForceYears = measured != nullptr;
  if (!inForceYears) {
    measured = &projection.yearResults.front();
    before = engine::estateValue(*measured);
  }
  CoverEstateCheck c;
  c.measuredYear = measured->year;
  c.totalEstateBefore = before;
  c.totalEstateAfter = inForceYears ? before + faceAmount : before;
  c.exemption = decisions::estateExemptionFor(plan, refData).exemption;
  c.crossesExemption = c.totalEstateBefore <= c.exemption && c.totalEstateAfter > c.exemption;
  c.alreadyOverExemption = c.totalEstateBefore > c.exemption;
  return c;
}

plan::Plan planAsNeedSolveSees(const plan::Plan& plan) {
  plan::Plan out = plan;
  out.meta = plan::PlanMeta{};
  std::erase_if(out.termLife, [](const plan::TermLifeEntry& t) { return !t.inForce; });
  out.settings.termLifeAdoptUndo.clear();
  // Folding a section away is not an edit of the plan either.
  out.settings.collapsedSections.clear();
  return out;
}

}  // namespace vel::insurance
