/*
 * Turns what-if changes into what the page shows and offers. A constant list of kinds, joined with
 * each kind's lever text and colour family, becomes one table that is built on first use and then
 * shared by its callers. Separately, a change's kind decides the values a newly added one starts
 * with, while its anchor year and its own fields decide the span of years it is drawn over.
 * Nothing here alters the plan, and the spans count their last year.
 */
#include "whatif/presentation.hpp"

#include <algorithm>
#include <cmath>

#include "decisions/annuity.hpp"
#include "whatif/answer.hpp"
#include "whatif/levers.hpp"

namespace vel::whatif {

namespace {

using K = WhatIfChangeKind;
using G = LeverGroup;

// Tailwind's palette, the shades the roles use: badge and dot (500 for amber and
// orange, 600 for the others), pill fill 50, pill border 300, pill text 900, line 300,
// ring and hover border 400.
struct Family {
  const char* name;
  const char* s50;
  const char* s300;
  const char* s400;
  const char* s500;
  const char* s600;
  const char* s900;
  bool badge500;
};
constexpr Family kAmber{"amber", "#fffbeb", "#fcd34d", "#fbbf24", "#f59e0b", "#d97706", "#78350f", true};
constexpr Family kOrange{"orange", "#fff7ed", "#fdba74", "#fb923c", "#f97316", "#ea580c", "#7c2d12", true};
constexpr Family kBlue{"blue", "#eff6ff", "#93c5fd", "#60a5fa", "#3b82f6", "#2563eb", "#1e3a8a", false};
constexpr Family kEmerald{"emerald", "#ecfdf5", "#6ee7b7", "#34d399", "#10b981", "#059669", "#064e3b", false};
constexpr Family kViolet{"violet", "#f5f3ff", "#c4b5fd", "#a78bfa", "#8b5cf6", "#7c3aed", "#4c1d95", false};

// The values are positional and all plain strings, so two swapped shades would still compile: keep
// them in the field order of ChangeKindStyle. The solid shade is passed twice, which keeps badge
// and dot the same colour, #f59e0b for amber and #2563eb for blue.
ChangeKindStyle styleOf(const Family& f) {
  const char* solid = f.badge500 ? f.s500 : f.s600;
  return ChangeKindStyle{f.name, solid, f.s50, f.s300, f.s900, solid, f.s300, f.s400, f.s400};
}

struct KindRow {
  K kind;
  std::optional<G> group;  // none: not offered by the catalogue
  const char* code;
  const char* icon;
  const Family* family;
};

// In the catalogue's order within each group.
const KindRow kKinds[] = {
    {K::retireYear, G::life, "R", "review", &kAmber},
    {K::careWindow, G::life, "C", "care", &kOrange},
    {K::lifeCoverage, G::life, "LI", "medical", &kBlue},
    {K::survivor, G::life, "S", "household", &kBlue},
    {K::moveState, G::life, "MV", "map", &kAmber},
    {K::ssClaimAge, G::moneyIn, "SS", "household", &kEmerald},
    {K::partTimeIncome, G::moneyIn, "W", "flow", &kEmerald},
    {K::oneTimeIncome, G::moneyIn, "WF", "deliver", &kEmerald},
    {K::annuityPurchase, G::moneyIn, "AI", "wallet", &kEmerald},
    {K::sellProperty, G::moneyIn, "H", "home", &kEmerald},
    {K::spendingChange, G::moneyOut, "$", "wallet", &kOrange},
    {K::oneTimeExpense, G::moneyOut, "P", "card", &kOrange},
    {K::recurringExpense, G::moneyOut, "T", "flow", &kOrange},
    {K::marketShock, G::markets, "M", "charts", &kViolet},
    {K::inflation, G::markets, "I", "strategy", &kViolet},
    {K::rothConversions, G::markets, "RC", "tax", &kViolet},
    {K::withdrawalOrder, std::nullopt, "WO", "flow", &kViolet},
    {K::spendingPolicy, std::nullopt, "SP", "guardrails", &kViolet},
};

// Joins each row with its leverMeta text and its family's style. A kind without a row would be
// missing from the table and from the groups, so a new kind needs a row in kKinds as well as a
// case in defaultChange.
WhatIfPresentationTable buildTable() {
  WhatIfPresentationTable t;
  for (const KindRow& row : kKinds) {
    const LeverMeta meta = leverMeta(row.kind);
    const ChangeKindStyle style = styleOf(*row.family);
    // The chart colour is the family's solid shade.
    t.kinds.push_back(ChangeKindEntry{row.kind, meta.label, meta.hint, meta.ambient, meta.group, row.group, row.code,
                                      row.icon, style.badge, style});
  }
  const std::pair<G, const char*> groups[] = {
      {G::life, "Life"}, {G::moneyIn, "Money in"}, {G::moneyOut, "Money out"}, {G::markets, "Markets"}};
  for (const auto& [key, label] : groups) {
    // Rescans the rows for each group, so the order within a group is the row order. A row without
    // a group equals no key: withdrawalOrder and spendingPolicy keep their entry in t.kinds but
    // appear in no group.
    ChangeKindGroup g{key, label, {}};
    for (const KindRow& row : kKinds)
      if (row.group == key) g.kinds.push_back(row.kind);
    t.groups.push_back(g);
  }
  t.comingLater.push_back(PlaceholderChange{
      "SW", "Spend less for a while", "Budget lines carry no start or stop year, so there is nothing to window", {}});
  t.carrierQuote = PlaceholderChange{"A", "Carrier quote terms", "In the agent tools",
                                     "Riders, pools, taxes, waivers \u2014 in the agent tools"};
  for (WhatIfVerdict v : allWhatIfVerdictValues()) t.verdictLabels.push_back({v, verdictLabel(v, std::nullopt)});
  return t;
}

// Counted inclusively: a start of 2030 with a horizon of 30 years gives 2059, not 2060.
int64_t lastHorizonYear(const plan::Plan& plan) { return plan.retirement.startYear + plan.retirement.horizonYears - 1; }

}  // namespace

const WhatIfPresentationTable& whatIfPresentation() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid; the language runs this initialisation once even when threads race.
  static const WhatIfPresentationTable table = buildTable();
  return table;
}

std::string yearRangeLabel(int64_t startYear, int64_t endYear) {
  if (startYear == endYear) return std::to_string(startYear);
  return std::to_string(startYear) + "\u2013" + std::to_string(endYear);
}

std::optional<ChangeSpan> changeSpan(const plan::Plan& plan, const plan::WhatIfChange& change) {
  const auto start = changeAnchorYear(plan, change);
  if (!start) return std::nullopt;
  // The branch follows the change's type at compile time. A type not named here falls to the last
  // branch and covers just its anchor year.
  const int64_t end = std::visit(
      [&](const auto& c) -> int64_t {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, plan::CareWindowChange> || std::is_same_v<T, plan::PartTimeIncomeChange> ||
                      std::is_same_v<T, plan::RecurringExpenseChange> || std::is_same_v<T, plan::MarketShockChange>) {
          // The first year counts, so 3 years from 2030 end in 2032.
          return *start + c.years - 1;
        } else if constexpr (std::is_same_v<T, plan::RothConversionsChange>) {
          return c.stopYear;
        } else if constexpr (std::is_same_v<T, plan::LifeCoverageChange>) {
          // Coverage without an end year is permanent and runs to the end of the plan.
          return c.coverageEndYear ? *c.coverageEndYear : lastHorizonYear(plan);
        } else if constexpr (std::is_same_v<T, plan::AnnuityPurchaseChange>) {
          return lastHorizonYear(plan);
        } else {
          return *start;
        }
      },
      change.value);
  const WhatIfChangeKind kind = changeKind(change);
  // An end before the start, such as a horizon that closes before the annuity begins, is raised to
  // the start, so a span covers at least one year.
  return ChangeSpan{kind, leverMeta(kind).label, *start, std::max(*start, end)};
}

plan::WhatIfChange defaultChange(WhatIfChangeKind kind, int64_t y, const DefaultChangeContext& ctx) {
  const plan::IndividualId primary = plan::IndividualId::primary;
  switch (kind) {
    case K::retireYear: {
      plan::RetireYearChange c;
      c.person = primary;
      // Three years before the planned retirement, but not before the year the primary turns 55.
      // Born in 1965 with a plan for 2032 gives 2029; born in 1975 with a plan for 2031 gives
      // 2030.
      c.year = std::max(ctx.primaryBirthYear + 55, ctx.planRetirementYear - 3);
      return {c};
    }
    case K::ssClaimAge: {
      plan::SsClaimAgeChange c;
      c.person = primary;
      // The age reached in year y, held within 62 to 70: for a birth year of 1965, 2030 gives 65
      // and 2040 gives 70 instead of 75.
      c.age = static_cast<double>(std::clamp<int64_t>(y - ctx.primaryBirthYear, 62, 70));
      return {c};
    }
    case K::careWindow: {
      plan::CareWindowChange c;
      c.person = primary;
      c.startYear = y;
      c.years = 3;
      c.annualCostTodayDollars = 110000;
      c.purchaseYear = ctx.currentYear;
      return {c};
    }
    case K::lifeCoverage: {
      plan::LifeCoverageChange c;
      c.insured = primary;
      c.faceAmount = 500000;
      // Both ends count, so y + 19 makes the 20 years named in the description: 2030 to 2049.
      c.coverageEndYear = y + 19;
      c.annualPremium = 0;
      c.description = "Proposed 20-year term coverage - enter quoted premium";
      return {c};
    }
    case K::annuityPurchase: {
      plan::AnnuityPurchaseChange c;
      c.premium = 250000;
      c.fundingAccountId = ctx.firstFundingAccountId.value_or("");
      // Priced for the same 250,000 as the premium above and for the primary's age in year y, so
      // the two amounts must change together. The life-only form matches the survivor share of 0
      // below.
      const decisions::PayoutEstimate estimate =
          decisions::estimateAnnuityPayout(250000, static_cast<double>(y - ctx.primaryBirthYear), std::nullopt,
                                           decisions::AnnuityForm::lifeOnly, std::nullopt);
      c.monthlyIncome = std::round(estimate.monthlyIncome);
      c.startYear = y;
      c.ownedBy = plan::OwnerId::primary;
      c.survivorPercent = 0;
      c.colaRate = std::nullopt;
      c.taxQualification = plan::AnnuityTaxQualification::qualified;
      c.taxablePercent = std::nullopt;
      c.description = "Illustrative life-only income \u2014 April 2026 estimate, replace with quote";
      return {c};
    }
    case K::oneTimeExpense: {
      plan::OneTimeExpenseChange c;
      c.year = y;
      c.amount = 60000;
      c.label = "One-time purchase";
      return {c};
    }
    case K::recurringExpense: {
      plan::RecurringExpenseChange c;
      c.startYear = y;
      c.years = 10;
      c.annualTodayDollars = 15000;
      c.label = "Travel";
      return {c};
    }
    case K::oneTimeIncome: {
      plan::OneTimeIncomeChange c;
      c.year = y;
      c.amount = 250000;
      c.label = "Inheritance";
      c.taxed = false;
      return {c};
    }
    case K::spendingChange: {
      plan::SpendingChangeChange c;
      // A percentage, where the shock's dropPct and the rates below are fractions: -10 becomes a
      // spending factor of 0.9 when projected.
      c.pct = -10;
      return {c};
    }
    case K::partTimeIncome: {
      plan::PartTimeIncomeChange c;
      c.person = primary;
      c.startYear = y;
      c.years = 4;
      c.annualTodayDollars = 30000;
      return {c};
    }
    case K::survivor: {
      plan::SurvivorChange c;
      c.deceased = plan::IndividualId::spouse;
      c.year = y;
      return {c};
    }
    case K::marketShock: {
      plan::MarketShockChange c;
      c.startYear = y;
      c.years = 5;
      c.dropPct = 0.15;
      return {c};
    }
    case K::inflation: {
      plan::InflationChange c;
      c.ratePerYear = 0.04;
      return {c};
    }
    case K::withdrawalOrder: {
      plan::FixedOrderWithdrawal order;
      order.order = {plan::Bucket::taxable, plan::Bucket::traditional_ira, plan::Bucket::roth_ira};
      plan::WithdrawalOrderChange c;
      c.strategy = plan::WithdrawalStrategy{order};
      return {c};
    }
    case K::spendingPolicy: {
      plan::FourPercentRuleSpending rule;
      rule.initialRate = 0.04;
      plan::SpendingPolicyChange c;
      c.policy = plan::SpendingPolicy{rule};
      return {c};
    }
    case K::rothConversions: {
      plan::RothConversionsChange c;
      c.targetRate = 0.22;
      c.startYear = y;
      // changeSpan treats the stop year as the last one covered, so this is six years, for example
      // 2030 to 2035.
      c.stopYear = y + 5;
      c.annualCapTodayDollars = std::nullopt;
      return {c};
    }
    case K::sellProperty: {
      plan::SellPropertyChange c;
      c.propertyId = ctx.firstPropertyId.value_or("");
      c.saleYear = y;
      return {c};
    }
    case K::moveState: {
      plan::MoveStateChange c;
      // Picks a state other than the current one, so that a newly added move is a real move.
      c.state = ctx.currentState == "TX" ? "CA" : "TX";
      return {c};
    }
  }
  return {};
}

}  // namespace vel::whatif
