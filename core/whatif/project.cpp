// What each change does to the throw-away copy of the plan. New records start from the
// plan schema's defaults (the generated records are initialised to them); ids that a
// stack of saved what-ifs could repeat are made unique within their list.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <variant>

#include "decisions/claim_ages.hpp"
#include "health/relocation.hpp"
#include "lib/calendar.hpp"
#include "lib/text.hpp"
#include "projection/compile.hpp"
#include "rules/ssa/claim.hpp"
#include "rules/ssa/formulas.hpp"
#include "storage/scenario.hpp"
#include "whatif/levers.hpp"

namespace vel::whatif {

namespace {

std::string intText(int64_t n) { return std::to_string(n); }
// Used inside record ids, where cents would only lengthen the text: 60000.4 becomes "60000". Two
// amounts that round alike give the same base id, which the unique-id helpers then tell apart.
std::string rounded(double amount) { return toFixed(roundHalfUp(amount), 0); }

plan::OwnerId ownerOf(plan::IndividualId id) {
  return id == plan::IndividualId::spouse ? plan::OwnerId::spouse : plan::OwnerId::primary;
}

// Returns the base id when it is free, else the first free one from "-2" upwards: with "a" and
// "a-2" taken, "a" yields "a-3". The new record must be pushed before the next id is asked for, or
// both would get the same one.
template <class List>
std::string uniqueIn(const List& list, const std::string& base) {
  auto used = [&](const std::string& id) {
    return std::any_of(list.begin(), list.end(), [&](const auto& item) { return item.id == id; });
  };
  if (!used(base)) return base;
  for (int k = 2;; ++k) {
    std::string candidate = base + "-" + std::to_string(k);
    if (!used(candidate)) return candidate;
  }
}

// A new sale plan at the property's value (at least $1) with the usual 7 % commission.
template <class Sale>
Sale newSalePlan(double currentValue) {
  Sale sale;
  sale.expectedSalePriceTodayDollars = std::max(1.0, currentValue);
  sale.salesCommissionRate = 0.07;
  return sale;
}

// A person who is missing, or whose own retirement year is absent or null, is taken to retire when
// the plan starts.
int64_t retirementYearOf(const plan::Plan& plan, plan::IndividualId id) {
  const plan::Individual* p = personById(plan, id);
  return p && p->retirementYear.hasValue() ? *p->retirementYear.value() : plan.retirement.startYear;
}

// The portion of `premium` that is gain when sold from a taxable account at a known basis.
double taxableGainPortion(const plan::Investment& account, double premium) {
  // Without a known basis no gain can be worked out, so it counts as 0. The balance test also
  // keeps the division below from dividing by zero.
  if (account.bucket != plan::Bucket::taxable || !account.costBasis || !(account.balance > 0)) return 0;
  // The gain is spread evenly over the account: with a balance of 400,000, a basis of 300,000 and
  // a premium of 100,000, a quarter is gain, 25,000. A basis above the balance gives 0 rather than
  // a loss, and the result cannot exceed the premium.
  return std::min(premium, premium * std::max(0.0, account.balance - *account.costBasis) / account.balance);
}

// Visitor with one overload for each type of change, each writing straight into the referenced
// plan copy. The overloads do not refuse anything themselves; at most they leave the plan as it is
// when the person, account or property is not found. A new change type needs an overload here, or
// the std::visit in projectInPlace does not compile.
struct Project {
  plan::Plan& plan;
  LeverContext& ctx;

  // The person retires in `year` while the plan keeps its last year, and the wages that
  // ended with the old retirement end the year before the new one (the rule of the
  // retirement-timing search's plan variants).
  void operator()(const plan::RetireYearChange& c) {
    // Read before the new year is stored, because retirementYearOf would otherwise return the new
    // year and the wages to move could no longer be recognised.
    const int64_t oldYear = retirementYearOf(plan, c.person);
    // The first year after the plan, kept fixed while the start moves: 2030 with 30 years gives
    // 2060, so retiring in 2033 leaves 27 years and the last year stays 2059.
    const int64_t end = plan.retirement.startYear + plan.retirement.horizonYears;
    for (plan::Individual& p : plan.individuals)
      if (p.id == c.person) p.retirementYear.set(c.year);
    // Only the primary's retirement moves the start of the plan; for the spouse, only the personal
    // year and the wages change.
    if (c.person == plan::IndividualId::primary) {
      plan.retirement.startYear = c.year;
      // Retiring in or after the year the plan would end still leaves a horizon of one year.
      plan.retirement.horizonYears = std::max<int64_t>(1, end - c.year);
    }
    const plan::OwnerId owner = ownerOf(c.person);
    for (plan::IncomeStream& stream : plan.income) {
      auto* s = std::get_if<plan::RecurringIncome>(&stream.value);
      // Only a stream that ended exactly with the old retirement follows the new one. Moving from
      // 2030 to 2033 turns a stop year of 2029 into 2032, while a job ending in 2027, or one with
      // no stop year, is left alone.
      if (!s || s->attributedTo != owner || s->stopYear != oldYear - 1) continue;
      if (engine::incomeCategoryOf(*s) != engine::IncomeCategory::employment) continue;
      s->stopYear = c.year - 1;
    }
  }

  // Every Social Security stream of the person claims at the new age: the claim fields,
  // the start year and the amount move together, repriced from the PIA when the stream
  // has one (as the claiming searches do), else scaled by the benefit factors of the
  // two ages (SSA's early-retirement reduction and delayed credits).
  void operator()(const plan::SsClaimAgeChange& c) {
    const plan::Individual* person = personById(plan, c.person);
    if (!person) return;
    const int64_t birthYear = engine::yearOfDate(person->dateOfBirth).value_or(0);
    const double fra = ssa::fraFromBirthYear(birthYear, person->dateOfBirth);
    const plan::OwnerId owner = ownerOf(c.person);
    // Streams with a PIA are only noted here and repriced after the loop, because that step
    // replaces the whole plan and would invalidate the list being walked.
    std::vector<std::string> priced;
    for (plan::IncomeStream& stream : plan.income) {
      auto* s = std::get_if<plan::RecurringIncome>(&stream.value);
      if (!s || s->taxTreatment != plan::TaxTreatment::social_security || s->attributedTo != owner) continue;
      if (s->ssaPia && *s->ssaPia > 0) {
        priced.push_back(s->id);
        continue;
      }
      // The old age joins the stream's whole years and extra months. It has to be read before
      // setClaimAge below overwrites the claim fields.
      const auto oldAge = ssa::streamClaimAge(
          s->ssaClaimAge ? std::optional<double>(static_cast<double>(*s->ssaClaimAge)) : std::nullopt,
          s->ssaClaimAgeMonths ? std::optional<double>(static_cast<double>(*s->ssaClaimAgeMonths)) : std::nullopt);
      if (oldAge) {
        const double from = ssa::ssaBenefitFactor(*oldAge, fra, birthYear);
        // Dividing by the old factor first recovers the unreduced benefit. With a full retirement
        // age of 67 the factors are 0.70 at 62 and 1.24 at 70, so 1,400 a month claimed at 62
        // becomes 2,480 at 70.
        if (from > 0) s->monthlyAmountTodayDollars *= ssa::ssaBenefitFactor(c.age, fra, birthYear) / from;
      }
      // Also runs when no old age is known; the claim age then moves while the amount stays
      // unscaled.
      decisions::setClaimAge(*s, person->dateOfBirth, birthYear, c.age);
    }
    for (const std::string& id : priced) {
      // Looks the stream up again by id on each pass, since the previous pass may have replaced
      // the plan and left older pointers into it dangling.
      for (const plan::IncomeStream& stream : plan.income) {
        const auto* s = std::get_if<plan::RecurringIncome>(&stream.value);
        if (!s || s->id != id) continue;
        const decisions::ClaimMember member{id, *s->ssaPia, fra, birthYear};
        // Assigning to the plan destroys the list this inner loop walks, so the break must follow
        // at once. The member carries its own values, not references into the old plan.
        plan = decisions::withClaimAgesFor(plan, {{&member, c.age}});
        break;
      }
    }
  }

  void operator()(const plan::CareWindowChange& c) {
    const int64_t age = personAgeInYear(plan, c.person, c.startYear).value_or(0);
    plan::LtcScenario s;
    // The id has to be final before the policy below is built, because the policy names this
    // scenario by it.
    s.id = uniqueIn(plan.ltcScenarios,
                    "whatif-care-" + std::string(plan::toString(c.person)) + "-" + intText(c.startYear));
    const std::string description = c.description ? *c.description : "Care event";
    s.description = description;
    s.enabled = true;
    s.forIndividual = c.person;
    s.startAge = age;  // within 50..110: the change refuses otherwise
    s.durationYears = c.years;
    s.annualCostTodayDollars = c.annualCostTodayDollars;
    s.monthlyInsuranceBenefit = c.monthlyInsuranceBenefit.value_or(0);
    s.eliminationPeriodDays = c.eliminationPeriodDays.value_or(0);
    s.benefitInflationRider =
        c.benefitInflationRider.hasValue() ? std::optional<double>(*c.benefitInflationRider.value()) : std::nullopt;
    s.insuranceLifetimeMaxBenefit = c.insuranceLifetimeMaxBenefit.hasValue()
                                        ? std::optional<double>(*c.insuranceLifetimeMaxBenefit.value())
                                        : std::nullopt;
    plan.ltcScenarios.push_back(s);
    const double premium = c.annualPremium.value_or(0);
    // Without a premium the change is a care event alone and adds no policy; any insurance benefit
    // given is already on the scenario.
    if (!(premium > 0)) return;
    plan::Policy p;
    p.id = uniqueIn(plan.policies,
                    "whatif-care-policy-" + std::string(plan::toString(c.person)) + "-" + intText(c.startYear));
    p.description = description + " coverage";
    p.cashValue = 0;
    p.growthRatePerYear = 0;
    p.moneyType = plan::PolicyMoneyType::after_tax;
    p.ownedBy = ownerOf(c.person);
    p.premiumAmount = premium;
    p.premiumFrequency = plan::PremiumFrequency::annual;
    p.chargePremiumToBudget = true;
    if (c.purchaseYear) p.premiumStartYear.set(*c.purchaseYear);
    else p.premiumStartYear.setNull();
    // The last premium year is inclusive: bought in 2026 with 10 years of premiums, it is 2035.
    // Without a purchase year the count begins at the plan's start year.
    if (c.premiumYears.hasValue())
      p.premiumEndYear = c.purchaseYear.value_or(plan.retirement.startYear) + *c.premiumYears.value() - 1;
    p.waivePremiumWhileOnClaim = true;
    // Ties the policy to the scenario pushed above, using the id that was made unique rather than
    // the base text.
    p.ltcBenefitScenarioIds = {s.id};
    plan.policies.push_back(p);
  }

  void operator()(const plan::LifeCoverageChange& c) {
    plan::TermLifeEntry t;
    t.id = uniqueIn(plan.termLife, "whatif-life-" + std::string(plan::toString(c.insured)) + "-" +
                                       (c.coverageEndYear ? intText(*c.coverageEndYear) : std::string("permanent")));
    t.description = c.description;
    t.insured = c.insured;
    t.faceAmount = c.faceAmount;
    t.coverageEndYear = c.coverageEndYear;
    t.annualPremium = c.annualPremium;
    t.chargePremiumToBudget = true;
    t.owner = c.insured == plan::IndividualId::spouse ? plan::TermLifeOwner::spouse : plan::TermLifeOwner::primary;
    t.trustId.setNull();
    t.inForce = true;
    plan.termLife.push_back(t);
  }

  void operator()(const plan::AnnuityPurchaseChange& c) {
    using Q = plan::AnnuityTaxQualification;
    plan::Investment* account = nullptr;
    for (plan::Investment& inv : plan.investments)
      if (inv.id == c.fundingAccountId) account = &inv;
    // Leaves before anything is added, so income is not created without a premium being paid for
    // it.
    if (!account) return;
    // Everything but nonqualified counts as qualified here, a QLAC included: no gain is realised,
    // the basis is untouched and taxablePercent stays empty.
    const bool qualified = c.taxQualification != Q::nonqualified;
    // Must be worked out before the premium leaves the balance, since the share of gain depends on
    // the balance before the sale.
    const double gain = qualified ? 0 : taxableGainPortion(*account, c.premium);
    const int64_t purchaseYear = c.purchaseYear.value_or(ctx.firstSimulatedYear);
    const std::string incomeId = uniqueIncomeId(plan, "whatif-annuity-income-" + intText(c.startYear));
    const std::string fundingId = incomeId + "-funding";
    account->balance -= c.premium;
    // The basis falls by the part of the premium that is not gain. In the example of 25,000 gain
    // on 100,000, it drops by 75,000 from 300,000 to 225,000 against a balance of 300,000, so the
    // rest of the account is still one quarter gain.
    if (!qualified && account->costBasis) account->costBasis = std::max(0.0, *account->costBasis - (c.premium - gain));
    if (gain > 0) {
      plan::LumpSumIncome g;
      g.id = fundingId + "-realized-gain";
      g.description = "Tax-only capital gain from annuity purchase (no cash received)";
      g.attributedTo = c.ownedBy;
      g.year = purchaseYear;
      // The cash is 0 because the sale proceeds went into the premium; only the gain in the next
      // field is there to be taxed.
      g.cashFlowAmountTodayDollars = 0;
      g.amountTodayDollars = gain;
      g.taxTreatment = plan::TaxTreatment::long_term_capital_gain;
      plan.income.push_back(plan::IncomeStream{g});
    }
    plan::RecurringIncome r;
    r.id = incomeId;
    r.description = c.description;
    r.attributedTo = c.ownedBy;
    r.monthlyAmountTodayDollars = c.monthlyIncome;
    r.startYear = c.startYear;
    r.stopYear = std::nullopt;
    // A missing rate and a rate of zero or less both give level payments.
    if (c.colaRate && *c.colaRate > 0) {
      plan::FixedEscalation e;
      e.ratePerYear = *c.colaRate;
      r.escalation = plan::EscalationRule{e};
    } else {
      r.escalation = plan::EscalationRule{plan::NoEscalation{}};
    }
    r.taxTreatment = plan::TaxTreatment::ordinary;
    r.taxablePercent = qualified ? std::nullopt : c.taxablePercent;
    r.survivorBenefitPercent = c.survivorPercent;
    r.category = plan::IncomeCategory::annuity;
    r.frequency = plan::Frequency::monthly;
    plan.income.push_back(plan::IncomeStream{r});
    // A later QLAC of the same owner is tested against the premiums so far.
    if (c.taxQualification == Q::qlac && c.ownedBy != plan::OwnerId::joint)
      ctx.qlacPremiumsByOwner[c.ownedBy == plan::OwnerId::spouse ? 1 : 0] += c.premium;
  }

  void operator()(const plan::OneTimeExpenseChange& c) {
    plan::OneTimeEvent e;
    e.id = uniqueIncomeId(plan, "whatif-purchase-" + intText(c.year) + "-" + rounded(c.amount));
    e.year = c.year;
    e.description = c.label;
    e.amountTodayDollars = c.amount;
    plan.oneTimeEvents.push_back(e);
  }

  void operator()(const plan::RecurringExpenseChange& c) {
    // One event for each year, so 10 years from 2030 fill 2030 to 2039. A count of zero adds
    // nothing.
    for (int64_t i = 0; i < c.years; ++i) {
      plan::OneTimeEvent e;
      e.id = uniqueIncomeId(
          plan, "whatif-recurring-" + intText(c.startYear) + "-" + intText(i) + "-" + rounded(c.annualTodayDollars));
      e.year = c.startYear + i;
      e.description = c.label;
      e.amountTodayDollars = c.annualTodayDollars;
      e.category = plan::OneTimeEventCategory::travel;
      e.priority = plan::Priority::Optional;
      plan.oneTimeEvents.push_back(e);
    }
  }

  void operator()(const plan::OneTimeIncomeChange& c) {
    plan::RecurringIncome r;
    r.id = uniqueIncomeId(plan, "whatif-windfall-" + intText(c.year) + "-" + rounded(c.amount));
    r.description = c.label + " (what-if)";
    r.attributedTo = plan::OwnerId::primary;
    // Spread over the twelve months of a single year, as start and stop are the same: 250,000
    // becomes about 20,833 a month. With no escalation, the amount is not raised for inflation.
    r.monthlyAmountTodayDollars = c.amount / 12;
    r.startYear = c.year;
    r.stopYear = c.year;
    r.taxTreatment = c.taxed ? plan::TaxTreatment::ordinary : plan::TaxTreatment::tax_free;
    r.escalation = plan::EscalationRule{plan::NoEscalation{}};
    plan.income.push_back(plan::IncomeStream{r});
  }

  // Turns the percentage into a factor: -10 scales spending by 0.9, and 5 by 1.05. Two such
  // changes multiply, so -10 twice leaves 0.81.
  void operator()(const plan::SpendingChangeChange& c) { storage::scaleSpendingInPlace(plan, 1 + c.pct / 100); }

  void operator()(const plan::PartTimeIncomeChange& c) {
    plan::RecurringIncome r;
    r.id =
        uniqueIncomeId(plan, "whatif-parttime-" + std::string(plan::toString(c.person)) + "-" + intText(c.startYear));
    r.description = "Part-time work (what-if)";
    r.attributedTo = ownerOf(c.person);
    r.monthlyAmountTodayDollars = c.annualTodayDollars / 12;
    r.startYear = c.startYear;
    r.stopYear = c.startYear + c.years - 1;
    r.taxTreatment = plan::TaxTreatment::ordinary;
    // The wage is given in today's dollars, so it grows with the plan's inflation, unlike the
    // one-time income above.
    r.escalation = plan::EscalationRule{plan::InflationEscalation{}};
    r.category = plan::IncomeCategory::employment;
    plan.income.push_back(plan::IncomeStream{r});
  }

  void operator()(const plan::SurvivorChange& c) {
    plan::SurvivorScenario s;
    s.deceasedId = c.deceased;
    s.deceasedYear = c.year;
    s.applySSASurvivorBenefit = true;
    // The plan holds one survivor scenario, so this replaces an earlier one.
    plan.retirement.survivorScenario = s;
  }

  void operator()(const plan::MarketShockChange& c) {
    auto& shocks = plan.retirement.marketShocks;
    for (int64_t y = c.startYear; y < c.startYear + c.years; ++y) {
      auto it = std::find_if(shocks.begin(), shocks.end(), [&](const plan::MarketShock& s) { return s.year == y; });
      if (it != shocks.end()) {
        // Overlapping shocks do not add up: the deeper drop wins, so 0.20 and 0.15 in the same
        // year stay 0.20, whichever change came first.
        it->dropPct = std::max(it->dropPct, c.dropPct);
      } else {
        plan::MarketShock s;
        s.year = y;
        s.dropPct = c.dropPct;
        shocks.push_back(s);
      }
    }
  }

  void operator()(const plan::InflationChange& c) {
    plan::ConstantRate r;
    r.ratePerYear = c.ratePerYear;
    // Replaces the whole schedule, so rates that varied by year give way to the one constant rate.
    plan.retirement.inflation = plan::RateSchedule{r};
  }

  void operator()(const plan::WithdrawalOrderChange& c) { plan.retirement.withdrawalStrategy = c.strategy; }

  void operator()(const plan::SpendingPolicyChange& c) { plan.retirement.spendingPolicy = c.policy; }

  void operator()(const plan::RothConversionsChange& c) {
    // Edits the existing settings in place, so fields not set here keep their values. The cap is
    // always overwritten, and a change without one removes the plan's cap.
    plan::RothConversionSettings& rc = plan.retirement.rothConversion;
    rc.strategy = plan::RothConversionStrategy::fillBracket;
    rc.targetRate = c.targetRate;
    rc.startYear = c.startYear;
    rc.stopYear = c.stopYear;
    rc.annualCapTodayDollars = c.annualCapTodayDollars;
  }

  void operator()(const plan::SellPropertyChange& c) {
    // Homes are searched before rentals and the first match ends the search; an id found in
    // neither list changes nothing.
    for (plan::Home& h : plan.homes) {
      if (h.id != c.propertyId) continue;
      if (!h.salePlan) {
        plan::HomeSalePlan sale = newSalePlan<plan::HomeSalePlan>(h.currentValue);
        plan::RentReplacement rent;
        // A home worth $500,000 rents for about $2,500 a month: 0.5 % of the value a month.
        rent.monthlyRent = std::max(1.0, roundHalfUp(h.currentValue * 0.005));
        rent.rentInflationRate = 0.03;
        sale.replacement = plan::HomeReplacement{rent};
        h.salePlan = sale;
      }
      h.salePlan->saleYear = c.saleYear;  // an existing sale plan keeps all but its year
      return;
    }
    for (plan::RentalProperty& r : plan.rentals) {
      if (r.id != c.propertyId) continue;
      // A rental is not lived in, so its sale needs no replacement home.
      if (!r.salePlan) r.salePlan = newSalePlan<plan::RentalSalePlan>(r.currentValue);
      r.salePlan->saleYear = c.saleYear;
      return;
    }
  }

  void operator()(const plan::MoveStateChange& c) {
    std::string code = c.state;
    // The cast to unsigned char is required, since toupper is undefined for negative char values.
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    // Set before the levy is synchronised, because that call receives only the plan and the
    // reference data and so must find the new state in the plan.
    plan.taxes.state = code;
    // The levy a state without an income tax stands in for follows the move: it is
    // added, kept in step or removed for the new state, as the Taxes screen does.
    plan = health::syncAlternativeLocalTaxLine(std::move(plan), ctx.refData->typed);
  }
};

}  // namespace

// Applies one change to the copy. Calling it in order on the same copy and context makes changes
// build on each other: a later one sees the balances and ids left by earlier ones, and the context
// gathers QLAC premiums, which is why it is not const.
void projectInPlace(plan::Plan& copy, const plan::WhatIfChange& change, LeverContext& ctx) {
  std::visit(Project{copy, ctx}, change.value);
}

}  // namespace vel::whatif
