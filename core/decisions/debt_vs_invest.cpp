/*
 * Compares putting a fixed monthly extra toward a loan with investing the same money. Loans are
 * gathered from homes and vehicles into one common form, each with a key that names its kind and
 * record. The comparison looks up the loan by key, works out the new payoff year, builds one
 * changed plan per choice, and projects both under the same search context. The payoff year must
 * be found first, because the pay-down plan stores it.
 */
#include "decisions/debt_vs_invest.hpp"

#include <algorithm>

namespace vel::decisions {

namespace {

// A loan not repaid within this many years is reported as never repaid.
constexpr int kPayoffYearsSearched = 60;

// Text made up only of spaces, tabs or line breaks counts as empty, so a label never starts blank.
std::string nonEmpty(const std::string& text, const char* fallback) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos ? fallback : text;
}

}  // namespace

std::string_view loanKindId(LoanKind kind) { return kind == LoanKind::home ? "home" : "vehicle"; }

// With 10,000 owed at 0.05 and 250 a month, the first year repays 3,000 - 500 = 2,500. Year-end
// balances run 7,500, 4,875, 2,118.75 and 0, so the result is startYear + 4. When interest meets
// or exceeds the payments, the repaid amount is held at 0, the balance stands still and the search
// runs out.
std::optional<int64_t> loanPayoffYear(int64_t startYear, double balance, double annualRate, double monthlyPayment) {
  if (balance <= 0) return startYear;
  for (int t = 1; t <= kPayoffYearsSearched; ++t) {
    const double repaid = std::max(0.0, monthlyPayment * 12 - balance * annualRate);
    balance = std::max(0.0, balance - repaid);
    if (balance <= 0) return startYear + t;
  }
  return std::nullopt;
}

std::vector<DebtLoan> debtLoans(const plan::Plan& plan) {
  std::vector<DebtLoan> out;
  for (const plan::Home& h : plan.homes) {
    if (!h.mortgage || !h.mortgage->currentBalance || !h.mortgage->interestRate) continue;
    out.push_back({"home:" + h.id, LoanKind::home, h.id, nonEmpty(h.description, "Home") + " (mortgage)",
                   h.mortgage->payoffYear, *h.mortgage->currentBalance, *h.mortgage->interestRate,
                   h.mortgage->monthlyPayment});
  }
  for (const plan::Vehicle& v : plan.vehicles) {
    if (!v.loanBalance || !v.loanInterestRate) continue;
    out.push_back({"vehicle:" + v.id, LoanKind::vehicle, v.id, nonEmpty(v.description, "Vehicle") + " (loan)",
                   v.loanPayoffYear, *v.loanBalance, *v.loanInterestRate, v.monthlyPayment});
  }
  return out;
}

std::optional<DebtLoan> debtLoan(const plan::Plan& plan, const std::string& key) {
  // Moving out of the loop variable is fine here, as the list is a temporary owned by this loop.
  for (DebtLoan& loan : debtLoans(plan))
    if (loan.key == key) return std::move(loan);
  return std::nullopt;
}

std::vector<std::string> investDestinationIds(const plan::Plan& plan) {
  std::vector<std::string> out;
  for (const plan::Investment& inv : plan.investments)
    if (!inv.contributionSource) out.push_back(inv.id);
  return out;
}

plan::Plan applyExtraLoanPayment(const plan::Plan& plan, const std::string& loanKey, double extra,
                                 std::optional<int64_t> payoffYear) {
  plan::Plan copy = plan;
  // Splitting at the first colon leaves any later colon as part of the id.
  const size_t colon = loanKey.find(':');
  if (colon == std::string::npos) return copy;
  const std::string kind = loanKey.substr(0, colon), id = loanKey.substr(colon + 1);
  if (kind == "home") {
    for (plan::Home& h : copy.homes)
      if (h.id == id && h.mortgage) {
        h.mortgage->monthlyPayment += extra;
        // An empty payoff year is written as well, replacing the old year when the raised payment
        // still does not repay the loan.
        h.mortgage->payoffYear = payoffYear;
        h.mortgage->payoffMonth = std::nullopt;
      }
  } else if (kind == "vehicle") {
    for (plan::Vehicle& v : copy.vehicles)
      if (v.id == id) {
        v.monthlyPayment += extra;
        v.loanPayoffYear = payoffYear;
        v.loanPayoffMonth = std::nullopt;
      }
  }
  return copy;
}

std::optional<DebtComparison> compareDebtToInvesting(const plan::Plan& plan, const SearchContext& ctx,
                                                     const std::string& loanKey, double extra,
                                                     const std::string& destinationId) {
  const std::optional<DebtLoan> loan = debtLoan(plan, loanKey);
  const std::vector<std::string> destinations = investDestinationIds(plan);
  if (!loan || std::find(destinations.begin(), destinations.end(), destinationId) == destinations.end())
    return std::nullopt;
  DebtComparison out;
  out.newPayoffYear = loanPayoffYear(ctx.currentYear, loan->balance, loan->annualRate, loan->monthlyPayment + extra);
  out.payDownPlan = applyExtraLoanPayment(plan, loanKey, extra, out.newPayoffYear);
  out.investPlan = plan;
  // The extra is monthly and the contribution yearly, so 200 a month adds 2,400.
  for (plan::Investment& inv : out.investPlan.investments)
    if (inv.id == destinationId) inv.annualContribution += extra * 12;
  out.payDown = summarize(projectCandidate(out.payDownPlan, ctx));
  out.invest = summarize(projectCandidate(out.investPlan, ctx));
  return out;
}

}  // namespace vel::decisions
