#include "projection/steps/growth.hpp"

#include "lib/schedule.hpp"
#include "projection/steps/property.hpp"

namespace vel::engine {

double glideShare(const Investment::Glidepath& g, double age) {
  if (age <= g.startAge || g.endAge == g.startAge) return g.startEquityPct;
  if (age >= g.endAge) return g.endEquityPct;
  return g.startEquityPct + (g.endEquityPct - g.startEquityPct) * (age - g.startAge) / (g.endAge - g.startAge);
}

namespace {

// The glide path's stock share in the year, at its owner's age (a joint account, or one
// whose owner is not a person of the plan, follows the first person); none without a
// glide path or a person.
std::optional<double> glidepathShareInYear(const EnginePlan& p, std::size_t account, int64_t year) {
  const Investment& inv = p.investments[account];
  if (!inv.glidepath || p.persons.empty()) return std::nullopt;
  const int o = p.book.accounts[account].owner;
  const int owner = o >= 0 && o < static_cast<int>(p.persons.size()) ? o : 0;
  return glideShare(*inv.glidepath, static_cast<double>(year - p.persons[owner].birthYear));
}

}  // namespace

double netReturn(const EnginePlan& p, std::size_t account, double planRate, std::optional<int64_t> year) {
  const Investment& inv = p.investments[account];
  const double fees = inv.expenseRatio + p.advisoryFeeRate;
  if (year)
    for (const auto& [y, drop] : p.marketShocks)
      if (y == *year) return -drop - fees;
  const auto& r = p.assetClassRates;
  if (year)
    if (const auto share = glidepathShareInYear(p, account, *year)) return *share * r[0] + (1 - *share) * r[1] - fees;
  if (inv.allocation)
    return (*inv.allocation)[0] * r[0] + (*inv.allocation)[1] * r[1] + (*inv.allocation)[2] * r[2] - fees;
  return (inv.ratePerYear ? *inv.ratePerYear : planRate) - fees;
}

std::optional<double> planEquityShare(const EnginePlan& p, int64_t year) {
  double weight = 0, stocks = 0;
  for (std::size_t i = 0; i < p.investments.size(); ++i) {
    const Investment& inv = p.investments[i];
    std::optional<double> share = glidepathShareInYear(p, i, year);
    if (!share && inv.allocation) share = (*inv.allocation)[0];
    if (!share) continue;
    const double w = std::max(0.0, inv.balance);
    weight += w;
    stocks += w * *share;
  }
  if (!(weight > 0)) return std::nullopt;
  return stocks / weight;
}

std::optional<double> accountVolatility(const EnginePlan& p, std::size_t account, std::optional<int64_t> year) {
  const Investment& inv = p.investments[account];
  const auto& v = p.assetClassVolatility;
  if (year)
    if (const auto share = glidepathShareInYear(p, account, *year)) return *share * v[0] + (1 - *share) * v[1];
  if (inv.allocation) return (*inv.allocation)[0] * v[0] + (*inv.allocation)[1] * v[1] + (*inv.allocation)[2] * v[2];
  return inv.assumedVolatility;
}

double portfolioVolatility(const EnginePlan& p, double fallback, std::optional<int64_t> year) {
  double weight = 0, weighted = 0;
  for (std::size_t i = 0; i < p.investments.size(); ++i) {
    const double balance = p.investments[i].balance;
    if (!(balance > 0)) continue;
    const auto volatility = accountVolatility(p, i, year);
    if (!volatility) continue;
    weight += balance;
    weighted += balance * *volatility;
  }
  return weight > 0 ? weighted / weight : fallback;
}

void growInvestments(const EnginePlan& p, int64_t year, const AccountVector& startBalances, Ledger& led,
                     std::vector<InheritedAccount>& inherited, std::vector<PolicyState>& policies,
                     GrowthScratch& scratch) {
  const int64_t offset = year - p.startYear;
  const double planRate = rateForYearOffset(p.targetReturn, offset);
  scratch.planRate = planRate;
  // Bucket returns weighted by the starting balances, for buckets without accounts.
  double weight[kBucketCount] = {}, weighted[kBucketCount] = {};
  for (std::size_t i = 0; i < p.investments.size(); ++i) {
    if (!(startBalances[i] > 0)) continue;
    const int bucket = index(p.book.accounts[i].bucket);
    weight[bucket] += startBalances[i];
    weighted[bucket] += startBalances[i] * netReturn(p, i, planRate, year);
  }
  scratch.opening = led.balances;
  for (std::size_t i = 0; i < p.investments.size(); ++i)
    if (!p.book.accounts[i].inherited) led.balances[i] *= 1 + netReturn(p, i, planRate, year);
  for (int bkt = 0; bkt < kBucketCount; ++bkt) {
    const Bucket bb = static_cast<Bucket>(bkt);
    scratch.bucketRate[bkt] = weight[bkt] > 0 ? weighted[bkt] / weight[bkt] : planRate;
    if (!p.book.byBucket[bkt].empty()) led.buckets[bkt] = bucketAccountsTotal(led.balances, p.book, bb);
    else led.buckets[bkt] *= 1 + scratch.bucketRate[bkt];
  }
  deferredChangeByOwner(scratch.opening, led.balances, p.book, bucketTracksDeferredBasis, scratch.change);
  for (std::size_t k = 0; k < scratch.change.size(); ++k) led.taxDeferredByPerson[k] += scratch.change[k];
  for (InheritedAccount& record : inherited)
    if (record.balance > 0) record.balance *= 1 + planRate;
  for (PolicyState& policy : policies)
    if (policy.value > 0) policy.value *= 1 + policy.growth;
}

void takeGrowthOpenings(const Ledger& led, const std::vector<InheritedAccount>& inherited,
                        const std::vector<PolicyState>& policies, const PropertyState& property, GrowthOpenings& out) {
  out.buckets = led.buckets;
  out.inherited.clear();
  for (const InheritedAccount& record : inherited) out.inherited.push_back(record.balance);
  out.policies.clear();
  for (const PolicyState& policy : policies) out.policies.push_back(policy.value);
  out.homes.clear();
  for (const HomeState& home : property.homes) out.homes.push_back(home.value);
  out.rentals.clear();
  for (const RentalState& rental : property.rentals) out.rentals.push_back(rental.value);
  out.vehicles.clear();
  for (const VehicleState& vehicle : property.vehicles) out.vehicles.push_back(vehicle.value);
}

void recordGrowth(const EnginePlan& p, int64_t year, const GrowthOpenings& before, const GrowthScratch& scratch,
                  const Ledger& led, const std::vector<InheritedAccount>& inherited,
                  const std::vector<PolicyState>& policies, const PropertyState& property, YearTrace& trace) {
  // Account ids are unique in a plan, so the snapshots append without a search.
  projection::GrowthDetail& detail = trace.growthDetail.emplace();
  detail.planRate = scratch.planRate;
  for (std::size_t i = 0; i < p.investments.size(); ++i) {
    const AccountInfo& account = p.book.accounts[i];
    trace.accountBalancesSnapshot.entries.emplace_back(account.id, led.balances[i]);
    if (account.bucket == Bucket::taxable)
      trace.taxableCostBasisByAccountSnapshot.entries.emplace_back(account.id, led.taxableBasis[i]);
    if (account.bucket == Bucket::annuityCashValue)
      trace.annuityBasisByAccountSnapshot.entries.emplace_back(account.id, led.annuityBasis[i]);
    if (account.inherited) continue;
    detail.accounts.push_back({account.id, account.description, std::string(bucketId(account.bucket)),
                               scratch.opening[i], netReturn(p, i, scratch.planRate, year), led.balances[i]});
  }
  trace.taxableCostBasisSnapshot = led.taxableBasisTotal;
  trace.annuityBasisSnapshot = led.annuityBasisTotal;
  for (int bkt = 0; bkt < kBucketCount; ++bkt)
    if (p.book.byBucket[bkt].empty() && before.buckets[bkt] != 0)
      detail.bucketsWithoutAccounts.push_back({std::string(bucketId(static_cast<Bucket>(bkt))), before.buckets[bkt],
                                               scratch.bucketRate[bkt], led.buckets[bkt]});
  for (std::size_t k = 0; k < inherited.size(); ++k)
    if (before.inherited[k] > 0)
      detail.inherited.push_back({before.inherited[k], scratch.planRate, inherited[k].balance});
  for (std::size_t k = 0; k < policies.size(); ++k)
    if (before.policies[k] > 0)
      detail.policies.push_back(
          {p.policies[k].id, p.policies[k].description, before.policies[k], policies[k].growth, policies[k].value});
  for (std::size_t h = 0; h < p.homes.size(); ++h)
    if (before.homes[h] > 0 && property.homes[h].value > 0)
      detail.homes.push_back({p.homes[h].id, p.homes[h].description, before.homes[h],
                              p.homes[h].appreciationRatePerYear, property.homes[h].value});
  for (std::size_t k = 0; k < p.property.rentals.size(); ++k) {
    const RentalPlan& rental = p.property.rentals[k];
    if (before.rentals[k] > 0 && property.rentals[k].value > 0)
      detail.rentals.push_back({rental.id, rental.description, before.rentals[k], rental.appreciationRatePerYear,
                                property.rentals[k].value});
  }
  for (std::size_t v = 0; v < p.vehicles.size(); ++v)
    if (before.vehicles[v] > 0 && property.vehicles[v].value > 0)
      detail.vehicles.push_back({p.vehicles[v].id, p.vehicles[v].description, before.vehicles[v],
                                 p.vehicles[v].annualDepreciationRate, property.vehicles[v].value});
}

}  // namespace vel::engine
