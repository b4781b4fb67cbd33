// One plain sentence per change, in the words the builder, the saved list and the
// presentation show.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <variant>

#include "lib/text.hpp"
#include "plan/blank.hpp"
#include "rules/accounts/withdrawal.hpp"
#include "rules/ssa/claim.hpp"
#include "whatif/levers.hpp"

namespace vel::whatif {

namespace {

std::string yearsWord(int64_t n) { return n == 1 ? "year" : "years"; }

std::string num(int64_t n) { return std::to_string(n); }

// Homes are searched before rentals, so a home wins if both hold the same id. The result points
// into the plan and is not a copy, so it stays good only while the plan's lists are left alone.
// Null means no property has the id.
const std::string* propertyDescription(const plan::Plan& plan, const std::string& id) {
  for (const plan::Home& h : plan.homes)
    if (h.id == id) return &h.description;
  for (const plan::RentalProperty& r : plan.rentals)
    if (r.id == id) return &r.description;
  return nullptr;
}

// The claim age the plan holds now, taken from the person's first recurring Social Security stream
// that yields one. A matching stream without a usable age is passed over and the search goes on,
// so nullopt means no stream gave an age.
std::optional<double> currentClaimAge(const plan::Plan& plan, plan::IndividualId person) {
  // Streams name an owner, not an individual, so the person is mapped first. A stream owned
  // jointly matches neither person.
  const plan::OwnerId owner = person == plan::IndividualId::spouse ? plan::OwnerId::spouse : plan::OwnerId::primary;
  for (const plan::IncomeStream& stream : plan.income) {
    const auto* s = std::get_if<plan::RecurringIncome>(&stream.value);
    if (!s || s->taxTreatment != plan::TaxTreatment::social_security || s->attributedTo != owner) continue;
    const auto age = ssa::streamClaimAge(
        s->ssaClaimAge ? std::optional<double>(static_cast<double>(*s->ssaClaimAge)) : std::nullopt,
        s->ssaClaimAgeMonths ? std::optional<double>(static_cast<double>(*s->ssaClaimAgeMonths)) : std::nullopt);
    if (age) return age;
  }
  return std::nullopt;
}

// Visitor with one overload per kind of change. It keeps references, so the plan and the context
// must outlive it. The plan is only read, and supplies the current values behind "instead of" and
// "still".
struct Describe {
  const plan::Plan& plan;
  const LeverContext& ctx;

  std::string name(plan::IndividualId id) const { return personLabel(plan, id); }

  std::string operator()(const plan::RetireYearChange& c) const {
    const plan::Individual* p = personById(plan, c.person);
    // A person without a retirement year of their own, or absent from the plan, is taken to retire
    // in the plan's start year. With a start year of 2030 and a change to 2028, the sentence ends
    // "in 2028 instead of 2030".
    const int64_t current = p && p->retirementYear.hasValue() ? *p->retirementYear.value() : plan.retirement.startYear;
    if (current == c.year) return name(c.person) + " still retires in " + num(c.year) + ".";
    return name(c.person) + " retires in " + num(c.year) + " instead of " + num(current) + ".";
  }
  std::string operator()(const plan::SsClaimAgeChange& c) const {
    const auto current = currentClaimAge(plan, c.person);
    // Ages are fractions of a year, so they are compared within half a month (1/24 year) and not
    // for equality. 66 years 6 months against 66.5 counts as the same age; 66 years 7 months,
    // about 0.083 away, does not.
    if (current && std::fabs(*current - c.age) < 1.0 / 24)
      return name(c.person) + " still claims Social Security at " + ssa::formatClaimAge(c.age) + ".";
    std::string s = name(c.person) + " claims Social Security at " + ssa::formatClaimAge(c.age);
    if (current) s += " instead of " + ssa::formatClaimAge(*current);
    return s + ".";
  }
  std::string operator()(const plan::CareWindowChange& c) const {
    std::string s = name(c.person) + " needs care from " + num(c.startYear) + " for " + num(c.years) + " " +
                    yearsWord(c.years) + " at " + formatWholeDollars(c.annualCostTodayDollars) + " a year";
    // A missing benefit counts as zero, and zero adds no insurance clause.
    const double benefit = c.monthlyInsuranceBenefit.value_or(0);
    if (benefit > 0) s += ", with " + formatWholeDollars(benefit) + " a month of insurance benefit";
    return s + ".";
  }
  std::string operator()(const plan::LifeCoverageChange& c) const {
    // No end year means permanent cover, so the term becomes "for life".
    const std::string term = c.coverageEndYear ? "through " + num(*c.coverageEndYear) : "for life";
    return "Add " + formatWholeDollars(c.faceAmount) + " of coverage on " + name(c.insured) + " " + term +
           ", costing " + formatWholeDollars(c.annualPremium) + " a year.";
  }
  std::string operator()(const plan::AnnuityPurchaseChange& c) const {
    const char* owner = c.ownedBy == plan::OwnerId::joint    ? "joint lives"
                        : c.ownedBy == plan::OwnerId::spouse ? "the spouse"
                                                             : "the primary client";
    // Without a purchase year the premium is shown as paid in the first simulated year, which is
    // why this sentence needs the context as well as the change.
    std::string s = "Use " + formatWholeDollars(c.premium) + " in " +
                    num(c.purchaseYear.value_or(ctx.firstSimulatedYear)) + " to create " +
                    formatWholeDollars(c.monthlyIncome) + " a month of lifetime income for " + owner + ", starting " +
                    num(c.startYear) + ".";
    if (c.taxQualification == plan::AnnuityTaxQualification::qualified)
      s += " This simplified projection removes the premium from the retirement account and does not retain the "
           "contract's value in the future RMD base.";
    return s;
  }
  std::string operator()(const plan::OneTimeExpenseChange& c) const {
    return "Spend " + formatWholeDollars(c.amount) + " on " + asciiLower(c.label) + " in " + num(c.year) + ".";
  }
  std::string operator()(const plan::RecurringExpenseChange& c) const {
    if (c.years == 1)
      return "Spend " + formatWholeDollars(c.annualTodayDollars) + " on " + asciiLower(c.label) + " in " +
             num(c.startYear) + ".";
    // The last year is included, hence the minus one: 3 years from 2030 reads 2030–2032. A single
    // year is handled above so that it does not read 2030–2030.
    return "Spend " + formatWholeDollars(c.annualTodayDollars) + " a year on " + asciiLower(c.label) + ", " +
           num(c.startYear) + "\u2013" + num(c.startYear + c.years - 1) + ".";
  }
  std::string operator()(const plan::OneTimeIncomeChange& c) const {
    std::string s =
        "Receive " + formatWholeDollars(c.amount) + " \u2014 " + asciiLower(c.label) + " \u2014 in " + num(c.year);
    if (c.taxed) s += ", taxed as ordinary income";
    return s + ".";
  }
  std::string operator()(const plan::SpendingChangeChange& c) const {
    // pct is already in percent, and the word carries its sign: -10 gives "10% less". Zero reads
    // as "more".
    return "Spend " + formatNumber(std::fabs(c.pct), 0, 3) + "% " + (c.pct < 0 ? "less" : "more") + " every year.";
  }
  std::string operator()(const plan::PartTimeIncomeChange& c) const {
    return name(c.person) + " works part-time from " + num(c.startYear) + " for " + num(c.years) + " " +
           yearsWord(c.years) + ", earning " + formatWholeDollars(c.annualTodayDollars) + " a year.";
  }
  std::string operator()(const plan::SurvivorChange& c) const {
    return name(c.deceased) + " passes away in " + num(c.year) + ".";
  }
  std::string operator()(const plan::MarketShockChange& c) const {
    // dropPct is a fraction, so 0.2 reads 20%. It is rounded to a whole percent before toFixed,
    // which then has no decimals left to round.
    return "Markets fall " + toFixed(roundHalfUp(c.dropPct * 100), 0) + "% a year for " + num(c.years) + " " +
           yearsWord(c.years) + " from " + num(c.startYear) + ".";
  }
  std::string operator()(const plan::InflationChange& c) const {
    // Also a fraction, but kept to one decimal because tenths matter here: 0.035 reads 3.5%.
    return "Inflation runs at " + toFixed(c.ratePerYear * 100, 1) + "% a year.";
  }
  std::string operator()(const plan::WithdrawalOrderChange& c) const {
    // The plan and the engine have separate strategy types, with JSON as the bridge, so what
    // toJson writes must stay readable by fromJson.
    return "Money comes out in this order: " +
           engine::describeWithdrawalStrategy(engine::WithdrawalStrategy::fromJson(plan::toJson(c.strategy))) + ".";
  }
  std::string operator()(const plan::SpendingPolicyChange& c) const {
    const std::string kind = plan::toJson(c.policy).at("kind").get<std::string>();
    // The length is tested before the subtraction below because size() is unsigned: for a label
    // under five characters it would wrap to a huge offset and compare would throw.
    std::string label = plan::spendingPolicyLabel(kind);
    // "the 4% rule", not "the 4% rule rule".
    const bool namesRule = label.size() >= 5 && label.compare(label.size() - 5, 5, " rule") == 0;
    return "Spending follows the " + label + (namesRule ? "." : " rule.");
  }
  std::string operator()(const plan::RothConversionsChange& c) const {
    std::string s = "Convert to Roth up to the " + toFixed(roundHalfUp(c.targetRate * 100), 0) + "% bracket from " +
                    num(c.startYear) + " to " + num(c.stopYear);
    if (c.annualCapTodayDollars) s += ", at most " + formatWholeDollars(*c.annualCapTodayDollars) + " a year";
    return s + ".";
  }
  std::string operator()(const plan::SellPropertyChange& c) const {
    const std::string* d = propertyDescription(plan, c.propertyId);
    // An unknown id, an empty description and one of whitespace alone all read "the property". The
    // null test must come first, as the search reads through the pointer.
    const bool blank = !d || d->find_first_not_of(" \t\r\n") == std::string::npos;
    return "Sell " + (blank ? std::string("the property") : *d) + " in " + num(c.saleYear) + ".";
  }
  std::string operator()(const plan::MoveStateChange& c) const {
    std::string code = c.state;
    // The lambda takes an unsigned char because toupper is undefined for negative values other
    // than EOF, which a plain char can hold.
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    return "Be taxed as a resident of " + code + " instead of " + plan.taxes.state +
           " \u2014 state tax only, not the cost of living.";
  }
};

}  // namespace

// std::visit needs an overload for each alternative of the variant, so a new kind of change must
// get its sentence in Describe before this compiles.
std::string describeWith(const plan::Plan& plan, const plan::WhatIfChange& change, const LeverContext& ctx) {
  return std::visit(Describe{plan, ctx}, change.value);
}

}  // namespace vel::whatif
