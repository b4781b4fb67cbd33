#pragma once
// What the withdrawal steps (sizing, Roth conversion, the pass and its taxes) read
// of the year's taxes: the rules in force and the balances before the draws.
#include <cstddef>
#include <optional>

#include "projection/model.hpp"
#include "rules/accounts/withdrawal.hpp"
#include "rules/household/income.hpp"
#include "rules/tax/annual.hpp"

namespace vel::engine {

// The federal tables carried to the year, the year's tax settings, the state tables,
// and the tax input as the year's steps have filled it so far.
struct YearTaxRules {
  const tax::FederalTaxData& federal;
  const tax::TaxConfig& taxes;
  const tax::StateTaxData& states;
  const tax::AnnualTaxInput& input;
};

// The year's figures the tax step reads besides the pass's own draws.
struct TaxYear {
  const ProjectedIncome* flow = nullptr;
  double taxableBalance = 0, taxableBasis = 0, annuityBalance = 0, annuityBasis = 0, iraBalance = 0;
  double taxExemptInterest = 0;
  // The bracket context of a bracket-targeting strategy for the sizing estimate.
  BracketContext sizingContext;
};

// The taxable part of the benefits the tax input holds, at an AGI without them.
double taxableSocialSecurity(const EnginePlan& p, const YearTaxRules& rules, double agiExcludingSs,
                             double taxExemptInterest);

// Where a bracket-targeted draw stands: ordinary income already taxable this year
// after the standard deduction, and the top of the fill-through bracket.
BracketContext bracketContext(const EnginePlan& p, const YearTaxRules& rules, const ProjectedIncome& f,
                              double rmdOrdinary, std::optional<double> magi);

// The order the RMD pass draws in.
const WithdrawalStrategy& rmdPassStrategy();

}  // namespace vel::engine
