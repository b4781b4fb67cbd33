/*
 * Moves a plan's budget between levels of detail: one catch-all total, an essentials and
 * discretionary split, or itemized lines. Every edit takes the plan by const reference and returns
 * a copy, so the caller must keep the result. Amounts are compared and added as yearly figures,
 * then divided by the occurrences of the target line's frequency and rounded to cents when stored.
 * Writing a total or a split is refused once the plan is itemized. Itemized lines instead draw
 * their cost from a catch-all, or are folded into the split with an undo record kept in the
 * settings.
 */
#include "health/entry_depth.hpp"

#include <algorithm>

#include "lib/error.hpp"
#include "lib/json.hpp"
#include "lib/text.hpp"
#include "plan/values.hpp"

namespace vel::health {
namespace {

// Scales to cents, rounds, and scales back: 33.337 becomes 3333.7, then 3334, then 33.34.
double roundCents(double v) { return roundHalfUp(v * 100) / 100; }

// Occurrences a year of a catch-all's frequency, from the plan's one table.
double occurrences(plan::Frequency f) { return plan::timesPerYear(plan::toString(f), std::nullopt, std::nullopt); }

// What a rebuilt catch-all inherits from the line it replaces. It carries no multiplier or week
// interval, so amounts for built lines must be divided by occurrences() of the plain frequency.
struct Timing {
  plan::Frequency frequency = plan::Frequency::monthly;
  bool inflationApplies = true;
  std::optional<int64_t> startYear, stopYear;
  schema::Maybe<int64_t> startMonth, stopMonth;
};

// Returns the first match as a pointer into the vector passed in, so it is valid only while that
// vector is neither changed nor destroyed. Null means no such line.
const plan::BudgetLineItem* lineWithId(const std::vector<plan::BudgetLineItem>& budget, std::string_view id) {
  for (const plan::BudgetLineItem& l : budget)
    if (l.id == id) return &l;
  return nullptr;
}

// The timing of the existing catch-all (essentials, else the total), else monthly with inflation.
Timing catchAllTiming(const plan::Plan& p) {
  const plan::BudgetLineItem* from = lineWithId(p.budget, kEssentialsLineId);
  if (!from) from = lineWithId(p.budget, kTotalLineId);
  // A plan whose only catch-all is the discretionary line also gets these defaults.
  if (!from) return {};
  return {from->frequency, from->inflationApplies, from->startYear, from->stopYear, from->startMonth, from->stopMonth};
}

plan::BudgetLineItem builtLine(std::string_view id, std::string description, plan::Priority priority, double amount,
                               std::optional<double> retirementAmount, const Timing& timing) {
  plan::BudgetLineItem l;
  l.id = std::string(id);
  l.category = "Other";
  l.description = std::move(description);
  l.amount = roundCents(amount);
  l.frequency = timing.frequency;
  l.inflationApplies = timing.inflationApplies;
  l.priority = priority;
  // An absent retirement amount stays absent and is not turned into zero, since
  // catchAllRetirementAnnual treats the two differently.
  l.retirementAmount = retirementAmount ? std::optional<double>(roundCents(*retirementAmount)) : std::nullopt;
  l.startYear = timing.startYear;
  l.stopYear = timing.stopYear;
  l.startMonth = timing.startMonth;
  l.stopMonth = timing.stopMonth;
  return l;
}

// The catch-alls' yearly retirement amount, when any of them has one.
std::optional<double> catchAllRetirementAnnual(const plan::Plan& p) {
  bool any = false;
  double annual = 0;
  for (const plan::BudgetLineItem& l : p.budget) {
    if (!isCatchAllLine(l.id)) continue;
    any = any || l.retirementAmount.has_value();
    // A catch-all without its own retirement amount counts at its current amount, so the sum
    // covers them all. Essentials of 1000 with 800 in retirement and discretionary of 500 with
    // none, both at twelve a year, give (800 + 500) * 12 = 15600.
    annual += l.retirementAmount.value_or(l.amount) * occurrences(l.frequency);
  }
  return any ? std::optional<double>(annual) : std::nullopt;
}

std::vector<plan::BudgetLineItem> withoutCatchAlls(const plan::Plan& p) {
  std::vector<plan::BudgetLineItem> out;
  for (const plan::BudgetLineItem& l : p.budget)
    if (!isCatchAllLine(l.id)) out.push_back(l);
  return out;
}

// Picks the line that pays for an itemized line of this priority: optional spending draws on
// discretionary if it exists, and otherwise falls through to essentials, then the total. The
// result points at an id constant, not into the plan, so it survives changes to the budget. Null
// means there is nothing to draw on.
const char* catchAllIdFor(const plan::Plan& p, plan::Priority priority) {
  if (priority == plan::Priority::Optional && lineWithId(p.budget, kDiscretionaryLineId))
    return kDiscretionaryLineId.data();
  if (lineWithId(p.budget, kEssentialsLineId)) return kEssentialsLineId.data();
  if (lineWithId(p.budget, kTotalLineId)) return kTotalLineId.data();
  return nullptr;
}

// Sum of the annual amounts of the medical, vehicle and budget lines of one priority.
double budgetTotalOf(const plan::Plan& p, plan::Priority priority) {
  double total = 0;
  for (const plan::BudgetLineItem& l : p.budget)
    if (l.priority == priority) total += lineAnnual(l);
  const auto medical = [&](const std::vector<plan::MedicalItem>& items) {
    for (const plan::MedicalItem& m : items)
      if (m.priority == priority)
        total += m.amount * plan::timesPerYear(plan::toString(m.frequency), std::nullopt,
                                               m.weekInterval ? std::optional<double>(*m.weekInterval) : std::nullopt);
  };
  const auto anyAmount = [](const std::vector<plan::MedicalItem>& items) {
    return std::any_of(items.begin(), items.end(), [](const plan::MedicalItem& m) { return m.amount > 0; });
  };
  // One positive amount in either individual list makes both lists count and the combined list be
  // ignored, so medical costs are not added twice. If both hold only zeros or are empty, the
  // combined list is used.
  if (anyAmount(p.medical.individual1) || anyAmount(p.medical.individual2)) {
    medical(p.medical.individual1);
    medical(p.medical.individual2);
  } else {
    medical(p.medical.combined);
  }
  for (const plan::Vehicle& v : p.vehicles)
    for (const plan::VehicleExpense& e : v.expenses)
      if (e.priority == priority)
        total += e.amount * plan::timesPerYear(plan::toString(e.frequency), std::nullopt,
                                               e.weekInterval ? std::optional<double>(*e.weekInterval) : std::nullopt);
  return total;
}

}  // namespace

bool isCatchAllLine(std::string_view id) {
  return id == kTotalLineId || id == kEssentialsLineId || id == kDiscretionaryLineId;
}

// The prefix must match the ids that addDebtLine builds; the isDebtPayment flag is not consulted
// here.
bool isDebtLine(std::string_view id) { return id.starts_with("owed-debt-"); }

// Unlike occurrences(), this honours the line's own multiplier and week interval, so it is the
// figure to use for existing lines.
double lineAnnual(const plan::BudgetLineItem& l) {
  return l.amount * plan::timesPerYear(plan::toString(l.frequency), l.frequencyMultiplier,
                                       l.weekInterval ? std::optional<double>(*l.weekInterval) : std::nullopt);
}

// Debt lines, system-managed lines and lines with a zero amount do not make a plan itemized, so
// writeTotal and writeSplit still accept a plan holding them.
bool isItemized(const plan::Plan& p) {
  return std::any_of(p.budget.begin(), p.budget.end(), [](const plan::BudgetLineItem& l) {
    return !isCatchAllLine(l.id) && !isDebtLine(l.id) && !l.systemManaged.hasValue() && l.amount > 0;
  });
}

double catchAllAnnual(const plan::Plan& p) {
  double total = 0;
  for (const plan::BudgetLineItem& l : p.budget)
    if (isCatchAllLine(l.id)) total += lineAnnual(l);
  return total;
}

// Replaces all catch-alls with one total line at the end of the budget: 60000 a year at twelve
// occurrences is stored as 5000. The retirement amount passes through a yearly figure too, so a
// change of frequency keeps its yearly value.
plan::Plan writeTotal(const plan::Plan& p, double annual, std::optional<plan::Frequency> frequency) {
  if (isItemized(p)) throw Error("writeTotal: plan is itemized — show the read-only view, do not overwrite it");
  Timing timing = catchAllTiming(p);
  if (frequency) timing.frequency = *frequency;
  const double per = occurrences(timing.frequency);
  const auto retirement = catchAllRetirementAnnual(p);
  plan::Plan out = p;
  out.budget = withoutCatchAlls(p);
  out.budget.push_back(builtLine(kTotalLineId, "General living expenses", plan::Priority::Required, annual / per,
                                 retirement ? std::optional<double>(*retirement / per) : std::nullopt, timing));
  return out;
}

plan::Plan writeSplit(const plan::Plan& p, double share, std::optional<plan::Frequency> frequency) {
  if (isItemized(p)) throw Error("writeSplit: plan is itemized — show the read-only view, do not overwrite it");
  // Written as a negated range test so that NaN, which fails both comparisons, is rejected as
  // well.
  if (!(share >= 0 && share <= 0.7))
    throw Error("writeSplit: share " + jsNumberText(share) + " outside the 0–0.7 range the editor offers");
  Timing timing = catchAllTiming(p);
  if (frequency) timing.frequency = *frequency;
  const double per = occurrences(timing.frequency);
  // The base is the sum of whatever catch-alls exist, so splitting an existing split again starts
  // from its whole and not from one half. With no catch-alls, both new lines are written at zero.
  const double base = roundCents(catchAllAnnual(p) / per);
  const double discretionary = roundCents(base * share);
  std::optional<double> retirementEssentials, retirementDiscretionary;
  if (const auto retirement = catchAllRetirementAnnual(p)) {
    const double retirementBase = roundCents(*retirement / per);
    retirementDiscretionary = roundCents(retirementBase * share);
    // Essentials take the remainder instead of a rounded share of their own, so the two parts add
    // up to the rounded base. A base of 5000 at 0.3 gives 1500 and 3500.
    retirementEssentials = roundCents(retirementBase - *retirementDiscretionary);
  }
  plan::Plan out = p;
  out.budget = withoutCatchAlls(p);
  out.budget.push_back(builtLine(kEssentialsLineId, "Essentials — everything not listed separately",
                                 plan::Priority::Required, base - discretionary, retirementEssentials, timing));
  out.budget.push_back(builtLine(kDiscretionaryLineId, "Discretionary — not yet itemized", plan::Priority::Optional,
                                 discretionary, retirementDiscretionary, timing));
  return out;
}

// Floors at zero when housing costs more than the total: 2000 less 2500 gives 0.
double netOfHousing(double total, double housing, bool includesHousing) {
  return includesHousing ? std::max(0.0, total - housing) : total;
}

std::vector<plan::BudgetLineItem> debtLines(const plan::Plan& p) {
  std::vector<plan::BudgetLineItem> out;
  for (const plan::BudgetLineItem& l : p.budget)
    if (isDebtLine(l.id)) out.push_back(l);
  return out;
}

double debtAnnual(const plan::Plan& p) {
  double total = 0;
  for (const plan::BudgetLineItem& l : debtLines(p)) total += lineAnnual(l);
  return total;
}

plan::Plan addDebtLine(const plan::Plan& p, const DebtLineInput& debt) {
  // Starts after the number of debt lines and climbs past ids in use, since removals leave gaps.
  // With owed-debt-1 and owed-debt-3 present, it starts at 3, finds it taken and settles on 4.
  std::size_t n = debtLines(p).size() + 1;
  while (lineWithId(p.budget, "owed-debt-" + std::to_string(n))) ++n;
  Timing timing = catchAllTiming(p);
  // The debt's own frequency and stop year must overwrite those copied from the catch-all.
  timing.frequency = debt.frequency;
  timing.stopYear = debt.stopYear;
  std::string description = debt.description;
  // Trims whitespace at both ends. A blank description has no first character to keep and gets the
  // default text.
  const auto first = description.find_first_not_of(" \t\n\r\f\v");
  description = first == std::string::npos
                    ? std::string("Loan payment")
                    : description.substr(first, description.find_last_not_of(" \t\n\r\f\v") - first + 1);
  plan::BudgetLineItem line = builtLine("owed-debt-" + std::to_string(n), description, plan::Priority::Required,
                                        debt.amount, std::nullopt, timing);
  line.isDebtPayment = true;
  plan::Plan out = p;
  out.budget.push_back(std::move(line));
  return out;
}

// Only the fields present in the patch are written; an unknown id yields an unchanged copy.
plan::Plan updateDebtLine(const plan::Plan& p, std::string_view id, const DebtLinePatch& patch) {
  plan::Plan out = p;
  for (plan::BudgetLineItem& l : out.budget) {
    if (l.id != id) continue;
    if (patch.description) l.description = *patch.description;
    if (patch.amount) l.amount = *patch.amount;
    if (patch.frequency) l.frequency = *patch.frequency;
    if (patch.stopYear) l.stopYear = *patch.stopYear;
  }
  return out;
}

// Does not give the removed amount back to a catch-all. An unknown id yields an unchanged copy.
plan::Plan removeBudgetLine(const plan::Plan& p, std::string_view id) {
  plan::Plan out = p;
  std::erase_if(out.budget, [&](const plan::BudgetLineItem& l) { return l.id == id; });
  return out;
}

// Tells whether writeLineAbsorbing would need more than the catch-all holds and so stop it at
// zero. Only the change counts: raising a line from 1200 to 3600 a year adds 2400, which exceeds a
// catch-all of 2000. The half-cent margin absorbs rounding. Without a catch-all there is nothing
// to exceed.
bool exceedsCatchAll(const plan::Plan& p, const plan::BudgetLineItem& line) {
  const char* catchAll = catchAllIdFor(p, line.priority);
  if (!catchAll) return false;
  const plan::BudgetLineItem* before = lineWithId(p.budget, line.id);
  const double added = lineAnnual(line) - (before ? lineAnnual(*before) : 0);
  return added - lineAnnual(*lineWithId(p.budget, catchAll)) > 0.005;
}

// Inserts or replaces the line and moves the yearly difference out of the catch-all, keeping the
// overall total steady until the catch-all reaches zero. A new line of 6000 a year takes a
// catch-all of 5000 at twelve a year to (60000 - 6000) / 12 = 4500. A cheaper line makes the
// difference negative, and the catch-all grows.
plan::Plan writeLineAbsorbing(const plan::Plan& p, const plan::BudgetLineItem& line) {
  const plan::BudgetLineItem* before = lineWithId(p.budget, line.id);
  const double added = lineAnnual(line) - (before ? lineAnnual(*before) : 0);
  const char* catchAll = catchAllIdFor(p, line.priority);
  plan::Plan out = p;
  const auto same = std::find_if(out.budget.begin(), out.budget.end(),
                                 [&](const plan::BudgetLineItem& l) { return l.id == line.id; });
  if (same != out.budget.end()) *same = line;
  else out.budget.push_back(line);
  if (catchAll && added != 0)
    for (plan::BudgetLineItem& l : out.budget)
      if (l.id == catchAll) {
        // Uses the same multiplier and week interval as lineAnnual, so the division exactly
        // reverses its conversion to a yearly amount.
        const double per = plan::timesPerYear(plan::toString(l.frequency), l.frequencyMultiplier,
                                              l.weekInterval ? std::optional<double>(*l.weekInterval) : std::nullopt);
        l.amount = roundCents(std::max(0.0, lineAnnual(l) - added) / per);
      }
  return out;
}

// Folds itemized lines and existing catch-alls into a new split by priority. With required
// groceries at 6000 a year, optional travel at 2400 and essentials at 12000, the split holds 18000
// and 2400 a year, while the recorded replaced amount is 8400, as catch-alls are left out of it.
plan::Plan collapseToSplit(const plan::Plan& p, std::string_view now) {
  std::vector<plan::BudgetLineItem> kept;
  double required = 0, optional = 0, replaced = 0;
  bool itemized = false;
  for (const plan::BudgetLineItem& l : p.budget) {
    const bool catchAll = isCatchAllLine(l.id);
    // Debt and system-managed lines stay as they are. The catch-all test comes first so that a
    // catch-all is folded in even if it is system-managed; keeping it would duplicate its id.
    if (!catchAll && (isDebtLine(l.id) || l.systemManaged.hasValue())) {
      kept.push_back(l);
      continue;
    }
    if (!catchAll) {
      itemized = true;
      replaced += lineAnnual(l);
    }
    (l.priority == plan::Priority::Optional ? optional : required) += lineAnnual(l);
  }
  // With nothing to fold, the plan is returned as it was, which also keeps the undo record of an
  // earlier collapse from being overwritten.
  if (!itemized) return p;
  const Timing timing = catchAllTiming(p);
  const double per = occurrences(timing.frequency);
  plan::Plan out = p;
  out.budget = std::move(kept);
  out.budget.push_back(builtLine(kEssentialsLineId, "Essentials — everything not listed separately",
                                 plan::Priority::Required, required / per, std::nullopt, timing));
  out.budget.push_back(builtLine(kDiscretionaryLineId, "Discretionary — not yet itemized", plan::Priority::Optional,
                                 optional / per, std::nullopt, timing));
  plan::BudgetCollapseUndo undo;
  undo.appliedAt = std::string(now);
  undo.replacedAnnualToday = replaced;
  // Stores the whole original budget, kept lines included, because undoCollapse rebuilds the
  // budget from this list alone. It also preserves the retirement amounts that the new split lines
  // do not carry.
  for (const plan::BudgetLineItem& l : p.budget) undo.lines.push_back(plan::toJson(l));
  out.settings.budgetCollapseUndo = std::move(undo);
  return out;
}

std::optional<CollapseUndoInfo> collapseUndoInfo(const plan::Plan& p) {
  const auto& undo = p.settings.budgetCollapseUndo;
  if (!undo) return std::nullopt;
  return CollapseUndoInfo{static_cast<int64_t>(undo->lines.size()), undo->replacedAnnualToday};
}

// Restores the stored budget wholesale, so budget edits made since the collapse are dropped. If a
// stored line fails to parse, it throws and the caller's plan is untouched.
plan::Plan undoCollapse(const plan::Plan& p) {
  const auto& undo = p.settings.budgetCollapseUndo;
  if (!undo) return p;
  plan::Plan out = p;
  out.budget.clear();
  for (const Json& stored : undo->lines) {
    plan::BudgetLineItem line;
    schema::Context ctx;
    if (!plan::parseBudgetLineItem(stored, line, ctx))
      throw Error("undoCollapse: a stored budget line no longer reads as one");
    out.budget.push_back(std::move(line));
  }
  // Clearing the record makes a second undo return the plan unchanged.
  out.settings.budgetCollapseUndo = std::nullopt;
  return out;
}

std::vector<plan::BudgetLineItem> optionalLinesByCost(const plan::Plan& p) {
  std::vector<plan::BudgetLineItem> out;
  for (const plan::BudgetLineItem& l : p.budget)
    if (l.priority == plan::Priority::Optional && lineAnnual(l) > 0) out.push_back(l);
  std::stable_sort(out.begin(), out.end(), [](const plan::BudgetLineItem& a, const plan::BudgetLineItem& b) {
    const double x = lineAnnual(a), y = lineAnnual(b);
    // Most expensive first, ties by description; the stable sort leaves lines equal in both in
    // budget order.
    return x != y ? x > y : a.description < b.description;
  });
  return out;
}

double requiredBudgetTotal(const plan::Plan& p) { return budgetTotalOf(p, plan::Priority::Required); }
double optionalBudgetTotal(const plan::Plan& p) { return budgetTotalOf(p, plan::Priority::Optional); }

}  // namespace vel::health
