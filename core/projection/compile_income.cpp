// The plan's income streams and budget lines as the projection reads them.
#include <algorithm>
#include <cctype>
#include <variant>

#include "lib/calendar.hpp"
#include "lib/schedule.hpp"
#include "projection/compile.hpp"
#include "rules/ssa/claim.hpp"

namespace vel::engine {

namespace {

TaxTreatment treatment(plan::TaxTreatment t) {
  switch (t) {
    case plan::TaxTreatment::social_security: return TaxTreatment::socialSecurity;
    case plan::TaxTreatment::qualified_dividend: return TaxTreatment::qualifiedDividend;
    case plan::TaxTreatment::long_term_capital_gain: return TaxTreatment::longTermCapitalGain;
    case plan::TaxTreatment::depreciation_recapture: return TaxTreatment::depreciationRecapture;
    case plan::TaxTreatment::tax_free: return TaxTreatment::taxFree;
    // A treatment with no case above, including one added to the plan schema later, is compiled as
    // ordinary.
    default: return TaxTreatment::ordinary;
  }
}

}  // namespace

IncomeCategory incomeCategoryOf(const plan::RecurringIncome& s) {
  // An absent category becomes empty text, which matches none of the comparisons below and so
  // leads to the search of the description.
  const std::string cat = s.category ? std::string(plan::toString(*s.category)) : std::string();
  // Checked first so that Social Security tax treatment outranks the stored category: a stream
  // with that treatment and the category "pension" is compiled as socialSecurity.
  if (s.taxTreatment == plan::TaxTreatment::social_security || cat == "railroad-tier1")
    return IncomeCategory::socialSecurity;
  if (cat == "railroad-tier2" || cat == "fers-supplement" || cat == "fers-pension" || cat == "pension")
    return IncomeCategory::pension;
  if (cat == "va-benefit") return IncomeCategory::vaBenefit;
  // An explicit "other" ends the search here, so a stream filed as other but described as a
  // pension stays other.
  if (cat == "royalty" || cat == "business" || cat == "other") return IncomeCategory::other;
  if (cat == "annuity") return IncomeCategory::annuity;
  if (cat == "employment") return IncomeCategory::employment;
  if (cat == "rental") return IncomeCategory::rental;
  std::string d = s.description;
  // tolower is undefined for negative values other than EOF, so the lambda takes each character as
  // unsigned char. The lowered copy lets "Pension" match "pension".
  std::transform(d.begin(), d.end(), d.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  auto has = [&](const char* w) { return d.find(w) != std::string::npos; };
  // The first match wins, so the order of these tests matters: "Salary and pension" comes out as
  // pension. Stems such as "annuit" match both annuity and annuities.
  if (has("pension")) return IncomeCategory::pension;
  if (has("annuit")) return IncomeCategory::annuity;
  if (has("rent")) return IncomeCategory::rental;
  if (has("employ") || has("salar") || has("wage")) return IncomeCategory::employment;
  return IncomeCategory::other;
}

namespace {

EscalationRule escalation(const plan::EscalationRule& rule) {
  using K = EscalationRule::Kind;
  EscalationRule r;
  // A rule type without a branch here would still compile and leave r at its defaults, so a new
  // escalation needs a branch added by hand.
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, plan::FixedEscalation>) {
          r.kind = K::fixed;
          r.ratePerYear = v.ratePerYear;
        } else if constexpr (std::is_same_v<T, plan::InflationEscalation>) {
          r.kind = K::inflation;
        } else if constexpr (std::is_same_v<T, plan::SsaColaEscalation>) {
          r.kind = K::ssaCola;
        } else if constexpr (std::is_same_v<T, plan::RrbTier2ColaEscalation>) {
          r.kind = K::rrbTier2Cola;
        } else if constexpr (std::is_same_v<T, plan::CareerStageEscalation>) {
          r.kind = K::careerStage;
          r.earlyRate = v.earlyRate;
          r.plateauRate = v.plateauRate;
          r.plateauAge = v.plateauAge;
        } else if constexpr (std::is_same_v<T, plan::FersColaEscalation>) {
          r.kind = K::fersCola;
          r.immediateCola = v.immediateCola;
        }
      },
      rule.value);
  return r;
}

IncomeItem recurringItem(const plan::RecurringIncome& s, const std::vector<Person>& persons) {
  IncomeItem it;
  it.recurring = true;
  it.id = s.id;
  it.description = s.description;
  it.attributedTo = std::string(plan::toString(s.attributedTo));
  // The owner is looked up in persons from the text id, so that list has to be complete before
  // streams are compiled. compileIncome passes p.persons for this.
  it.owner = ownerIndex(it.attributedTo, persons);
  it.taxTreatment = treatment(s.taxTreatment);
  it.category = incomeCategoryOf(s);
  const bool business = s.category == plan::IncomeCategory::business;
  it.business = business;
  it.publicPension = s.pensionSource == plan::PensionSource::public_;
  it.monthlyToday = s.monthlyAmountTodayDollars;
  it.startYear = s.startYear;
  it.stopYear = s.stopYear;
  it.startMonth = optionalOf(s.startMonth);
  it.stopMonth = optionalOf(s.stopMonth);
  it.escalation = escalation(s.escalation);
  it.taxablePercent = s.taxablePercent;
  it.taxesWithheldAnnual = optionalOf(s.taxesWithheldAnnual).value_or(0);
  it.ssaPia = s.ssaPia;
  it.ssaClaimAge = ssa::streamClaimAge(optionalNumber(s.ssaClaimAge), optionalNumber(s.ssaClaimAgeMonths));
  it.survivorBenefitPercent = s.survivorBenefitPercent;
  // Both tests read the category stored in the plan, not the one that incomeCategoryOf may have
  // drawn from the description.
  it.earned = s.category == plan::IncomeCategory::employment || business;
  if (const plan::DivorcedSpouseBenefit* d = s.divorcedSpouseBenefit.value())
    it.divorcedSpouse = IncomeItem::DivorcedSpouse{d->exPia, d->marriedTenYearsPlus, d->currentlyUnmarried};
  return it;
}

IncomeItem lumpSumItem(const plan::LumpSumIncome& s, const std::vector<Person>& persons) {
  IncomeItem it;
  it.recurring = false;
  it.id = s.id;
  it.description = s.description;
  it.attributedTo = std::string(plan::toString(s.attributedTo));
  it.owner = ownerIndex(it.attributedTo, persons);
  it.taxTreatment = treatment(s.taxTreatment);
  // A lump sum is filed under other whatever its description says; incomeCategoryOf takes
  // recurring streams.
  it.category = IncomeCategory::other;
  it.year = s.year;
  it.amountToday = s.amountTodayDollars;
  it.cashAmountToday = s.cashFlowAmountTodayDollars;
  return it;
}

}  // namespace

IncomeItem compileIncomeStream(const plan::IncomeStream& s, const std::vector<Person>& persons) {
  if (const auto* r = std::get_if<plan::RecurringIncome>(&s.value)) return recurringItem(*r, persons);
  // What is left must be a lump sum; std::get would throw std::bad_variant_access for anything
  // else.
  return lumpSumItem(std::get<plan::LumpSumIncome>(s.value), persons);
}

void compileIncome(const plan::Plan& plan, EnginePlan& p) {
  for (const auto& s : plan.income) p.income.push_back(compileIncomeStream(s, p.persons));
}

std::shared_ptr<const ScheduleYears> scheduleYearsOf(const std::optional<plan::Schedule>& schedule,
                                                     const plan::Plan& plan) {
  // A null pointer stands for a line with no schedule of its own; costs and compileBudget store it
  // as it comes.
  if (!schedule) return nullptr;
  const int64_t startYear = plan.retirement.startYear;
  auto out = std::make_shared<ScheduleYears>();
  out->schedule = *schedule;
  const std::optional<int> updatedYear = yearOfDate(plan.meta.updatedAt);
  // The window opens at the earlier of the two years: a start year of 2040 and an update in 2025
  // open it in 2025. If no year can be read from the update date, it opens at the start year.
  out->firstYear = updatedYear ? std::min<int64_t>(startYear, *updatedYear) : startYear;
  // A century and a half at most; a year beyond is counted on demand.
  const int64_t lastYear =
      std::min(startYear + std::max<int64_t>(1, plan.retirement.horizonYears) - 1, out->firstYear + 150);
  // With start year 2040, horizon 30 and first year 2025, the last year is min(2069, 2175) = 2069.
  // A horizon of 0 is raised to 1, which ends the window at 2040.
  out->counts = plan::scheduleOccurrencesByYear(*schedule, out->firstYear, lastYear);
  return out;
}

void compileBudget(const plan::Plan& plan, EnginePlan& p) {
  for (const auto& b : plan.budget) {
    BudgetLine l;
    l.id = b.id;
    l.category = b.category;
    l.description = b.description;
    l.amount = b.amount;
    l.retirementAmount = b.retirementAmount;
    // An explicit multiplier outranks the frequency. Otherwise every 2 weeks gives 52 / 2 = 26
    // times a year, and the cast to double keeps every 5 weeks at 10.4 instead of 10. An
    // everyNWeeks line with no interval falls through to frequencyPerYear.
    if (b.frequencyMultiplier) l.timesPerYear = *b.frequencyMultiplier;
    else if (b.frequency == plan::Frequency::everyNWeeks && b.weekInterval)
      l.timesPerYear = 52 / static_cast<double>(*b.weekInterval);
    else l.timesPerYear = frequencyPerYear(plan::toString(b.frequency));
    l.schedule = scheduleYearsOf(b.schedule, plan);
    l.inflationApplies = b.inflationApplies;
    l.required = b.priority == plan::Priority::Required;
    l.isDebtPayment = b.isDebtPayment;
    l.startYear = b.startYear;
    l.stopYear = b.stopYear;
    p.budget.push_back(l);
  }
}

}  // namespace vel::engine
