// Equity grants and net-unrealised-appreciation elections, read from the plan record.
#include "projection/compile_helpers.hpp"
#include "projection/compile_household.hpp"

namespace vel::engine {

namespace {

// The fields every kind of grant has.
template <class Grant>
EquityGrantPlan grantBase(const Grant& g) {
  // One EquityGrantPlan serves every kind of grant here, so whatever is not set below or by the
  // matching grantPlan overload keeps its default.
  EquityGrantPlan x;
  x.id = g.id;
  x.description = g.description;
  x.kind = g.kind;
  x.attributedTo = std::string(plan::toString(g.attributedTo));
  x.projectedFmvGrowthRate = g.projectedFmvGrowthRate;
  return x;
}

// RSU, NSO and ISO grants vest in tranches from a grant-date price.
template <class Grant>
void vestingOf(const Grant& g, EquityGrantPlan& x) {
  x.grantYear = g.grantYear;
  x.fmvPerShareAtGrant = g.fmvPerShareAtGrant;
  for (const auto& t : g.vestingSchedule) x.vestingSchedule.push_back({t.vestYear, t.sharesVesting});
}

EquityGrantPlan grantPlan(const plan::RsuGrant& g) {
  EquityGrantPlan x = grantBase(g);
  vestingOf(g, x);
  x.sellAtVest = g.sellAtVest;
  // Goes through linkOf so that an empty id is stored as no account, not as a link with blank
  // text.
  x.holdingAccountId = linkOf(g.holdingAccountId);
  return x;
}

EquityGrantPlan grantPlan(const plan::NsoGrant& g) {
  EquityGrantPlan x = grantBase(g);
  vestingOf(g, x);
  x.strikePrice = g.strikePrice;
  x.sellAtExercise = g.sellAtExercise;
  x.holdingAccountId = linkOf(g.holdingAccountId);
  return x;
}

EquityGrantPlan grantPlan(const plan::IsoGrant& g) {
  EquityGrantPlan x = grantBase(g);
  vestingOf(g, x);
  x.strikePrice = g.strikePrice;
  x.plannedSaleYear = g.plannedSaleYear;
  return x;
}

// Does not call vestingOf: this kind is described by one offering, one purchase and a single share
// count, so grantYear, fmvPerShareAtGrant and vestingSchedule keep their defaults.
EquityGrantPlan grantPlan(const plan::EsppGrant& g) {
  EquityGrantPlan x = grantBase(g);
  x.plannedSaleYear = g.plannedSaleYear;
  x.offeringStartYear = g.offeringStartYear;
  x.fmvPerShareAtOfferingStart = g.fmvPerShareAtOfferingStart;
  x.purchaseYear = g.purchaseYear;
  x.purchasePricePerShare = g.purchasePricePerShare;
  x.fmvPerShareAtPurchase = g.fmvPerShareAtPurchase;
  x.shares = g.shares;
  return x;
}

}  // namespace

EquityPlan compileEquityPlan(const plan::Plan& j) {
  EquityPlan p;
  p.startYear = j.retirement.startYear;
  p.targetReturn = rateTableOf(j.retirement.targetReturn);
  p.grants.reserve(j.equityGrants.size());
  // std::visit picks the grantPlan overload for the type each record holds. A new kind of grant
  // needs its own overload, or this call does not compile.
  for (const auto& g : j.equityGrants)
    p.grants.push_back(std::visit([](const auto& grant) { return grantPlan(grant); }, g.value));
  return p;
}

std::vector<NuaElectionPlan> compileNuaElections(const plan::Plan& j) {
  std::vector<NuaElectionPlan> out;
  int index = 0;
  for (const auto& inv : j.investments) {
    // The index counts investments in plan order, so it must advance before the continue below.
    // With three investments and an election on the third alone, the result is one entry with
    // account 2.
    const int account = index++;
    const auto* e = inv.nuaElection.value();
    if (!e) continue;
    out.push_back({account, inv.id, std::string(plan::toString(inv.ownedBy)), e->distributionYear, e->costBasis,
                   e->destinationAccountId});
  }
  return out;
}

}  // namespace vel::engine
