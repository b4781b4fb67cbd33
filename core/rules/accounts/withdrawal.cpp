/*
 * Splits a year's withdrawal over buckets, then moves money in single accounts while tracking tax
 * basis. A strategy is parsed once from JSON, distributeWithdrawal picks its order for the year,
 * and the draw fills a WithdrawalDistribution with amounts taken, balances left and any shortfall.
 * That half works on bucket totals and leaves the caller's balances unchanged. The second half
 * edits the balance and basis vectors in place, both indexed by the account slots listed in the
 * AccountBook, so the two must stay in step. The result's orderUsed points into the strategy,
 * which must outlive it.
 */
#include "rules/accounts/withdrawal.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "lib/error.hpp"
#include "lib/text.hpp"

namespace vel::engine {

namespace {

// Anything but an array gives an empty order, and entries that are not strings or not known bucket
// ids are dropped. Duplicates are kept; drawInOrder finds the second one already empty.
std::vector<Bucket> orderFromJson(const Json& j) {
  std::vector<Bucket> out;
  if (!j.is_array()) return out;
  for (const auto& v : j)
    if (v.is_string())
      if (auto b = bucketFromId(v.get<std::string>())) out.push_back(*b);
  return out;
}

std::string familyLine(const std::vector<Bucket>& order) {
  std::string out;
  for (TaxClass c : taxClassesInOrder(order)) {
    // Other tax classes still take part in the draw; they are just left out of the label, which
    // can therefore be empty.
    if (c != TaxClass::taxable && c != TaxClass::ordinaryDeferred && c != TaxClass::roth) continue;
    if (!out.empty()) out += " → ";
    out += taxClassLabel(c);
  }
  return out;
}

}  // namespace

WithdrawalStrategy WithdrawalStrategy::fromJson(const Json& j) {
  WithdrawalStrategy s;
  const std::string kind = j.value("kind", std::string("fixedOrder"));
  if (kind == "yearlyOverride") {
    s.kind = Kind::yearlyOverride;
    s.order = orderFromJson(j.value("default", Json::array()));
    for (const auto& o : j.value("overrides", Json::array()))
      s.overrides.push_back({o.value("year", int64_t{0}), orderFromJson(o.value("order", Json::array()))});
  } else if (kind == "bracketTargeting") {
    s.kind = Kind::bracketTargeting;
    s.fillThroughRate = j.value("fillThroughRate", 0.0);
    // A missing or unknown id falls back to taxable.
    s.primarySource = bucketFromId(j.value("primarySource", std::string("taxable"))).value_or(Bucket::taxable);
    s.thenOrder = orderFromJson(j.value("thenOrder", Json::array()));
  } else {
    // An unrecognized kind also lands here and is treated as fixedOrder, since kind keeps its
    // default.
    s.order = orderFromJson(j.value("order", Json::array()));
  }
  // Built last because it needs the parsed primarySource and thenOrder. It must be stored in the
  // strategy, as withdrawalOrderForYear returns a reference to it.
  s.bracketOrder.push_back(s.primarySource);
  s.bracketOrder.insert(s.bracketOrder.end(), s.thenOrder.begin(), s.thenOrder.end());
  return s;
}

const std::vector<Bucket>& withdrawalOrderForYear(const WithdrawalStrategy& s, int64_t year) {
  switch (s.kind) {
    case WithdrawalStrategy::Kind::yearlyOverride:
      // The first override for the year wins and replaces the default order entirely, so an
      // override with an empty order draws nothing and leaves the whole amount as shortfall.
      for (const auto& o : s.overrides)
        if (o.year == year) return o.order;
      return s.order;
    case WithdrawalStrategy::Kind::bracketTargeting: return s.bracketOrder;
    default: return s.order;
  }
}

// Draws `left` from the buckets in `order`, each down to zero before the next,
// passing over `skip`; answers what could not be drawn.
static double drawInOrder(double left, const std::vector<Bucket>& order, WithdrawalDistribution& out,
                          std::optional<Bucket> skip = std::nullopt) {
  for (Bucket b : order) {
    if (left <= 0) break;
    if (skip && b == *skip) continue;
    double& rem = out.remaining[index(b)];
    if (rem <= 0) continue;
    const double take = std::min(rem, left);
    out.taken[index(b)] += take;
    rem -= take;
    left -= take;
  }
  return left;
}

// Resets taken, remaining and shortfall, so one out object can be reused between years. It keeps
// the address of order, so a temporary must not be passed.
void takeInOrder(double amount, const BucketMap& balances, const std::vector<Bucket>& order,
                 WithdrawalDistribution& out) {
  out.taken = BucketMap{};
  out.remaining = balances;
  out.shortfall = drawInOrder(amount, order, out);
  out.orderUsed = &order;
}

void takeBracketTargeted(double amount, const BucketMap& balances, Bucket primary, const std::vector<Bucket>& thenOrder,
                         const BracketContext& context, const std::vector<Bucket>& orderUsed,
                         WithdrawalDistribution& out) {
  out.taken = BucketMap{};
  out.remaining = balances;
  // Income already at or above the bracket top leaves no room, and the default infinite top leaves
  // the draw uncapped.
  const double room = std::max(0.0, context.bracketTop - context.preTaxableIncome);
  const double first = std::min({room, amount, balances[index(primary)]});
  double left = amount;
  if (first > 0) {
    out.taken[index(primary)] += first;
    out.remaining[index(primary)] -= first;
    left -= first;
  }
  // The primary is skipped even if thenOrder lists it, so the cap holds. With an amount of 100,
  // room 30, 80 in the primary and 50 elsewhere, 30 and then 50 are drawn; the shortfall is 20
  // although the primary still holds 50.
  out.shortfall = drawInOrder(left, thenOrder, out, primary);
  out.orderUsed = &orderUsed;
}

void distributeWithdrawal(double amountNeeded, const BucketMap& balances, const WithdrawalStrategy& strategy,
                          int64_t year, const BracketContext* context, WithdrawalDistribution& out) {
  if (amountNeeded < 0) throw Error("distributeWithdrawal: amountNeeded must be >= 0");
  // Without a context there is no bracket to fill, so the call below uses bracketOrder and draws
  // on the primary without a cap.
  if (strategy.kind == WithdrawalStrategy::Kind::bracketTargeting && context) {
    takeBracketTargeted(amountNeeded, balances, strategy.primarySource, strategy.thenOrder, *context,
                        strategy.bracketOrder, out);
    return;
  }
  takeInOrder(amountNeeded, balances, withdrawalOrderForYear(strategy, year), out);
}

std::string describeWithdrawalStrategy(const WithdrawalStrategy& s) {
  switch (s.kind) {
    case WithdrawalStrategy::Kind::yearlyOverride: {
      const std::size_t n = s.overrides.size();
      return familyLine(s.order) + " + " + std::to_string(n) + " per-year override" + (n == 1 ? "" : "s");
    }
    case WithdrawalStrategy::Kind::bracketTargeting:
      // Rounding hides floating-point residue: a rate of 0.22 reads as 22%.
      return "Bracket targeting — fill to " + toFixed(roundHalfUp(s.fillThroughRate * 100), 0) + "%";
    default: return familyLine(s.order);
  }
}

// Charges the draw first to accounts whose owner still has an amount in remaining, and lowers that
// entry so later calls with the same vector see what is left. The negated comparisons also stop on
// NaN.
void takeRmdByOwner(AccountVector& balances, const AccountBook& book, Bucket bucket, double amount,
                    std::vector<double>& remaining) {
  if (!(amount > 0)) return;
  double left = amount;
  for (int i : book.byBucket[index(bucket)]) {
    if (!(left > 0)) break;
    const int owner = book.accounts[i].owner;
    if (owner < 0 || owner >= static_cast<int>(remaining.size())) continue;  // joint: no RMD of its own
    if (!(remaining[owner] > 0) || !(balances[i] > 0)) continue;
    const double take = std::min({balances[i], remaining[owner], left});
    balances[i] -= take;
    remaining[owner] -= take;
    left -= take;
  }
  // What the owners' amounts did not cover comes out in plain bucket order. For a draw of 50 where
  // the one owner has 30 remaining and 40 in the account, the loop takes 30 and this call gets 20.
  if (left > 0) takeFromBucketInOrder(balances, book, bucket, left);
}

// Each account's sale is split pro rata between basis and gain. Selling 50 from a balance of 100
// with basis 60 has a gain fraction of 0.4: 30 of basis, 20 of gain, and a basis of 30 left. If
// the accounts run out, the two parts sum to less than amount.
ShareSale sellTaxableShares(AccountVector& balances, AccountVector& basis, const AccountBook& book, double amount) {
  ShareSale out;
  double left = amount;
  for (int i : book.byBucket[index(Bucket::taxable)]) {
    if (!(left > 0)) break;
    const double bal = balances[i];
    if (bal <= 0) continue;
    const double draw = std::min(bal, left);
    // Capping basis at the balance keeps the gain fraction at zero for an account under water, so
    // no loss is reported.
    const double used = std::min(basis[i], bal);
    const double gainFraction = std::max(0.0, (bal - used) / bal);
    const double basisPart = draw * (1 - gainFraction);
    out.basisRecovered += basisPart;
    out.ltcgRealized += draw * gainFraction;
    balances[i] = bal - draw;
    // From the recorded basis, not the basis used: a basis above the balance falls
    // only by the basis part of the draw.
    basis[i] = std::max(0.0, basis[i] - basisPart);
    left -= draw;
  }
  return out;
}

ShareSale sellAccountShares(AccountVector& balances, AccountVector& basis, int i, double amount) {
  ShareSale out;
  const double bal = balances[i];
  if (!(amount > 0) || !(bal > 0)) return out;
  const double draw = std::min(bal, amount);
  const double used = std::min(basis[i], bal);
  const double gainFraction = std::max(0.0, (bal - used) / bal);
  out.basisRecovered = draw * (1 - gainFraction);
  out.ltcgRealized = draw * gainFraction;
  balances[i] = bal - draw;
  // Starts from the capped basis, unlike sellTaxableShares: with balance 100, basis 150 and a draw
  // of 40, the basis becomes 60 here but 110 there.
  basis[i] = std::max(0.0, used - out.basisRecovered);
  return out;
}

// Raises basis toward the balance without moving money, account by account, and returns the gain
// realized, which may be less than amount. Harvesting 25 from a balance of 100 with basis 60 lifts
// the basis to 85.
double harvestGains(const AccountVector& balances, AccountVector& basis, const AccountBook& book, double amount) {
  double left = amount, realized = 0;
  for (int i : book.byBucket[index(Bucket::taxable)]) {
    if (!(left > 0)) break;
    const double bal = balances[i];
    if (bal <= 0) continue;
    const double used = std::min(basis[i], bal);
    const double gain = std::max(0.0, bal - used);
    // Leaves a basis above the balance as recorded; the assignment below would otherwise cut it to
    // the balance.
    if (gain == 0) continue;
    const double step = std::min(left, gain);
    basis[i] = used + step;
    realized += step;
    left -= step;
  }
  return realized;
}

// Takes shares out with their proportional basis and returns that basis, reporting no gain.
// Removing 50 from a balance of 200 with basis 120 returns 30 and leaves 150 with basis 90.
double removeSharesAtBasis(AccountVector& balances, AccountVector& basis, int i, double amount) {
  const double bal = balances[i];
  if (!(amount > 0) || !(bal > 0)) return 0;
  const double take = std::min(amount, bal);
  const double used = std::min(basis[i], bal);
  const double removed = used / bal * take;
  balances[i] = bal - take;
  basis[i] = std::max(0.0, used - removed);
  return removed;
}

AnnuityDraw withdrawAnnuityEarningsFirst(AccountVector& balances, AccountVector& basis, const AccountBook& book,
                                         double amount, AccountVector& ordinaryByAccount) {
  AnnuityDraw out;
  double left = amount;
  for (int i : book.byBucket[index(Bucket::annuityCashValue)]) {
    if (!(left > 0)) break;
    const double bal = balances[i];
    if (bal <= 0) continue;
    const double draw = std::min(bal, left);
    const double used = std::min(basis[i], bal);
    const double earnings = std::max(0.0, bal - used);
    // Earnings leave before basis, within each account rather than across the bucket. Drawing 50
    // from a balance of 100 with basis 70 gives 30 ordinary and 20 basis, leaving 50 with basis
    // 50.
    const double ordinary = std::min(draw, earnings);
    const double basisPart = draw - ordinary;
    balances[i] = bal - draw;
    basis[i] = std::max(0.0, basis[i] - basisPart);
    out.basisRecovered += basisPart;
    out.ordinaryRealized += ordinary;
    // Adds to the slot, so the caller must clear the vector when a new tally starts.
    if (ordinary > 0) ordinaryByAccount[i] += ordinary;
    left -= draw;
  }
  return out;
}

}  // namespace vel::engine
