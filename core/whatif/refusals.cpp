// When a change can no longer apply to the plan, and the sentence that says why.
// Refusals are data: every change of a list is tested so that a screen can show all.
#include <algorithm>
#include <cctype>
#include <variant>

#include "lib/text.hpp"
#include "rules/accounts/accounts.hpp"
#include "whatif/levers.hpp"

namespace vel::whatif {

namespace {

using Refusal = std::optional<std::string>;

constexpr const char* kMissingSpouse = "This asked about a spouse your plan no longer has.";
constexpr const char* kMissingPerson = "This asked about a person your plan no longer has.";

// The years a one-time event of the plan may fall in (the plan's OneTimeEvent record).
constexpr int64_t kFirstEventYear = 2000, kLastEventYear = 2100;
// The ages a care scenario of the plan may start at (the plan's LtcScenario record).
constexpr int64_t kFirstCareAge = 50, kLastCareAge = 110;

std::string missingPerson(plan::IndividualId id) {
  return id == plan::IndividualId::spouse ? kMissingSpouse : kMissingPerson;
}

Refusal eventYearsRefusal(int64_t first, int64_t last) {
  if (first >= kFirstEventYear && last <= kLastEventYear) return std::nullopt;
  return "This change places spending in " + std::to_string(first < kFirstEventYear ? first : last) +
         ", and the plan can hold one-time amounts only from " + std::to_string(kFirstEventYear) + " to " +
         std::to_string(kLastEventYear) + ".";
}

const plan::Investment* accountById(const plan::Plan& plan, const std::string& id) {
  for (const plan::Investment& inv : plan.investments)
    if (inv.id == id) return &inv;
  return nullptr;
}

bool isUpperLetters(const std::string& code) {
  return code.size() == 2 && std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

struct Refuse {
  const plan::Plan& plan;
  const LeverContext& ctx;

  bool has(plan::IndividualId id) const { return personById(plan, id) != nullptr; }

  Refusal operator()(const plan::RetireYearChange& c) const {
    if (!has(c.person)) return missingPerson(c.person);
    return std::nullopt;
  }
  Refusal operator()(const plan::PartTimeIncomeChange& c) const {
    if (!has(c.person)) return missingPerson(c.person);
    return std::nullopt;
  }
  Refusal operator()(const plan::SsClaimAgeChange& c) const {
    if (!has(c.person)) return missingPerson(c.person);
    const plan::OwnerId owner = c.person == plan::IndividualId::spouse ? plan::OwnerId::spouse : plan::OwnerId::primary;
    const bool hasStream = std::any_of(plan.income.begin(), plan.income.end(), [&](const plan::IncomeStream& s) {
      const auto* r = std::get_if<plan::RecurringIncome>(&s.value);
      return r && r->taxTreatment == plan::TaxTreatment::social_security && r->attributedTo == owner;
    });
    if (!hasStream)
      return "This asked about a Social Security benefit for " + personLabel(plan, c.person) +
             ", and the plan no longer has one.";
    return std::nullopt;
  }
  Refusal operator()(const plan::CareWindowChange& c) const {
    if (!has(c.person)) return missingPerson(c.person);
    const auto age = personAgeInYear(plan, c.person, c.startYear);
    if (!age)
      return "This care window can no longer be placed \u2014 " + personLabel(plan, c.person) +
             " has no date of birth.";
    // Moving the care year silently to fit would answer a different question.
    if (*age < kFirstCareAge || *age > kLastCareAge)
      return "This care window starts at age " + std::to_string(*age) + ", and care can be modeled only from age " +
             std::to_string(kFirstCareAge) + " to " + std::to_string(kLastCareAge) + ".";
    return std::nullopt;
  }
  Refusal operator()(const plan::LifeCoverageChange& c) const {
    if (!has(c.insured))
      return c.insured == plan::IndividualId::spouse ? "This coverage names a spouse the plan no longer has."
                                                     : "This coverage names a person the plan no longer has.";
    if (!(c.annualPremium > 0)) return "Enter the quoted annual premium before using this coverage in the plan.";
    return std::nullopt;
  }
  Refusal operator()(const plan::AnnuityPurchaseChange& c) const {
    using Q = plan::AnnuityTaxQualification;
    const int64_t first = ctx.firstSimulatedYear;
    const plan::Investment* account = accountById(plan, c.fundingAccountId);
    if (!account) return "This annuity names a funding account the plan no longer has.";
    if (c.startYear < first)
      return "Income cannot start before the plan's first modeled year, " + std::to_string(first) + ".";
    if (c.purchaseYear.value_or(first) != first)
      return "This projection can currently model an annuity purchase only in its first modeled year, " +
             std::to_string(first) + "; the income may begin later.";
    const bool qualified = c.taxQualification != Q::nonqualified;
    if (qualified) {
      const auto bucket = engine::bucketFromId(std::string(plan::toString(account->bucket)));
      if (!bucket || !engine::isPreTaxDeferredBucket(*bucket))
        return "A qualified annuity or QLAC must be funded from a pre-tax account.";
    } else if (account->bucket != plan::Bucket::taxable) {
      return "A nonqualified annuity must be funded from the selected taxable account.";
    }
    if (account->balance < c.premium)
      return "The selected funding account now holds less than the " + formatWholeDollars(c.premium) + " premium.";
    if (c.ownedBy == plan::OwnerId::spouse && !has(plan::IndividualId::spouse))
      return "This annuity names a spouse the plan no longer has.";
    if (c.ownedBy == plan::OwnerId::joint && !has(plan::IndividualId::spouse))
      return "A joint-life annuity needs a spouse in the plan.";
    if (c.taxQualification != Q::qlac) return std::nullopt;
    if (c.ownedBy == plan::OwnerId::joint) return "A QLAC must name one account owner, not joint lives.";
    const plan::IndividualId owner =
        c.ownedBy == plan::OwnerId::spouse ? plan::IndividualId::spouse : plan::IndividualId::primary;
    if (!has(owner)) return "This QLAC names a person the plan no longer has.";
    if (const auto age = personAgeInYear(plan, owner, c.startYear); age && *age > 85)
      return "A QLAC's income must begin by age 85; this income begins at age " + std::to_string(*age) + ".";
    const double held = ctx.qlacPremiumsByOwner[owner == plan::IndividualId::spouse ? 1 : 0];
    if (held + c.premium > ctx.qlacPremiumLimit)
      return "This QLAC would put " + personLabel(plan, owner) + " over the " +
             formatWholeDollars(ctx.qlacPremiumLimit) + " total QLAC premium limit.";
    return std::nullopt;
  }
  Refusal operator()(const plan::OneTimeExpenseChange& c) const { return eventYearsRefusal(c.year, c.year); }
  Refusal operator()(const plan::RecurringExpenseChange& c) const {
    return eventYearsRefusal(c.startYear, c.startYear + c.years - 1);
  }
  Refusal operator()(const plan::OneTimeIncomeChange&) const { return std::nullopt; }
  Refusal operator()(const plan::SpendingChangeChange&) const {
    if (plan.budget.empty())
      return std::string("This asked about the household budget, and the plan no longer has any budget lines.");
    return std::nullopt;
  }
  Refusal operator()(const plan::SurvivorChange& c) const {
    if (plan.individuals.size() < 2)
      return std::string("This asked what happens when one of two people dies, and the plan now has only one person.");
    if (!has(c.deceased)) return missingPerson(c.deceased);
    return std::nullopt;
  }
  Refusal operator()(const plan::MarketShockChange&) const { return std::nullopt; }
  Refusal operator()(const plan::InflationChange&) const { return std::nullopt; }
  Refusal operator()(const plan::WithdrawalOrderChange& c) const {
    const auto* fixed = std::get_if<plan::FixedOrderWithdrawal>(&c.strategy.value);
    if (!fixed) return std::nullopt;
    for (plan::Bucket b : fixed->order) {
      const bool held = std::any_of(plan.investments.begin(), plan.investments.end(),
                                    [&](const plan::Investment& inv) { return inv.bucket == b; });
      if (!held) return std::string("This plan no longer holds every account this order draws from.");
    }
    return std::nullopt;
  }
  Refusal operator()(const plan::SpendingPolicyChange&) const { return std::nullopt; }
  Refusal operator()(const plan::RothConversionsChange&) const {
    const bool any = std::any_of(plan.investments.begin(), plan.investments.end(),
                                 [](const plan::Investment& inv) { return inv.balance > 0; });
    if (!any)
      return std::string(
          "This asked about Roth conversions, and the plan no longer has any investment balances to convert.");
    return std::nullopt;
  }
  Refusal operator()(const plan::SellPropertyChange& c) const {
    const bool home =
        std::any_of(plan.homes.begin(), plan.homes.end(), [&](const plan::Home& h) { return h.id == c.propertyId; });
    const bool rental = std::any_of(plan.rentals.begin(), plan.rentals.end(),
                                    [&](const plan::RentalProperty& r) { return r.id == c.propertyId; });
    if (!home && !rental) return std::string("This asked about a property your plan no longer has.");
    return std::nullopt;
  }
  Refusal operator()(const plan::MoveStateChange& c) const {
    std::string code = c.state;
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    // Two letters that name no state of the reference data ("ZZ") would only fail the
    // projection later, so they are refused here in the same words.
    if (!isUpperLetters(code) || !ctx.refData->typed.states.states.find(code))
      return std::string("This asked about a state code the plan cannot read.");
    if (code == plan.taxes.state) return "This asked about moving to " + code + ", which is where the plan already is.";
    return std::nullopt;
  }
};

}  // namespace

std::optional<std::string> refusalWith(const plan::Plan& plan, const plan::WhatIfChange& change,
                                       const LeverContext& ctx) {
  return std::visit(Refuse{plan, ctx}, change.value);
}

}  // namespace vel::whatif
