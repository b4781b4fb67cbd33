#include "decisions/asset_location.hpp"

#include <algorithm>
#include <cmath>

#include "decisions/contribution_ladder.hpp"
#include "plan/values.hpp"

namespace vel::decisions {
namespace {

constexpr double kDefaultStockRate = 0.075, kDefaultBondRate = 0.04;

plan::AssetAllocation allStocks() { return {1, 0, 0}; }

struct ClassRates {
  double stocks, bonds;
};

ClassRates classRates(const plan::Plan& plan) {
  if (const auto& r = plan.retirement.assetClassRates) return {r->stocks, r->bonds};
  return {kDefaultStockRate, kDefaultBondRate};
}

std::string label(const plan::Investment& inv) {
  return inv.description.empty() ? std::string(plan::toString(inv.bucket)) : inv.description;
}

// The dollars in each class, summed over the accounts.
plan::AssetAllocation householdDollars(const std::vector<MovableAccount>& accounts) {
  plan::AssetAllocation d{0, 0, 0};
  for (const MovableAccount& a : accounts) {
    d.stocks += a.balance * a.mix.stocks;
    d.bonds += a.balance * a.mix.bonds;
    d.cash += a.balance * a.mix.cash;
  }
  return d;
}

double total(const plan::AssetAllocation& d) { return d.stocks + d.bonds + d.cash; }

const char* kTaxableEquityRationale =
    "Gains built up in a taxable account can have their basis reset at death, so equity held there may never be "
    "taxed at all \u2014 worth comparing when leaving something behind matters.";

}  // namespace

std::optional<TaxFamily> taxFamilyOf(plan::Bucket bucket) {
  switch (bucket) {
    case plan::Bucket::taxable: return TaxFamily::taxable;
    case plan::Bucket::traditional_ira:
    case plan::Bucket::_401k:
    case plan::Bucket::_403b:
    case plan::Bucket::_457b:
    case plan::Bucket::tsp:
    case plan::Bucket::sep_ira:
    case plan::Bucket::simple_ira: return TaxFamily::preTax;
    case plan::Bucket::roth_ira:
    case plan::Bucket::roth_401k:
    case plan::Bucket::roth_403b:
    case plan::Bucket::roth_tsp: return TaxFamily::roth;
    default: return std::nullopt;
  }
}

plan::AssetAllocation mixFromReturn(std::optional<double> rate, double stockRate, double bondRate) {
  if (!rate || !(stockRate > bondRate)) return allStocks();
  const double stocks = std::clamp((*rate - bondRate) / (stockRate - bondRate), 0.0, 1.0);
  return {stocks, 1 - stocks, 0};
}

std::vector<MovableAccount> movableAccounts(const plan::Plan& plan) {
  const ClassRates rates = classRates(plan);
  // An account without a return of its own grows at the plan's target return, so its
  // mix is read from that rate (the first projected year's), not taken as all stocks.
  const double planRate = plan::rateAtOffset(plan.retirement.targetReturn, 0);
  std::vector<MovableAccount> out;
  for (const plan::Investment& inv : plan.investments) {
    const auto family = taxFamilyOf(inv.bucket);
    if (!family || !(inv.balance > 0) || inv.glidepath) continue;
    MovableAccount a;
    a.id = inv.id;
    a.label = label(inv);
    a.family = *family;
    a.balance = inv.balance;
    a.inferred = !inv.allocation;
    a.mix =
        inv.allocation ? *inv.allocation : mixFromReturn(inv.ratePerYear.value_or(planRate), rates.stocks, rates.bonds);
    out.push_back(std::move(a));
  }
  return out;
}

LocationHoldings locationHoldings(const plan::Plan& plan) {
  LocationHoldings h;
  h.accounts = movableAccounts(plan);
  const plan::AssetAllocation d = householdDollars(h.accounts);
  h.total = total(d);
  h.householdMix =
      h.total > 0 ? plan::AssetAllocation{d.stocks / h.total, d.bonds / h.total, d.cash / h.total} : allStocks();
  return h;
}

schema::OrderedMap<plan::AssetAllocation> fillLocations(const std::vector<MovableAccount>& accounts,
                                                        const plan::AssetAllocation& householdDollars,
                                                        const FillOrders& orders) {
  std::vector<double> unassigned;
  std::vector<plan::AssetAllocation> placed(accounts.size(), plan::AssetAllocation{0, 0, 0});
  for (const MovableAccount& a : accounts) unassigned.push_back(a.balance);
  auto place = [&](double toPlace, const FamilyOrder& families, double plan::AssetAllocation::*slot) {
    for (const TaxFamily family : families)
      for (size_t i = 0; i < accounts.size() && toPlace > 0; ++i) {
        if (accounts[i].family != family || !(unassigned[i] > 0)) continue;
        const double take = std::min(unassigned[i], toPlace);
        placed[i].*slot += take;
        unassigned[i] -= take;
        toPlace -= take;
      }
  };
  place(householdDollars.bonds, orders.bonds, &plan::AssetAllocation::bonds);
  place(householdDollars.cash, orders.cash, &plan::AssetAllocation::cash);
  place(householdDollars.stocks, orders.stocks, &plan::AssetAllocation::stocks);
  schema::OrderedMap<plan::AssetAllocation> out;
  for (size_t i = 0; i < accounts.size(); ++i) {
    const double assigned = total(placed[i]);
    out.set(accounts[i].id, assigned > 0 ? plan::AssetAllocation{placed[i].stocks / assigned,
                                                                 placed[i].bonds / assigned, placed[i].cash / assigned}
                                         : allStocks());
  }
  return out;
}

std::vector<LocationCandidate> locationCandidates(const plan::Plan& plan) {
  const LocationHoldings h = locationHoldings(plan);
  if (h.accounts.empty()) return {};
  const plan::AssetAllocation dollars = householdDollars(h.accounts);
  using F = TaxFamily;
  std::vector<LocationCandidate> out;
  LocationCandidate current{LocationCandidateId::current,
                            "Your current mix",
                            "What each account holds today. Everything else is measured against this.",
                            {}};
  LocationCandidate same{LocationCandidateId::same_everywhere,
                         "The same mix in every account",
                         "The common default \u2014 every account holds the household's overall stock/bond split. "
                         "Nothing is deliberately located anywhere.",
                         {}};
  for (const MovableAccount& a : h.accounts) {
    current.byAccountId.set(a.id, a.mix);
    same.byAccountId.set(a.id, h.householdMix);
  }
  out.push_back(std::move(current));
  out.push_back(std::move(same));
  const FamilyOrder shelterFirst{F::preTax, F::taxable, F::roth};
  out.push_back({LocationCandidateId::textbook, "Bonds in pre-tax, equity in Roth first",
                 "The standard arrangement: interest is taxed as ordinary income, so it is sheltered in a pre-tax "
                 "account, and the assets expected to grow most sit where growth is never taxed.",
                 fillLocations(h.accounts, dollars, {shelterFirst, shelterFirst, {F::roth, F::taxable, F::preTax}})});
  out.push_back({LocationCandidateId::roth_equity_max, "Fill Roth with equity before anything else",
                 "Pushes the highest-growth assets as far into never-taxed space as they will go, and accepts "
                 "whatever that leaves elsewhere.",
                 fillLocations(h.accounts, dollars, {shelterFirst, shelterFirst, {F::roth, F::preTax, F::taxable}})});
  const FamilyOrder taxableLast{F::preTax, F::roth, F::taxable};
  out.push_back({LocationCandidateId::taxable_equity_max, "Equity in taxable, leaning on the step-up at death",
                 kTaxableEquityRationale,
                 fillLocations(h.accounts, dollars, {taxableLast, taxableLast, {F::taxable, F::roth, F::preTax}})});
  return out;
}

AssetLocationAnalysis compareAssetLocations(const plan::Plan& plan, const SearchContext& ctx) {
  AssetLocationAnalysis out;
  const LocationHoldings h = locationHoldings(plan);
  out.householdMix = h.householdMix;
  for (const MovableAccount& a : h.accounts) out.movableAccountIds.push_back(a.id);
  if (h.accounts.empty()) {
    out.unavailableReason = "No accounts whose location can be chosen.";
    return out;
  }
  const bool oneFamily = std::all_of(h.accounts.begin(), h.accounts.end(),
                                     [&](const MovableAccount& a) { return a.family == h.accounts.front().family; });
  if (oneFamily) {
    out.unavailableReason =
        "Asset location only exists as a choice when money sits in more than one kind of account. Everything here is "
        "taxed the same way, so there is nowhere to move an asset to.";
    return out;
  }
  const plan::AssetAllocation dollars = householdDollars(h.accounts);
  if (!(dollars.bonds + dollars.cash > 0)) {
    out.unavailableReason =
        "Every account here holds only equity, so there is no tax-inefficient asset to place. Location starts to "
        "matter once some of the portfolio is in bonds or cash.";
    return out;
  }
  const std::vector<LocationCandidate> candidates = locationCandidates(plan);
  SearchProgress progress(ctx, static_cast<int64_t>(candidates.size()));
  double currentCost = 0;
  for (const LocationCandidate& c : candidates) {
    // Today's arrangement is the plan as it stands: writing inferred mixes back would
    // swap an account's own return (or a per-year schedule) for the class rates.
    plan::Plan copy = plan;
    if (c.id != LocationCandidateId::current)
      for (plan::Investment& inv : copy.investments)
        if (const plan::AssetAllocation* mix = c.byAccountId.find(inv.id)) inv.allocation = *mix;
    const RunSummary s = summarize(projectCandidate(copy, ctx, progress));
    if (c.id == LocationCandidateId::current) currentCost = netTaxCost(s);
    LocationResult r{c, decisionRunSummary(s), netTaxCost(s) - currentCost, std::nullopt};
    for (const LocationResult& earlier : out.results)
      if (std::round(earlier.costVsCurrent) == std::round(r.costVsCurrent) &&
          std::round(earlier.summary.terminalBalance) == std::round(r.summary.terminalBalance)) {
        r.sameAs = earlier.candidate.label;
        break;
      }
    out.results.push_back(std::move(r));
  }
  return out;
}

}  // namespace vel::decisions
