#include "rules/household/income.hpp"

#include <algorithm>

#include "lib/dmath.hpp"
#include "rules/ssa/formulas.hpp"
#include "rules/ssa/year_rules.hpp"

namespace vel::engine {

std::string_view incomeCategoryId(IncomeCategory c) {
  static constexpr std::string_view kIds[] = {"socialSecurity", "pension", "annuity", "vaBenefit",
                                              "employment",     "rental",  "other",   "lumpSum"};
  return kIds[static_cast<int>(c)];
}

std::string_view escalationKindId(EscalationRule::Kind k) {
  static constexpr std::string_view kIds[] = {"none",           "fixed",        "inflation", "ssa-cola",
                                              "rrb-tier2-cola", "career-stage", "fers-cola"};
  return kIds[static_cast<int>(k)];
}

double streamMonthFraction(const IncomeItem& s, int64_t year) {
  const bool first = year == s.startYear;
  const bool last = s.stopYear && year == *s.stopYear;
  if (!first && !last) return 1;
  const int64_t from = first ? s.startMonth.value_or(1) : 1;
  const int64_t to = last ? s.stopMonth.value_or(12) : 12;
  const int64_t months = to - from + 1;
  return months <= 0 ? 0 : static_cast<double>(std::min<int64_t>(months, 12)) / 12;
}

double escalationRate(const EscalationRule& r, const IncomePlan& p, int64_t offset) {
  using K = EscalationRule::Kind;
  switch (r.kind) {
    case K::fixed: return r.ratePerYear;
    case K::inflation: return rateForYearOffset(p.inflation, offset);
    case K::ssaCola: return rateForYearOffset(p.socialSecurityCola, offset);
    case K::rrbTier2Cola: return rateForYearOffset(p.socialSecurityCola, offset) * kRrbTier2ColaShare;
    case K::careerStage: return r.earlyRate;
    case K::fersCola: return rateForYearOffset(p.inflation, offset);
    case K::none: return 0;
  }
  return 0;
}

IncomeProjector::IncomeProjector(const IncomePlan& plan, std::optional<ssa::FamilyMaximumBend> familyMaximumBend)
    : plan_(plan), familyMaximumBend_(familyMaximumBend), rrbTier2Cola_(plan.socialSecurityCola) {
  rrbTier2Cola_.ratePerYear *= kRrbTier2ColaShare;
  rrbTier2Cola_.defaultRate *= kRrbTier2ColaShare;
  for (double& r : rrbTier2Cola_.rates) r *= kRrbTier2ColaShare;
  for (double& r : rrbTier2Cola_.ratesBeforeStart) r *= kRrbTier2ColaShare;
}

// Every rule is carried year by year from the current year with the rates of each
// year (the career-stage and FERS walks do the same with their own rates), so a
// varying schedule values a stream as it values every other amount.
double IncomeProjector::recurringStreamAmount(const IncomeItem& s, int64_t year, int64_t currentYear) const {
  if (year < s.startYear || (s.stopYear && year > *s.stopYear)) return 0;
  const double fraction = streamMonthFraction(s, year);
  if (fraction == 0) return 0;
  const IncomePlan& p = plan_;
  double amount = s.monthlyToday * 12;
  using K = EscalationRule::Kind;
  const int owner = s.owner >= 0 ? s.owner : 0;
  const bool knownOwner = !p.persons.empty() && owner < static_cast<int>(p.persons.size());
  switch (s.escalation.kind) {
    case K::careerStage:
      if (knownOwner)
        for (int64_t y = currentYear + 1; y <= year; ++y) {
          const int64_t age = y - p.persons[owner].birthYear;
          amount *= 1 + (age < s.escalation.plateauAge ? s.escalation.earlyRate : s.escalation.plateauRate);
        }
      break;
    case K::fersCola:
      for (int64_t y = currentYear + 1; y <= year; ++y) {
        if (knownOwner && y - p.persons[owner].birthYear < 62 && !s.escalation.immediateCola) continue;
        amount *= 1 + fersColaRate(rateForYearOffset(p.inflation, y - p.startYear));
      }
      break;
    case K::fixed:
      amount = carryForward(amount, RateTable::flat(s.escalation.ratePerYear), p.startYear, currentYear, year);
      break;
    case K::inflation: amount = carryForward(amount, p.inflation, p.startYear, currentYear, year); break;
    case K::ssaCola: amount = carryForward(amount, p.socialSecurityCola, p.startYear, currentYear, year); break;
    case K::rrbTier2Cola: amount = carryForward(amount, rrbTier2Cola_, p.startYear, currentYear, year); break;
    case K::none: break;
  }
  return amount * fraction;
}

StreamDetail IncomeProjector::recurringStreamDetail(const IncomeItem& s, int64_t year, int64_t currentYear) const {
  return detailOf(s, year, currentYear, recurringStreamAmount(s, year, currentYear));
}

StreamDetail IncomeProjector::detailOf(const IncomeItem& s, int64_t year, int64_t currentYear, double escalated) const {
  using K = EscalationRule::Kind;
  StreamDetail d;
  d.annualTodayDollars = s.monthlyToday * 12;
  d.escalationKind = s.escalation.kind;
  if (s.escalation.kind != K::careerStage && s.escalation.kind != K::fersCola)
    d.ratePerYear = escalationRate(s.escalation, plan_, year - plan_.startYear);
  d.yearsFromToday = std::max<int64_t>(0, year - currentYear);
  d.monthFraction = streamMonthFraction(s, year);
  d.escalated = escalated;
  const double base = d.annualTodayDollars * d.monthFraction;
  if (d.escalated > 0 && base > 0) d.factor = d.escalated / base;
  else d.factor = d.ratePerYear ? dmath::pow(1 + *d.ratePerYear, static_cast<double>(d.yearsFromToday)) : 1;
  d.amount = d.escalated;
  return d;
}

double IncomeProjector::oneTimeAmountForYear(const IncomeItem& item, double amountToday, int64_t year,
                                             int64_t currentYear) const {
  if (year != item.year) return 0;
  return carryForward(amountToday, plan_.inflation, plan_.startYear, currentYear, year);
}

void addSocialSecurityRow(ProjectedIncome& f, const IncomePlan& plan,
                          std::initializer_list<std::string_view> streamIdParts,
                          std::initializer_list<std::string_view> descriptionParts, std::string_view attributedTo,
                          double amount) {
  f.totalSocialSecurityGross += amount;
  f.totalGross += amount;
  f.category(IncomeCategory::socialSecurity) += amount;
  if (f.taxRows) {
    const Person* person = ssa::streamPerson(plan, attributedTo);
    f.taxRows->push_back({amount, true, false, false, person ? person->id : std::string("joint")});
  }
  IncomeStreamRow& row = f.byStream.next();
  row.streamId.clear();
  for (std::string_view part : streamIdParts) row.streamId += part;
  row.description.clear();
  for (std::string_view part : descriptionParts) row.description += part;
  row.recurring = true;
  row.taxTreatment = TaxTreatment::socialSecurity;
  row.amount = amount;
  row.attributedTo = attributedTo;
  row.detail.reset();
}

void IncomeProjector::projectIncomeForYear(int64_t year, int64_t currentYear, const SurvivorContext* survivor,
                                           ProjectedIncome& f) const {
  const IncomePlan& p = plan_;
  ReusedList<IncomeStreamRow> rows = std::move(f.byStream);
  rows.clear();
  std::vector<tax::IncomeRowForTax>* taxRows = f.taxRows;
  ssa::ChildBenefitShares children = std::move(f.childBenefits);
  f = ProjectedIncome{};
  f.byStream = std::move(rows);
  f.taxRows = taxRows;
  f.childBenefits = std::move(children);

  const double reduction = ssa::ssReductionFactor(p, year);
  const bool survivorBenefit = survivor && survivor->applySsaSurvivorBenefit;
  // The deceased's and the survivor's own Social Security of the year, before the
  // earnings test: the survivor's benefit is measured against the survivor's own.
  double deceasedSs = 0, survivorOwnSs = 0;
  if (survivorBenefit)
    for (const IncomeItem& s : p.income) {
      if (!s.recurring || s.taxTreatment != TaxTreatment::socialSecurity) continue;
      const double amount = recurringStreamAmount(s, year, currentYear) * reduction;
      (s.attributedTo == survivor->deceasedId ? deceasedSs : survivorOwnSs) = amount;
    }

  for (const IncomeItem& s : p.income) {
    const bool socialSecurity = s.taxTreatment == TaxTreatment::socialSecurity;
    double multiplier = 1;
    if (survivor && s.attributedTo == survivor->deceasedId) {
      // From the death year on only the deceased's streams with a survivor share go on.
      if (!s.recurring || socialSecurity || !(s.survivorBenefitPercent > 0)) continue;
      multiplier = s.survivorBenefitPercent;
    }
    double tax = 0, cash = 0, escalated = 0;
    if (s.recurring) {
      escalated = recurringStreamAmount(s, year, currentYear);
      tax = cash = escalated * multiplier;
    } else if (s.year == year) {
      tax = oneTimeAmountForYear(s, s.amountToday, year, currentYear);
      cash = s.cashAmountToday ? oneTimeAmountForYear(s, *s.cashAmountToday, year, currentYear) : tax;
    }
    if (socialSecurity) {
      tax *= reduction;
      const ssa::EarningsTestResult test = ssa::earningsTestForYear(*this, s, year, currentYear, tax);
      tax = std::max(0.0, tax - test.withheldThisYear) * test.arfBoostRatio;
      if (const Person* person = ssa::streamPerson(p, s.attributedTo);
          person && !person->dateOfBirth.empty() && s.ssaClaimAge && multiplier == 1)
        tax *= ssa::claimYearDelayedCreditShare(person->dateOfBirth, *s.ssaClaimAge, year);
      if (s.recurring) cash = tax;
    }
    if (tax == 0 && cash == 0) continue;
    if (cash != 0) {
      IncomeStreamRow& row = f.byStream.next();
      row.streamId = s.id;
      row.description = s.description;
      row.recurring = s.recurring;
      row.taxTreatment = s.taxTreatment;
      row.amount = cash;
      row.attributedTo = s.attributedTo;
      row.detail.reset();
      if (s.recurring) {
        StreamDetail& d = row.detail.emplace(detailOf(s, year, currentYear, escalated));
        d.survivorMultiplier = multiplier;
        d.amount = cash;
      }
      f.totalGross += cash;
    }
    switch (s.taxTreatment) {
      case TaxTreatment::ordinary:
        f.totalOrdinary += tax;
        f.totalOrdinaryTaxable += tax * (s.recurring && s.taxablePercent ? *s.taxablePercent : 1);
        break;
      case TaxTreatment::socialSecurity: f.totalSocialSecurityGross += tax; break;
      case TaxTreatment::longTermCapitalGain: f.totalLtcg += tax; break;
      case TaxTreatment::qualifiedDividend: f.totalQualifiedDividend += tax; break;
      case TaxTreatment::taxFree: f.totalTaxFree += tax; break;
      case TaxTreatment::depreciationRecapture: f.totalRecapture += tax; break;
    }
    if (s.recurring && s.business) f.totalSelfEmploymentProfit += tax;
    if (s.recurring && f.taxRows) {
      const bool person = s.owner >= 0 && s.owner < static_cast<int>(p.persons.size());
      f.taxRows->push_back({tax, socialSecurity || s.category == IncomeCategory::socialSecurity,
                            s.category == IncomeCategory::pension, s.category == IncomeCategory::employment,
                            person ? p.persons[s.owner].id : std::string("joint"), s.publicPension, s.business});
    }
    if (s.recurring) f.category(s.category) += tax;
    else f.category(IncomeCategory::lumpSum) += cash;
    if (s.recurring && s.publicPension && s.category == IncomeCategory::pension && !socialSecurity && tax > 0)
      f.publicPension += tax;
  }

  if (!survivor) {
    ssa::addSpousalTopUps(f, *this, year, currentYear);
    ssa::addDivorcedSpouseBenefits(f, *this, year, currentYear);
  }

  if (survivorBenefit && deceasedSs > 0) {
    const std::string_view survivorId = survivor->deceasedId == "primary" ? "spouse" : "primary";
    const double boost = ssa::survivorBenefitScale(p, *survivor, survivorId, deceasedSs) - survivorOwnSs;
    if (boost > 0) addSocialSecurityRow(f, p, {"__ss_survivor_boost__"}, {"SS Survivor Benefit"}, survivorId, boost);
  }

  // Children's benefits are paid on the worker's record without the trust-fund
  // reduction; the COLA factor is zero before the worker's own stream starts.
  if (p.children.empty()) return;
  for (const IncomeItem& s : p.income) {
    if (!s.recurring || s.taxTreatment != TaxTreatment::socialSecurity || !(s.ssaPia.value_or(0) > 0)) continue;
    if (s.attributedTo != "primary" && s.attributedTo != "spouse") continue;
    const double own = recurringStreamAmount(s, year, currentYear) / 12;
    ssa::WorkerRecord worker;
    worker.workerId = s.attributedTo;
    worker.eligibilityYearPia = *s.ssaPia;
    worker.workerIsDeceased = survivorBenefit && s.attributedTo == survivor->deceasedId;
    worker.colaFactor = s.monthlyToday == 0 ? 1 : own / s.monthlyToday;
    ssa::childBenefitSharesForWorker(p, year, worker, familyMaximumBend_, f.childBenefits);
    for (const ssa::ChildBenefitShare& b : f.childBenefits.shares) {
      const double annual = b.monthlyAmount * 12;
      if (annual > 0)
        addSocialSecurityRow(f, p, {"__dependent__", ssa::childBenefitId(b)},
                             {ssa::kSocialSecurityLabel, ssa::childBenefitLabel(b)},
                             ssa::childBenefitPaidTo(b, worker.workerId), annual);
    }
  }
}

ProjectedIncome projectIncomeForYear(const IncomePlan& plan, int64_t year, int64_t currentYear,
                                     const SurvivorContext* survivor, std::optional<ssa::FamilyMaximumBend> bend) {
  ProjectedIncome out;
  IncomeProjector(plan, bend).projectIncomeForYear(year, currentYear, survivor, out);
  return out;
}

}  // namespace vel::engine
