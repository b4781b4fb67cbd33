/*
 * Holds the fixed facts about the kinds of what-if change and the steps that apply a list of them
 * to a plan. Labels and hints sit in a table indexed by kind, and the kind is the position of the
 * change in the plan's variant, so table, enum and variant must share one order. Describing,
 * refusing and projecting all start from a context built out of the plan and the caller's options.
 * Projection works on a copy, testing and then applying one change at a time, and hands back a
 * plan only if nothing was refused.
 */
#include "whatif/levers.hpp"

#include <algorithm>
#include <cmath>
#include <variant>

#include "lib/calendar.hpp"
#include "lib/text.hpp"
#include "rules/benefits/rmd.hpp"

namespace vel::whatif {

namespace {

using K = WhatIfChangeKind;
using G = LeverGroup;

// One table row. The text fields point at string literals, so a row owns nothing and can be
// constexpr.
struct LeverRow {
  const char* label;
  const char* hint;
  G group;
  bool ambient;
};

// In the order of the kinds.
constexpr LeverRow kLevers[] = {
    {"Retire earlier", "Change a retirement year", G::life, false},
    {"Claim Social Security", "Claim earlier or later", G::moneyIn, false},
    {"Need care", "Try a long-term care window", G::life, false},
    {"Add life coverage", "Term or permanent protection", G::life, true},
    {"Add protected income", "Exchange a premium for lifetime income", G::moneyIn, false},
    {"Make a big purchase", "Car, remodel, family gift", G::moneyOut, false},
    {"Spend yearly for a stretch", "Travel, a hobby, helping family", G::moneyOut, false},
    {"Receive a windfall", "Inheritance, sale proceeds, a gift", G::moneyIn, false},
    {"Spend more or less", "Change the lifestyle budget", G::moneyOut, true},
    {"Work part-time", "Bridge years after retiring", G::moneyIn, false},
    {"One spouse dies", "Survivor budget and tax cliff", G::life, false},
    {"Bad market years", "Sequence-of-returns stress", G::markets, false},
    {"Higher inflation", "Whole-plan price pressure", G::markets, true},
    {"Draw from different accounts", "Change the order accounts are spent", G::moneyOut, true},
    {"Spend by a different rule", "Fixed, 4% rule, VPW or guardrails", G::moneyOut, true},
    {"Convert to Roth", "Fill a bracket for some years", G::moneyOut, false},
    {"Sell a property", "A home or a rental", G::moneyIn, false},
    {"Move to another state", "State tax treatment only", G::life, true},
};
// Catches a row added or dropped, but not two rows swapped: that would still build and give both
// kinds the wrong text.
static_assert(std::size(kLevers) == 18);

std::string personKey(plan::IndividualId id) { return std::string(plan::toString(id)); }

}  // namespace

// The kind is not stored; it is the index of the variant's active alternative. Reordering the
// variant or the enum alone would silently turn one kind into another.
WhatIfChangeKind changeKind(const plan::WhatIfChange& change) {
  // The plan's union lists its variants in the order of the kinds.
  return static_cast<WhatIfChangeKind>(change.value.index());
}

LeverMeta leverMeta(WhatIfChangeKind kind) {
  // There is no range check, so kind must be a real enumerator and not a number cast from outside.
  const LeverRow& row = kLevers[static_cast<size_t>(kind)];
  return LeverMeta{row.label, row.hint, row.group, row.ambient};
}

// Returns the first match as a pointer into the plan, or null if the plan has no such person. The
// pointer must not be kept across a change to the list of individuals.
const plan::Individual* personById(const plan::Plan& plan, plan::IndividualId id) {
  for (const plan::Individual& p : plan.individuals)
    if (p.id == id) return &p;
  return nullptr;
}

std::string personLabel(const plan::Plan& plan, plan::IndividualId id) {
  if (const plan::Individual* p = personById(plan, id)) {
    // The name is trimmed at both ends and inner spaces stay. For "  Ann " first is 2 and last is
    // 4, so three characters are kept. A blank name falls through to the generic label, as does a
    // missing person.
    const auto first = p->name.find_first_not_of(" \t\r\n");
    if (first != std::string::npos) {
      const auto last = p->name.find_last_not_of(" \t\r\n");
      return p->name.substr(first, last - first + 1);
    }
  }
  return id == plan::IndividualId::spouse ? "Your spouse" : "You";
}

// Nullopt covers both a person missing from the plan and a birth date from which no year can be
// read.
std::optional<int64_t> birthYearOf(const plan::Plan& plan, plan::IndividualId id) {
  const plan::Individual* p = personById(plan, id);
  if (!p) return std::nullopt;
  const auto year = engine::yearOfDate(p->dateOfBirth);
  if (!year) return std::nullopt;
  return *year;
}

std::optional<int64_t> personAgeInYear(const plan::Plan& plan, plan::IndividualId id, int64_t year) {
  const auto born = birthYearOf(plan, id);
  if (!born) return std::nullopt;
  // The age reached during that year, whatever the birthday: born in 1960 gives 67 for 2027. A
  // year before birth gives a negative number.
  return year - *born;
}

// NaN and infinity are shown as zero dollars, so a failed calculation never reaches the formatter.
std::string formatWholeDollars(double amount) { return dollars(std::isfinite(amount) ? amount : 0); }

// Ids must differ from those of income streams and of one-time events alike, so both lists are
// searched. If "pension" is taken, "pension-2" is tried, then "pension-3". The lists are finite,
// so the loop ends.
std::string uniqueIncomeId(const plan::Plan& plan, const std::string& base) {
  auto used = [&](const std::string& id) {
    for (const plan::IncomeStream& s : plan.income) {
      const std::string& own = std::visit([](const auto& v) -> const std::string& { return v.id; }, s.value);
      if (own == id) return true;
    }
    return std::any_of(plan.oneTimeEvents.begin(), plan.oneTimeEvents.end(),
                       [&](const plan::OneTimeEvent& e) { return e.id == id; });
  };
  if (!used(base)) return base;
  for (int k = 2;; ++k) {
    std::string candidate = base + "-" + std::to_string(k);
    if (!used(candidate)) return candidate;
  }
}

int64_t planFirstSimulatedYear(const plan::Plan& plan, std::optional<int64_t> currentYear) {
  const int64_t start = plan.retirement.startYear;
  const auto updated = engine::yearOfDate(plan.meta.updatedAt);
  // The reference year is the caller's, else the year the plan was last updated, else the start
  // year. No clock is read, so the same inputs give the same answer.
  const int64_t year = currentYear ? *currentYear : (updated ? *updated : start);
  // The simulation does not begin in a past year. With a reference year of 2026, a start of 2020
  // gives 2026 and a start of 2030 stays 2030, unless the plan asks to simulate from the current
  // year, which gives 2026.
  return start < year || plan.retirement.simulateFromCurrentYear ? year : start;
}

LeverContext leverContext(const plan::Plan& plan, const LeverOptions& options) {
  LeverContext ctx;
  ctx.firstSimulatedYear = options.originYear ? *options.originYear : planFirstSimulatedYear(plan, std::nullopt);
  // Must be set before the premium limit below, which may be read from it.
  ctx.refData = options.refData ? options.refData : refdata::bundledRefData();
  // One limit everywhere: the caller's, else the reference data's (IRC 401(a)(9) QLAC
  // dollar limit, indexed; Treas. Reg. 1.401(a)(9)-6 Q&A-17).
  ctx.qlacPremiumLimit = options.qlacPremiumLimit
                             ? *options.qlacPremiumLimit
                             : ctx.refData->typed.federal.qlacPremiumLimit.value_or(benefits::kDefaultQlacPremiumLimit);
  for (const plan::Individual& p : plan.individuals) {
    // Slot 1 is the spouse and slot 0 anyone else. An amount that was never filled in counts as
    // zero.
    const double* held = p.qlacExcludedAmount.value();
    ctx.qlacPremiumsByOwner[p.id == plan::IndividualId::spouse ? 1 : 0] = held ? *held : 0;
  }
  return ctx;
}

// The one year that places a change in time, or nullopt if it has none. changeWithYear is the
// counterpart that sets it, so a new dated kind needs a branch in both.
std::optional<int64_t> changeAnchorYear(const plan::Plan& plan, const plan::WhatIfChange& change) {
  return std::visit(
      [&](const auto& c) -> std::optional<int64_t> {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, plan::RetireYearChange> || std::is_same_v<T, plan::OneTimeExpenseChange> ||
                      std::is_same_v<T, plan::OneTimeIncomeChange> || std::is_same_v<T, plan::SurvivorChange>) {
          return c.year;
        } else if constexpr (std::is_same_v<T, plan::SsClaimAgeChange>) {
          const auto born = birthYearOf(plan, c.person);
          if (!born) return std::nullopt;
          // The whole part of the age is added to the birth year: born in 1960 and claiming at
          // 66.5 gives 2026. Without a birth year there is no anchor.
          return *born + static_cast<int64_t>(std::floor(c.age));
        } else if constexpr (std::is_same_v<T, plan::CareWindowChange> ||
                             std::is_same_v<T, plan::AnnuityPurchaseChange> ||
                             std::is_same_v<T, plan::RecurringExpenseChange> ||
                             std::is_same_v<T, plan::PartTimeIncomeChange> ||
                             std::is_same_v<T, plan::MarketShockChange> ||
                             std::is_same_v<T, plan::RothConversionsChange>) {
          return c.startYear;
        } else if constexpr (std::is_same_v<T, plan::SellPropertyChange>) {
          return c.saleYear;
        } else {
          return std::nullopt;  // the whole-plan kinds
        }
      },
      change.value);
}

plan::WhatIfChange changeWithYear(const plan::Plan& plan, const plan::WhatIfChange& change, int64_t year) {
  // The edit is made on a copy. A kind without a branch below comes back as it was, and so does a
  // claim age when the birth year is unknown.
  plan::WhatIfChange out = change;
  std::visit(
      [&](auto& c) {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, plan::RetireYearChange> || std::is_same_v<T, plan::OneTimeExpenseChange> ||
                      std::is_same_v<T, plan::OneTimeIncomeChange> || std::is_same_v<T, plan::SurvivorChange>) {
          c.year = year;
        } else if constexpr (std::is_same_v<T, plan::SsClaimAgeChange>) {
          // The year becomes a whole age held within 62 to 70. For someone born in 1960, 2027
          // gives 67, while 2035 would give 75 and is held at 70.
          if (const auto born = birthYearOf(plan, c.person))
            c.age = static_cast<double>(std::clamp<int64_t>(year - *born, 62, 70));
        } else if constexpr (std::is_same_v<T, plan::CareWindowChange> ||
                             std::is_same_v<T, plan::AnnuityPurchaseChange> ||
                             std::is_same_v<T, plan::RecurringExpenseChange> ||
                             std::is_same_v<T, plan::PartTimeIncomeChange> ||
                             std::is_same_v<T, plan::MarketShockChange>) {
          c.startYear = year;
        } else if constexpr (std::is_same_v<T, plan::RothConversionsChange>) {
          // Must run before startYear is overwritten, since the shift is measured from the old
          // start. Moving 2030–2035 to 2032 adds 2 and gives 2032–2037.
          c.stopYear += year - c.startYear;  // the span is kept
          c.startYear = year;
        } else if constexpr (std::is_same_v<T, plan::SellPropertyChange>) {
          c.saleYear = year;
        }
      },
      out.value);
  return out;
}

// Two changes with equal keys set the same thing. Retirement year and claim age are keyed by
// person, so both spouses can have one, and a sale is keyed by property. Nullopt means the kind
// may be repeated freely, as with two separate purchases.
std::optional<std::string> changeConflictKey(const plan::WhatIfChange& change) {
  const WhatIfChangeKind kind = changeKind(change);
  const std::string name(toString(kind));
  if (const auto* c = std::get_if<plan::RetireYearChange>(&change.value)) return name + ":" + personKey(c->person);
  if (const auto* c = std::get_if<plan::SsClaimAgeChange>(&change.value)) return name + ":" + personKey(c->person);
  if (const auto* c = std::get_if<plan::SellPropertyChange>(&change.value)) return name + ":" + c->propertyId;
  switch (kind) {
    // Each sets one plan-wide field, so two of them cannot both hold.
    case K::survivor:
    case K::inflation:
    case K::spendingChange:
    case K::moveState:
    case K::withdrawalOrder:
    case K::spendingPolicy:
    case K::rothConversions: return name;
    default: return std::nullopt;
  }
}

std::string describeChange(const plan::Plan& plan, const plan::WhatIfChange& change, const LeverOptions& options) {
  return describeWith(plan, change, leverContext(plan, options));
}

std::optional<std::string> changeRefusal(const plan::Plan& plan, const plan::WhatIfChange& change,
                                         const LeverOptions& options) {
  return refusalWith(plan, change, leverContext(plan, options));
}

ProjectedChanges projectChanges(const plan::Plan& plan, const std::vector<plan::WhatIfChange>& changes,
                                const LeverOptions& options) {
  plan::Plan copy = plan;
  // Built once from the untouched plan, before any change is applied, and then shared by all the
  // steps of the loop.
  LeverContext ctx = leverContext(copy, options);
  std::vector<WhatIfRefusal> refusals;
  for (const plan::WhatIfChange& change : changes) {
    // Each change is tested on the copy as the earlier ones left it.
    if (auto reason = refusalWith(copy, change, ctx)) {
      refusals.push_back(WhatIfRefusal{change, std::move(*reason)});
      // A refused change is not applied, but the loop goes on, so the caller gets all the refusals
      // at once. Later changes are then tested without it.
      continue;
    }
    projectInPlace(copy, change, ctx);
  }
  ProjectedChanges out;
  out.ok = refusals.empty();
  // All or nothing: one refusal withholds the whole projected plan, even if other changes were
  // applied to the copy. An empty list of changes succeeds and returns the plan as it was.
  if (out.ok) out.plan = std::move(copy);
  else out.refusals = std::move(refusals);
  return out;
}

}  // namespace vel::whatif
