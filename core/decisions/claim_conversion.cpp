/*
 * Searches claim ages and Roth conversions together by building a plan for each combination,
 * simulating it and ranking the outcomes by terminal balance. The claimants found in the plan
 * shape the claim candidates, which are crossed with the conversion candidates; buildCell turns a
 * pair into a plan and project runs it. The leading cells then run again under the other
 * withdrawal orders, and the merged ranking yields the comparisons in the result. Cells refer to
 * their candidates by key, and an empty withdrawalKey marks a cell that kept the plan's own order.
 * planForCell turns those keys back into a plan without simulating.
 */
#include "decisions/claim_conversion.hpp"

#include <algorithm>
#include <cmath>

#include "decisions/claim_ages.hpp"
#include "decisions/withdrawal_order.hpp"
#include "projection/compile.hpp"
#include "rules/ssa/claim.hpp"
#include "rules/ssa/formulas.hpp"

namespace vel::decisions {

namespace {

plan::OwnerId ownerOfPerson(plan::IndividualId id) {
  return id == plan::IndividualId::spouse ? plan::OwnerId::spouse : plan::OwnerId::primary;
}

// Returns a pointer into `plan`, good only while the plan's income list is left alone; nullptr
// when no recurring stream has the id.
const plan::RecurringIncome* streamById(const plan::Plan& plan, const std::string& id) {
  for (const plan::IncomeStream& stream : plan.income)
    if (const auto* s = std::get_if<plan::RecurringIncome>(&stream.value); s && s->id == id) return s;
  return nullptr;
}

// Ages become whole months joined by a dash, so 62 and 67 give "744-804". Two sets of ages that
// come to the same months share a key, which is how duplicates are found.
std::string claimKey(const std::vector<double>& ages) {
  std::string key;
  for (double a : ages) key += (key.empty() ? "" : "-") + std::to_string(claimMonths(a));
  return key;
}

// One of the two years is enough to count as a window of the plan's own.
bool hasOwnYears(const plan::RothConversionSettings& rc) { return rc.startYear || rc.stopYear; }

// The larger terminal balance ranks first; on a tie, the smaller combined cost.
bool conversionRanksBefore(const ClaimConversionCell& x, const ClaimConversionCell& y) {
  // The comparison is exact on purpose: a tolerance here would break the strict ordering that the
  // sorts need.
  if (x.terminalBalance != y.terminalBalance) return x.terminalBalance > y.terminalBalance;
  return x.combinedCost < y.combinedCost;
}

// Tells whether a candidate stands for what the plan does today. With no conversion the kind alone
// decides, because a window means nothing there.
bool matchesSetting(const plan::RothConversionSettings& rc, const ConversionCandidate& c) {
  if (rc.strategy == plan::RothConversionStrategy::none) return c.roth.kind == plan::RothConversionStrategy::none;
  if (c.roth.kind != rc.strategy) return false;
  // A plan with its own years matches only the configured candidate, and one without them only the
  // gap candidate, so the two entries made from one strategy are never confused.
  if ((c.windowPolicy == WindowPolicy::configured) != hasOwnYears(rc)) return false;
  // The rate is a double, so it is matched within a tiny tolerance; the IRMAA tier below is
  // compared exactly.
  if (rc.strategy == plan::RothConversionStrategy::fillBracket)
    return std::fabs(rc.targetRate - c.roth.targetRate) <= 1e-9;
  return rc.targetIrmaaTier == c.roth.targetIrmaaTier;
}

// A plan ready to simulate and the conversion years to report for it; the window stays empty when
// the cell makes no conversions.
struct BuiltCell {
  plan::Plan plan;
  std::optional<CellWindow> window;
};

// `firstYear`: the first projected year, where a conversion without a start year begins.
BuiltCell buildCell(const plan::Plan& plan, const std::vector<Claimant>& claimants, const ClaimCandidate& claim,
                    const ConversionCandidate& conversion, const WithdrawalCandidate* withdrawal, int64_t firstYear) {
  // The claims below keep pointers into `members`, so it is filled completely first and must
  // outlive the call that applies them.
  std::vector<ClaimMember> members;
  members.reserve(claimants.size());
  for (const Claimant& c : claimants) members.push_back({c.streamId, c.pia, c.fra, c.birthYear});
  std::vector<MemberClaim> claims;
  for (const ClaimStreamAge& a : claim.ages)
    for (const ClaimMember& m : members)
      if (m.streamId == a.streamId) claims.push_back({&m, a.age});
  // Claim ages go in before the conversion, because the gap window is worked out from the plan
  // with these ages already applied.
  BuiltCell out{withClaimAgesFor(plan, claims), std::nullopt};
  if (conversion.roth.kind == plan::RothConversionStrategy::none) {
    out.plan = withRothStrategy(out.plan, conversion.roth);
  } else if (conversion.windowPolicy == WindowPolicy::gap) {
    if (const auto w = rothConversionWindow(out.plan)) {
      out.plan = withRothStrategy(out.plan, conversion.roth, w);
      out.window = CellWindow{w->startYear, w->stopYear};
    } else {
      // With no gap window to confine it, the conversion runs unbounded: both years are cleared so
      // that the plan's own window can't narrow it, and the reported window is open-ended from the
      // first projected year.
      out.plan = withRothStrategy(out.plan, conversion.roth);
      out.plan.retirement.rothConversion.startYear = std::nullopt;
      out.plan.retirement.rothConversion.stopYear = std::nullopt;
      out.window = CellWindow{firstYear, std::nullopt};
    }
  } else {
    // The years are read from the incoming plan. A window without a start year is reported from
    // `firstYear`, and one without a stop year stays open.
    const plan::RothConversionSettings& rc = plan.retirement.rothConversion;
    out.window = CellWindow{rc.startYear.value_or(firstYear), rc.stopYear};
    out.plan = withRothStrategy(out.plan, conversion.roth);
  }
  // A null `withdrawal` leaves the plan's own withdrawal order in place.
  if (withdrawal) out.plan = withOrder(out.plan, withdrawal->strategy);
  return out;
}

// Builds one cell, simulates it once and copies the figures that ranking and display need. The
// cell keeps the plan it was run with.
ClaimConversionCell project(const plan::Plan& plan, const std::vector<Claimant>& claimants, const ClaimCandidate& claim,
                            const ConversionCandidate& conversion, const WithdrawalCandidate* withdrawal,
                            const SearchContext& ctx, SearchProgress& progress) {
  const int64_t start = plan.retirement.startYear;
  // A plan that started in 2020 is projected from 2025 when that is the current year; one starting
  // in 2030 begins in 2030, unless it asks to simulate from the current year.
  const int64_t firstYear =
      start < ctx.currentYear || plan.retirement.simulateFromCurrentYear ? ctx.currentYear : start;
  BuiltCell built = buildCell(plan, claimants, claim, conversion, withdrawal, firstYear);
  const engine::SimulationResult r = projectCandidate(built.plan, ctx, progress);
  const RunSummary s = summarize(r);
  ClaimConversionCell cell;
  cell.claimKey = claim.key;
  cell.claimLabel = claim.label;
  cell.claimOrigin = claim.origin;
  cell.conversionKey = conversion.key;
  cell.conversionLabel = conversion.label;
  // Both fields stay empty in first-round cells; the search tells the rounds apart by that.
  if (withdrawal) {
    cell.withdrawalKey = withdrawal->key;
    cell.withdrawalLabel = withdrawal->name;
  }
  cell.window = built.window;
  cell.terminalBalance = s.terminalBalance;
  cell.terminalRoth = terminalRothBalance(r);
  cell.combinedCost = netTaxCost(s);
  cell.totalTax = s.totalTax;
  cell.totalIrmaa = s.irmaaSurcharge;
  cell.totalAcaSubsidy = s.acaSubsidy;
  cell.moneyLastedFullHorizon = s.moneyLastedFullHorizon;
  // The plan is moved only here, after the projection has finished reading it.
  cell.plan = std::move(built.plan);
  return cell;
}

}  // namespace

// Walks people first and streams second, so claimants come out in the order of the plan's people,
// whatever the order of the income list.
std::vector<Claimant> claimantsOf(const plan::Plan& plan) {
  std::vector<Claimant> out;
  for (const plan::Individual& person : plan.individuals) {
    for (const plan::IncomeStream& stream : plan.income) {
      const auto* s = std::get_if<plan::RecurringIncome>(&stream.value);
      if (!s || s->taxTreatment != plan::TaxTreatment::social_security || s->attributedTo != ownerOfPerson(person.id))
        continue;
      if (s->ssaPia && *s->ssaPia > 0) {
        Claimant c;
        c.streamId = s->id;
        c.pia = *s->ssaPia;
        c.birthYear = engine::birthYearOf(person);
        c.fra = ssa::fraFromBirthYear(c.birthYear, person.dateOfBirth);  // 1 January: the prior year's
        c.name = !person.name.empty() ? person.name : out.empty() ? "Primary" : "Spouse";
        c.person = person.id;
        out.push_back(c);
      }
      // Leaves after the person's first Social Security stream even if it had no usable PIA; a
      // second stream never stands in for it.
      break;
    }
  }
  return out;
}

// Order matters here: the plan's own ages are added first, then the grid's pairs, then the spread.
// Both the size limit and the duplicate check favor what came earlier. The claimants must come
// from this same plan, since their streams are looked up without a null check.
std::vector<ClaimCandidate> claimCandidatesOf(const plan::Plan& plan, const std::vector<Claimant>& claimants,
                                              std::optional<int64_t> currentYear) {
  std::vector<ClaimCandidate> out;
  auto add = [&](const std::vector<double>& ages, const char* origin) {
    // Room for the plan's own ages, two grid pairs and the three spread entries; each one is
    // multiplied by every conversion candidate, so a longer list costs simulations quickly.
    if (out.size() >= 6) return;
    ClaimCandidate c;
    c.key = claimKey(ages);
    // The first origin wins. A grid pair equal to the plan's own ages stays "current", the origin
    // the search later looks for.
    if (std::any_of(out.begin(), out.end(), [&](const ClaimCandidate& x) { return x.key == c.key; })) return;
    c.origin = origin;
    for (size_t i = 0; i < claimants.size(); ++i) {
      c.ages.push_back({claimants[i].streamId, ages[i]});
      const std::string age = ssa::formatClaimAge(ages[i]);
      if (claimants.size() == 1) c.label = "Claim at " + age;
      else c.label += (i ? " · " : "") + claimants[i].name + " " + age;
    }
    out.push_back(std::move(c));
  };
  std::vector<double> current;
  for (const Claimant& c : claimants) {
    const plan::RecurringIncome* s = streamById(plan, c.streamId);
    auto age = ssa::streamClaimAge(
        s->ssaClaimAge ? std::optional<double>(static_cast<double>(*s->ssaClaimAge)) : std::nullopt,
        s->ssaClaimAgeMonths ? std::optional<double>(static_cast<double>(*s->ssaClaimAgeMonths)) : std::nullopt);
    // Without a claim age the start year stands in for it: born in 1960 and starting in 2031 gives
    // 71, which is held to 70.
    current.push_back(std::clamp(age.value_or(static_cast<double>(s->startYear - c.birthYear)), 62.0, 70.0));
  }
  add(current, "current");
  // The household grid needs two people, so a single claimant gets only the plan's own age and the
  // spread.
  if (claimants.size() == 2) {
    const Claimant& a = claimants[0];
    const Claimant& b = claimants[1];
    const double cola = engine::rateForYearOffset(engine::rateTableOf(plan.retirement.socialSecurityCola), 0);
    // The end age is counted on the first claimant: a start in 2025, a horizon of 30 years and a
    // birth in 1960 give 95.
    const double endAge = std::clamp(
        std::round(static_cast<double>(plan.retirement.startYear + plan.retirement.horizonYears - a.birthYear)), 70.0,
        105.0);
    ssa::ClaimGridOptions options;
    options.granularity = "month";
    options.currentYear = currentYear;
    const ssa::HouseholdClaimGrid grid =
        ssa::buildHouseholdClaimGrid({a.birthYear, a.pia, a.fra}, {b.birthYear, b.pia, b.fra}, cola, endAge, options);
    for (const ClaimPair& p : claimPairs(grid, 2)) add({p.ageA, p.ageB}, "grid");
  }
  // The spread puts everyone at 62, at their own full retirement age, or at 70. It keeps early and
  // late claims in the search even when the grid's favorites lie close together.
  std::vector<double> at62(claimants.size(), 62), atFra, at70(claimants.size(), 70);
  for (const Claimant& c : claimants) atFra.push_back(c.fra);
  add(at62, "spread");
  add(atFra, "spread");
  add(at70, "spread");
  return out;
}

// Each conversion strategy yields a gap entry and, if the plan has years of its own, a second one
// for those years.
std::vector<ConversionCandidate> conversionCandidatesOf(const plan::Plan& plan,
                                                        const std::vector<RothCandidate>& candidates) {
  std::vector<ConversionCandidate> out;
  const bool ownYears = hasOwnYears(plan.retirement.rothConversion);
  for (size_t i = 0; i < candidates.size(); ++i) {
    const RothCandidate& c = candidates[i];
    // The key is built from the position in the list, so keys mean something only together with
    // the result they were made for.
    const std::string r = "r" + std::to_string(i);
    const std::string label = rothStrategyLabel(c);
    if (c.kind == plan::RothConversionStrategy::none) {
      // One entry is enough without conversions. Its window policy has no effect, because
      // buildCell tests for this kind first.
      out.push_back({r + "-none", label, c, WindowPolicy::gap});
      continue;
    }
    out.push_back({r + "-gap", label + ", in the gap years", c, WindowPolicy::gap});
    if (ownYears) out.push_back({r + "-cfg", label + ", your window", c, WindowPolicy::configured});
  }
  return out;
}

// Runs in two rounds to save simulations: every claim and conversion pair under the plan's own
// withdrawal order, then the other orders for the finalists only.
std::optional<ClaimConversionResult> searchClaimAndConversion(const plan::Plan& plan, const SearchContext& ctx,
                                                              const ClaimConversionOptions& options) {
  const std::vector<Claimant> claimants = claimantsOf(plan);
  if (claimants.empty()) return std::nullopt;
  ClaimConversionResult out;
  out.claimCandidates = claimCandidatesOf(plan, claimants, ctx.currentYear);
  out.conversionCandidates = conversionCandidatesOf(plan, options.rothCandidates);
  const std::vector<WithdrawalCandidate> withdrawals =
      options.withdrawalFinalists > 0 ? withdrawalOrderCandidates(plan) : std::vector<WithdrawalCandidate>{};
  const size_t gridCells = out.claimCandidates.size() * out.conversionCandidates.size();
  // The total has to be known before the first run. With 6 claims, 9 conversions, 3 finalists and
  // 5 withdrawal orders it is 54 + 3 × 4 = 66; one order is subtracted because "current" was
  // already run in the first round.
  const size_t finalists = std::min(options.withdrawalFinalists, gridCells);
  const size_t alternatives = withdrawals.empty() ? 0 : withdrawals.size() - 1;
  SearchProgress progress(ctx, static_cast<int64_t>(gridCells + finalists * alternatives));

  std::vector<ClaimConversionCell> cells;
  for (const ClaimCandidate& claim : out.claimCandidates)
    for (const ConversionCandidate& conversion : out.conversionCandidates)
      cells.push_back(project(plan, claimants, claim, conversion, nullptr, ctx, progress));
  // Positions are sorted instead of the cells, so they stay correct while the second round appends
  // to `cells`.
  std::vector<size_t> order(cells.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t x, size_t y) { return conversionRanksBefore(cells[x], cells[y]); });
  for (size_t f = 0; f < finalists; ++f) {
    // This reference lasts only until the first push_back below, which may reallocate `cells`;
    // both lookups therefore finish before it. They can't fail, as the cell was made from these
    // same lists.
    const ClaimConversionCell& finalist = cells[order[f]];
    const auto claim = std::find_if(out.claimCandidates.begin(), out.claimCandidates.end(),
                                    [&](const ClaimCandidate& c) { return c.key == finalist.claimKey; });
    const auto conversion = std::find_if(out.conversionCandidates.begin(), out.conversionCandidates.end(),
                                         [&](const ConversionCandidate& c) { return c.key == finalist.conversionKey; });
    for (const WithdrawalCandidate& w : withdrawals)
      if (w.key != "current") cells.push_back(project(plan, claimants, *claim, *conversion, &w, ctx, progress));
  }
  // The sort is stable and first-round cells come first, so on a full tie the plan's own
  // withdrawal order ranks ahead of a changed one. After it `best` is simply position 0, its
  // default.
  std::stable_sort(cells.begin(), cells.end(), conversionRanksBefore);
  out.cells = std::move(cells);
  const std::vector<ClaimConversionCell>& ranked = out.cells;
  auto firstWhere = [&](auto&& pred) -> std::optional<size_t> {
    for (size_t i = 0; i < ranked.size(); ++i)
      if (pred(ranked[i])) return i;
    return std::nullopt;
  };
  // The list is ranked, so the first match is also the best one.
  out.bestBeforeWithdrawal = firstWhere([](const ClaimConversionCell& c) { return !c.withdrawalKey; }).value_or(0);
  // The strict comparison leaves a tie on cost with the cell that ranks higher.
  for (size_t i = 1; i < ranked.size(); ++i)
    if (ranked[i].combinedCost < ranked[out.bestOnCost].combinedCost) out.bestOnCost = i;

  const plan::RothConversionSettings& rc = plan.retirement.rothConversion;
  // When no candidate equals the plan's setting, for instance a bracket rate outside the list,
  // `current` and `sequential` stay empty and the joint advantage stays 0.
  const auto currentConversion = std::find_if(out.conversionCandidates.begin(), out.conversionCandidates.end(),
                                              [&](const ConversionCandidate& c) { return matchesSetting(rc, c); });
  if (currentConversion != out.conversionCandidates.end()) {
    const std::string& conv = currentConversion->key;
    out.current = firstWhere([&](const ClaimConversionCell& c) {
      return c.claimOrigin == "current" && c.conversionKey == conv && !c.withdrawalKey;
    });
    // Deciding one question after the other: hold the plan's conversion and take the best claim,
    // then hold that claim and take the best conversion.
    const auto claimFirst =
        firstWhere([&](const ClaimConversionCell& c) { return c.conversionKey == conv && !c.withdrawalKey; });
    if (claimFirst) {
      const std::string claim = ranked[*claimFirst].claimKey;
      out.sequential =
          firstWhere([&](const ClaimConversionCell& c) { return c.claimKey == claim && !c.withdrawalKey; });
    }
  }
  // Say claim X leads under the plan's conversion and reaches 110 with its best conversion, while
  // claim Y reaches 130 with another. The sequential result is 110, the joint one 130 and the
  // advantage 20.
  if (out.sequential)
    out.jointAdvantage =
        std::max(0.0, ranked[out.bestBeforeWithdrawal].terminalBalance - ranked[*out.sequential].terminalBalance);
  out.withdrawalGain =
      std::max(0.0, ranked[out.best].terminalBalance - ranked[out.bestBeforeWithdrawal].terminalBalance);
  out.simulationCount = static_cast<int64_t>(ranked.size());
  return out;
}

// Rebuilds from the keys on the plan passed in and does not return cell.plan, so other edits made
// to the plan since the search are kept.
std::optional<plan::Plan> planForCell(const plan::Plan& plan, const ClaimConversionResult& result,
                                      const ClaimConversionCell& cell) {
  const auto claim = std::find_if(result.claimCandidates.begin(), result.claimCandidates.end(),
                                  [&](const ClaimCandidate& c) { return c.key == cell.claimKey; });
  const auto conversion = std::find_if(result.conversionCandidates.begin(), result.conversionCandidates.end(),
                                       [&](const ConversionCandidate& c) { return c.key == cell.conversionKey; });
  if (claim == result.claimCandidates.end() || conversion == result.conversionCandidates.end()) return std::nullopt;
  const std::vector<Claimant> claimants = claimantsOf(plan);
  // A stream that was deleted or lost its PIA since the search is no longer a claimant, and the
  // cell can't be applied.
  for (const ClaimStreamAge& a : claim->ages)
    if (std::none_of(claimants.begin(), claimants.end(), [&](const Claimant& c) { return c.streamId == a.streamId; }))
      return std::nullopt;
  std::optional<WithdrawalCandidate> withdrawal;
  if (cell.withdrawalKey) {
    // The orders are worked out afresh for this plan, and the match is copied because the list
    // ends with the loop.
    for (const WithdrawalCandidate& w : withdrawalOrderCandidates(plan))
      if (w.key == *cell.withdrawalKey) withdrawal = w;
    if (!withdrawal) return std::nullopt;
  }
  // The start year passed here only feeds the reported window, which is dropped; it doesn't affect
  // the plan returned.
  return buildCell(plan, claimants, *claim, *conversion, withdrawal ? &*withdrawal : nullptr, plan.retirement.startYear)
      .plan;
}

}  // namespace vel::decisions
