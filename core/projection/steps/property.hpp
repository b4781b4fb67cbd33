#pragma once
// The household's homes, rentals and vehicles between years: each one's value and
// running debt in one record, and the year steps that read or move them.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "projection/model.hpp"
#include "projection/simulate.hpp"
#include "rules/household/income.hpp"
#include "rules/household/property.hpp"

namespace vel::engine {

struct HomeState {
  double value = 0;
  double mortgage = 0, heloc = 0, reverseMortgage = 0;  // running principals
  double reverseDraw = 0;                               // this year's reverse-mortgage draw
  double debt() const { return mortgage + heloc + reverseMortgage; }
};

struct RentalState {
  double value = 0, mortgage = 0;
};

struct VehicleState {
  double value = 0, loan = 0;
};

// One record per home, rental and vehicle of the plan, in the plan's order.
struct PropertyState {
  std::vector<HomeState> homes;
  std::vector<RentalState> rentals;
  std::vector<VehicleState> vehicles;
  PropertySaleSetup saleSetup;
  // Kept from year to year (only a paid-off debt leaves), so the maps' nodes are
  // made once.
  std::map<std::string, double> rentalInterest, homeDebt, rentalDebt;
  RentalTotals rentalTotals;  // reused every year
};

// The property as entered today, carried `years` years to the start year.
void setUpProperty(const EnginePlan& p, int64_t currentYear, int64_t years, PropertyState& out);

// Step 2.5: a reverse mortgage pays its yearly draw once it has started and the
// youngest person is 62 (12 U.S.C. 1715z-20(b)(1)); the draw is tax-free cash.
void reverseMortgageDraws(const EnginePlan& p, int64_t year, int64_t currentYear, PropertyState& state, YearResult& row,
                          ProjectedIncome& f);

struct RentalYear {
  double cash = 0;           // the rentals' cash to the household
  double taxableIncome = 0;  // net Schedule E income less depreciation, never below 0
};
// Step 3: rental cashflow, with this year's interest on each rental's running mortgage;
// the cash joins the year's rental income in `f`.
RentalYear rentalCashflow(const EnginePlan& p, int64_t year, int64_t currentYear, PropertyState& state,
                          ProjectedIncome& f);

struct SalesYear {
  double proceeds = 0;                    // net of the debt each sale paid off
  double unpaidDebt = 0;                  // debt a sale price did not cover
  std::optional<double> homeTaxableGain;  // when a home was sold
};
// Step 4: every home and rental whose sale year it is, each paying off its running
// debt, and the vehicles sold in the year; the sales go on the row.
SalesYear propertySales(const EnginePlan& p, int64_t year, std::string_view filingStatus, PropertyState& state,
                        YearResult& row);

// Step 15's part for property: appreciation, depreciation and amortisation; a home or
// rental sold in the year leaves the books.
void growProperty(const EnginePlan& p, int64_t year, PropertyState& state);

}  // namespace vel::engine
