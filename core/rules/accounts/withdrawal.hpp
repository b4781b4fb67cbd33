#pragma once
// Where each dollar of a year's withdrawal comes from: the withdrawal strategies,
// the bucket draws, and the account moves that carry tax meaning (RMD by owner,
// taxable share sales with a basis split, gains harvesting, annuity earnings first).
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "lib/json.hpp"
#include "rules/accounts/accounts.hpp"

namespace vel::engine {

struct WithdrawalStrategy {
  enum class Kind : uint8_t { fixedOrder, yearlyOverride, bracketTargeting };
  struct Override {
    int64_t year = 0;
    std::vector<Bucket> order;
  };
  Kind kind = Kind::fixedOrder;
  std::vector<Bucket> order;        // fixedOrder: order; yearlyOverride: default
  std::vector<Override> overrides;  // yearlyOverride
  double fillThroughRate = 0;       // bracketTargeting
  Bucket primarySource = Bucket::taxable;
  std::vector<Bucket> thenOrder;
  std::vector<Bucket> bracketOrder;  // primarySource then thenOrder, kept for orderUsed

  static WithdrawalStrategy fromJson(const Json& j);  // the plan's WithdrawalStrategy record
};

// The order a strategy applies in a year (never copied: the strategy owns it).
const std::vector<Bucket>& withdrawalOrderForYear(const WithdrawalStrategy& s, int64_t year);

struct BracketContext {
  double preTaxableIncome = 0;
  double bracketTop = std::numeric_limits<double>::infinity();
};

struct WithdrawalDistribution {
  BucketMap taken{};
  BucketMap remaining{};
  double shortfall = 0;
  const std::vector<Bucket>* orderUsed = nullptr;
};

void takeInOrder(double amount, const BucketMap& balances, const std::vector<Bucket>& order,
                 WithdrawalDistribution& out);
void takeBracketTargeted(double amount, const BucketMap& balances, Bucket primary, const std::vector<Bucket>& thenOrder,
                         const BracketContext& context, const std::vector<Bucket>& orderUsed,
                         WithdrawalDistribution& out);
// Applies a strategy; raises vel::Error for a negative amount.
void distributeWithdrawal(double amountNeeded, const BucketMap& balances, const WithdrawalStrategy& strategy,
                          int64_t year, const BracketContext* context, WithdrawalDistribution& out);

std::string describeWithdrawalStrategy(const WithdrawalStrategy& s);

// Account moves (slots of inherited accounts are never touched).
void takeRmdByOwner(AccountVector& balances, const AccountBook& book, Bucket bucket, double amount,
                    std::vector<double>& remainingRmdByPerson);

struct ShareSale {
  double basisRecovered = 0;
  double ltcgRealized = 0;
};
ShareSale sellTaxableShares(AccountVector& balances, AccountVector& basis, const AccountBook& book, double amount);
ShareSale sellAccountShares(AccountVector& balances, AccountVector& basis, int account, double amount);
double harvestGains(const AccountVector& balances, AccountVector& basis, const AccountBook& book, double amount);
double removeSharesAtBasis(AccountVector& balances, AccountVector& basis, int account, double amount);

struct AnnuityDraw {
  double basisRecovered = 0;
  double ordinaryRealized = 0;
};
// Adds each account's ordinary income to ordinaryByAccount (sized to the book).
AnnuityDraw withdrawAnnuityEarningsFirst(AccountVector& balances, AccountVector& basis, const AccountBook& book,
                                         double amount, AccountVector& ordinaryByAccount);

}  // namespace vel::engine
