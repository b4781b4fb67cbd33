#pragma once
// The Discretionary ("Optional") lines rescaled to a solved living standard: every
// such budget, medical and vehicle line multiplied by one factor so that together they
// total the standard, shown line by line first, with the exact previous amounts kept
// in the plan so one undo restores them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "health/budget_rescale.gen.hpp"
#include "plan/plan.gen.hpp"

namespace vel::health {

// The reference of each Optional line with an amount above 0, in preview order:
// "budget:<id>", "medical:<group>:<id>" (group individual1/individual2 when the medical
// costs are split per person, else combined), "vehicle:<vehicle id>:<description>".
// Vehicle expenses have no id of their own: the n-th expense of one vehicle with a
// description already used on it gets " #n" after the description, so every line has
// a reference of its own.
std::vector<std::string> rescaleRefs(const plan::Plan& plan);

// The preview for a household standard of `targetAnnualToday` a year.
RescalePreview buildRescalePreview(const plan::Plan& plan, double targetAnnualToday);

// The plan with every row's new amounts set and the undo record stored (replacing an
// earlier one) at `now`, an ISO timestamp. Throws, changing nothing, unless every row
// names exactly one line of the plan and no two rows name the same line.
plan::Plan applyBudgetRescale(const plan::Plan& plan, const RescalePreview& preview, std::string_view now);

// The stored lines as an undo would treat them now; nullopt without a record.
std::optional<std::vector<RescaleUndoRow>> rescaleUndoPreview(const plan::Plan& plan);

// The previous amounts restored (lines gone since are skipped) and the record cleared;
// the plan unchanged without a record.
plan::Plan undoBudgetRescale(const plan::Plan& plan);

}  // namespace vel::health
