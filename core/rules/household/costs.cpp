/*
 * Turns a household plan into one year's spending: insurance premiums, medical lines, long-term
 * care, one-time events, vehicles, college and dependants, each as rows plus their total. The
 * college rows then go to `fundEducationFromAccounts`, which pays them from linked accounts, while
 * `rollover529ToRoth` moves leftover 529 money; both change the caller's balances and bucket
 * totals in place. Long-term care and the rollovers also depend on running totals in maps the
 * caller owns, so each year should be run once and in ascending order. The JSON writers at the end
 * only restate the results.
 */
#include "rules/household/costs.hpp"

#include <algorithm>
#include <array>

#include "lib/dmath.hpp"

namespace vel::engine {

namespace {

// Gives a null pointer when the plan has no person at that index, so callers must check it. The
// pointer refers into `plan.persons` and is valid only as long as that list is.
const CostsPerson* personAt(const CostsPlan& plan, size_t index) {
  return index < plan.persons.size() ? &plan.persons[index] : nullptr;
}

// forIndividual "primary" is the first person, anything else the second.
const CostsPerson* personFor(const CostsPlan& plan, const std::string& who) {
  // In a one-person plan everything except "primary" therefore gives null, and a scenario meant
  // for a second person drops out in the callers.
  return personAt(plan, who == "primary" ? 0 : 1);
}

// Compounds at one fixed rate, with negative spans held at 0 so that a year before the current one
// keeps today's amount. For example 10000 at 0.05 over 2 years gives 11025.
double grow(double amount, double rate, int64_t years) {
  return amount * dmath::pow(1 + rate, static_cast<double>(std::max<int64_t>(0, years)));
}

}  // namespace

// Uses the plan's own inflation table and start year, unlike `grow`, which takes a single rate.
// Both year arguments have the same type, so swapping them would compile: the current year comes
// first, the target year second.
double inflateWithPlan(const CostsPlan& plan, double amount, int64_t currentYear, int64_t year) {
  return carryForward(amount, plan.inflation, plan.startYear, currentYear, year);
}

// ---------------------------------------------------------------------------
// Premiums

bool isOnLtcClaim(const CostsPlan& plan, const PremiumPolicy& policy, int64_t year) {
  // One matching scenario is enough. It counts only if it is enabled, pays a monthly benefit above
  // 0 and belongs to a person the plan has; a listed id without a scenario is passed over.
  for (const auto& id : policy.ltcBenefitScenarioIds) {
    for (const auto& s : plan.ltcScenarios) {
      if (s.id != id || !s.enabled || !(s.terms.monthlyInsuranceBenefit > 0)) continue;
      const CostsPerson* person = personFor(plan, s.forIndividual);
      // `ltcCostsForYear` builds its window from the same three values, so the premium waiver and
      // the care costs agree on which years are care years.
      if (person && ltcCareWindow(person->birthYear, s.startAge, s.durationYears).covers(year)) return true;
    }
  }
  return false;
}

// Premiums are charged as entered, without inflation. The claim waiver applies to `plan.policies`
// only; term life has its own end conditions below.
PremiumsResult policyPremiumsForYear(const CostsPlan& plan, int64_t year) {
  PremiumsResult out;
  for (const auto& p : plan.policies) {
    if (!p.chargePremiumToBudget || !yearInWindow(year, p.premiumStartYear, p.premiumEndYear)) continue;
    if (p.waivePremiumWhileOnClaim && isOnLtcClaim(plan, p, year)) continue;
    // The amount is per payment, so 150 paid 12 times a year becomes 1800.
    const double annual = p.premiumAmount * premiumTimesPerYear(p.premiumFrequency);
    // Written as a negated comparison so that NaN is dropped along with zero and negative amounts;
    // the same form is used throughout these functions.
    if (!(annual > 0)) continue;
    out.byPolicy.push_back({p.id, p.description, annual});
    out.totalAnnual += annual;
  }
  // Term life premiums are already yearly, so no frequency is applied.
  for (const auto& t : plan.termLife) {
    if (!(t.annualPremium > 0) || !t.inForce || !t.chargePremiumToBudget) continue;
    // The end year itself still pays: with coverage ending in 2035, 2035 is charged and 2036 is
    // not. Without an end year this test never stops the premium.
    if (t.coverageEndYear && year > *t.coverageEndYear) continue;
    // The insured's death year still pays; nothing after it.
    if (plan.survivor && plan.survivor->deceasedId == t.insured && year > plan.survivor->deceasedYear) continue;
    out.byPolicy.push_back({t.id, t.description, t.annualPremium});
    out.totalAnnual += t.annualPremium;
  }
  return out;
}

// ---------------------------------------------------------------------------
// Medical

namespace {

// A missing person gets the default state. A person counts as not alive from the year of death
// itself, whereas the term life premium above is still charged in that year.
CoverageState personCoverage(const CostsPlan& plan, const CostsPerson* person, int64_t year) {
  CoverageState s;
  if (!person) return s;
  s.alive = !(plan.survivor && plan.survivor->deceasedId == person->id && year >= plan.survivor->deceasedYear);
  // Age is a plain difference of calendar years, so someone born in 1960 is on Medicare for the
  // whole of 2025 whatever the birthday. Requiring `alive` keeps a deceased person from holding
  // the combined list on Medicare.
  s.onMedicare = s.alive && year - person->birthYear >= 65;
  return s;
}

bool anyPositive(const std::vector<MedicalLine>& lines) {
  return std::any_of(lines.begin(), lines.end(), [](const MedicalLine& l) { return l.amount > 0; });
}

}  // namespace

CoverageState medicalCoverageState(MedicalList which, const CostsPlan& plan, int64_t year) {
  switch (which) {
    case MedicalList::individual1: return personCoverage(plan, personAt(plan, 0), year);
    case MedicalList::individual2: return personCoverage(plan, personAt(plan, 1), year);
    case MedicalList::combined: {
      // The combined list follows whichever person qualifies first: it stays active while either
      // is alive, and its Medicare lines start as soon as one living person reaches 65.
      const auto a = personCoverage(plan, personAt(plan, 0), year);
      const auto b = personCoverage(plan, personAt(plan, 1), year);
      return {a.alive || b.alive, a.onMedicare || b.onMedicare};
    }
  }
  return {};
}

// A single positive line in either list is enough to make `medicalCostsForYear` ignore the
// combined list for both people, so the two ways of entering costs are never added together.
bool hasIndividualMedical(const CostsPlan& plan) {
  return anyPositive(plan.individual1) || anyPositive(plan.individual2);
}

MedicalResult medicalCostsForYear(const CostsPlan& plan, int64_t year, int64_t currentYear) {
  MedicalResult out;
  struct ListRef {
    MedicalList which;
    const char* name;
    const std::vector<MedicalLine>* lines;
    const CostsPerson* person;
  };
  // At most two lists apply in a year, so a fixed array with a count is enough. The pointers refer
  // into `plan`, which outlives this call.
  std::array<ListRef, 2> lists{};
  std::size_t listCount = 0;
  if (hasIndividualMedical(plan)) {
    lists[listCount++] = {MedicalList::individual1, "individual1", &plan.individual1, personAt(plan, 0)};
    lists[listCount++] = {MedicalList::individual2, "individual2", &plan.individual2, personAt(plan, 1)};
  } else {
    // The combined list belongs to no one person, so no VA deferral applies to it.
    lists[listCount++] = {MedicalList::combined, "combined", &plan.combined, nullptr};
  }
  // One factor serves every line because they share the health inflation rate. Years before the
  // current one use an exponent of 0, thus a factor of 1; at a rate of 0.05, two years ahead gives
  // 1.1025.
  const double growth =
      dmath::pow(1 + plan.healthInflationRate, static_cast<double>(std::max<int64_t>(0, year - currentYear)));
  for (std::size_t k = 0; k < listCount; ++k) {
    const ListRef& ref = lists[k];
    const CoverageState state = medicalCoverageState(ref.which, plan, year);
    if (!state.alive) continue;
    for (const auto& line : *ref.lines) {
      // The end year is inclusive.
      if (line.endYear && year > *line.endYear) continue;
      // A start year, when given, decides alone and Medicare status is ignored. Without one the
      // line waits for Medicare, so an undated line costs nothing while the person is 64 and
      // begins in the year they turn 65.
      if (line.startYear ? year < *line.startYear : !state.onMedicare) continue;
      // VA coverage removes only the Medicare Part B or Part D lines that the person has chosen to
      // defer; other lines are still charged. The part is recognised from the line's description,
      // so changing that text can change the result.
      if (ref.person && ref.person->vaEnabled) {
        if (ref.person->vaDefersPartB && isMedicareLine(line.description, 'B')) continue;
        if (ref.person->vaDefersPartD && isMedicareLine(line.description, 'D')) continue;
      }
      const double annual = line.amount * timesInYear(line, year) * growth;
      if (!(annual > 0)) continue;
      out.byLine.push_back({ref.name, line.description, line.priority, annual});
      out.totalAnnual += annual;
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// Long-term care

LtcResult ltcCostsForYear(const CostsPlan& plan, int64_t year, int64_t currentYear,
                          std::map<std::string, double>& benefitsPaidSoFar) {
  // `benefitsPaidSoFar` is both input and output, keyed by scenario id. Running the same year
  // twice on one map would count its benefits twice.
  LtcResult out;
  for (const auto& s : plan.ltcScenarios) {
    if (!s.enabled) continue;
    const CostsPerson* person = personFor(plan, s.forIndividual);
    if (!person) continue;
    const CareWindow window = ltcCareWindow(person->birthYear, s.startAge, s.durationYears);
    if (!window.covers(year)) continue;
    // Indexing the map creates a missing entry at 0, which is the right start for a scenario's
    // first care year. Being a reference, `paid` updates the caller's map directly.
    double& paid = benefitsPaidSoFar[s.id];
    // The care year counts from 1: with a window starting in 2040, 2042 is care year 3. The next
    // argument instead counts years from today and is not held at 0 here.
    const LtcYear y = ltcYearAmounts(s.terms, year - window.startYear + 1, year - currentYear, paid);
    // Added once this year's amounts are known, so that the next year's call starts from the total
    // including them.
    paid += y.insuranceBenefitAnnual;
    out.byScenario.push_back(
        {s.id, s.forIndividual, window.startYear, y.grossAnnual, y.insuranceBenefitAnnual, y.netAnnual});
    out.totalNetAnnual += y.netAnnual;
  }
  return out;
}

// ---------------------------------------------------------------------------
// One-time events

OneTimeResult oneTimeEventsForYear(const CostsPlan& plan, int64_t year, int64_t currentYear) {
  OneTimeResult out;
  for (const auto& e : plan.oneTimeEvents) {
    // An event falls in exactly one year; nothing is spread over or carried into later ones.
    if (e.year != year || !(e.amountTodayDollars > 0)) continue;
    // An event that opts out of inflation keeps its entered amount however far ahead it lies.
    const double amount =
        e.inflationApplies ? inflateWithPlan(plan, e.amountTodayDollars, currentYear, year) : e.amountTodayDollars;
    out.byEvent.push_back({e.id, e.description, e.category, e.priority, amount});
    // Any priority other than the exact text "Required" lands in the optional total, so the two
    // parts always cover every event booked.
    out.totalAnnual += amount;
    (e.priority == "Required" ? out.requiredAnnual : out.optionalAnnual) += amount;
  }
  return out;
}

// ---------------------------------------------------------------------------
// Vehicles

VehicleCostsResult vehicleCostsForYear(const CostsPlan& plan, int64_t year, int64_t currentYear) {
  // Convenience form for a single year; the projection can pass its own result to the overload
  // below and keep the row storage.
  VehicleCostsResult out;
  vehicleCostsForYear(plan, year, currentYear, out);
  return out;
}

// `out` may still hold another year's result. The rows and the expense sum are reset here because
// they are built up step by step; the other two totals are simply assigned at the end.
void vehicleCostsForYear(const CostsPlan& plan, int64_t year, int64_t currentYear, VehicleCostsResult& out) {
  out.byLine.clear();
  out.expensesAnnual = 0;
  // Each line's texts are written over the row an earlier year left, keeping its storage.
  auto line = [&](double annual, std::string_view priority, std::string_view source) -> std::string& {
    // A row from `next()` can carry old contents, so every field has to be set. The cleared
    // description is handed back for the caller to append to.
    VehicleCostRow& row = out.byLine.next();
    row.annual = annual;
    row.priority = priority;
    row.source = source;
    row.description.clear();
    return row.description;
  };
  for (const auto& v : plan.vehicles) {
    if (!vehicleInUse(v.timing, year)) continue;
    for (const auto& e : v.expenses) {
      double annual = e.amount * e.timesPerYear;
      // The plan-wide switch overrides the expense's own flag; only when both are off does the
      // amount stay at today's dollars.
      if (plan.uniformBudgetInflation || e.inflationApplies) annual = inflateWithPlan(plan, annual, currentYear, year);
      line(annual, e.priority, "expense").append(v.name).append(" \xE2\x80\x94 ").append(e.description);
      out.expensesAnnual += annual;
    }
  }
  // Monthly payments of all vehicles are summed into a single row, while lease cash gets one row
  // per vehicle. This loop does not ask whether a vehicle is in use; the number of payment months
  // in the year decides.
  double payments = 0, upFront = 0;
  for (const auto& v : plan.vehicles) {
    payments += v.monthlyPayment * static_cast<double>(carPaymentMonthsInYear(v.timing, year));
    // Up-front cash is due only in the year the lease starts, and a lease without a start year
    // never adds any.
    if (v.timing.isLease && v.timing.leaseStartYear && *v.timing.leaseStartYear == year && v.cashUpFront > 0) {
      line(v.cashUpFront, "Required", "payment").append(v.name).append(" lease \xE2\x80\x94 cash up front");
      upFront += v.cashUpFront;
    }
  }
  if (payments > 0) line(payments, "Required", "payment").append("Monthly car payments");
  // With 400 a month for 12 months and 3000 up front, this is 4800 + 3000 = 7800.
  out.carPaymentsAnnual = payments + upFront;
  out.totalAnnual = out.expensesAnnual + out.carPaymentsAnnual;
}

// The sale itself is worked out from the timing alone, which is why the vehicle's id and
// description are filled in afterwards. An empty result means no sale this year and is passed on
// unchanged.
std::optional<VehicleSale> vehicleSaleForYear(const VehiclePlan& vehicle, int64_t year, double trackedValue,
                                              double trackedLoanPrincipal) {
  auto sale = vehicleSaleFor(vehicle.timing, year, trackedValue, trackedLoanPrincipal);
  if (sale) {
    sale->vehicleId = vehicle.id;
    sale->description = vehicle.description;
  }
  return sale;
}

// ---------------------------------------------------------------------------
// College and dependants

EducationResult educationCostsForYear(const CostsPlan& plan, int64_t year, int64_t currentYear) {
  EducationResult out;
  educationCostsForYear(plan, year, currentYear, out);
  return out;
}

// Clears `out` first, so a reused result never mixes two years. A year with no child in college
// leaves no rows and a total of 0.
void educationCostsForYear(const CostsPlan& plan, int64_t year, int64_t currentYear, EducationResult& out) {
  out.byChild.clear();
  out.totalAnnual = 0;
  for (const auto& c : plan.children) {
    if (!c.born || !(c.annualCostTodayDollars > 0) || c.collegeYears <= 0) continue;
    const auto n = yearInCollege(c.birthYear, c.collegeStartAge, c.collegeYears, year);
    if (!n) continue;
    // Each child has their own education inflation rate: 30000 at 0.04 is 31200 one year from now.
    const double annual = grow(c.annualCostTodayDollars, c.educationInflationRate, year - currentYear);
    EducationRow& row = out.byChild.next();
    row.childId = c.id;
    row.name = c.name;
    row.annual = annual;
    row.yearInCollege = *n;
    out.totalAnnual += annual;
  }
}

// Works like the college costs, but the window comes from a start year and a number of years
// rather than from the birth year, and each dependant has their own cost inflation rate.
DependentResult dependentSupportForYear(const CostsPlan& plan, int64_t year, int64_t currentYear) {
  DependentResult out;
  for (const auto& d : plan.dependents) {
    if (!(d.annualCostTodayDollars > 0) || d.years <= 0) continue;
    const auto n = yearOfSupport(d.startYear, d.years, year);
    if (!n) continue;
    const double annual = grow(d.annualCostTodayDollars, d.costInflationRate, year - currentYear);
    out.byDependent.push_back({d.id, d.name, annual, *n});
    out.totalAnnual += annual;
  }
  return out;
}

// ---------------------------------------------------------------------------
// College funding and 529 roll-overs

namespace {

// Inherited accounts are passed over even when the id matches, so they can't be used to pay for
// college. The result is -1 when nothing fits, and callers must test it before using it as an
// index.
int accountIndexOf(const AccountBook& book, const std::string& id) {
  for (size_t i = 0; i < book.accounts.size(); ++i)
    if (book.accounts[i].id == id && !book.accounts[i].inherited) return static_cast<int>(i);
  return -1;
}

// Keeps the per-bucket totals in step with a withdrawal from one account. The floor means a total
// of 500 lowered by 700 ends at 0, not below.
void lowerBucket(BucketMap& buckets, Bucket bucket, double amount) {
  double& total = buckets[index(bucket)];
  total = std::max(0.0, total - amount);
}

}  // namespace

// Each cost is paid from the account linked to its child, in row order, so children sharing an
// account draw on what earlier ones left. A skipped cost changes no balance and is recorded with a
// reason that `educationFundingNotDirectMessage` turns into a sentence.
EducationFundingResult fundEducationFromAccounts(const CostsPlan& plan, const EducationResult& education,
                                                 const AccountBook& book, AccountVector& balances, BucketMap& buckets) {
  EducationFundingResult out;
  for (const auto& cost : education.byChild) {
    const ChildPlan* child = nullptr;
    for (const auto& c : plan.children)
      if (c.id == cost.childId) child = &c;
    // No linked account is a normal case, not a problem, so it leaves no entry in `skipped`.
    if (!child || !child->fundingAccountId) continue;
    const int account = accountIndexOf(book, *child->fundingAccountId);
    if (account < 0) {
      out.skipped.push_back(
          {cost.childId, cost.name, "(deleted account)",
           "the linked account no longer exists, so the cost is funded from the normal withdrawal order"});
      continue;
    }
    const AccountInfo& info = book.accounts[static_cast<size_t>(account)];
    if (isBasisSplitBucket(info.bucket)) {
      out.skipped.push_back({cost.childId, cost.name, info.description,
                             "a taxable brokerage account's capital-gains math runs later in the year, so it is funded "
                             "through the normal withdrawal order instead (where that math is applied correctly)"});
      continue;
    }
    if (isExclusionRatioBucket(info.bucket)) {
      out.skipped.push_back({cost.childId, cost.name, info.description,
                             "an annuity's earnings-first tax math runs later in the year, so it is funded through the "
                             "normal withdrawal order instead"});
      continue;
    }
    // What was actually taken can be less than the cost. If 12000 of 30000 could be drawn, the row
    // shows 12000 funded and 18000 still to pay.
    const double funded = takeFromAccount(balances, account, cost.annual);
    lowerBucket(buckets, info.bucket, funded);
    out.totalFunded += funded;
    // Only buckets whose withdrawals count as ordinary income add to the taxable amount; money
    // from the others is reported as funded only.
    if (isOrdinaryWithdrawalBucket(info.bucket)) out.ordinaryTaxable += funded;
    out.byChild.push_back({cost.childId, cost.name, info.description, std::string(bucketId(info.bucket)), cost.annual,
                           funded, std::max(0.0, cost.annual - funded)});
  }
  return out;
}

Rollover529Result rollover529ToRoth(const Rollover529Plan& rollover, const CostsPlan& plan,
                                    std::optional<double> iraLimit, int64_t year, const AccountBook& book,
                                    AccountVector& balances, BucketMap& buckets,
                                    std::map<std::string, double>& lifetimeByAccount) {
  // Each account passes a series of checks before any money moves. Missing data or a missing
  // receiving account leaves an entry in `blocked`, while conditions such as age, college years,
  // an empty balance or a used-up limit skip the account silently.
  Rollover529Result out;
  for (const auto& a : rollover.accounts) {
    if (!a.rolloverToRothEnabled || a.account < 0 || static_cast<size_t>(a.account) >= balances.size()) continue;
    double& balance = balances[static_cast<size_t>(a.account)];
    if (!(balance > 0)) continue;
    if (!a.openedYear) {
      out.blocked.push_back(
          {a.id, a.description,
           "the year the account was opened hasn't been entered, and SECURE 2.0 requires a 529 to be at "
           "least 15 years old before any of it can roll to a Roth IRA"});
      continue;
    }
    // With a minimum of 15 years, an account opened in 2015 first passes in 2030.
    if (year - *a.openedYear < kRollover529MinimumAccountAge) continue;
    // Not while a child it pays for is still in college.
    bool inCollege = false;
    // The last college year still blocks: born 2008, starting at 18 for 4 years, gives 2008 + 18 +
    // 4 - 1 = 2029, so 2030 is the first free year. One such child among those funded by the
    // account is enough.
    for (const auto& c : plan.children)
      if (c.fundingAccountId && *c.fundingAccountId == a.id && c.collegeYears > 0 && c.born &&
          year <= c.birthYear + c.collegeStartAge + c.collegeYears - 1)
        inCollege = true;
    if (inCollege) continue;
    // The lifetime total is kept per 529 account and must survive from year to year, otherwise the
    // lifetime limit would start afresh each time.
    double& rolled = lifetimeByAccount[a.id];
    if (!(kRollover529LifetimeLimit - rolled > 0)) continue;
    if (!iraLimit) {
      out.blocked.push_back({a.id, a.description,
                             "this plan's IRS reference data doesn't include the annual IRA contribution limit, which "
                             "caps each year's rollover \xE2\x80\x94 update Reference Data to model it"});
      continue;
    }
    // Null from here on means the owner is the recipient. A named beneficiary who can't be found
    // is blocked instead of falling back to the owner.
    const ChildPlan* beneficiary = nullptr;
    if (a.educationBeneficiary) {
      for (const auto& c : plan.children)
        if (c.id == *a.educationBeneficiary) beneficiary = &c;
      if (!beneficiary) {
        out.blocked.push_back(
            {a.id, a.description,
             "the child named as beneficiary no longer exists in this plan \xE2\x80\x94 re-select the "
             "beneficiary on the Assets screen"});
        continue;
      }
    }
    const bool toOwnRoth = beneficiary == nullptr;
    // An owner without an entry counts as having contributed 0. `find` is used because the map is
    // read-only here and indexing would insert.
    const auto own = rollover.ownIraContributions.find(a.ownedBy);
    const double amount = rollover529Amount(balance, rolled, *iraLimit,
                                            own == rollover.ownIraContributions.end() ? 0.0 : own->second, toOwnRoth);
    if (!(amount > 0)) continue;
    int rothAccount = -1;
    if (toOwnRoth) {
      // Takes the first Roth IRA in book order that isn't inherited and has the same owner. The
      // book stores owners as numbers, so -1, 0 and anything else are translated to "joint",
      // "primary" and "spouse" to compare with `ownedBy`.
      for (size_t i = 0; i < book.accounts.size() && rothAccount < 0; ++i) {
        const AccountInfo& info = book.accounts[i];
        if (info.inherited || info.bucket != Bucket::rothIra) continue;
        const std::string owner = info.owner == -1 ? "joint" : info.owner == 0 ? "primary" : "spouse";
        if (owner == a.ownedBy) rothAccount = static_cast<int>(i);
      }
      if (rothAccount < 0) {
        out.blocked.push_back(
            {a.id, a.description,
             "its owner has no Roth IRA in this plan to receive the rollover \xE2\x80\x94 SECURE 2.0 "
             "requires the receiving account to be a Roth IRA in the beneficiary's name, so add one on Assets"});
        continue;
      }
    }
    // Nothing is taken until the receiving account is known, so a blocked rollover leaves the
    // balances untouched.
    const double taken = takeFromAccount(balances, a.account, amount);
    lowerBucket(buckets, Bucket::s529, taken);
    // A rollover to the owner's Roth adds to the account and its bucket what was just taken from
    // the 529, so the household's total is unchanged. A rollover to a child has no receiving
    // account here and leaves the household's balances.
    if (toOwnRoth) {
      balances[static_cast<size_t>(rothAccount)] += taken;
      buckets[index(Bucket::rothIra)] += taken;
      out.totalToOwnRoth += taken;
    } else {
      out.totalTransferredOut += taken;
    }
    // Raised before the row is written, so the row's last field is the lifetime total including
    // this year.
    rolled += taken;
    out.rows.push_back({a.id, a.description, beneficiary ? std::optional(beneficiary->name) : std::nullopt, taken,
                        !toOwnRoth, rolled});
  }
  return out;
}

// Supplies the opening and the final full stop, so reason texts must start in lower case and end
// without punctuation. The same holds for the rollover message below.
std::string educationFundingNotDirectMessage(const EducationFundingSkip& skip) {
  return skip.name + "'s education costs are linked to \"" + skip.accountDescription + "\", but " + skip.reason + ".";
}

std::string rollover529BlockedMessage(const Rollover529Blocked& blocked) {
  return "\"" + blocked.accountDescription + "\" is set to roll leftover funds into a Roth IRA, but " + blocked.reason +
         ".";
}

// ---------------------------------------------------------------------------
// JSON

Json toJson(const PremiumsResult& r) {
  // Starting from an explicit array makes a year without premiums come out as an empty list.
  Json rows = Json::array();
  for (const auto& p : r.byPolicy) rows.push_back({{"id", p.id}, {"description", p.description}, {"annual", p.annual}});
  return {{"totalAnnual", r.totalAnnual}, {"byPolicy", rows}};
}

// The "bucket" key holds the name of the medical list, such as "individual1" or "combined", not an
// account bucket.
Json toJson(const MedicalResult& r) {
  Json rows = Json::array();
  for (const auto& l : r.byLine)
    rows.push_back(
        {{"bucket", l.bucket}, {"description", l.description}, {"annual", l.annual}, {"priority", l.priority}});
  return {{"totalAnnual", r.totalAnnual}, {"byLine", rows}};
}

// Only the net cost is totalled; gross cost and insurance benefit appear per scenario.
Json toJson(const LtcResult& r) {
  Json rows = Json::array();
  for (const auto& s : r.byScenario)
    rows.push_back({{"id", s.id},
                    {"forIndividual", s.forIndividual},
                    {"startYear", s.startYear},
                    {"grossAnnual", s.grossAnnual},
                    {"insuranceBenefitAnnual", s.insuranceBenefitAnnual},
                    {"netAnnual", s.netAnnual}});
  return {{"totalNetAnnual", r.totalNetAnnual}, {"byScenario", rows}};
}

Json toJson(const OneTimeResult& r) {
  Json rows = Json::array();
  for (const auto& e : r.byEvent)
    rows.push_back({{"id", e.id},
                    {"description", e.description},
                    {"category", e.category},
                    {"priority", e.priority},
                    {"amountThisYear", e.amountThisYear}});
  return {{"totalAnnual", r.totalAnnual},
          {"requiredAnnual", r.requiredAnnual},
          {"optionalAnnual", r.optionalAnnual},
          {"byEvent", rows}};
}

// "source" tells running costs ("expense") from loan or lease money ("payment"), matching the two
// subtotals.
Json toJson(const VehicleCostsResult& r) {
  Json rows = Json::array();
  for (const auto& l : r.byLine)
    rows.push_back(
        {{"description", l.description}, {"annual", l.annual}, {"priority", l.priority}, {"source", l.source}});
  return {{"totalAnnual", r.totalAnnual},
          {"expensesAnnual", r.expensesAnnual},
          {"carPaymentsAnnual", r.carPaymentsAnnual},
          {"byLine", rows}};
}

Json toJson(const EducationResult& r) {
  Json rows = Json::array();
  for (const auto& c : r.byChild)
    rows.push_back(
        {{"childId", c.childId}, {"name", c.name}, {"annual", c.annual}, {"yearInCollege", c.yearInCollege}});
  return {{"totalAnnual", r.totalAnnual}, {"byChild", rows}};
}

Json toJson(const DependentResult& r) {
  Json rows = Json::array();
  for (const auto& d : r.byDependent)
    rows.push_back(
        {{"dependentId", d.dependentId}, {"name", d.name}, {"annual", d.annual}, {"yearInWindow", d.yearInWindow}});
  return {{"totalAnnual", r.totalAnnual}, {"byDependent", rows}};
}

}  // namespace vel::engine
