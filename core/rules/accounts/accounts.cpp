/*
 * Gives the account kinds their text ids, JSON forms and fixed orders, and carries out the basic
 * money moves on them. Money is held in two shapes: a bucket map with one amount per kind, and an
 * account vector with one slot per plan investment. AccountBook ties the two together through its
 * per-kind lists of account positions. AccountBook::index has to run before the pro-rata, in-order
 * and per-bucket total functions, because they reach accounts only through those lists, and again
 * whenever the accounts change. Inherited accounts are left out of the lists, so these functions
 * pass over them.
 */
#include "rules/accounts/accounts.hpp"

#include <algorithm>

namespace vel::engine {

namespace {

// Position must match the enumerator's value in Bucket, since the array is indexed by it in both
// directions: "401k" sits at 3, as does Bucket::k401.
constexpr std::string_view kBucketIds[kBucketCount] = {
    "taxable", "traditional-ira", "roth-ira", "401k",      "roth-401k", "annuity-cash-value", "hsa", "tsp", "roth-tsp",
    "403b",    "roth-403b",       "457b",     "roth-457b", "sep-ira",   "simple-ira",         "529"};

using TC = TaxClass;

// Filters the canonical order, so the result keeps that order. It reads kCanonicalBucketOrder,
// which must already be filled when this runs during static initialization.
std::vector<Bucket> canonicalWhere(bool (*keep)(Bucket)) {
  std::vector<Bucket> out;
  for (Bucket b : kCanonicalBucketOrder)
    if (keep(b)) out.push_back(b);
  return out;
}

}  // namespace

std::string_view bucketId(Bucket b) { return kBucketIds[index(b)]; }

std::optional<Bucket> bucketFromId(std::string_view id) {
  for (int i = 0; i < kBucketCount; ++i)
    if (kBucketIds[i] == id) return static_cast<Bucket>(i);
  return std::nullopt;
}

std::string_view taxClassId(TaxClass c) {
  static constexpr std::string_view kIds[] = {"taxable", "ordinary-deferred", "annuity", "hsa", "roth", "529"};
  return kIds[static_cast<int>(c)];
}

std::string_view taxClassLabel(TaxClass c) {
  static constexpr std::string_view kLabels[] = {"Taxable", "Deferred", "Annuity", "HSA", "Roth", "529"};
  return kLabels[static_cast<int>(c)];
}

// The text arrays follow the enumerator order of WithdrawalTax, EarlyPenalty and LimitGroup, as
// the casts index straight into them. A new enumerator needs its text at the same position.
Json accountProfileJson(Bucket b) {
  const AccountProfile& p = accountProfile(b);
  static constexpr const char* kWithdrawalTaxes[] = {"ltcg-basis-split", "ordinary", "tax-free", "exclusion-ratio"};
  static constexpr const char* kEarlyPenalties[] = {"none", "pct-10-under-59.5", "hsa-20-nonmedical"};
  static constexpr const char* kLimitGroups[] = {"none", "ira", "401k-group", "hsa", "simple"};
  Json j = Json::object();
  j["taxClass"] = std::string(taxClassId(p.taxClass));
  j["contributionBasis"] = p.preTaxContribution ? "pre-tax" : "post-tax";
  j["growthTaxed"] = p.growthTaxedAnnually ? "annual" : "deferred";
  j["withdrawalTax"] = kWithdrawalTaxes[static_cast<int>(p.withdrawalTax)];
  j["rmdRule"] = p.rmdOwnerAge ? "owner-age" : "none";
  j["earlyPenalty"] = kEarlyPenalties[static_cast<int>(p.earlyPenalty)];
  j["contributionLimitGroup"] = kLimitGroups[static_cast<int>(p.contributionLimitGroup)];
  j["tracksDeferredBasis"] = p.tracksDeferredBasis;
  return j;
}

const std::array<TaxClass, 6> kTaxClassOrder = {TC::taxable, TC::ordinaryDeferred, TC::annuity, TC::hsa, TC::roth,
                                                TC::s529};

// Groups the kinds by tax class and keeps enumeration order within a class: taxable, the seven
// ordinary-deferred kinds, annuity, hsa, the five Roth kinds, then 529. A class missing from
// kTaxClassOrder would leave its kinds out and the last slots at the zero value, which is taxable.
const std::array<Bucket, 16> kCanonicalBucketOrder = [] {
  std::array<Bucket, 16> out{};
  int k = 0;
  for (TaxClass c : kTaxClassOrder)
    for (int i = 0; i < kBucketCount; ++i)
      if (kAccountProfiles[i].taxClass == c) out[k++] = static_cast<Bucket>(i);
  return out;
}();

// These two must stay below kCanonicalBucketOrder: dynamic initialization within a source file
// runs top to bottom, and both are built from that array.
const std::vector<Bucket> kFallbackBucketOrder = canonicalWhere([](Bucket b) { return !is529Bucket(b); });
const std::vector<Bucket> kRmdPassOrder = canonicalWhere(bucketTracksDeferredBasis);

// Classes come out by first appearance: rothIra, k401, rothTsp gives roth, ordinaryDeferred.
std::vector<TaxClass> taxClassesInOrder(const std::vector<Bucket>& buckets) {
  std::vector<TaxClass> out;
  for (Bucket b : buckets) {
    const TaxClass c = taxClassOf(b);
    if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
  }
  return out;
}

// The caller's class order decides the grouping, and a class listed twice yields its buckets
// twice.
std::vector<Bucket> bucketsForTaxClasses(const std::vector<TaxClass>& classes) {
  std::vector<Bucket> out;
  for (TaxClass c : classes)
    for (Bucket b : kCanonicalBucketOrder)
      if (taxClassOf(b) == c) out.push_back(b);
  return out;
}

double sumBalances(const BucketMap& m) {
  double s = 0;
  for (double v : m) s += v;
  return s;
}

double sumBucketsWhere(const BucketMap& m, BucketPredicate pred) {
  double s = 0;
  for (int i = 0; i < kBucketCount; ++i)
    if (pred(static_cast<Bucket>(i))) s += m[i];
  return s;
}

// The caller finds a shortfall by comparing the result with the request: asking for 100 from
// matching buckets of 30 and 50 empties both and returns 80. A negative amount takes nothing and
// returns 0.
double drainBucketsWhere(BucketMap& m, double amount, BucketPredicate pred) {
  double left = amount;
  for (Bucket b : kCanonicalBucketOrder) {
    if (!(left > 0)) break;
    if (!pred(b)) continue;
    double& v = m[index(b)];
    if (v <= 0) continue;
    const double take = std::min(v, left);
    v -= take;
    left -= take;
  }
  return amount - left;
}

Json bucketMapJson(const BucketMap& m) {
  Json j = Json::object();
  for (int i = 0; i < kBucketCount; ++i) j[std::string(kBucketIds[i])] = m[i];
  return j;
}

// Unknown keys and values that are not numbers are skipped and leave their bucket at 0; input that
// is not an object gives a map of zeros.
BucketMap bucketMapFromJson(const Json& j) {
  BucketMap m{};
  if (!j.is_object()) return m;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const auto b = bucketFromId(it.key());
    if (b && it.value().is_number()) m[index(*b)] = it.value().get<double>();
  }
  return m;
}

void AccountBook::index() {
  for (auto& list : byBucket) list.clear();
  byId.clear();
  for (int i = 0; i < static_cast<int>(accounts.size()); ++i) {
    if (accounts[i].inherited) continue;
    byBucket[engine::index(accounts[i].bucket)].push_back(i);
    byId.push_back(i);
  }
  // The stable sort keeps equal ids in list order, so the lower_bound in indexOf lands on the
  // first of them, the same account the linear scan would find.
  std::stable_sort(byId.begin(), byId.end(), [&](int a, int b) { return accounts[a].id < accounts[b].id; });
}

int AccountBook::indexOf(std::string_view id) const {
  if (byId.empty()) {
    // A book assembled by hand and never indexed.
    for (size_t i = 0; i < accounts.size(); ++i)
      if (accounts[i].id == id && !accounts[i].inherited) return static_cast<int>(i);
    return -1;
  }
  const auto at = std::lower_bound(byId.begin(), byId.end(), id,
                                   [&](int i, std::string_view probe) { return accounts[i].id < probe; });
  return at != byId.end() && accounts[*at].id == id ? *at : -1;
}

void addToAccount(AccountVector& balances, int account, double amount) {
  if (amount != 0) balances[account] += amount;
}

// Takes no more than the balance holds and returns the part taken. The negated comparisons also
// turn away values that are not numbers.
double takeFromAccount(AccountVector& balances, int account, double amount) {
  double& bal = balances[account];
  if (!(amount > 0) || !(bal > 0)) return 0;
  const double take = std::min(amount, bal);
  bal -= take;
  return take;
}

// Shares follow the balances held before the call: 100 added to accounts of 300 and 100 gives them
// 75 and 25. When the total is not positive there are no proportions to use, so the amount is
// split equally. With no account of the kind nothing changes.
void addToBucketProRata(AccountVector& balances, const AccountBook& book, Bucket bucket, double amount) {
  const auto& ids = book.byBucket[index(bucket)];
  if (amount == 0 || ids.empty()) return;
  double total = 0;
  for (int i : ids) total += balances[i];
  if (total > 0) {
    for (int i : ids) balances[i] += amount * (balances[i] / total);
  } else {
    const double share = amount / static_cast<double>(ids.size());
    for (int i : ids) balances[i] += share;
  }
}

// Empties accounts one after another in list order. Nothing is returned, so a part the accounts
// cannot cover shows only in the balances.
void takeFromBucketInOrder(AccountVector& balances, const AccountBook& book, Bucket bucket, double amount) {
  double left = amount;
  for (int i : book.byBucket[index(bucket)]) {
    if (!(left > 0)) break;
    if (balances[i] <= 0) continue;
    const double take = std::min(balances[i], left);
    balances[i] -= take;
    left -= take;
  }
}

double bucketAccountsTotal(const AccountVector& balances, const AccountBook& book, Bucket bucket) {
  double s = 0;
  for (int i : book.byBucket[index(bucket)]) s += balances[i];
  return s;
}

// Both vectors need a slot for every account of the book, in the same order. The output is resized
// and zeroed first, so it can be reused from year to year.
void deferredChangeByOwner(const AccountVector& before, const AccountVector& after, const AccountBook& book,
                           BucketPredicate pred, std::vector<double>& out) {
  out.assign(static_cast<std::size_t>(book.personCount), 0.0);
  if (book.personCount == 0) return;
  for (int i = 0; i < static_cast<int>(book.accounts.size()); ++i) {
    const AccountInfo& a = book.accounts[i];
    if (a.inherited || !pred(a.bucket)) continue;
    const double change = after[i] - before[i];
    if (change == 0) continue;
    // A joint change of −1000 with two persons counts −500 for each. An owner of −2 matches
    // neither branch and is counted for nobody.
    if (a.owner == -1) {
      const double share = change / book.personCount;
      for (double& v : out) v += share;
    } else if (a.owner >= 0 && a.owner < book.personCount) {
      out[a.owner] += change;
    }
  }
}

}  // namespace vel::engine
