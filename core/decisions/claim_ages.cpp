#include "decisions/claim_ages.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <variant>

#include "lib/calendar.hpp"
#include "projection/compile.hpp"
#include "projection/result_checks.hpp"
#include "projection/run_tables.hpp"
#include "rules/ssa/formulas.hpp"

namespace vel::decisions {

namespace {

// The birth date of the person a stream belongs to; empty when the plan has no such person.
std::string_view birthDateOf(const plan::Plan& plan, plan::OwnerId owner) {
  const plan::IndividualId id =
      owner == plan::OwnerId::spouse ? plan::IndividualId::spouse : plan::IndividualId::primary;
  for (const plan::Individual& p : plan.individuals)
    if (p.id == id) return p.dateOfBirth;
  return {};
}

// Writes each member's claim into the plan's recurring streams in place.
void applyClaimAges(plan::Plan& plan, const std::vector<MemberClaim>& claims) {
  for (plan::IncomeStream& stream : plan.income) {
    auto* s = std::get_if<plan::RecurringIncome>(&stream.value);
    if (!s) continue;
    for (const MemberClaim& c : claims) {
      if (s->id != c.member->streamId) continue;
      setClaimAge(*s, birthDateOf(plan, s->attributedTo), c.member->birthYear, c.age);
      s->monthlyAmountTodayDollars = ssa::monthlyBenefitAtAge(c.member->pia, c.age, c.member->fra);
    }
  }
}

// The runs of one search over claim ages: the plan is compiled once, and for each pair
// only the members' streams are compiled again. The runs are read for their figures
// alone, so the spending policy's notes go without theirs, and the federal tables and
// Medicare surcharge tiers of each year are carried once for all of them.
class ClaimRuns {
public:
  ClaimRuns(const plan::Plan& plan, const SearchContext& ctx, const ClaimMember& a, const ClaimMember& b)
      : work_(plan), compiled_(engine::compilePlan(plan)), a_(a), b_(b) {
    for (std::size_t i = 0; i < work_.income.size(); ++i) {
      const auto* s = std::get_if<plan::RecurringIncome>(&work_.income[i].value);
      if (s && (s->id == a.streamId || s->id == b.streamId)) streams_.push_back(i);
    }
    options_.currentYear = ctx.currentYear;
    options_.validateInput = false;
    options_.refData = ctx.refData;
    options_.policyNoteFigures = false;
    options_.yearTables = &yearTables_;
  }
  ClaimRuns(const ClaimRuns&) = delete;
  ClaimRuns& operator=(const ClaimRuns&) = delete;

  engine::SimulationResult project(double ageA, double ageB, SearchProgress& progress) {
    applyClaimAges(work_, {{&a_, ageA}, {&b_, ageB}});
    for (std::size_t i : streams_)
      compiled_.income[i] = engine::compileIncomeStream(work_.income[i], compiled_.persons);
    progress.checkpoint();
    engine::SimulationResult result = engine::simulate(compiled_, options_);
    progress.step();
    return result;
  }
  const engine::EnginePlan& compiled() const { return compiled_; }

private:
  plan::Plan work_;
  engine::EnginePlan compiled_;
  const ClaimMember& a_;
  const ClaimMember& b_;
  std::vector<std::size_t> streams_;  // the members' streams among the plan's income
  engine::YearTables yearTables_;
  engine::SimulateOptions options_;
};

bool above(double age, std::optional<double> max) { return max && age > *max; }

// Ages compare by their month counts, so 66.5 and 798 / 12 are the same claim.
bool sameClaim(double x, double y) { return claimMonths(x) == claimMonths(y); }

}  // namespace

int64_t claimMonths(double age) { return static_cast<int64_t>(std::llround(age * 12)); }

void setClaimAge(plan::RecurringIncome& stream, std::string_view birthDate, int64_t birthYear, double age) {
  const ssa::ClaimAgeFields fields = ssa::claimAgeFields(age);
  stream.ssaClaimAge = static_cast<int64_t>(fields.ssaClaimAge);
  stream.ssaClaimAgeMonths = static_cast<int64_t>(std::llround(fields.ssaClaimAgeMonths));
  const ssa::ClaimStartMonth start = ssa::claimStartMonth(birthDate, birthYear, age);
  stream.startYear = start.year;
  stream.startMonth = start.month;
}

plan::Plan withClaimAgesFor(const plan::Plan& plan, const std::vector<MemberClaim>& claims) {
  plan::Plan copy = plan;
  applyClaimAges(copy, claims);
  return copy;
}

plan::Plan withClaimAges(const plan::Plan& plan, const ClaimMember& a, double ageA, const ClaimMember& b, double ageB) {
  return withClaimAgesFor(plan, {{&a, ageA}, {&b, ageB}});
}

std::vector<ClaimPair> claimPairs(const ssa::HouseholdClaimGrid& grid, std::optional<size_t> count,
                                  std::optional<double> maxAgeA, std::optional<double> maxAgeB) {
  std::vector<ClaimPair> kept;
  std::map<std::pair<int, int>, size_t> byCell;
  for (size_t i = 0; i < grid.ages.size(); ++i) {
    const double ageA = grid.ages[i];
    if (above(ageA, maxAgeA)) continue;
    for (size_t j = 0; j < grid.ages.size(); ++j) {
      const double ageB = grid.ages[j];
      if (above(ageB, maxAgeB)) continue;
      const double value = grid.grid.at(i).at(j);
      const std::pair<int, int> cell{static_cast<int>(std::floor(ageA)), static_cast<int>(std::floor(ageB))};
      const auto it = byCell.find(cell);
      if (it == byCell.end()) {
        byCell.emplace(cell, kept.size());
        kept.push_back({ageA, ageB, value});
      } else if (value > kept[it->second].ssDollars) {
        kept[it->second] = {ageA, ageB, value};
      }
    }
  }
  std::stable_sort(kept.begin(), kept.end(),
                   [](const ClaimPair& x, const ClaimPair& y) { return x.ssDollars > y.ssDollars; });
  if (count && kept.size() > *count) kept.resize(*count);
  return kept;
}

std::vector<ClaimPair> mergeClaimPairs(std::vector<ClaimPair> pairs, const std::vector<ClaimPair>& more) {
  for (const ClaimPair& p : more) {
    const bool held = std::any_of(pairs.begin(), pairs.end(), [&](const ClaimPair& q) {
      return sameClaim(p.ageA, q.ageA) && sameClaim(p.ageB, q.ageB);
    });
    if (!held) pairs.push_back(p);
  }
  return pairs;
}

std::optional<double> claimGridValue(const ssa::HouseholdClaimGrid& grid, double ageA, double ageB) {
  std::optional<size_t> i, j;
  for (size_t k = 0; k < grid.ages.size(); ++k) {
    if (!i && sameClaim(grid.ages[k], ageA)) i = k;
    if (!j && sameClaim(grid.ages[k], ageB)) j = k;
  }
  if (!i || !j) return std::nullopt;
  return grid.grid.at(*i).at(*j);
}

std::vector<EvaluatedPair> evaluateClaimPairs(const plan::Plan& plan, const SearchContext& ctx, const ClaimMember& a,
                                              const ClaimMember& b, const std::vector<ClaimPair>& pairs) {
  SearchProgress progress(ctx, static_cast<int64_t>(pairs.size()));
  std::vector<EvaluatedPair> out;
  for (const ClaimPair& p : pairs) {
    EvaluatedPair e;
    e.pair = p;
    e.plan = withClaimAges(plan, a, p.ageA, b, p.ageB);
    const engine::SimulationResult r = projectCandidate(e.plan, ctx, progress);
    e.terminalBalance = r.summary.terminalBalance;
    e.totalTaxesPaid = r.summary.totalTaxesPaid;
    e.moneyLastedFullHorizon = r.summary.moneyLastedFullHorizon;
    e.summary = summarize(r);
    out.push_back(std::move(e));
  }
  return out;
}

AscentResult claimCoordinateAscent(const plan::Plan& plan, const SearchContext& ctx, const ClaimMember& a,
                                   const ClaimMember& b, double fromAgeA, double fromAgeB,
                                   std::optional<double> maxAgeA, std::optional<double> maxAgeB, int maxPasses) {
  const std::vector<double> ages = ssa::monthlyClaimAges();
  SearchProgress progress(ctx, 1 + static_cast<int64_t>(maxPasses) * 2 * static_cast<int64_t>(ages.size()));
  ClaimRuns runs(plan, ctx, a, b);
  AscentResult r{fromAgeA, fromAgeB, 0, 0, {}};
  // Projects a pair and keeps it when it is the first or strictly better than the best.
  auto tryPair = [&](double ageA, double ageB, bool first) {
    const engine::SimulationResult result = runs.project(ageA, ageB, progress);
    if (!first && !(result.summary.terminalBalance > r.terminalBalance)) return;
    r.ageA = ageA;
    r.ageB = ageB;
    r.terminalBalance = result.summary.terminalBalance;
    r.summary = summarize(result);
  };
  tryPair(fromAgeA, fromAgeB, true);
  for (int pass = 0; pass < maxPasses; ++pass) {
    const double atStart = r.terminalBalance;
    for (double age : ages)
      if (!above(age, maxAgeA)) tryPair(age, r.ageB, false);
    for (double age : ages)
      if (!above(age, maxAgeB)) tryPair(r.ageA, age, false);
    if (!(r.terminalBalance > atStart)) break;
  }
  r.simulations = progress.done();
  return r;
}

RankedClaimPairs rankClaimPairsWithAscent(const plan::Plan& plan, const SearchContext& ctx, const ClaimMember& a,
                                          const ClaimMember& b, const std::vector<ClaimPair>& pairs,
                                          const ssa::HouseholdClaimGrid& grid, std::optional<double> maxAgeA,
                                          std::optional<double> maxAgeB) {
  constexpr int kPasses = 4;
  // One progress count over both stages: the pairs, then at most the ascent's first
  // run and its passes over both members' ages.
  const int64_t ascentMost = 1 + int64_t{kPasses} * 2 * kClaimGridSize;
  const auto total = static_cast<int64_t>(pairs.size()) + ascentMost;
  int64_t base = 0;
  SearchContext staged = ctx;
  if (ctx.onProgress)
    staged.onProgress = [&](int64_t done, int64_t) { return ctx.onProgress(std::min(total, base + done), total); };

  RankedClaimPairs out;
  out.runs = evaluateClaimPairs(plan, staged, a, b, pairs);
  base += static_cast<int64_t>(pairs.size());
  auto byBalance = [](const EvaluatedPair& x, const EvaluatedPair& y) { return x.terminalBalance > y.terminalBalance; };
  std::stable_sort(out.runs.begin(), out.runs.end(), byBalance);
  out.simulations = static_cast<int64_t>(out.runs.size());
  if (out.runs.empty()) return out;

  const EvaluatedPair& top = out.runs.front();
  const AscentResult ascent =
      claimCoordinateAscent(plan, staged, a, b, top.pair.ageA, top.pair.ageB, maxAgeA, maxAgeB, kPasses);
  out.simulations += ascent.simulations;
  const bool moved = !sameClaim(ascent.ageA, top.pair.ageA) || !sameClaim(ascent.ageB, top.pair.ageB);
  if (moved && ascent.terminalBalance > top.terminalBalance) {
    EvaluatedPair found;
    found.pair = {ascent.ageA, ascent.ageB, claimGridValue(grid, ascent.ageA, ascent.ageB).value_or(0)};
    found.plan = withClaimAges(plan, a, ascent.ageA, b, ascent.ageB);
    found.terminalBalance = ascent.terminalBalance;
    found.totalTaxesPaid = ascent.summary.totalTax;
    found.moneyLastedFullHorizon = ascent.summary.moneyLastedFullHorizon;
    found.summary = ascent.summary;
    out.runs.push_back(std::move(found));
    std::stable_sort(out.runs.begin(), out.runs.end(), byBalance);
  }
  return out;
}

std::optional<refdata::LifeExpectancy> projectedLifeExpectancy(const plan::Individual& person,
                                                               const refdata::RefDataHandle& refData,
                                                               int64_t currentYear) {
  if (!refData) return std::nullopt;
  const int age = engine::ageInYear(person.dateOfBirth, static_cast<int>(currentYear));
  return refdata::lookupLifeExpectancy(refData->typed.lifeExpectancy, age, static_cast<double>(currentYear),
                                       lifeTableSex(person), lifeTableEthnicity(person));
}

ClaimGridRows claimGridRows(const plan::Plan& plan, const SearchContext& ctx, const ClaimMember& a,
                            const ClaimMember& b, int fromRow, int toRow, const ClaimRowFn& onRow) {
  const std::vector<double> ages = ssa::monthlyClaimAges();
  ClaimGridRows out;
  out.fromRow = std::max(0, fromRow);
  out.toRow = std::clamp(toRow, out.fromRow, kClaimGridSize);
  SearchProgress progress(ctx, static_cast<int64_t>(out.toRow - out.fromRow) * kClaimGridSize);
  if (out.fromRow == out.toRow) return out;
  ClaimRuns runs(plan, ctx, a, b);
  for (int r = out.fromRow; r < out.toRow; ++r) {
    std::vector<ClaimGridCell> row;
    row.reserve(kClaimGridSize);
    for (int c = 0; c < kClaimGridSize; ++c) {
      const engine::SimulationResult result =
          runs.project(ages[static_cast<size_t>(r)], ages[static_cast<size_t>(c)], progress);
      ClaimGridCell cell{r, c, ages[static_cast<size_t>(r)], ages[static_cast<size_t>(c)], 0, 0, 0};
      cell.terminalBalance = result.summary.terminalBalance;
      for (double v : engine::realSpendingSeries(runs.compiled(), engine::resultRowFacts(result)))
        cell.lifetimeRealSpending += v;
      for (const engine::YearResult& y : result.yearResults)
        if (!engine::shortOfFunds(y.withdrawalShortfall)) ++cell.yearsFullyFunded;
      row.push_back(cell);
    }
    if (onRow) onRow(row, r);
    out.cells.push_back(std::move(row));
  }
  return out;
}

std::optional<SurvivorClaimModel> survivorClaimModel(const plan::Plan& plan, int64_t birthYearA, int64_t birthYearB) {
  const auto& scenario = plan.retirement.survivorScenario;
  if (!scenario || !scenario->applySSASurvivorBenefit) return std::nullopt;
  SurvivorClaimModel m;
  m.deceased = scenario->deceasedId == plan::IndividualId::primary ? ssa::DiesFirst::a : ssa::DiesFirst::b;
  m.deathAge =
      static_cast<double>(scenario->deceasedYear - (m.deceased == ssa::DiesFirst::a ? birthYearA : birthYearB));
  if (m.deathAge < 62) return std::nullopt;
  // The survivor is taken to live to 95.
  const double survivorAge = 95;
  const bool aDies = m.deceased == ssa::DiesFirst::a;
  m.weights.pBothAlive = 0;
  m.weights.pADiesFirst = aDies ? 1 : 0;
  m.weights.pBDiesFirst = aDies ? 0 : 1;
  m.weights.conditionalDeathAgeA = aDies ? m.deathAge : survivorAge;
  m.weights.conditionalDeathAgeB = aDies ? survivorAge : m.deathAge;
  return m;
}

int claimGridWorkerCount(std::optional<int> hardwareConcurrency) {
  return std::clamp(hardwareConcurrency.value_or(4) - 2, 1, 8);
}

std::vector<std::pair<int, int>> claimGridBlocks(int workers) {
  const int per = (kClaimGridSize + workers - 1) / workers;
  std::vector<std::pair<int, int>> blocks;
  for (int k = 0; k < workers; ++k)
    blocks.emplace_back(std::min(kClaimGridSize, k * per), std::min(kClaimGridSize, (k + 1) * per));
  return blocks;
}

}  // namespace vel::decisions
