#include "decisions/survivor_tax.hpp"

#include <algorithm>
#include <cmath>

#include "decisions/roth_conversions.hpp"
#include "lib/calendar.hpp"
#include "lib/text.hpp"

namespace vel::decisions {

namespace {

double whole(double v) { return roundHalfUp(v); }

double irmaaOf(const engine::YearResult& y) { return y.irmaa.applies ? y.irmaa.surchargeAnnual : 0; }

TaxByYear taxByYear(const engine::SimulationResult& r, int64_t afterYear = INT64_MIN) {
  TaxByYear out;
  for (const engine::YearResult& y : r.yearResults)
    if (y.year > afterYear) out[y.year] = {y.tax.total, irmaaOf(y)};
  return out;
}

double traditionalBalance(const engine::YearResult& y) {
  return y.endingBalances[static_cast<size_t>(engine::index(engine::Bucket::traditionalIra))] +
         y.endingBalances[static_cast<size_t>(engine::index(engine::Bucket::k401))];
}

const engine::YearResult* survivorYearOf(const engine::SimulationResult& r, int64_t year) {
  for (const engine::YearResult& y : r.yearResults)
    if (y.year == year) return &y;
  return nullptr;
}

// The projection of `plan`, or nullopt when the plan cannot be projected; a stop asked
// for by the progress report is passed on.
std::optional<engine::SimulationResult> tryProject(const plan::Plan& plan, const SearchContext& ctx,
                                                   SearchProgress& progress) {
  progress.checkpoint();
  std::optional<engine::SimulationResult> out;
  try {
    out = projectCandidate(plan, ctx);
  } catch (const Error&) {}
  progress.step();
  return out;
}

// Sum over the map's years of the increases of tax and of surcharge against `base`.
YearTaxAndIrmaa extraOver(const TaxByYear& survivor, const TaxByYear& base) {
  YearTaxAndIrmaa extra;
  for (const auto& [year, v] : survivor) {
    const auto it = base.find(year);
    const YearTaxAndIrmaa b = it == base.end() ? YearTaxAndIrmaa{} : it->second;
    extra.tax += std::max(0.0, v.tax - b.tax);
    extra.irmaa += std::max(0.0, v.irmaa - b.irmaa);
  }
  return extra;
}

plan::Plan widowed(const plan::Plan& plan, plan::IndividualId deceased, int64_t deathYear) {
  plan::Plan copy = plan;
  copy.retirement.survivorScenario = plan::SurvivorScenario{deceased, deathYear, true};
  return copy;
}

std::optional<SurvivorRatioReading> readingOf(const engine::YearResult& y) {
  if (!y.survivorIncomeRatio || !y.survivorIncomeRatio->ifPrimaryDies || !y.survivorIncomeRatio->ifSpouseDies)
    return std::nullopt;
  const double p = *y.survivorIncomeRatio->ifPrimaryDies, s = *y.survivorIncomeRatio->ifSpouseDies;
  return SurvivorRatioReading{y.year, p, s, std::min(p, s)};
}

}  // namespace

plan::Plan withTierOneConversions(const plan::Plan& plan) {
  return withRothStrategy(plan, {plan::RothConversionStrategy::fillIrmaaThreshold, 0, 1});
}

std::optional<SurvivorRun> survivorRun(const plan::Plan& plan, const SearchContext& ctx, plan::IndividualId deceased,
                                       int64_t deathYear, bool withConversions) {
  SearchProgress progress(ctx, 1);
  const plan::Plan base = withConversions ? withTierOneConversions(plan) : plan;
  std::optional<engine::SimulationResult> r = tryProject(widowed(base, deceased, deathYear), ctx, progress);
  if (!r) return std::nullopt;
  SurvivorRun run{std::move(*r), {}};
  run.postDeath = taxByYear(run.result, deathYear);
  return run;
}

std::optional<SurvivorTaxDeltas> survivorTaxDeltas(const plan::Plan& plan, const SearchContext& ctx,
                                                   plan::IndividualId deceased) {
  const plan::Individual* person = nullptr;
  for (const plan::Individual& p : plan.individuals)
    if (p.id == deceased) person = &p;
  if (!person) return std::nullopt;
  SurvivorTaxDeltas out;
  out.individualId = deceased;
  out.individualName = person->name;
  out.birthYear = engine::yearOfDate(person->dateOfBirth).value_or(0);
  out.ageNow = ctx.currentYear - out.birthYear;

  // The last projected year is the plan's last (a start before the current year moves
  // to it with a shorter horizon, keeping the end).
  const int64_t lastYear = plan.retirement.startYear + plan.retirement.horizonYears - 1;
  const int64_t from = std::max(ctx.currentYear, plan.retirement.startYear);
  const int64_t to = std::min(out.birthYear + 100, lastYear);
  SearchProgress progress(ctx, 2 + 2 * std::max<int64_t>(0, to - from + 1));
  const plan::Plan converting = withTierOneConversions(plan);
  plan::Plan bothAlive = plan;
  bothAlive.retirement.survivorScenario = std::nullopt;
  plan::Plan bothAliveConverting = converting;
  bothAliveConverting.retirement.survivorScenario = std::nullopt;
  const auto base = tryProject(bothAlive, ctx, progress);
  const auto baseConv = tryProject(bothAliveConverting, ctx, progress);
  const TaxByYear baseMap = base ? taxByYear(*base) : TaxByYear{};
  const TaxByYear baseConvMap = baseConv ? taxByYear(*baseConv) : TaxByYear{};

  struct Runs {
    engine::SimulationResult plain;
    std::optional<engine::SimulationResult> conv;
  };
  std::map<int64_t, Runs> runs;
  for (int64_t y = from; y <= to; ++y) {
    auto plain = tryProject(widowed(plan, deceased, y), ctx, progress);
    auto conv = tryProject(widowed(converting, deceased, y), ctx, progress);
    if (!plain) continue;
    SurvivorDeathYear s;
    s.deceasedYear = y;
    s.deceasedAge = y - out.birthYear;
    const TaxByYear after = taxByYear(*plain, y);
    for (const engine::YearResult& r : plain->yearResults) {
      if (r.year <= y) continue;
      if (r.irmaa.tier) s.maxTier = std::max(s.maxTier, *r.irmaa.tier);
      if (r.irmaa.applies) {
        s.totalIrmaaPostDeath += r.irmaa.surchargeAnnual;
        if (r.irmaa.tier && *r.irmaa.tier > 1) ++s.yearsAtSurcharge;
      }
    }
    const YearTaxAndIrmaa extra = extraOver(after, baseMap);
    s.extraTaxPostDeath = whole(extra.tax);
    s.extraIrmaaPostDeath = whole(extra.irmaa);
    if (conv) {
      const YearTaxAndIrmaa extraConv = extraOver(taxByYear(*conv, y), baseConvMap);
      s.withConvExtraTaxPostDeath = whole(extraConv.tax);
      s.withConvExtraIrmaaPostDeath = whole(extraConv.irmaa);
    }
    s.totalIrmaaPostDeath = whole(s.totalIrmaaPostDeath);
    s.totalTax = whole(plain->summary.totalTaxesPaid);
    s.terminalBalance = whole(plain->summary.terminalBalance);
    out.scenarios.push_back(s);
    runs[y] = Runs{std::move(*plain), std::move(conv)};
  }

  out.anyTierTwoPlus =
      std::any_of(out.scenarios.begin(), out.scenarios.end(), [](const SurvivorDeathYear& s) { return s.maxTier > 1; });
  out.worstDeathYear = from;
  if (!out.scenarios.empty()) {
    const SurvivorDeathYear* worst = &out.scenarios.front();
    for (const SurvivorDeathYear& s : out.scenarios)
      if (s.extraTaxPostDeath + s.extraIrmaaPostDeath > worst->extraTaxPostDeath + worst->extraIrmaaPostDeath)
        worst = &s;
    out.worstDeathYear = worst->deceasedYear;
  }
  const auto it = runs.find(out.worstDeathYear);
  if (it == runs.end() || !it->second.conv) return out;
  const engine::SimulationResult& plain = it->second.plain;
  const engine::SimulationResult& conv = *it->second.conv;
  for (const engine::YearResult& y : plain.yearResults) {
    SurvivorTimelineRow row;
    row.year = y.year;
    row.agePrimary = y.ages.primary;
    row.ageSpouse = y.ages.spouse;
    const auto lumpSum = static_cast<size_t>(engine::IncomeCategory::lumpSum);
    row.incomeNoConv = whole(y.income.total - y.income.byCategory[lumpSum]);
    row.taxNoConv = whole(y.tax.total);
    row.irmaaNoConv = whole(irmaaOf(y));
    row.tradNoConv = whole(traditionalBalance(y));
    if (const engine::YearResult* c = survivorYearOf(conv, y.year)) {
      row.incomeConv = whole(c->income.total - c->income.byCategory[lumpSum]);
      row.taxConv = whole(c->tax.total);
      row.irmaaConv = whole(irmaaOf(*c));
      row.tradConv = whole(traditionalBalance(*c));
      row.rothConvConv = whole(c->rothConversionAmount);
    }
    out.totalsNoConv.tax += row.taxNoConv;
    out.totalsNoConv.irmaa += row.irmaaNoConv;
    out.totalsConv.tax += row.taxConv;
    out.totalsConv.irmaa += row.irmaaConv;
    if (!out.tradZeroYearConv && row.tradConv < 1000 && row.tradNoConv > 1000) out.tradZeroYearConv = row.year;
    out.worstTimeline.push_back(row);
  }
  return out;
}

std::string formatShortMoney(double amount) {
  const double size = std::fabs(amount);
  if (size >= 1000000) return "$" + toFixed(amount / 1000000, 2) + "M";
  if (size >= 1000) return "$" + toFixed(amount / 1000, 0) + "K";
  return "$" + groupedFixed(amount, 0);
}

std::optional<SurvivorRatioReading> survivorRatioAt(const engine::SimulationResult& result, int64_t year) {
  const std::vector<engine::YearResult>& rows = result.yearResults;
  if (rows.empty()) return std::nullopt;
  const engine::YearResult* at = nullptr;
  for (const engine::YearResult& y : rows)
    if (y.year >= year) {
      at = &y;
      break;
    }
  return readingOf(at ? *at : rows.front());
}

std::optional<SurvivorRatioReading> lowestSurvivorRatio(const engine::SimulationResult& result) {
  std::optional<SurvivorRatioReading> lowest;
  for (const engine::YearResult& y : result.yearResults) {
    const auto r = readingOf(y);
    if (r && (!lowest || r->low < lowest->low)) lowest = r;
  }
  return lowest;
}

}  // namespace vel::decisions
