/*
 * Sums the plan's lists into two small result structs, with no state kept between calls.
 * assetTotals takes cash and investments first, because both the tax mix and the household figure
 * are built from them. Term life and equity grants are reported beside the household figure, not
 * inside it. recurringIncomeTotals goes through the income streams once and relies on
 * incomeGuaranteeClass to tell which are guaranteed.
 */
#include "health/plan_totals.hpp"

#include <variant>

#include "health/coverage.hpp"
#include "health/plan_quantities.hpp"

namespace vel::health {

namespace {

// A grant at the price it was granted or bought at: ESPP shares at the purchase-date
// value, every other grant's tranches at the value on the grant date.
double equityGrantValueToday(const plan::EquityGrant& grant) {
  if (const auto* espp = std::get_if<plan::EsppGrant>(&grant.value)) return espp->shares * espp->fmvPerShareAtPurchase;
  return std::visit(
      [](const auto& g) -> double {
        // Tests at compile time whether this grant type has a vesting schedule; a type without one
        // is worth 0. Tranches of 100 and 50 shares at 20 give 3,000, whether or not they have
        // vested.
        if constexpr (requires { g.vestingSchedule; }) {
          double total = 0;
          for (const plan::VestingTranche& t : g.vestingSchedule) total += t.sharesVesting * g.fmvPerShareAtGrant;
          return total;
        } else {
          return 0.0;
        }
      },
      grant.value);
}

}  // namespace

AssetTotals assetTotals(const plan::Plan& plan) {
  AssetTotals out;
  TaxTreatmentMix mix;
  for (const plan::CashAccount& a : plan.cashAccounts) out.cash += a.balance;
  // Cash joins the taxable share, so the mix covers cash and investments together.
  mix.taxable = out.cash;
  for (const plan::Investment& a : plan.investments) {
    out.investments += a.balance;
    switch (taxClassOf(a.bucket)) {
      case engine::TaxClass::ordinaryDeferred:
      case engine::TaxClass::annuity: mix.deferred += a.balance; break;
      case engine::TaxClass::taxable: mix.taxable += a.balance; break;
      // Every class not named above lands in the free share, so a new tax class needs its own case
      // if it is taxed.
      default: mix.free += a.balance; break;
    }
  }
  // Left unset when the balances do not add up to more than zero, so a reader of the shares has no
  // zero total to divide by.
  if (mix.deferred + mix.free + mix.taxable > 0) out.taxTreatmentMix = mix;

  out.householdAssets = out.investments + out.cash;
  for (const plan::Policy& p : plan.policies) out.householdAssets += p.cashValue;
  for (const plan::Vehicle& v : plan.vehicles) out.householdAssets += v.currentValue;
  for (const plan::Home& h : plan.homes) out.householdAssets += h.currentValue;
  for (const plan::RentalProperty& r : plan.rentals) out.householdAssets += r.currentValue;

  for (const plan::TermLifeEntry& t : plan.termLife)
    if (t.inForce) out.termLifeInForce += t.faceAmount;
  for (const plan::EquityGrant& g : plan.equityGrants) out.equityGrants += equityGrantValueToday(g);

  // Lines are summed by the year because their frequencies differ, then divided once: 1,200 a year
  // adds 100 a month.
  double essentialYear = 0;
  for (const plan::BudgetLineItem& line : plan.budget)
    if (line.priority == plan::Priority::Required)
      essentialYear += annualAmount(line.amount, line.frequency, line.frequencyMultiplier, line.weekInterval);
  out.essentialMonthly = essentialYear / 12;
  return out;
}

RecurringIncomeTotals recurringIncomeTotals(const plan::Plan& plan) {
  RecurringIncomeTotals out;
  for (const plan::IncomeStream& stream : plan.income) {
    // Other kinds of income stream have no monthly amount here and are skipped.
    const auto* r = std::get_if<plan::RecurringIncome>(&stream.value);
    if (!r) continue;
    out.monthly += r->monthlyAmountTodayDollars;
    if (incomeGuaranteeClass(stream) == IncomeGuaranteeClass::guaranteed)
      out.guaranteedMonthly += r->monthlyAmountTodayDollars;
  }
  return out;
}

}  // namespace vel::health
