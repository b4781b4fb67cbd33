#include "health/budget_rescale.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <type_traits>

#include "health/entry_depth.hpp"
#include "health/interactions.hpp"
#include "lib/error.hpp"
#include "lib/text.hpp"

namespace vel::health {

namespace {

double roundToCents(double v) { return roundHalfUp(v * 100) / 100; }

// A hand edit within half a cent of the rescaled amount is the same amount.
constexpr double kEditTolerance = 0.005 + 1e-9;

// One line the rescale can reach, within a plan that is `const` or not.
template <class PlanT>
struct Line {
  static constexpr bool kConst = std::is_const_v<PlanT>;
  using Amount = std::conditional_t<kConst, const double, double>;
  using Retirement = std::conditional_t<kConst, const std::optional<double>, std::optional<double>>;
  std::string ref, label, category;
  plan::Frequency frequency = plan::Frequency::monthly;
  plan::Priority priority = plan::Priority::Required;
  Amount* amount = nullptr;
  Retirement* retirementAmount = nullptr;  // budget lines only
  bool inPreview = false;                  // the medical group in use
};

bool anyMedicalAmount(const std::vector<plan::MedicalItem>& items) {
  return std::any_of(items.begin(), items.end(), [](const plan::MedicalItem& m) { return m.amount > 0; });
}

// Every budget, medical and vehicle line of the plan with its reference, in preview
// order. All three medical groups are listed so a stored reference still resolves
// after the household switches between split and combined costs; only the group in
// use is previewed.
template <class PlanT>
std::vector<Line<PlanT>> linesOf(PlanT& plan) {
  std::vector<Line<PlanT>> out;
  for (auto& b : plan.budget)
    out.push_back(
        {"budget:" + b.id, b.description, b.category, b.frequency, b.priority, &b.amount, &b.retirementAmount, true});
  const bool split = anyMedicalAmount(plan.medical.individual1) || anyMedicalAmount(plan.medical.individual2);
  const auto medical = [&](auto& items, const char* group, bool inUse) {
    for (auto& m : items)
      out.push_back({std::string("medical:") + group + ":" + m.id, m.description, "Medical", m.frequency, m.priority,
                     &m.amount, nullptr, inUse});
  };
  medical(plan.medical.individual1, "individual1", split);
  medical(plan.medical.individual2, "individual2", split);
  medical(plan.medical.combined, "combined", !split);
  for (auto& v : plan.vehicles) {
    std::vector<std::string> seen;
    for (auto& e : v.expenses) {
      const auto n = std::count(seen.begin(), seen.end(), e.description) + 1;
      seen.push_back(e.description);
      std::string ref = "vehicle:" + v.id + ":" + e.description;
      if (n > 1) ref += " #" + std::to_string(n);
      out.push_back({std::move(ref), e.description + " (" + v.description + ")", "Vehicle", e.frequency, e.priority,
                     &e.amount, nullptr, true});
    }
  }
  return out;
}

bool scaled(const auto& line) {
  return line.inPreview && line.priority == plan::Priority::Optional && *line.amount > 0;
}

// The one line a reference names, or nullptr when none or more than one does.
template <class PlanT>
Line<PlanT>* resolve(std::vector<Line<PlanT>>& lines, const std::string& ref) {
  Line<PlanT>* found = nullptr;
  for (auto& l : lines)
    if (l.ref == ref) {
      if (found) return nullptr;
      found = &l;
    }
  return found;
}

// The adopted living standard ignores Optional amounts, so a rescale or its undo keeps
// it fresh: its fingerprint follows the plan.
void restampAdoptedStandard(plan::Plan& plan) {
  if (auto* s = std::get_if<plan::ConsumptionSmoothingSpending>(&plan.retirement.spendingPolicy.value))
    s->solvedFingerprint = livingStandardKey(plan);
}

}  // namespace

std::vector<std::string> rescaleRefs(const plan::Plan& plan) {
  std::vector<std::string> out;
  for (const auto& l : linesOf(plan))
    if (scaled(l)) out.push_back(l.ref);
  return out;
}

RescalePreview buildRescalePreview(const plan::Plan& plan, double targetAnnualToday) {
  RescalePreview out;
  out.targetAnnualToday = targetAnnualToday;
  const double current = optionalBudgetTotal(plan);
  if (!(current > 0)) {
    out.factor = 1;
    out.nothingToScale = true;
    return out;
  }
  out.currentAnnualToday = current;
  out.factor = targetAnnualToday / current;
  for (const auto& l : linesOf(plan)) {
    if (!scaled(l)) continue;
    RescaleRow row;
    row.ref = l.ref;
    row.label = l.label;
    row.category = l.category;
    row.frequency = l.frequency;
    row.previousAmount = *l.amount;
    row.newAmount = roundToCents(*l.amount * out.factor);
    if (l.retirementAmount && *l.retirementAmount) {
      row.previousRetirementAmount = **l.retirementAmount;
      row.newRetirementAmount = roundToCents(**l.retirementAmount * out.factor);
    }
    out.rows.push_back(std::move(row));
  }
  return out;
}

plan::Plan applyBudgetRescale(const plan::Plan& plan, const RescalePreview& preview, std::string_view now) {
  plan::Plan out = plan;
  auto lines = linesOf(out);
  std::set<std::string> refs;
  plan::BudgetRescaleUndo undo;
  undo.appliedAt = std::string(now);
  undo.targetAnnualToday = preview.targetAnnualToday;
  // Every line is found before any is written: a preview that does not name its lines
  // one to one would write one line twice and leave another as it was.
  std::vector<std::pair<Line<plan::Plan>*, const RescaleRow*>> writes;
  for (const RescaleRow& row : preview.rows) {
    Line<plan::Plan>* line = resolve(lines, row.ref);
    if (!line) throw Error("The rescale's line \"" + row.label + "\" is no longer one line of the plan.");
    if (!refs.insert(row.ref).second)
      throw Error("The rescale names the line \"" + row.label + "\" twice; nothing was changed.");
    writes.emplace_back(line, &row);
  }
  for (auto [line, row] : writes) {
    plan::BudgetRescaleEntry entry;
    entry.ref = row->ref;
    entry.label = row->label;
    entry.previousAmount = *line->amount;
    entry.rescaledAmount = row->newAmount;
    *line->amount = row->newAmount;
    if (line->retirementAmount) {
      entry.previousRetirementAmount = *line->retirementAmount;
      if (row->newRetirementAmount) *line->retirementAmount = row->newRetirementAmount;
      entry.rescaledRetirementAmount = *line->retirementAmount;
    }
    undo.entries.push_back(std::move(entry));
  }
  out.settings.budgetRescaleUndo = std::move(undo);
  restampAdoptedStandard(out);
  return out;
}

std::optional<std::vector<RescaleUndoRow>> rescaleUndoPreview(const plan::Plan& plan) {
  const auto& undo = plan.settings.budgetRescaleUndo;
  if (!undo) return std::nullopt;
  auto lines = linesOf(plan);
  std::vector<RescaleUndoRow> out;
  for (const plan::BudgetRescaleEntry& e : undo->entries) {
    RescaleUndoRow row;
    row.ref = e.ref;
    row.label = e.label;
    row.restoreTo = e.previousAmount;
    if (const auto* line = resolve(lines, e.ref)) {
      row.currentAmount = *line->amount;
      row.editedSince = std::abs(*line->amount - e.rescaledAmount) > kEditTolerance;
    }
    out.push_back(std::move(row));
  }
  return out;
}

plan::Plan undoBudgetRescale(const plan::Plan& plan) {
  if (!plan.settings.budgetRescaleUndo) return plan;
  plan::Plan out = plan;
  auto lines = linesOf(out);
  for (const plan::BudgetRescaleEntry& e : plan.settings.budgetRescaleUndo->entries) {
    auto* line = resolve(lines, e.ref);
    if (!line) continue;  // deleted since (or no longer told apart): nothing to restore
    *line->amount = e.previousAmount;
    if (line->retirementAmount && e.previousRetirementAmount) *line->retirementAmount = e.previousRetirementAmount;
  }
  out.settings.budgetRescaleUndo = std::nullopt;
  restampAdoptedStandard(out);
  return out;
}

}  // namespace vel::health
