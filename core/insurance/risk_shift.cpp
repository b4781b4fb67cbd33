/*
 * Replays a plan through historical return cohorts to set its present investment mix beside one
 * chosen by risk level and, when a premium is given, beside that chosen mix with an annuity bought
 * from the portfolio. computeRiskShift drives this, using allocationForRisk, currentPortfolioMix
 * and planWithConsideredAnnuity to prepare the mix or plan for each backtest. riskShiftYears is a
 * separate path: it runs one ordinary projection and lists the guaranteed income behind each
 * year's coverage. The caller's plan is never changed; the annuity case works on a copy.
 */
#include "insurance/risk_shift.hpp"

#include <algorithm>
#include <cmath>

#include "decisions/annuity.hpp"
#include "decisions/frame.hpp"
#include "health/coverage.hpp"
#include "lib/calendar.hpp"
#include "projection/compile.hpp"
#include "projection/simulate.hpp"
#include "projection/steps/growth.hpp"
#include "risk/backtest.hpp"
#include "risk/history.hpp"

namespace vel::insurance {
namespace {

double riskShiftHundredths(double x) { return std::round(x * 100) / 100; }

RiskShiftRun riskShiftRunOf(const risk::BacktestResult& r) {
  RiskShiftRun out;
  out.allocation = r.allocation;
  out.floorHoldRate = r.floorHoldRate;
  out.survivalRate = r.survivalRate;
  out.bands = r.bands;
  out.cohortCount = r.cohortCount;
  return out;
}

// The primary person's age in `year` (year minus birth year); none without a birth date.
std::optional<int64_t> riskShiftPrimaryAge(const plan::Plan& plan, int64_t year) {
  // A primary person whose birth date cannot be read is passed over, so the result is empty and
  // the caller picks its own default age.
  for (const plan::Individual& person : plan.individuals)
    if (person.id == plan::IndividualId::primary)
      if (const auto born = engine::yearOfDate(person.dateOfBirth)) return year - *born;
  return std::nullopt;
}

}  // namespace

risk::AssetMix allocationForRisk(double risk) {
  // A NaN or infinite risk becomes level 5 first, because clamping would let NaN through. Other
  // values are rounded and then held between 1 and 10, so 0.4 becomes 1.
  const double level = std::clamp(std::round(std::isfinite(risk) ? risk : 5), 1.0, 10.0);
  // A straight line from 30% stocks at level 1 to 90% at level 10. Level 5 gives 0.3 + 4/9 × 0.6 =
  // 0.567, which is rounded to 0.57 stocks and 0.43 bonds.
  const double stocks = 0.3 + (level - 1) / 9 * 0.6;
  return risk::AssetMix{.stocks = riskShiftHundredths(stocks), .bonds = riskShiftHundredths(1 - stocks), .cash = 0};
}

// Averages the mixes of the plan's investments weighted by balance. Glidepaths are read at the
// given year, while the balances are the ones in the plan today.
std::optional<risk::AssetMix> currentPortfolioMix(const plan::Plan& plan, int64_t year) {
  const engine::EnginePlan p = engine::compilePlan(plan);
  double weight = 0, stocks = 0, bonds = 0, cash = 0;
  for (size_t i = 0; i < p.investments.size(); ++i) {
    const engine::Investment& inv = p.investments[i];
    if (!(inv.balance > 0)) continue;
    std::optional<std::array<double, 3>> mix;
    // A glidepath takes precedence over a fixed allocation and has no cash part. Without any
    // person there is no age to read it at, so the fixed allocation is used if there is one.
    if (inv.glidepath && !p.persons.empty()) {
      // A joint account, or one whose owner is not a person of the plan, follows the first person.
      const int o = p.book.accounts[i].owner;
      const int owner = o >= 0 && o < static_cast<int>(p.persons.size()) ? o : 0;
      const double share = engine::glideShare(*inv.glidepath, static_cast<double>(year - p.persons[owner].birthYear));
      mix = std::array<double, 3>{share, 1 - share, 0};
    } else if (inv.allocation) {
      mix = inv.allocation;
    }
    // An investment with no known mix adds nothing to the weight either, so the average describes
    // only the known part. 300,000 at 60% stocks and 100,000 at 0% give 180,000 / 400,000, or 45%.
    if (!mix) continue;
    weight += inv.balance;
    stocks += inv.balance * (*mix)[0];
    bonds += inv.balance * (*mix)[1];
    cash += inv.balance * (*mix)[2];
  }
  if (!(weight > 0)) return std::nullopt;
  return risk::AssetMix{.stocks = stocks / weight, .bonds = bonds / weight, .cash = cash / weight};
}

plan::Plan planWithConsideredAnnuity(const plan::Plan& plan, double premium, double monthlyIncome) {
  double total = 0;
  for (const plan::Investment& inv : plan.investments)
    if (inv.balance > 0) total += inv.balance;
  // With no positive balance there is nothing to pay a premium from, so the plan comes back
  // unchanged and without the annuity income.
  if (!(total > 0)) return plan;
  plan::Plan copy = plan;
  // The premium is held between zero and the portfolio total, then taken from each positive
  // balance in the same proportion. A premium of 100,000 against 300,000 and 100,000 is a share of
  // 0.25 and leaves 225,000 and 75,000.
  const double share = std::min(std::max(0.0, premium), total) / total;
  for (plan::Investment& inv : copy.investments)
    if (inv.balance > 0) inv.balance = std::max(0.0, inv.balance - inv.balance * share);
  plan::RecurringIncome income;
  income.id = kRiskShiftAnnuityId;
  income.description = "Annuity being considered";
  income.attributedTo = plan::OwnerId::primary;
  income.monthlyAmountTodayDollars = monthlyIncome;
  // Payments begin in the retirement start year and have no stop year. With no escalation, the
  // monthly amount is not raised over time.
  income.startYear = plan.retirement.startYear;
  income.stopYear = std::nullopt;
  income.escalation = plan::EscalationRule{plan::NoEscalation{}};
  income.taxTreatment = plan::TaxTreatment::ordinary;
  copy.income.push_back(plan::IncomeStream{income});
  return copy;
}

std::vector<RiskShiftYear> riskShiftYears(const plan::Plan& plan, const refdata::RefDataHandle& refData,
                                          int64_t currentYear) {
  engine::SimulateOptions options;
  options.currentYear = currentYear;
  options.refData = refData;
  options.validateInput = false;
  engine::SimulationResult result;
  try {
    // An Error thrown while compiling or simulating gives an empty list, the same answer as a plan
    // with no coverage to report.
    result = engine::simulate(engine::compilePlan(plan), options);
  } catch (const Error&) { return {}; }
  const auto coverage = health::guaranteedIncomeCoverage(plan, result, currentYear);
  if (!coverage) return {};

  using engine::IncomeCategory;
  struct Kind {
    GuaranteedIncomeKind kind;
    const char* label;
    IncomeCategory category;
  };
  // Both the income categories that count as guaranteed and their order for equal amounts come
  // from this table.
  static constexpr Kind kKinds[] = {
      {GuaranteedIncomeKind::social_security, "Social Security", IncomeCategory::socialSecurity},
      {GuaranteedIncomeKind::pension, "Pension", IncomeCategory::pension},
      {GuaranteedIncomeKind::annuity, "Annuity", IncomeCategory::annuity},
      {GuaranteedIncomeKind::va_benefit, "VA benefits", IncomeCategory::vaBenefit},
  };
  // Years before retirement are dropped only if some year at or after the retirement start
  // remains. Otherwise the rows are all kept, so the filter cannot empty the list.
  const bool anyRetired =
      std::any_of(coverage->years.begin(), coverage->years.end(),
                  [&](const health::CoverageRow& r) { return r.year >= plan.retirement.startYear; });
  std::vector<RiskShiftYear> out;
  for (const health::CoverageRow& row : coverage->years) {
    if (anyRetired && row.year < plan.retirement.startYear) continue;
    RiskShiftYear y;
    y.year = row.year;
    y.age = row.age;
    y.coverageNet = row.coverageNet;
    y.required = row.required;
    y.gapAnnualNet = row.gapAnnualNet;
    // Coverage rows and projection years are matched by year number and not by position, so the
    // two lists need not line up.
    for (const engine::YearResult& r : result.yearResults) {
      if (r.year != row.year) continue;
      for (const Kind& k : kKinds) {
        const double amount = r.income.byCategory[static_cast<int>(k.category)];
        if (amount > 0) y.lines.push_back(GuaranteedIncomeLine{.kind = k.kind, .label = k.label, .amount = amount});
      }
    }
    // Largest income first. The stable sort keeps the table's order for ties, so equal Social
    // Security and pension amounts list Social Security first.
    std::stable_sort(y.lines.begin(), y.lines.end(),
                     [](const GuaranteedIncomeLine& a, const GuaranteedIncomeLine& b) { return a.amount > b.amount; });
    out.push_back(std::move(y));
  }
  return out;
}

RiskShiftResult computeRiskShift(const plan::Plan& plan, const refdata::RefDataHandle& refData,
                                 const RiskShiftArgs& args) {
  const risk::HistoricalReturnSeries& series = risk::historicalSeries().front();
  risk::ProjectionInputs inputs;
  inputs.refData = refData;
  const bool withAnnuity = args.annuityPremium > 0;
  const int64_t total = withAnnuity ? 3 : 2;
  int64_t done = 0;
  // Each run shares the same series, reference data and current year, so results differ only by
  // plan and mix. Progress is reported after the run, and a false answer throws, which discards
  // the results already worked out.
  const auto backtest = [&](const plan::Plan& p, const risk::AssetMix& mix) {
    risk::BacktestOptions o;
    o.allocation = mix;
    o.currentYear = args.currentYear;
    risk::BacktestResult r = risk::runCohortBacktest(p, inputs, series, o);
    if (args.onProgress && !args.onProgress(++done, total)) throw decisions::SearchStopped();
    return r;
  };

  RiskShiftResult out;
  const risk::AssetMix selectedMix = allocationForRisk(args.risk);
  const risk::BacktestResult selected = backtest(plan, selectedMix);
  // The present mix is read as of the retirement start year. If no investment has a known mix, the
  // default backtest allocation takes its place and the flag below records that.
  const std::optional<risk::AssetMix> current = currentPortfolioMix(plan, plan.retirement.startYear);
  out.baselineIsAppDefault = !current;
  out.baseline = riskShiftRunOf(backtest(plan, current.value_or(risk::defaultBacktestAllocation())));
  out.selected = riskShiftRunOf(selected);
  // The data range and the count of excluded cohorts come from the selected run and are reported
  // once for the whole result.
  out.dataRange = RiskShiftDataRange{.first = selected.dataRange.first, .last = selected.dataRange.last};
  out.seriesLabel = series.label;
  out.horizonYears = plan.retirement.horizonYears;
  // The start years whose whole horizon runs past the data's last year.
  out.excludedShortCohorts = selected.excludedShortCohorts;

  if (withAnnuity) {
    // The payout is estimated at the age reached in the retirement start year, when the income
    // begins, and at 65 if the birth date is unknown.
    const double age = static_cast<double>(riskShiftPrimaryAge(plan, plan.retirement.startYear).value_or(65));
    const decisions::PayoutEstimate estimate = decisions::estimateAnnuityPayout(
        args.annuityPremium, age, std::nullopt, decisions::AnnuityForm::lifeOnly, std::nullopt);
    RiskShiftAnnuity annuity;
    annuity.monthlyIncome = estimate.monthlyIncome;
    annuity.premium = args.annuityPremium;
    annuity.caveats = estimate.caveats;
    annuity.ageClamped = estimate.ageClamped;
    // Uses the selected mix and not the present one, so the difference between this side and the
    // selected run comes from the annuity alone.
    annuity.side = riskShiftRunOf(
        backtest(planWithConsideredAnnuity(plan, args.annuityPremium, estimate.monthlyIncome), selectedMix));
    out.annuity = std::move(annuity);
  }
  return out;
}

}  // namespace vel::insurance
