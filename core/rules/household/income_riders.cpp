#include "rules/household/income_riders.hpp"

#include <algorithm>

namespace vel::engine {

bool supportsIncomeRider(std::string_view bucket) {
  return bucket == "annuity-cash-value" || bucket == "traditional-ira";
}

IncomeRiderRow incomeRiderYear(const IncomeRiderAccount& account, const IncomeRiderTerms& terms,
                               std::optional<IncomeRiderState>& state, double& balance, double* annuityBasis,
                               int64_t year, int64_t planStartYear) {
  IncomeRiderRow row;
  row.accountId = account.accountId;
  row.bucket = account.bucket;

  if (account.ownerDeceased && !terms.jointLife) {
    row.benefitBase = state ? state->base : 0;
    return row;
  }

  if (!state) {
    IncomeRiderState fresh;
    fresh.base = fresh.openingBase = terms.benefitBaseTodayDollars ? *terms.benefitBaseTodayDollars : balance;
    state = fresh;
  }
  IncomeRiderState& s = *state;

  if (!s.activated) {
    const int64_t issueYear = terms.issueYear.value_or(planStartYear);
    if (year > issueYear && year <= issueYear + terms.rollUpYears) {
      if (terms.simpleRollUp) s.base += s.openingBase * terms.rollUpRate;
      else s.base *= 1 + terms.rollUpRate;
    }
    if (terms.stepUp && balance > s.base) s.base = balance;
  }

  const double fee = balance > 0 ? std::min(balance, s.base * terms.riderFeeRate) : 0.0;
  balance = std::max(0.0, balance - fee);

  if (!s.activated && account.ownerAgeKnown && account.ownerAge >= terms.activationAge) {
    s.activated = true;
    s.payment = s.base * terms.payoutFactor;
  }

  const double payment = s.activated ? s.payment : 0.0;
  const double valueBeforePayment = balance;
  const double fromAccount = std::max(0.0, std::min(payment, balance));
  balance = std::max(0.0, balance - fromAccount);

  row.benefitBase = s.base;
  row.fee = fee;
  row.activated = s.activated;
  row.payment = payment;
  row.fromAccount = fromAccount;
  row.fromInsurer = payment - fromAccount;

  if (account.bucket == "annuity-cash-value" && annuityBasis) {
    const double gain = std::max(0.0, valueBeforePayment - std::max(0.0, *annuityBasis));
    const double taxableFromAccount = std::min(fromAccount, gain);
    *annuityBasis = std::max(0.0, *annuityBasis - (fromAccount - taxableFromAccount));
    row.taxableIncome = taxableFromAccount + row.fromInsurer;
  } else {
    row.taxableIncome = payment;
  }
  return row;
}

void IncomeRidersTotals::add(const IncomeRiderRow& row) {
  totalPayment += row.payment;
  totalFromAccount += row.fromAccount;
  totalFromInsurer += row.fromInsurer;
  totalFee += row.fee;
  totalTaxable += row.taxableIncome;
}

IncomeRidersResult applyIncomeRiders(const std::vector<RiderAccountPlan>& riders, int64_t year, int64_t planStartYear,
                                     AccountVector& balances, BucketMap& buckets,
                                     std::vector<std::optional<IncomeRiderState>>& state,
                                     const std::vector<int64_t>& birthYears,
                                     const std::optional<std::string>& deceasedId, AccountVector* annuityBasis) {
  IncomeRidersResult out;
  for (const auto& r : riders) {
    if (r.account < 0 || static_cast<size_t>(r.account) >= balances.size()) continue;
    if (state.size() < balances.size()) state.resize(balances.size());
    // A joint account counts as the primary's.
    const std::string owner = r.ownedBy == "spouse" ? "spouse" : "primary";
    IncomeRiderAccount account;
    account.accountId = r.accountId;
    account.bucket = r.bucket;
    if (!birthYears.empty()) {
      account.ownerAgeKnown = true;
      const int64_t birth = owner == "spouse" && birthYears.size() > 1 ? birthYears[1] : birthYears[0];
      account.ownerAge = static_cast<double>(year - birth);
    }
    account.ownerDeceased = deceasedId && *deceasedId == owner;
    double& balance = balances[static_cast<size_t>(r.account)];
    const double before = balance;
    double* basis = annuityBasis && static_cast<size_t>(r.account) < annuityBasis->size()
                        ? &(*annuityBasis)[static_cast<size_t>(r.account)]
                        : nullptr;
    IncomeRiderRow row =
        incomeRiderYear(account, r.terms, state[static_cast<size_t>(r.account)], balance, basis, year, planStartYear);
    if (const auto b = bucketFromId(r.bucket)) {
      double& total = buckets[index(*b)];
      total = std::max(0.0, total - (before - balance));
    }
    out.totals.add(row);
    out.rows.push_back(std::move(row));
  }
  return out;
}

namespace {

int riderAccountIndex(const AccountBook& book, const std::string& id) { return book.indexOf(id); }

// Spreads new taxable basis over the taxable accounts in proportion to their basis
// (equally when none has any).
void spreadTaxableBasis(AccountVector& basis, const AccountBook& book, double amount) {
  const auto& ids = book.byBucket[index(Bucket::taxable)];
  if (ids.empty() || amount == 0) return;
  double total = 0;
  for (int i : ids) total += basis[static_cast<size_t>(i)];
  for (int i : ids)
    basis[static_cast<size_t>(i)] +=
        total > 0 ? amount * (basis[static_cast<size_t>(i)] / total) : amount / static_cast<double>(ids.size());
}

}  // namespace

ReinvestResult reinvestSurplusForYear(const ReinvestInput& in, ReinvestLedger led) {
  ReinvestResult out;
  reinvestSurplusForYear(in, led, out);
  return out;
}

void reinvestSurplusForYear(const ReinvestInput& in, ReinvestLedger led, ReinvestResult& out) {
  out.reinvestedSurplus = 0;
  out.detail = ReinvestDetail{};
  const AccountBook& book = *led.book;
  BucketMap& buckets = *led.buckets;
  AccountVector& balances = *led.balances;
  if (led.taxableBasis && led.taxableBasis->size() < balances.size()) led.taxableBasis->resize(balances.size(), 0.0);

  const double effectiveBudget = in.totalBudgetWithMedicare + in.acaPremiumPaidAnnual + in.cobraPremiumAnnual +
                                 in.preMedicareOopAnnual + in.vaCopayAnnual - in.acaSubsidyAnnual;
  out.tdBalancesPreContrib = balances;

  auto addTaxableBasis = [&](int account, double amount) {
    if (led.taxableBasisTotal) *led.taxableBasisTotal += amount;
    if (!led.taxableBasis) return;
    if (account >= 0) (*led.taxableBasis)[static_cast<size_t>(account)] += amount;
    else spreadTaxableBasis(*led.taxableBasis, book, amount);
  };
  auto book1 = [&](const std::string& bucketText, int account, double amount) {
    const auto bucket = bucketFromId(bucketText);
    if (!bucket) return;
    buckets[index(*bucket)] += amount;
    if (account >= 0) balances[static_cast<size_t>(account)] += amount;
    else addToBucketProRata(balances, book, *bucket, amount);
    if (*bucket == Bucket::taxable) addTaxableBasis(account, amount);
  };

  double cashPaidIn = 0;
  if (in.contributions) {
    for (const auto& row : *in.contributions) {
      // The account is looked up only for a row that books to it (once retired, none does).
      const bool toAccount = row.employeeAmount > 0 || row.employerMatchAmount > 0;
      const int account = toAccount ? riderAccountIndex(book, row.accountId) : -1;
      if (row.employeeAmount > 0) {
        book1(row.bucket, account, row.employeeAmount);
        cashPaidIn += row.employeeAmount;
      }
      // The employer's match is not the household's cash.
      if (row.employerMatchAmount > 0) book1(row.bucket, account, row.employerMatchAmount);
      if (row.overflowBucket && row.overflowAmount > 0) {
        const int target = row.overflowAccountId ? riderAccountIndex(book, *row.overflowAccountId) : -1;
        book1(*row.overflowBucket, target, row.overflowAmount);
        cashPaidIn += row.overflowAmount;
      }
    }
  }

  ReinvestDetail& d = out.detail;
  d.preTaxIncome = in.preTaxIncome;
  d.actualWithdrawal = in.actualWithdrawal;
  d.ficaWithheld = in.payrollTax;
  d.effectiveBudget = effectiveBudget;
  d.totalTax = in.taxTotal;
  d.cashInflow = in.netCashIncome + in.actualWithdrawal - in.payrollTax - cashPaidIn;
  // Tax withheld beyond the year's tax, and refundable credits beyond it (a negative
  // total), come back to the household as cash: they lower the outflow rather than
  // vanish.
  d.cashOutflow = effectiveBudget + (in.taxTotal - in.taxWithheldThisYear);
  d.surplus = std::max(0.0, d.cashInflow - d.cashOutflow);

  if (d.surplus > 0) {
    const std::string target = in.isPreRetirement ? in.surplusSavingsBucket : std::string("taxable");
    book1(target.empty() ? std::string("taxable") : target, -1, d.surplus);
    out.reinvestedSurplus = d.surplus;
  }

  if (led.taxDeferredByPerson && in.tdBalancesYearStart) {
    std::vector<double> ownChange;
    std::vector<double>& change = led.ownerChangeScratch ? *led.ownerChangeScratch : ownChange;
    deferredChangeByOwner(*in.tdBalancesYearStart, out.tdBalancesPreContrib, book, isRmdBucket, change);
    auto& td = *led.taxDeferredByPerson;
    for (size_t i = 0; i < td.size() && i < change.size(); ++i) td[i] = std::max(0.0, td[i] + change[i]);
  }
}

}  // namespace vel::engine
