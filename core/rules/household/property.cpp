/*
 * Works out what homes and rentals do to a household plan in a year: the cash and Schedule E
 * income of each rental, upkeep due on major items, and the outcome of planned sales.
 * setUpPropertySales must run first, because propertySalesForYear takes its sale prices,
 * depreciation and stepped-up bases from that set-up and sells nothing it cannot find there. The
 * year's debts and mortgage interest arrive as maps keyed by property id, and a missing id has its
 * own meaning in each. No state is kept here between calls, so the same inputs give the same year.
 */
#include "rules/household/property.hpp"

#include <algorithm>
#include <cmath>

#include "lib/dmath.hpp"
#include "rules/household/survivors.hpp"

namespace vel::engine {

double basisAtSale(double costBasis, const std::vector<BasisAdjustment>& adjustments, int64_t saleYear) {
  double basis = costBasis;
  // Adjustments dated after the sale are ignored, and a negative amount lowers the basis. With a
  // cost of 200000, +30000 in 2028 and +10000 in 2035, a 2030 sale uses 230000.
  for (const auto& adj : adjustments)
    if (adj.year <= saleYear) basis += adj.amount;
  return basis;
}

int64_t mortgageMonthsInYear(std::optional<int64_t> payoffYear, std::optional<int64_t> payoffMonth, int64_t year) {
  // Without a payoff year the mortgage runs on for good, and any payoff month is ignored.
  if (!payoffYear || year < *payoffYear) return 12;
  if (year > *payoffYear) return 0;
  if (!payoffMonth) return 12;
  return std::clamp<int64_t>(*payoffMonth, 0, 12);
}

double section121Limit(std::string_view effectiveFilingStatus, bool survivingSpouseWithinTwoYears) {
  if (effectiveFilingStatus == "MarriedFilingJointly" || survivingSpouseWithinTwoYears) return kSection121JointLimit;
  return kSection121SingleLimit;
}

bool survivingSpouseSaleWindow(std::string_view planFilingStatus, std::optional<int64_t> deathYear, int64_t saleYear) {
  if (planFilingStatus != "MarriedFilingJointly" || !deathYear) return false;
  // For a death in 2030, sales in 2030, 2031 and 2032 qualify. The first test keeps out sales made
  // before the death, whose negative difference would pass the second one.
  return saleYear >= *deathYear && saleYear - *deathYear <= 2;
}

std::optional<HomeSaleRecord> homeSaleForYear(const HomeSaleInput& in, int64_t year) {
  if (year != in.saleYear) return std::nullopt;
  HomeSaleRecord sale;
  sale.homeId = in.homeId;
  sale.description = in.description;
  sale.saleYear = in.saleYear;
  sale.grossProceeds = in.saleYearValue;
  sale.salesCommission = sale.grossProceeds * in.salesCommissionRate;
  const double amountRealized = sale.grossProceeds - sale.salesCommission;
  // An override replaces the cost and its adjustments together, so the adjustments must already be
  // in it; setUpPropertySales adds them before the step-up.
  sale.costBasis =
      in.basisOverride ? *in.basisOverride : basisAtSale(in.costBasis, in.costBasisAdjustments, in.saleYear);
  // A loss counts as zero gain. For a 900000 sale at 7 % commission, 837000 is realized; with a
  // basis of 300000 the gain is 537000, and a 500000 limit leaves 37000 taxable.
  sale.capitalGain = std::max(0.0, amountRealized - sale.costBasis);
  sale.excludedUnderSec121 = std::min(sale.capitalGain, in.exclusionLimit);
  sale.taxableGain = sale.capitalGain - sale.excludedUnderSec121;
  // A tracked debt wins even when it is zero, meaning paid off. The planned payoff figure serves
  // only when no running balance was supplied.
  sale.mortgagePayoff = in.trackedDebt ? *in.trackedDebt : in.mortgagePayoffAtSale;
  // At most one of net proceeds and unpaid debt is above zero. With 372000 realized against a
  // 390000 payoff, the proceeds are 0 and 18000 stays owed.
  sale.netProceeds = std::max(0.0, amountRealized - sale.mortgagePayoff);
  sale.unpaidDebt = std::max(0.0, sale.mortgagePayoff - amountRealized);
  return sale;
}

std::optional<RentalSaleRecord> rentalSaleForYear(const RentalSaleInput& in, int64_t year) {
  if (year != in.saleYear) return std::nullopt;
  RentalSaleRecord sale;
  sale.rentalId = in.rentalId;
  sale.description = in.description;
  sale.saleYear = in.saleYear;
  sale.grossProceeds = in.saleYearValue;
  sale.accumulatedDepreciation = in.saleYearAccumulatedDepreciation;
  sale.costBasis =
      in.basisOverride ? *in.basisOverride : basisAtSale(in.costBasis, in.costBasisAdjustments, in.saleYear);
  // Depreciation taken lowers the basis and so raises the gain, but the basis stops at zero.
  const double adjustedBasis = std::max(0.0, sale.costBasis - sale.accumulatedDepreciation);
  sale.salesCommission = sale.grossProceeds * in.salesCommissionRate;
  const double amountRealized = sale.grossProceeds - sale.salesCommission;
  // Kept signed here, because the split below needs the floor applied to each part. Selling at
  // 300000 with 21000 commission, a 200000 basis and 60000 depreciation gives 279000 - 140000 =
  // 139000: 60000 recaptured and 79000 remaining. A gain of only 40000 would all be recapture.
  const double gain = amountRealized - adjustedBasis;
  // Gain up to the depreciation taken is unrecaptured section 1250 gain (taxed at
  // up to 25 %); only the rest is ordinary long-term gain.
  sale.depreciationRecaptured = std::min(sale.accumulatedDepreciation, std::max(0.0, gain));
  sale.remainingLtcg = std::max(0.0, gain - sale.depreciationRecaptured);
  sale.capitalGain = std::max(0.0, gain);
  sale.mortgagePayoff = in.mortgagePayoff;
  sale.netProceeds = std::max(0.0, amountRealized - sale.mortgagePayoff);
  sale.unpaidDebt = std::max(0.0, sale.mortgagePayoff - amountRealized);
  return sale;
}

// Each sale's proceeds are already floored at zero, so a property sold under water does not reduce
// this sum. Its shortfall shows only in unpaidDebt, and a caller needs both figures for the full
// cash effect.
double SaleEvents::netProceeds() const {
  double total = 0;
  for (const auto& s : homeSales) total += s.netProceeds;
  for (const auto& s : rentalSales) total += s.netProceeds;
  return total;
}

double SaleEvents::unpaidDebt() const {
  double total = 0;
  for (const auto& s : homeSales) total += s.unpaidDebt;
  for (const auto& s : rentalSales) total += s.unpaidDebt;
  return total;
}

double SaleEvents::homeTaxableGain() const {
  double total = 0;
  for (const auto& s : homeSales) total += s.taxableGain;
  return total;
}

double SaleEvents::rentalRecapture() const {
  double total = 0;
  for (const auto& s : rentalSales) total += s.depreciationRecaptured;
  return total;
}

double SaleEvents::rentalRemainingLtcg() const {
  double total = 0;
  for (const auto& s : rentalSales) total += s.remainingLtcg;
  return total;
}

// A sale year already past gives zero years of growth, so the price is never discounted backwards.
// For example, 400000 at 3 % over two years becomes 424360.
double saleYearPrice(double expectedSalePriceTodayDollars, double appreciationRatePerYear, int64_t yearsToSale) {
  return expectedSalePriceTodayDollars *
         dmath::pow(1 + appreciationRatePerYear, static_cast<double>(std::max<int64_t>(0, yearsToSale)));
}

bool majorItemReplacedIn(const MajorItem& item, int64_t year) {
  // Items left out of the cash flow never count as replaced here, though nextReplacementYear and
  // the maintenance schedule still report them.
  if (!item.includeInCashflow || !item.installYear || !(item.expectedLifeYears > 0)) return false;
  const double distance = static_cast<double>(year - *item.installYear);
  // The installation itself is not a replacement, and without this test a distance of zero would
  // pass as a whole number of lives.
  if (distance <= 0) return false;
  const double lives = distance / item.expectedLifeYears;
  return lives == std::floor(lives);
}

std::optional<int64_t> nextReplacementYear(const MajorItem& item, int64_t year) {
  if (!item.installYear || !(item.expectedLifeYears > 0)) return std::nullopt;
  const double life = item.expectedLifeYears;
  // Rounding up finds the first replacement at or after the year. Installed in 2010 with a 15-year
  // life, 2030 gives 20 / 15, rounded up to 2 lives, hence 2040. The minimum of one life covers
  // items installed this year or later, which otherwise would fall due at installation.
  const double lives = std::max(1.0, std::ceil(static_cast<double>(year - *item.installYear) / life));
  return *item.installYear + static_cast<int64_t>(lives * life);
}

namespace {

// Names compared as a reader sorts them: letters without regard to case, then as written.
bool maintenanceNameBefore(const std::string& a, const std::string& b) {
  // Folds only the letters A to Z; other bytes compare unchanged.
  const auto lower = [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const char x = lower(static_cast<unsigned char>(a[i]));
    const char y = lower(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y;
  }
  // When one name begins with the other, the shorter comes first. Names that differ only in case
  // fall through to the plain comparison, which puts "Roof" before "roof" and keeps the order
  // strict, as sorting requires.
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

}  // namespace

std::vector<MaintenanceRow> maintenanceSchedule(const std::vector<NamedMajorItem>& items, int64_t year) {
  constexpr int64_t kScheduleYears = 30;
  std::vector<MaintenanceRow> rows;
  for (const NamedMajorItem& named : items) {
    const auto step = static_cast<int64_t>(named.item.expectedLifeYears);
    // The last year is included. For an item installed in 2010 with a 15-year life, a schedule
    // from 2030 lists 2040 and 2055, while 2070 lies beyond 2060.
    for (auto y = nextReplacementYear(named.item, year); y && *y <= year + kScheduleYears; *y += step) {
      MaintenanceRow row;
      row.year = *y;
      row.name = named.name;
      row.cost = named.item.replacementCostTodayDollars;
      row.inCashflow = named.item.includeInCashflow;
      rows.push_back(std::move(row));
      // A life under one year truncates to a step of zero, which would repeat the same year
      // forever; such an item gets one row.
      if (step <= 0) break;
    }
  }
  // Rows equal in year and name keep the order of the input items.
  std::stable_sort(rows.begin(), rows.end(), [](const MaintenanceRow& a, const MaintenanceRow& b) {
    return a.year != b.year ? a.year < b.year : maintenanceNameBefore(a.name, b.name);
  });
  return rows;
}

double scheduleENet(const RentalCashflow& cashflow, std::optional<double> interest) {
  // Without known interest the whole mortgage payment stays deducted, as it is already inside the
  // net.
  if (!interest) return std::max(0.0, cashflow.netBeforePassthrough);
  // A net of 3000 after 12000 of payments, with 8000 of interest, gives 3000 + 12000 - 8000 =
  // 7000. Depreciation is not deducted here; the totals report it separately.
  return std::max(0.0, cashflow.netBeforePassthrough + cashflow.mortgagePaymentThisYear - *interest);
}

// ---------------------------------------------------------------------------
// The plan's properties

namespace {

double compoundGrowth(double amount, double rate, int64_t years) {
  return amount * dmath::pow(1 + rate, static_cast<double>(std::max<int64_t>(0, years)));
}

}  // namespace

// Yields a yearly rate, not a growth factor. The rate tables are read by years since the plan's
// start, whereas the cash flow counts its growth years from the current year. An unknown kind,
// like "none", gives 0 and leaves rent flat.
double rentEscalationRate(const EscalationTerms& rule, const PropertyPlan& plan, int64_t year) {
  const int64_t offset = year - plan.startYear;
  if (rule.kind == "fixed") return rule.ratePerYear;
  // Rent follows the market, so the pension COLA rules escalate it at full inflation.
  if (rule.kind == "inflation" || rule.kind == "fers-cola" || rule.kind == "rrb-tier2-cola")
    return rateForYearOffset(plan.inflation, offset);
  if (rule.kind == "ssa-cola") return rateForYearOffset(plan.socialSecurityCola, offset);
  if (rule.kind == "career-stage") return rule.earlyRate;
  return 0;
}

RentalCashflow rentalCashflowForYear(const RentalPlan& r, const PropertyPlan& plan, int64_t year, int64_t currentYear) {
  RentalCashflow c;
  rentalCashflowForYear(r, plan, year, currentYear, c);
  return c;
}

void rentalCashflowForYear(const RentalPlan& r, const PropertyPlan& plan, int64_t year, int64_t currentYear,
                           RentalCashflow& c) {
  // The texts are written over the old ones, keeping their storage.
  c.rentalId = r.id;
  c.description = r.description;
  // The amounts are cleared before the sale check because the record may still hold another year's
  // figures. A rental already sold then reports zeros under its own id.
  c.grossIncomeAnnual = c.ongoingExpensesAnnual = c.plannedExpensesThisYear = c.netBeforePassthrough = 0;
  c.contributedToPlan = c.annualDepreciationDeduction = c.mortgagePaymentThisYear = 0;
  // The sale year itself still carries a full year of rent and expenses; the zeros begin the year
  // after.
  if (r.salePlan && year > r.salePlan->saleYear) return;
  const int64_t k = std::max<int64_t>(0, year - currentYear);
  const double todaysRent = r.monthlyRentalIncome * 12;
  c.grossIncomeAnnual = compoundGrowth(todaysRent, rentEscalationRate(r.rentEscalationRule, plan, year), k);
  // A percentage fee takes precedence over the fixed one and is based on today's rent, so it then
  // grows with the expense rate below rather than with the rent. A rent of 2000 a month at 0.08
  // gives 1920.
  const double mgmtFee = r.mgmtFeePercent > 0 ? todaysRent * r.mgmtFeePercent : r.annualMgmtFees;
  const double operating = compoundGrowth(
      r.annualTaxes + r.annualInsurance + r.annualRepairs + r.annualHoaFees + mgmtFee + r.monthlyRentalExpenses * 12,
      r.expensesIncreasePercent, k);
  if (r.mortgage)
    c.mortgagePaymentThisYear =
        r.mortgage->monthlyPayment *
        static_cast<double>(mortgageMonthsInYear(r.mortgage->payoffYear, r.mortgage->payoffMonth, year));
  // The mortgage payment joins after the growth step because it is a fixed dollar amount that must
  // not inflate.
  c.ongoingExpensesAnnual = operating + c.mortgagePaymentThisYear;
  const double i = rateForYearOffset(plan.inflation, year - plan.startYear);
  // Planned expenses and replacements are entered in today's dollars, so both grow at general
  // inflation instead of the rental's expense rate.
  for (const auto& e : r.plannedExpenses)
    if (e.year == year) c.plannedExpensesThisYear += compoundGrowth(e.amount, i, k);
  for (const auto& item : r.majorItems)
    if (majorItemReplacedIn(item, year))
      c.plannedExpensesThisYear += compoundGrowth(item.replacementCostTodayDollars, i, k);
  c.netBeforePassthrough = c.grossIncomeAnnual - c.ongoingExpensesAnnual - c.plannedExpensesThisYear;
  // A losing rental contributes nothing and draws nothing from the plan. The pass-through is a
  // fraction, where 1 hands over the whole net.
  c.contributedToPlan = std::max(0.0, c.netBeforePassthrough) * r.incomePassThroughPercent;
  c.annualDepreciationDeduction = r.annualDepreciationDeduction;
}

RentalTotals rentalCashflowTotals(const PropertyPlan& plan, int64_t year, int64_t currentYear,
                                  const std::map<std::string, double>& interestByRental) {
  RentalTotals t;
  rentalCashflowTotals(plan, year, currentYear, interestByRental, t);
  return t;
}

void rentalCashflowTotals(const PropertyPlan& plan, int64_t year, int64_t currentYear,
                          const std::map<std::string, double>& interestByRental, RentalTotals& t) {
  t.rentalIncomeForPlan = t.taxableScheduleENet = t.totalDepreciation = 0;
  t.perRental.clear();
  for (const auto& r : plan.rentals) {
    RentalCashflow& c = t.perRental.next();
    rentalCashflowForYear(r, plan, year, currentYear, c);
    const bool sold = r.salePlan && year > r.salePlan->saleYear;
    t.rentalIncomeForPlan += c.contributedToPlan;
    // Depreciation is read from the plan, so the sold test is needed to stop it after the sale
    // year.
    if (!sold) t.totalDepreciation += r.annualDepreciationDeduction;
    // A missing id differs from interest of zero: missing leaves the full payments deducted, while
    // zero adds them all back.
    const auto interest = interestByRental.find(r.id);
    t.taxableScheduleENet +=
        scheduleENet(c, interest == interestByRental.end() ? std::nullopt : std::optional<double>(interest->second));
  }
}

PropertySaleSetup setUpPropertySales(const PropertyPlan& plan, int64_t currentYear) {
  PropertySaleSetup setup;
  // Gathers what homes and rentals share for the basis step-up. It reads the death details
  // directly, so it is called only after a death year has been found.
  auto stepUp = [&](const std::string& ownedBy, double currentValue, double appreciation, double basisBefore,
                    double deprAtSale, double deprAtDeath) {
    PropertyStepUpInput in;
    in.ownedBy = ownedBy;
    in.deceasedId = *plan.deceasedId;
    in.state = plan.state;
    in.currentValue = currentValue;
    in.appreciationRatePerYear = appreciation;
    in.basisBefore = basisBefore;
    in.accumulatedDepreciationAtSale = deprAtSale;
    in.accumulatedDepreciationAtDeath = deprAtDeath;
    in.yearsFromTodayToDeath = *plan.deceasedYear - currentYear;
    return stepUpPropertyBasis(in);
  };
  for (const auto& h : plan.homes) {
    if (!h.salePlan) continue;
    const int64_t n = h.salePlan->saleYear - currentYear;
    setup.homeSaleYearValuesById[h.id] =
        saleYearPrice(h.salePlan->expectedSalePriceTodayDollars, h.appreciationRatePerYear, n);
    // A death in the sale year counts as coming before the sale. A later death leaves the basis
    // alone.
    if (plan.deceasedYear && *plan.deceasedYear <= h.salePlan->saleYear) {
      const auto s = stepUp(h.ownedBy, h.currentValue, h.appreciationRatePerYear,
                            basisAtSale(h.costBasis, h.costBasisAdjustments, h.salePlan->saleYear), 0, 0);
      // Without a stepped-up share no override is stored, and the sale computes its ordinary
      // basis. Homes and rentals share this map, so their ids must not collide.
      if (s.fraction > 0) setup.propertyBasisOverrideById[h.id] = s.adjustedBasis;
    }
  }
  for (const auto& r : plan.rentals) {
    if (!r.salePlan) continue;
    const int64_t n = r.salePlan->saleYear - currentYear;
    RentalSaleYearValue v;
    v.value = saleYearPrice(r.salePlan->expectedSalePriceTodayDollars, r.appreciationRatePerYear, n);
    // Depreciation keeps building until the sale: 40000 so far plus five years at 8000 makes
    // 80000.
    v.accumDepr =
        r.accumulatedDepreciation + static_cast<double>(std::max<int64_t>(0, n)) * r.annualDepreciationDeduction;
    if (plan.deceasedYear && *plan.deceasedYear <= r.salePlan->saleYear) {
      // Depreciation up to the death is counted separately from the total at the sale, since the
      // step-up takes both figures.
      const double deprAtDeath =
          r.accumulatedDepreciation +
          static_cast<double>(std::max<int64_t>(0, *plan.deceasedYear - currentYear)) * r.annualDepreciationDeduction;
      const auto s =
          stepUp(r.ownedBy, r.currentValue, r.appreciationRatePerYear,
                 basisAtSale(r.costBasis, r.costBasisAdjustments, r.salePlan->saleYear), v.accumDepr, deprAtDeath);
      if (s.fraction > 0) {
        setup.propertyBasisOverrideById[r.id] = s.adjustedBasis;
        // Basis and depreciation must be replaced together; a stepped-up basis with the old
        // depreciation would overstate the gain and the recapture.
        v.accumDepr = s.accumulatedDepreciationAtSale;
      }
    }
    setup.rentalSaleYearValuesById[r.id] = v;
  }
  return setup;
}

SaleEvents propertySalesForYear(const PropertyPlan& plan, int64_t year, const PropertySaleSetup& setup,
                                std::string_view effectiveFilingStatus,
                                const std::map<std::string, double>& homeDebtById,
                                const std::map<std::string, double>& rentalMortgageById) {
  SaleEvents events;
  const std::string_view filing =
      effectiveFilingStatus.empty() ? std::string_view(plan.filingStatus) : effectiveFilingStatus;
  // The survivor test uses the plan's own filing status, because the effective status may no
  // longer be joint after the death. The full limit then applies to each home sold this year.
  const double limit = section121Limit(filing, survivingSpouseSaleWindow(plan.filingStatus, plan.deceasedYear, year));
  auto find = [](const auto& map, const std::string& id) {
    const auto it = map.find(id);
    return it == map.end() ? std::nullopt : std::optional(it->second);
  };
  // Every home planned for this year sells, each with its own exclusion.
  for (const auto& h : plan.homes) {
    const auto value = find(setup.homeSaleYearValuesById, h.id);
    if (!h.salePlan || !value || year != h.salePlan->saleYear) continue;  // other years sell nothing
    HomeSaleInput in;
    in.homeId = h.id;
    in.description = h.description;
    in.saleYear = h.salePlan->saleYear;
    in.saleYearValue = *value;
    in.salesCommissionRate = h.salePlan->salesCommissionRate;
    in.costBasis = h.costBasis;
    in.costBasisAdjustments = h.costBasisAdjustments;
    in.basisOverride = find(setup.propertyBasisOverrideById, h.id);
    // Stays empty for a home without a running balance, which makes the sale fall back on the
    // planned payoff.
    in.trackedDebt = find(homeDebtById, h.id);
    in.mortgagePayoffAtSale = h.mortgagePayoffAtSale;
    in.exclusionLimit = limit;
    if (auto sale = homeSaleForYear(in, year)) events.homeSales.push_back(std::move(*sale));
  }
  for (const auto& r : plan.rentals) {
    const auto value = find(setup.rentalSaleYearValuesById, r.id);
    if (!r.salePlan || !value || year != r.salePlan->saleYear) continue;
    RentalSaleInput in;
    in.rentalId = r.id;
    in.description = r.description;
    in.saleYear = r.salePlan->saleYear;
    in.saleYearValue = value->value;
    in.saleYearAccumulatedDepreciation = value->accumDepr;
    in.salesCommissionRate = r.salePlan->salesCommissionRate;
    in.costBasis = r.costBasis;
    in.costBasisAdjustments = r.costBasisAdjustments;
    in.basisOverride = find(setup.propertyBasisOverrideById, r.id);
    // Unlike a home, a rental with no running principal is taken to owe nothing.
    in.mortgagePayoff = find(rentalMortgageById, r.id).value_or(0);
    if (auto sale = rentalSaleForYear(in, year)) events.rentalSales.push_back(std::move(*sale));
  }
  return events;
}

// Writes the yearly amounts unrounded, each under its field's name.
Json rentalCashflowJson(const RentalCashflow& c) {
  return Json{{"rentalId", c.rentalId},
              {"description", c.description},
              {"grossIncomeAnnual", c.grossIncomeAnnual},
              {"ongoingExpensesAnnual", c.ongoingExpensesAnnual},
              {"plannedExpensesThisYear", c.plannedExpensesThisYear},
              {"netBeforePassthrough", c.netBeforePassthrough},
              {"contributedToPlan", c.contributedToPlan},
              {"annualDepreciationDeduction", c.annualDepreciationDeduction},
              {"mortgagePaymentThisYear", c.mortgagePaymentThisYear}};
}

}  // namespace vel::engine
