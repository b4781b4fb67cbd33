#pragma once
// Sale years tried on a copy of the plan: each home, rental property or owned vehicle
// given a year (or none). The assets' own sale setups decide what a sale brings in.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "decisions/frame.hpp"
#include "plan/plan.gen.hpp"

namespace vel::decisions {

// Sale years by the asset's id; none clears the sale.
using SaleYears = std::map<std::string, std::optional<int64_t>>;

// The plan with the given sale years, on a copy; assets without an entry stay as they
// are. A home or rental given a year keeps its sale setup with the year replaced, or
// gets a new one at its current value (at least $1) with a 7 % commission and, for a
// home, no replacement housing; no year removes the setup. A vehicle's year is when
// it is disposed of.
plan::Plan withSaleYears(const plan::Plan& plan, const SaleYears& years);

// The Medicare surcharge a sale year's income set off: the first projected year whose
// surcharge applies, was triggered by that year's income and is above 0.
struct IrmaaKnockOn {
  int64_t affectedYear = 0;
  std::optional<int64_t> tier;
  double surchargeAnnual = 0;
};
std::optional<IrmaaKnockOn> irmaaKnockOn(const engine::SimulationResult& result, int64_t saleYear);

// One year in which something sells, read from the projection with the sales.
struct SaleYearRow {
  int64_t year = 0;
  std::vector<std::string> sells;  // the assets' labels ("Asset" for an unlabelled one)
  double capitalGainsTax = 0;      // long-term gains tax plus the home sale's gains tax
  double incomeTax = 0;            // the year's whole tax bill
  std::optional<IrmaaKnockOn> irmaa;
  double acaSubsidy = 0;
};

struct AssetSaleComparison {
  RunSummary asPlanned, withSales;
  plan::Plan salePlan;
  std::vector<SaleYearRow> rows;  // ascending years; 0s for a year the projection lacks
};

// The plan as it stands against its copy with the sale years, and the years in which
// sales land, with how their taxes stack and the surcharge two years on.
AssetSaleComparison compareAssetSales(const plan::Plan& plan, const SearchContext& ctx, const SaleYears& years,
                                      const std::map<std::string, std::string>& labels);

}  // namespace vel::decisions
