#include "decisions/asset_sales.hpp"

#include <algorithm>

namespace vel::decisions {

namespace {

const std::optional<int64_t>* yearFor(const SaleYears& years, const std::string& id) {
  const auto it = years.find(id);
  return it == years.end() ? nullptr : &it->second;
}

// A new sale setup's commission: the usual US real-estate agents' share.
constexpr double kDefaultCommissionRate = 0.07;

// A sale price must be above 0: an asset entered at no value still sells for a dollar.
double salePrice(double currentValue) { return std::max(1.0, currentValue); }

// A home's or rental's sale setup with `year`: kept with the year replaced, a new one
// when there was none, removed when there is no year.
template <class Asset, class NewSale>
void setSaleYear(Asset& asset, const std::optional<int64_t>& year, NewSale newSale) {
  if (!year) asset.salePlan = std::nullopt;
  else if (asset.salePlan) asset.salePlan->saleYear = *year;
  else asset.salePlan = newSale(*year, salePrice(asset.currentValue));
}

}  // namespace

plan::Plan withSaleYears(const plan::Plan& plan, const SaleYears& years) {
  plan::Plan copy = plan;
  for (plan::Home& h : copy.homes)
    if (const std::optional<int64_t>* year = yearFor(years, h.id))
      setSaleYear(h, *year, [](int64_t y, double price) {
        return plan::HomeSalePlan{y, price, kDefaultCommissionRate, plan::HomeReplacement{plan::NoReplacement{}}};
      });
  for (plan::RentalProperty& r : copy.rentals)
    if (const std::optional<int64_t>* year = yearFor(years, r.id))
      setSaleYear(r, *year, [](int64_t y, double price) {
        return plan::RentalSalePlan{y, price, kDefaultCommissionRate};
      });
  for (plan::Vehicle& v : copy.vehicles)
    if (const std::optional<int64_t>* year = yearFor(years, v.id)) v.disposeYear = *year;
  return copy;
}

std::optional<IrmaaKnockOn> irmaaKnockOn(const engine::SimulationResult& result, int64_t saleYear) {
  for (const engine::YearResult& y : result.yearResults)
    if (y.irmaa.applies && y.irmaa.triggeredByMagiYear == saleYear && y.irmaa.surchargeAnnual > 0)
      return IrmaaKnockOn{y.year, y.irmaa.tier, y.irmaa.surchargeAnnual};
  return std::nullopt;
}

AssetSaleComparison compareAssetSales(const plan::Plan& plan, const SearchContext& ctx, const SaleYears& years,
                                      const std::map<std::string, std::string>& labels) {
  AssetSaleComparison out;
  out.salePlan = withSaleYears(plan, years);
  out.asPlanned = summarize(projectCandidate(plan, ctx));
  const engine::SimulationResult sold = projectCandidate(out.salePlan, ctx);
  out.withSales = summarize(sold);
  std::map<int64_t, std::vector<std::string>> byYear;
  for (const auto& [id, year] : years) {
    if (!year) continue;
    const auto label = labels.find(id);
    byYear[*year].push_back(label == labels.end() || label->second.empty() ? "Asset" : label->second);
  }
  for (auto& [year, sells] : byYear) {
    SaleYearRow row;
    row.year = year;
    row.sells = std::move(sells);
    for (const engine::YearResult& y : sold.yearResults)
      if (y.year == year) {
        row.capitalGainsTax = y.tax.longTermCapitalGainsTax + y.tax.homeSaleCapitalGainsTax;
        row.incomeTax = y.tax.total;
        row.acaSubsidy = y.acaSubsidyAnnual;
      }
    row.irmaa = irmaaKnockOn(sold, year);
    out.rows.push_back(std::move(row));
  }
  return out;
}

}  // namespace vel::decisions
