#include "engine/income_riders.hpp"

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
      if (terms.simpleRollUp)
        s.base += s.openingBase * terms.rollUpRate;
      else
        s.base *= 1 + terms.rollUpRate;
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

Json incomeRiderRowJson(const IncomeRiderRow& row) {
  return Json{{"accountId", row.accountId},   {"bucket", row.bucket},         {"benefitBase", row.benefitBase},
              {"fee", row.fee},               {"activated", row.activated},   {"payment", row.payment},
              {"fromAccount", row.fromAccount}, {"fromInsurer", row.fromInsurer}, {"taxableIncome", row.taxableIncome}};
}

}  // namespace vel::engine

#include "bindings/registry.hpp"
#include "engine/plan_fields.hpp"

namespace vel::engine {
namespace {

// {bucket}
Json exportSupportsIncomeRider(const Json& a) { return supportsIncomeRider(fields::str(a, "bucket")); }

}  // namespace

VEL_EXPORT("supportsIncomeRider", exportSupportsIncomeRider);

}  // namespace vel::engine
