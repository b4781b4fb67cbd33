// The household's people, accounts and cover as the projection reads them.
#include <algorithm>

#include "lib/calendar.hpp"
#include "projection/compile.hpp"
#include "rules/tax/annual.hpp"

namespace vel::engine {

// Has to run before compileAccounts, which resolves owners against `p.persons` and takes the
// person count from it.
void compilePeople(const plan::Plan& plan, EnginePlan& p) {
  p.updatedYear = yearOfDate(plan.meta.updatedAt);
  for (const auto& ind : plan.individuals) {
    // A birth date without a readable year gives 0 and the person is still added, so positions in
    // `p.persons` match the plan's individuals.
    const int64_t birthYear = yearOfDate(ind.dateOfBirth).value_or(0);
    p.persons.push_back({std::string(plan::toString(ind.id)), ind.name, birthYear, ind.dateOfBirth,
                         optionalOf(ind.qlacExcludedAmount), tax::firstQcdYear(ind.dateOfBirth, birthYear)});
  }
}

void compileAccounts(const plan::Plan& plan, EnginePlan& p) {
  std::vector<std::string> irrevocable;
  for (const auto& t : plan.trusts)
    if (t.type == plan::TrustType::irrevocable) irrevocable.push_back(t.id);

  p.book.personCount = static_cast<int>(p.persons.size());
  // Each pass adds one entry to `p.accountOwnedBy`, `p.book.accounts` and `p.investments`. The
  // three must stay in step, because an account is known by its position in the plan's order.
  for (const auto& inv : plan.investments) {
    const std::string ownedBy(plan::toString(inv.ownedBy));
    AccountInfo a;
    a.id = inv.id;
    a.description = inv.description;
    // An unrecognised bucket is treated as taxable here, while compileInheritedAccounts leaves
    // such an account out.
    a.bucket = bucketFromId(std::string(plan::toString(inv.bucket))).value_or(Bucket::taxable);
    a.owner = ownerIndex(ownedBy, p.persons);
    p.accountOwnedBy.push_back(ownedBy);
    a.inherited = inv.inheritedInfo.has_value();
    p.book.accounts.push_back(a);
    Investment x;
    x.balance = inv.balance;
    x.ratePerYear = inv.ratePerYear;
    // No expense ratio means no fee, whereas the optional figures below stay unset when the plan
    // has none.
    x.expenseRatio = inv.expenseRatio.value_or(0);
    if (inv.allocation)
      x.allocation = std::array<double, 3>{inv.allocation->stocks, inv.allocation->bonds, inv.allocation->cash};
    if (const auto& gp = inv.glidepath)
      x.glidepath = Investment::Glidepath{static_cast<double>(gp->startAge), static_cast<double>(gp->endAge),
                                          gp->startEquityPct, gp->endEquityPct};
    x.costBasis = inv.costBasis;
    x.annuityBasis = optionalOf(inv.annuityBasis);
    x.iraBasis = optionalOf(inv.iraBasis);
    x.assumedVolatility = optionalOf(inv.assumedVolatility);
    const std::string* trust = inv.trustId.value();
    // Locked only when the account names a trust found among the irrevocable ones. An empty id, an
    // unknown id or a revocable trust leaves it unlocked.
    x.trustLocked =
        trust && !trust->empty() && std::find(irrevocable.begin(), irrevocable.end(), *trust) != irrevocable.end();
    p.investments.push_back(x);
  }
  // Called once the account list is complete; accounts added afterwards would not be covered by
  // this call.
  p.book.index();
  {
    // The balances as entered in the plan, in account order, with no growth applied. They decide
    // which inherited accounts get a record at this stage.
    AccountVector entered;
    for (const Investment& x : p.investments) entered.push_back(x.balance);
    p.inherited = compileInheritedAccounts(plan, entered);
  }
  p.incomeRiders = compileIncomeRiders(plan);
  for (const auto& s : plan.ltcScenarios)
    p.ltcBackstop.push_back(
        {s.id, s.enabled, std::string(plan::toString(s.forIndividual)), s.medicaidBackstop, s.partnershipQualified});
  for (const auto& c : plan.cashAccounts) p.cashBalances.push_back(c.balance);
  for (const auto& pol : plan.policies)
    p.policies.push_back({pol.id, pol.description, pol.cashValue, pol.growthRatePerYear});
}

// `escalatedBalances` is matched to the plan's investments by position, so it must hold one
// balance per investment in the same order.
std::vector<InheritedAccount> compileInheritedAccounts(const plan::Plan& plan, const AccountVector& escalatedBalances) {
  std::vector<InheritedAccount> out;
  size_t i = 0;
  for (const auto& inv : plan.investments) {
    // Taken before any skip, so the position still counts investments that get no record.
    const size_t account = i++;
    const auto bucket = bucketFromId(std::string(plan::toString(inv.bucket)));
    if (!inv.inheritedInfo || !bucket || !isDeferredOrRothBucket(*bucket)) continue;
    // A list shorter than the investments reads as 0 for the rest, and the next test then drops
    // those accounts.
    const double balance = account < escalatedBalances.size() ? escalatedBalances[account] : 0.0;
    // Written as a negation so that a balance that is not a number is dropped along with zero and
    // negative ones.
    if (!(balance > 0)) continue;
    const plan::InheritedInfo& info = *inv.inheritedInfo;
    InheritedAccount r;
    r.id = inv.id;
    r.description = inv.description;
    r.bucket = std::string(bucketId(*bucket));
    r.inheritedFromYear = info.inheritedFromYear;
    // Ten years after the inheritance year: 2021 gives 2031. It is set for every beneficiary type,
    // with the type carried beside it.
    r.deadlineYear = r.inheritedFromYear + 10;
    r.beneficiaryType = inheritedBeneficiaryTypeFrom(plan::toString(info.beneficiaryType));
    r.decedentReachedRBD = info.decedentReachedRBD;
    r.lifeExpectancy = info.beneficiaryLifeExpectancy;
    r.drawdownStrategy = inheritedDrawdownStrategyFrom(plan::toString(info.drawdownStrategy));
    r.customPercent = info.customPercent;
    r.rothInherited = taxClassOf(*bucket) == TaxClass::roth;
    r.balance = balance;
    out.push_back(std::move(r));
  }
  return out;
}

std::vector<RiderAccountPlan> compileIncomeRiders(const plan::Plan& plan) {
  std::vector<RiderAccountPlan> out;
  int index = 0;
  for (const auto& inv : plan.investments) {
    // The position among all investments, not among riders: if only the first and third have
    // riders, the records hold 0 and 2.
    const int account = index++;
    const plan::IncomeRider* r = inv.incomeRider.value();
    const std::string bucket(plan::toString(inv.bucket));
    // A rider on a bucket that does not support one is left out without an error.
    if (!r || !supportsIncomeRider(bucket)) continue;
    RiderAccountPlan x;
    x.account = account;
    x.accountId = inv.id;
    x.bucket = bucket;
    x.ownedBy = std::string(plan::toString(inv.ownedBy));
    x.terms.benefitBaseTodayDollars = r->benefitBaseTodayDollars;
    x.terms.issueYear = r->issueYear;
    x.terms.rollUpRate = r->rollUpRate;
    x.terms.simpleRollUp = r->rollUpKind == plan::RollUpKind::simple;
    x.terms.rollUpYears = r->rollUpYears;
    x.terms.stepUp = r->stepUp;
    x.terms.riderFeeRate = r->riderFeeRate;
    x.terms.activationAge = static_cast<double>(r->activationAge);
    x.terms.payoutFactor = r->payoutFactor;
    x.terms.jointLife = r->jointLife;
    out.push_back(std::move(x));
  }
  return out;
}

}  // namespace vel::engine
