#include "projection/steps/tax_year.hpp"

#include <algorithm>

#include "rules/tax/federal.hpp"
#include "rules/tax/social_security.hpp"

namespace vel::engine {

double taxableSocialSecurity(const EnginePlan& p, const YearTaxRules& rules, double agiExcludingSs,
                             double taxExemptInterest) {
  tax::TaxableSocialSecurityInput ss;
  ss.totalSsBenefits = rules.input.income.totalSocialSecurityGross;
  ss.agiExcludingSs = std::max(0.0, agiExcludingSs);
  ss.taxExemptInterest = taxExemptInterest;
  ss.filingStatus = rules.taxes.filingStatus;
  ss.livedWithSpouse = tax::livedWithSpouseFor(p.persons.size(), rules.taxes.mfsLivedApartAllYear);
  return tax::computeTaxableSocialSecurity(ss);
}

BracketContext bracketContext(const EnginePlan& p, const YearTaxRules& rules, const ProjectedIncome& f,
                              double rmdOrdinary, std::optional<double> magi) {
  BracketContext ctx;
  const double deduction =
      tax::standardDeductionFor(rules.taxes.filingStatus, rules.federal, rules.input.numAge65Plus, magi);
  ctx.preTaxableIncome =
      std::max(0.0, f.totalOrdinaryTaxable + rules.input.taxableRentalIncome + rmdOrdinary - deduction);
  ctx.bracketTop = tax::bracketTopForRate(p.strategy.fillThroughRate, rules.taxes.filingStatus, rules.federal);
  return ctx;
}

const WithdrawalStrategy& rmdPassStrategy() {
  static const WithdrawalStrategy s = [] {
    WithdrawalStrategy w;
    w.order = kRmdPassOrder;
    return w;
  }();
  return s;
}

}  // namespace vel::engine
