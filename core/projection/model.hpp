#pragma once
// The plan as the year loop reads it: every figure the loop needs, compiled once per
// run into flat vectors and enums, so that a year never looks anything up by name.
// compilePlan reads the plan record (projection/compile*.cpp); only it knows the
// record's fields.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/json.hpp"
#include "lib/schedule.hpp"
#include "plan/values.hpp"
#include "projection/loop_tax.hpp"
#include "rules/accounts/accounts.hpp"
#include "rules/accounts/spending_policy.hpp"
#include "rules/accounts/withdrawal.hpp"
#include "rules/benefits/medicaid.hpp"
#include "rules/household/contributions.hpp"
#include "rules/household/costs.hpp"
#include "rules/household/equity_comp.hpp"
#include "rules/household/income_plan.hpp"
#include "rules/household/income_riders.hpp"
#include "rules/household/property.hpp"
#include "rules/household/survivors.hpp"
#include "rules/ssa/projection.hpp"
#include "rules/tax/tax_inputs.hpp"

namespace vel::engine {

// The occurrences of a line's custom schedule in each calendar year, counted once when
// the plan is compiled (counts[k] falls in firstYear + k); a year outside the counted
// span is counted on demand, with the same result.
struct ScheduleYears final : ScheduledTimes {
  plan::Schedule schedule;
  int64_t firstYear = 0;
  std::vector<int64_t> counts;

  double inYear(int64_t year) const override {
    const int64_t k = year - firstYear;
    if (k >= 0 && k < static_cast<int64_t>(counts.size())) return static_cast<double>(counts[static_cast<size_t>(k)]);
    return static_cast<double>(plan::scheduleOccurrencesInYear(schedule, year));
  }
};

struct BudgetLine {
  std::string id, category, description;
  double amount = 0;
  std::optional<double> retirementAmount;
  double timesPerYear = 12;                       // from the frequency; a custom schedule replaces it year by year
  std::shared_ptr<const ScheduleYears> schedule;  // null without a custom schedule
  bool inflationApplies = true;
  bool required = true;
  bool isDebtPayment = false;
  std::optional<int64_t> startYear, stopYear;
};

struct Loan {
  bool present = false;
  std::optional<double> currentBalance;
  double interestRate = 0;
  double monthlyPayment = 0;
  std::optional<int64_t> payoffYear, payoffMonth;
  std::optional<int64_t> refinanceYear;
  double newInterestRate = 0, newMonthlyPayment = 0, closingCostsRolledIn = 0;
};

struct OngoingCost {
  std::string description;
  double amount = 0;
  double timesPerYear = 1;
  bool inflationApplies = true;
  bool required = true;
  std::shared_ptr<const ScheduleYears> schedule;  // null without a custom schedule
};

// How many times a line is paid in a calendar year: its schedule's occurrences in the
// year when it has one, else its times a year.
inline double timesInYear(const BudgetLine& line, int64_t year) {
  return line.schedule ? line.schedule->inYear(year) : line.timesPerYear;
}
inline double timesInYear(const OngoingCost& cost, int64_t year) {
  return cost.schedule ? cost.schedule->inYear(year) : cost.timesPerYear;
}

struct Home {
  std::string id, description;
  double currentValue = 0;
  double appreciationRatePerYear = 0;
  Loan mortgage, heloc;
  std::vector<OngoingCost> ongoingCosts;
  std::optional<int64_t> saleYear;
  // The housing that follows the sale: rent from the year after the sale (stated in
  // sale-year dollars), or a bought home's costs from its purchase year.
  struct Replacement {
    enum class Kind : uint8_t { none, rent, buy };
    Kind kind = Kind::none;
    double monthlyRent = 0, rentInflationRate = 0;
    std::optional<OngoingCost> rentersInsurance;
    int64_t purchaseYear = 0;
    std::vector<OngoingCost> ongoingCosts;
  };
  Replacement replacement;
  struct ReverseMortgage {
    int64_t originationYear = 0;
    double interestRate = 0, annualDrawToday = 0, startingBalance = 0;
  };
  std::optional<ReverseMortgage> reverseMortgage;
};

struct RentedHome {
  std::string id, description;
  double monthlyRent = 0, rentInflationRate = 0;
  std::vector<OngoingCost> ongoingCosts;
};

struct Vehicle {
  std::string id;
  std::string description;  // the description, else make and model year, else the id
  double currentValue = 0;
  double annualDepreciationRate = 0;
  bool leased = false;
  std::optional<double> loanBalance;
  std::optional<int64_t> disposeYear, loanPayoffYear;
  std::optional<double> loanInterestRate;
  double monthlyPayment = 0;
};

struct Investment {
  double balance = 0;
  std::optional<double> ratePerYear;
  double expenseRatio = 0;
  std::optional<std::array<double, 3>> allocation;  // stocks, bonds, cash
  struct Glidepath {
    double startAge, endAge, startEquityPct, endEquityPct;
  };
  std::optional<Glidepath> glidepath;
  std::optional<double> costBasis, annuityBasis, iraBasis;
  std::optional<double> assumedVolatility;
  bool trustLocked = false;
};

struct PriorMagi {
  int64_t year = 0;
  double magi = 0;
};

// The income rules read the plan through its IncomePlan part (rules/household/income_plan.hpp).
struct EnginePlan : IncomePlan {
  std::optional<int64_t> updatedYear;
  std::string filingStatus = "Single";
  tax::TaxConfig taxes;
  AccountBook book;
  std::vector<Investment> investments;  // parallel to book.accounts
  std::vector<double> cashBalances;
  struct Policy {
    std::string id, description;
    double cashValue = 0, growthRatePerYear = 0;
  };
  std::vector<Policy> policies;
  std::vector<BudgetLine> budget;
  std::vector<Home> homes;
  std::optional<RentedHome> rentedHome;
  std::vector<Vehicle> vehicles;
  std::vector<PriorMagi> priorYearMagi;

  int64_t horizonYears = 40;
  bool simulateFromCurrentYear = true;
  RateTable targetReturn;
  double healthInflationRate = 0.055;
  bool uniformInflation = false;
  // The spending-phase curve's points (years into retirement, multiplier of the Optional
  // budget lines), sorted by year; empty when the plan has no enabled curve.
  std::vector<std::pair<int64_t, double>> spendingPhaseCurve;
  double advisoryFeeRate = 0;
  std::array<double, 3> assetClassRates = {0.075, 0.04, 0.02};
  std::array<double, 3> assetClassVolatility = {0.18, 0.06, 0.01};  // stocks, bonds, cash
  std::vector<std::pair<int64_t, double>> marketShocks;
  WithdrawalStrategy strategy;
  SpendingPolicySettings policy;
  bool protectEssentials = false;
  double setAsideToday = 0;
  std::optional<int64_t> deceasedYear;
  // The survivor scenario: one of the two people dies and the run goes on for the other.
  struct SurvivorScenario {
    std::string deceasedId;  // "primary" | "spouse"
    int deceased = -1;       // person index; -1 when the plan has no such person
    int64_t year = 0;
    bool applySsaSurvivorBenefit = true;
  };
  std::optional<SurvivorScenario> survivor;
  std::string stateCode;
  std::vector<std::string> accountOwnedBy;  // parallel to book.accounts, as the plan names the owner
  std::vector<InheritedAccount> inherited;  // balances as entered; the run escalates them
  CostsPlan costs;
  ContributionPlan contributions;
  PropertyPlan property;
  EquityPlan equity;
  std::vector<NuaElectionPlan> nuaElections;
  std::vector<RiderAccountPlan> incomeRiders;
  Rollover529Plan rollover529;
  std::vector<benefits::LtcScenarioInput> ltcBackstop;  // every LTC scenario, for the Medicaid backstop
  std::string surplusSavingsBucket = "taxable";
  double taxExemptInterestToday = 0;
  struct SaleCheck {
    bool rental;
    std::string description;
    int64_t saleYear;
  };
  std::vector<SaleCheck> saleYears;
  LoopTaxPlan loopTax;
};

// The projection's inputs from a plan document: it is parsed through the plan schema
// and compiled from the record (projection/compile.hpp); a document the schema
// rejects raises vel::Error with the schema's issue report.
EnginePlan compilePlan(const Json& plan);

}  // namespace vel::engine
