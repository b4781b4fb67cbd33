#include "plan/assumptions.hpp"

#include <fmt/format.h>
#include <cmath>

#include "lib/error.hpp"
#include "lib/text.hpp"
#include "plan/blank.hpp"

namespace vel::plan {

std::string assumptionPercent(double fraction) {
  const double p = fraction * 100;
  return (std::floor(p) == p ? jsNumberText(p) : toFixed(p, 1)) + "%";
}

std::string assumptionMoney(double amount) {
  if (!(amount > 0)) return "$0";
  if (amount >= 1e6) {
    std::string m = toFixed(amount / 1e6, 1);
    if (m.size() > 2 && m.substr(m.size() - 2) == ".0") m.resize(m.size() - 2);
    return "$" + m + "M";
  }
  if (amount >= 1000) return "$" + jsNumberText(roundHalfUp(amount / 1000)) + "k";
  return "$" + jsNumberText(roundHalfUp(amount));
}

std::string assumptionCount(size_t n) {
  if (n == 0) return "None";
  return std::to_string(n) + (n == 1 ? " entry" : " entries");
}

namespace {

const std::string kNone = "None";
std::string onOff(bool on) { return on ? "On" : kNone; }

std::string rateText(const RateSchedule& r) {
  if (const auto* c = std::get_if<ConstantRate>(&r.value)) return assumptionPercent(c->ratePerYear) + "/yr";
  if (std::holds_alternative<PerYearRate>(r.value)) return "varies by year";
  return "—";
}

std::string bucketShort(Bucket b) {
  switch (b) {
    case Bucket::taxable: return "Taxable";
    case Bucket::traditional_ira: return "Trad IRA";
    case Bucket::roth_ira: return "Roth IRA";
    case Bucket::_401k: return "401k";
    case Bucket::roth_401k: return "Roth 401k";
    case Bucket::annuity_cash_value: return "Annuity";
    case Bucket::hsa: return "HSA";
    case Bucket::tsp: return "TSP";
    case Bucket::roth_tsp: return "Roth TSP";
    case Bucket::_403b: return "403b";
    case Bucket::roth_403b: return "roth403b";
    case Bucket::_457b: return "457b";
    case Bucket::roth_457b: return "roth457b";
    case Bucket::sep_ira: return "SEP-IRA";
    case Bucket::simple_ira: return "SIMPLE";
    case Bucket::_529: return "529";
  }
  return "";
}

std::string filingShort(FilingStatus s) {
  switch (s) {
    case FilingStatus::MarriedFilingJointly: return "MFJ";
    case FilingStatus::Single: return "Single";
    case FilingStatus::HeadOfHousehold: return "HoH";
    case FilingStatus::MarriedFilingSeparately: return "MFS";
  }
  return "";
}

std::string withdrawalText(const WithdrawalStrategy& w) {
  if (std::holds_alternative<YearlyOverrideWithdrawal>(w.value)) return "Per-year order";
  if (std::holds_alternative<BracketTargetingWithdrawal>(w.value)) return "Bracket-fill";
  const auto& order = std::get<FixedOrderWithdrawal>(w.value).order;
  std::string out;
  for (size_t i = 0; i < order.size() && i < 3; ++i) out += (i ? "→" : "") + bucketShort(order[i]);
  if (order.size() > 3) out += "…";
  return out;
}

std::string policyText(const SpendingPolicy& p) {
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, FourPercentRuleSpending>) return "4% rule";
        else if constexpr (std::is_same_v<T, VpwSpending>) return "VPW";
        else if constexpr (std::is_same_v<T, GuytonKlingerSpending>) return "Guardrails";
        else if constexpr (std::is_same_v<T, ConsumptionSmoothingSpending>)
          return "Smoothed " + assumptionMoney(v.standardPerAdultYearToday) + "/yr per adult";
        else if constexpr (std::is_same_v<T, AdaptiveStandardSpending>)
          return "Adaptive " + assumptionMoney(v.standardPerAdultYearToday) + "/yr per adult, cuts capped at " +
                 assumptionPercent(v.maxCutPct);
        else if constexpr (std::is_same_v<T, RiskBasedSpending>)
          return "Risk-based rails, cut at " + assumptionPercent(v.cutTriggerRisk) + " risk / raise at " +
                 assumptionPercent(v.raiseTriggerRisk) + ", on " +
                 (v.cutScope == RiskCutScope::wholeBudget ? "total spending" : "discretionary spending");
        else return "Fixed";
      },
      p.value);
}

std::string threeRates(double a, double b, double c) {
  return assumptionPercent(a) + "/" + assumptionPercent(b) + "/" + assumptionPercent(c);
}

const Json* at(const Json& j, std::initializer_list<const char*> keys) {
  const Json* cur = &j;
  for (const char* k : keys) {
    if (!cur->is_object()) return nullptr;
    auto it = cur->find(k);
    if (it == cur->end()) return nullptr;
    cur = &*it;
  }
  return cur;
}

std::string refYear(const Json& ref, std::initializer_list<const char*> keys) {
  if (const Json* y = at(ref, keys); y && y->is_number()) return jsNumberText(y->get<double>());
  if (const Json* y = at(ref, {"taxYear"}); y && y->is_number()) return jsNumberText(y->get<double>());
  return "—";
}

template <class F>
double sumInvestments(const Plan& p, F f) {
  double s = 0;
  for (const auto& i : p.investments) s += f(i);
  return s;
}

size_t medicalLines(const Plan& p) {
  size_t n = 0;
  for (const auto* list : {&p.medical.combined, &p.medical.individual1, &p.medical.individual2})
    for (const auto& m : *list) n += m.amount > 0;
  return n;
}

using E = AssumptionEntry;
using P = const Plan&;
using R = const Json&;

std::vector<AssumptionEntry> build() {
  std::vector<E> c;
  auto add = [&](E e) { c.push_back(std::move(e)); };
  // Plan-wide: core levers.
  add({"inflation", "Inflation rate", "wide", "core", "Plan model", "/settings#pa-rates", "plan", true, false, false,
       "Inflation raises every cost and every inflation-linked income; a point more over thirty years is a third more "
       "spending.",
       [](P p, R) { return rateText(p.retirement.inflation); }});
  add({"ror", "Target return (ROR)", "wide", "core", "Plan model", "/settings#pa-rates", "plan", true, false, false,
       "The return of accounts without their own rate drives how long the money lasts more than any other single "
       "figure.",
       [](P p, R) { return rateText(p.retirement.targetReturn); }});
  add({"withdrawal-order", "Withdrawal order", "wide", "core", "Spending & withdrawal", "/withdrawal-strategy", "plan",
       true, false, false, "The order accounts are drawn decides which taxes fall in which years.",
       [](P p, R) { return withdrawalText(p.retirement.withdrawalStrategy); }});
  add({"spending-policy", "Spending policy", "wide", "core", "Spending & withdrawal", "/withdrawal-strategy", "plan",
       true, false, false, "How spending responds to markets decides whether a bad decade is survived.",
       [](P p, R) { return policyText(p.retirement.spendingPolicy); }});
  add({"protect-essentials", "Protect essential spending", "wide", "core", "Spending & withdrawal",
       "/withdrawal-strategy", "plan", true, false, false,
       "In a short year, discretionary lines are cut before essentials.",
       [](P p, R) { return onOff(p.retirement.protectEssentials.value_or(false)); }});
  add({"set-aside", "Money set aside", "wide", "core", "Spending & withdrawal", "/withdrawal-strategy", "plan", true,
       false, false, "A reserve the projection never spends, kept for emergencies or heirs.", [](P p, R) {
         return p.retirement.setAsideTodayDollars > 0
                    ? assumptionMoney(p.retirement.setAsideTodayDollars) + " (today's money)"
                    : kNone;
       }});
  add({"spending-phase-curve", "Retirement spending shape", "wide", "core", "Budget", "/budget", "plan", true, false,
       false, "Most households spend less on discretionary items as they age.", [](P p, R) {
         return p.retirement.spendingPhaseCurve.hasValue() && p.retirement.spendingPhaseCurve->enabled
                    ? std::string("Go-go / slow-go / no-go")
                    : kNone;
       }});
  add({"asset-class-rates", "Asset-class rates", "wide", "core", "Plan model", "/settings#pa-asset-rates", "plan",
       false, true, false, "Accounts with an allocation or glidepath grow at the mix of these rates.", [](P p, R) {
         const auto& r = p.retirement.assetClassRates;
         return r ? threeRates(r->stocks, r->bonds, r->cash) : threeRates(0.075, 0.04, 0.02);
       }});
  add({"asset-class-volatility", "Asset-class volatility", "wide", "core", "Plan model",
       "/settings#pa-asset-volatility", "plan", false, true, false,
       "Derived Monte Carlo volatility comes from these figures.", [](P p, R) {
         const auto& v = p.retirement.assetClassVolatility;
         return v ? threeRates(v->stocks, v->bonds, v->cash) : threeRates(0.18, 0.06, 0.01);
       }});
  add({"investment-fees", "Investment fees", "wide", "core", "Assets", "/assets", "plan", false, true, false,
       "Fees come off growth every year and compound like returns, in reverse.", [](P p, R) {
         double weight = 0, total = 0;
         for (const auto& i : p.investments)
           if (i.balance > 0) {
             weight += i.balance;
             total += i.balance * i.expenseRatio.value_or(0);
           }
         const double fee = (weight > 0 ? total / weight : 0) + p.retirement.advisoryFeeRate.value_or(0);
         return fee > 0 ? assumptionPercent(fee) + "/yr" : kNone;
       }});
  // Analysis and display.
  add({"monte-carlo", "Monte Carlo", "wide", "analysis", "What If Explorer", "/what-if?tab=monteCarlo", "plan", false,
       false, false, "The number of paths and the volatility set how wide the range of outcomes is.", [](P p, R) {
         const auto& m = p.settings.monteCarlo;
         std::string out = std::to_string(m.nPaths) + " paths · ";
         out += m.stdDevSource == StdDevSource::derived ? "derived from allocations"
                                                        : assumptionPercent(m.stdDev) + " volatility";
         out += " · ";
         out += m.returnModel == ReturnModel::normal ? "normal" : "bootstrap";
         return out;
       }});
  add({"retirement-timing-scanner", "Retirement timing scanner", "wide", "analysis", "Retirement Timing",
       "/retirement-timing", "plan", false, true, false, "The range of retirement years the timing sweep compares.",
       [](P p, R) {
         const auto& s = p.settings;
         auto range = [](const YearRange& r) { return std::to_string(r.fromYear) + "–" + std::to_string(r.toYear); };
         if (s.retirementTimingMode == RetirementTimingMode::staggered) {
           if (!s.retirementTimingStaggeredRange) return std::string("Staggered, default range");
           return "Staggered · you " + range(s.retirementTimingStaggeredRange->primary) + " · spouse " +
                  range(s.retirementTimingStaggeredRange->spouse);
         }
         return s.retirementTimingRange ? "Same year · " + range(*s.retirementTimingRange) : kNone;
       }});
  add({"display-mode", "Display mode", "wide", "analysis", "Dashboard", "/", "plan", false, true, false,
       "Amounts shown in future dollars or in today's money; the plan itself does not change.",
       [](P p, R) { return std::string(p.settings.displayMode == DisplayMode::today ? "Today's $" : "Nominal"); }});
  add({"emergency-fund-target", "Emergency fund target", "wide", "analysis", "Plan model", "/settings", "plan", false,
       false, false, "Months of essential spending the cash reserve is measured against.",
       [](P p, R) { return jsNumberText(p.settings.emergencyFundTargetMonths) + " mo"; }});
  add({"cc-high-apr-threshold", "High-interest card threshold", "wide", "analysis", "Plan model", "/settings", "plan",
       false, true, false, "Cards at or above this rate are flagged as expensive debt.",
       [](P p, R) { return assumptionPercent(p.settings.ccHighAprThreshold); }});
  // Reference data.
  add({"tax-brackets", "Federal / state brackets", "wide", "refdata", "Reference Data", "/reference-data", "global",
       false, false, false, "Every tax figure comes from these tables unless the plan overrides them.", [](P p, R ref) {
         const auto& o = p.settings.referenceDataUpdates.overrides;
         bool overridden = !o.states.empty();
         if (o.federal) overridden = overridden || toJson(*o.federal).size() > 0;
         return refYear(ref, {"taxYear"}) + (overridden ? " (overridden)" : "");
       }});
  add({"ss-cola", "SS COLA", "wide", "refdata", "Plan model", "/settings#pa-rates", "global", false, false, false,
       "Social Security grows each year by its cost-of-living adjustment.",
       [](P p, R) { return rateText(p.retirement.socialSecurityCola); }});
  add({"irmaa-tables", "IRMAA / OBBBA / ACA tables", "wide", "refdata", "Reference Data", "/reference-data", "global",
       false, true, false, "Medicare surcharges and marketplace credits follow these thresholds.", [](P p, R ref) {
         const auto& o = p.settings.referenceDataUpdates.overrides;
         const bool overridden = o.irmaa && toJson(*o.irmaa).size() > 0;
         return refYear(ref, {"irmaa", "year"}) + (overridden ? " (overridden)" : "");
       }});
  // Accumulation.
  add({"contributions", "Account contributions", "accum", "", "Assets", "/assets", "plan", true, false, false,
       "What is saved before retirement is the cheapest money the plan will ever have.", [](P p, R) {
         const double s = sumInvestments(p, [](const Investment& i) { return i.annualContribution; });
         return s > 0 ? assumptionMoney(s) + "/yr" : kNone;
       }});
  add({"employer-match", "Employer match", "accum", "", "Assets", "/assets", "plan", false, false, false,
       "Matched contributions are an immediate return on saving.", [](P p, R) {
         const double s = sumInvestments(p, [](const Investment& i) { return i.employerMatchTodayDollars; });
         return s > 0 ? assumptionMoney(s) + "/yr" : kNone;
       }});
  add({"allocation", "Allocation / glidepath", "accum", "", "Assets", "/assets", "plan", false, false, false,
       "An allocation sets an account's return from the asset-class rates instead of one fixed rate.", [](P p, R) {
         size_t n = 0;
         for (const auto& i : p.investments) n += (i.allocation.has_value() || i.glidepath.has_value());
         return n > 0 ? std::to_string(n) + " set" : kNone;
       }});
  add({"children", "Children & college", "accum", "", "Individuals", "/individuals", "plan", false, false, false,
       "College costs arrive in a few heavy years.", [](P p, R) {
         const size_t n = p.children.size();
         return n == 0 ? kNone : std::to_string(n) + (n == 1 ? " child" : " children");
       }});
  add({"catch-up", "Age-50 catch-up", "accum", "", "Assets", "/assets", "plan", false, true, false,
       "Catch-up contributions raise the limits in the last working years.", [](P p, R) {
         bool any = false;
         for (const auto& i : p.investments) any = any || i.applyAgeBasedCatchUp;
         return onOff(any);
       }});
  add({"surplus-bucket", "Surplus savings bucket", "accum", "", "Assets", "/assets", "plan", false, true, false,
       "Where spare cash goes before retirement.",
       [](P p, R) { return bucketShort(p.retirement.surplusSavingsBucket); }});
  add({"ss-earnings-limit", "SS earnings-test limit", "accum", "", "Income", "/income", "plan", false, true, false,
       "Work income above this limit withholds Social Security before full retirement age.",
       [](P p, R) { return assumptionMoney(p.retirement.ssaEarningsTestAnnualLimit); }});
  add({"ss-earnings-limit-fra-year", "SS earnings-test limit (FRA year)", "accum", "", "Income", "/income", "plan",
       false, true, true, "The higher limit of the year full retirement age is reached.",
       [](P p, R) { return assumptionMoney(p.retirement.ssaEarningsTestFraYearLimit); }});
  add({"prior-magi", "Pre-retirement MAGI", "accum", "", "Plan model", "/settings#pa-prior-magi", "plan", false, true,
       false, "Medicare surcharges look back two years at income.", [](P p, R) {
         const size_t n = p.retirement.priorYearMagi.size();
         return n > 0 ? std::to_string(n) + " yr" : kNone;
       }});
  // Pre-Medicare.
  add({"esi", "Employer health coverage", "pre65", "", "Medical", "/medical#pa-medical-people", "plan", false, false,
       true, "Employer cover keeps Medicare premiums out of the working years.",
       [](P p, R) { return onOff(p.retirement.employerHealthCoverage); }});
  add({"aca", "ACA subsidy", "pre65", "", "Medical", "/medical#pa-medical-people", "plan", true, false, false,
       "The premium tax credit depends on income, so withdrawals before 65 change what cover costs.",
       [](P p, R) { return onOff(p.settings.acaSubsidy.enabled); }});
  add({"cobra", "COBRA bridge", "pre65", "", "Medical", "/medical#pa-medical-people", "plan", false, false, false,
       "Continuation cover can bridge the first months after leaving work.",
       [](P p, R) { return onOff(p.settings.cobra.enabled); }});
  add({"pre-med-oop", "Pre-Medicare out-of-pocket", "pre65", "", "Medical", "/medical#pa-medical-people", "plan", false,
       false, false, "Deductibles and co-pays before Medicare are often underestimated.", [](P p, R) {
         const double v = p.settings.preMedicareOopAnnualTodayDollars;
         return v > 0 ? assumptionMoney(v) + "/yr" : kNone;
       }});
  // Medicare.
  add({"medicare-premiums", "Medicare premium lines", "med", "", "Medical", "/medical?tab=medicare", "plan", false,
       false, false, "Part B and D premiums, and any surcharge, are a lifelong cost.", [](P p, R) {
         const size_t n = medicalLines(p);
         return n == 0 ? kNone : std::to_string(n) + (n == 1 ? " line" : " lines");
       }});
  add({"health-inflation", "Health inflation", "med", "", "Medical", "/medical#pa-health-inflation", "plan", true,
       false, false, "Medical costs have grown faster than prices in general.",
       [](P p, R) { return assumptionPercent(p.retirement.healthInflationRate) + "/yr"; }});
  add({"va-defer", "VA Part B/D deferral", "med", "", "Medical", "/medical?tab=va", "plan", false, true, false,
       "Veterans with VA care may skip parts of Medicare and their premiums.", [](P p, R) {
         bool any = false;
         for (const auto& i : p.individuals)
           any = any || i.vaCoverage.defersMedicarePartB || i.vaCoverage.defersMedicarePartD;
         return onOff(any);
       }});
  // Required distributions.
  add({"roth-conversion", "Roth conversion", "rmd", "", "Roth conversion", "/roth-conversion", "plan", true, false,
       false, "Converting in low-tax years can shrink later required distributions and surcharges.", [](P p, R) {
         const auto& r = p.retirement.rothConversion;
         if (r.strategy == RothConversionStrategy::fillBracket) return "Fill " + assumptionPercent(r.targetRate);
         if (r.strategy == RothConversionStrategy::fillIrmaaThreshold)
           return "IRMAA tier " + std::to_string(r.targetIrmaaTier);
         return kNone;
       }});
  add({"roth-conversion-window", "Roth conversion years", "rmd", "", "Roth conversion", "/roth-conversion", "plan",
       true, false, false, "The years in which conversions run.", [](P p, R) {
         const auto& r = p.retirement.rothConversion;
         if (r.strategy == RothConversionStrategy::none) return kNone;
         const int64_t from = r.startYear.value_or(p.retirement.startYear);
         return r.stopYear ? std::to_string(from) + "–" + std::to_string(*r.stopYear)
                           : "From " + std::to_string(from) + ", every year with room";
       }});
  add({"rmd-age", "RMD start age", "rmd", "", "Individuals", "/individuals", "plan", false, false, false,
       "Required distributions force taxable income from this age.", [](P p, R) {
         if (p.individuals.empty()) return kNone;
         std::string out;
         for (const auto& i : p.individuals)
           out += (out.empty() ? "" : " / ") + std::to_string(statutoryRmdStartAge(i.dateOfBirth));
         return out;
       }});
  add({"qcd", "QCD", "rmd", "", "Taxes", "/taxes?tab=adjustments#pa-qcd", "plan", false, false, false,
       "Gifts straight from an IRA count toward required distributions without being taxed.", [](P p, R) {
         return p.retirement.qcd.enabled ? "On (" + assumptionMoney(p.retirement.qcd.annualAmount) + ")" : kNone;
       }});
  add({"tax-exempt-interest", "Tax-exempt interest", "rmd", "", "Taxes", "/taxes#pa-tax-exempt", "plan", false, false,
       true, "Tax-free interest still counts toward Social Security taxation and surcharges.", [](P p, R) {
         const double v = p.retirement.taxExemptInterestAnnualTodayDollars;
         return v > 0 ? assumptionMoney(v) + "/yr" : kNone;
       }});
  add({"survivor-scenario", "Survivor scenario", "surv", "", "Individuals", "/individuals", "plan", true, false, false,
       "After the first death the survivor files as single on less income.", [](P p, R) {
         return p.retirement.survivorScenario
                    ? "On (" + std::to_string(p.retirement.survivorScenario->deceasedYear) + ")"
                    : kNone;
       }});
  add({"ss-reduction", "SS trust-fund reduction", "surv", "", "Taxes", "/taxes?tab=adjustments#pa-ss-reduction", "plan",
       false, false, false, "A cut to Social Security if the trust fund runs short.", [](P p, R) {
         const auto& s = p.retirement.ssReduction;
         return s.enabled ? "On (−" + assumptionPercent(s.percentReduction) + ")" : kNone;
       }});
  add({"tax-loss-harvesting", "Tax-loss harvesting", "rmd", "", "Taxes", "/taxes?tab=adjustments#pa-tlh", "plan", false,
       false, true, "Realised losses shelter part of the gains.", [](P p, R) {
         const auto& t = p.retirement.taxLossHarvesting;
         return t.enabled ? "On (" + assumptionPercent(t.assumedOffsetRate) + " of LTCG)" : kNone;
       }});
  add({"gains-harvesting", "Gains harvesting", "rmd", "", "Taxes", "/taxes?tab=adjustments#pa-gains-harvesting", "plan",
       false, false, true, "Gains realised in the 0 % bracket step up the basis for free.",
       [](P p, R) { return onOff(p.retirement.gainsHarvesting.enabled); }});
  add({"survivor-benefit", "Survivor benefit %", "surv", "", "Income", "/income", "plan", false, true, false,
       "The share of a pension that continues to the surviving spouse.", [](P p, R) {
         double best = 0;
         for (const auto& s : p.income)
           if (const auto* r = std::get_if<RecurringIncome>(&s.value)) best = std::max(best, r->survivorBenefitPercent);
         return best > 0 ? "up to " + assumptionPercent(best) : kNone;
       }});
  // Estate.
  add({"bequest", "Bequest goal", "est", "", "Estate", "/estate", "plan", false, false, false,
       "An amount kept for heirs is money the plan may not spend.", [](P p, R) {
         return p.retirement.bequestGoal.enabled ? assumptionMoney(p.retirement.bequestGoal.amountTodayDollars) : kNone;
       }});
  add({"heir-rate", "Heir assumed tax rate", "est", "", "Estate", "/estate", "plan", false, true, false,
       "Heirs pay tax on inherited pre-tax money; this rate values it.",
       [](P p, R) { return assumptionPercent(p.retirement.heirAssumedTaxRate); }});
  add({"inherited-ira", "Inherited-IRA 10-yr", "est", "", "Assets", "/assets", "plan", false, true, false,
       "Inherited accounts must be emptied on a schedule.", [](P p, R) {
         size_t n = 0;
         for (const auto& i : p.investments) n += i.inheritedInfo.has_value();
         return n > 0 ? std::to_string(n) : kNone;
       }});
  add({"estate-exemption", "Estate exemption", "est", "", "Reference Data", "/reference-data", "global", false, true,
       false, "Estates below the exemption owe no federal estate tax.", [](P, R ref) {
         const Json* v = at(ref, {"federal", "estateExemption", "perIndividual"});
         return v && v->is_number() ? assumptionMoney(v->get<double>()) : std::string("$13.99M");
       }});
  // Foundation.
  add({"start-year", "Retirement start year", "wide", "foundation", "Individuals", "/individuals#pa-start-year", "plan",
       true, false, false, "Each year of work is a year more of saving and a year less of drawing.",
       [](P p, R) { return std::to_string(p.retirement.startYear); }});
  add({"horizon", "Planning horizon", "wide", "foundation", "Plan model", "/settings#pa-horizon", "plan", false, false,
       false, "The plan must last to the end of the horizon.",
       [](P p, R) { return std::to_string(p.retirement.horizonYears) + " yr"; }});
  add({"filing-status", "Filing status", "wide", "foundation", "Taxes", "/taxes#pa-filing-status", "plan", false, false,
       false, "Brackets, deductions and thresholds all follow the filing status.",
       [](P p, R) { return filingShort(p.taxes.filingStatus); }});
  add({"mfs-lived-apart", "Lived apart all year", "wide", "foundation", "Taxes", "/taxes#pa-filing-status", "plan",
       false, true, false, "Separate filers who lived apart are treated more like single filers.", [](P p, R) {
         if (p.taxes.filingStatus != FilingStatus::MarriedFilingSeparately) return kNone;
         return std::string(p.taxes.mfsLivedApartAllYear ? "lived apart" : "lived together");
       }});
  add({"resident-state", "Resident state", "wide", "foundation", "Taxes", "/taxes#pa-resident-state", "plan", false,
       false, false, "State income tax can be the difference between two otherwise equal plans.",
       [](P p, R) { return p.taxes.state; }});
  add({"local-tax", "County / city tax", "wide", "foundation", "Taxes", "/taxes#pa-local-tax", "plan", false, true,
       false, "Some counties and cities tax income too.", [](P p, R) {
         if (p.taxes.county && p.taxes.city) return std::string("county + city");
         if (p.taxes.county) return std::string("county");
         if (p.taxes.city) return std::string("city");
         return kNone;
       }});
  add({"alt-local-tax", "Alternative local tax", "wide", "foundation", "Taxes", "/taxes#pa-local-tax", "plan", false,
       true, false, "A flat local levy such as a property tax.",
       [](P p, R) { return onOff(p.taxes.alternativeLocalTax.enabled); }});
  add({"itemized-deductions", "Itemized deductions", "wide", "foundation", "Taxes", "/taxes", "plan", false, true,
       false, "Itemizing helps only when it beats the standard deduction.",
       [](P p, R) { return onOff(p.taxes.itemizedDeductions.enabled); }});
  add({"budget-inflation-mode", "Budget inflation mode", "wide", "core", "Budget", "/budget", "plan", false, true,
       false, "Whether every budget line follows inflation or each line decides.", [](P p, R) {
         return std::string(p.retirement.budgetInflationMode == BudgetInflationMode::uniform ? "Uniform" : "Per-line");
       }});
  add({"sim-from-current", "Pre-retirement simulation", "accum", "", "Assets", "/assets", "plan", false, true, false,
       "Projecting the working years shows how the savings build up.",
       [](P p, R) { return onOff(p.retirement.simulateFromCurrentYear); }});
  add({"retired-as-of", "Retired-as-of date", "accum", "", "Individuals", "/individuals", "plan", false, true, false,
       "A person already retired has no working years left to project.", [](P p, R) {
         size_t n = 0;
         for (const auto& i : p.individuals) n += i.retiredAsOf.has_value();
         return n > 0 ? std::to_string(n) + " set" : kNone;
       }});
  // The plan's data.
  auto data = [&](const char* id, const char* name, const char* screen, const char* to, bool isNew,
                  std::string (*value)(P, R)) {
    add({id, name, "wide", "data", screen, to, "plan", false, false, isNew,
         "Itemized entries, edited on their own screen.", value});
  };
  data("data-income", "Income streams", "Income", "/income", false,
       [](P p, R) { return assumptionCount(p.income.size()); });
  data("data-budget", "Budget line items", "Budget", "/budget", false,
       [](P p, R) { return assumptionCount(p.budget.size()); });
  data("data-onetime", "One-time events", "Budget", "/budget", false,
       [](P p, R) { return assumptionCount(p.oneTimeEvents.size()); });
  data("data-homes", "Home(s)", "Housing", "/housing", false, [](P p, R) { return assumptionCount(p.homes.size()); });
  data("data-rentals", "Rental properties", "Rental Property", "/rental", false,
       [](P p, R) { return assumptionCount(p.rentals.size()); });
  data("data-vehicles", "Vehicles", "Vehicle", "/vehicle", false,
       [](P p, R) { return assumptionCount(p.vehicles.size()); });
  data("data-ltc", "LTC scenarios", "Long-Term Care", "/ltc-funding#pa-ltc-scenarios", false,
       [](P p, R) { return assumptionCount(p.ltcScenarios.size()); });
  data("data-term-life", "Term life insurance", "Assets", "/assets", false, [](P p, R) {
    size_t n = 0;
    double face = 0;
    for (const auto& t : p.termLife)
      if (t.inForce) {
        ++n;
        face += t.faceAmount;
      }
    return n == 0 ? kNone : assumptionCount(n) + " · " + assumptionMoney(face);
  });
  data("data-rented-home", "Rented home", "Housing", "/housing", false,
       [](P p, R) { return p.rentedHome ? std::string("Renting") : kNone; });
  data("data-dependents", "Supported relatives", "Individuals", "/individuals", false,
       [](P p, R) { return assumptionCount(p.dependents.size()); });
  data("data-policies", "Insurance policies", "Assets", "/assets", false,
       [](P p, R) { return assumptionCount(p.policies.size()); });
  data("data-equity", "Equity compensation grants", "Assets", "/assets", false,
       [](P p, R) { return assumptionCount(p.equityGrants.size()); });
  data("data-lifetime-gifts", "Lifetime gifts", "Estate", "/estate", true,
       [](P p, R) { return assumptionCount(p.lifetimeGifts.size()); });
  data("data-heirs", "Heirs", "Estate", "/estate", true, [](P p, R) { return assumptionCount(p.heirs.size()); });
  data("data-trusts", "Trusts", "Estate", "/estate", true, [](P p, R) { return assumptionCount(p.trusts.size()); });
  data("data-cash", "Cash accounts", "Assets", "/assets", false,
       [](P p, R) { return assumptionCount(p.cashAccounts.size()); });
  data("data-payment", "Payment types", "Payment Types", "/accounts", false,
       [](P p, R) { return assumptionCount(p.accounts.cards.size() + p.accounts.bankAccounts.size()); });
  return c;
}

}  // namespace

const std::vector<AssumptionEntry>& assumptionCatalog() {
  static const std::vector<AssumptionEntry> catalog = build();
  return catalog;
}

std::vector<const AssumptionEntry*> visibleAssumptions(bool hideUnavailable) {
  std::vector<const AssumptionEntry*> out;
  for (const auto& e : assumptionCatalog())
    if (!(hideUnavailable && e.id == "data-payment")) out.push_back(&e);
  return out;
}

}  // namespace vel::plan
