/*
 * Rewrites a copy of a plan document so that projecting it shows one funding option under the
 * chosen stresses. careVariantPlan makes its edits in a fixed order: returns and crash, the lump
 * sum sale, the care event, the policies, then the death of the insured. The existing policies and
 * scenarios are read into a Cover before the scenario list is replaced, because the links between
 * them are lost after that. Records it adds carry ids built from the option's key.
 */
#include "care/variants.hpp"

#include <algorithm>
#include <set>
#include <string>

#include "projection/model.hpp"

namespace vel::care {
namespace {

const char* personId(CarePerson p) { return p == CarePerson::primary ? "primary" : "spouse"; }

// A recorded kind decides alone; the key is consulted only for options without one. The answer
// controls both the premium stress and the lump sum sale.
bool traditionalLike(const FundingOption& o) {
  if (o.kind) return *o.kind == refdata::FundingOptionKind::traditional;
  return o.key == "traditional" || o.key == "partial";
}

// A null or a value of another type gets the fallback as well as a missing key, so no type error
// is thrown.
double numberOr(const Json& j, const char* key, double fallback) {
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<double>() : fallback;
}

// Creates the list when the key is missing and replaces a value that is not an array, so callers
// can loop or append without checking.
Json& listAt(Json& plan, const char* key) {
  Json& list = plan[key];
  if (!list.is_array()) list = Json::array();
  return list;
}

// Every rate of a schedule moved by `delta`, none below 0.
void shiftSchedule(Json& schedule, double delta) {
  if (!schedule.is_object()) return;
  const auto shifted = [delta](const Json& rate) {
    // A rate that is not a number counts as 0. A rate of 0.01 moved by -0.03 stops at 0.
    return std::max(0.0, (rate.is_number() ? rate.get<double>() : 0) + delta);
  };
  // The two lists are shifted only where present, while the default rate is written even if it was
  // missing. Any other kind is handled as a single rate.
  if (schedule.value("kind", "") == "perYear") {
    for (const char* list : {"ratesByYearOffset", "ratesBeforeStart"})
      if (auto it = schedule.find(list); it != schedule.end() && it->is_array())
        for (auto& r : *it) r = shifted(r);
    schedule["defaultRate"] = shifted(schedule.value("defaultRate", Json(0)));
  } else {
    schedule["ratePerYear"] = shifted(schedule.value("ratePerYear", Json(0)));
  }
}

// Folds several policies into one set of terms, because the comparison uses a single care event
// with one benefit, one limit and one waiting period.
struct Cover {
  double monthly = 0;
  double lifetimeMax = 0;
  bool unlimited = false;  // some policy has no lifetime maximum
  std::optional<double> rider;
  bool anyRider = false;
  double waitingDays = 0;
  bool any = false;

  // Benefits add up, while growth takes the lowest rate and waiting the longest. A policy of 5,000
  // a month, 180,000 maximum, 3% growth and 90 days, joined by one of 2,000 without maximum,
  // growth or wait, gives 7,000, unlimited, 0% and 90 days.
  void add(double monthlyBenefit, std::optional<double> max, std::optional<double> growth, double days) {
    monthly += monthlyBenefit;
    if (max) lifetimeMax += *max;
    else unlimited = true;
    // A policy without a rider holds the combined growth at 0.
    const double g = growth.value_or(0);
    // The first policy sets the value, so `any` may change only at the end of this method; rider
    // is empty until then.
    rider = any ? std::min(*rider, g) : g;
    // Keeps apart a combined growth of 0 and no rider at all, which is written as null.
    anyRider = anyRider || growth.has_value();
    waitingDays = any ? std::max(waitingDays, days) : days;
    any = true;
  }
};

// Unlike numberOr, keeps a missing value distinct from 0: a policy without a maximum is unlimited,
// not worthless.
std::optional<double> optionalNumber(const Json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number()) return std::nullopt;
  return it->get<double>();
}

}  // namespace

double afterTaxFunds(const Json& plan) {
  // An overdrawn cash account lowers the total, which can therefore be 0 or less.
  double total = 0;
  if (auto it = plan.find("investments"); it != plan.end() && it->is_array())
    for (const auto& inv : *it)
      if (inv.value("bucket", "") == "taxable") total += numberOr(inv, "balance", 0);
  if (auto it = plan.find("cashAccounts"); it != plan.end() && it->is_array())
    for (const auto& cash : *it) total += numberOr(cash, "balance", 0);
  return total;
}

double deathBenefitAfterCare(const FundingOption& option, double insuranceBenefitsPaid) {
  if (!option.deathBenefit) return 0;
  // An unset flag counts as reduced by care.
  if (!option.deathBenefitReducedByCare.value_or(true)) return *option.deathBenefit;
  // 200,000 less 150,000 paid leaves 50,000; payments above the death benefit leave 0, not a debt.
  return std::max(0.0, *option.deathBenefit - insuranceBenefitsPaid);
}

Json careVariantPlan(const Json& original, const FundingOption& option, const CareComparisonArgs& args,
                     const VariantShape& shape) {
  Json plan = original;
  // Compiled from the original only to find the timing, so the stresses below do not move the care
  // years.
  const engine::EnginePlan compiled = engine::compilePlan(original);
  const CareTiming timing = careTiming(compiled, args.currentYear, args.forIndividual, args.scenario.durationYears);
  const std::string key = option.key;
  const std::string scenarioId = "ltc-compare-" + key;
  const std::string person = personId(args.forIndividual);

  double premium = option.annualPremium;
  // A stress of 0.5 turns a premium of 4,000 into 6,000.
  if (args.premiumStressPct && traditionalLike(option)) premium *= 1 + *args.premiumStressPct;

  // Top-level lists are added below, so no reference into the plan outlives a step
  // (adding a key to an ordered record moves its members).
  if (args.returnDeltaPct) {
    // Accounts with their own rate are moved in the loop below; those without one are not given
    // one.
    shiftSchedule(plan["retirement"]["targetReturn"], *args.returnDeltaPct);
    for (auto& inv : listAt(plan, "investments"))
      if (auto r = optionalNumber(inv, "ratePerYear")) inv["ratePerYear"] = std::max(0.0, *r + *args.returnDeltaPct);
  }
  if (args.careYearCrashPct) {
    Json& shocks = plan["retirement"]["marketShocks"];
    if (!shocks.is_array()) shocks = Json::array();
    // Joins any shocks already in the plan. It is added without looking at withCare, so variants
    // with and without care face the same crash.
    shocks.push_back(Json{{"year", timing.startYear}, {"dropPct", *args.careYearCrashPct}});
  }

  // A contract bought with a lump sum is paid from taxable and cash accounts only: the
  // Pension Protection Act's tax-free care benefit (IRC §7702B(e)) holds only for an
  // annuity bought with after-tax money, so retirement accounts stay whole. The gain
  // realised on the taxable shares sold is taxed in the year of purchase.
  if (option.lumpSumFromPortfolio && *option.lumpSumFromPortfolio > 0 && !traditionalLike(option)) {
    // With nothing to sell from, the balances stay as they are and no gain is recorded.
    if (const double funds = afterTaxFunds(plan); funds > 0) {
      // Every account gives up the same fraction: 50,000 out of 200,000 is 0.25. A lump sum at or
      // above the funds takes 99% of them.
      const double share = std::min(0.99, *option.lumpSumFromPortfolio / funds);
      double gain = 0;
      for (auto& inv : listAt(plan, "investments")) {
        if (inv.value("bucket", "") != "taxable") continue;
        const double balance = numberOr(inv, "balance", 0);
        // Capping the basis at the balance keeps the gain from going negative, and a missing basis
        // means no gain. A balance of 100,000 with a basis of 60,000 and a share of 0.25 adds a
        // gain of 10,000, leaving 75,000 and 45,000.
        const double basis = std::min(balance, optionalNumber(inv, "costBasis").value_or(balance));
        gain += (balance - basis) * share;
        inv["balance"] = balance * (1 - share);
        if (inv.contains("costBasis") && inv["costBasis"].is_number()) inv["costBasis"] = basis * (1 - share);
      }
      for (auto& cash : listAt(plan, "cashAccounts")) cash["balance"] = numberOr(cash, "balance", 0) * (1 - share);
      // The entry carries the gain for tax with a cash flow of 0, since the sale proceeds have
      // gone into the contract.
      if (gain > 0)
        listAt(plan, "income")
            .push_back(Json{{"kind", "lumpSum"},
                            {"id", "inc-compare-" + key},
                            {"description", option.label + " purchase: gain on taxable shares sold (comparison)"},
                            {"attributedTo", "joint"},
                            {"year", args.currentYear},
                            {"amountTodayDollars", gain},
                            {"cashFlowAmountTodayDollars", 0},
                            {"taxTreatment", "long-term-capital-gain"}});
    }
  }

  // The person's care already insured by a policy the household holds.
  std::set<std::string> referenced;
  // Gathers ids from all policies, whoever the scenario is for; the loop over scenarios narrows
  // them to this person.
  for (const auto& pol : listAt(plan, "policies"))
    if (auto ids = pol.find("ltcBenefitScenarioIds"); ids != pol.end() && ids->is_array())
      for (const auto& id : *ids)
        if (id.is_string()) referenced.insert(id.get<std::string>());
  std::set<std::string> insuredHere;
  Cover cover;
  // An option that pays no benefit (self-funding) adds no cover and leaves the
  // existing policies' limits as they are.
  if (option.monthlyBenefit > 0)
    cover.add(option.monthlyBenefit, option.lifetimeMaxBenefit, option.benefitInflationRider,
              static_cast<double>(option.eliminationPeriodDays));
  for (const auto& sc : listAt(plan, "ltcScenarios")) {
    const std::string id = sc.value("id", "");
    // A scenario without these fields counts as enabled and as the primary person's.
    if (!sc.value("enabled", true) || sc.value("forIndividual", "primary") != person) continue;
    if (!(numberOr(sc, "monthlyInsuranceBenefit", 0) > 0) || !referenced.count(id)) continue;
    insuredHere.insert(id);
    cover.add(numberOr(sc, "monthlyInsuranceBenefit", 0), optionalNumber(sc, "insuranceLifetimeMaxBenefit"),
              optionalNumber(sc, "benefitInflationRider"), numberOr(sc, "eliminationPeriodDays", 0));
  }

  Json scenarios = Json::array();
  if (shape.withCare) {
    scenarios.push_back(Json{
        {"id", scenarioId},
        {"description", args.scenario.label + " care event"},
        {"enabled", true},
        {"forIndividual", person},
        {"startAge", timing.startAge},
        {"durationYears", timing.yearsModeled},
        {"annualCostTodayDollars", args.scenario.annualCostTodayDollars},
        {"costInflationRate", args.careInflationPct},
        {"monthlyInsuranceBenefit", cover.monthly},
        {"eliminationPeriodDays", cover.waitingDays},
        {"benefitInflationRider", cover.anyRider ? Json(*cover.rider) : Json(nullptr)},
        {"insuranceLifetimeMaxBenefit", cover.any && !cover.unlimited ? Json(cover.lifetimeMax) : Json(nullptr)},
        {"medicaidBackstop", option.medicaidBackstop.value_or(false)},
        {"partnershipQualified", option.partnershipQualified.value_or(false)},
    });
  }
  // Replaces the whole list, so the household's own care events go too, the other person's
  // included. Without care it is left empty.
  plan["ltcScenarios"] = scenarios;

  for (auto& pol : listAt(plan, "policies")) {
    Json& ids = pol["ltcBenefitScenarioIds"];
    if (!ids.is_array()) ids = Json::array();
    // Decided before the ids are overwritten, since the old ids are the only link to the cover
    // counted above.
    bool insuredThisCare = false;
    for (const auto& id : ids)
      if (id.is_string() && insuredHere.count(id.get<std::string>())) insuredThisCare = true;
    // The scenarios it named are gone; it points at the comparison event or at nothing.
    ids = insuredThisCare && shape.withCare ? Json::array({scenarioId}) : Json::array();
  }
  // Added after the loop above, which would otherwise clear this policy's link. It does not depend
  // on withCare: the premium is owed even if care never comes.
  if (premium > 0) {
    Json endYear = nullptr;
    // The first premium falls in the current year, so 10 years from 2025 end in 2034. Without a
    // number of years the end stays null.
    if (option.premiumYears) endYear = args.currentYear + *option.premiumYears - 1;
    listAt(plan, "policies")
        .push_back(Json{
            {"id", "pol-compare-" + key},
            {"description", option.label + " (comparison)"},
            {"cashValue", 0},
            {"growthRatePerYear", 0},
            {"moneyType", "after-tax"},
            {"ownedBy", "joint"},
            {"premiumAmount", premium},
            {"premiumFrequency", "annual"},
            {"chargePremiumToBudget", true},
            {"premiumEndYear", endYear},
            {"waivePremiumWhileOnClaim", true},
            {"ltcBenefitScenarioIds", shape.withCare ? Json::array({scenarioId}) : Json::array()},
        });
  }

  if (shape.survivorDeathBenefit) {
    // An amount of 0 adds no policy, but the death below still takes place. The policy itself
    // costs nothing here because the option's premium is already charged above.
    if (*shape.survivorDeathBenefit > 0)
      listAt(plan, "termLife")
          .push_back(Json{
              {"id", "term-compare-" + key},
              {"description", option.label + " death benefit (comparison)"},
              {"insured", person},
              {"faceAmount", *shape.survivorDeathBenefit},
              {"coverageEndYear", nullptr},
              {"annualPremium", 0},
              {"chargePremiumToBudget", false},
              {"owner", "joint"},
              {"inForce", true},
          });
    // The cast drops a fraction of a year: care from 2032 lasting 2.5 years puts the death in
    // 2034.
    plan["retirement"]["survivorScenario"] =
        Json{{"deceasedId", person},
             {"deceasedYear", timing.startYear + static_cast<int64_t>(args.scenario.durationYears)},
             {"applySSASurvivorBenefit", true}};
  }
  return plan;
}

}  // namespace vel::care
