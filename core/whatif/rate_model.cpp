// The rates a plan uses now, read for the levers tab: each schedule's shown rate (the
// constant, or a per-year schedule's first rate), and every investment whose return is
// not the plan's, at the rate the engine gives it (glidepath before allocation before
// the account's own rate).
#include <cmath>
#include <string>
#include <variant>

#include "lib/text.hpp"
#include "whatif/stress.hpp"

namespace vel::whatif {
namespace {

constexpr double kRateModelStocks = 0.075;
constexpr double kRateModelBonds = 0.04;
constexpr double kRateModelCash = 0.02;

RateModelSchedule rateModelSchedule(const plan::RateSchedule& s) {
  RateModelSchedule out;
  if (const auto* c = std::get_if<plan::ConstantRate>(&s.value)) {
    out.rate = c->ratePerYear;
    out.planDefault = "Plan default " + percent(out.rate, 2) + "%.";
    return out;
  }
  const auto& y = std::get<plan::PerYearRate>(s.value);
  out.perYear = true;
  out.rate = y.ratesByYearOffset.empty() ? y.defaultRate : y.ratesByYearOffset.front();
  out.planDefault = "Plan uses a per-year schedule (" + percent(out.rate, 2) +
                    "% in its first retirement year); moving this replaces the schedule with one constant rate.";
  return out;
}

std::string rateModelShare(double f) { return toFixed(f * 100, 0); }

}  // namespace

RateModel rateModel(const plan::Plan& plan) {
  RateModel out;
  out.inflation = rateModelSchedule(plan.retirement.inflation);
  out.healthInflation = plan.retirement.healthInflationRate;
  out.targetReturn = rateModelSchedule(plan.retirement.targetReturn);
  out.socialSecurityCola = rateModelSchedule(plan.retirement.socialSecurityCola);
  const auto& classes = plan.retirement.assetClassRates;
  out.stocks = classes ? classes->stocks : kRateModelStocks;
  out.bonds = classes ? classes->bonds : kRateModelBonds;
  out.cash = classes ? classes->cash : kRateModelCash;
  const double planRate = out.targetReturn.rate;
  const bool planPerYear = out.targetReturn.perYear;
  for (const plan::Investment& inv : plan.investments) {
    if (inv.ratePerYear && std::abs(*inv.ratePerYear - planRate) > 1e-9) out.accountsWithOwnRate = true;
    RateModelAccount a{.id = inv.id, .description = inv.description};
    if (const auto& g = inv.glidepath) {
      const double equity = (g->startEquityPct + g->endEquityPct) / 2;
      a.rate = equity * out.stocks + (1 - equity) * out.bonds;
      a.approximate = true;
      a.detail = "glidepath " + rateModelShare(g->startEquityPct) + "→" + rateModelShare(g->endEquityPct) +
                 "% equity over age " + std::to_string(g->startAge) + "–" + std::to_string(g->endAge) +
                 " · midpoint rate; engine interpolates by age";
      out.showAssetClassDefaults = true;
      out.overrides.push_back(std::move(a));
      continue;
    }
    if (const auto& m = inv.allocation) {
      out.showAssetClassDefaults = true;
      a.rate = m->stocks * out.stocks + m->bonds * out.bonds + m->cash * out.cash;
      std::string parts;
      const std::pair<double, const char*> shares[] = {{m->stocks, "S"}, {m->bonds, "B"}, {m->cash, "C"}};
      for (const auto& [share, letter] : shares) {
        if (share <= 0) continue;
        if (!parts.empty()) parts += " · ";
        parts += rateModelShare(share) + "% " + letter;
      }
      a.detail = "allocation: " + parts;
    } else if (inv.ratePerYear) {
      a.rate = *inv.ratePerYear;
      a.detail = "direct override";
    } else {
      continue;
    }
    if (planPerYear || std::abs(a.rate - planRate) > 1e-6) out.overrides.push_back(std::move(a));
  }
  return out;
}

}  // namespace vel::whatif
