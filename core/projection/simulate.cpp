#include "projection/simulate.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "lib/dmath.hpp"
#include "lib/error.hpp"
#include "lib/reused_list.hpp"
#include "lib/text.hpp"
#include "projection/run_tables.hpp"
#include "refdata/overrides.hpp"
#include "rules/benefits/aca.hpp"
#include "rules/benefits/irmaa.hpp"
#include "rules/benefits/medicaid.hpp"
#include "rules/benefits/rmd.hpp"
#include "rules/household/income.hpp"
#include "rules/household/income_riders.hpp"
#include "rules/ssa/formulas.hpp"
#include "rules/tax/annual.hpp"
#include "rules/tax/federal.hpp"
#include "rules/tax/gains.hpp"
#include "rules/tax/payroll.hpp"
#include "rules/tax/social_security.hpp"
#include "rules/tax/state.hpp"
#include "rules/tax/state_finish.hpp"

namespace vel::engine {

namespace {

using Sev = projection::Severity;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

double loanMonths(const Loan& l, int64_t year) {
  if (!l.payoffYear || year < *l.payoffYear) return 12;
  if (year > *l.payoffYear) return 0;
  return l.payoffMonth ? static_cast<double>(std::clamp<int64_t>(*l.payoffMonth, 0, 12)) : 12;
}

double loanPayment(const Loan& l, int64_t year) {
  return l.refinanceYear && year >= *l.refinanceYear ? l.newMonthlyPayment : l.monthlyPayment;
}

void amortise(const Loan& l, double& principal, int64_t year) {
  if (!l.present || !l.currentBalance || !(principal > 0)) return;
  if (l.refinanceYear && *l.refinanceYear == year && l.closingCostsRolledIn > 0) principal += l.closingCostsRolledIn;
  const bool refinanced = l.refinanceYear && year >= *l.refinanceYear;
  const double rate = refinanced ? l.newInterestRate : l.interestRate;
  const double monthly = refinanced ? l.newMonthlyPayment : l.monthlyPayment;
  const double paid = std::max(0.0, 12 * monthly - principal * rate);
  principal = std::max(0.0, principal - paid);
}

struct Budget {
  double total = 0, required = 0, optional = 0, optionalPlanLines = 0, base = 0, mortgage = 0, debt = 0;
};

// The running state of one run, in flat arrays sized once at set-up.
struct Ledger {
  BucketMap buckets{};
  AccountVector balances, taxableBasis, annuityBasis;
  double taxableBasisTotal = 0, annuityBasisTotal = 0, iraBasis = 0;
  std::vector<double> taxDeferredByPerson;
  std::vector<Bucket> fallbackReported;
  AccountVector rothBasisConsumed;  // Roth contributions used up by early draws
  bool bracketExceededReported = false;
};

std::string joinBuckets(const std::vector<Bucket>& list) {
  std::string out;
  for (std::size_t i = 0; i < list.size(); ++i) out += (i ? ", " : "") + std::string(bucketId(list[i]));
  return out;
}

std::optional<ssa::FamilyMaximumBend> familyMaximumBendOf(const refdata::RefDataHandle& ref) {
  if (!ref || !ref->typed.parameters || !ref->typed.parameters->socialSecurity.familyMaximumBend) return std::nullopt;
  const auto& b = *ref->typed.parameters->socialSecurity.familyMaximumBend;
  return ssa::FamilyMaximumBend{b.first, b.second, b.third};
}

class Run {
public:
  Run(const EnginePlan& plan, const SimulateOptions& opt, int64_t currentYear, int64_t firstYear)
      : p_(plan), opt_(opt), currentYear_(currentYear), firstYear_(firstYear),
        incomeProjector_(plan, familyMaximumBendOf(opt.refData ? opt.refData : refdata::bundledRefData())),
        ref_(opt.refData ? opt.refData : refdata::bundledRefData()),
        tables_(runTables(*ref_, plan.taxes.state, plan.loopTax.state)), federal_(tables_->bundle->federal),
        states_(tables_->states), contributionTables_(tables_->bundle->contributions),
        ssParameters_(tables_->bundle->ssParameters), awi_(&tables_->bundle->awi),
        wageBaseYear_(tables_->bundle->wageBaseYear), iraLimit_(tables_->bundle->iraLimit),
        qlacLimit_(tables_->bundle->qlacLimit), medicaidStandards_(tables_->bundle->medicaidStandards),
        medicaidRules_(tables_->medicaidRules), ltcPartnership_(tables_->ltcPartnership),
        premiumCredit_(tables_->bundle->premiumCredit) {
    if (p_.survivor)
      survivorContext_ = {p_.survivor->deceasedId, p_.survivor->applySsaSurvivorBenefit, p_.survivor->year};
  }

  SimulationResult run() {
    setUp();
    for (int64_t year = firstYear_; year < p_.startYear + p_.horizonYears; ++year) runYear(year);
    summarise();
    return std::move(result_);
  }

  Budget budgetForYear(int64_t year, std::vector<BudgetLineAmount>* lines = nullptr) const;
  static std::optional<double> equityShareOf(const EnginePlan& p, int64_t year);

private:
  const EnginePlan& p_;
  const SimulateOptions& opt_;
  const int64_t currentYear_;
  const int64_t firstYear_;
  SimulationResult result_;
  IncomeProjector incomeProjector_;
  ProjectedIncome f_;
  SurvivorContext survivorContext_;  // given to the income projection from the death year on
  Ledger led_, restore_;
  AccountVector startBalances_;
  std::vector<double> homeValues_, homeMortgage_, homeHeloc_, vehicleValues_, vehicleLoans_, policyValues_;
  std::vector<double> rentalValues_, rentalMortgage_, homeReverse_, reverseDraws_;
  PropertySaleSetup saleSetup_;
  std::map<std::string, double> rentalInterest_, homeDebt_, rentalDebt_;
  double cashTotal_ = 0;
  std::vector<InheritedAccount> inherited_;  // drawn down apart from the buckets
  double priceIndex_ = 1;
  double trailing_[3] = {};
  int trailingCount_ = 0;
  std::optional<double> priorYearBudget_, priorLineItem_, priorLayer_, pinnedRate_, priorMultiplier_, priorReturn_;
  double peak_ = 0;
  int64_t peakYear_ = 0;
  std::optional<std::size_t> depletionRow_;
  double taxesPaid_ = 0;
  // The bundle in force and the tables read from it, shared by every run on it.
  const refdata::RefDataHandle ref_;
  const std::shared_ptr<const RunTables> tables_;
  const tax::FederalTaxData& federal_;
  const tax::StateTaxData& states_;
  tax::FederalTaxData federalYear_;
  tax::TaxConfig taxesYear_;
  double planInflRate_ = 0;
  double minimumTaxCredit_ = 0;
  std::vector<benefits::RmdIndividualInput> rmdPeople_;
  std::vector<int> rmdPersonIndex_;
  std::vector<std::pair<std::string, double>> rmdBalances_;
  std::vector<double> rmdOfPerson_, rmdBase_;
  // From the death year on the deceased has no RMD of their own.
  std::vector<benefits::RmdIndividualInput> rmdSurvivors_;
  std::vector<int> rmdSurvivorIndex_;
  std::vector<std::pair<std::string, double>> rmdSurvivorBalances_;
  benefits::HouseholdRmd householdRmd_;  // reused every year
  ReinvestResult reinvest_;              // the same
  tax::AnnualTaxResult taxResult_;       // the same
  std::vector<double> ownerChange_;
  ReusedList<SurvivorIncomeRow> ratioRows_;
  // Saving and payroll of the year.
  const ContributionTables& contributionTables_;
  const ssa::SsParameters& ssParameters_;
  const ssa::AwiSeriesAccessor* awi_;
  const int64_t wageBaseYear_;
  // The last year's wage base, carried on year by year rather than recomputed from
  // the base year each time.
  std::optional<int64_t> wageCapYear_;
  double wageCap_ = 0;
  ReusedList<IncomeRowAmount> incomeRows_;
  std::vector<std::optional<IncomeRiderState>> riderState_;
  // The household's other costs: memory kept across years.
  std::map<std::string, double> ltcBenefitsPaid_, lifetime529_, ltcAssessment_;
  std::vector<benefits::LtcYearCost> ltcYearCosts_;
  std::vector<std::string> educationReported_, rolloverReported_;
  VehicleCostsResult vehicles_;  // reused every year
  EducationResult education_;    // the same
  CreditInputs credits_;         // the same
  RentalTotals rentals_;         // the same
  const std::optional<double> iraLimit_;
  std::vector<int64_t> birthYears_;
  std::vector<PayrollStream> payrollStreams_;
  std::vector<double> payrollWages_;
  std::vector<tax::SelfEmploymentPerson> payrollWorkers_;
  std::vector<PayrollTranche> vestingTranches_;
  std::vector<ContributionRow> contributions_;
  std::vector<PayrollInputs> payrollPeople_;
  double payrollTax_ = 0, preTaxIncome_ = 0;
  const double qlacLimit_;
  YearValues magiByYear_;  // a re-run of a year overwrites its own entry
  // The Medicare surcharge tier of the previous year and whether it applied.
  std::optional<int64_t> prevIrmaaTier_;
  bool prevIrmaaApplies_ = false;
  // The surcharge tiers projected to the premium year, and to the year a conversion
  // sizes against; each is rebuilt only when its year moves on.
  benefits::IrmaaTierCache irmaaTiers_, conversionIrmaaTiers_;
  // Medicaid long-term-care rules of the plan's state, for the spend-down backstop.
  const benefits::MedicaidStandards& medicaidStandards_;
  const benefits::MedicaidRules& medicaidRules_;
  const std::optional<bool> ltcPartnership_;
  const benefits::PremiumCreditTables& premiumCredit_;
  tax::AnnualTaxInput taxIn_;
  // Per-year scratch, kept here so a year allocates nothing beyond its result.
  AccountVector snapshot_, ordinaryByAccount_, opening_;
  std::vector<double> rmdByPerson_, change_;
  WithdrawalDistribution dist_, rmdDist_, sizeRmdDist_, sizeDist_, trialDist_;
  tax::EarlyWithdrawalPenaltyInput penaltyIn_;
  std::vector<tax::Diagnostic> penaltyDiagnostics_;
  AccountVector rothSnapshot_, rothByAccount_;
  const ProjectedIncome* currentFlow_ = nullptr;

  // The year's figures the tax step reads besides the pass's own draws.
  struct TaxYear {
    const ProjectedIncome* flow = nullptr;
    double taxableBalance = 0, taxableBasis = 0, annuityBalance = 0, annuityBasis = 0, iraBalance = 0;
    double taxExemptInterest = 0;
    // The bracket context of a bracket-targeting strategy for the sizing estimate.
    BracketContext sizingContext;
  };

  // Ordinary income and gains a withdrawal W would realise: the RMD share by the RMD
  // order, the rest by the plan's strategy, from the withdrawable balances.
  void shapeWithdrawal(double w, double rmdTotal, const BucketMap& withdrawable, int64_t year, const TaxYear& ty,
                       double& ordinary, double& gains) {
    ordinary = gains = 0;
    if (!(w > 0)) return;
    distributeWithdrawal(std::min(w, rmdTotal), withdrawable, rmdPassStrategy(), year, nullptr, sizeRmdDist_);
    const bool bracket = p_.strategy.kind == WithdrawalStrategy::Kind::bracketTargeting;
    distributeWithdrawal(std::max(0.0, w - std::min(w, rmdTotal)), sizeRmdDist_.remaining, p_.strategy, year,
                         bracket ? &ty.sizingContext : nullptr, sizeDist_);
    double exclusion = 0, ira = 0, basisSplit = 0;
    for (int bkt = 0; bkt < kBucketCount; ++bkt) {
      const Bucket b = static_cast<Bucket>(bkt);
      const double taken = sizeRmdDist_.taken[bkt] + sizeDist_.taken[bkt];
      if (isOrdinaryWithdrawalBucket(b)) ordinary += taken;
      if (isExclusionRatioBucket(b)) exclusion += taken;
      if (isIraBucket(b)) ira += taken;
      if (isBasisSplitBucket(b)) basisSplit += taken;
    }
    ordinary += std::min(exclusion, std::max(0.0, ty.annuityBalance - ty.annuityBasis));
    if (ira > 0 && ty.iraBalance > 0 && led_.iraBasis > 0)
      ordinary -= std::min(led_.iraBasis, ira * std::min(1.0, led_.iraBasis / ty.iraBalance));
    const double gainShare =
        ty.taxableBalance > 0 ? std::max(0.0, (ty.taxableBalance - ty.taxableBasis) / ty.taxableBalance) : 0.0;
    gains = basisSplit * gainShare;
  }

  double wageCapFor(int64_t year) {
    const auto awi = [this](int64_t y) { return awi_->forYear(y); };
    if (!wageCapYear_ || year < *wageCapYear_)
      wageCap_ = ssa::projectWageBase(year, ssParameters_.wageBase, wageBaseYear_, awi);
    else if (year > *wageCapYear_)
      wageCap_ = ssa::extendWageBase(wageCap_, std::max(*wageCapYear_, wageBaseYear_), year, awi);
    wageCapYear_ = year;
    return wageCap_;
  }

  // The tax the sizing expects on a withdrawal W.
  double sizingTaxEstimate(double w, double rmdTotal, const BucketMap& withdrawable, int64_t year, const TaxYear& ty) {
    double shapedOrdinary = 0, shapedGains = 0;
    shapeWithdrawal(w, rmdTotal, withdrawable, year, ty, shapedOrdinary, shapedGains);
    const ProjectedIncome& f = *ty.flow;
    const double ordinaryIncome = f.totalOrdinaryTaxable + shapedOrdinary;
    tax::TaxableSocialSecurityInput ss;
    ss.totalSsBenefits = f.totalSocialSecurityGross;
    ss.agiExcludingSs = ordinaryIncome;
    ss.filingStatus = taxesYear_.filingStatus;
    ss.livedWithSpouse = tax::livedWithSpouseFor(p_.persons.size(), taxesYear_.mfsLivedApartAllYear);
    const double taxableSs = tax::computeTaxableSocialSecurity(ss);
    const double income = ordinaryIncome + taxableSs;
    tax::StateIncomeBreakdown breakdown;
    breakdown.taxableSs = taxableSs;
    breakdown.taxDeferredWithdrawals = shapedOrdinary;
    breakdown.pension = f.byCategory[static_cast<int>(IncomeCategory::pension)];
    tax::OrdinaryIncomeTaxArgs args;
    args.grossIncome = income;
    args.settings = &taxesYear_;
    args.federal = &federalYear_;
    args.states = &states_;
    args.count65 = taxIn_.numAge65Plus;
    args.breakdown = &breakdown;
    args.magi = income + shapedGains;
    const tax::OrdinaryIncomeTaxResult ordinaryTax = tax::computeOrdinaryIncomeTax(args);
    tax::LtcgTaxInput ltcg;
    ltcg.ordinaryTaxableIncome = ordinaryTax.federalTaxableIncome;
    ltcg.ltcgAmount = shapedGains;
    ltcg.filing = taxesYear_.filingStatus;
    ltcg.federal = &federalYear_;
    double estimate = ordinaryTax.total + tax::computeFederalLtcgTax(ltcg);
    if (const tax::StateTaxRules* state = tax::findState(states_, taxesYear_.state))
      estimate +=
          tax::computeStateLtcgTax(ordinaryTax.stateTaxableIncome, shapedGains, taxesYear_.filingStatus, *state);
    return estimate;
  }

  double inheritedTotal() const {
    double total = 0;
    for (const InheritedAccount& record : inherited_) total += record.balance;
    return total;
  }

  void diag(int64_t year, Sev sev, const char* code, std::string message) {
    result_.diagnostics.push_back({year, sev, code, std::move(message)});
  }

  double netReturn(int i, double planRate, std::optional<int64_t> year) const {
    const Investment& inv = p_.investments[i];
    const double fees = inv.expenseRatio + p_.advisoryFeeRate;
    if (year)
      for (const auto& [y, drop] : p_.marketShocks)
        if (y == *year) return -drop - fees;
    const auto& r = p_.assetClassRates;
    if (inv.glidepath && year) {
      const AccountInfo& a = p_.book.accounts[i];
      const int owner = a.owner >= 0 && a.owner < static_cast<int>(p_.persons.size()) ? a.owner : 0;
      if (!p_.persons.empty()) {
        const double share = glideShare(*inv.glidepath, static_cast<double>(*year - p_.persons[owner].birthYear));
        return share * r[0] + (1 - share) * r[1] - fees;
      }
    }
    if (inv.allocation)
      return (*inv.allocation)[0] * r[0] + (*inv.allocation)[1] * r[1] + (*inv.allocation)[2] * r[2] - fees;
    return (inv.ratePerYear ? *inv.ratePerYear : planRate) - fees;
  }

  static double glideShare(const Investment::Glidepath& g, double age) {
    if (age <= g.startAge || g.endAge == g.startAge) return g.startEquityPct;
    if (age >= g.endAge) return g.endEquityPct;
    return g.startEquityPct + (g.endEquityPct - g.startEquityPct) * (age - g.startAge) / (g.endAge - g.startAge);
  }

  void setUp() {
    // Balances entered today, carried to the start year when the run does not walk
    // those years itself.
    const int64_t n = p_.startYear - currentYear_;
    const bool escalate = !(p_.simulateFromCurrentYear && n > 0) && n > 0;
    const std::size_t count = p_.investments.size();
    startBalances_.assign(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
      double bal = p_.investments[i].balance;
      if (escalate)
        for (int64_t k = -n; k < 0; ++k)
          bal *= 1 + netReturn(static_cast<int>(i), rateForYearOffset(p_.targetReturn, k), std::nullopt);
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
    for (const InheritedAccount& record : p_.inherited) {
      for (std::size_t i = 0; i < count; ++i) {
        if (!p_.book.accounts[i].inherited || p_.book.accounts[i].id != record.id) continue;
        if (!(startBalances_[i] > 0)) break;
        inherited_.push_back(record);
        inherited_.back().balance = startBalances_[i];
        if (isPre2020Stretch(record))
          diag(p_.startYear, Sev::info, "INHERITED_PRE_2020_STRETCH", pre2020StretchMessage(record));
        break;
      }
    }
    result_.summary.startingTotalInvestments = sumBalances(led_.buckets) + inheritedTotal();

    // Prior year-end deferred balances per person.
    led_.taxDeferredByPerson.assign(p_.persons.size(), 0);
    deferredChangeByOwner(AccountVector(count, 0), led_.balances, p_.book, bucketTracksDeferredBasis, change_);
    led_.taxDeferredByPerson = change_;

    const double grow = static_cast<double>(escalate ? n : 0);
    for (const Home& h : p_.homes) {
      homeValues_.push_back(compound(h.currentValue, h.appreciationRatePerYear, static_cast<int64_t>(grow)));
      homeMortgage_.push_back(h.mortgage.present && h.mortgage.currentBalance ? *h.mortgage.currentBalance : 0);
      homeHeloc_.push_back(h.heloc.present && h.heloc.currentBalance ? *h.heloc.currentBalance : 0);
      homeReverse_.push_back(h.reverseMortgage ? h.reverseMortgage->startingBalance : 0);
      reverseDraws_.push_back(0);
    }
    for (const Vehicle& v : p_.vehicles) {
      vehicleValues_.push_back(
          v.leased ? 0 : compound(v.currentValue, -v.annualDepreciationRate, static_cast<int64_t>(grow)));
      vehicleLoans_.push_back(!v.leased && v.loanBalance ? *v.loanBalance : 0);
    }
    for (const RentalPlan& r : p_.property.rentals) {
      rentalValues_.push_back(compound(r.currentValue, r.appreciationRatePerYear, static_cast<int64_t>(grow)));
      rentalMortgage_.push_back(r.mortgage && r.mortgage->currentBalance ? *r.mortgage->currentBalance : 0);
    }
    saleSetup_ = setUpPropertySales(p_.property, currentYear_);
    riderState_.assign(p_.investments.size(), std::nullopt);
    for (const Person& person : p_.persons) birthYears_.push_back(person.birthYear);
    policyValues_ = p_.policyValues;
    for (double c : p_.cashBalances) cashTotal_ += c;

    double startNetWorth = result_.summary.startingTotalInvestments + cashTotal_;
    for (double v : homeValues_) startNetWorth += v;
    for (double v : rentalValues_) startNetWorth += v;
    for (double v : rentalMortgage_) startNetWorth -= v;
    for (double v : vehicleValues_) startNetWorth += v;
    for (double v : policyValues_) startNetWorth += v;
    for (double v : homeMortgage_) startNetWorth -= v;
    for (double v : homeHeloc_) startNetWorth -= v;
    for (double v : homeReverse_) startNetWorth -= v;
    for (double v : vehicleLoans_) startNetWorth -= v;
    peak_ = startNetWorth;
    peakYear_ = firstYear_;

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
                 ") was ignored because that year is at or after the plan's startYear (" +
                 std::to_string(p_.startYear) +
                 "). priorYearMagi is for pre-retirement years only; the engine computes MAGI for retirement years "
                 "from the projection itself.");
    spousalTopUpCheck();

    snapshot_.assign(count, 0);
    rothSnapshot_.assign(count, 0);
    rothByAccount_.assign(count, 0);
    ordinaryByAccount_.assign(count, 0);
    opening_.assign(count, 0);
    rmdByPerson_.assign(p_.persons.size(), 0);
    result_.yearResults.reserve(
        static_cast<std::size_t>(std::max<int64_t>(0, p_.startYear + p_.horizonYears - firstYear_)));
  }

  void setUpTaxes() {
    // A person without a birth date has no RMD age; they are left out of the RMDs.
    for (std::size_t k = 0; k < p_.persons.size(); ++k) {
      const Person& person = p_.persons[k];
      if (person.birthYear <= 0) continue;
      rmdPeople_.push_back({person.id, person.dateOfBirth, person.qlacExcludedAmount});
      rmdPersonIndex_.push_back(static_cast<int>(k));
      rmdBalances_.emplace_back(person.id, 0.0);
    }
    rmdOfPerson_.assign(p_.persons.size(), 0);
    rmdBase_.assign(p_.persons.size(), 0);
    for (std::size_t k = 0; k < rmdPeople_.size(); ++k) {
      if (p_.survivor && rmdPersonIndex_[k] == p_.survivor->deceased) continue;
      rmdSurvivors_.push_back(rmdPeople_[k]);
      rmdSurvivorIndex_.push_back(rmdPersonIndex_[k]);
      rmdSurvivorBalances_.push_back(rmdBalances_[k]);
    }
    taxIn_.currentYear = currentYear_;
    taxIn_.effectiveTaxes = &taxesYear_;
    taxIn_.federalThisYear = &federalYear_;
    taxIn_.federalSourceYear = static_cast<double>(federal_.year);
    taxIn_.states = &states_;
    taxIn_.book = &p_.book;
    taxIn_.wantTrace = opt_.trace;
    taxIn_.settings = p_.loopTax.taxSettings;
    penaltyIn_.book = &p_.book;
    penaltyIn_.accounts = p_.loopTax.penaltyAccounts;
    for (const Person& person : p_.persons) penaltyIn_.dateOfBirthByPerson.push_back(person.dateOfBirth);
    penaltyIn_.rothConversionByAccount = &rothByAccount_;
    penaltyIn_.tdBalancesYearStart = &snapshot_;
    penaltyIn_.accountBalances = &led_.balances;
    penaltyIn_.diagnostics = &penaltyDiagnostics_;
    led_.rothBasisConsumed.assign(p_.book.accounts.size(), 0);
    for (const Person& person : p_.persons) {
      taxIn_.taxpayerIds.push_back(person.id);
      taxIn_.taxpayerAges.push_back(0);
      taxIn_.deferredDrawByOwner.emplace_back(person.id, 0.0);
    }
  }

  // Each person's RMD for the year on the prior year-end balances of the accounts
  // that carry lifetime RMDs; returns the household total. In the death year the
  // deceased's own RMD is taken and the rest of their deferred money rolls to the
  // survivor, whose RMD from then on covers it.
  double rmdForYear(int64_t year, YearTrace& trace) {
    std::fill(rmdOfPerson_.begin(), rmdOfPerson_.end(), 0.0);
    if (rmdPeople_.empty()) return 0;
    std::fill(rmdBase_.begin(), rmdBase_.end(), 0.0);
    for (std::size_t i = 0; i < p_.book.accounts.size(); ++i) {
      const AccountInfo& a = p_.book.accounts[i];
      if (a.inherited || !benefits::bucketCountsTowardRmd(bucketId(a.bucket)) || !(led_.balances[i] > 0)) continue;
      if (a.owner >= 0 && a.owner < static_cast<int>(rmdBase_.size())) rmdBase_[a.owner] += led_.balances[i];
    }
    const int dead = p_.survivor && year >= p_.survivor->year ? p_.survivor->deceased : -1;
    double yearOfDeathRmd = 0;
    if (dead >= 0) {
      int heir = -1;
      for (int k = 0; k < static_cast<int>(p_.persons.size()); ++k)
        if (k != dead) {
          heir = k;
          break;
        }
      const double balance = rmdBase_[dead];
      if (year == p_.survivor->year && balance > 0) {
        const Person& person = p_.persons[dead];
        if (person.birthYear > 0) {
          const benefits::RmdIndividualInput who{person.id, person.dateOfBirth, person.qlacExcludedAmount};
          yearOfDeathRmd =
              benefits::computeRmd(benefits::rmdBalanceAfterQlac(balance, person.qlacExcludedAmount, qlacLimit_), who,
                                   year, ref_->typed.rmd)
                  .amount;
        }
        const double rollover = heir >= 0 ? std::max(0.0, balance - yearOfDeathRmd) : 0.0;
        if (trace.survivor) {
          trace.survivor->yearOfDeathRmd = yearOfDeathRmd;
          trace.survivor->rolloverAmount = rollover;
        }
        if (heir >= 0) rmdBase_[heir] += rollover;
        rmdOfPerson_[dead] = yearOfDeathRmd;
        if (heir >= 0 && dead < static_cast<int>(led_.taxDeferredByPerson.size())) {
          double& from = led_.taxDeferredByPerson[dead];
          led_.taxDeferredByPerson[heir] += std::max(0.0, from - yearOfDeathRmd);
          from = 0;
        }
      } else if (year > p_.survivor->year && heir >= 0) {
        // The rolled-over accounts are the survivor's own now.
        rmdBase_[heir] += balance;
      }
      rmdBase_[dead] = 0;
    }
    const bool survivors = dead >= 0 || (p_.survivor && year >= p_.survivor->year);
    const auto& people = survivors ? rmdSurvivors_ : rmdPeople_;
    const auto& personIndex = survivors ? rmdSurvivorIndex_ : rmdPersonIndex_;
    auto& balances = survivors ? rmdSurvivorBalances_ : rmdBalances_;
    if (people.empty()) return yearOfDeathRmd;
    for (std::size_t k = 0; k < people.size(); ++k)
      balances[k].second =
          benefits::rmdBalanceAfterQlac(rmdBase_[personIndex[k]], people[k].qlacExcludedAmount, qlacLimit_);
    benefits::computeHouseholdRmd(people, balances, year, ref_->typed.rmd, householdRmd_);
    for (std::size_t k = 0; k < householdRmd_.perIndividual.size(); ++k)
      rmdOfPerson_[personIndex[k]] = householdRmd_.perIndividual[k].second.amount;
    return householdRmd_.total + yearOfDeathRmd;
  }

  void spousalTopUpCheck() {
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

  void projectIncome(int64_t year, YearResult& row, ProjectedIncome& f) {
    const bool survivorYear = p_.survivor && year >= p_.survivor->year;
    incomeProjector_.projectIncomeForYear(year, currentYear_, survivorYear ? &survivorContext_ : nullptr, f);
    row.incomeByStream.reserve(f.byStream.size());
    for (const IncomeStreamRow& r : f.byStream)
      row.incomeByStream.push_back({r.streamId, r.description, r.amount, r.attributedTo});
    if (opt_.trace)
      for (const IncomeStreamRow& r : f.byStream)
        if (r.detail) row.trace.incomeDetail.push_back(r);
  }

  double inflated(double amount, bool health, int64_t year) const {
    if (health) return compound(amount, p_.healthInflationRate, year - currentYear_);
    return carryForward(amount, p_.inflation, p_.startYear, currentYear_, year);
  }

  static std::string_view homeName(const Home& h) {
    return h.description.empty() ? std::string_view("Home") : std::string_view(h.description);
  }

  // `lines`, when given, receives each amount the total is made of, in the order added.
  Budget budgetForYearImpl(int64_t year, std::vector<BudgetLineAmount>* lines) const {
    Budget b;
    for (const BudgetLine& l : p_.budget) {
      if ((l.startYear && year < *l.startYear) || (l.stopYear && year > *l.stopYear)) continue;
      const double base = year >= p_.startYear && l.retirementAmount ? *l.retirementAmount : l.amount;
      if (!(base > 0)) continue;
      double annual = base * l.timesPerYear;
      if (p_.uniformInflation || l.inflationApplies) annual = inflated(annual, l.category == "Health", year);
      if (lines) lines->push_back({l.id, l.category, l.description, annual, l.required, l.isDebtPayment});
      b.total += annual;
      (l.required ? b.required : b.optional) += annual;
      if (!l.required) b.optionalPlanLines += annual;
      if (l.isDebtPayment) b.debt += annual;
      else b.base += annual;
    }
    auto addCosts = [&](const std::string& owner, std::string_view where, const std::vector<OngoingCost>& costs) {
      for (const OngoingCost& c : costs) {
        double annual = c.amount * c.timesPerYear;
        if (!(annual > 0)) continue;
        if (p_.uniformInflation || c.inflationApplies) annual = inflated(annual, false, year);
        if (lines)
          lines->push_back({owner + "::cost::" + c.description, "Housing",
                            c.description + " (" + std::string(where) + ")", annual, c.required, false});
        b.total += annual;
        (c.required ? b.required : b.optional) += annual;
        b.base += annual;
      }
    };
    for (const Home& h : p_.homes) {
      if (h.saleYear && year > *h.saleYear) continue;  // replacement housing arrives with property sales
      for (const Loan* l : {&h.mortgage, &h.heloc}) {
        if (!l->present || !(l->monthlyPayment > 0 || l->refinanceYear)) continue;
        const double pay = loanPayment(*l, year) * loanMonths(*l, year);
        if (pay > 0) {
          if (lines) {
            const bool mortgage = l == &h.mortgage;
            lines->push_back({h.id + (mortgage ? "::mortgage" : "::heloc"), "Housing",
                              std::string(mortgage ? "Mortgage (" : "HELOC (") + std::string(homeName(h)) + ")", pay,
                              true, !mortgage});
          }
          b.total += pay;
          b.required += pay;
          if (l == &h.mortgage) b.mortgage += pay;
          else b.debt += pay;
        }
      }
      addCosts(h.id, homeName(h), h.ongoingCosts);
    }
    if (p_.rentedHome) {
      const double rent = compound(p_.rentedHome->monthlyRent * 12, p_.rentedHome->rentInflationRate,
                                   std::max<int64_t>(0, year - currentYear_));
      if (rent > 0) {
        if (lines)
          lines->push_back({p_.rentedHome->id + "::rent", "Housing", "Rent (" + p_.rentedHome->description + ")", rent,
                            true, false});
        b.total += rent;
        b.required += rent;
        b.base += rent;
      }
      addCosts(p_.rentedHome->id, p_.rentedHome->description, p_.rentedHome->ongoingCosts);
    }
    return b;
  }

  std::optional<double> equityShare(int64_t year) const { return equityShareOf(p_, year); }

  static std::optional<double> equityShareImpl(const EnginePlan& p, int64_t year) {
    double weight = 0, stocks = 0;
    for (std::size_t i = 0; i < p.investments.size(); ++i) {
      const Investment& inv = p.investments[i];
      std::optional<double> share;
      if (inv.glidepath && !p.persons.empty()) {
        const int o = p.book.accounts[i].owner;
        const int owner = o >= 0 && o < static_cast<int>(p.persons.size()) ? o : 0;
        share = glideShare(*inv.glidepath, static_cast<double>(year - p.persons[owner].birthYear));
      } else if (inv.allocation) {
        share = (*inv.allocation)[0];
      }
      if (!share) continue;
      const double w = std::max(0.0, inv.balance);
      weight += w;
      stocks += w * *share;
    }
    if (!(weight > 0)) return std::nullopt;
    return stocks / weight;
  }

  struct Pass {
    BucketMap taken{};
    double rothConversionAmount = 0, approxMagiForBracket = 0;
    RothConversionDetail rothDetail;
    tax::TaxTrace taxTrace;  // the tax step's detail records, when the run is traced
    double actualWithdrawal = 0, shortfall = 0;
    YearTax tax;
    double magi = 0, taxableIncome = 0, minimumTaxCredit = 0;
    double cashInflow = 0, cashOutflow = 0;
    ReinvestDetail reinvest;
    double reinvestedSurplus = 0;
  };

  double taxableSocialSecurity(double agiExcludingSs, double taxExemptInterest) const {
    tax::TaxableSocialSecurityInput ss;
    ss.totalSsBenefits = taxIn_.income.totalSocialSecurityGross;
    ss.agiExcludingSs = std::max(0.0, agiExcludingSs);
    ss.taxExemptInterest = taxExemptInterest;
    ss.filingStatus = taxesYear_.filingStatus;
    ss.livedWithSpouse = tax::livedWithSpouseFor(p_.persons.size(), taxesYear_.mfsLivedApartAllYear);
    return tax::computeTaxableSocialSecurity(ss);
  }

  // Where a bracket-targeted draw stands: ordinary income already taxable this year
  // after the standard deduction, and the top of the fill-through bracket.
  BracketContext bracketContext(double rmdOrdinary, std::optional<double> magi) const {
    const ProjectedIncome& f = *currentFlow_;
    BracketContext ctx;
    const double deduction =
        tax::standardDeductionFor(taxesYear_.filingStatus, federalYear_, taxIn_.numAge65Plus, magi);
    ctx.preTaxableIncome = std::max(0.0, f.totalOrdinaryTaxable + taxIn_.taxableRentalIncome + rmdOrdinary - deduction);
    ctx.bracketTop = tax::bracketTopForRate(p_.strategy.fillThroughRate, taxesYear_.filingStatus, federalYear_);
    return ctx;
  }

  // Moves E from the pre-tax deferred buckets (canonical order) into Roth IRA, on
  // the bucket totals and on the accounts.
  void convertToRoth(double amount) {
    const BucketMap before = led_.buckets;
    drainBucketsWhere(led_.buckets, amount, isPreTaxDeferredBucket);
    led_.buckets[index(Bucket::rothIra)] += amount;
    for (int bkt = 0; bkt < kBucketCount; ++bkt) {
      const double fell = before[bkt] - led_.buckets[bkt];
      if (fell > 0) takeFromBucketInOrder(led_.balances, p_.book, static_cast<Bucket>(bkt), fell);
    }
    addToBucketProRata(led_.balances, p_.book, Bucket::rothIra, amount);
  }

  // Step 12: the year's Roth conversion under the plan's strategy; returns the
  // amount converted and fills the detail.
  double rothConversion(int64_t year, double target, double rmdTotal, double rmdOrdinary, double approxMagi,
                        const TaxYear& ty, RothConversionDetail& d) {
    const RothConversionSettings& rc = p_.loopTax.roth;
    const ProjectedIncome& f = *ty.flow;
    std::fill(rothByAccount_.begin(), rothByAccount_.end(), 0.0);
    rothSnapshot_ = led_.balances;
    const double available = sumBucketsWhere(led_.buckets, isPreTaxDeferredBucket);
    d = RothConversionDetail{};
    d.strategy = rc.strategy;
    d.targetRate = rc.targetRate;
    d.availableTaxDeferred = available;
    const bool inWindow = (!rc.startYear || year >= *rc.startYear) && (!rc.stopYear || year <= *rc.stopYear);
    if (rc.strategy == RothConversionSettings::Strategy::none || !inWindow) return 0;
    const double cap = rc.annualCapToday ? inflated(*rc.annualCapToday, false, year) : kInfinity;
    const double baseOrdinary = f.totalOrdinaryTaxable + taxIn_.taxableRentalIncome + rmdOrdinary;
    double amount = 0;
    if (rc.strategy == RothConversionSettings::Strategy::fillBracket) {
      d.kind = RothConversionKind::fillBracket;
      const double deduction =
          tax::standardDeductionFor(taxesYear_.filingStatus, federalYear_, taxIn_.numAge65Plus, approxMagi);
      const double ssAtZero = taxableSocialSecurity(baseOrdinary, ty.taxExemptInterest);
      const double c = baseOrdinary + ssAtZero - deduction;
      d.alreadyTaxableIncome = std::max(0.0, c);
      d.unusedDeduction = std::max(0.0, -c);
      const double top = tax::bracketTopForRate(rc.targetRate, taxesYear_.filingStatus, federalYear_);
      double room = 0;
      if (!std::isfinite(top)) {
        room = kInfinity;
      } else if (top - c > 0) {
        // Converting x also makes more benefits taxable: the room is the largest x
        // whose taxable income stays within the bracket.
        auto over = [&](double x) {
          return baseOrdinary + x + taxableSocialSecurity(baseOrdinary + x, ty.taxExemptInterest) - deduction - top;
        };
        const double hi = top - c;
        if (over(hi) <= 0) {
          room = hi;
        } else {
          double lo = 0, up = hi;
          for (int step = 0; step < 48; ++step) {
            const double mid = (lo + up) / 2;
            (over(mid) <= 0 ? lo : up) = mid;
          }
          room = lo;
        }
      }
      d.bracketTop = top;
      d.bracketRoom = room;
      d.ssMadeTaxable =
          std::isfinite(room) ? taxableSocialSecurity(baseOrdinary + room, ty.taxExemptInterest) - ssAtZero : 0;
      if (room > 1) amount = std::min({room, available, cap});
    } else {
      d.kind = RothConversionKind::fillIrmaaThreshold;
      d.targetIrmaaTier = rc.targetIrmaaTier;
      d.irmaaSafetyBuffer = rc.irmaaSafetyBuffer;
      const refdata::IrmaaData& table = ref_->typed.irmaa;
      const int64_t irmaaYear = year + table.magiLookbackYears;
      // The conversion's MAGI sets the premium of the look-back year ahead, when a
      // survivor files alone.
      const bool single =
          p_.loopTax.medicare.survivorDeceasedYear && *p_.loopTax.medicare.survivorDeceasedYear < irmaaYear;
      const tax::FilingStatus status = single ? tax::FilingStatus::Single : taxesYear_.filingStatus;
      const std::vector<refdata::IrmaaTier>& tiers = conversionIrmaaTiers_.forYear(table, irmaaYear);
      const refdata::IrmaaTier* tier = &tiers.front();
      for (const refdata::IrmaaTier& t : tiers)
        if (t.tier == rc.targetIrmaaTier) {
          tier = &t;
          break;
        }
      std::optional<double> ceiling = tier->individualMagiMax;
      if (status == tax::FilingStatus::MarriedFilingJointly) {
        ceiling = tier->jointMagiMax;
      } else if (status == tax::FilingStatus::MarriedFilingSeparately &&
                 tax::livedWithSpouseFor(p_.persons.size(), taxesYear_.mfsLivedApartAllYear) &&
                 !tier->mfsMagiMax.isAbsent()) {
        ceiling = tier->mfsMagiMax ? std::optional<double>(*tier->mfsMagiMax.value()) : std::nullopt;
      }
      const double limit = ceiling ? std::max(0.0, *ceiling - rc.irmaaSafetyBuffer) : kInfinity;
      const double convertibleMax = std::min(available, cap);
      const double gainFraction =
          ty.taxableBalance > 0 ? std::max(0.0, (ty.taxableBalance - ty.taxableBasis) / ty.taxableBalance) : 0.0;
      const bool bracket = p_.strategy.kind == WithdrawalStrategy::Kind::bracketTargeting;
      const BracketContext ctx = bracket ? bracketContext(rmdOrdinary, approxMagi) : BracketContext{};
      auto magiOf = [&](double n) {
        BucketMap trial = led_.buckets;
        drainBucketsWhere(trial, n, isPreTaxDeferredBucket);
        const double need = std::max(0.0, target - rmdTotal + n * rc.targetRate);
        distributeWithdrawal(need, trial, p_.strategy, year, bracket ? &ctx : nullptr, trialDist_);
        double ordinary = 0, taxable = 0;
        for (int bkt = 0; bkt < kBucketCount; ++bkt) {
          const Bucket b = static_cast<Bucket>(bkt);
          if (isOrdinaryWithdrawalBucket(b)) ordinary += trialDist_.taken[bkt];
          if (isBasisSplitBucket(b)) taxable += trialDist_.taken[bkt];
        }
        const double agi = f.totalOrdinaryTaxable + taxIn_.taxableRentalIncome + rmdOrdinary + n + ordinary;
        return approxMagi + rmdOrdinary + n + ordinary + taxable * gainFraction +
               taxableSocialSecurity(agi, ty.taxExemptInterest);
      };
      double largest = convertibleMax;
      if (std::isfinite(limit) && magiOf(convertibleMax) > limit) {
        double lo = 0, up = convertibleMax;
        for (int step = 0; step < 48; ++step) {
          const double mid = (lo + up) / 2;
          (magiOf(mid) <= limit ? lo : up) = mid;
        }
        largest = lo;
      }
      d.alreadyTaxableIncome = magiOf(0);
      d.bracketTop = limit;
      d.bracketRoom = largest;
      if (largest > 1) amount = std::min(largest, convertibleMax);
    }
    if (amount > 0) {
      convertToRoth(amount);
      for (std::size_t i = 0; i < p_.book.accounts.size(); ++i) {
        const AccountInfo& a = p_.book.accounts[i];
        if (!a.inherited && isPreTaxDeferredBucket(a.bucket))
          rothByAccount_[i] = std::max(0.0, rothSnapshot_[i] - led_.balances[i]);
      }
    } else {
      amount = 0;
    }
    d.conversionAmount = amount;
    return amount;
  }

  // Steps 11-14 once: RMD pass, discretionary draw with fallback and drain, taxes,
  // surplus.
  Pass withdrawalPass(int64_t year, const BucketMap& withdrawable, double rmdTotal, double target, double budget,
                      double healthcare, double netCashIncome, double withheld, const TaxYear& ty) {
    Pass pass;
    snapshot_ = led_.balances;
    distributeWithdrawal(rmdTotal, withdrawable, rmdPassStrategy(), year, nullptr, rmdDist_);
    led_.buckets = rmdDist_.remaining;
    rmdByPerson_ = rmdOfPerson_;
    for (Bucket b : kRmdPassOrder) takeRmdByOwner(led_.balances, p_.book, b, rmdDist_.taken[index(b)], rmdByPerson_);

    // 12 Roth conversion; its tax is estimated at the target rate and drawn with the
    // spending.
    double rmdOrdinary = 0;
    for (int bkt = 0; bkt < kBucketCount; ++bkt)
      if (isRmdBucket(static_cast<Bucket>(bkt))) rmdOrdinary += rmdDist_.taken[bkt];
    const ProjectedIncome& f = *ty.flow;
    double saleGains = taxIn_.homeSaleTaxableGain.value_or(0) + taxIn_.isoLtcgThisYear;
    for (const tax::RentalSaleForTax& sale : taxIn_.rentalSales)
      saleGains += sale.remainingLtcg + sale.depreciationRecaptured;
    const double approxMagi = f.totalOrdinaryTaxable + taxIn_.taxableRentalIncome + saleGains + f.totalLtcg +
                              f.totalQualifiedDividend + ty.taxExemptInterest;
    pass.approxMagiForBracket = approxMagi;
    pass.rothConversionAmount = rothConversion(year, target, rmdTotal, rmdOrdinary, approxMagi, ty, pass.rothDetail);
    const double need = std::max(0.0, target - rmdTotal + pass.rothConversionAmount * p_.loopTax.roth.targetRate);
    const bool bracket = p_.strategy.kind == WithdrawalStrategy::Kind::bracketTargeting;
    BracketContext ctx;
    if (bracket) ctx = bracketContext(rmdOrdinary, approxMagi);
    distributeWithdrawal(need, led_.buckets, p_.strategy, year, bracket ? &ctx : nullptr, dist_);
    led_.buckets = dist_.remaining;
    BucketMap discretionary = dist_.taken;
    double shortfall = dist_.shortfall;
    if (shortfall > 1) {
      std::vector<Bucket> drawn;
      for (Bucket b : kFallbackBucketOrder) {
        if (!(shortfall > 0)) break;
        if (std::find(dist_.orderUsed->begin(), dist_.orderUsed->end(), b) != dist_.orderUsed->end()) continue;
        double& bal = led_.buckets[index(b)];
        if (bal <= 0) continue;
        const double take = std::min(bal, shortfall);
        bal -= take;
        discretionary[index(b)] += take;
        shortfall -= take;
        if (std::find(led_.fallbackReported.begin(), led_.fallbackReported.end(), b) == led_.fallbackReported.end()) {
          led_.fallbackReported.push_back(b);
          drawn.push_back(b);
        }
      }
      if (!drawn.empty()) {
        const bool one = drawn.size() == 1;
        diag(year, Sev::info, "WITHDRAWAL_FALLBACK",
             "Starting " + std::to_string(year) + ", the engine drew from " + joinBuckets(drawn) +
                 " to cover the year's need because the configured withdrawal strategy doesn't list " +
                 (one ? "this bucket" : "these buckets") + ". Consider adding " + (one ? "it" : "them") +
                 " to your strategy order on the Withdrawal Strategy screen.");
      }
    }
    if (shortfall > 1) {
      double drained = 0;
      for (Bucket b : kFallbackBucketOrder) {
        if (!(shortfall > 0)) break;
        double& bal = led_.buckets[index(b)];
        if (bal <= 0) continue;
        const double take = std::min(bal, shortfall);
        bal -= take;
        discretionary[index(b)] += take;
        shortfall -= take;
        drained += take;
      }
      if (drained > 0 && bracket && !led_.bracketExceededReported) {
        led_.bracketExceededReported = true;
        diag(year, Sev::info, "BRACKET_TARGET_EXCEEDED",
             "Starting " + std::to_string(year) +
                 ", the engine drew tax-deferred funds beyond your target bracket to cover required spending — staying "
                 "within the bracket would have left the budget underfunded. Expect higher marginal tax in these "
                 "years.");
      }
    }
    for (int i = 0; i < kBucketCount; ++i) {
      const Bucket b = static_cast<Bucket>(i);
      if (discretionary[i] > 0 && b != Bucket::taxable && b != Bucket::annuityCashValue)
        takeFromBucketInOrder(led_.balances, p_.book, b, discretionary[i]);
    }
    for (Bucket b : kCanonicalBucketOrder) pass.taken[index(b)] = rmdDist_.taken[index(b)] + discretionary[index(b)];
    for (double v : pass.taken) pass.actualWithdrawal += v;
    pass.shortfall = std::max(0.0, target - pass.actualWithdrawal);
    if (pass.shortfall > 1)
      diag(year, Sev::warning, "WITHDRAWAL_SHORTFALL",
           "Year " + std::to_string(year) + ": tried to withdraw " + dollars(target) + " but buckets only supplied " +
               dollars(pass.actualWithdrawal) + " (shortfall " + dollars(pass.shortfall) +
               "). Either the strategy order excludes a bucket that holds cash, or the plan is depleting.");

    // The year's taxes; they also book the taxable and annuity draws on their accounts.
    taxesForPass(year, pass, ty, taxResult_);
    const tax::AnnualTaxResult& taxes = taxResult_;
    led_.taxableBasisTotal = taxes.taxableCostBasis;
    led_.annuityBasisTotal = taxes.annuityBasis;
    led_.iraBasis = taxes.iraBasis;
    pass.tax = taxes.tax;
    pass.magi = taxes.magi;
    pass.taxableIncome = taxes.taxableIncome;
    pass.minimumTaxCredit = taxes.minimumTaxCreditCarryforward;
    if (opt_.trace) pass.taxTrace = taxes.trace;

    // The 10 % additional tax on early distributions, with the exceptions the plan
    // records.
    penaltyIn_.year = year;
    penaltyIn_.seppInflationFactor = inflated(1, false, year);
    penaltyIn_.annuityOrdinaryByAccount = &taxes.annuityOrdinaryByAccount;
    penaltyIn_.rothBasisConsumed = &led_.rothBasisConsumed;
    penaltyDiagnostics_.clear();
    bool anyoneYoung = false;  // nobody past 60 in the year can owe it
    for (const Person& person : p_.persons)
      anyoneYoung = anyoneYoung || person.birthYear <= 0 || year - person.birthYear <= 60;
    const double penalty = anyoneYoung ? tax::computeEarlyWithdrawalPenalty(penaltyIn_).earlyWithdrawalPenalty : 0.0;
    for (tax::Diagnostic& d : penaltyDiagnostics_)
      diag(d.year, d.severity == "warning" ? Sev::warning : Sev::info, d.code.data(), std::move(d.message));
    pass.tax.earlyWithdrawalPenalty = penalty;
    pass.tax.total += penalty;

    // 14 Book the year's saving and reinvest what the year's cash leaves over.
    ReinvestInput re;
    re.isPreRetirement = year < p_.startYear;
    re.payrollTax = payrollTax_;
    re.contributions = &contributions_;
    re.totalBudgetWithMedicare = budget;
    re.preMedicareOopAnnual = healthcare;
    re.netCashIncome = netCashIncome;
    re.actualWithdrawal = pass.actualWithdrawal;
    re.preTaxIncome = preTaxIncome_;
    re.taxTotal = pass.tax.total;
    re.taxWithheldThisYear = withheld;
    re.surplusSavingsBucket = p_.surplusSavingsBucket;
    re.tdBalancesYearStart = &snapshot_;
    reinvestSurplusForYear(re,
                           {&p_.book, &led_.buckets, &led_.balances, &led_.taxableBasis, &led_.taxableBasisTotal,
                            &led_.taxDeferredByPerson, &ownerChange_},
                           reinvest_);
    pass.reinvest = reinvest_.detail;
    pass.reinvestedSurplus = reinvest_.reinvestedSurplus;
    pass.cashInflow = reinvest_.detail.cashInflow;
    pass.cashOutflow = reinvest_.detail.cashOutflow;
    return pass;
  }

  void taxesForPass(int64_t year, const Pass& pass, const TaxYear& ty, tax::AnnualTaxResult& out) {
    const BucketMap& taken = pass.taken;
    tax::AnnualTaxInput& in = taxIn_;
    const ProjectedIncome& f = *ty.flow;
    in.year = year;
    in.planInflRate = planInflRate_;
    in.taken = taken;
    in.taxableBalancePreDraw = ty.taxableBalance;
    in.taxableBasisPreDraw = ty.taxableBasis;
    in.annuityBalancePreDraw = ty.annuityBalance;
    in.annuityBasisPreDraw = ty.annuityBasis;
    in.iraBalancePreDraw = ty.iraBalance;
    in.income.totalOrdinaryTaxable = f.totalOrdinaryTaxable;
    in.income.totalLtcg = f.totalLtcg;
    in.income.totalQualifiedDividend = f.totalQualifiedDividend;
    in.income.totalSocialSecurityGross = f.totalSocialSecurityGross;
    in.income.totalSelfEmploymentProfit = f.totalSelfEmploymentProfit;
    in.income.pension = f.byCategory[static_cast<int>(IncomeCategory::pension)];
    in.income.employment = f.byCategory[static_cast<int>(IncomeCategory::employment)];
    in.livedWithSpouse = tax::livedWithSpouseFor(p_.persons.size(), taxesYear_.mfsLivedApartAllYear);
    // What each person's ordinary-withdrawal accounts gave up in this pass.
    deferredChangeByOwner(snapshot_, led_.balances, p_.book, isOrdinaryWithdrawalBucket, change_);
    for (std::size_t k = 0; k < in.deferredDrawByOwner.size() && k < change_.size(); ++k)
      in.deferredDrawByOwner[k].second = std::max(0.0, -change_[k]);
    in.minimumTaxCreditCarryforward = minimumTaxCredit_;
    in.rothConversionAmount = pass.rothConversionAmount;
    in.approxMagiForBracket = pass.approxMagiForBracket;
    in.giftInflationFactor = inflated(1, false, year);
    in.taxExemptInterestThisYear = ty.taxExemptInterest;
    in.accountBalances = &led_.balances;
    in.taxableCostBasisByAccount = &led_.taxableBasis;
    in.annuityBasisByAccount = &led_.annuityBasis;
    in.taxableCostBasis = led_.taxableBasisTotal;
    in.annuityBasis = led_.annuityBasisTotal;
    in.iraBasis = led_.iraBasis;
    in.magiByYear = &magiByYear_;
    tax::computeTaxesForYear(in, out);
  }

  const WithdrawalStrategy& rmdPassStrategy() {
    static const WithdrawalStrategy s = [] {
      WithdrawalStrategy w;
      w.order = kRmdPassOrder;
      return w;
    }();
    return s;
  }

  struct OtherCosts {
    double total = 0, optional = 0, optionalLifestyle = 0;
    const EducationResult& education;  // the run's, rewritten every year
    EducationFundingResult funding{};
  };

  // Step 5's cost lines beside the budget lines: medical, long-term care net of its
  // insurance, one-time events, vehicles, college (and its funding from linked
  // accounts), 529 roll-overs, dependants and policy premiums.
  OtherCosts otherCosts(int64_t year, YearResult& row) {
    OtherCosts out{.education = education_};
    const CostsPlan& c = p_.costs;
    const MedicalResult medical = medicalCostsForYear(c, year, currentYear_);
    const LtcResult ltc = ltcCostsForYear(c, year, currentYear_, ltcBenefitsPaid_);
    const OneTimeResult once = oneTimeEventsForYear(c, year, currentYear_);
    vehicleCostsForYear(c, year, currentYear_, vehicles_);
    const VehicleCostsResult& vehicles = vehicles_;
    educationCostsForYear(c, year, currentYear_, education_);
    out.funding = fundEducationFromAccounts(c, out.education, p_.book, led_.balances, led_.buckets);
    for (const EducationFundingSkip& skip : out.funding.skipped)
      if (std::find(educationReported_.begin(), educationReported_.end(), skip.childId) == educationReported_.end()) {
        educationReported_.push_back(skip.childId);
        diag(year, Sev::info, "EDUCATION_FUNDING_NOT_DIRECT", educationFundingNotDirectMessage(skip));
      }
    if (!p_.rollover529.accounts.empty()) {
      const Rollover529Result rolled =
          rollover529ToRoth(p_.rollover529, c, iraLimit_, year, p_.book, led_.balances, led_.buckets, lifetime529_);
      for (const Rollover529Blocked& blocked : rolled.blocked)
        if (std::find(rolloverReported_.begin(), rolloverReported_.end(), blocked.accountId) ==
            rolloverReported_.end()) {
          rolloverReported_.push_back(blocked.accountId);
          diag(year, Sev::warning, "ROLLOVER_529_BLOCKED", rollover529BlockedMessage(blocked));
        }
      result_.summary.total529RolledToOwnRoth += rolled.totalToOwnRoth;
      result_.summary.total529TransferredOut += rolled.totalTransferredOut;
      if (!rolled.rows.empty()) row.trace.rollover529 = rolled;
    }
    if (!out.funding.byChild.empty()) row.trace.educationFunding = out.funding;
    const DependentResult dependants = dependentSupportForYear(c, year, currentYear_);
    const PremiumsResult premiums = policyPremiumsForYear(c, year);
    out.total = medical.totalAnnual + medicaidBackstop(ltc, row) + once.totalAnnual + vehicles.totalAnnual +
                out.education.totalAnnual + dependants.totalAnnual + premiums.totalAnnual;
    for (const MedicalRow& m : medical.byLine)
      if (m.priority != "Required") out.optionalLifestyle += m.annual;
    for (const VehicleCostRow& v : vehicles.byLine)
      if (v.priority != "Required") out.optionalLifestyle += v.annual;
    out.optional = out.optionalLifestyle + once.optionalAnnual;
    return out;
  }

  // Step 2.5: a reverse mortgage pays its yearly draw once it has started and the
  // youngest person is 62 (12 U.S.C. 1715z-20(b)(1)); the draw is tax-free cash.
  void reverseMortgageDraws(int64_t year, YearResult& row, ProjectedIncome& f) {
    int64_t youngest = 0;
    for (const Person& person : p_.persons) youngest = std::max(youngest, person.birthYear);
    for (std::size_t h = 0; h < p_.homes.size(); ++h) {
      reverseDraws_[h] = 0;
      const Home& home = p_.homes[h];
      if (!home.reverseMortgage || year < home.reverseMortgage->originationYear) continue;
      if (p_.persons.empty() || year - youngest < 62) continue;
      const double draw =
          carryForward(home.reverseMortgage->annualDrawToday, p_.inflation, p_.startYear, currentYear_, year);
      if (!(draw > 0)) continue;
      reverseDraws_[h] = draw;
      f.totalGross += draw;
      f.totalTaxFree += draw;
      f.category(IncomeCategory::other) += draw;
      row.incomeByStream.push_back({"__reverse_mortgage_draw_" + home.id + "__",
                                    "Reverse mortgage draw (" + home.description + ")", draw, "joint"});
    }
  }

  // The care costs the household pays once Medicaid's spend-down backstop applies:
  // each scenario is assessed on the countable resources at its first care year.
  double medicaidBackstop(const LtcResult& ltc, const YearResult& row) {
    const bool any = std::any_of(p_.ltcBackstop.begin(), p_.ltcBackstop.end(),
                                 [](const benefits::LtcScenarioInput& s) { return s.medicaidBackstop; });
    if (!any || ltc.byScenario.empty()) return ltc.totalNetAnnual;
    benefits::CountableResourcesInput resources;
    for (Bucket b : kCanonicalBucketOrder)
      resources.investmentsByBucket.emplace_back(std::string(bucketId(b)), led_.buckets[index(b)]);
    resources.cash = cashTotal_;
    for (double v : policyValues_) resources.policyCashValue += v;
    const double countable = benefits::countableResources(resources);
    ltcYearCosts_.clear();
    for (const LtcRow& s : ltc.byScenario) {
      ltcAssessment_.emplace(s.id, countable);
      ltcYearCosts_.push_back({s.id, s.forIndividual, s.netAnnual});
    }
    benefits::BackstopInput in;
    in.individualCount = static_cast<int>(p_.persons.size());
    in.scenarios = &p_.ltcBackstop;
    in.yearCosts = &ltcYearCosts_;
    in.yearTotalNetAnnual = ltc.totalNetAnnual;
    in.standards = &medicaidStandards_;
    in.rules = &medicaidRules_;
    in.countableAtYearStart = countable;
    in.countableAtAssessment = ltcAssessment_;
    in.benefitsPaidToDate = ltcBenefitsPaid_;
    in.partnershipStateConfirmed = ltcPartnership_;
    for (const IncomeRow& r : row.incomeByStream)
      if (r.attributedTo == "primary" || r.attributedTo == "spouse") in.incomeByIndividual[r.attributedTo] += r.amount;
    const benefits::BackstopResult backstop = benefits::medicaidSpendDownBackstop(in);
    return backstop.active ? backstop.totalNetAnnual : ltc.totalNetAnnual;
  }

  // Steps 2.2-2.4: vesting of stock grants, ISO and ESPP share sales, and employer
  // stock distributed out of retirement accounts under an NUA election.
  void equityForYear(int64_t year, ProjectedIncome& f, YearTrace& trace) {
    vestingTranches_.clear();
    taxIn_.isoLtcgThisYear = 0;
    taxIn_.isoAmt = {};
    if (p_.equity.grants.empty() && p_.nuaElections.empty()) return;
    auto ordinary = [&](double amount) {
      f.totalOrdinary += amount;
      f.totalOrdinaryTaxable += amount;
    };
    auto cash = [&](double amount) {
      f.totalGross += amount;
      f.category(IncomeCategory::lumpSum) += amount;
    };
    std::optional<DeceasedFacts> deceased;
    if (p_.survivor) deceased = DeceasedFacts{p_.survivor->deceasedId, p_.survivor->year};
    VestingResult vesting = equityVestingForYear(p_.equity, year, deceased);
    ordinary(vesting.ordinaryIncome);
    cash(vesting.cashProceeds);
    led_.buckets[index(Bucket::taxable)] += vesting.heldAssetIncrease;
    led_.taxableBasisTotal += vesting.heldAssetIncrease;
    const auto& taxable = p_.book.byBucket[index(Bucket::taxable)];
    for (const VestingDetail& d : vesting.detail) {
      vestingTranches_.push_back({d.attributedTo, d.ordinaryIncome});
      if (d.soldImmediately) continue;
      int account = -1;
      if (d.holdingAccountId)
        for (std::size_t i = 0; i < p_.book.accounts.size(); ++i)
          if (!p_.book.accounts[i].inherited && p_.book.accounts[i].id == *d.holdingAccountId)
            account = static_cast<int>(i);
      if (account >= 0) {
        led_.balances[account] += d.ordinaryIncome;
        led_.taxableBasis[account] += d.ordinaryIncome;
        continue;
      }
      // Shares kept without a named account join the taxable accounts pro rata,
      // each at the value taxed as income (its basis).
      double total = 0;
      for (int i : taxable) total += led_.balances[i];
      for (int i : taxable) {
        const double share = total > 0 ? led_.balances[i] / total : 1.0 / static_cast<double>(taxable.size());
        led_.balances[i] += d.ordinaryIncome * share;
        led_.taxableBasis[i] += d.ordinaryIncome * share;
      }
    }
    if (!vesting.detail.empty()) trace.equityVesting = std::move(vesting);

    IsoSalesResult iso = isoSalesForYear(p_.equity, year);
    EsppSalesResult espp = esppSalesForYear(p_.equity, year);
    auto bookSales = [&](const auto& sales) {
      ordinary(sales.ordinaryIncome);
      if (sales.netCashProceeds != 0) cash(sales.netCashProceeds);
      taxIn_.isoLtcgThisYear += sales.capitalGain;
    };
    bookSales(iso);
    bookSales(espp);
    if (!iso.detail.empty()) trace.isoSales = std::move(iso);
    if (!espp.detail.empty()) trace.esppSales = std::move(espp);
    const IsoAmtFigures amt = isoAmtAdjustmentForYear(p_.equity, year);
    taxIn_.isoAmt = {amt.exerciseSpread, amt.saleOrdinary, amt.saleGain};

    if (p_.nuaElections.empty()) return;
    NuaResult nua =
        nuaDistributionsForYear(p_.nuaElections, year, p_.book, led_.buckets, led_.balances, led_.taxableBasis);
    ordinary(nua.ordinaryIncome);
    led_.taxableBasisTotal += nua.taxableCostBasisIncrease;
    // The stock left the deferred accounts: their owners' deferred balances fall.
    auto& deferred = led_.taxDeferredByPerson;
    for (const auto& [owner, amount] : nua.balanceDecreaseByOwner) {
      if (owner == "joint") {
        for (double& v : deferred) v -= amount / static_cast<double>(deferred.size());
        continue;
      }
      for (std::size_t k = 0; k < p_.persons.size() && k < deferred.size(); ++k)
        if (p_.persons[k].id == owner) deferred[k] -= amount;
    }
    trace.nuaDetail = std::move(nua.detail);
  }

  // Steps 2.6-2.8: the year's contributions (booked with the surplus step), wages and
  // business income per person, payroll and self-employment tax, and the pre-tax
  // deferrals that leave ordinary taxable income. Wages after the plan's start (a
  // spouse still working) are treated as in any working year.
  tax::SelfEmploymentTax savingAndPayroll(int64_t year, ProjectedIncome& f) {
    incomeRows_.clear();
    for (const IncomeStreamRow& r : f.byStream) {
      IncomeRowAmount& row = incomeRows_.next();
      row.streamId = r.streamId;
      row.amount = r.amount;
    }
    contributionsForYear(p_.contributions, year, currentYear_, contributionTables_,
                         std::span<const IncomeRowAmount>(incomeRows_.begin(), incomeRows_.size()), contributions_);

    payrollStreams_.clear();
    for (const IncomeStreamRow& r : f.byStream) {
      if (!r.recurring) continue;
      for (const IncomeItem& s : p_.income)
        if (s.recurring && s.id == r.streamId) {
          if (s.business || s.category == IncomeCategory::employment)
            payrollStreams_.push_back({r.attributedTo, r.amount, s.category == IncomeCategory::employment, s.business});
          break;
        }
    }
    double vestingOrdinary = 0;
    for (const PayrollTranche& t : vestingTranches_) vestingOrdinary += t.ordinaryIncome;
    const double wageTotal = f.category(IncomeCategory::employment) + vestingOrdinary;
    ficaWagesByPerson(static_cast<int64_t>(p_.persons.size()), payrollStreams_, vestingTranches_, wageTotal,
                      f.totalSelfEmploymentProfit, payrollPeople_);
    const std::vector<PayrollInputs>& people = payrollPeople_;
    const double wageCap = wageCapFor(year);
    std::vector<double>& wages = payrollWages_;
    std::vector<tax::SelfEmploymentPerson>& workers = payrollWorkers_;
    wages.clear();
    workers.clear();
    bool anyWages = false;
    for (const PayrollInputs& w : people) {
      wages.push_back(w.wages);
      workers.push_back({w.wages, w.business});
      anyWages = anyWages || w.wages > 0;
    }
    payrollTax_ = anyWages ? tax::ficaForYear(wages, p_.taxes.filingStatus, wageCap) : 0;

    double deferred = 0;
    for (const ContributionRow& row : contributions_) {
      if (row.isPreTaxEmployee) deferred += row.employeeAmount;
      if (row.overflowBucket && row.overflowAmount > 0)
        if (const auto b = bucketFromId(*row.overflowBucket); b && accountProfile(*b).preTaxContribution)
          deferred += row.overflowAmount;
    }
    f.totalOrdinaryTaxable = std::max(0.0, f.totalOrdinaryTaxable - deferred);
    return tax::selfEmploymentTaxForHousehold(workers, p_.taxes.filingStatus, wageCap);
  }

  // The death year: the deceased's taxable basis steps up to fair value and any
  // term-life cover on them pays out into the taxable accounts.
  void deathYear(const EnginePlan::SurvivorScenario& sc, int64_t year, YearTrace& trace) {
    std::string name = sc.deceased >= 0 ? p_.persons[sc.deceased].name : std::string();
    if (name.empty()) name = sc.deceasedId == "spouse" ? "Spouse" : "Primary";
    const auto& taxable = p_.book.byBucket[index(Bucket::taxable)];
    std::vector<TaxableAccountAtDeath> accounts;
    for (int i : taxable)
      accounts.push_back({p_.book.accounts[i].id, p_.book.accounts[i].description, p_.accountOwnedBy[i],
                          p_.investments[i].trustLocked, led_.balances[i], led_.taxableBasis[i]});
    TaxableStepUp up = stepUpTaxableBasis(accounts, sc.deceasedId, p_.stateCode);
    for (const StepUpDetailRow& r : up.perAccountDetail)
      for (int i : taxable)
        if (p_.book.accounts[i].id == r.accountId) {
          led_.taxableBasis[i] = r.basisAfter;
          break;
        }
    led_.taxableBasisTotal += up.aggregateDelta;
    trace.stepUpBasisDetail = std::move(up.perAccountDetail);

    const double proceeds = termLifeProceedsAtDeath(p_.costs.termLife, sc.deceasedId, year);
    if (proceeds > 0) {
      led_.buckets[index(Bucket::taxable)] += proceeds;
      led_.taxableBasisTotal += proceeds;
      // Balance and basis of each account grow by the same share of the proceeds.
      double total = 0;
      for (int i : taxable) total += led_.balances[i];
      for (int i : taxable) {
        const double share = total > 0 ? led_.balances[i] / total : 1.0 / static_cast<double>(taxable.size());
        led_.balances[i] += proceeds * share;
        led_.taxableBasis[i] += proceeds * share;
      }
    }
    diag(year, Sev::info, "SURVIVOR_EVENT",
         survivorEventMessage(name, year, sc.applySsaSurvivorBenefit, up.aggregateDelta, proceeds));
  }

  // How much of the year's stream income would survive each death; none for a
  // one-person plan or once the scenario's death has happened.
  std::optional<SurvivorIncomeRatio> incomeRatio(int64_t year, const YearResult& row) {
    const bool hasSpouse =
        std::any_of(p_.persons.begin(), p_.persons.end(), [](const Person& person) { return person.id == "spouse"; });
    if (!hasSpouse) return std::nullopt;
    SurvivorRatioFacts facts;
    facts.hasSpouse = true;
    facts.afterDeath = p_.survivor && year >= p_.survivor->year;
    if (facts.afterDeath) return std::nullopt;
    facts.applySsaSurvivorBenefit = p_.survivor ? p_.survivor->applySsaSurvivorBenefit : true;
    facts.primaryBirthYear = p_.persons[0].birthYear;
    facts.spouseBirthYear = p_.persons.size() > 1 ? p_.persons[1].birthYear : 0;
    ratioRows_.clear();
    for (const IncomeRow& r : row.incomeByStream)
      for (const IncomeItem& s : p_.income)
        if (s.recurring && s.id == r.streamId) {
          SurvivorIncomeRow& x = ratioRows_.next();
          x.amount = r.amount;
          x.attributedTo = s.attributedTo;
          x.socialSecurity =
              s.taxTreatment == TaxTreatment::socialSecurity || s.category == IncomeCategory::socialSecurity;
          x.survivorBenefitPercent = s.survivorBenefitPercent;
          x.ssaPia = s.ssaPia;
          x.ssaClaimAge = s.ssaClaimAge;
          break;
        }
    return survivorIncomeRatio(std::span<const SurvivorIncomeRow>(ratioRows_.begin(), ratioRows_.size()), facts, year);
  }

  static benefits::FilingStatus medicareFilingStatus(tax::FilingStatus s) {
    switch (s) {
      case tax::FilingStatus::MarriedFilingJointly: return benefits::FilingStatus::MarriedFilingJointly;
      case tax::FilingStatus::HeadOfHousehold: return benefits::FilingStatus::HeadOfHousehold;
      case tax::FilingStatus::MarriedFilingSeparately: return benefits::FilingStatus::MarriedFilingSeparately;
      default: return benefits::FilingStatus::Single;
    }
  }

  // The year's Medicare surcharge from the MAGI of its look-back year; returns the
  // household's cost of the year. A failure of the computation is reported by the
  // surcharge module itself and counts as no surcharge.
  double medicareSurcharge(int64_t year, YearResult& row) {
    benefits::IrmaaForYearInput in;
    in.plan = &p_.loopTax.medicare;
    in.table = &ref_->typed.irmaa;
    in.year = year;
    in.isPreRetirement = year < p_.startYear;
    in.filingStatus = medicareFilingStatus(taxesYear_.filingStatus);
    in.magiByYear = &magiByYear_;
    in.prevIrmaaTier = prevIrmaaTier_;
    in.prevIrmaaApplies = prevIrmaaApplies_;
    in.tierCache = &irmaaTiers_;
    benefits::IrmaaForYearResult r = benefits::irmaaForYear(in);
    prevIrmaaTier_ = r.prevIrmaaTier;
    prevIrmaaApplies_ = r.prevIrmaaApplies;
    if (r.diagnostic)
      diag(r.diagnostic->year, r.diagnostic->severity == "warning" ? Sev::warning : Sev::info,
           r.diagnostic->code.c_str(), std::move(r.diagnostic->message));
    row.irmaa = r.irmaaInfo;
    row.trace.irmaaDetail = r.irmaaDetail;
    return r.irmaaCostThisYear;
  }

  bool deceasedIn(std::size_t person, int64_t year) const {
    const LoopTaxPlan& lt = p_.loopTax;
    return lt.deceasedId && lt.medicare.survivorDeceasedYear && year >= *lt.medicare.survivorDeceasedYear &&
           p_.persons[person].id == *lt.deceasedId;
  }
  bool under65(std::size_t person, int64_t year) const {
    return p_.persons[person].birthYear > 0 && year - p_.persons[person].birthYear < 65;
  }

  // Step 7: COBRA, the marketplace premium and its credit, VA copays and the
  // out-of-pocket costs of the people not yet on Medicare. Fills the row's
  // healthcare figures and returns the year's healthcare outflow.
  double preMedicareHealthcare(int64_t year, const ProjectedIncome& f, double budget, double netCashIncome,
                               YearResult& row) {
    const LoopTaxPlan& lt = p_.loopTax;
    const double health = compound(1, p_.healthInflationRate, std::max<int64_t>(0, year - currentYear_));

    double cobraMonths = 0;
    if (lt.cobra.enabled && lt.cobra.months > 0 && year >= lt.cobra.startYear)
      cobraMonths = static_cast<double>(
          std::max<int64_t>(0, std::min<int64_t>(12, lt.cobra.months - 12 * (year - lt.cobra.startYear))));
    if (cobraMonths > 0) {
      const double monthly = lt.cobra.monthlyPremiumToday * health;
      row.cobraPremiumAnnual = monthly * cobraMonths;
      row.trace.cobraDetail = CobraDetail{cobraMonths, monthly, row.cobraPremiumAnnual};
    }

    bool anyUnder65 = false;
    for (std::size_t k = 0; k < p_.persons.size(); ++k) anyUnder65 = anyUnder65 || under65(k, year);
    if (lt.aca.enabled && cobraMonths == 0 && anyUnder65) {
      const double estimatedWithdrawal = std::max(0.0, budget - netCashIncome);
      const double magi = std::max(0.0, f.totalOrdinaryTaxable + f.totalSocialSecurityGross + f.totalLtcg +
                                            f.totalQualifiedDividend + taxIn_.taxableRentalIncome +
                                            estimatedWithdrawal + inflated(p_.taxExemptInterestToday, false, year));
      int members = 0;
      for (std::size_t k = 0; k < p_.persons.size(); ++k)
        if (under65(k, year) && !deceasedIn(k, year) && !lt.preMedicare[k].vaEnabled) ++members;
      double benchmark = lt.aca.benchmarkPremiumMonthly * 12 * health;
      if (lt.aca.householdSize > 0) benchmark *= members / lt.aca.householdSize;
      const benefits::AcaSubsidyResult aca =
          benefits::computeAcaSubsidy(magi, lt.aca.householdSize, benchmark, lt.aca.enhancedSubsidies, premiumCredit_);
      row.acaSubsidyAnnual = aca.subsidyAnnual;
      row.acaPremiumPaidAnnual = aca.maxContributionAnnual;
      row.trace.acaDetail = AcaDetail{
          magi, lt.aca.householdSize, benchmark, aca.subsidyAnnual, aca.maxContributionAnnual, members, aca.fplPct};
    }

    double oop = 0;
    bool householdAllowance = false;
    for (std::size_t k = 0; k < p_.persons.size(); ++k) {
      if (deceasedIn(k, year)) continue;
      const PreMedicarePerson& pm = lt.preMedicare[k];
      if (pm.vaEnabled && pm.vaCopayAnnualToday > 0) row.vaCopayAnnual += pm.vaCopayAnnualToday * health;
      if (!under65(k, year)) continue;
      if (!pm.oopAnnualToday) householdAllowance = true;
      else if (*pm.oopAnnualToday > 0) oop += *pm.oopAnnualToday * health;
    }
    // The plan-wide allowance covers everyone without an own figure, once.
    if (householdAllowance && lt.preMedicareOopAnnualToday > 0) oop += lt.preMedicareOopAnnualToday * health;
    for (std::size_t k = 0; k < p_.persons.size(); ++k) {
      if (deceasedIn(k, year) || !under65(k, year)) continue;
      const double monthly = lt.preMedicare[k].employerPremiumMonthly.value_or(lt.defaultEmployerPremiumMonthly);
      if (monthly > 0) oop += 12 * monthly * health;
    }
    row.preMedicareOopAnnual = oop;
    // The marketplace premium paid is the household's contribution, already net of
    // the credit; taking the credit off again would count it twice.
    return row.acaPremiumPaidAnnual + row.cobraPremiumAnnual + row.preMedicareOopAnnual + row.vaCopayAnnual;
  }

  void runYear(int64_t year) {
    YearResult row;
    row.year = year;
    row.yearIndex = year - p_.startYear;
    if (!p_.persons.empty()) row.ages.primary = year - p_.persons[0].birthYear;
    if (p_.persons.size() > 1) row.ages.spouse = year - p_.persons[1].birthYear;

    // Set-up of the year: the federal tables carried to the year with the next year's
    // inflation rate, and the year's tax settings.
    planInflRate_ = rateForYearOffset(p_.inflation, year + 1 - p_.startYear);
    tax::projectFederalTables(federal_, static_cast<double>(year), planInflRate_, federalYear_);
    taxesYear_ = tax::effectiveTaxesForYear(p_.taxes, p_.deceasedYear, year);

    // 1 Survivor scenario check: who still files and who counts as 65 or older.
    const EnginePlan::SurvivorScenario* sc = p_.survivor ? &*p_.survivor : nullptr;
    taxIn_.numAge65Plus = 0;
    taxIn_.oldestIndividualAge = 0;
    taxIn_.taxpayerIds.clear();
    taxIn_.taxpayerAges.clear();
    for (std::size_t k = 0; k < p_.persons.size(); ++k) {
      const Person& person = p_.persons[k];
      const bool deceased = sc && sc->deceased == static_cast<int>(k);
      // A person without a birth date has no age to test.
      const double age = person.birthYear > 0 ? static_cast<double>(year - person.birthYear) : 0.0;
      if (person.birthYear > 0 &&
          countsAsAge65Plus(person.birthYear, year, deceased, p_.deceasedYear, person.dateOfBirth))
        taxIn_.numAge65Plus += 1;
      taxIn_.oldestIndividualAge = std::max(taxIn_.oldestIndividualAge, age);
      if (isLivingTaxpayer(deceased, p_.deceasedYear, year)) {
        taxIn_.taxpayerIds.push_back(person.id);
        taxIn_.taxpayerAges.push_back(age);
      }
    }
    if (sc) {
      SurvivorTrace& st = row.trace.survivor.emplace();
      st.isYearOfDeath = year == sc->year;
      st.isAfterDeath = year >= sc->year;
      st.effectiveFilingStatus = taxesYear_.filingStatus;
      if (year == sc->year) deathYear(*sc, year, row.trace);
    }

    // 2 Recurring income.
    ProjectedIncome& f = f_;
    taxIn_.income.byStream.clear();
    f.taxRows = &taxIn_.income.byStream;
    projectIncome(year, row, f);
    row.survivorIncomeRatio = incomeRatio(year, row);
    equityForYear(year, f, row.trace);
    reverseMortgageDraws(year, row, f);
    const tax::SelfEmploymentTax selfEmployment = savingAndPayroll(year, f);
    taxIn_.selfEmploymentTaxDeduction = selfEmployment.deductibleHalf;
    row.trace.selfEmploymentTax = selfEmployment.tax;

    // 3 Rental cashflow, with this year's interest on each rental's running mortgage.
    double rentalCash = 0;
    taxIn_.taxableRentalIncome = 0;
    if (!p_.property.rentals.empty()) {
      // The same rentals carry a mortgage every year, so the entries are only updated.
      for (std::size_t k = 0; k < p_.property.rentals.size(); ++k) {
        const RentalPlan& r = p_.property.rentals[k];
        if (r.mortgage && r.mortgage->currentBalance)
          rentalInterest_[r.id] = rentalMortgage_[k] * r.mortgage->interestRate;
      }
      rentalCashflowTotals(p_.property, year, currentYear_, rentalInterest_, rentals_);
      const RentalTotals& rentals = rentals_;
      rentalCash = rentals.rentalIncomeForPlan;
      f.category(IncomeCategory::rental) += rentalCash;
      taxIn_.taxableRentalIncome = std::max(0.0, rentals.taxableScheduleENet - rentals.totalDepreciation);
    }

    // 4 Property sales: every home and rental whose sale year it is, each paying off
    // its running debt.
    // Entries are kept from year to year (only a paid-off debt leaves), so the maps'
    // nodes are made once.
    for (std::size_t h = 0; h < p_.homes.size(); ++h)
      if (homeMortgage_[h] > 0 || homeHeloc_[h] > 0 || homeReverse_[h] > 0)
        homeDebt_[p_.homes[h].id] = homeMortgage_[h] + homeHeloc_[h] + homeReverse_[h];
      else homeDebt_.erase(p_.homes[h].id);
    for (std::size_t k = 0; k < p_.property.rentals.size(); ++k)
      if (rentalMortgage_[k] > 0) rentalDebt_[p_.property.rentals[k].id] = rentalMortgage_[k];
      else rentalDebt_.erase(p_.property.rentals[k].id);
    SaleEvents sales = propertySalesForYear(p_.property, year, saleSetup_, tax::toString(taxesYear_.filingStatus),
                                            homeDebt_, rentalDebt_);
    double saleProceeds = sales.netProceeds();
    double unpaidSaleDebt = sales.unpaidDebt();
    for (std::size_t v = 0; v < p_.costs.vehicles.size() && v < vehicleValues_.size(); ++v)
      if (auto sale = vehicleSaleForYear(p_.costs.vehicles[v], year, vehicleValues_[v], vehicleLoans_[v])) {
        saleProceeds += sale->netProceeds;
        unpaidSaleDebt += sale->unpaidDebt;
        row.vehicleSales.push_back(std::move(*sale));
      }
    f.category(IncomeCategory::lumpSum) += saleProceeds;
    taxIn_.homeSaleTaxableGain.reset();
    if (!sales.homeSales.empty()) taxIn_.homeSaleTaxableGain = sales.homeTaxableGain();
    taxIn_.rentalSales.clear();
    for (const RentalSaleRecord& sale : sales.rentalSales)
      taxIn_.rentalSales.push_back({sale.remainingLtcg, sale.depreciationRecaptured});
    if (!sales.homeSales.empty()) row.homeSale = std::move(sales.homeSales.front());
    row.rentalSale = std::move(sales.rentalSales);

    // 5 Budget for the year, with the spending policy.
    const Budget b = budgetForYear(year);
    // 6 IRMAA premium (Medicare surcharge), priced into the line-item budget.
    const double irmaaCost = medicareSurcharge(year, row);
    const OtherCosts other = otherCosts(year, row);
    const double lineItem = b.total + irmaaCost + other.total;
    SpendingPolicyInputs in;
    in.year = year;
    in.currentYear = currentYear_;
    in.lineItemBudget = lineItem;
    using K = SpendingPolicySettings::Kind;
    const K kind = p_.policy.kind;
    if (kind == K::consumptionSmoothing || kind == K::adaptiveStandard || kind == K::riskBased)
      in.optionalLifestyleBudget = b.optionalPlanLines + other.optionalLifestyle;
    in.startingPortfolio = result_.summary.startingTotalInvestments;
    in.currentPortfolio = sumBalances(led_.buckets);
    in.priorYearBudget = priorYearBudget_;
    in.priorLineItemBudget = priorLineItem_;
    in.priorScheduledLayer = priorLayer_;
    in.pinnedInitialRate = pinnedRate_;
    in.priorYearReturn = priorReturn_;
    in.inflationRate = rateForYearOffset(p_.inflation, year - p_.startYear);
    in.primaryAge = p_.persons.empty() ? 65 : static_cast<double>(row.ages.primary);
    in.priorStandardMultiplier = priorMultiplier_;
    in.riskSurface = opt_.riskSurface;
    in.planRisk = opt_.planRisk;
    in.equityShare = equityShare(year);
    const double growth = opt_.riskGrowthBaseline ? realDrawGrowthFromBaseline(p_, *opt_.riskGrowthBaseline, year) : 0;
    if (opt_.riskGrowthBaseline) in.realDrawGrowth = growth;
    if (trailingCount_ == 3)
      in.trailingPortfolioDraw =
          projectTrailingDraw((trailing_[0] + trailing_[1] + trailing_[2]) / 3 * priceIndex_, growth, 3);
    PolicyPlanFacts facts{p_.startYear, p_.horizonYears, static_cast<int>(p_.persons.size()), p_.deceasedYear,
                          p_.inflation};
    SpendingPolicyOutcome outcome = applySpendingPolicy(p_.policy, facts, in);
    priorYearBudget_ = outcome.effectiveBudget;
    priorLineItem_ = lineItem;
    priorLayer_ = outcome.scheduledLayer;
    if (outcome.standardMultiplier) priorMultiplier_ = outcome.standardMultiplier;
    if (!pinnedRate_ && year >= p_.startYear && outcome.guardrails) pinnedRate_ = outcome.guardrails->initialRate;
    double budget = outcome.effectiveBudget;
    if (p_.protectEssentials) {
      const double optionalDollars = b.optional + other.optional;
      const double essentialShare = lineItem == 0 ? 1 : std::max(0.0, (lineItem - optionalDollars) / lineItem);
      if (f.totalGross + sumBalances(led_.buckets) < budget) budget *= essentialShare;
    }
    const double scale = lineItem == 0 ? 1 : budget / lineItem;
    row.trace.budgetDetail =
        BudgetDetail{b.base * scale, irmaaCost * scale, b.mortgage * scale, b.debt * scale, budget, lineItem};
    row.trace.withdrawalSizing.budget = budget;
    row.budget = budget;
    if (outcome.note || outcome.guardrails) row.spendingPolicy = std::move(outcome);

    // 8 Inherited-IRA forced drawdown: cash of the year, ordinary income unless Roth.
    double inheritedDraw = 0;
    taxIn_.inheritedForcedOrdinary = 0;
    for (InheritedAccount& record : inherited_) {
      if (!(record.balance > 0)) continue;
      const double start = record.balance;
      const InheritedDraw draw = inheritedIraDrawdown(record, year);
      record.balance = std::max(0.0, start - draw.drawn);
      inheritedDraw += draw.drawn;
      if (!record.rothInherited) taxIn_.inheritedForcedOrdinary += draw.drawn;
      row.trace.inheritedDetail.push_back({record.description, start, draw.remainingYears, draw.drawn, record.balance});
    }
    f.byCategory[static_cast<int>(IncomeCategory::other)] += inheritedDraw + other.funding.totalFunded;
    taxIn_.educationFundedOrdinary = other.funding.ordinaryTaxable;
    // 13 inputs: children, other dependants and students of the year.
    creditInputsForYear(p_.costs, year, other.education, other.funding, credits_);
    taxIn_.childAges = credits_.childAges;  // copied into the storage the input keeps
    taxIn_.otherDependents = credits_.otherDependents;
    taxIn_.students = credits_.students;

    // 8 Income riders: cash of the year; taxable as far as they pay IRA money or
    // an annuity's earnings.
    double riderPayments = 0;
    if (!p_.incomeRiders.empty()) {
      std::optional<std::string> deceased;
      if (p_.survivor && year >= p_.survivor->year) deceased = p_.survivor->deceasedId;
      double basisBefore = 0, basisAfter = 0;
      for (double v : led_.annuityBasis) basisBefore += v;
      IncomeRidersResult riders = applyIncomeRiders(p_.incomeRiders, year, firstYear_, led_.balances, led_.buckets,
                                                    riderState_, birthYears_, deceased, &led_.annuityBasis);
      for (double v : led_.annuityBasis) basisAfter += v;
      led_.annuityBasisTotal = std::max(0.0, led_.annuityBasisTotal - (basisBefore - basisAfter));
      riderPayments = riders.totals.totalPayment;
      f.category(IncomeCategory::annuity) += riderPayments;
      f.totalOrdinary += riders.totals.totalTaxable;
      f.totalOrdinaryTaxable += riders.totals.totalTaxable;
      row.incomeRiders = std::move(riders.rows);
    }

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
    const double healthcare = preMedicareHealthcare(year, f, budget, netCashIncome, row);
    const double rmdTotal = rmdForYear(year, row.trace);

    // 10 Withdrawal sizing.
    BucketMap withdrawable = led_.buckets;
    double locked = 0;
    for (std::size_t i = 0; i < p_.investments.size(); ++i)
      if (p_.investments[i].trustLocked && !p_.book.accounts[i].inherited && led_.balances[i] > 0) {
        withdrawable[index(p_.book.accounts[i].bucket)] -= led_.balances[i];
        locked += led_.balances[i];
      }
    for (double& v : withdrawable) v = std::max(0.0, v);
    const double setAside =
        p_.setAsideToday > 0 && std::isfinite(p_.setAsideToday) ? p_.setAsideToday * priceIndex_ : 0;
    if (setAside > 0) {
      double positive = 0;
      for (double v : withdrawable) positive += std::max(0.0, v);
      if (positive > 0) {
        const double keep = (positive - std::min(setAside, positive)) / positive;
        for (double& v : withdrawable) v = std::max(0.0, v * keep);
      }
    }
    TaxYear ty;
    ty.flow = &f;
    ty.taxableBalance = led_.buckets[index(Bucket::taxable)];
    ty.taxableBasis = std::min(led_.taxableBasisTotal, ty.taxableBalance);
    ty.annuityBalance = led_.buckets[index(Bucket::annuityCashValue)];
    ty.annuityBasis = std::min(led_.annuityBasisTotal, ty.annuityBalance);
    for (int bkt = 0; bkt < kBucketCount; ++bkt)
      if (isIraBucket(static_cast<Bucket>(bkt))) ty.iraBalance += led_.buckets[bkt];
    ty.taxExemptInterest = inflated(p_.taxExemptInterestToday, false, year);
    currentFlow_ = &f;
    if (p_.strategy.kind == WithdrawalStrategy::Kind::bracketTargeting) {
      // The sizing prices the draw against the RMD pass it expects.
      distributeWithdrawal(rmdTotal, withdrawable, rmdPassStrategy(), year, nullptr, sizeRmdDist_);
      double rmdOrdinary = 0;
      for (int bkt = 0; bkt < kBucketCount; ++bkt)
        if (isRmdBucket(static_cast<Bucket>(bkt))) rmdOrdinary += sizeRmdDist_.taken[bkt];
      ty.sizingContext = bracketContext(rmdOrdinary, std::nullopt);
    }
    const double grossNeed = std::max(0.0, budget + healthcare - netCashIncome);
    double need = 0;
    projection::WithdrawalSizing& sizing = row.trace.withdrawalSizing;
    sizing.iterations.clear();
    if (grossNeed > 0) {
      sizing.iterations.reserve(8);  // a handful of passes converge
      double w = grossNeed;
      bool converged = false;
      for (int pass = 1; pass <= 24; ++pass) {
        const double estimate = sizingTaxEstimate(w, rmdTotal, withdrawable, year, ty);
        const double next = grossNeed + std::max(0.0, estimate - withheld);
        sizing.iterations.push_back({pass, roundHalfUp(estimate), roundHalfUp(next)});
        if (std::fabs(next - w) < 1) {
          converged = true;
          need = w;
          break;
        }
        w = next;
        need = next;
      }
      sizing.converged = converged;
    }
    const double target = std::max(need, rmdTotal);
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
    double extra = 0;
    Pass pass = withdrawalPass(year, withdrawable, rmdTotal, target, budget, healthcare, netCashIncome, withheld, ty);
    for (int rerun = 0; rerun < 24; ++rerun) {
      const double unfunded = pass.cashOutflow - pass.cashInflow;
      if (unfunded <= 1 || pass.shortfall > 1) break;
      led_ = restore_;
      result_.diagnostics.resize(diagMark);
      extra += unfunded;
      pass =
          withdrawalPass(year, withdrawable, rmdTotal, target + extra, budget, healthcare, netCashIncome, withheld, ty);
    }
    row.trace.cashInflow = pass.cashInflow;
    row.trace.cashOutflow = pass.cashOutflow;
    row.trace.reinvest = pass.reinvest;
    row.reinvestedSurplus = pass.reinvestedSurplus;
    for (const ContributionRow& c : contributions_)
      if (c.employeeAmount > 0 || c.employerMatchAmount > 0 || c.overflowAmount > 0)
        row.trace.contributionDetail.push_back(c);

    // 15 Growth + appreciation.
    trailing_[0] = trailing_[1];
    trailing_[1] = trailing_[2];
    trailing_[2] = pass.actualWithdrawal / priceIndex_;
    trailingCount_ = std::min(3, trailingCount_ + 1);
    priceIndex_ = carryForward(priceIndex_, p_.inflation, p_.startYear, year, year + 1);
    taxesPaid_ += pass.tax.total;
    minimumTaxCredit_ = pass.minimumTaxCredit;
    const double before = sumBalances(led_.buckets) + locked;
    grow(year);
    const double after = sumBalances(led_.buckets);
    priorReturn_ = before > 0 ? std::optional<double>((after - before) / before) : std::nullopt;

    // 16 Assemble the year and test for depletion.
    row.income.total = cashInflow;
    for (int c = 0; c < kIncomeCategoryCount; ++c) row.income.byCategory[c] = f.byCategory[c];
    row.baseWithdrawalNeed = need;
    row.rmdFloor = rmdTotal;
    row.actualWithdrawal = pass.actualWithdrawal;
    row.withdrawalShortfall = pass.shortfall;
    row.withdrawalsByBucket = pass.taken;
    row.tax = pass.tax;
    row.taxableIncome = pass.taxableIncome;
    const tax::BracketReading reading = tax::bracketAt(pass.taxableIncome, federalYear_, taxesYear_.filingStatus);
    row.bracketReading = {reading.rate, reading.top,
                          reading.top ? std::optional<double>(*reading.top - row.taxableIncome) : std::nullopt};
    row.magi = pass.magi;
    row.rothConversionAmount = pass.rothConversionAmount;
    row.trace.rothConvDetail = pass.rothDetail;
    row.trace.taxRecords = std::move(pass.taxTrace);
    row.endingBalances = led_.buckets;
    for (std::size_t i = 0; i < p_.investments.size(); ++i)
      if (p_.investments[i].trustLocked && !p_.book.accounts[i].inherited && led_.balances[i] > 0)
        row.endingLockedInTrusts += led_.balances[i];
    row.endingTotalInvestments = after + inheritedTotal();
    for (double v : homeValues_) row.endingHomeValues += v;
    for (double v : vehicleValues_) row.endingVehicleValues += v;
    for (double v : policyValues_) row.endingPolicyValue += v;
    row.endingCash = cashTotal_;
    for (std::size_t h = 0; h < homeValues_.size(); ++h)
      row.endingMortgagePrincipal += homeMortgage_[h] + homeHeloc_[h] + homeReverse_[h];
    for (double v : rentalValues_) row.endingRentalValues += v;
    for (double v : rentalMortgage_) row.endingMortgagePrincipal += v;
    double vehicleLoans = 0;
    for (double v : vehicleLoans_) vehicleLoans += v;
    row.endingNetWorth = row.endingTotalInvestments + row.endingHomeValues + row.endingRentalValues +
                         row.endingVehicleValues + row.endingCash + row.endingPolicyValue -
                         row.endingMortgagePrincipal - vehicleLoans;
    if (row.endingNetWorth > peak_) {
      peak_ = row.endingNetWorth;
      peakYear_ = year;
    }
    row.setAside = setAside;
    result_.yearResults.push_back(std::move(row));
    const YearResult& done = result_.yearResults.back();
    // Every year of the horizon is tested, the last one included: a plan that runs
    // short in its final year has not lasted.
    const double remaining = std::max(0.0, done.endingTotalInvestments - setAside);
    if (!depletionRow_ && (remaining < done.actualWithdrawal || (setAside > 0 && done.withdrawalShortfall > 0))) {
      depletionRow_ = result_.yearResults.size() - 1;
      diag(year, Sev::critical, "MONEY_RAN_OUT",
           "Investments are exhausted at year " + std::to_string(year) +
               ". The plan continues funded by income (Social Security, pensions); discretionary spending may go "
               "unfunded past this point.");
    }
  }

  void grow(int64_t year) {
    const int64_t offset = year - p_.startYear;
    const double planRate = rateForYearOffset(p_.targetReturn, offset);
    // Bucket returns weighted by the starting balances, for buckets without accounts.
    double weight[kBucketCount] = {}, weighted[kBucketCount] = {};
    for (std::size_t i = 0; i < p_.investments.size(); ++i) {
      if (!(startBalances_[i] > 0)) continue;
      const int bucket = index(p_.book.accounts[i].bucket);
      weight[bucket] += startBalances_[i];
      weighted[bucket] += startBalances_[i] * netReturn(static_cast<int>(i), planRate, year);
    }
    opening_ = led_.balances;
    for (std::size_t i = 0; i < p_.investments.size(); ++i)
      if (!p_.book.accounts[i].inherited) led_.balances[i] *= 1 + netReturn(static_cast<int>(i), planRate, year);
    for (int bkt = 0; bkt < kBucketCount; ++bkt) {
      const Bucket bb = static_cast<Bucket>(bkt);
      if (!p_.book.byBucket[bkt].empty()) led_.buckets[bkt] = bucketAccountsTotal(led_.balances, p_.book, bb);
      else led_.buckets[bkt] *= 1 + (weight[bkt] > 0 ? weighted[bkt] / weight[bkt] : planRate);
    }
    deferredChangeByOwner(opening_, led_.balances, p_.book, bucketTracksDeferredBasis, change_);
    for (std::size_t k = 0; k < change_.size(); ++k) led_.taxDeferredByPerson[k] += change_[k];
    for (InheritedAccount& record : inherited_)
      if (record.balance > 0) record.balance *= 1 + planRate;
    for (std::size_t k = 0; k < policyValues_.size(); ++k)
      if (policyValues_[k] > 0) policyValues_[k] *= 1 + p_.policyGrowth[k];
    for (std::size_t h = 0; h < p_.homes.size(); ++h) {
      const Home& home = p_.homes[h];
      if (home.saleYear && *home.saleYear == year) {
        // Sale proceeds arrive with the property-sale step; the home leaves the books.
        homeValues_[h] = homeMortgage_[h] = homeHeloc_[h] = homeReverse_[h] = 0;
        continue;
      }
      if (!(homeValues_[h] > 0)) continue;
      homeValues_[h] *= 1 + home.appreciationRatePerYear;
      amortise(home.mortgage, homeMortgage_[h], year);
      amortise(home.heloc, homeHeloc_[h], year);
      // A reverse mortgage accrues interest and the year's draws, never beyond the
      // home's value (the loan is non-recourse).
      if (home.reverseMortgage && year >= home.reverseMortgage->originationYear)
        homeReverse_[h] =
            std::min(homeValues_[h], homeReverse_[h] * (1 + home.reverseMortgage->interestRate) + reverseDraws_[h]);
    }
    for (std::size_t k = 0; k < p_.property.rentals.size(); ++k) {
      const RentalPlan& r = p_.property.rentals[k];
      if (r.salePlan && r.salePlan->saleYear == year) {
        rentalValues_[k] = rentalMortgage_[k] = 0;
        continue;
      }
      if (rentalValues_[k] > 0) rentalValues_[k] *= 1 + r.appreciationRatePerYear;
      if (r.mortgage && rentalMortgage_[k] > 0) {
        const double months =
            static_cast<double>(mortgageMonthsInYear(r.mortgage->payoffYear, r.mortgage->payoffMonth, year));
        const double paid =
            std::max(0.0, months * r.mortgage->monthlyPayment - rentalMortgage_[k] * r.mortgage->interestRate);
        rentalMortgage_[k] = std::max(0.0, rentalMortgage_[k] - paid);
      }
    }
    for (std::size_t v = 0; v < p_.vehicles.size(); ++v) {
      const Vehicle& veh = p_.vehicles[v];
      const bool disposed = veh.disposeYear && year > *veh.disposeYear;
      if (veh.leased || disposed) vehicleValues_[v] = 0;
      else if (vehicleValues_[v] > 0) vehicleValues_[v] *= 1 - veh.annualDepreciationRate;
      double& loan = vehicleLoans_[v];
      if (loan > 0) {
        if (disposed || (veh.loanPayoffYear && year > *veh.loanPayoffYear)) loan = 0;
        else if (veh.loanInterestRate)
          loan = std::max(0.0, loan - std::max(0.0, 12 * veh.monthlyPayment - loan * *veh.loanInterestRate));
      }
    }
  }

  void summarise() {
    SimulationSummary& s = result_.summary;
    const auto& rows = result_.yearResults;
    s.moneyLastedFullHorizon = !depletionRow_.has_value();
    s.yearsLasted = depletionRow_ ? static_cast<int64_t>(*depletionRow_) + 1 : static_cast<int64_t>(rows.size());
    if (depletionRow_) {
      s.terminalYear = rows[*depletionRow_].year;
      s.terminalBalance = rows[*depletionRow_].endingTotalInvestments;
    } else if (!rows.empty()) {
      s.terminalYear = rows.back().year;
      s.terminalBalance = rows.back().endingTotalInvestments;
    }
    s.peakNetWorth = peak_;
    s.peakNetWorthYear = peakYear_;
    s.totalTaxesPaid = taxesPaid_;
  }
};

Budget Run::budgetForYear(int64_t year, std::vector<BudgetLineAmount>* lines) const {
  return budgetForYearImpl(year, lines);
}
std::optional<double> Run::equityShareOf(const EnginePlan& p, int64_t year) { return equityShareImpl(p, year); }

}  // namespace

std::string_view incomeCategoryId(IncomeCategory c) {
  static constexpr std::string_view kIds[] = {"socialSecurity", "pension", "annuity", "vaBenefit",
                                              "employment",     "rental",  "other",   "lumpSum"};
  return kIds[static_cast<int>(c)];
}

std::optional<double> allocationEquityShare(const EnginePlan& plan, int64_t year) {
  return Run::equityShareOf(plan, year);
}

double portfolioEquityShare(const EnginePlan& plan, int64_t year) {
  // A portfolio of unknown mix is read as 60/40.
  return allocationEquityShare(plan, year).value_or(0.6);
}

std::vector<BudgetLineAmount> budgetAmountsForYear(const EnginePlan& plan, int64_t year, int64_t currentYear) {
  const SimulateOptions none;
  std::vector<BudgetLineAmount> lines;
  Run(plan, none, currentYear, currentYear).budgetForYear(year, &lines);
  return lines;
}

BudgetLinesSplit budgetLinesForYear(const EnginePlan& plan, int64_t year, int64_t currentYear) {
  const SimulateOptions none;
  const Budget b = Run(plan, none, currentYear, currentYear).budgetForYear(year);
  return {b.required, b.optional};
}

int64_t firstSimulatedYear(const EnginePlan& plan, int64_t currentYear) {
  return plan.startYear < currentYear || plan.simulateFromCurrentYear ? currentYear : plan.startYear;
}

double projectTrailingDraw(double amount, double growth, int window) {
  // The growth axis of the risk surface runs from −6 % to +5 %.
  const double g = std::clamp(growth, -0.06, 0.05);
  return amount * dmath::pow(1 + g, static_cast<double>(window + 1) / 2);
}

double realDrawGrowthFromBaseline(const EnginePlan& plan, const SimulationResult& baseline, int64_t fromYear) {
  const YearResult* first = nullptr;
  const YearResult* last = nullptr;
  int count = 0;
  for (const YearResult& r : baseline.yearResults) {
    if (r.year < fromYear || r.withdrawalShortfall > 0.5 || !(r.actualWithdrawal > 0.5)) continue;
    if (!first) first = &r;
    last = &r;
    ++count;
  }
  if (count < 2) return 0;
  const double span = static_cast<double>(last->year - first->year);
  const double firstDraw = std::max(0.0, first->actualWithdrawal);
  if (!(span > 0) || !(firstDraw > 0)) return 0;
  const double r = rateForYearOffset(plan.inflation, 0);
  const double deflated = last->actualWithdrawal / dmath::pow(1 + r, span);
  if (!(deflated > 0)) return -1;
  return dmath::pow(deflated / firstDraw, 1 / span) - 1;
}

void checkSaleYears(const EnginePlan& plan) {
  const int64_t lastYear = plan.startYear + plan.horizonYears - 1;
  std::string problems;
  for (const auto& s : plan.saleYears)
    if (s.saleYear > lastYear)
      problems += std::string("\n  - ") + (s.rental ? "Rental '" : "Home '") + s.description + "' sale year " +
                  std::to_string(s.saleYear) + " is past the planning horizon (" + std::to_string(lastYear) + ").";
  if (!problems.empty()) throw Error("simulate: plan validation failed:" + problems);
}

EnginePlan movedToCurrentYear(const EnginePlan& plan, int64_t currentYear) {
  EnginePlan moved = plan;
  if (plan.startYear < currentYear) {
    moved.horizonYears = std::max<int64_t>(1, plan.horizonYears - (currentYear - plan.startYear));
    moved.startYear = currentYear;
  }
  return moved;
}

SimulationResult simulate(const EnginePlan& original, const SimulateOptions& options) {
  const int64_t currentYear =
      options.currentYear    ? *options.currentYear
      : original.updatedYear ? *original.updatedYear
                             : throw Error("simulate: the plan has no meta.updatedAt and no currentYear was given.");

  // Risk-based rails: a baseline run without rails first, then the real run.
  if (original.policy.kind == SpendingPolicySettings::Kind::riskBased && options.riskSurface &&
      !options.riskGrowthBaseline) {
    SimulateOptions base = options;
    base.riskSurface = nullptr;
    base.validateInput = false;
    base.planRisk = nullptr;
    const SimulationResult baseline = simulate(original, base);
    std::shared_ptr<const PlanRiskView> risk;
    if (options.computePlanRisk) {
      try {
        risk = options.computePlanRisk(baseline);
      } catch (...) {
        risk.reset();  // the rails then fall back to the surface alone
      }
    }
    SimulateOptions real = options;
    real.riskGrowthBaseline = &baseline;
    real.planRisk = risk.get();
    return simulate(original, real);
  }

  const int64_t first = firstSimulatedYear(original, currentYear);
  const EnginePlan* plan = &original;
  EnginePlan moved;
  if (original.startYear < currentYear) {
    moved = original;
    moved.horizonYears = std::max<int64_t>(1, original.horizonYears - (currentYear - original.startYear));
    moved.startYear = currentYear;
    plan = &moved;
  }
  if (options.validateInput) checkSaleYears(*plan);
  // The plan's own corrections to the reference data act on the whole run.
  const refdata::RefDataHandle base = options.refData ? options.refData : refdata::bundledRefData();
  const refdata::RefDataHandle ref = applyPlanRefDataOverrides(base, plan->loopTax.refDataOverrides);
  if (ref == base) return Run(*plan, options, currentYear, first).run();
  SimulateOptions corrected = options;
  corrected.refData = ref;
  return Run(*plan, corrected, currentYear, first).run();
}

std::string simulationResultText(const SimulationResult& r) {
  std::string out;
  appendSimulationResultText(out, r);
  return out;
}

void appendSimulationResultText(std::string& out, const SimulationResult& r) {
  // Some 3 KB a year without the trace, 10 to 15 KB with it. Room for the most is
  // taken at once: growing the text as it is written would copy it each time, and
  // room never written costs no memory.
  out.reserve(out.size() + 1024 + r.yearResults.size() * 16384);
  projection::writeJson(out, r);
}

}  // namespace vel::engine
