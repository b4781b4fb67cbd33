// The brochure's figures. Amounts are the projection's nominal dollars unless a field
// says today's; drawn values are rounded to whole dollars as the page's Math.round would.
#include "reports/brochure.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <type_traits>
#include <variant>

#include "health/major_events.hpp"
#include "health/summaries.hpp"
#include "lib/calendar.hpp"
#include "lib/dmath.hpp"
#include "lib/text.hpp"
#include "plan/estate_values.hpp"
#include "plan/values.hpp"
#include "projection/result_checks.hpp"
#include "reports/full_report.hpp"
#include "reports/full_report_strategy.hpp"
#include "rules/accounts/accounts.hpp"
#include "rules/benefits/rmd.hpp"
#include "rules/household/costs_household.hpp"

namespace vel::reports {

const std::vector<std::string>& brochureSectionOrder() {
  static const std::vector<std::string> order = {"projection-appendix",
                                                 "assumptions",
                                                 "timeline",
                                                 "timeline-gantt",
                                                 "net-worth",
                                                 "cashflow",
                                                 "budget",
                                                 "investments",
                                                 "equity-comp",
                                                 "roth-conversion",
                                                 "income",
                                                 "taxes",
                                                 "properties",
                                                 "family-commitments",
                                                 "estate",
                                                 "irmaa",
                                                 "glossary"};
  return order;
}

double brochureScaleMax(double x) {
  if (!(x > 0)) return 1;
  // The power of ten at or below x, found by steps so that native and wasm agree.
  double p = 1;
  while (p * 10 <= x) p *= 10;
  while (p > x) p /= 10;
  return std::ceil(x / p) * p;
}

std::vector<int64_t> brochureSnapshotRows(std::size_t n) {
  std::vector<int64_t> rows;
  if (n == 0) return rows;
  const auto last = static_cast<int64_t>(n - 1);
  rows.push_back(0);
  for (int64_t i = 2; i < last; i += 2) rows.push_back(i);
  if (rows.back() != last) rows.push_back(last);
  return rows;
}

std::vector<int64_t> brochureLabelledYears(std::size_t n) {
  std::vector<int64_t> out;
  const std::size_t step = chartLabelStep(n);
  for (std::size_t i = 0; i < n; ++i)
    if (i == 0 || i + 1 == n || i % step == 0) out.push_back(static_cast<int64_t>(i));
  return out;
}

std::optional<std::string> lightenColor(std::string_view hex, double t) {
  if (hex.size() != 7 || hex[0] != '#') return std::nullopt;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  static const char* const kHexDigits = "0123456789abcdef";
  std::string out = "#";
  for (std::size_t at = 1; at < 7; at += 2) {
    const int hi = digit(hex[at]), lo = digit(hex[at + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    const double c = hi * 16 + lo;
    const auto v = static_cast<int>(std::clamp(roundHalfUp(c + (255 - c) * t), 0.0, 255.0));
    out += kHexDigits[v / 16];
    out += kHexDigits[v % 16];
  }
  return out;
}

namespace {

using engine::Bucket;
using engine::IncomeCategory;

double brochureDrawn(double v) { return roundHalfUp(v); }

bool isTaxDeferredBucket(Bucket b) { return engine::isPreTaxDeferredBucket(b); }

bool isRothBucket(Bucket b) {
  switch (b) {
    case Bucket::rothIra:
    case Bucket::roth401k:
    case Bucket::rothTsp:
    case Bucket::roth403b:
    case Bucket::roth457b: return true;
    default: return false;
  }
}

double incomeOf(const engine::YearResult& y, IncomeCategory c) {
  return y.income.byCategory[static_cast<std::size_t>(c)];
}

BrochureYear brochureYearRow(const engine::YearResult& y) {
  BrochureYear r;
  r.year = y.year;
  r.primaryAge = y.ages.primary;
  r.spouseAge = y.ages.spouse;
  r.budget = y.budget;
  r.income = y.income.total;
  r.withdrawal = y.actualWithdrawal;
  r.tax = y.tax.total;
  r.magi = y.magi;
  if (y.irmaa.applies) r.irmaaTier = y.irmaa.tier;
  r.investments = y.endingTotalInvestments;
  r.netWorth = y.endingNetWorth;
  r.homeValues = y.endingHomeValues;
  r.rentalValues = y.endingRentalValues;
  for (int b = 0; b < engine::kBucketCount; ++b) {
    const auto bucket = static_cast<Bucket>(b);
    if (bucket == Bucket::taxable) r.taxable += y.endingBalances[b];
    else if (isTaxDeferredBucket(bucket)) r.taxDeferred += y.endingBalances[b];
    else if (isRothBucket(bucket)) r.roth += y.endingBalances[b];
  }
  r.rothConversion = y.rothConversionAmount;
  r.socialSecurity = incomeOf(y, IncomeCategory::socialSecurity);
  r.pension = incomeOf(y, IncomeCategory::pension);
  r.annuity = incomeOf(y, IncomeCategory::annuity);
  r.employment = incomeOf(y, IncomeCategory::employment);
  r.rental = incomeOf(y, IncomeCategory::rental);
  // Lump sums are left out of the yearly picture (they would dwarf every other bar).
  r.otherIncome = incomeOf(y, IncomeCategory::vaBenefit) + incomeOf(y, IncomeCategory::other);
  const engine::YearTax& t = y.tax;
  r.federalTax = t.ordinaryIncomeTaxFederal;
  r.stateTax = t.ordinaryIncomeTaxState;
  r.capitalGainsTax = t.longTermCapitalGainsTax + t.homeSaleCapitalGainsTax;
  r.netInvestmentTax = t.netInvestmentIncomeTax;
  r.otherTax = t.countyTax + t.cityTax + t.depreciationRecaptureTax;
  return r;
}

struct BrochureSeriesSpec {
  const char* key;
  const char* label;
  double BrochureYear::*field;
};

// A stacked chart of `specs` over the years, scaled from the largest yearly total of
// what is drawn (segments of 0 or less are not drawn).
BrochureChart brochureStackedChart(std::string id, const std::vector<BrochureYear>& years,
                                   const std::vector<BrochureSeriesSpec>& specs) {
  BrochureChart c;
  c.id = std::move(id);
  double largest = 0;
  for (const BrochureYear& y : years) {
    double total = 0;
    for (const BrochureSeriesSpec& s : specs) total += std::max(0.0, brochureDrawn(y.*(s.field)));
    largest = std::max(largest, total);
  }
  for (const BrochureSeriesSpec& s : specs) {
    BrochureSeries series{s.key, s.label, {}};
    for (const BrochureYear& y : years) series.values.push_back(brochureDrawn(y.*(s.field)));
    c.series.push_back(std::move(series));
  }
  c.scaleMax = brochureScaleMax(largest);
  return c;
}

void brochureFrame(BrochureChart& c, std::size_t n) {
  for (int q = 0; q <= 4; ++q) {
    const double v = c.scaleMax * q / 4;
    c.ticks.push_back({v, axisMoneyLabel(v)});
  }
  c.labelledYears = brochureLabelledYears(n);
}

BrochureChart brochureNetWorthChart(const std::vector<BrochureYear>& years) {
  BrochureChart c;
  c.id = "net-worth";
  BrochureSeries nw{"netWorth", "Net Worth (shaded)", {}}, inv{"investments", "Investments only (dashed)", {}};
  double largest = 0;
  for (const BrochureYear& y : years) {
    nw.values.push_back(brochureDrawn(y.netWorth));
    inv.values.push_back(brochureDrawn(y.investments));
    largest = std::max(largest, y.netWorth);  // the investments line may rise above it
  }
  c.series = {std::move(nw), std::move(inv)};
  c.scaleMax = brochureScaleMax(largest);
  return c;
}

// Each bucket the projection ever holds, in alphabetical order of its id.
BrochureChart brochureInvestmentsChart(const std::vector<engine::YearResult>& ys) {
  std::vector<std::pair<std::string, int>> held;
  for (int b = 0; b < engine::kBucketCount; ++b)
    if (std::any_of(ys.begin(), ys.end(), [&](const auto& y) { return y.endingBalances[b] != 0; }))
      held.emplace_back(std::string(engine::bucketId(static_cast<Bucket>(b))), b);
  std::sort(held.begin(), held.end());
  BrochureChart c;
  c.id = "investments";
  std::vector<double> totals(ys.size(), 0);
  for (const auto& [id, b] : held) {
    BrochureSeries s{id, id, {}};
    for (std::size_t i = 0; i < ys.size(); ++i) {
      const double v = brochureDrawn(ys[i].endingBalances[b]);
      s.values.push_back(v);
      totals[i] += std::max(0.0, v);
    }
    c.series.push_back(std::move(s));
  }
  double largest = 0;
  for (double t : totals) largest = std::max(largest, t);
  c.scaleMax = brochureScaleMax(largest);
  return c;
}

std::string brochureRate(double r) { return percent(r, 2) + "%"; }

// A rate schedule in words: the rate, or its range over the years it lists.
std::string brochureRateText(const plan::RateSchedule& s) {
  if (const auto* c = std::get_if<plan::ConstantRate>(&s.value)) return brochureRate(c->ratePerYear);
  const auto& p = std::get<plan::PerYearRate>(s.value);
  const auto [lo, hi] = std::minmax_element(p.ratesByYearOffset.begin(), p.ratesByYearOffset.end());
  const std::size_t n = p.ratesByYearOffset.size();
  const std::string range = *lo == *hi ? brochureRate(*lo) : brochureRate(*lo) + "–" + brochureRate(*hi);
  return "Variable: " + range + " over " + std::to_string(n) + " yr" + (n == 1 ? "" : "s") + ", " +
         (p.extrapolation == plan::RateExtrapolation::holdLast ? std::string("then holds last")
                                                               : "then " + brochureRate(p.defaultRate));
}

std::vector<BrochureLabelValue> brochureAssumptionRows(const plan::Plan& p, int64_t endYear) {
  const plan::RetirementSettings& r = p.retirement;
  std::vector<BrochureLabelValue> rows = {
      {"Retirement start year", std::to_string(r.startYear)},
      {"Planning horizon",
       std::to_string(r.horizonYears) + " years (" + std::to_string(r.startYear) + "–" + std::to_string(endYear) + ")"},
      {"Rate of return (target)", brochureRateText(r.targetReturn)},
      {"Inflation rate", brochureRateText(r.inflation)},
      {"SS COLA", brochureRateText(r.socialSecurityCola)},
      {"Health-cost inflation", brochureRate(r.healthInflationRate)}};
  const auto* ret = std::get_if<plan::ConstantRate>(&r.targetReturn.value);
  const auto* inf = std::get_if<plan::ConstantRate>(&r.inflation.value);
  rows.push_back({"Real return (ROR − inf)",
                  ret && inf ? brochureRate(ret->ratePerYear - inf->ratePerYear) : "Varies (see schedules)"});
  const auto ownReturn = std::count_if(p.investments.begin(), p.investments.end(), [](const plan::Investment& inv) {
    return inv.ratePerYear || inv.allocation || inv.glidepath;
  });
  if (ownReturn > 0)
    rows.push_back({"Per-account return overrides",
                    std::to_string(ownReturn) + (ownReturn == 1 ? " account" : " accounts") +
                        " use an allocation, glidepath, or per-account rate (not the plan target)"});
  std::string growth;
  for (const plan::Policy& pol : p.policies) {
    if (!(pol.growthRatePerYear > 0)) continue;
    if (!growth.empty()) growth += "; ";
    growth +=
        (pol.description.empty() ? std::string("policy") : pol.description) + " " + brochureRate(pol.growthRatePerYear);
  }
  if (!growth.empty()) rows.push_back({"Insurance policy growth", growth});
  rows.push_back({"Filing status", std::string(plan::toString(p.taxes.filingStatus))});
  rows.push_back({"State", p.taxes.state});
  if (p.taxes.county)
    rows.push_back({"County tax", p.taxes.county->name + " (" + brochureRate(p.taxes.county->flatRate) + ")"});
  if (p.taxes.city)
    rows.push_back({"City tax", p.taxes.city->name + " (" + brochureRate(p.taxes.city->flatRate) + ")"});
  rows.push_back({"Budget inflation mode",
                  r.budgetInflationMode == plan::BudgetInflationMode::uniform ? "Uniform" : "Per-line flags"});
  return rows;
}

std::string brochurePersonName(const plan::Plan& p, plan::OwnerId owner) {
  if (owner != plan::OwnerId::joint) {
    const std::size_t at = owner == plan::OwnerId::primary ? 0 : 1;
    if (at < p.individuals.size() && !p.individuals[at].name.empty()) return p.individuals[at].name;
  }
  return std::string(plan::toString(owner));
}

std::vector<BrochureIndividual> brochureIndividuals(const plan::Plan& p, int64_t currentYear, int64_t endYear) {
  std::vector<BrochureIndividual> rows;
  for (const plan::Individual& ind : p.individuals) {
    BrochureIndividual r;
    r.name = ind.name;
    r.dateOfBirth = ind.dateOfBirth;
    r.ageNow = engine::ageInYear(ind.dateOfBirth, static_cast<int>(currentYear));
    r.ageAtRetirement = engine::ageInYear(ind.dateOfBirth, static_cast<int>(p.retirement.startYear));
    r.rmdStartAge = benefits::rmdStartAgeOf({std::string(plan::toString(ind.id)), ind.dateOfBirth, std::nullopt});
    // The year of the 65th birthday: the birth year is the start year less the age then.
    r.medicareYear = p.retirement.startYear - r.ageAtRetirement + 65;
    const auto& survivor = p.retirement.survivorScenario;
    r.survivorScenario = survivor && survivor->deceasedId == ind.id;
    r.modeledThroughYear = r.survivorScenario ? survivor->deceasedYear : endYear;
    r.modeledThroughAge = engine::ageInYear(ind.dateOfBirth, static_cast<int>(r.modeledThroughYear));
    rows.push_back(std::move(r));
  }
  return rows;
}

// Every date-bounded budget item: budget lines with a start or stop year, vehicle loans
// and mortgages with a payoff year, and one-time events. Amounts are a year's, today's $.
std::vector<BrochureTimelineItem> brochureBudgetTimeline(const plan::Plan& p, int64_t endYear) {
  std::vector<BrochureTimelineItem> items;
  const int64_t start = p.retirement.startYear;
  for (const plan::BudgetLineItem& b : p.budget) {
    if (!b.startYear && !b.stopYear) continue;
    // The projection's own count of payments a year (every two weeks is 26).
    const std::optional<double> weeks =
        b.weekInterval ? std::optional<double>(static_cast<double>(*b.weekInterval)) : std::nullopt;
    const double times = plan::timesPerYear(plan::toString(b.frequency), b.frequencyMultiplier, weeks);
    items.push_back({b.description.empty() ? b.category : b.description, b.category, b.startYear.value_or(start),
                     b.stopYear.value_or(endYear), b.amount * times});
  }
  for (const plan::Vehicle& v : p.vehicles) {
    if (!(v.monthlyPayment > 0) || !v.loanPayoffYear) continue;
    std::string label = (v.make.empty() ? std::string() : v.make + " ") + v.description + " loan";
    const auto first = label.find_first_not_of(' ');
    label = first == std::string::npos ? std::string() : label.substr(first, label.find_last_not_of(' ') - first + 1);
    items.push_back({label, "Transport", start, *v.loanPayoffYear, v.monthlyPayment * 12});
  }
  for (const plan::Home& h : p.homes) {
    if (!h.mortgage || !h.mortgage->payoffYear || !(h.mortgage->monthlyPayment > 0)) continue;
    const std::string name = !h.description.empty() ? h.description : !h.addressLine.empty() ? h.addressLine : "Home";
    items.push_back({name + " mortgage", "Housing", start, *h.mortgage->payoffYear, h.mortgage->monthlyPayment * 12});
  }
  for (const plan::OneTimeEvent& e : p.oneTimeEvents)
    items.push_back({e.description.empty() ? std::string(plan::toString(e.category)) : e.description, "One-time",
                     e.year, e.year, e.amountTodayDollars});
  std::stable_sort(items.begin(), items.end(), [](const BrochureTimelineItem& a, const BrochureTimelineItem& b) {
    if (a.startYear != b.startYear) return a.startYear < b.startYear;
    return a.stopYear - a.startYear > b.stopYear - b.startYear;
  });
  return items;
}

BrochureBudget brochureBudgetOf(const engine::EnginePlan& compiled, int64_t year, int64_t currentYear) {
  BrochureBudget b;
  b.year = year;
  std::map<std::string, double> byCategory;
  for (const engine::BudgetLineAmount& l : engine::budgetAmountsForYear(compiled, year, currentYear)) {
    b.total += l.annual;
    (l.required ? b.required : b.optional) += l.annual;
    byCategory[l.category] += l.annual;
  }
  for (const auto& [category, amount] : byCategory) b.categories.push_back({category, brochureDrawn(amount)});
  std::stable_sort(b.categories.begin(), b.categories.end(),
                   [](const BrochureAmount& x, const BrochureAmount& y) { return x.amount > y.amount; });
  return b;
}

std::vector<BrochureIrmaaRow> brochureIrmaaRows(const std::vector<engine::YearResult>& ys) {
  std::vector<BrochureIrmaaRow> rows;
  for (const engine::YearResult& y : ys) {
    if (!y.irmaa.applies || !y.irmaa.tier || *y.irmaa.tier < 2) continue;
    BrochureIrmaaRow r;
    r.year = y.year;
    r.primaryAge = y.ages.primary;
    r.spouseAge = y.ages.spouse;
    r.incomeYear = y.irmaa.triggeredByMagiYear.value_or(y.year - 2);
    r.tier = *y.irmaa.tier;
    const auto& d = y.trace.irmaaDetail;
    r.priorMagi = d ? d->lookbackMagi : 0;
    r.enrolled = d ? d->enrollees : 1;
    r.partBMonthly = d ? d->partBPremiumMonthlyPerPerson : y.irmaa.partBPremiumMonthly;
    r.partDMonthly = d ? d->partDSurchargeMonthlyPerPerson : y.irmaa.partDSurchargeMonthly;
    r.annual = static_cast<double>(r.enrolled) * 12 * (r.partBMonthly + r.partDMonthly);
    rows.push_back(r);
  }
  return rows;
}

std::string brochurePayoff(const plan::Mortgage& m) {
  if (!m.payoffYear) return "—";
  std::string out = std::to_string(*m.payoffYear);
  if (m.payoffMonth) out += (*m.payoffMonth < 10 ? "/0" : "/") + std::to_string(*m.payoffMonth);
  return out;
}

std::string brochureRothStrategy(const plan::RothConversionSettings& s) {
  switch (s.strategy) {
    case plan::RothConversionStrategy::fillBracket:
      return "Fill to " + toFixed(s.targetRate * 100, 0) + "% marginal bracket";
    case plan::RothConversionStrategy::fillIrmaaThreshold:
      return "Fill to IRMAA Tier " + std::to_string(s.targetIrmaaTier) +
             " ceiling (safety buffer: " + formatMoney(static_cast<double>(s.irmaaSafetyBuffer)) + ")";
    case plan::RothConversionStrategy::none: break;
  }
  return "None";
}

std::string brochureIndividualName(const plan::Plan& p, plan::IndividualId id) {
  for (const plan::Individual& ind : p.individuals)
    if (ind.id == id && !ind.name.empty()) return ind.name;
  return std::string(plan::toString(id));
}

double brochureVestingShares(const std::vector<plan::VestingTranche>& schedule) {
  double shares = 0;
  for (const plan::VestingTranche& t : schedule) shares += t.sharesVesting;
  return shares;
}

// Each grant's shares and notional value at the price of its grant (or, for an ESPP,
// its purchase) day: not what the projection taxes, which follows the share price.
std::vector<BrochureEquityGrant> brochureEquityGrants(const plan::Plan& p) {
  std::vector<BrochureEquityGrant> rows;
  for (const plan::EquityGrant& grant : p.equityGrants) {
    BrochureEquityGrant r;
    std::visit(
        [&](const auto& g) {
          using G = std::decay_t<decltype(g)>;
          r.description = g.description;
          r.who = brochureIndividualName(p, g.attributedTo);
          if constexpr (std::is_same_v<G, plan::EsppGrant>) {
            r.kind = "espp";
            r.year = g.offeringStartYear;
            r.shares = g.shares;
            r.notional = g.shares * g.fmvPerShareAtPurchase;
            r.notes = "Purchase " + std::to_string(g.purchaseYear);
          } else {
            r.year = g.grantYear;
            r.shares = brochureVestingShares(g.vestingSchedule);
            r.notional = r.shares * g.fmvPerShareAtGrant;
            if constexpr (std::is_same_v<G, plan::RsuGrant>) {
              r.kind = "rsu";
              r.notes = g.sellAtVest ? "Sells at vest" : "Holds after vest";
            } else if constexpr (std::is_same_v<G, plan::NsoGrant>) {
              r.kind = "nso";
              r.strike = g.strikePrice;
              r.notes = g.sellAtExercise ? "Sells at exercise" : "Holds after exercise";
            } else {
              r.kind = "iso";
              r.strike = g.strikePrice;
              r.notes = "Planned sale " + std::to_string(g.plannedSaleYear);
            }
          }
        },
        grant.value);
    rows.push_back(std::move(r));
  }
  return rows;
}

}  // namespace

// The senior bonus deduction (IRC §151(f), 2025–2028 unless the plan's reference-data
// corrections move its end) and the Social Security trust-fund reduction, in words.
std::vector<BrochureLabelValue> brochurePolicyRows(const plan::Plan& p) {
  const auto& federal = p.settings.referenceDataUpdates.overrides.federal;
  const int64_t expiry = federal && federal->obbbaExpiryYear ? *federal->obbbaExpiryYear : 2028;
  const double bonus = federal && federal->obbbaBonusPerPerson ? *federal->obbbaBonusPerPerson : 6000;
  std::string eligible;
  for (const plan::Individual& ind : p.individuals) {
    const std::optional<int> born = engine::yearOfDate(ind.dateOfBirth);
    if (!born || *born > expiry - 65) continue;
    if (!eligible.empty()) eligible += ", ";
    eligible += ind.name.empty() ? std::string(plan::toString(ind.id)) : ind.name;
  }
  const std::string perPerson = "$" + formatNumber(bonus, 0) + "/person";
  std::vector<BrochureLabelValue> rows;
  rows.push_back({"OBBBA senior bonus deduction",
                  eligible.empty()
                      ? perPerson + " · expires after " + std::to_string(expiry) + " · no eligible individuals yet"
                      : perPerson + " · applies 2025–" + std::to_string(expiry) + " · " + eligible + " eligible"});
  const plan::SsReduction& cut = p.retirement.ssReduction;
  rows.push_back({"SS trust-fund haircut", cut.enabled ? toFixed(roundHalfUp(cut.percentReduction * 100), 0) +
                                                             "% benefit reduction from " +
                                                             std::to_string(cut.startYear) + " (enabled)"
                                                       : "Not modeled (assuming full scheduled benefits)"});
  return rows;
}

namespace {

std::string brochureHeirName(const plan::Plan& p, std::string_view id, const char* gone) {
  for (const plan::Heir& h : p.heirs)
    if (h.id == id) return h.name.empty() ? std::string("Unnamed heir") : h.name;
  return gone;
}

}  // namespace

// Heir shares and revocable trusts are today's values of the assets tagged to them; an
// irrevocable trust is estimated from the gifts that fund it; the projected estate is
// the last year's, net of the mortgages still owed (IRC §2053).
BrochureEstate brochureEstate(const plan::Plan& p, const engine::SimulationResult& result,
                              const refdata::RefDataHandle& refData, int64_t currentYear) {
  BrochureEstate e;
  e.heirCount = static_cast<int64_t>(p.heirs.size());
  e.trustCount = static_cast<int64_t>(p.trusts.size());
  for (const health::EstateAsset& a : health::estateAssets(p)) e.totalAssets += a.value;
  const plan::BequestGoal& goal = p.retirement.bequestGoal;
  if (goal.enabled && goal.amountTodayDollars > 0) e.bequestGoal = goal.amountTodayDollars;
  e.bequestKind = goal.kind == plan::BequestGoalKind::charity ? "Charitable" : "For heirs";

  const plan::EstateExemption x = plan::estateExemptionFor(p, refData);
  e.exemption = x.exemption;
  e.topRate = x.topRate;
  e.combined = p.taxes.filingStatus == plan::FilingStatus::MarriedFilingJointly;
  if (!result.yearResults.empty()) {
    e.projectedYear = result.yearResults.back().year;
    e.projectedEstate = engine::estateValue(result.yearResults.back());
  }

  const schema::OrderedMap<double> shares = health::heirTotals(p);
  for (const plan::Heir& h : p.heirs) {
    BrochureHeirRow r;
    r.name = h.name.empty() ? "Unnamed heir" : h.name;
    r.relationship = h.isCharity ? "Charity" : h.relationship.empty() ? "—" : h.relationship;
    const double* share = shares.find(h.id);
    r.share = share ? *share : 0;
    if (e.totalAssets != 0) r.sharePercent = r.share / e.totalAssets * 100;
    e.heirs.push_back(std::move(r));
  }
  e.distribution = health::heirDistribution(p);

  const schema::OrderedMap<double> tagged = health::trustTotals(p);
  const int64_t valueYear = e.projectedYear.value_or(currentYear);
  for (const plan::Trust& t : p.trusts) {
    BrochureTrustRow r;
    r.name = t.name.empty() ? "Unnamed trust" : t.name;
    const bool irrevocable = t.type == plan::TrustType::irrevocable;
    r.type = irrevocable ? "Irrevocable" : "Revocable";
    r.establishedYear = t.establishedYear;
    r.estimated = irrevocable;
    if (irrevocable) r.value = plan::trustValueInYear(t, p.lifetimeGifts, valueYear);
    else if (const double* v = tagged.find(t.id)) r.value = *v;
    for (const plan::BequestAllocation& al : t.beneficiaryAllocations) {
      if (!r.beneficiaries.empty()) r.beneficiaries += ", ";
      r.beneficiaries += brochureHeirName(p, al.heirId, "Removed heir") + " " + toFixed(al.percent * 100, 0) + "%";
    }
    if (r.beneficiaries.empty()) r.beneficiaries = "—";
    e.trusts.push_back(std::move(r));
  }

  for (const plan::LifetimeGift& g : p.lifetimeGifts) {
    if (!g.enabled) continue;
    BrochureGiftRow r;
    r.description = g.description.empty() ? "Untitled gift" : g.description;
    if (g.heirId && !g.heirId.value()->empty()) r.recipient = brochureHeirName(p, *g.heirId.value(), "Removed heir");
    else r.recipient = g.recipientName.empty() ? "—" : g.recipientName;
    r.annualToday = g.annualAmountTodayDollars;
    r.years = std::to_string(g.startYear) + (g.stopYear ? "–" + std::to_string(*g.stopYear) : "+");
    r.fundsTrust = "—";
    if (g.fundsTrustId && !g.fundsTrustId.value()->empty()) {
      r.fundsTrust = "Removed trust";
      for (const plan::Trust& t : p.trusts)
        if (t.id == *g.fundsTrustId.value()) r.fundsTrust = t.name.empty() ? "Unnamed trust" : t.name;
    }
    e.gifts.push_back(std::move(r));
  }
  e.linkedHeirs = linkedHeirRows(p);
  return e;
}

namespace {

bool brochureSectionShown(std::string_view id, const BrochureFigures& f, const plan::Plan& p) {
  if (id == "equity-comp") return !f.equityGrants.empty();
  if (id == "timeline-gantt") return !f.budgetTimeline.empty();
  if (id == "roth-conversion")
    return p.retirement.rothConversion.strategy != plan::RothConversionStrategy::none &&
           std::any_of(f.years.begin(), f.years.end(), [](const BrochureYear& y) { return y.rothConversion > 0; });
  if (id == "properties") return !p.homes.empty() || !p.rentals.empty();
  if (id == "irmaa") return !f.irmaa.empty();
  if (id == "family-commitments") return !f.familyCommitments.empty();
  if (id == "estate")
    return !p.heirs.empty() || !p.trusts.empty() || !f.estate.gifts.empty() || p.retirement.bequestGoal.enabled;
  return true;
}

}  // namespace

BrochureFigures brochureFigures(const std::optional<std::vector<std::string>>& sections, const BrochureInputs& in) {
  const plan::Plan& p = in.plan;
  const std::vector<engine::YearResult>& ys = in.result.yearResults;
  BrochureFigures f;
  f.currentYear = in.currentYear;
  f.startYear = p.retirement.startYear;
  f.retirementStartYear = p.retirement.startYear;
  f.horizonYears = p.retirement.horizonYears;
  f.horizonEndYear = f.startYear + f.horizonYears - 1;
  f.budgetYear = ys.empty() ? f.startYear : ys.front().year;

  // The cover's cards are the full report's bottom line.
  f.headline = fullReportFigures({}, {p, in.result, false, in.currentYear}).headline;
  for (const engine::YearResult& y : ys) f.years.push_back(brochureYearRow(y));
  f.snapshotRows = brochureSnapshotRows(ys.size());

  f.charts.push_back(brochureNetWorthChart(f.years));
  f.charts.push_back(brochureStackedChart("cashflow", f.years,
                                          {{"income", "Income", &BrochureYear::income},
                                           {"withdrawal", "Withdrawal", &BrochureYear::withdrawal},
                                           {"budget", "Budget", &BrochureYear::budget}}));
  f.charts.push_back(brochureInvestmentsChart(ys));
  f.charts.push_back(brochureStackedChart("income", f.years,
                                          {{"socialSecurity", "Social Security", &BrochureYear::socialSecurity},
                                           {"pension", "Pension", &BrochureYear::pension},
                                           {"annuity", "Annuity", &BrochureYear::annuity},
                                           {"employment", "Employment", &BrochureYear::employment},
                                           {"rental", "Rental", &BrochureYear::rental},
                                           {"other", "Other", &BrochureYear::otherIncome}}));
  f.charts.push_back(brochureStackedChart("taxes", f.years,
                                          {{"federal", "Federal", &BrochureYear::federalTax},
                                           {"state", "State", &BrochureYear::stateTax},
                                           {"capitalGains", "Cap. gains", &BrochureYear::capitalGainsTax},
                                           {"netInvestment", "Net inv. tax", &BrochureYear::netInvestmentTax},
                                           {"other", "Other", &BrochureYear::otherTax}}));
  for (BrochureChart& c : f.charts) brochureFrame(c, ys.size());

  f.individuals = brochureIndividuals(p, in.currentYear, f.horizonEndYear);
  f.assumptions = brochureAssumptionRows(p, f.horizonEndYear);
  f.events = health::listMajorEvents(p);
  f.eventCategories = health::majorEventCategories();
  f.budgetTimeline = brochureBudgetTimeline(p, f.horizonEndYear);
  f.budget = brochureBudgetOf(in.compiled, f.budgetYear, in.currentYear);

  std::map<std::string, double> buckets;
  for (const plan::Investment& inv : p.investments) buckets[std::string(plan::toString(inv.bucket))] += inv.balance;
  for (const auto& [bucket, balance] : buckets) f.startingBuckets.push_back({bucket, balance});

  f.equityGrants = brochureEquityGrants(p);
  f.rothStrategy = brochureRothStrategy(p.retirement.rothConversion);
  for (const plan::IncomeStream& stream : p.income)
    if (const auto* r = std::get_if<plan::RecurringIncome>(&stream.value))
      f.incomeStreams.push_back({r->description, brochurePersonName(p, r->attributedTo),
                                 std::string(plan::toString(r->taxTreatment)), r->monthlyAmountTodayDollars,
                                 r->startYear, r->stopYear});
  for (const plan::Home& h : p.homes) {
    BrochureHome r;
    r.description = h.description;
    r.currentValue = h.currentValue;
    r.costBasis = h.costBasis;
    r.appreciation = h.appreciationRatePerYear;
    r.payoff = "—";
    if (h.mortgage) {
      r.hasMortgage = true;
      r.mortgageBalance = h.mortgage->currentBalance.value_or(0);
      r.mortgageMonthly = h.mortgage->monthlyPayment;
      r.payoff = brochurePayoff(*h.mortgage);
    }
    if (h.salePlan) {
      r.saleYear = h.salePlan->saleYear;
      r.salePrice = h.salePlan->expectedSalePriceTodayDollars;
    }
    f.homes.push_back(std::move(r));
  }
  for (const plan::RentalProperty& r : p.rentals)
    f.rentals.push_back({r.description, r.currentValue, r.monthlyRentalIncome, r.costBasis, r.appreciationRatePerYear,
                         r.salePlan ? std::optional<int64_t>(r.salePlan->saleYear) : std::nullopt});
  f.policyAssumptions = brochurePolicyRows(p);
  f.familyCommitments = familyCommitmentRows(p);
  f.estate = brochureEstate(p, in.result, in.refData, in.currentYear);
  f.irmaa = brochureIrmaaRows(ys);

  for (const BrochureIndividual& ind : f.individuals)
    if (std::find(f.rmdStartAges.begin(), f.rmdStartAges.end(), ind.rmdStartAge) == f.rmdStartAges.end())
      f.rmdStartAges.push_back(ind.rmdStartAge);
  std::sort(f.rmdStartAges.begin(), f.rmdStartAges.end());
  f.rollover529LifetimeLimit = engine::kRollover529LifetimeLimit;

  for (const std::string& id : brochureSectionOrder()) {
    const bool chosen = !sections || std::find(sections->begin(), sections->end(), id) != sections->end();
    if (chosen && brochureSectionShown(id, f, p)) f.sections.push_back(id);
  }
  return f;
}

}  // namespace vel::reports
