#pragma once
// The accounts' running state of one run: the bucket totals and, per account, the
// balance and the bases the tax rules track, in flat vectors sized once at set-up
// (the account rules read and move them by account index).
#include <vector>

#include "rules/accounts/accounts.hpp"

namespace vel::engine {

struct Ledger {
  BucketMap buckets{};
  AccountVector balances, taxableBasis, annuityBasis;
  double taxableBasisTotal = 0, annuityBasisTotal = 0, iraBasis = 0;
  std::vector<double> taxDeferredByPerson;
  std::vector<Bucket> fallbackReported;
  AccountVector rothBasisConsumed;  // Roth contributions used up by early draws
  bool bracketExceededReported = false;
};

}  // namespace vel::engine
