// The full report's legacy sections. The estate is the final year's accounts, homes
// and rentals less what irrevocable trusts hold and the mortgages owed, in the plan's
// display dollars; the exemption test is made on the nominal amounts the law applies to.
#include "reports/full_report_legacy.hpp"

#include <algorithm>
#include <cmath>
#include <variant>

#include "lib/calendar.hpp"
#include "lib/schedule.hpp"
#include "plan/estate_values.hpp"
#include "projection/compile_helpers.hpp"
#include "projection/result_checks.hpp"
#include "reports/full_report_strategy.hpp"
#include "rules/accounts/accounts.hpp"
#include "rules/ssa/claim.hpp"
#include "rules/ssa/formulas.hpp"

namespace vel::reports {
namespace {

using engine::Bucket;

// Every pre-tax bucket an heir must drain as ordinary income.
bool legacyPreTaxBucket(Bucket b) { return engine::isPreTaxDeferredBucket(b); }

// Label and treatment point at string literals, so the table can be constexpr and nothing here
// owns memory.
struct LegacyBucketNote {
  Bucket bucket;
  const char* label;
  const char* treatment;
};

// Searched from the top by bucket, so row order carries no meaning for the report. A bucket
// without a row here still appears in the estate, through the fallback in legacyBucketAsset.
constexpr LegacyBucketNote kLegacyBucketNotes[] = {
    {Bucket::taxable, "Taxable brokerage", "Step-up in basis — heirs receive at FMV."},
    {Bucket::traditionalIra, "Traditional IRA",
     "Non-spouse heirs drain within 10 years; each withdrawal ordinary income."},
    {Bucket::k401, "401(k)", "10-year drain; withdrawals ordinary income to heir."},
    {Bucket::rothIra, "Roth IRA", "10-year drain, but qualified withdrawals tax-free to heir."},
    {Bucket::roth401k, "Roth 401(k)", "10-year drain, tax-free if seasoned."},
    {Bucket::annuityCashValue, "Annuity (cash value)", "Ordinary income on gain above basis at death."},
    {Bucket::hsa, "HSA", "Spouse rolls over tax-free; otherwise ordinary income in year of death."},
    {Bucket::s529, "529 Education Savings",
     "Generally outside the taxable estate; control passes to the named successor owner, not by will."},
};

// Takes a value already scaled to the display dollars; it only attaches the wording.
ReportEstateAsset legacyBucketAsset(Bucket b, double value) {
  for (const LegacyBucketNote& n : kLegacyBucketNotes)
    if (n.bucket == b) return {n.label, value, n.treatment};
  // A bucket missing from the notes keeps its amount and is shown under its engine id, with a dash
  // for the treatment, rather than dropping out of the list.
  return {std::string(engine::bucketId(b)), value, "—"};
}

// One dollar of `year` in today's dollars, by the plan's inflation.
double legacyTodayFactor(const plan::Plan& p, int64_t year, int64_t currentYear) {
  // The reciprocal of the growth factor: if prices grow by 1.25 up to `year`, one dollar of that
  // year counts as 1 / 1.25 = 0.80 today.
  return 1 / engine::inflationFactorToYear(engine::rateTableOf(p.retirement.inflation), p.retirement.startYear, year,
                                           currentYear);
}

}  // namespace

// The balance comes from the result's summary and the breakdown from the last projected year. Only
// terminalToday is deflated; terminalBalance and the buckets stay in that final year's dollars.
std::optional<ReportBequestSection> bequestSection(const plan::Plan& p, const engine::SimulationResult& r,
                                                   int64_t currentYear) {
  const plan::BequestGoal& goal = p.retirement.bequestGoal;
  if (!goal.enabled) return std::nullopt;
  ReportBequestSection s;
  s.goal = goal.amountTodayDollars;
  s.kind = std::string(plan::toString(goal.kind));
  s.terminalBalance = r.summary.terminalBalance;
  s.terminalToday = s.terminalBalance * legacyTodayFactor(p, r.summary.terminalYear, currentYear);
  // Both sides are in today's dollars. A balance of 1,000,000 at a factor of 0.5 is 500,000, so a
  // goal of 400,000 leaves +100,000; a negative result is a shortfall.
  s.difference = s.terminalToday - s.goal;
  // With no projected years the section is still returned, with an empty bucket list.
  if (!r.yearResults.empty()) {
    const engine::YearResult& last = r.yearResults.back();
    // The loop index doubles as the Bucket value and the index into endingBalances, so the
    // enumerators must run from 0 to kBucketCount - 1.
    for (int b = 0; b < engine::kBucketCount; ++b)
      if (last.endingBalances[b] != 0)
        s.buckets.push_back({std::string(engine::bucketId(static_cast<Bucket>(b))), last.endingBalances[b]});
  }
  return s;
}

// Everything is added up in the final year's nominal dollars first, and `shown` is applied only
// when a figure is stored. Keep that order: the exemption test needs the unscaled total.
std::optional<ReportEstateSection> estateSection(const plan::Plan& p, const engine::SimulationResult& r,
                                                 const refdata::RefDataHandle& refData, int64_t currentYear) {
  if (r.yearResults.empty()) return std::nullopt;
  const engine::YearResult& last = r.yearResults.back();
  ReportEstateSection s;
  s.year = last.year;
  s.todayDollars = p.settings.displayMode == plan::DisplayMode::today;
  // 1 leaves the figures in the final year's own dollars when the plan is not displayed in today's
  // dollars.
  const double shown = s.todayDollars ? legacyTodayFactor(p, s.year, currentYear) : 1;

  std::vector<std::pair<Bucket, double>> held;
  double investments = 0, preTax = 0;
  for (int b = 0; b < engine::kBucketCount; ++b) {
    const double v = last.endingBalances[b];
    // Written as a negated test so that a NaN balance is skipped along with zero and negative
    // ones.
    if (!(v > 0)) continue;
    held.emplace_back(static_cast<Bucket>(b), v);
    investments += v;
    if (legacyPreTaxBucket(static_cast<Bucket>(b))) preTax += v;
  }
  // Largest holding first; the stable sort leaves equal balances in bucket order.
  std::stable_sort(held.begin(), held.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  const double homes = last.endingHomeValues, rentals = last.endingRentalValues;
  // What irrevocable trusts hold is outside the estate, and the mortgages still owed are
  // its debts (IRC §2053): the total is the projection's own estate value of the year.
  const double inTrusts = std::max(0.0, last.endingLockedInTrusts);
  const double owed = last.endingMortgagePrincipal;
  const double total = engine::estateValue(last);

  const plan::EstateExemption x = plan::estateExemptionFor(p, refData);
  s.exemption = x.exemption;
  s.topRate = x.topRate;
  s.combined = p.taxes.filingStatus == plan::FilingStatus::MarriedFilingJointly;
  // Strictly greater: an estate exactly equal to the exemption does not exceed it.
  s.exceeds = total > x.exemption;  // the law's test, on the nominal estate
  s.heirRate = p.retirement.heirAssumedTaxRate;

  s.total = total * shown;
  s.investments = investments * shown;
  s.realEstate = (homes + rentals) * shown;
  // Accounts come first in the sorted order, then homes and rentals, then the deductions, which
  // are entered as negative amounts so that the list reads as a sum.
  for (const auto& [bucket, value] : held) s.assets.push_back(legacyBucketAsset(bucket, value * shown));
  if (homes > 0)
    s.assets.push_back(
        {"Primary home", homes * shown, "Stepped-up basis — heirs sell at FMV with no capital-gains exposure."});
  if (rentals > 0)
    s.assets.push_back({"Rental properties", rentals * shown, "Stepped-up basis; depreciation recapture reset."});
  if (inTrusts > 0)
    s.assets.push_back(
        {"Held in irrevocable trusts", -inTrusts * shown, "Outside the estate; passes under the trust's own terms."});
  if (owed != 0) s.assets.push_back({"Mortgages owed", -owed * shown, "Paid from the estate before heirs inherit."});

  s.taxDeferred = preTax * shown;
  s.heirIraTax = s.taxDeferred * s.heirRate;
  // The drain is modelled as ten equal withdrawals without growth, in the ten years after the
  // final one. With 500,000 and an heir rate of 0.24, each year shows 50,000 withdrawn, 12,000 tax
  // and 38,000 kept, and the ten taxes add up to heirIraTax, 120,000.
  if (s.taxDeferred > 0) {
    const double w = s.taxDeferred / 10;
    for (int64_t k = 1; k <= 10; ++k) s.drawdown.push_back({s.year + k, w, w * s.heirRate, w - w * s.heirRate});
  }
  s.linkedHeirs = linkedHeirRows(p);
  return s;
}

// The Social Security optimizer. Benefits are today's dollars before COLA, as on an SSA
// statement; the best age compares the benefits received to age 90 with the plan's
// first-year COLA.
namespace {

constexpr double kOptimizerEndAge = 90;

// Returns a pointer into the plan's own list, so it must not outlive the plan. Null when the owner
// is neither primary nor spouse, or when the plan has no such person.
const plan::Individual* optimizerPerson(const plan::Plan& p, plan::OwnerId owner) {
  for (const plan::Individual& ind : p.individuals)
    if ((ind.id == plan::IndividualId::primary && owner == plan::OwnerId::primary) ||
        (ind.id == plan::IndividualId::spouse && owner == plan::OwnerId::spouse))
      return &ind;
  return nullptr;
}

// Ages are fractional years, so they are compared as whole months: 66.99 and 67 both round to 804
// months and match.
bool optimizerSameMonthAge(double a, double b) { return std::lround(a * 12) == std::lround(b * 12); }

}  // namespace

ReportSsOptimizerSection ssOptimizerSection(const plan::Plan& p) {
  ReportSsOptimizerSection s;
  // The rate at offset 0 is used for the whole comparison, even if the plan's COLA table changes
  // in later years.
  s.cola = engine::rateForYearOffset(engine::rateTableOf(p.retirement.socialSecurityCola), 0);
  for (const plan::IncomeStream& stream : p.income) {
    const auto* r = std::get_if<plan::RecurringIncome>(&stream.value);
    if (!r || r->taxTreatment != plan::TaxTreatment::social_security) continue;
    // Counted before the checks below, so streamCount can be larger than the number of streams
    // listed: one without a PIA, a matching person or a readable birth date is counted but gets no
    // table.
    ++s.streamCount;
    const double pia = r->ssaPia.value_or(0);
    const plan::Individual* person = optimizerPerson(p, r->attributedTo);
    if (!(pia > 0) || !person) continue;
    const std::optional<int> born = engine::yearOfDate(person->dateOfBirth);
    if (!born) continue;
    ReportClaimStream c;
    c.title = (r->description.empty() ? std::string("Social Security") : r->description) + " — " + person->name;
    c.pia = pia;
    c.fra = ssa::fraFromBirthYear(*born, person->dateOfBirth);
    c.fraText = ssa::formatClaimAge(c.fra);
    // The plan stores the claim age as optional whole numbers; this widens them to double and
    // keeps an unset value unset.
    const auto whole = [](std::optional<int64_t> v) {
      return v ? std::optional<double>(static_cast<double>(*v)) : std::nullopt;
    };
    // Stays empty when no claim age can be derived; no row is then marked "current".
    c.planAge = ssa::streamClaimAge(whole(r->ssaClaimAge), whole(r->ssaClaimAgeMonths));
    if (c.planAge) c.planAgeText = ssa::formatClaimAge(*c.planAge);
    c.bestAge = ssa::bestClaimAgeByCumulative(pia, c.fra, s.cola, kOptimizerEndAge).recommendedAge;
    c.bestAgeText = ssa::formatClaimAge(c.bestAge);
    for (const ssa::ClaimAgeRow& row : ssa::claimAgeTable(pia, c.fra)) {
      ReportClaimAgeRow out;
      out.age = row.age;
      out.ageText = ssa::formatClaimAge(row.age);
      // A row carries one marker, and the order of the tests sets the precedence: if the plan
      // already claims at the best age, that row reads "current", not "best".
      if (c.planAge && optimizerSameMonthAge(row.age, *c.planAge)) out.marker = "current";
      else if (row.age == c.bestAge) out.marker = "best";
      else if (row.isFra) out.marker = "fra";
      out.monthly = row.monthlyBenefit;
      out.annual = row.annualBenefit;
      out.factor = row.factor;
      out.breakEvenVsFra = row.breakEvenVsFra;
      out.breakEvenVs62 = row.breakEvenVs62;
      c.rows.push_back(std::move(out));
    }
    s.streams.push_back(std::move(c));
  }
  return s;
}

}  // namespace vel::reports
