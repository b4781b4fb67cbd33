#include "plan/quick_plan.hpp"

#include <algorithm>

#include "lib/json.hpp"
#include "lib/text.hpp"
#include "plan/blank.hpp"

namespace vel::plan {
namespace {

// The split of a combined balance and the rates every quick plan starts from.
constexpr double kQuickSplitTaxable = 0.15;
constexpr double kQuickSplitTraditional = 0.44;
constexpr double kQuickSplitEmployerPlan = 0.30;
constexpr double kQuickSplitRoth = 0.11;
constexpr double kQuickGrowth = 0.055;
constexpr double kQuickInflation = 0.025;
constexpr double kQuickCola = 0.025;
constexpr double kQuickRentInflation = 0.03;
// Part D: a typical stand-alone drug plan premium; the Marketplace benchmark (second-
// lowest silver) and COBRA's 18 months at the full group rate, in today's dollars.
constexpr double kQuickPartDMonthly = 55;
constexpr double kQuickAcaBenchmarkMonthly = 1200;
constexpr int64_t kQuickCobraMonths = 18;
constexpr double kQuickCobraMonthly = 2000;

struct QuickEmployerPlan {
  const char* bucket;
  const char* label;
};

// The employer plan each sector sets up: where the first person's tax-deferred savings go.
QuickEmployerPlan quickEmployerPlan(RapidReadySector sector) {
  switch (sector) {
    case RapidReadySector::federal: return {"tsp", "TSP (Traditional)"};
    case RapidReadySector::teacher: return {"403b", "403(b)"};
    case RapidReadySector::private_: break;
  }
  return {"401k", "401(k)"};
}

const char* quickSavingsLabel(RapidReadySavingsKind kind) {
  switch (kind) {
    case RapidReadySavingsKind::combined: return "Combined / not sure yet";
    case RapidReadySavingsKind::taxable: return "Taxable";
    case RapidReadySavingsKind::tax_deferred: return "Tax-deferred (IRA, 401k, TSP, 403b)";
    case RapidReadySavingsKind::roth: return "Roth";
  }
  return "";
}

const char* quickSavingsBucket(RapidReadySavingsKind kind) {
  if (kind == RapidReadySavingsKind::taxable) return "taxable";
  if (kind == RapidReadySavingsKind::roth) return "roth-ira";
  return "traditional-ira";
}

double quickCents(double value) { return roundHalfUp(value * 100) / 100; }

// The birth year of a "YYYY-MM-DD" text; 0 when it does not start with four digits.
int64_t quickBirthYear(const std::string& dateOfBirth) {
  if (dateOfBirth.size() < 4 ||
      !std::all_of(dateOfBirth.begin(), dateOfBirth.begin() + 4, [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  return std::stoll(dateOfBirth.substr(0, 4));
}

Json quickRate(double rate) { return Json{{"kind", "constant"}, {"ratePerYear", rate}}; }

}  // namespace

bool peopleComplete(const RapidReadyAnswers& a) {
  const bool base =
      !jsTrim(a.primaryName).empty() && !a.primaryDob.empty() && !a.state.empty() && a.retirementYear != 0;
  return base && (!a.married || (!jsTrim(a.spouseName).empty() && !a.spouseDob.empty()));
}

std::vector<RapidReadyGap> rapidReadyGaps(const RapidReadyAnswers& a) {
  std::vector<RapidReadyGap> gaps;
  const auto need = [&](bool ok, const char* label, RapidReadyStepId step) {
    if (!ok) gaps.push_back({label, step});
  };
  need(!jsTrim(a.primaryName).empty(), "a first name", RapidReadyStepId::people);
  need(!a.primaryDob.empty(), "a date of birth", RapidReadyStepId::people);
  if (a.married) {
    need(!jsTrim(a.spouseName).empty(), "the spouse's first name", RapidReadyStepId::people);
    need(!a.spouseDob.empty(), "the spouse's date of birth", RapidReadyStepId::people);
  }
  need(!a.state.empty(), "the state", RapidReadyStepId::people);
  need(a.retirementYear != 0, "the retirement year", RapidReadyStepId::people);
  need(std::any_of(a.savings.begin(), a.savings.end(), [](const auto& s) { return s.balance.has_value(); }), "savings",
       RapidReadyStepId::money);
  need(a.monthlySpending.has_value(), "monthly spending", RapidReadyStepId::money);
  return gaps;
}

std::vector<RapidReadyGap> rapidReadyStepGaps(const RapidReadyAnswers& a, RapidReadyStepId step) {
  std::vector<RapidReadyGap> gaps = rapidReadyGaps(a);
  std::erase_if(gaps, [&](const RapidReadyGap& g) { return g.step != step; });
  return gaps;
}

bool rapidReadyComplete(const RapidReadyAnswers& a) { return rapidReadyGaps(a).empty(); }

std::optional<std::string> rapidReadyHousingCheck(std::optional<double> spending, std::optional<double> housing,
                                                  bool includes) {
  if (!spending || !housing || !(*spending > 0) || !(*housing > 0)) return std::nullopt;
  if (includes)
    return "Counted once: " + dollars(*spending) + " total = " + dollars(std::max(0.0, *spending - *housing)) +
           " living + " + dollars(*housing) + " housing.";
  return "Housing is on top: " + dollars(*spending) + " living + " + dollars(*housing) +
         " housing = " + dollars(*spending + *housing) + " a month.";
}

RapidReadyBuilderInput rapidReadyToBuilderInput(const RapidReadyAnswers& a, DetailLevel detailLevel,
                                                int64_t currentYear) {
  // Only rows with an amount above 0 count.
  std::vector<const RapidReadyIncomeRow*> counted;
  for (const auto& r : a.incomes)
    if (r.monthly.value_or(0) > 0) counted.push_back(&r);
  const auto sum = [&](RapidReadyIncomeKind kind, std::optional<RapidReadyIncomeOwner> owner) {
    double total = 0;
    for (const auto* r : counted)
      if (r->kind == kind && (!owner || r->owner == *owner)) total += *r->monthly;
    return total;
  };
  using Kind = RapidReadyIncomeKind;
  using Owner = RapidReadyIncomeOwner;
  const bool retired = a.retirementYear <= currentYear;
  const bool couple = a.married;
  const std::optional<Owner> all;
  const std::optional<Owner> primaryOnly = couple ? std::optional<Owner>(Owner::primary) : all;

  RapidReadyBuilderInput in;
  in.primaryName = jsTrim(a.primaryName);
  in.primaryDob = a.primaryDob;
  in.married = couple;
  if (couple) {
    in.spouseName = jsTrim(a.spouseName);
    in.spouseDob = a.spouseDob;
  }
  in.state = a.state;
  in.retirementYear = a.retirementYear;
  in.annualIncome = retired ? 0 : roundHalfUp(12 * sum(Kind::wages, Owner::primary));
  for (const auto& s : a.savings)
    if (s.kind == RapidReadySavingsKind::combined) in.totalSavings += s.balance.value_or(0);
  in.monthlySpending = a.monthlySpending.value_or(0);
  in.monthlySocialSecurity = sum(Kind::social_security, primaryOnly);
  in.monthlyPension = sum(Kind::pension, primaryOnly);
  in.monthlyFersSupplement = sum(Kind::fers_supplement, all);
  in.sector = a.sector;
  in.detailLevel = detailLevel;
  in.housing = a.housing;
  in.housingMonthly = a.housingMonthly.value_or(0);
  in.preMedicareCoverage = a.preMedicareCoverage;
  in.preMedicarePremiumMonthly = a.preMedicarePremiumMonthly.value_or(0);
  in.preMedicareOop = a.preMedicareOop.value_or(0);
  in.totalIncludesHousing = a.totalIncludesHousing;
  in.expenseDepth = a.expenseDepth;
  if (couple) {
    in.spouseAnnualIncome = retired ? 0 : roundHalfUp(12 * sum(Kind::wages, Owner::spouse));
    in.spouseMonthlySocialSecurity = sum(Kind::social_security, Owner::spouse);
    in.spouseMonthlyPension = sum(Kind::pension, Owner::spouse);
  }
  std::vector<RapidReadyExtraIncome> extras;
  for (const auto* r : counted) {
    if (r->kind != Kind::annuity && r->kind != Kind::unsure) continue;
    RapidReadyExtraIncome x;
    x.description = r->kind == Kind::annuity ? "Annuity" : "Income — not yet classified";
    x.monthly = *r->monthly;
    x.attributedTo = couple ? r->owner : Owner::primary;
    if (r->kind == Kind::annuity) x.category = "annuity";
    extras.push_back(std::move(x));
  }
  if (!extras.empty()) in.extraIncomes = std::move(extras);
  // The first person's tax-deferred savings are held in the employer plan of their
  // sector, the plan the sector question says it sets up; the spouse's, whose employer
  // is not asked, stay a traditional IRA.
  const QuickEmployerPlan employer = quickEmployerPlan(a.sector);
  std::vector<RapidReadyAccount> typed;
  for (const auto& s : a.savings) {
    if (s.kind == RapidReadySavingsKind::combined || !s.balance) continue;
    const RapidReadySavingsOwner ownedBy = couple ? s.owner : RapidReadySavingsOwner::primary;
    const bool inEmployerPlan =
        s.kind == RapidReadySavingsKind::tax_deferred && ownedBy != RapidReadySavingsOwner::spouse;
    RapidReadyAccount acct;
    acct.description = inEmployerPlan ? employer.label : quickSavingsLabel(s.kind);
    acct.bucket = inEmployerPlan ? employer.bucket : quickSavingsBucket(s.kind);
    acct.balance = *s.balance;
    acct.ownedBy = inEmployerPlan ? RapidReadySavingsOwner::primary : ownedBy;
    typed.push_back(std::move(acct));
  }
  if (!typed.empty()) in.accounts = std::move(typed);
  if (a.taxableCostBasis) in.taxableCostBasis = *a.taxableCostBasis;
  return in;
}

PlanParse buildRapidReadyPlan(const RapidReadyBuilderInput& b, const RapidReadySources& s, schema::Context& ctx) {
  const int64_t Y = s.currentYear;
  const int64_t R = b.retirementYear;
  const bool couple = b.married;
  const std::string spouseLabel = b.spouseName && !b.spouseName->empty() ? *b.spouseName : "Spouse";
  const bool hasSpouse = couple && b.spouseDob && !b.spouseDob->empty();
  // The employer premium is the household's: shared between the people it covers, each
  // share charged until that person reaches Medicare.
  const bool employerCover = b.preMedicareCoverage == RapidReadyCoverage::employer && b.preMedicarePremiumMonthly > 0;
  const double premiumShare = quickCents(b.preMedicarePremiumMonthly / (hasSpouse ? 2 : 1));
  const auto person = [&](const char* id, const std::string& name, const std::string& dob) {
    Json p{{"id", id},
           {"name", name},
           {"dateOfBirth", dob},
           {"rmdStartAge", statutoryRmdStartAge(dob)},
           // Medicare's premiums are charged from 65, and the Medical screen keeps their lines.
           {"chargeMedicareFrom65", true}};
    if (employerCover) p["preMedicareEmployerPremiumMonthly"] = premiumShare;
    return p;
  };
  Json individuals = Json::array({person("primary", b.primaryName, b.primaryDob)});
  if (hasSpouse) individuals.push_back(person("spouse", spouseLabel, *b.spouseDob));

  const Json costBasis = b.taxableCostBasis ? Json(*b.taxableCostBasis) : Json(nullptr);
  Json investments = Json::array();
  const std::vector<RapidReadyAccount> noAccounts;
  const auto& accounts = b.accounts ? *b.accounts : noAccounts;
  for (size_t i = 0; i < accounts.size(); ++i) {
    const RapidReadyAccount& acct = accounts[i];
    Json inv{{"id", "stmt" + std::to_string(i + 1)},
             {"description", acct.description},
             {"bucket", acct.bucket},
             {"balance", roundHalfUp(acct.balance)},
             {"ratePerYear", kQuickGrowth},
             {"ownedBy", std::string(toString(acct.ownedBy))}};
    if (acct.bucket == "taxable") inv["costBasis"] = costBasis;
    investments.push_back(std::move(inv));
  }
  if (accounts.empty() || b.totalSavings > 0) {
    const QuickEmployerPlan employer = quickEmployerPlan(b.sector);
    const auto split = [&](const char* id, const char* description, const char* bucket, double share,
                           const char* owner) {
      return Json{{"id", id},
                  {"description", description},
                  {"bucket", bucket},
                  {"balance", roundHalfUp(b.totalSavings * share)},
                  {"ratePerYear", kQuickGrowth},
                  {"ownedBy", owner}};
    };
    Json taxable = split("taxable1", "Taxable Brokerage", "taxable", kQuickSplitTaxable, couple ? "joint" : "primary");
    taxable["costBasis"] = costBasis;
    investments.push_back(std::move(taxable));
    investments.push_back(split("trad1", "Traditional IRA", "traditional-ira", kQuickSplitTraditional, "primary"));
    investments.push_back(split("k401_1", employer.label, employer.bucket, kQuickSplitEmployerPlan, "primary"));
    investments.push_back(split("roth1", "Roth IRA", "roth-ira", kQuickSplitRoth, "primary"));
  }

  // A stream that would end before it starts (wages of someone already retired) is left out.
  Json income = Json::array();
  const auto stream = [&](const std::string& id, const std::string& description, const std::string& attributedTo,
                          double monthly, int64_t startYear, std::optional<int64_t> stopYear, const char* escalation,
                          const char* taxTreatment, std::optional<std::string> category) {
    if (stopYear && *stopYear < startYear) return;
    income.push_back(Json{{"kind", "recurring"},
                          {"id", id},
                          {"description", description},
                          {"attributedTo", attributedTo},
                          {"monthlyAmountTodayDollars", monthly},
                          {"startYear", startYear},
                          {"stopYear", stopYear ? Json(*stopYear) : Json(nullptr)},
                          {"escalation", Json{{"kind", escalation}}},
                          {"taxTreatment", taxTreatment},
                          {"category", category ? Json(*category) : Json(nullptr)}});
  };
  // The wages take the ids of the Income screen's salary boxes: the plan opens on that
  // screen's by-source view, which shows each person's salary and when it stops.
  stream("inc-primary-salary", b.primaryName + " income", "primary", roundHalfUp(b.annualIncome / 12), Y, R - 1,
         "inflation", "ordinary", "employment");
  if (couple && b.spouseAnnualIncome.value_or(0) > 0)
    stream("inc-spouse-salary", spouseLabel + " income", "spouse", roundHalfUp(*b.spouseAnnualIncome / 12), Y, R - 1,
           "inflation", "ordinary", "employment");
  if (b.monthlyPension > 0) {
    const char* label = b.sector == RapidReadySector::federal   ? "FERS pension"
                        : b.sector == RapidReadySector::teacher ? "TRS pension"
                                                                : "Pension";
    stream("pension1", label, "primary", b.monthlyPension, R, std::nullopt, "inflation", "ordinary", "pension");
  }
  // 5 U.S.C. 8421: the FERS annuity supplement ends at 62.
  if (b.sector == RapidReadySector::federal && b.monthlyFersSupplement > 0)
    stream("fers_supp1", "FERS Annuity Supplement", "primary", b.monthlyFersSupplement, R,
           quickBirthYear(b.primaryDob) + 62, "none", "ordinary", "fers-supplement");
  if (couple && b.spouseMonthlyPension.value_or(0) > 0)
    stream("pension2", spouseLabel + " pension", "spouse", *b.spouseMonthlyPension, R, std::nullopt, "inflation",
           "ordinary", "pension");
  if (b.monthlySocialSecurity > 0)
    stream("ss1", "Social Security", "primary", b.monthlySocialSecurity, R, std::nullopt, "ssa-cola", "social-security",
           std::nullopt);
  if (couple && b.spouseMonthlySocialSecurity.value_or(0) > 0)
    stream("ss2", spouseLabel + " Social Security", "spouse", *b.spouseMonthlySocialSecurity, R, std::nullopt,
           "ssa-cola", "social-security", std::nullopt);
  if (b.extraIncomes) {
    size_t n = 0;
    for (const auto& x : *b.extraIncomes) {
      if (!(x.monthly > 0)) continue;
      stream("intake_income" + std::to_string(++n), x.description, std::string(toString(x.attributedTo)),
             roundHalfUp(x.monthly), Y, std::nullopt, "inflation", "ordinary", x.category);
    }
  }

  const double annualLiving = 12 * b.monthlySpending - (b.totalIncludesHousing ? 12 * b.housingMonthly : 0);
  Json budget = Json::array({Json{{"id", "budget1"},
                                  {"category", "Other"},
                                  {"description", "General living expenses"},
                                  {"amount", quickCents(std::max(0.0, annualLiving) / 12)},
                                  {"frequency", "monthly"},
                                  {"inflationApplies", true},
                                  {"priority", "Required"},
                                  {"retirementAmount", nullptr},
                                  {"startYear", nullptr},
                                  {"stopYear", nullptr}}});

  Json homes = Json::array();
  Json rentedHome = nullptr;
  if (b.housing == RapidReadyHousing::own && b.housingMonthly > 0)
    homes.push_back(Json{{"id", "home1"},
                         {"description", "Home"},
                         {"currentValue", 0},
                         {"costBasis", 0},
                         {"ongoingCosts", Json::array({Json{{"id", "home1-cost"},
                                                            {"description", "Mortgage, tax, insurance and upkeep"},
                                                            {"amount", b.housingMonthly},
                                                            {"frequency", "monthly"},
                                                            {"inflationApplies", true},
                                                            {"priority", "Required"}}})}});
  if (b.housing == RapidReadyHousing::rent && b.housingMonthly > 0)
    rentedHome = Json{{"id", "rented1"},
                      {"description", "Home"},
                      {"monthlyRent", b.housingMonthly},
                      {"rentInflationRate", kQuickRentInflation},
                      {"ongoingCosts", Json::array()}};

  // The Medical screen's own Part B and Part D lines, so that it shows what is charged.
  const auto medicare = [&](const std::string& list) {
    const auto line = [&](const char* part, const char* description, double amount) {
      return Json{{"id", std::string("med-medicare-part-") + part + "-" + list},
                  {"description", description},
                  {"amount", amount},
                  {"frequency", "monthly"},
                  {"inflationApplies", false},
                  {"priority", "Required"},
                  {"ssDeduction", true}};
    };
    return Json::array({line("b", "Medicare B", s.partBMonthly), line("d", "Medicare D", kQuickPartDMonthly)});
  };

  const std::string coverage(toString(b.preMedicareCoverage));
  Json settings{{"detailLevel", std::string(toString(b.detailLevel))},
                {"expenseEntry", Json{{"depth", std::string(toString(b.expenseDepth))},
                                      {"totalIncludesHousing", b.totalIncludesHousing}}},
                {"incomeEntry", Json{{"depth", "sources"}}},
                {"assetEntry", Json{{"depth", "pots"}}},
                {"medicalEntry", Json{{"depth", "simple"}, {"preMedicareCoverage", coverage}}},
                {"housingEntry", Json{{"depth", "simple"}}}};
  if (b.preMedicareCoverage == RapidReadyCoverage::aca)
    settings["acaSubsidy"] = Json{{"enabled", true},
                                  {"householdSize", couple ? 2 : 1},
                                  {"benchmarkPremiumMonthly", kQuickAcaBenchmarkMonthly},
                                  {"enhancedSubsidies", false}};
  if (b.preMedicareCoverage == RapidReadyCoverage::cobra)
    settings["cobra"] = Json{{"enabled", true},
                             {"startYear", R},
                             {"months", kQuickCobraMonths},
                             {"monthlyPremiumTodayDollars", kQuickCobraMonthly}};
  if (b.preMedicareOop > 0) settings["preMedicareOopAnnualTodayDollars"] = b.preMedicareOop;

  Json in = Json::object();
  in["meta"] = Json{{"schemaVersion", kSchemaVersion},
                    {"planName", couple ? b.primaryName + " & " + spouseLabel : b.primaryName + "'s Plan"},
                    {"createdAt", s.now},
                    {"updatedAt", s.now},
                    {"importedFromXlsm", nullptr},
                    {"isExample", false}};
  in["individuals"] = std::move(individuals);
  in["investments"] = std::move(investments);
  in["income"] = std::move(income);
  in["budget"] = std::move(budget);
  in["homes"] = std::move(homes);
  in["rentedHome"] = std::move(rentedHome);
  in["medical"] = Json{{"combined", Json::array()},
                       {"individual1", medicare("individual1")},
                       {"individual2", couple ? medicare("individual2") : Json::array()}};
  in["settings"] = std::move(settings);
  in["taxes"] = Json{{"filingStatus", couple ? "MarriedFilingJointly" : "Single"},
                     {"state", b.state},
                     {"county", nullptr},
                     {"city", nullptr}};
  in["retirement"] =
      Json{{"startYear", R},
           {"targetReturn", quickRate(kQuickGrowth)},
           {"inflation", quickRate(kQuickInflation)},
           {"socialSecurityCola", quickRate(kQuickCola)},
           {"withdrawalStrategy",
            Json{{"kind", "fixedOrder"}, {"order", Json::array({"taxable", "traditional-ira", "401k", "roth-ira"})}}},
           {"spendingPolicy", toJson(defaultSpendingPolicy())},
           {"employerHealthCoverage", b.preMedicareCoverage == RapidReadyCoverage::employer}};
  return parsePlanDocument(in, ctx);
}

}  // namespace vel::plan
