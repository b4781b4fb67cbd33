#include <algorithm>
#include <cctype>

#include "lib/calendar.hpp"
#include "lib/error.hpp"
#include "projection/compile_household.hpp"
#include "projection/model.hpp"
#include "projection/plan_fields.hpp"
#include "rules/ssa/claim.hpp"

namespace vel::engine {

namespace {

using fields::flag;
using fields::list;
using fields::num;
using fields::optInt;
using fields::optNum;
using fields::str;
inline const Json& field(const Json& j, const char* key) { return fields::at(j, key); }

RateTable schedule(const Json& j, double fallback) {
  if (!j.is_object()) return RateTable::flat(fallback);
  if (str(j, "kind") != "perYear") return RateTable::flat(num(j, "ratePerYear", fallback));
  RateTable t;
  t.constant = false;
  for (const auto& r : list(j, "ratesByYearOffset")) t.rates.push_back(r.get<double>());
  t.holdLast = str(j, "extrapolation", "holdLast") != "useDefault";
  t.defaultRate = num(j, "defaultRate", 0);
  for (const auto& r : list(j, "ratesBeforeStart")) t.ratesBeforeStart.push_back(r.get<double>());
  return t;
}

double frequencyPerYear(const std::string& f) {
  static const std::pair<const char*, double> table[] = {
      {"daily", 365},   {"weekly", 52},    {"biWeekly", 26}, {"monthly", 12},  {"semiMonthly", 24}, {"biMonthly", 6},
      {"quarterly", 4}, {"semiAnnual", 2}, {"annual", 1},    {"triAnnual", 3}, {"everyNWeeks", 52}};
  for (const auto& [name, n] : table)
    if (f == name) return n;
  return 1;
}

TaxTreatment treatment(const std::string& t) {
  if (t == "social-security") return TaxTreatment::socialSecurity;
  if (t == "qualified-dividend") return TaxTreatment::qualifiedDividend;
  if (t == "long-term-capital-gain") return TaxTreatment::longTermCapitalGain;
  if (t == "depreciation-recapture") return TaxTreatment::depreciationRecapture;
  if (t == "tax-free") return TaxTreatment::taxFree;
  return TaxTreatment::ordinary;
}

// The YearIncome category of a stream: its treatment and category first, then words
// of its description.
IncomeCategory categoryOf(const Json& s) {
  if (str(s, "kind") == "lumpSum") return IncomeCategory::other;
  const std::string cat = str(s, "category");
  if (str(s, "taxTreatment") == "social-security" || cat == "railroad-tier1") return IncomeCategory::socialSecurity;
  if (cat == "railroad-tier2" || cat == "fers-supplement" || cat == "fers-pension" || cat == "pension")
    return IncomeCategory::pension;
  if (cat == "va-benefit") return IncomeCategory::vaBenefit;
  if (cat == "royalty" || cat == "business" || cat == "other") return IncomeCategory::other;
  if (cat == "annuity") return IncomeCategory::annuity;
  if (cat == "employment") return IncomeCategory::employment;
  if (cat == "rental") return IncomeCategory::rental;
  std::string d = str(s, "description");
  std::transform(d.begin(), d.end(), d.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  auto has = [&](const char* w) { return d.find(w) != std::string::npos; };
  if (has("pension")) return IncomeCategory::pension;
  if (has("annuit")) return IncomeCategory::annuity;
  if (has("rent")) return IncomeCategory::rental;
  if (has("employ") || has("salar") || has("wage")) return IncomeCategory::employment;
  return IncomeCategory::other;
}

EscalationRule escalation(const Json& j) {
  EscalationRule r;
  const std::string k = str(j, "kind", "none");
  using K = EscalationRule::Kind;
  if (k == "fixed") r.kind = K::fixed;
  else if (k == "inflation") r.kind = K::inflation;
  else if (k == "ssa-cola") r.kind = K::ssaCola;
  else if (k == "rrb-tier2-cola") r.kind = K::rrbTier2Cola;
  else if (k == "career-stage") r.kind = K::careerStage;
  else if (k == "fers-cola") r.kind = K::fersCola;
  r.ratePerYear = num(j, "ratePerYear");
  r.earlyRate = num(j, "earlyRate");
  r.plateauRate = num(j, "plateauRate");
  r.plateauAge = optInt(j, "plateauAge").value_or(0);
  r.immediateCola = flag(j, "immediateCola", false);
  return r;
}

Loan loan(const Json& j) {
  Loan l;
  if (!j.is_object()) return l;
  l.present = true;
  l.currentBalance = optNum(j, "currentBalance");
  l.interestRate = num(j, "interestRate");
  l.monthlyPayment = num(j, "monthlyPayment");
  l.payoffYear = optInt(j, "payoffYear");
  l.payoffMonth = optInt(j, "payoffMonth");
  const Json& refi = field(j, "refinance");
  if (refi.is_object()) {
    l.refinanceYear = optInt(refi, "year");
    l.newInterestRate = num(refi, "newInterestRate", l.interestRate);
    l.newMonthlyPayment = num(refi, "newMonthlyPayment", l.monthlyPayment);
    l.closingCostsRolledIn = num(refi, "closingCostsRolledIn");
  }
  return l;
}

std::vector<OngoingCost> costs(const Json& j) {
  std::vector<OngoingCost> out;
  for (const auto& c : list(j, "ongoingCosts"))
    out.push_back({str(c, "description"), num(c, "amount"), frequencyPerYear(str(c, "frequency", "annual")),
                   flag(c, "inflationApplies", true), str(c, "priority", "Required") == "Required"});
  return out;
}

int ownerIndex(const std::string& owner, const std::vector<Person>& persons) {
  if (owner == "joint") return -1;
  for (int i = 0; i < static_cast<int>(persons.size()); ++i)
    if (persons[i].id == owner) return i;
  if (owner == "primary") return 0;
  if (owner == "spouse") return persons.size() > 1 ? 1 : -2;
  return -2;
}

}  // namespace

EnginePlan compilePlan(const Json& j) {
  if (!j.is_object()) throw Error("simulate: the plan is not a record.");
  EnginePlan p;
  p.updatedYear = yearOfDate(str(field(j, "meta"), "updatedAt"));
  for (const auto& ind : list(j, "individuals"))
    p.persons.push_back({str(ind, "id"), str(ind, "name"), yearOfDate(str(ind, "dateOfBirth")).value_or(0),
                         str(ind, "dateOfBirth"), optNum(ind, "qlacExcludedAmount")});
  p.filingStatus = str(field(j, "taxes"), "filingStatus", "Single");
  if (field(j, "taxes").is_object()) p.taxes = tax::readTaxConfig(field(j, "taxes"));

  const Json& ret = field(j, "retirement");
  if (!ret.is_object() || !optInt(ret, "startYear")) throw Error("simulate: the plan has no retirement start year.");
  p.startYear = *optInt(ret, "startYear");
  p.horizonYears = optInt(ret, "horizonYears").value_or(40);
  p.simulateFromCurrentYear = flag(ret, "simulateFromCurrentYear", true);
  p.targetReturn = schedule(field(ret, "targetReturn"), 0.05);
  p.inflation = schedule(field(ret, "inflation"), 0.025);
  p.socialSecurityCola = schedule(field(ret, "socialSecurityCola"), 0.025);
  p.healthInflationRate = num(ret, "healthInflationRate", 0.055);
  p.uniformInflation = str(ret, "budgetInflationMode", "perLine") == "uniform";
  p.advisoryFeeRate = num(ret, "advisoryFeeRate", 0);
  const Json& acr = field(ret, "assetClassRates");
  if (acr.is_object()) p.assetClassRates = {num(acr, "stocks", 0.075), num(acr, "bonds", 0.04), num(acr, "cash", 0.02)};
  for (const auto& s : list(ret, "marketShocks"))
    p.marketShocks.push_back({optInt(s, "year").value_or(0), num(s, "dropPct")});
  p.strategy = WithdrawalStrategy::fromJson(field(ret, "withdrawalStrategy"));
  p.policy = SpendingPolicySettings::fromJson(field(ret, "spendingPolicy"));
  p.protectEssentials = flag(ret, "protectEssentials", false);
  p.setAsideToday = num(ret, "setAsideTodayDollars", 0);
  const Json& survivor = field(ret, "survivorScenario");
  if (survivor.is_object() && optInt(survivor, "deceasedYear")) {
    EnginePlan::SurvivorScenario sc;
    sc.deceasedId = str(survivor, "deceasedId", "primary");
    sc.year = *optInt(survivor, "deceasedYear");
    sc.applySsaSurvivorBenefit = flag(survivor, "applySSASurvivorBenefit", true);
    sc.deceased = std::max(-1, ownerIndex(sc.deceasedId, p.persons));
    p.deceasedYear = sc.year;
    p.survivor = sc;
  }
  p.stateCode = str(field(j, "taxes"), "state");
  p.taxExemptInterestToday = num(ret, "taxExemptInterestAnnualTodayDollars", 0);
  if (const Json& r = field(ret, "ssReduction"); r.is_object())
    p.ssReduction = {flag(r, "enabled", false), optInt(r, "startYear").value_or(2034),
                     num(r, "percentReduction", 0.23)};
  p.earningsTestAnnualLimit = num(ret, "ssaEarningsTestAnnualLimit", 24480);
  p.earningsTestFraYearLimit = num(ret, "ssaEarningsTestFraYearLimit", 65160);
  for (const auto& c : list(j, "children")) {
    ssa::ChildInput child;
    child.id = str(c, "id");
    child.name = str(c, "name");
    child.dateOfBirth = str(c, "dateOfBirth");
    if (field(c, "benefitOnRecordOf").is_string()) child.benefitOnRecordOf = str(c, "benefitOnRecordOf");
    child.disabilityBeganBeforeAdulthood = flag(c, "disabilityBeganBeforeAdulthood", false);
    if (field(c, "inSecondarySchoolUntil").is_string()) child.inSecondarySchoolUntil = str(c, "inSecondarySchoolUntil");
    p.children.push_back(std::move(child));
  }
  for (const auto& m : list(ret, "priorYearMagi"))
    p.priorYearMagi.push_back({optInt(m, "year").value_or(0), num(m, "magi")});

  std::vector<std::string> irrevocable;
  for (const auto& t : list(j, "trusts"))
    if (str(t, "type") == "irrevocable") irrevocable.push_back(str(t, "id"));

  p.book.personCount = static_cast<int>(p.persons.size());
  for (const auto& inv : list(j, "investments")) {
    AccountInfo a;
    a.id = str(inv, "id");
    a.description = str(inv, "description");
    a.bucket = bucketFromId(str(inv, "bucket", "taxable")).value_or(Bucket::taxable);
    a.owner = ownerIndex(str(inv, "ownedBy", "joint"), p.persons);
    p.accountOwnedBy.push_back(str(inv, "ownedBy", "joint"));
    a.inherited = field(inv, "inheritedInfo").is_object();
    p.book.accounts.push_back(a);
    Investment x;
    x.balance = num(inv, "balance");
    x.ratePerYear = optNum(inv, "ratePerYear");
    x.expenseRatio = num(inv, "expenseRatio");
    const Json& al = field(inv, "allocation");
    if (al.is_object()) x.allocation = std::array<double, 3>{num(al, "stocks"), num(al, "bonds"), num(al, "cash")};
    const Json& gp = field(inv, "glidepath");
    if (gp.is_object())
      x.glidepath = Investment::Glidepath{num(gp, "startAge"), num(gp, "endAge"), num(gp, "startEquityPct"),
                                          num(gp, "endEquityPct")};
    x.costBasis = optNum(inv, "costBasis");
    x.annuityBasis = optNum(inv, "annuityBasis");
    x.iraBasis = optNum(inv, "iraBasis");
    x.assumedVolatility = optNum(inv, "assumedVolatility");
    const std::string trust = str(inv, "trustId");
    x.trustLocked = !trust.empty() && std::find(irrevocable.begin(), irrevocable.end(), trust) != irrevocable.end();
    p.investments.push_back(x);
  }
  p.book.index();
  {
    AccountVector entered;
    for (const Investment& x : p.investments) entered.push_back(x.balance);
    p.inherited = compileInheritedAccounts(j, entered);
  }
  const plan::Plan record = planRecordOf(j);
  p.costs = compileCostsPlan(record);
  p.contributions = compileContributionPlan(record);
  p.property = compilePropertyPlan(record);
  p.equity = compileEquityPlan(record);
  p.nuaElections = compileNuaElections(record);
  p.incomeRiders = compileIncomeRiders(j);
  p.rollover529 = compileRollover529Plan(record);
  for (const auto& s : list(j, "ltcScenarios"))
    p.ltcBackstop.push_back({str(s, "id"), flag(s, "enabled", true), str(s, "forIndividual", "primary"),
                             flag(s, "medicaidBackstop", false), flag(s, "partnershipQualified", false)});
  p.surplusSavingsBucket = str(ret, "surplusSavingsBucket", "taxable");
  for (const auto& c : list(j, "cashAccounts")) p.cashBalances.push_back(num(c, "balance"));
  for (const auto& pol : list(j, "policies")) {
    p.policyValues.push_back(num(pol, "cashValue"));
    p.policyGrowth.push_back(num(pol, "growthRatePerYear"));
  }

  for (const auto& s : list(j, "income")) {
    IncomeItem it;
    it.recurring = str(s, "kind", "recurring") != "lumpSum";
    it.id = str(s, "id");
    it.description = str(s, "description");
    it.attributedTo = str(s, "attributedTo", "joint");
    it.owner = ownerIndex(it.attributedTo, p.persons);
    it.taxTreatment = treatment(str(s, "taxTreatment", "ordinary"));
    it.category = categoryOf(s);
    it.business = str(s, "category") == "business";
    it.monthlyToday = num(s, "monthlyAmountTodayDollars");
    it.startYear = optInt(s, "startYear").value_or(0);
    it.stopYear = optInt(s, "stopYear");
    it.startMonth = optInt(s, "startMonth");
    it.stopMonth = optInt(s, "stopMonth");
    it.escalation = escalation(field(s, "escalation"));
    it.taxablePercent = optNum(s, "taxablePercent");
    it.taxesWithheldAnnual = num(s, "taxesWithheldAnnual");
    it.ssaPia = optNum(s, "ssaPia");
    it.ssaClaimAge = ssa::streamClaimAge(optNum(s, "ssaClaimAge"), optNum(s, "ssaClaimAgeMonths"));
    it.survivorBenefitPercent = num(s, "survivorBenefitPercent");
    it.earned = str(s, "category") == "employment" || str(s, "category") == "business";
    if (const Json& d = field(s, "divorcedSpouseBenefit"); d.is_object())
      it.divorcedSpouse = IncomeItem::DivorcedSpouse{num(d, "exPia"), flag(d, "marriedTenYearsPlus", false),
                                                     flag(d, "currentlyUnmarried", false)};
    it.year = optInt(s, "year").value_or(0);
    it.amountToday = num(s, "amountTodayDollars");
    it.cashAmountToday = optNum(s, "cashFlowAmountTodayDollars");
    p.income.push_back(it);
  }

  for (const auto& b : list(j, "budget")) {
    BudgetLine l;
    l.id = str(b, "id");
    l.category = str(b, "category");
    l.description = str(b, "description");
    l.amount = num(b, "amount");
    l.retirementAmount = optNum(b, "retirementAmount");
    const std::string freq = str(b, "frequency", "monthly");
    if (auto m = optNum(b, "frequencyMultiplier")) l.timesPerYear = *m;
    else if (freq == "everyNWeeks" && optNum(b, "weekInterval")) l.timesPerYear = 52 / *optNum(b, "weekInterval");
    else l.timesPerYear = frequencyPerYear(freq);
    l.inflationApplies = flag(b, "inflationApplies", true);
    l.required = str(b, "priority", "Required") == "Required";
    l.isDebtPayment = flag(b, "isDebtPayment", false);
    l.startYear = optInt(b, "startYear");
    l.stopYear = optInt(b, "stopYear");
    p.budget.push_back(l);
  }

  for (const auto& h : list(j, "homes")) {
    Home home;
    home.id = str(h, "id");
    home.description = str(h, "description");
    if (const Json& rm = field(h, "reverseMortgage"); rm.is_object())
      home.reverseMortgage = Home::ReverseMortgage{optInt(rm, "originationYear").value_or(0), num(rm, "interestRate"),
                                                   num(rm, "annualDrawTodayDollars"), num(rm, "startingBalance")};
    home.currentValue = num(h, "currentValue");
    home.appreciationRatePerYear = num(h, "appreciationRatePerYear", 0.03);
    home.mortgage = loan(field(h, "mortgage"));
    home.heloc = loan(field(h, "heloc"));
    home.ongoingCosts = costs(h);
    const Json& sale = field(h, "salePlan");
    if (sale.is_object()) {
      home.saleYear = optInt(sale, "saleYear");
      if (home.saleYear) p.saleYears.push_back({false, home.description, *home.saleYear});
    }
    p.homes.push_back(home);
  }
  for (const auto& r : list(j, "rentals")) {
    const Json& sale = field(r, "salePlan");
    if (sale.is_object() && optInt(sale, "saleYear"))
      p.saleYears.push_back({true, str(r, "description"), *optInt(sale, "saleYear")});
  }
  const Json& rh = field(j, "rentedHome");
  if (rh.is_object())
    p.rentedHome = RentedHome{str(rh, "id"), str(rh, "description"), num(rh, "monthlyRent"),
                              num(rh, "rentInflationRate"), costs(rh)};
  for (const auto& v : list(j, "vehicles")) {
    Vehicle veh;
    veh.id = str(v, "id");
    veh.currentValue = num(v, "currentValue");
    veh.annualDepreciationRate = num(v, "annualDepreciationRate", 0);
    veh.leased = flag(v, "isLease", false);
    veh.loanBalance = optNum(v, "loanBalance");
    veh.disposeYear = optInt(v, "disposeYear");
    veh.loanPayoffYear = optInt(v, "loanPayoffYear");
    veh.loanInterestRate = optNum(v, "loanInterestRate");
    veh.monthlyPayment = num(v, "monthlyPayment");
    p.vehicles.push_back(veh);
  }
  std::vector<std::string> accountIds;
  for (const AccountInfo& a : p.book.accounts) accountIds.push_back(a.id);
  p.loopTax = compileLoopTaxPlan(j, accountIds);
  return p;
}

}  // namespace vel::engine
