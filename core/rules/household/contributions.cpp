/*
 * Works out what goes into each account in a projection year, and prepares the payroll-tax and
 * education or child credit inputs for that year. Federal limits are first copied into tables; the
 * yearly pass then finds each account's stop year, the owner's age and the catch-up or limit that
 * follows from it, and fills one row per account. Accounts tied to an income stream take a share
 * of pay, capped by the limit, with the excess possibly moved to another account, while the others
 * take a fixed amount carried forward by inflation. The overloads that write into a caller's
 * object overwrite its old contents, so storage can be reused from year to year.
 */
#include "rules/household/contributions.hpp"

#include <algorithm>
#include <cmath>

#include "rules/accounts/accounts.hpp"

namespace vel::engine {

// Each tier matches only the slice of pay between the previous tier's top and its own. With 1.0 up
// to 0.03 and 0.5 up to 0.05, a 0.04 contribution earns 0.03 + 0.005 = 0.035 of pay. The tiers are
// taken by value because they are sorted here, and the slices are right only in ascending order.
double employerMatchPercent(std::vector<EmployerMatchTier> tiers, double percentOfPay) {
  std::stable_sort(tiers.begin(), tiers.end(), [](const EmployerMatchTier& a, const EmployerMatchTier& b) {
    return a.uptoPercentOfPay < b.uptoPercentOfPay;
  });
  double match = 0;
  double floor = 0;
  for (const auto& tier : tiers) {
    // The outer max stops tiers that start above percentOfPay from subtracting from the match.
    match += tier.matchPercent * std::max(0.0, std::min(percentOfPay, tier.uptoPercentOfPay) - floor);
    floor = tier.uptoPercentOfPay;
  }
  return match;
}

namespace {

enum class CatchUpFamily { None, Deferral, Ira, Hsa, Simple };

// Buckets in one family share the same catch-up amounts and starting age. Matching is by exact id,
// and a bucket not named here gets no catch-up.
CatchUpFamily catchUpFamilyOf(std::string_view bucket) {
  // Roth 403(b) and Roth 457(b) share the elective-deferral catch-up of their
  // pre-tax twins (IRC 414(v) counts designated Roth deferrals alike).
  if (bucket == "401k" || bucket == "roth-401k" || bucket == "tsp" || bucket == "roth-tsp" || bucket == "403b" ||
      bucket == "roth-403b" || bucket == "457b" || bucket == "roth-457b")
    return CatchUpFamily::Deferral;
  if (bucket == "traditional-ira" || bucket == "roth-ira") return CatchUpFamily::Ira;
  if (bucket == "hsa") return CatchUpFamily::Hsa;
  if (bucket == "simple-ira") return CatchUpFamily::Simple;
  return CatchUpFamily::None;
}

// Both ends are included, and an unknown age counts as outside the range.
bool inSixtyToSixtyThree(std::optional<int64_t> age) { return age && *age >= 60 && *age <= 63; }

}  // namespace

// Picks the amount and the first age it applies from, without checking that the owner has reached
// that age; ageCatchUpAmountFor does so. The 60 to 63 amount is used only when the data has one,
// so a 61-year-old otherwise gets the age 50 amount, as does a 64-year-old in either case.
std::optional<CatchUpRule> catchUpRuleFor(std::string_view bucket, const CatchUpAmounts& amounts,
                                          std::optional<int64_t> ownerAge) {
  // Built-in amounts stand in only when the reference data lacks the tax year's.
  switch (catchUpFamilyOf(bucket)) {
    case CatchUpFamily::Deferral:
      if (inSixtyToSixtyThree(ownerAge) && amounts.deferral60to63) return CatchUpRule{*amounts.deferral60to63, 50};
      return CatchUpRule{amounts.deferral50.value_or(7500), 50};
    case CatchUpFamily::Ira: return CatchUpRule{amounts.ira50.value_or(1000), 50};
    case CatchUpFamily::Hsa: return CatchUpRule{amounts.hsa55.value_or(1000), 55};
    case CatchUpFamily::Simple:
      if (inSixtyToSixtyThree(ownerAge) && amounts.simple60to63) return CatchUpRule{*amounts.simple60to63, 50};
      return CatchUpRule{amounts.simple50.value_or(3500), 50};
    case CatchUpFamily::None: break;
  }
  return std::nullopt;
}

double ageCatchUpAmountFor(std::string_view bucket, bool applyAgeBasedCatchUp, std::optional<int64_t> ownerAge,
                           const CatchUpAmounts& amounts) {
  // Without a known age there is no catch-up, although catchUpRuleFor would still return a rule.
  if (!applyAgeBasedCatchUp || !ownerAge) return 0;
  const auto rule = catchUpRuleFor(bucket, amounts, ownerAge);
  if (!rule || *ownerAge < rule->fromAge) return 0;
  return rule->amount;
}

// A missing set of limits means no cap rather than a cap of zero. The age bands exclude each
// other: with a base of 20,000 and catch-ups of 7,000 from 50 and 10,000 for 60 to 63, the limit
// is 27,000 at 59, 30,000 at 61 and 27,000 again at 64.
double contributionLimitForValues(std::string_view bucket, const std::optional<ElectiveDeferralLimits>& deferral,
                                  const std::optional<HsaContributionLimits>& hsa, int64_t peopleCount,
                                  std::optional<int64_t> ownerAge) {
  if (bucket == "hsa") {
    if (!hsa) return kUnlimited;
    // The family limit applies to a couple whoever owns the account.
    double limit = peopleCount >= 2 ? hsa->family : hsa->selfOnly;
    if (ownerAge && *ownerAge >= 55) limit += hsa->catchUp55;
    return limit;
  }
  if (!deferral) return kUnlimited;
  double limit = deferral->base;
  if (inSixtyToSixtyThree(ownerAge)) limit += deferral->catchUp60to63;
  else if (ownerAge && *ownerAge >= 50) limit += deferral->catchUp50;
  return limit;
}

// A limit that is absent or zero is read as no limit. Otherwise the employee's and employer's
// money both use up the room: 70,000 less 20,000 and 10,000 leaves 40,000, and the result never
// drops below zero.
double annualAdditionsRoom(const std::optional<ElectiveDeferralLimits>& deferral, double employeeAmount, double match) {
  if (!deferral || !deferral->annualAdditionsLimit || *deferral->annualAdditionsLimit == 0) return kUnlimited;
  return std::max(0.0, *deferral->annualAdditionsLimit - employeeAmount - match);
}

// An owner without a retirement year, or a joint account without people, stops at the plan's start
// year. For a couple retiring in 2030 and 2034, Both gives 2034 and any other rule gives 2030.
int64_t contributionStopYearFor(bool joint, std::optional<int64_t> ownerRetirementYear,
                                const std::vector<int64_t>& peopleRetirementYears, JointStopRule rule,
                                int64_t planStartYear) {
  if (!joint) return ownerRetirementYear.value_or(planStartYear);
  if (peopleRetirementYears.empty()) return planStartYear;
  if (peopleRetirementYears.size() == 1) return peopleRetirementYears.front();
  const auto [lo, hi] = std::minmax_element(peopleRetirementYears.begin(), peopleRetirementYears.end());
  return rule == JointStopRule::Both ? *hi : *lo;
}

// Splits a share of pay into the part the limit allows and the excess. For 0.20 of 200,000 with a
// limit of 25,000, the employee amount is 25,000 and the excess 15,000; with a 10,000 match and an
// annual additions limit of 45,000 the room is 10,000, so only 10,000 overflows.
IncomeLinkedAmounts incomeLinkedContribution(const IncomeLinkedInput& in) {
  IncomeLinkedAmounts out;
  const double wanted = in.percentOfPay * in.pay;
  out.employeeAmount = std::min(wanted, in.limit);
  // Tiers take precedence over a fixed match. They are applied to the elected percentage of pay,
  // not to the amount left after the limit.
  if (!in.matchTiers.empty()) out.match = employerMatchPercent(in.matchTiers, in.percentOfPay) * in.pay;
  else if (in.matchFixedNominal > 0) out.match = in.matchFixedNominal;
  out.excess = std::max(0.0, wanted - out.employeeAmount);
  // Without an account to receive it, the excess is still reported but overflow is left unset.
  if (out.excess > 0 && in.hasOverflowAccount) {
    double room = kUnlimited;
    if (in.annualAdditionsLimit && *in.annualAdditionsLimit != 0)
      room = std::max(0.0, *in.annualAdditionsLimit - out.employeeAmount - out.match);
    out.overflow = std::max(0.0, std::min(out.excess, room));
  }
  return out;
}

Json contributionRowJson(const ContributionRow& row) {
  Json j = Json::object();
  j["accountId"] = row.accountId;
  j["bucket"] = row.bucket;
  j["isIncomeLinked"] = row.isIncomeLinked;
  j["employeeAmount"] = row.employeeAmount;
  j["employerMatchAmount"] = row.employerMatchAmount;
  j["isPreTaxEmployee"] = row.isPreTaxEmployee;
  // The two optional ids are written as null when absent, so every row has the same keys.
  j["overflowBucket"] = row.overflowBucket ? Json(*row.overflowBucket) : Json(nullptr);
  j["overflowAccountId"] = row.overflowAccountId ? Json(*row.overflowAccountId) : Json(nullptr);
  j["overflowAmount"] = row.overflowAmount;
  return j;
}

// Keeps the proportions while forcing the sum: {30, 10} scaled to 80 gives {60, 20}. When the
// values sum to zero there are no proportions to keep and a division would fail, so the whole
// total goes to the first entry.
std::vector<double> scaleToTotal(const std::vector<double>& collected, double total) {
  std::vector<double> out(collected.size(), 0.0);
  if (out.empty()) return out;
  double sum = 0;
  for (double v : collected) sum += v;
  if (sum == 0) {
    out[0] = total;
    return out;
  }
  for (size_t i = 0; i < collected.size(); ++i) out[i] = collected[i] / sum * total;
  return out;
}

// ---------------------------------------------------------------------------
// The federal limits

ContributionTables contributionTablesFrom(const refdata::FederalTaxData& federal) {
  // A section absent from the reference data leaves its fields empty, which has two different
  // effects later: limits become unlimited, while catch-up amounts fall back to the built-in
  // figures in catchUpRuleFor.
  ContributionTables t;
  if (const auto& d = federal.electiveDeferralLimits) {
    t.electiveDeferral = ElectiveDeferralLimits{d->base, d->catchUp50, d->catchUp60to63, d->annualAdditionsLimit};
    t.catchUps.deferral50 = d->catchUp50;
    t.catchUps.deferral60to63 = d->catchUp60to63;
  }
  if (const auto& h = federal.hsaContributionLimits) {
    t.hsa = HsaContributionLimits{h->selfOnly, h->family, h->catchUp55};
    t.catchUps.hsa55 = h->catchUp55;
  }
  if (const auto& ira = federal.iraContributionLimits) t.catchUps.ira50 = ira->catchUp50;
  if (const auto& simple = federal.simpleContributionLimits) {
    t.catchUps.simple50 = simple->catchUp50;
    t.catchUps.simple60to63 = simple->catchUp60to63;
  }
  return t;
}

namespace {

// The pointer refers into plan.persons, so it is valid only while that vector is unchanged. Null
// means no such id.
const ContributionPerson* findPerson(const ContributionPlan& plan, std::string_view id) {
  for (const auto& p : plan.persons)
    if (p.id == id) return &p;
  return nullptr;
}

}  // namespace

// An unknown person or one without a retirement year yields the plan's start year, so that
// person's accounts receive nothing from the start year on.
int64_t retirementYearOf(const ContributionPlan& plan, std::string_view personId) {
  const ContributionPerson* p = findPerson(plan, personId);
  return p && p->retirementYear ? *p->retirementYear : plan.startYear;
}

int64_t contributionStopYear(const ContributionPlan& plan, const ContributionAccount& account) {
  // Read every year of the projection: the joint rule is applied here over the
  // people directly rather than through a list of their years.
  if (account.ownedBy != "joint") return retirementYearOf(plan, account.ownedBy);
  if (plan.persons.empty()) return plan.startYear;
  int64_t earliest = retirementYearOf(plan, plan.persons.front().id), latest = earliest;
  for (const auto& p : plan.persons) {
    const int64_t y = retirementYearOf(plan, p.id);
    earliest = std::min(earliest, y);
    latest = std::max(latest, y);
  }
  return account.jointContributionStopRule == JointStopRule::Both ? latest : earliest;
}

// Age is the calendar year less the birth year, so the birthday within the year plays no part. A
// joint account goes by its oldest person: births in 1965 and 1970 give 65 in 2030. An owner not
// found in the plan gives no age, and hence no catch-up.
std::optional<int64_t> contributionOwnerAge(const ContributionAccount& account, const ContributionPlan& plan,
                                            int64_t year) {
  if (account.ownedBy == "joint") {
    if (plan.persons.empty()) return std::nullopt;
    int64_t oldest = plan.persons.front().birthYear;
    for (const auto& p : plan.persons) oldest = std::min(oldest, p.birthYear);
    return year - oldest;
  }
  const ContributionPerson* owner = findPerson(plan, account.ownedBy);
  if (!owner) return std::nullopt;
  return year - owner->birthYear;
}

double ageCatchUpAmount(const ContributionAccount& account, const ContributionPlan& plan, int64_t year,
                        const ContributionTables& tables) {
  return ageCatchUpAmountFor(account.bucket, account.applyAgeBasedCatchUp, contributionOwnerAge(account, plan, year),
                             tables.catchUps);
}

double contributionLimitFor(const ContributionAccount& account, const ContributionPlan& plan, int64_t year,
                            const ContributionTables& tables) {
  // Withholding the age is how catch-ups are switched off: the limit function then returns the
  // plain base or HSA limit.
  const auto age = account.applyAgeBasedCatchUp ? contributionOwnerAge(account, plan, year) : std::nullopt;
  return contributionLimitForValues(account.bucket, tables.electiveDeferral, tables.hsa,
                                    static_cast<int64_t>(plan.persons.size()), age);
}

void contributionsForYear(const ContributionPlan& plan, int64_t year, int64_t currentYear,
                          const ContributionTables& tables, std::span<const IncomeRowAmount> incomeRows,
                          std::vector<ContributionRow>& rows) {
  auto inflate = [&](double amount) { return carryForward(amount, plan.inflation, plan.startYear, currentYear, year); };
  // Every field of a reused row is set again, so last year's figures never leak in.
  rows.resize(plan.accounts.size());
  // Rows stay parallel to plan.accounts, one for each, including accounts that have stopped
  // contributing.
  for (std::size_t i = 0; i < plan.accounts.size(); ++i) {
    const auto& account = plan.accounts[i];
    ContributionRow& row = rows[i];
    row.accountId = account.id;
    row.bucket = account.bucket;
    row.isIncomeLinked = account.contributionSource.has_value();
    const auto bucket = bucketFromId(account.bucket);
    row.isPreTaxEmployee = bucket && accountProfile(*bucket).preTaxContribution;
    row.employeeAmount = 0;
    row.employerMatchAmount = 0;
    row.overflowBucket.reset();
    row.overflowAccountId.reset();
    row.overflowAmount = 0;
    // The stop year itself already has no contributions. This check must come after the resets
    // above, so that a stopped account shows zeros instead of a reused row's old amounts.
    if (year >= contributionStopYear(plan, account)) continue;
    if (const auto& src = account.contributionSource) {
      IncomeLinkedInput in;
      for (const auto& r : incomeRows)
        if (r.streamId == src->incomeId) {
          in.pay = r.amount;
          break;
        }
      in.percentOfPay = src->percentOfPay;
      // The limit already includes the age catch-up where the account applies it, so this branch
      // does not add ageCatchUpAmount.
      in.limit = contributionLimitFor(account, plan, year, tables);
      in.matchTiers = account.employerMatchTiers;
      in.matchFixedNominal = account.employerMatchTodayDollars > 0 ? inflate(account.employerMatchTodayDollars) : 0;
      // An overflow id that matches no account leaves this null, and then nothing is moved.
      const ContributionAccount* overflow = nullptr;
      if (src->overflowAccountId)
        for (const auto& other : plan.accounts)
          if (other.id == *src->overflowAccountId) overflow = &other;
      in.hasOverflowAccount = overflow != nullptr;
      if (tables.electiveDeferral) in.annualAdditionsLimit = tables.electiveDeferral->annualAdditionsLimit;
      const auto amounts = incomeLinkedContribution(in);
      row.employeeAmount = amounts.employeeAmount;
      row.employerMatchAmount = amounts.match;
      // The overflow fields are filled only when money really moves; otherwise they keep the empty
      // values set above.
      if (overflow && amounts.overflow > 0) {
        row.overflowBucket = overflow->bucket;
        row.overflowAccountId = overflow->id;
        row.overflowAmount = amounts.overflow;
      }
    } else {
      // The catch-up is added before inflating, so both parts are treated as plan-start amounts
      // and grow alike.
      const double wanted = account.annualContribution + ageCatchUpAmount(account, plan, year, tables);
      row.employeeAmount = wanted > 0 ? inflate(wanted) : 0;
      row.employerMatchAmount = account.employerMatchTodayDollars > 0 ? inflate(account.employerMatchTodayDollars) : 0;
    }
  }
}

std::vector<ContributionRow> contributionsForYear(const ContributionPlan& plan, int64_t year, int64_t currentYear,
                                                  const ContributionTables& tables,
                                                  const std::vector<IncomeRowAmount>& incomeRows) {
  std::vector<ContributionRow> rows;
  contributionsForYear(plan, year, currentYear, tables, incomeRows, rows);
  return rows;
}

namespace {
// scaleToTotal in place over at most two slots, with the same arithmetic.
void scaleSlotsToTotal(double* v, size_t n, double total) {
  double sum = 0;
  for (size_t i = 0; i < n; ++i) sum += v[i];
  if (sum == 0) {
    for (size_t i = 0; i < n; ++i) v[i] = 0;
    v[0] = total;
    return;
  }
  for (size_t i = 0; i < n; ++i) v[i] = v[i] / sum * total;
}
}  // namespace

// Collects wages and business profit per person, then scales each kind so that the people add up
// to the given totals. Wages of 60,000 and 40,000 against a wageTotal of 90,000 become 54,000 and
// 36,000. If nothing was collected for a kind, its whole total goes to the primary person.
void ficaWagesByPerson(int64_t personCount, const std::vector<PayrollStream>& streams,
                       const std::vector<PayrollTranche>& vesting, double wageTotal, double selfEmploymentProfitTotal,
                       std::vector<PayrollInputs>& out) {
  // There are at most two slots, and at least one even for a personCount of zero.
  const size_t slots = personCount > 1 ? 2 : 1;
  double wages[2] = {0, 0}, business[2] = {0, 0};
  auto add = [&](double* into, const std::string& who, double amount) {
    if (who == "primary") {
      into[0] += amount;
    } else if (who == "spouse" && slots == 2) {
      into[1] += amount;
    } else {
      // Any other attribution is split evenly. In a one-person household this also puts a spouse's
      // amount into the only slot, so no income is dropped.
      for (size_t i = 0; i < slots; ++i) into[i] += amount / static_cast<double>(slots);
    }
  };
  for (const auto& s : streams) {
    // Business is tested first, so a stream flagged as both is counted once, as business.
    if (s.isBusiness) add(business, s.attributedTo, s.amount);
    else if (s.isEmployment) add(wages, s.attributedTo, s.amount);
  }
  for (const auto& t : vesting) add(wages, t.attributedTo, t.ordinaryIncome);
  scaleSlotsToTotal(wages, slots, wageTotal);
  scaleSlotsToTotal(business, slots, selfEmploymentProfitTotal);
  out.resize(slots);
  for (size_t i = 0; i < slots; ++i) out[i] = {wages[i], business[i]};
}

std::vector<PayrollInputs> ficaWagesByPerson(int64_t personCount, const std::vector<PayrollStream>& streams,
                                             const std::vector<PayrollTranche>& vesting, double wageTotal,
                                             double selfEmploymentProfitTotal) {
  std::vector<PayrollInputs> out;
  ficaWagesByPerson(personCount, streams, vesting, wageTotal, selfEmploymentProfitTotal, out);
  return out;
}

CreditInputs creditInputsForYear(const CostsPlan& plan, int64_t year, const EducationResult& education,
                                 const EducationFundingResult& funding) {
  CreditInputs out;
  creditInputsForYear(plan, year, education, funding, out);
  return out;
}

// Sorts children by the age they reach in the year. Those under 17 go into childAges; 17 and 18
// count as other dependents, as do those up to 23 who have an education row. From 17 to 23, a
// child with such a row is also listed as a student.
void creditInputsForYear(const CostsPlan& plan, int64_t year, const EducationResult& education,
                         const EducationFundingResult& funding, CreditInputs& out) {
  out.childAges.clear();
  out.otherDependents = 0;
  out.students.clear();
  for (const auto& child : plan.children) {
    if (!child.born) continue;
    const int64_t age = year - child.birthYear;
    if (age < 0) continue;  // not yet born
    const EducationRow* cost = nullptr;
    for (const auto& row : education.byChild)
      if (row.childId == child.id) cost = &row;
    if (age < 17) {
      out.childAges.push_back(static_cast<double>(age));
      // Leaving here keeps a child under 17 out of both later groups, even with an education row.
      continue;
    }
    if (age < 19 || (age < 24 && cost)) out.otherDependents += 1;
    if (cost && age < 24) {
      // Costs paid from a 529 plan are taken off, since the same expense cannot also support an
      // education credit: 30,000 of cost with 12,000 from the 529 leaves 18,000. Funding above the
      // cost gives zero, not a negative figure.
      double from529 = 0;
      for (const auto& f : funding.byChild)
        if (f.childId == child.id && f.bucket == "529") from529 += f.funded;
      tax::Student student;
      student.yearInCollege = static_cast<double>(cost->yearInCollege);
      student.qualifiedExpenses = std::max(0.0, cost->annual - from529);
      out.students.push_back(student);
    }
  }
}

}  // namespace vel::engine
