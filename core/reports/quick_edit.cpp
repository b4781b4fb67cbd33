/*
 * Finds the one amount of a plan record that can be edited in place, reads its present values and
 * checks an edit before it is saved. A record is addressed by its kind and id, and for a mortgage
 * also by the list it sits in. quickEditRecord does the lookup; recordSpan and quickEditRefusal
 * both build on it, so a kind it reads wrongly goes wrong in all three. Nothing here changes the
 * plan.
 */
#include "reports/quick_edit.hpp"

#include <cmath>
#include <variant>

namespace vel::reports {
namespace {

constexpr int64_t kFirstYear = 1900, kLastYear = 2100;  // the years a plan's records may name

// Pairs each kind with the plan list and the field that hold its amount. Income has an empty field
// name because the field depends on the record: a monthly amount for recurring income, a single
// amount for a lump sum.
constexpr std::pair<LeafSourceKind, QuickEditField> kFields[] = {
    {LeafSourceKind::investmentAccount, {"investments", "balance"}},
    {LeafSourceKind::cashAccount, {"cashAccounts", "balance"}},
    {LeafSourceKind::home, {"homes", "currentValue"}},
    {LeafSourceKind::vehicle, {"vehicles", "currentValue"}},
    {LeafSourceKind::rental, {"rentals", "currentValue"}},
    {LeafSourceKind::oneTimeEvent, {"oneTimeEvents", "amountTodayDollars"}},
    {LeafSourceKind::termLife, {"termLife", "faceAmount"}},
    {LeafSourceKind::ltcScenario, {"ltcScenarios", "monthlyInsuranceBenefit"}},
    {LeafSourceKind::policy, {"policies", "cashValue"}},
    {LeafSourceKind::mortgage, {"homes", "currentBalance"}},
    {LeafSourceKind::incomeStream, {"income", ""}},
};

// Returns the first record with the id. Owner and years stay unset, which is how recordSpan tells
// these records from income.
template <class Records, class Amount>
std::optional<QuickEditRecord> fromList(const Records& records, std::string_view id, Amount amount) {
  for (const auto& r : records)
    if (r.id == id) {
      QuickEditRecord q;
      q.description = r.description;
      q.amount = amount(r);
      return q;
    }
  return std::nullopt;
}

LeafOwner leafOwner(plan::OwnerId id) {
  return id == plan::OwnerId::primary  ? LeafOwner::primary
         : id == plan::OwnerId::spouse ? LeafOwner::spouse
                                       : LeafOwner::joint;
}

std::optional<QuickEditRecord> incomeRecord(const plan::Plan& plan, std::string_view id) {
  for (const plan::IncomeStream& s : plan.income) {
    // The id is tested along with the type, so a stream of the right type but another id falls
    // through to the next one.
    if (const auto* r = std::get_if<plan::RecurringIncome>(&s.value); r && r->id == id) {
      QuickEditRecord q;
      q.description = r->description;
      q.attributedTo = leafOwner(r->attributedTo);
      q.amount = r->monthlyAmountTodayDollars;
      q.startYear = r->startYear;
      q.stopYear = r->stopYear;
      return q;
    }
    if (const auto* l = std::get_if<plan::LumpSumIncome>(&s.value); l && l->id == id) {
      QuickEditRecord q;
      q.description = l->description;
      q.attributedTo = leafOwner(l->attributedTo);
      q.amount = l->amountTodayDollars;
      // A lump sum has its one year as the start and no stop year; lumpSum tells quickEditRefusal
      // to word its message and skip the order check accordingly.
      q.startYear = l->year;
      q.lumpSum = true;
      return q;
    }
  }
  return std::nullopt;
}

template <class Property>
std::optional<QuickEditRecord> mortgageOf(const std::vector<Property>& properties, std::string_view id) {
  for (const Property& p : properties)
    if (p.id == id && p.mortgage) {
      QuickEditRecord q;
      q.description = p.description;
      q.amount = p.mortgage->currentBalance;
      return q;
    }
  return std::nullopt;
}

bool yearInRange(int64_t y) { return y >= kFirstYear && y <= kLastYear; }

}  // namespace

std::optional<QuickEditField> quickEditField(LeafSourceKind kind) {
  for (const auto& [k, f] : kFields)
    if (k == kind) return f;
  return std::nullopt;
}

std::optional<QuickEditRecord> quickEditRecord(const plan::Plan& plan, LeafSourceKind kind, std::string_view id,
                                               std::string_view list) {
  // Makes a reader from a pointer to member. The optional return type lets fromList take plain and
  // optional amounts alike.
  const auto amount = [](auto member) {
    return [member](const auto& r) -> std::optional<double> { return r.*member; };
  };
  switch (kind) {
    case LeafSourceKind::investmentAccount: return fromList(plan.investments, id, amount(&plan::Investment::balance));
    case LeafSourceKind::cashAccount: return fromList(plan.cashAccounts, id, amount(&plan::CashAccount::balance));
    case LeafSourceKind::home: return fromList(plan.homes, id, amount(&plan::Home::currentValue));
    case LeafSourceKind::vehicle: return fromList(plan.vehicles, id, amount(&plan::Vehicle::currentValue));
    case LeafSourceKind::rental: return fromList(plan.rentals, id, amount(&plan::RentalProperty::currentValue));
    case LeafSourceKind::oneTimeEvent:
      return fromList(plan.oneTimeEvents, id, amount(&plan::OneTimeEvent::amountTodayDollars));
    case LeafSourceKind::termLife: return fromList(plan.termLife, id, amount(&plan::TermLifeEntry::faceAmount));
    case LeafSourceKind::ltcScenario:
      return fromList(plan.ltcScenarios, id, amount(&plan::LtcScenario::monthlyInsuranceBenefit));
    case LeafSourceKind::policy: return fromList(plan.policies, id, amount(&plan::Policy::cashValue));
    // The only case that reads list; any value other than "rentals" means the homes.
    case LeafSourceKind::mortgage: return list == "rentals" ? mortgageOf(plan.rentals, id) : mortgageOf(plan.homes, id);
    // Takes incomeStream and any kind without a case of its own. quickEditRefusal applies the same
    // rule when it decides what counts as income.
    default: return incomeRecord(plan, id);
  }
}

std::optional<RecordSpan> recordSpan(const plan::Plan& plan, LeafSourceKind kind, std::string_view id) {
  // Passes no list, which can't change the answer: only mortgages use it, and they carry no start
  // year.
  const std::optional<QuickEditRecord> r = quickEditRecord(plan, kind, id);
  if (!r || !r->startYear) return std::nullopt;
  return RecordSpan{*r->startYear, r->stopYear};
}

// Returns the first objection found, or nothing when the edit may be saved. The record's existence
// comes first because the later messages read it.
std::optional<std::string> quickEditRefusal(const plan::Plan& plan, LeafSourceKind kind, std::string_view id,
                                            std::string_view list, const QuickEditRecord& edit) {
  const std::optional<QuickEditRecord> now = quickEditRecord(plan, kind, id, list);
  if (!now) return "The plan no longer holds this record, so there is nothing to save.";
  if (!edit.amount) return "Enter an amount to save.";
  // Must come before the sign test, since NaN compares false with zero and would pass it.
  if (!std::isfinite(*edit.amount)) return "The amount must be a number.";
  if (*edit.amount < 0) return "The amount can't be below zero.";
  const bool income = kind == LeafSourceKind::incomeStream || !quickEditField(kind) ||
                      std::string_view(quickEditField(kind)->list) == "income";
  if (!income) return std::nullopt;
  if (!edit.attributedTo) return "Choose whose income this is.";
  // Whether it is a lump sum is read from the stored record, not from the edit.
  if (!edit.startYear) return now->lumpSum ? "Enter the year it is paid." : "Enter the year it starts.";
  // Both limits are allowed, so 1900 and 2100 pass. A stop year is checked only when given.
  if (!yearInRange(*edit.startYear) || (edit.stopYear && !yearInRange(*edit.stopYear)))
    return "Enter years between " + std::to_string(kFirstYear) + " and " + std::to_string(kLastYear) + ".";
  // Equal years pass: an income may start and stop in the same year.
  if (!now->lumpSum && edit.stopYear && *edit.stopYear < *edit.startYear)
    return "The stop year can't be before the start year.";
  return std::nullopt;
}

}  // namespace vel::reports
