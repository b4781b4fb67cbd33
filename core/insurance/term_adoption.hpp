#pragma once
// A need curve's peak recorded as a recommended term policy on that person: an entry
// "adopted-<insured>" that is not in force, so the need curve keeps showing the full
// need until the user marks a bought policy in force. Each adoption keeps an undo
// entry (the entry it replaced, if any); cover marked in force is real and is never
// overwritten or removed here.
#include <cstdint>
#include <optional>
#include <string>

#include "decisions/survivor_cover.hpp"
#include "insurance/term_adoption.gen.hpp"
#include "insurance/term_adoption_request.gen.hpp"
#include "plan/plan.gen.hpp"
#include "projection/simulate.hpp"
#include "refdata/store.hpp"

namespace vel::insurance {

// "adopted-primary" or "adopted-spouse".
std::string adoptedTermId(plan::IndividualId insured);

// The plan with the recommendation written (replacing an earlier one on that person)
// and its undo entry; unchanged when the entry at the adopted id is in force.
// `now` is the ISO timestamp the undo entry records.
plan::Plan adoptTermCover(const plan::Plan& plan, const AdoptTermCoverRequest& request, const std::string& now);

// The plan with the person's latest adoption undone (the replaced entry restored, or
// the entry removed); unchanged without an undo entry or when the entry at the adopted
// id has since been marked in force.
plan::Plan undoTermCoverAdoption(const plan::Plan& plan, plan::IndividualId insured);

// What adopting the curve's peak would write: its face, the term that reaches the last
// year of need and whether it replaces a recommendation or is refused.
AdoptionPreview adoptionPreview(const plan::Plan& plan, const decisions::CoverNeedCurve& curve, int64_t currentYear);

// What undoing the person's latest adoption would do; none without an undo entry.
std::optional<AdoptionUndoSummary> adoptionUndoSummary(const plan::Plan& plan, plan::IndividualId insured);

// The largest projected estate while the cover would be in force (the years up to and
// including `coverageEndYear`, else the first year) against the federal exemption,
// before and after adding the face; none without any projected year.
std::optional<CoverEstateCheck> estateCheckForCover(const plan::Plan& plan, const refdata::RefDataHandle& refData,
                                                    const engine::SimulationResult& projection, double faceAmount,
                                                    int64_t coverageEndYear);

// The plan as a need curve reads it: its stamps, folded sections, the recommendations
// not in force and their undo entries left out, so recording or undoing a recommendation leaves a
// solved curve current while any other edit does not.
plan::Plan planAsNeedSolveSees(const plan::Plan& plan);

}  // namespace vel::insurance
