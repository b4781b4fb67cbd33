#pragma once
// Step 15: the year's investment growth, net of fees, on every account, bucket,
// inherited account and policy cash value.
#include <cstdint>
#include <optional>
#include <vector>

#include "projection/ledger.hpp"
#include "projection/model.hpp"
#include "projection/simulate.hpp"
#include "rules/household/survivors.hpp"

namespace vel::engine {

// A permanent life policy's cash value and the rate it grows by.
struct PolicyState {
  double value = 0, growth = 0;
};

// The account's return for the year net of its fees: a market shock of the year, its
// glide path at the owner's age, its allocation over the asset classes, or its own or
// the plan's rate. Without a year (escalating today's balances) only the rates count.
double netReturn(const EnginePlan& p, std::size_t account, double planRate, std::optional<int64_t> year);

// The stock share of a glide path at an age.
double glideShare(const Investment::Glidepath& g, double age);

// The stock share of the plan's accounts with an allocation or glide path, weighted by
// their entered balances; none when none has a positive balance.
std::optional<double> planEquityShare(const EnginePlan& p, int64_t year);

// The account's volatility: its glide path's stock share in the year (with a year), else
// its allocation, each class at the plan's asset-class volatility; else its own assumed
// volatility; none when none of these is known.
std::optional<double> accountVolatility(const EnginePlan& p, std::size_t account, std::optional<int64_t> year);

// The volatility of the plan's investments, each account with a positive entered balance
// and a known volatility weighted by that balance; the fallback when none qualifies.
double portfolioVolatility(const EnginePlan& p, double fallback, std::optional<int64_t> year);

// Scratch of the growth step, kept by the run so a year allocates nothing; the rates
// it grew by stay for the traced run's record.
struct GrowthScratch {
  AccountVector opening;
  std::vector<double> change;
  double planRate = 0;
  BucketMap bucketRate{};  // the return of the buckets that hold no account of the plan
};

// Grows the accounts (and the buckets without accounts, at the start-balance weighted
// return of their kind), the inherited accounts and the policies' cash values.
void growInvestments(const EnginePlan& p, int64_t year, const AccountVector& startBalances, Ledger& led,
                     std::vector<InheritedAccount>& inherited, std::vector<PolicyState>& policies,
                     GrowthScratch& scratch);

struct PropertyState;

// What the holdings were worth before the year's growth (a traced run only).
struct GrowthOpenings {
  BucketMap buckets{};
  std::vector<double> inherited, policies, homes, rentals, vehicles;
};
void takeGrowthOpenings(const Ledger& led, const std::vector<InheritedAccount>& inherited,
                        const std::vector<PolicyState>& policies, const PropertyState& property, GrowthOpenings& out);

// The traced run's record of the year's growth: `growthDetail`, each holding from its
// opening through its rate to its closing, and the balance and basis snapshots.
void recordGrowth(const EnginePlan& p, int64_t year, const GrowthOpenings& before, const GrowthScratch& scratch,
                  const Ledger& led, const std::vector<InheritedAccount>& inherited,
                  const std::vector<PolicyState>& policies, const PropertyState& property, YearTrace& trace);

}  // namespace vel::engine
