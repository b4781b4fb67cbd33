#pragma once
// Account kinds, their tax profiles, the canonical orders, bucket maps and the
// per-account ledger with its elementary money moves.
//
// The year loop works on flat arrays: a bucket map is 16 doubles indexed by Bucket,
// and the ledger holds one slot per plan investment (in plan order), so a year moves
// money without building maps or strings.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/json.hpp"

namespace vel::engine {

// The 16 account kinds in the plan's enumeration order.
enum class Bucket : uint8_t {
  taxable,
  traditionalIra,
  rothIra,
  k401,
  roth401k,
  annuityCashValue,
  hsa,
  tsp,
  rothTsp,
  b403,
  roth403b,
  b457,
  roth457b,
  sepIra,
  simpleIra,
  s529
};
inline constexpr int kBucketCount = 16;
inline constexpr int index(Bucket b) { return static_cast<int>(b); }

std::string_view bucketId(Bucket b);  // "traditional-ira", "401k", …
std::optional<Bucket> bucketFromId(std::string_view id);

enum class TaxClass : uint8_t { taxable, ordinaryDeferred, annuity, hsa, roth, s529 };
std::string_view taxClassId(TaxClass c);     // "ordinary-deferred", …
std::string_view taxClassLabel(TaxClass c);  // "Deferred", …

enum class WithdrawalTax : uint8_t { ltcgBasisSplit, ordinary, taxFree, exclusionRatio };
enum class EarlyPenalty : uint8_t { none, pct10Under59_5, hsa20Nonmedical };
enum class LimitGroup : uint8_t { none, ira, k401Group, hsa, simple };

struct AccountProfile {
  TaxClass taxClass;
  bool preTaxContribution;   // contributionBasis: pre-tax (else post-tax)
  bool growthTaxedAnnually;  // growthTaxed: annual (else deferred)
  WithdrawalTax withdrawalTax;
  bool rmdOwnerAge;  // rmdRule: owner-age (else none)
  EarlyPenalty earlyPenalty;
  LimitGroup contributionLimitGroup;
  bool tracksDeferredBasis;
};

// One row per bucket in enumeration order, kept in the header because every year's
// inner loops ask these questions of each bucket. 457b and roth-457b carry no early
// penalty (IRC 72(t)(1) does not reach governmental 457(b) plans); roth-ira does not
// track deferred basis while the employer Roth kinds do.
inline constexpr AccountProfile kAccountProfiles[kBucketCount] = {
    {TaxClass::taxable, false, true, WithdrawalTax::ltcgBasisSplit, false, EarlyPenalty::none, LimitGroup::none, false},
    {TaxClass::ordinaryDeferred, true, false, WithdrawalTax::ordinary, true, EarlyPenalty::pct10Under59_5,
     LimitGroup::ira, true},
    {TaxClass::roth, false, false, WithdrawalTax::taxFree, false, EarlyPenalty::pct10Under59_5, LimitGroup::ira, false},
    {TaxClass::ordinaryDeferred, true, false, WithdrawalTax::ordinary, true, EarlyPenalty::pct10Under59_5,
     LimitGroup::k401Group, true},
    {TaxClass::roth, false, false, WithdrawalTax::taxFree, false, EarlyPenalty::pct10Under59_5, LimitGroup::k401Group,
     true},
    {TaxClass::annuity, false, false, WithdrawalTax::exclusionRatio, false, EarlyPenalty::pct10Under59_5,
     LimitGroup::none, false},
    {TaxClass::hsa, true, false, WithdrawalTax::taxFree, false, EarlyPenalty::hsa20Nonmedical, LimitGroup::hsa, false},
    {TaxClass::ordinaryDeferred, true, false, WithdrawalTax::ordinary, true, EarlyPenalty::pct10Under59_5,
     LimitGroup::k401Group, true},
    {TaxClass::roth, false, false, WithdrawalTax::taxFree, false, EarlyPenalty::pct10Under59_5, LimitGroup::k401Group,
     true},
    {TaxClass::ordinaryDeferred, true, false, WithdrawalTax::ordinary, true, EarlyPenalty::pct10Under59_5,
     LimitGroup::k401Group, true},
    {TaxClass::roth, false, false, WithdrawalTax::taxFree, false, EarlyPenalty::pct10Under59_5, LimitGroup::k401Group,
     true},
    {TaxClass::ordinaryDeferred, true, false, WithdrawalTax::ordinary, true, EarlyPenalty::none, LimitGroup::k401Group,
     true},
    {TaxClass::roth, false, false, WithdrawalTax::taxFree, false, EarlyPenalty::none, LimitGroup::k401Group, true},
    {TaxClass::ordinaryDeferred, true, false, WithdrawalTax::ordinary, true, EarlyPenalty::pct10Under59_5,
     LimitGroup::ira, true},
    {TaxClass::ordinaryDeferred, true, false, WithdrawalTax::ordinary, true, EarlyPenalty::pct10Under59_5,
     LimitGroup::simple, true},
    {TaxClass::s529, false, false, WithdrawalTax::taxFree, false, EarlyPenalty::none, LimitGroup::none, false},
};

constexpr const AccountProfile& accountProfile(Bucket b) { return kAccountProfiles[index(b)]; }
Json accountProfileJson(Bucket b);

constexpr TaxClass taxClassOf(Bucket b) { return accountProfile(b).taxClass; }
constexpr bool isOrdinaryWithdrawalBucket(Bucket b) {
  return accountProfile(b).withdrawalTax == WithdrawalTax::ordinary;
}
constexpr bool isRmdBucket(Bucket b) { return accountProfile(b).rmdOwnerAge; }
constexpr bool isBasisSplitBucket(Bucket b) { return accountProfile(b).withdrawalTax == WithdrawalTax::ltcgBasisSplit; }
constexpr bool isExclusionRatioBucket(Bucket b) {
  return accountProfile(b).withdrawalTax == WithdrawalTax::exclusionRatio;
}
constexpr bool hasEarlyWithdrawalPenalty(Bucket b) {
  return accountProfile(b).earlyPenalty == EarlyPenalty::pct10Under59_5;
}
constexpr bool isDeferredOrRothBucket(Bucket b) {
  const TaxClass c = accountProfile(b).taxClass;
  return c == TaxClass::ordinaryDeferred || c == TaxClass::roth;
}
constexpr bool isIraBucket(Bucket b) {
  const auto& p = accountProfile(b);
  return p.taxClass == TaxClass::ordinaryDeferred &&
         (p.contributionLimitGroup == LimitGroup::ira || p.contributionLimitGroup == LimitGroup::simple);
}
constexpr bool is529Bucket(Bucket b) { return accountProfile(b).taxClass == TaxClass::s529; }
constexpr bool bucketTracksDeferredBasis(Bucket b) { return accountProfile(b).tracksDeferredBasis; }
constexpr bool isPreTaxDeferredBucket(Bucket b) {
  const auto& p = accountProfile(b);
  return p.taxClass == TaxClass::ordinaryDeferred && p.preTaxContribution;
}
constexpr bool isPreTaxBucket(Bucket b) { return accountProfile(b).preTaxContribution; }

using BucketPredicate = bool (*)(Bucket);

extern const std::array<TaxClass, 6> kTaxClassOrder;
extern const std::array<Bucket, 16> kCanonicalBucketOrder;
extern const std::vector<Bucket> kFallbackBucketOrder;  // canonical without 529
extern const std::vector<Bucket> kRmdPassOrder;         // canonical, tracksDeferredBasis only

std::vector<TaxClass> taxClassesInOrder(const std::vector<Bucket>& buckets);
std::vector<Bucket> bucketsForTaxClasses(const std::vector<TaxClass>& classes);

// One dollar amount per bucket; every key present.
using BucketMap = std::array<double, kBucketCount>;
inline BucketMap emptyBucketMap() { return BucketMap{}; }
double sumBalances(const BucketMap& m);
double sumBucketsWhere(const BucketMap& m, BucketPredicate pred);
// Takes `amount` from matching buckets in canonical order (skipping those at or
// below 0); returns what was taken.
double drainBucketsWhere(BucketMap& m, double amount, BucketPredicate pred);
Json bucketMapJson(const BucketMap& m);
BucketMap bucketMapFromJson(const Json& j);

// The investments of a plan as the ledger sees them, in plan order.
struct AccountInfo {
  std::string id;
  std::string description;
  Bucket bucket = Bucket::taxable;
  int owner = -1;  // index of the owning person; -1 joint; -2 nobody known
  bool inherited = false;
};

struct AccountBook {
  std::vector<AccountInfo> accounts;
  std::array<std::vector<int>, kBucketCount> byBucket;  // non-inherited, list order
  std::vector<int> byId;                                // non-inherited, by id (list order among equal ids)
  int personCount = 0;

  void index();  // fills byBucket and byId from accounts
  // The first non-inherited account with `id` in list order, or -1; found by halving
  // once the book is indexed, so a year's lookups stay linear in the accounts.
  int indexOf(std::string_view id) const;
};

// Per-account running figures (slot per account; inherited slots stay untouched).
using AccountVector = std::vector<double>;

void addToAccount(AccountVector& balances, int account, double amount);
double takeFromAccount(AccountVector& balances, int account, double amount);
void addToBucketProRata(AccountVector& balances, const AccountBook& book, Bucket bucket, double amount);
void takeFromBucketInOrder(AccountVector& balances, const AccountBook& book, Bucket bucket, double amount);
double bucketAccountsTotal(const AccountVector& balances, const AccountBook& book, Bucket bucket);
// Per person, the summed change (after − before) of the matching accounts they own;
// a joint account's change is split equally among the persons.
void deferredChangeByOwner(const AccountVector& before, const AccountVector& after, const AccountBook& book,
                           BucketPredicate pred, std::vector<double>& out);

}  // namespace vel::engine
