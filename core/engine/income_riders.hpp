#pragma once
// Guaranteed-withdrawal income riders on annuity and traditional-IRA accounts: the
// benefit base rolls up and steps up, the rider fee is charged, the rider switches
// on at its activation age and then pays a fixed yearly income, from the account
// while it lasts and from the insurer after.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/json.hpp"

namespace vel::engine {

// Riders are honoured only on these buckets.
bool supportsIncomeRider(std::string_view bucket);

struct IncomeRiderTerms {
  std::optional<double> benefitBaseTodayDollars;  // taken as nominal dollars
  std::optional<int64_t> issueYear;
  double rollUpRate = 0;
  bool simpleRollUp = false;  // rollUpKind "simple"; "compound" otherwise
  int64_t rollUpYears = 10;
  bool stepUp = true;
  double riderFeeRate = 0;
  double activationAge = 70;
  double payoutFactor = 0.05;
  bool jointLife = false;
};

// Memory of one rider for the whole projection; once activated, base and payment
// never change.
struct IncomeRiderState {
  double base = 0;
  double openingBase = 0;
  bool activated = false;
  double payment = 0;
};

struct IncomeRiderRow {
  std::string accountId;
  std::string bucket;
  double benefitBase = 0;
  double fee = 0;
  bool activated = false;
  double payment = 0;
  double fromAccount = 0;
  double fromInsurer = 0;
  // Ordinary income of the payment: a rider inside a traditional IRA pays IRA
  // distributions, and an annuity pays its earnings first (IRC 72(e)), then, once
  // the contract value is gone, fully taxable income from the insurer.
  double taxableIncome = 0;
};

struct IncomeRiderAccount {
  std::string accountId;
  std::string bucket;
  double ownerAge = 0;
  bool ownerAgeKnown = false;
  bool ownerDeceased = false;
};

// One rider's year. `state` is empty on first sight and is created here (except
// for a dead owner without joint life). `balance` is the account's balance and
// falls by the fee and the account's share of the payment; the caller lowers the
// bucket by the same (`fee + fromAccount`). `annuityBasis` (annuity accounts, may
// be null) falls by the basis the payment returns.
IncomeRiderRow incomeRiderYear(const IncomeRiderAccount& account, const IncomeRiderTerms& terms,
                               std::optional<IncomeRiderState>& state, double& balance, double* annuityBasis,
                               int64_t year, int64_t planStartYear);

struct IncomeRidersTotals {
  double totalPayment = 0;
  double totalFromAccount = 0;
  double totalFromInsurer = 0;
  double totalFee = 0;
  double totalTaxable = 0;
  void add(const IncomeRiderRow& row);
};

Json incomeRiderRowJson(const IncomeRiderRow& row);

}  // namespace vel::engine
