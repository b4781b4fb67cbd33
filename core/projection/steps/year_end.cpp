#include "projection/steps/year_end.hpp"

#include <algorithm>
#include <string>

#include "projection/steps/inherited.hpp"
#include "rules/tax/federal.hpp"

namespace vel::engine {

void recordPass(Pass& pass, const tax::FederalTaxData& federal, tax::FilingStatus status, YearResult& row) {
  row.actualWithdrawal = pass.actualWithdrawal;
  row.withdrawalShortfall = pass.shortfall;
  row.withdrawalsByBucket = pass.taken;
  row.tax = pass.tax;
  row.taxableIncome = pass.taxableIncome;
  const tax::BracketReading reading = tax::bracketAt(pass.taxableIncome, federal, status);
  row.bracketReading = {reading.rate, reading.top,
                        reading.top ? std::optional<double>(*reading.top - row.taxableIncome) : std::nullopt};
  row.magi = pass.magi;
  row.rothConversionAmount = pass.rothConversionAmount;
  row.trace.rothConvDetail = pass.rothDetail;
  row.trace.taxRecords = std::move(pass.taxTrace);
}

void recordHoldings(const EnginePlan& p, const YearEndHoldings& in, YearResult& row) {
  const Ledger& led = in.led;
  row.endingBalances = led.buckets;
  for (std::size_t i = 0; i < p.investments.size(); ++i)
    if (p.investments[i].trustLocked && !p.book.accounts[i].inherited && led.balances[i] > 0)
      row.endingLockedInTrusts += led.balances[i];
  row.endingTotalInvestments = in.investments + inheritedTotal(in.inherited);
  for (const HomeState& h : in.property.homes) row.endingHomeValues += h.value;
  for (const VehicleState& v : in.property.vehicles) row.endingVehicleValues += v.value;
  for (const PolicyState& policy : in.policies) row.endingPolicyValue += policy.value;
  row.endingCash = in.cash;
  for (const HomeState& h : in.property.homes) row.endingMortgagePrincipal += h.debt();
  for (const RentalState& r : in.property.rentals) row.endingRentalValues += r.value;
  for (const RentalState& r : in.property.rentals) row.endingMortgagePrincipal += r.mortgage;
  for (const VehicleState& v : in.property.vehicles) row.endingVehicleLoans += v.loan;
  row.endingNetWorth = row.endingTotalInvestments + row.endingHomeValues + row.endingRentalValues +
                       row.endingVehicleValues + row.endingCash + row.endingPolicyValue - row.endingMortgagePrincipal -
                       row.endingVehicleLoans;
}

void closeYear(YearResult&& row, RunOutcome& outcome, SimulationResult& result) {
  const int64_t year = row.year;
  if (row.endingNetWorth > outcome.peak) {
    outcome.peak = row.endingNetWorth;
    outcome.peakYear = year;
  }
  // The depletion year is the first year the accounts could not fund, not the year
  // before it whose closing balance merely looks too small for another such year:
  // that year was paid in full, and the table, the charts and the rules must all
  // name the same year.
  row.shortOfFunds = shortOfFunds(row.withdrawalShortfall);
  result.yearResults.push_back(std::move(row));
  const YearResult& done = result.yearResults.back();
  if (!outcome.depletionRow && done.shortOfFunds) {
    outcome.depletionRow = result.yearResults.size() - 1;
    result.diagnostics.push_back(
        {year, projection::Severity::critical, "MONEY_RAN_OUT",
         "Investments are exhausted at year " + std::to_string(year) +
             ". The plan continues funded by income (Social Security, pensions); discretionary spending may go "
             "unfunded past this point."});
  }
}

void summarise(const RunOutcome& outcome, SimulationResult& result) {
  SimulationSummary& s = result.summary;
  const auto& rows = result.yearResults;
  const std::optional<std::size_t>& depletionRow = outcome.depletionRow;
  s.moneyLastedFullHorizon = !depletionRow.has_value();
  s.yearsLasted = depletionRow ? static_cast<int64_t>(*depletionRow) + 1 : static_cast<int64_t>(rows.size());
  if (depletionRow) {
    s.terminalYear = rows[*depletionRow].year;
    s.terminalBalance = rows[*depletionRow].endingTotalInvestments;
  } else if (!rows.empty()) {
    s.terminalYear = rows.back().year;
    s.terminalBalance = rows.back().endingTotalInvestments;
  }
  s.peakNetWorth = outcome.peak;
  s.peakNetWorthYear = outcome.peakYear;
  s.totalTaxesPaid = outcome.taxesPaid;
}

}  // namespace vel::engine
