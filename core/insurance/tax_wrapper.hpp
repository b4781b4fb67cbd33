#pragma once
// Is moving money from a taxable brokerage account into a tax-deferred annuity
// account worth it on taxes alone? The plan is projected twice - the money kept
// invested, and the same money moved into a new annuity cash-value account - under
// the plan's own withdrawal order and return assumptions. No payout is priced and no
// guarantee is modelled: the annuity is an ordinary growing account.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "insurance/tax_wrapper.gen.hpp"
#include "plan/plan.gen.hpp"
#include "refdata/store.hpp"

namespace vel::insurance {

// The investments that can fund a nonqualified purchase (taxable accounts) with a
// balance above 0, in plan order.
std::vector<std::string> taxWrapperSources(const plan::Plan& plan);

// The wrapper plan: the source less `amount` with its basis carried down, the new
// annuity account appended and, for a realized gain, the tax-only gain in `fundingYear`.
plan::Plan planWithTaxWrapper(const plan::Plan& plan, const plan::Investment& source, double amount,
                              int64_t fundingYear);

// None when the source is missing or cannot fund a nonqualified purchase, or the
// amount is 0 or less or above the source's balance.
std::optional<TaxWrapperComparison> compareTaxWrapper(const plan::Plan& plan, const refdata::RefDataHandle& refData,
                                                      const std::string& sourceAccountId, double amount,
                                                      int64_t currentYear);

}  // namespace vel::insurance
