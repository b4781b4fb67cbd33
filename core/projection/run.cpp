#include "projection/run.hpp"

#include <algorithm>
#include <cmath>

#include "lib/text.hpp"
#include "projection/steps/budget.hpp"
#include "projection/steps/equity.hpp"
#include "projection/steps/inherited.hpp"
#include "projection/steps/survivors.hpp"
#include "rules/household/contributions.hpp"
#include "rules/tax/federal.hpp"

namespace vel::engine {

namespace {

using Sev = projection::Severity;

std::optional<ssa::FamilyMaximumBend> familyMaximumBendOf(const refdata::RefDataHandle& ref) {
  if (!ref || !ref->typed.parameters || !ref->typed.parameters->socialSecurity.familyMaximumBend) return std::nullopt;
  const auto& b = *ref->typed.parameters->socialSecurity.familyMaximumBend;
  return ssa::FamilyMaximumBend{b.first, b.second, b.third};
}

}  // namespace

Run::Run(const EnginePlan& plan, const SimulateOptions& opt, int64_t currentYear, int64_t firstYear)
    : p_(plan), opt_(opt), currentYear_(currentYear), firstYear_(firstYear),
      ref_(opt.refData ? opt.refData : refdata::bundledRefData()),
      tables_(runTables(*ref_, plan.taxes.state, plan.loopTax.state)), federal_(tables_->bundle->federal),
      states_(tables_->states), payrollTables_{tables_->bundle->contributions, tables_->bundle->ssParameters,
                                               &tables_->bundle->awi, tables_->bundle->wageBaseYear},
      iraLimit_(tables_->bundle->iraLimit),
      qlacLimit_(tables_->bundle->qlacLimit), medicaid_{tables_->bundle->medicaidStandards, tables_->medicaidRules,
                                                        tables_->ltcPartnership},
      premiumCredit_(tables_->bundle->premiumCredit),
      incomeProjector_(plan, familyMaximumBendOf(opt.refData ? opt.refData : refdata::bundledRefData())) {
  if (p_.survivor)
    survivorContext_ = {p_.survivor->deceasedId, p_.survivor->applySsaSurvivorBenefit, p_.survivor->year};
}

SimulationResult Run::run() {
  setUp();
  for (int64_t year = firstYear_; year < p_.startYear + p_.horizonYears; ++year) runYear(year);
  summarise(outcome_, result_);
  return std::move(result_);
}

void Run::diag(int64_t year, projection::Severity sev, const char* code, std::string message) {
  result_.diagnostics.push_back({year, sev, code, std::move(message)});
}

void Run::setUp() {
  // Balances entered today, carried to the start year when the run does not walk
  // those years itself.
  const int64_t n = p_.startYear - currentYear_;
  const bool escalate = !(p_.simulateFromCurrentYear && n > 0) && n > 0;
  const std::size_t count = p_.investments.size();
  startBalances_.assign(count, 0);
  for (std::size_t i = 0; i < count; ++i) {
    double bal = p_.investments[i].balance;
    if (escalate)
      for (int64_t k = -n; k < 0; ++k) bal *= 1 + netReturn(p_, i, rateForYearOffset(p_.targetReturn, k), std::nullopt);
    startBalances_[i] = bal;
  }
  led_.balances.assign(count, 0);
  led_.taxableBasis.assign(count, 0);
  led_.annuityBasis.assign(count, 0);
  for (std::size_t i = 0; i < count; ++i) {
    const AccountInfo& a = p_.book.accounts[i];
    const Investment& inv = p_.investments[i];
    const double bal = startBalances_[i];
    if (isBasisSplitBucket(a.bucket)) {
      const double basis = inv.costBasis ? std::min(*inv.costBasis, bal) : bal;
      led_.taxableBasisTotal += basis;
      if (!a.inherited) led_.taxableBasis[i] = basis;
    }
    if (isExclusionRatioBucket(a.bucket)) {
      const double basis = inv.annuityBasis ? std::min(*inv.annuityBasis, bal) : bal;
      led_.annuityBasisTotal += basis;
      if (!a.inherited) led_.annuityBasis[i] = basis;
    }
    if (isIraBucket(a.bucket) && inv.iraBasis) led_.iraBasis += std::min(*inv.iraBasis, bal);
    if (a.inherited) {
      // Inherited deferred and Roth accounts are drawn down apart from the buckets.
      if (!(isDeferredOrRothBucket(a.bucket) && bal > 0)) led_.buckets[index(a.bucket)] += bal;
      continue;
    }
    led_.balances[i] = bal;
    led_.buckets[index(a.bucket)] += bal;
  }
  setUpInherited(p_, startBalances_, inherited_, result_.diagnostics);
  result_.summary.startingTotalInvestments = sumBalances(led_.buckets) + inheritedTotal(inherited_);

  // Prior year-end deferred balances per person.
  led_.taxDeferredByPerson.assign(p_.persons.size(), 0);
  deferredChangeByOwner(AccountVector(count, 0), led_.balances, p_.book, bucketTracksDeferredBasis,
                        withdrawals_.change);
  led_.taxDeferredByPerson = withdrawals_.change;

  setUpProperty(p_, currentYear_, escalate ? n : 0, property_);
  riders_.byAccount.assign(p_.investments.size(), std::nullopt);
  for (const Person& person : p_.persons) riders_.birthYears.push_back(person.birthYear);
  for (const EnginePlan::Policy& policy : p_.policies)
    policies_.push_back({policy.cashValue, policy.growthRatePerYear});
  for (double c : p_.cashBalances) cashTotal_ += c;

  // The terms in this order, as the year-end net worth adds them.
  double startNetWorth = result_.summary.startingTotalInvestments + cashTotal_;
  for (const HomeState& h : property_.homes) startNetWorth += h.value;
  for (const RentalState& r : property_.rentals) startNetWorth += r.value;
  for (const RentalState& r : property_.rentals) startNetWorth -= r.mortgage;
  for (const VehicleState& v : property_.vehicles) startNetWorth += v.value;
  for (const PolicyState& policy : policies_) startNetWorth += policy.value;
  for (const HomeState& h : property_.homes) startNetWorth -= h.mortgage;
  for (const HomeState& h : property_.homes) startNetWorth -= h.heloc;
  for (const HomeState& h : property_.homes) startNetWorth -= h.reverseMortgage;
  for (const VehicleState& v : property_.vehicles) startNetWorth -= v.loan;
  outcome_.peak = startNetWorth;
  outcome_.peakYear = firstYear_;

  setUpTaxes();

  // MAGI of the look-back years before the start: none earned (0) unless the plan
  // records it; entries from the start year on would shadow the projection's own.
  const int64_t lookbackStart = p_.startYear - ref_->typed.irmaa.magiLookbackYears;
  magiByYear_.cover(std::min(firstYear_, lookbackStart), p_.startYear + p_.horizonYears - 1);
  for (int64_t y = lookbackStart; y < p_.startYear; ++y) magiByYear_.set(y, 0);
  // Recorded years before the earliest look-back are never read.
  for (const PriorMagi& m : p_.priorYearMagi)
    if (m.year < p_.startYear && m.year >= std::min(firstYear_, p_.startYear) - ref_->typed.irmaa.magiLookbackYears)
      magiByYear_.set(m.year, m.magi);
  for (const PriorMagi& m : p_.priorYearMagi)
    if (m.year >= p_.startYear)
      diag(m.year, Sev::warning, "PRIOR_MAGI_IGNORED",
           "priorYearMagi entry for " + std::to_string(m.year) + " (= " + dollars(m.magi) +
               ") was ignored because that year is at or after the plan's startYear (" + std::to_string(p_.startYear) +
               "). priorYearMagi is for pre-retirement years only; the engine computes MAGI for retirement years "
               "from the projection itself.");
  spousalTopUpCheck();

  withdrawals_.snapshot.assign(count, 0);
  withdrawals_.roth.snapshot.assign(count, 0);
  withdrawals_.roth.byAccount.assign(count, 0);
  growth_.opening.assign(count, 0);
  withdrawals_.rmdByPerson.assign(p_.persons.size(), 0);
  result_.yearResults.reserve(
      static_cast<std::size_t>(std::max<int64_t>(0, p_.startYear + p_.horizonYears - firstYear_)));
}

void Run::setUpTaxes() {
  setUpRmds(p_, rmd_);
  taxIn_.currentYear = currentYear_;
  taxIn_.effectiveTaxes = &taxesYear_;
  taxIn_.federalThisYear = federalYear_;
  taxIn_.federalSourceYear = static_cast<double>(federal_.year);
  taxIn_.states = &states_;
  taxIn_.book = &p_.book;
  taxIn_.wantTrace = opt_.trace;
  taxIn_.settings = p_.loopTax.taxSettings;
  tax::EarlyWithdrawalPenaltyInput& penalty = withdrawals_.penalty.in;
  penalty.book = &p_.book;
  penalty.accounts = p_.loopTax.penaltyAccounts;
  for (const Person& person : p_.persons) penalty.dateOfBirthByPerson.push_back(person.dateOfBirth);
  penalty.rothConversionByAccount = &withdrawals_.roth.byAccount;
  penalty.tdBalancesYearStart = &withdrawals_.snapshot;
  penalty.accountBalances = &led_.balances;
  penalty.diagnostics = &withdrawals_.penalty.diagnostics;
  led_.rothBasisConsumed.assign(p_.book.accounts.size(), 0);
  for (const Person& person : p_.persons) {
    taxIn_.taxpayerIds.push_back(person.id);
    taxIn_.taxpayerAges.push_back(0);
    taxIn_.deferredDrawByOwner.emplace_back(person.id, 0.0);
    taxIn_.iraDrawByOwner.emplace_back(person.id, 0.0);
  }
}

void Run::spousalTopUpCheck() {
  const IncomeItem* own[2] = {nullptr, nullptr};
  for (const IncomeItem& s : p_.income) {
    if (!s.recurring || s.taxTreatment != TaxTreatment::socialSecurity) continue;
    const int who = s.attributedTo == "primary" ? 0 : s.attributedTo == "spouse" ? 1 : -1;
    if (who >= 0 && !own[who]) own[who] = &s;
  }
  for (int who = 0; who < 2; ++who) {
    const IncomeItem* mine = own[who];
    const IncomeItem* partner = own[1 - who];
    if (!mine || !partner) continue;
    if (!(partner->ssaPia.value_or(0) > 0) || mine->ssaPia || !(mine->monthlyToday > 0)) continue;
    std::string name = who < static_cast<int>(p_.persons.size()) ? p_.persons[who].name : "";
    if (name.empty()) name = mine->attributedTo;
    diag(std::max(mine->startYear, partner->startYear), Sev::info, "SPOUSAL_TOPUP_NEEDS_PIA",
         "No spousal top-up is modeled for " + name +
             ": their own Social Security benefit has no PIA recorded, so the spousal excess (half the partner's PIA "
             "less their own) cannot be worked out. Enter " +
             name + "'s PIA to include it.");
  }
}

void Run::projectIncome(int64_t year, YearResult& row, ProjectedIncome& f) {
  const bool survivorYear = p_.survivor && year >= p_.survivor->year;
  incomeProjector_.projectIncomeForYear(year, currentYear_, survivorYear ? &survivorContext_ : nullptr, f);
  row.incomeByStream.reserve(f.byStream.size());
  for (const IncomeStreamRow& r : f.byStream)
    row.incomeByStream.push_back({r.streamId, r.description, r.amount, r.attributedTo});
  if (traced_)
    for (const IncomeStreamRow& r : f.byStream)
      if (r.detail) row.trace.incomeDetail.push_back(r);
}

double Run::inflated(double amount, bool health, int64_t year) const {
  return inflatedFromToday(p_, amount, health, year, currentYear_);
}

void Run::runYear(int64_t year) {
  YearResult row;
  row.year = year;
  traced_ = opt_.trace || opt_.traceYear == year;
  taxIn_.wantTrace = traced_;
  row.yearIndex = year - p_.startYear;

  // Set-up of the year: the federal tables carried to the year with the next year's
  // inflation rate, and the year's tax settings.
  planInflRate_ = rateForYearOffset(p_.inflation, year + 1 - p_.startYear);
  if (opt_.yearTables) {
    federalYear_ = &opt_.yearTables->federal(tables_->bundle, year, planInflRate_);
    taxIn_.federalThisYear = federalYear_;
  } else {
    tax::projectFederalTables(federal_, static_cast<double>(year), planInflRate_, ownFederalYear_);
  }
  taxesYear_ = tax::effectiveTaxesForYear(p_.taxes, p_.deceasedYear, year);

  // 1 Survivor scenario check: who still files and who counts as 65 or older.
  householdOfYear(p_, year, row, taxIn_);
  if (p_.survivor) {
    const EnginePlan::SurvivorScenario& sc = *p_.survivor;
    SurvivorTrace& st = row.trace.survivor.emplace();
    st.isYearOfDeath = year == sc.year;
    st.isAfterDeath = year >= sc.year;
    st.effectiveFilingStatus = taxesYear_.filingStatus;
    if (year == sc.year) deathYear(p_, sc, year, led_, result_.diagnostics, row.trace);
  }

  // 2 Recurring income.
  ProjectedIncome& f = f_;
  taxIn_.income.byStream.clear();
  f.taxRows = &taxIn_.income.byStream;
  projectIncome(year, row, f);
  row.survivorIncomeRatio = incomeRatio(p_, year, row, ratioRows_);
  const EquityYear equity = equityForYear(p_, year, led_, vestingTranches_, f, row.trace);
  taxIn_.isoLtcgThisYear = equity.isoLtcg;
  taxIn_.isoAmt = equity.isoAmt;
  reverseMortgageDraws(p_, year, currentYear_, property_, row, f);
  const PayrollYear payroll = savingAndPayroll(p_, payrollTables_, year, currentYear_, vestingTranches_, payroll_, f);
  payrollTax_ = payroll.payrollTax;
  const tax::SelfEmploymentTax& selfEmployment = payroll.selfEmployment;
  taxIn_.selfEmploymentTaxDeduction = selfEmployment.deductibleHalf;
  taxIn_.employeePayrollTax = payrollTax_;
  taxIn_.selfEmploymentTax = selfEmployment.tax;
  row.trace.selfEmploymentTax = selfEmployment.tax;

  // 3 Rental cashflow.
  const RentalYear rental = rentalCashflow(p_, year, currentYear_, property_, f);
  const double rentalCash = rental.cash;
  taxIn_.taxableRentalIncome = rental.taxableIncome;

  // 4 Property sales: every home and rental whose sale year it is, each paying off
  // its running debt.
  const SalesYear sales = propertySales(p_, year, tax::toString(taxesYear_.filingStatus), property_, row);
  const double saleProceeds = sales.proceeds;
  const double unpaidSaleDebt = sales.unpaidDebt;
  f.category(IncomeCategory::lumpSum) += saleProceeds;
  taxIn_.homeSaleTaxableGain.reset();
  taxIn_.homeSaleTaxableGain = sales.homeTaxableGain;
  taxIn_.rentalSales.clear();
  for (const RentalSaleRecord& sale : row.rentalSale)
    taxIn_.rentalSales.push_back({sale.remainingLtcg, sale.depreciationRecaptured});

  // 5 Budget for the year, with the spending policy.
  budgetLines_.clear();
  const Budget b = budgetForYear(p_, year, currentYear_, traced_ ? &budgetLines_ : nullptr);
  // 6 IRMAA premium (Medicare surcharge), priced into the line-item budget.
  benefits::IrmaaTierCache& tiers = opt_.yearTables ? opt_.yearTables->medicareTiers(ref_, year) : medicare_.tiers;
  const double irmaaCost = medicareSurcharge(p_, year, {ref_->typed.irmaa, taxesYear_.filingStatus, magiByYear_, tiers},
                                             medicare_, result_.diagnostics, row);
  double policyCashValue = 0;
  for (const PolicyState& policy : policies_) policyCashValue += policy.value;
  const OtherCosts other = otherCosts(p_, year, currentYear_, {medicaid_, iraLimit_, cashTotal_, policyCashValue}, led_,
                                      otherCosts_, result_.summary, result_.diagnostics, row);
  const double budget = spendingBudget(p_, opt_, year, currentYear_,
                                       {b, budgetLines_, irmaaCost, other, result_.summary.startingTotalInvestments,
                                        sumBalances(led_.buckets), f.totalGross},
                                       spending_, row);

  // 8 Inherited-IRA forced drawdown: cash of the year, ordinary income unless Roth.
  const InheritedYear inherited = inheritedDrawdown(year, inherited_, row.trace);
  const double inheritedDraw = inherited.drawn;
  taxIn_.inheritedForcedOrdinary = inherited.ordinary;
  f.byCategory[static_cast<int>(IncomeCategory::other)] += inheritedDraw + other.funding.totalFunded;
  taxIn_.educationFundedOrdinary = other.funding.ordinaryTaxable;
  // 13 inputs: children, other dependants and students of the year.
  creditInputsForYear(p_.costs, year, other.education, other.funding, credits_);
  taxIn_.childAges = credits_.childAges;  // copied into the storage the input keeps
  taxIn_.otherDependents = credits_.otherDependents;
  taxIn_.students = credits_.students;

  // 8 Income riders: cash of the year; taxable as far as they pay IRA money or
  // an annuity's earnings.
  const double riderPayments = incomeRidersForYear(p_, year, firstYear_, led_, riders_, f, row);

  // The year's cash (income riders arrive with their step).
  double withheld = 0;
  for (const IncomeItem& s : p_.income)
    if (s.recurring && s.taxesWithheldAnnual > 0 && s.startYear <= year && (!s.stopYear || *s.stopYear >= year))
      withheld += carryForward(s.taxesWithheldAnnual, p_.inflation, p_.startYear, currentYear_, year);
  const double cashInflow =
      f.totalGross + rentalCash + saleProceeds + inheritedDraw + riderPayments + other.funding.totalFunded;
  preTaxIncome_ = cashInflow;
  // Debt a sale price did not cover is still owed: the year pays it off.
  const double netCashIncome = cashInflow - withheld - selfEmployment.tax - unpaidSaleDebt;

  // 7 Pre-Medicare healthcare, 9 RMD.
  const double healthcare = preMedicareHealthcare(
      p_, year, currentYear_, {f, budget, netCashIncome, taxIn_.taxableRentalIncome, premiumCredit_}, row);
  const double rmdTotal = rmdForYear(p_, {ref_->typed.rmd, qlacLimit_}, year, led_, rmd_, row.trace, traced_);

  // 10 Withdrawal sizing.
  const double setAside =
      p_.setAsideToday > 0 && std::isfinite(p_.setAsideToday) ? p_.setAsideToday * spending_.priceIndex : 0;
  const Withdrawable available = withdrawableBalances(p_, led_, setAside);
  const BucketMap& withdrawable = available.buckets;
  const YearTaxRules rules{*federalYear_, taxesYear_, states_, taxIn_};
  const TaxYear ty = taxYearBeforeDraws(p_, rules, year, led_, f, inflated(p_.taxExemptInterestToday, false, year),
                                        rmdTotal, withdrawable, sizing_);
  const double grossNeed = std::max(0.0, budget + healthcare - netCashIncome);
  const double need =
      sizeWithdrawal(p_, rules, year, led_, ty, {grossNeed, rmdTotal, withheld, withdrawable}, sizing_, row.trace);
  const double target = std::max(need, rmdTotal);
  projection::WithdrawalSizing& sizing = row.trace.withdrawalSizing;
  sizing.grossNeed = grossNeed;
  sizing.finalNeed = need;
  sizing.target = target;
  sizing.healthcareOutOfPocket = healthcare;
  sizing.netCashIncome = netCashIncome;
  sizing.taxWithheld = withheld;
  sizing.rmdFloor = rmdTotal;

  // 11-14 The withdrawal pass, re-run from one restore point while the year's cash
  // does not cover its outflow.
  restore_ = led_;  // assignment reuses the storage of earlier years
  const std::size_t diagMark = result_.diagnostics.size();
  auto passFor = [&](double draw) {
    return withdrawalPass(p_, rules,
                          {year, currentYear_, withdrawable, rmdTotal, draw, budget, healthcare, netCashIncome,
                           withheld, ty, rmd_.ofPerson, payrollTax_, preTaxIncome_, payroll_.contributions,
                           planInflRate_, minimumTaxCredit_, ref_->typed.irmaa, traced_},
                          taxIn_, magiByYear_, led_, withdrawals_, result_.diagnostics);
  };
  double extra = 0;
  Pass pass = passFor(target);
  for (int rerun = 0; rerun < 24; ++rerun) {
    const double unfunded = pass.cashOutflow - pass.cashInflow;
    if (unfunded <= 1 || pass.shortfall > 1) break;
    led_ = restore_;
    result_.diagnostics.resize(diagMark);
    extra += unfunded;
    pass = passFor(target + extra);
  }
  row.trace.cashInflow = pass.cashInflow;
  row.trace.cashOutflow = pass.cashOutflow;
  row.trace.reinvest = pass.reinvest;
  row.reinvestedSurplus = pass.reinvestedSurplus;
  for (const ContributionRow& c : payroll_.contributions)
    if (c.employeeAmount > 0 || c.employerMatchAmount > 0 || c.overflowAmount > 0)
      row.trace.contributionDetail.push_back(c);

  // 15 Growth + appreciation.
  recordYearDraw(p_, year, pass.actualWithdrawal, spending_);
  outcome_.taxesPaid += pass.tax.total;
  minimumTaxCredit_ = pass.minimumTaxCredit;
  const double before = sumBalances(led_.buckets) + available.locked;
  if (traced_) takeGrowthOpenings(led_, inherited_, policies_, property_, growthOpenings_);
  growInvestments(p_, year, startBalances_, led_, inherited_, policies_, growth_);
  growProperty(p_, year, property_);
  if (traced_) recordGrowth(p_, year, growthOpenings_, growth_, led_, inherited_, policies_, property_, row.trace);
  const double after = sumBalances(led_.buckets);
  spending_.priorReturn = before > 0 ? std::optional<double>((after - before) / before) : std::nullopt;

  // 16 Assemble the year and test for depletion.
  row.income.total = cashInflow;
  for (int c = 0; c < kIncomeCategoryCount; ++c) row.income.byCategory[c] = f.byCategory[c];
  row.baseWithdrawalNeed = need;
  row.rmdFloor = rmdTotal;
  recordPass(pass, *federalYear_, taxesYear_.filingStatus, row);
  recordHoldings(p_, {led_, after, inherited_, property_, policies_, cashTotal_}, row);
  closeYear(std::move(row), outcome_, result_);
}

}  // namespace vel::engine
