/*
 * Turns the panel's inputs into a priced annuity contract and runs that contract against the plan.
 * priceContract picks the funding account, estimates the payout, fills the contract, works out the
 * premium for an income gap and collects validation issues. comparePurchase and purchaseBreakEven
 * take the finished contract, while contractFloors takes the plan with and without the annuity.
 * Validation, comparison and sweep all get their purchase from purchaseOf, so they work on the
 * same terms.
 */
#include "insurance/contract.hpp"

#include <algorithm>

#include "health/coverage.hpp"
#include "lib/error.hpp"
#include "projection/compile.hpp"
#include "projection/simulate.hpp"
#include "rules/benefits/rmd.hpp"

namespace vel::insurance {
namespace {

using decisions::AnnuityForm;
using decisions::AnnuityTaxQualification;

// joint_100 leaves the switch to share the final return, which also covers a value outside the
// enum.
AnnuityForm formOf(ContractPayoutForm f) {
  switch (f) {
    case ContractPayoutForm::life_only: return AnnuityForm::lifeOnly;
    case ContractPayoutForm::life_10_certain: return AnnuityForm::life10Certain;
    case ContractPayoutForm::life_20_certain: return AnnuityForm::life20Certain;
    case ContractPayoutForm::joint_100: break;
  }
  return AnnuityForm::joint100;
}

AnnuityTaxQualification qualificationOf(ContractTaxQualification q) {
  switch (q) {
    case ContractTaxQualification::qualified: return AnnuityTaxQualification::qualified;
    case ContractTaxQualification::qlac: return AnnuityTaxQualification::qlac;
    case ContractTaxQualification::nonqualified: break;
  }
  return AnnuityTaxQualification::nonqualified;
}

// The person whose life the estimate prices: the chosen one, else the first person.
const plan::Individual* annuitantOf(const plan::Plan& plan, ContractLife life) {
  // The result points into the plan's own list, so it lasts only as long as that plan. It is null
  // only when the plan has no people.
  const plan::IndividualId id = life == ContractLife::spouse ? plan::IndividualId::spouse : plan::IndividualId::primary;
  for (const plan::Individual& p : plan.individuals)
    if (p.id == id) return &p;
  return plan.individuals.empty() ? nullptr : &plan.individuals.front();
}

ContractEstimate estimateOf(const decisions::PayoutEstimate& e) {
  ContractEstimate out;
  out.monthlyPer100k = e.monthlyPer100k;
  out.monthlyIncome = e.monthlyIncome;
  out.caveats = e.caveats;
  out.ageClamped = e.ageClamped;
  out.colaNotPriced = e.colaNotPriced;
  return out;
}

}  // namespace

double qlacPremiumLimitOf(const refdata::RefDataHandle& refData) {
  if (refData && refData->typed.federal.qlacPremiumLimit) return *refData->typed.federal.qlacPremiumLimit;
  return benefits::kDefaultQlacPremiumLimit;
}

decisions::AnnuityPurchase purchaseOf(const GuaranteedIncomeContract& c) {
  decisions::AnnuityPurchase p;
  p.premium = c.premium;
  p.fundingAccountId = c.fundingAccountId;
  p.monthlyIncome = c.monthlyIncome;
  p.startYear = c.startYear;
  p.ownedBy = c.ownedBy == ContractOwner::joint    ? plan::OwnerId::joint
              : c.ownedBy == ContractOwner::spouse ? plan::OwnerId::spouse
                                                   : plan::OwnerId::primary;
  p.survivorPercent = c.survivorPercent;
  p.periodCertainYears = c.periodCertainYears;
  p.colaRate = c.colaRate;
  p.taxQualification = qualificationOf(c.taxQualification);
  // Only a quote carries an insurer across; an estimate leaves the field at its default. The
  // fallback name covers a contract whose provenance holds no insurer.
  if (c.provenance.kind == ContractSourceMode::quote) p.insurer = c.provenance.insurer.value_or("unnamed insurer");
  return p;
}

// The funding choice and the estimate come first because the contract is filled from them, and
// validation comes last because it reads the filled contract. Issues are returned beside the
// contract rather than stopping the pricing, so a caller gets a contract even when it fails the
// checks.
PricedContract priceContract(const plan::Plan& plan, const ContractInputs& in, const ContractPricingArgs& args) {
  PricedContract out;
  const AnnuityTaxQualification q = qualificationOf(in.taxQualification);
  for (const plan::Investment& inv : plan.investments) {
    if (decisions::canFundPurchase(inv, q)) out.eligibleAccountIds.push_back(inv.id);
    // Answers a wider question than the list above: an account that fits only the other
    // qualification leaves eligibleAccountIds empty but still sets this flag. Once true it stays
    // true.
    for (AnnuityTaxQualification any : {AnnuityTaxQualification::qualified, AnnuityTaxQualification::nonqualified})
      out.anyAccountCanFund = out.anyAccountCanFund || decisions::canFundPurchase(inv, any);
  }
  const auto& ids = out.eligibleAccountIds;
  // The chosen account is kept only while it is eligible under the current qualification.
  // Otherwise the first eligible one in plan order replaces it further down.
  const bool kept = std::find(ids.begin(), ids.end(), in.fundingAccountId) != ids.end();

  const plan::Individual* person = annuitantOf(plan, in.whoseLife);
  const std::optional<int64_t> born = person ? engine::yearOfDate(person->dateOfBirth) : std::nullopt;
  // Age is a difference of calendar years, with no regard to the birthday: born in 1964 with a
  // 2031 start gives 67. Without a person or a readable birth year it falls back to 65.
  out.annuitantAge = born ? in.startYear - *born : 65;
  const std::optional<plan::Sex> sex = person ? person->sex : std::nullopt;
  const AnnuityForm form = formOf(in.form);
  const decisions::PayoutEstimate estimate =
      decisions::estimateAnnuityPayout(in.premium, static_cast<double>(out.annuitantAge), sex, form, in.colaRate);
  // The estimate is reported in quote mode too; only the two not-priced flags below are limited to
  // estimate mode.
  out.estimate = estimateOf(estimate);
  const bool estimated = in.mode == ContractSourceMode::estimate;
  const bool deferred = in.startYear > args.currentYear;
  out.colaNotPriced = estimated && estimate.colaNotPriced;
  out.deferralNotPriced = estimated && deferred;

  GuaranteedIncomeContract& c = out.contract;
  c.premium = in.premium;
  c.fundingAccountId = kept ? in.fundingAccountId : (ids.empty() ? "" : ids.front());
  // A deferred estimate gets 0 rather than the immediate rate's figure, and deferralNotPriced
  // marks why. A quote is taken as given, deferred or not, and is 0 when no amount was entered.
  if (estimated) c.monthlyIncome = deferred ? 0 : estimate.monthlyIncome;
  else c.monthlyIncome = in.quotedMonthlyIncome.value_or(0);
  c.startYear = in.startYear;
  const bool joint = in.form == ContractPayoutForm::joint_100;
  // A joint form overrides whose life was chosen, for ownership only: the age and sex priced above
  // still belong to the chosen person.
  c.ownedBy = joint                                  ? ContractOwner::joint
              : in.whoseLife == ContractLife::spouse ? ContractOwner::spouse
                                                     : ContractOwner::primary;
  c.survivorPercent = joint ? 1 : 0;
  if (in.form == ContractPayoutForm::life_10_certain) c.periodCertainYears = 10;
  if (in.form == ContractPayoutForm::life_20_certain) c.periodCertainYears = 20;
  c.colaRate = in.colaRate;
  c.taxQualification = in.taxQualification;
  c.provenance.kind = in.mode;
  if (!estimated) {
    c.provenance.insurer = in.insurer.empty() ? "unnamed insurer" : in.insurer;
    c.provenance.quotedOn = in.quotedOn.empty() ? "undated" : in.quotedOn;
  }

  std::optional<decisions::IncomeGap> gap;
  // A gap path takes precedence even when it yields no gap; the headline figure is read only
  // without a path, and only above zero. Its year of 0 is a placeholder and is not passed on,
  // since bindingYear is copied only for a path.
  if (args.gapPath) gap = decisions::largestIncomeGap(*args.gapPath, in.startYear, in.colaRate);
  else if (args.gapMonthly && *args.gapMonthly > 0) gap = decisions::IncomeGap{*args.gapMonthly, 0};
  // The rates price an immediate start only, so a deferred target has no premium.
  if (gap && !deferred) {
    // Priced at the same age, sex, form and COLA rate as the estimate, so the premium and the
    // estimated income rest on the same terms. No result leaves the target unset.
    if (const auto bought = decisions::premiumForMonthlyIncome(gap->monthly, static_cast<double>(out.annuitantAge), sex,
                                                               form, in.colaRate)) {
      ContractGapTarget t;
      t.monthly = gap->monthly;
      if (args.gapPath) t.bindingYear = gap->bindingYear;
      t.premium = bought->premium;
      out.gapTarget = t;
    }
  }

  for (const decisions::PurchaseIssue& i :
       decisions::validatePurchase(plan, purchaseOf(c), args.currentYear, args.qlacPremiumLimit))
    out.issues.push_back(ContractIssue{i.field, i.message});
  return out;
}

std::optional<PurchaseComparison> comparePurchase(const plan::Plan& plan, const GuaranteedIncomeContract& contract,
                                                  const decisions::SearchContext& ctx) {
  auto r = decisions::compareGuaranteedIncomePurchase(plan, purchaseOf(contract), ctx);
  if (!r) return std::nullopt;
  auto summary = [](const decisions::RunSummary& s) {
    decisions::DecisionRunSummary out;
    out.totalTax = s.totalTax;
    out.irmaaSurcharge = s.irmaaSurcharge;
    out.acaSubsidy = s.acaSubsidy;
    out.terminalBalance = s.terminalBalance;
    out.peakNetWorth = s.peakNetWorth;
    out.yearsLasted = s.yearsLasted;
    out.moneyLastedFullHorizon = s.moneyLastedFullHorizon;
    return out;
  };
  PurchaseComparison out;
  out.baseline = summary(r->baseline);
  out.withAnnuity = summary(r->withAnnuity);
  // r is held as a non-const value so that the plans can be moved out instead of copied. They must
  // not be read from r after this; the fields used below are separate from them.
  out.plans.baseline = std::move(r->baselinePlan);
  out.plans.withAnnuity = std::move(r->annuityPlan);
  out.liquidAfterPurchase.baseline = r->liquidBaseline;
  out.liquidAfterPurchase.withAnnuity = r->liquidWithAnnuity;
  if (const auto& e = r->exclusion) {
    PurchaseExclusion x;
    x.basis = e->irsTable ? ExclusionBasis::irs_table : ExclusionBasis::life_expectancy_fallback;
    x.expectedReturn = e->expectedReturn;
    x.taxableFraction = e->taxableFraction;
    x.boundaryYear = e->boundaryYear;
    x.boundaryTaxableFraction = e->boundaryTaxableFraction;
    x.colaNotInExpectedReturn = e->colaNotInExpectedReturn;
    out.exclusion = x;
  }
  out.premiumChargedYear = r->premiumChargedYear;
  if (const auto& t = r->tradeoff) {
    PurchaseTradeoff x;
    x.breakEvenAge = t->breakEvenAge;
    x.staysAheadAfterBreakEven = t->staysAheadAfterBreakEven;
    x.neverBehind = t->neverBehind;
    if (t->deepestShortfall) x.deepestShortfall = ShortfallAtAge{t->deepestShortfall->age, t->deepestShortfall->amount};
    for (const decisions::EstateAtAge& e : t->estateAtAges)
      x.estateAtAges.push_back(EstateAtAgeRow{e.age, e.year, e.isFinalYear, e.baselineAssets, e.annuityAssets,
                                              e.remainingCertainPayments, e.delta});
    x.payoutRate = t->payoutRate;
    x.lastProjectedAge = t->lastProjectedAge;
    out.tradeoff = std::move(x);
  }
  return out;
}

decisions::BreakEvenResult purchaseBreakEven(const plan::Plan& plan, const GuaranteedIncomeContract& contract,
                                             const decisions::SearchContext& ctx) {
  decisions::SearchContext quiet;  // each ranking is two projections; the sweep reports none
  quiet.refData = ctx.refData;
  quiet.currentYear = ctx.currentYear;
  // Built once, since only the plan varies over the sweep. The callback holds references to this
  // purchase and to the quiet context, so it must not be called after the function returns.
  const decisions::AnnuityPurchase purchase = purchaseOf(contract);
  return decisions::findBreakEven(plan, decisions::lifeExpectancyBreakEvenSpec(plan),
                                  [&](const plan::Plan& swept) -> std::vector<decisions::KeyedOutcome> {
                                    const auto r = decisions::compareGuaranteedIncomePurchase(swept, purchase, quiet);
                                    // A swept plan that cannot be compared yields an empty
                                    // ranking.
                                    if (!r) return {};
                                    return {{"baseline", r->baseline}, {"withAnnuity", r->withAnnuity}};
                                  });
}

ContractFloors contractFloors(const plan::Plan& plan, const plan::Plan& withAnnuity,
                              const refdata::RefDataHandle& refData, int64_t currentYear) {
  ContractFloors out;
  // Both runs share the reference data and year, so any difference comes from the plans alone.
  // Either side can be empty by itself when its projection fails.
  out.floorBefore = coverageOfPlan(plan, refData, currentYear);
  out.floorAfter = coverageOfPlan(withAnnuity, refData, currentYear);
  return out;
}

}  // namespace vel::insurance
