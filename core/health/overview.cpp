// The setup checklist and the overview figures. Money in the checklist is whole
// dollars with comma grouping; a rate is a percentage with one decimal.
#include "health/overview.hpp"

#include <algorithm>
#include <exception>
#include <variant>

#include "health/plan_quantities.hpp"
#include "health/summaries.hpp"
#include "lib/json.hpp"
#include "lib/text.hpp"
#include "plan/values.hpp"
#include "projection/conversion_window.hpp"

namespace vel::health {
namespace {

// Takes a fraction, not a percentage: 0.065 becomes "6.5%". Passing a value already in percent
// would show it a hundred times too large.
std::string pct(double fraction) { return toFixed(fraction * 100, 1) + "%"; }

// A figure appears only when the schedule holds a ConstantRate. Any other kind reads "varies by
// year", even if its rates happen to be equal.
std::string scheduleText(const plan::RateSchedule& r) {
  if (const auto* c = std::get_if<plan::ConstantRate>(&r.value)) return pct(c->ratePerYear);
  return "varies by year";
}

std::string onOff(bool on) { return on ? "On" : "Off"; }

// An empty name falls back to the id's text, so a row label or a joined list of people has no
// blank entry.
std::string nameOf(const plan::Individual& i) { return i.name.empty() ? std::string(plan::toString(i.id)) : i.name; }

// Returns a pointer into the plan itself, valid only while that plan lives and its list is
// unchanged. No match gives null, which the survivor row handles by showing the id instead.
const plan::Individual* personById(const plan::Plan& p, plan::IndividualId id) {
  for (const plan::Individual& i : p.individuals)
    if (i.id == id) return &i;
  return nullptr;
}

// Plain digits without grouping, so 2045 stays "2045" and not "2,045". The rows also use it for
// ages, month counts, path counts and tier numbers.
std::string year(int64_t y) { return std::to_string(y); }

std::string filingText(plan::FilingStatus s) { return std::string(plan::toString(s)); }

std::string withdrawalText(const plan::WithdrawalStrategy& w) {
  if (std::holds_alternative<plan::FixedOrderWithdrawal>(w.value)) return "Fixed order";
  if (std::holds_alternative<plan::YearlyOverrideWithdrawal>(w.value)) return "Yearly overrides";
  // The two kinds tested above have returned by now, so this get expects bracket targeting. A
  // further kind of strategy needs its own test before this line, or std::get throws
  // std::bad_variant_access. A fillThroughRate of 0.22 reads "fill 22%".
  const auto& b = std::get<plan::BracketTargetingWithdrawal>(w.value);
  return "Bracket targeting (fill " + toFixed(b.fillThroughRate * 100, 0) + "%)";
}

std::string spendingText(const plan::SpendingPolicy& s) {
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        // The tests run at compile time because each policy type has its own fields: v.initialRate
        // compiles only in the branch of the type that has it. The final else takes whatever is
        // not named above, so a new policy without a branch would still compile and be shown as
        // the fixed budget.
        if constexpr (std::is_same_v<T, plan::FourPercentRuleSpending>)
          return "4% rule (" + toFixed(v.initialRate * 100, 1) + "% initial)";
        else if constexpr (std::is_same_v<T, plan::VpwSpending>) return "VPW (age-based)";
        else if constexpr (std::is_same_v<T, plan::GuytonKlingerSpending>)
          return "Guyton-Klinger (±" + toFixed(v.adjustmentPct * 100, 0) + "%)";
        else if constexpr (std::is_same_v<T, plan::ConsumptionSmoothingSpending>)
          return "Living Standard (consumption smoothing)";
        else if constexpr (std::is_same_v<T, plan::RiskBasedSpending>) return "Risk-based (adjusts to measured risk)";
        else if constexpr (std::is_same_v<T, plan::AdaptiveStandardSpending>)
          return "Adaptive standard (cuts capped at " + pct(v.maxCutPct) + ")";
        else return "Fixed (line-item budget)";
      },
      s.value);
}

// The custom label counts only for the type `other`; a label left on another type is ignored.
std::string altTaxKind(const plan::AlternativeLocalTax& t) {
  if (t.type == plan::AlternativeLocalTaxType::other) return t.customLabel.empty() ? "other" : t.customLabel;
  return std::string(plan::toString(t.type));
}

// Keeps the part of a code before its first underscore: "AB_12" gives "AB". Without an underscore,
// find returns npos and substr keeps the whole code.
std::string prefix(const std::string& code) { return code.substr(0, code.find('_')); }

// Holds views, not strings, which works because kSectionScreens fills them from literals that last
// as long as the program.
struct SectionScreen {
  std::string_view name, href, key;
};

// The key must match, character for character, the one under which the visibility map is saved; a
// mismatch finds no map and the screen then counts as having nothing hidden. The name also becomes
// part of the row key, as in "hiddenSections-Income", and the array order is the row order.
constexpr SectionScreen kSectionScreens[] = {
    {"Income", "/income", "velmoor:income-section-prefs:v1"},
    {"Assets", "/assets", "velmoor:assets-section-prefs:v1"},
    {"Budget", "/budget", "velmoor:budget-section-prefs:v1"},
    {"Housing", "/housing", "velmoor:housing-section-prefs:v1"},
    {"Estate", "/estate", "velmoor:estate-section-prefs:v1"},
};

}  // namespace

// Built on the first call and kept for the program's life, so callers may hold the reference.
// planSetupSummary repeats these names as literals in its add calls; renaming a group here means
// renaming it there too, or its rows belong to no listed group.
const std::vector<std::string>& setupGroups() {
  static const std::vector<std::string> groups = {"People",    "Assumptions",     "Strategies",   "Analysis",
                                                  "Scenarios", "Estate & giving", "Pre-Medicare", "Hidden & set aside"};
  return groups;
}

// A subset with an order of its own: Scenarios comes before Analysis here, the reverse of the
// screen. People, Assumptions and the hidden items are left out.
const std::vector<std::string>& setupReportGroups() {
  static const std::vector<std::string> groups = {"Strategies", "Scenarios", "Analysis", "Estate & giving",
                                                  "Pre-Medicare"};
  return groups;
}

// Rows come out in the order of the add calls, which follows setupGroups, so moving a block moves
// its rows. A feature that is off still gets a row, with `active` false. The exceptions are the
// conversion-years row and the per-screen hidden-section rows, which exist only when they apply.
std::vector<SetupRow> planSetupSummary(const plan::Plan& p, std::string_view today, const SectionMaps& storedSections) {
  std::vector<SetupRow> rows;
  // Group and href arrive as views and are copied into strings, so the returned rows own their
  // text and do not depend on the plan or the literals.
  const auto add = [&](std::string key, std::string_view group, std::string label, std::string value, bool active,
                       std::string_view href) {
    rows.push_back({std::move(key), std::string(group), std::move(label), std::move(value), active, std::string(href)});
  };
  const plan::RetirementSettings& r = p.retirement;
  const plan::PlanSettings& s = p.settings;
  // The last year counts the start year as the first: a start in 2030 with a 30-year horizon ends
  // in 2059, not 2060.
  const int64_t last = lastPlanYear(p);
  const auto& survivor = r.survivorScenario;

  for (const plan::Individual& i : p.individuals) {
    // The survivor scenario gives one person an earlier or later death year; anyone else is taken
    // to the plan's last year. The optional is tested before it is read, since most of this row
    // must also work without a scenario.
    const bool deceased = survivor && survivor->deceasedId == i.id;
    const int64_t deathYear = deceased ? survivor->deceasedYear : last;
    // Either age can be absent, and then a dash is printed instead. The age at death is a plain
    // difference of years: born in 1960 with a death year of 2055 gives 95, whatever the birthday.
    const auto ageToday = ageOnDate(i.dateOfBirth, today);
    const auto ageThen = ageIn(i, deathYear);
    add("person-" + std::string(plan::toString(i.id)), "People", nameOf(i),
        "Born " + i.dateOfBirth + " · age " + (ageToday ? year(*ageToday) : "—") + " · target death year " +
            year(deathYear) + " at age " + (ageThen ? year(*ageThen) : "—") + " (" +
            (deceased ? "survivor scenario" : "plan horizon") + ")",
        true, "/individuals");
  }

  add("timing", "Assumptions", "Retirement timing",
      "Retires " + year(r.startYear) + " · " + year(r.horizonYears) + "-yr horizon (" + year(r.startYear) + "–" +
          year(last) + ")",
      true, "/settings");
  add("rates", "Assumptions", "Rates",
      scheduleText(r.targetReturn) + " return · " + scheduleText(r.inflation) + " inflation · " +
          scheduleText(r.socialSecurityCola) + " COLA",
      true, "/settings");
  add("healthInfl", "Assumptions", "Health-cost inflation", pct(r.healthInflationRate), true, "/settings");
  add("filing", "Assumptions", "Filing & state", filingText(p.taxes.filingStatus) + " · " + p.taxes.state, true,
      "/taxes");
  add("deductions", "Assumptions", "Deductions",
      p.taxes.itemizedDeductions.enabled ? "Itemized (max of itemized vs standard)" : "Standard deduction", true,
      "/taxes");
  const plan::AlternativeLocalTax& alt = p.taxes.alternativeLocalTax;
  // The amount is brought to a yearly figure before it is shown. No frequency multiplier is
  // passed, and the week interval is cast because annualAmount takes whole weeks. While the tax is
  // off, a stored amount stays out of the text.
  add("altLocalTax", "Assumptions", "Alternative local tax",
      alt.enabled
          ? "On — " + altTaxKind(alt) + " (" +
                dollars(annualAmount(alt.amount, alt.frequency, std::nullopt,
                                     alt.weekInterval ? std::optional<int64_t>(static_cast<int64_t>(*alt.weekInterval))
                                                      : std::nullopt)) +
                "/yr)"
          : "Off",
      alt.enabled, "/taxes");
  add("emergencyFund", "Assumptions", "Emergency fund target",
      jsNumberText(s.emergencyFundTargetMonths) + " months of essentials", true, "/settings");
  add("ccHighApr", "Assumptions", "High-interest card threshold", pct(s.ccHighAprThreshold) + " APR or above", true,
      "/settings");

  add("withdrawal", "Strategies", "Withdrawal strategy", withdrawalText(r.withdrawalStrategy), true,
      "/withdrawal-strategy");
  add("spending", "Strategies", "Spending policy", spendingText(r.spendingPolicy), true, "/settings");
  // A missing advisory rate counts as zero. Expense ratios are only tested for being present,
  // since they belong to single accounts: a 0.01 advisory rate with one such account reads "1.0%
  // advisory + per-account expense ratios set".
  const double advisory = r.advisoryFeeRate.value_or(0);
  const bool ratios = std::any_of(p.investments.begin(), p.investments.end(),
                                  [](const plan::Investment& i) { return i.expenseRatio.value_or(0) > 0; });
  std::vector<std::string> fees;
  if (advisory > 0) fees.push_back(pct(advisory) + " advisory");
  if (ratios) fees.push_back("per-account expense ratios set");
  add("feeDrag", "Strategies", "Investment fee drag", fees.empty() ? "Not modeled" : joinTexts(fees, " + "),
      !fees.empty(), "/assets");
  add("tlh", "Strategies", "Tax-loss harvesting", onOff(r.taxLossHarvesting.enabled), r.taxLossHarvesting.enabled,
      "/taxes");
  add("harvesting", "Strategies", "Gains harvesting", onOff(r.gainsHarvesting.enabled), r.gainsHarvesting.enabled,
      "/taxes");
  // The curve is optional, so its presence must be tested before `enabled` is read. A curve that
  // is stored but disabled reads "Off".
  const bool curve = r.spendingPhaseCurve.hasValue() && r.spendingPhaseCurve->enabled;
  add("phaseCurve", "Strategies", "Spending phase curve", curve ? "On (spending varies by retirement phase)" : "Off",
      curve, "/budget");
  // One figure for the household: amounts of 100,000 and 50,000 show as $150,000. A person without
  // an amount yields a null pointer and adds nothing.
  double qlac = 0;
  for (const plan::Individual& i : p.individuals)
    if (const double* q = i.qlacExcludedAmount.value()) qlac += *q;
  add("qlac", "Strategies", "QLAC set-aside", qlac > 0 ? dollars(qlac) + " excluded from RMD base" : "None", qlac > 0,
      "/individuals");
  const plan::RothConversionSettings& roth = r.rothConversion;
  // `converting` tests for anything but none, while the text below names two strategies and calls
  // the rest "Off". Adding a strategy means adding its wording too, or the row would be active and
  // read "Off".
  const bool converting = roth.strategy != plan::RothConversionStrategy::none;
  add("roth", "Strategies", "Roth conversions",
      roth.strategy == plan::RothConversionStrategy::fillBracket ? "On — fill to " + pct(roth.targetRate) + " bracket"
      : roth.strategy == plan::RothConversionStrategy::fillIrmaaThreshold
          ? "On — fill to IRMAA tier " + year(roth.targetIrmaaTier)
          : std::string("Off"),
      converting, "/roth-conversion");
  // This row depends on conversions being on. It is active only if a start or stop year was set,
  // so a window that comes from defaults is described but not marked as a choice.
  if (converting)
    add("roth-window", "Strategies", "Conversion years", engine::describeRothConversion(p),
        roth.startYear.has_value() || roth.stopYear.has_value(), "/roth-conversion");
  add("qcd", "Strategies", "QCD (charitable)", r.qcd.enabled ? "On (" + dollars(r.qcd.annualAmount) + "/yr)" : "Off",
      r.qcd.enabled, "/taxes");

  // Either kind of range counts as a run. The mode only adds ", staggered" and has no effect on
  // the text while neither range exists.
  const bool ranged = s.retirementTimingRange.has_value() || s.retirementTimingStaggeredRange.has_value();
  add("timingScanner", "Analysis", "Retirement timing scanner",
      ranged
          ? std::string("Run") + (s.retirementTimingMode == plan::RetirementTimingMode::staggered ? ", staggered" : "")
          : "Not run",
      ranged, "/retirement-timing");
  // The plan's own volatility is printed only when it is not derived from the allocations, so a
  // stored stdDev that is not the chosen source does not appear. A return model other than normal
  // reads as the bootstrap.
  const plan::MonteCarloSettings& mc = s.monteCarlo;
  add("monteCarlo", "Analysis", "Monte Carlo",
      year(mc.nPaths) + " paths · " +
          (mc.stdDevSource == plan::StdDevSource::derived ? std::string("volatility from account allocations")
                                                          : pct(mc.stdDev) + " volatility") +
          " · " + (mc.returnModel == plan::ReturnModel::normal ? "normal draws" : "historical bootstrap"),
      true, "/what-if?tab=monteCarlo");
  const plan::RefDataOverrides& o = s.referenceDataUpdates.overrides;
  std::vector<std::string> overridden;
  // An override object can exist without any field set, so its JSON form is measured: zero fields
  // means nothing is overridden. States are counted by entry; federal fields plus two states read
  // "Overridden: federal, 2 state(s)".
  if (o.federal && plan::toJson(*o.federal).size() > 0) overridden.push_back("federal");
  if (o.irmaa && plan::toJson(*o.irmaa).size() > 0) overridden.push_back("IRMAA");
  if (!o.states.empty()) overridden.push_back(year(static_cast<int64_t>(o.states.size())) + " state(s)");
  add("refDataOverrides", "Analysis", "Reference-data overrides",
      overridden.empty() ? "Using bundled defaults" : "Overridden: " + joinTexts(overridden, ", "), !overridden.empty(),
      "/settings");

  // The scenario holds an id, not a person. If nobody in the plan has that id, the lookup is null
  // and the row shows the id's text rather than dereferencing it.
  const plan::Individual* deceased = survivor ? personById(p, survivor->deceasedId) : nullptr;
  add("survivor", "Scenarios", "Survivor / death year",
      survivor ? (deceased ? nameOf(*deceased) : std::string(plan::toString(survivor->deceasedId))) + " predeceases " +
                     year(survivor->deceasedYear)
               : "Not modeled",
      survivor.has_value(), "/what-if?tab=survivor");
  std::vector<std::string> retired;
  for (const plan::Individual& i : p.individuals)
    if (i.retiredAsOf) retired.push_back(nameOf(i) + " " + i.retiredAsOf->substr(0, 4));
  add("retiredStatus", "Scenarios", "Retired as of", retired.empty() ? "Not yet retired" : joinTexts(retired, " · "),
      !retired.empty(), "/individuals");
  std::vector<std::string> care;
  // Disabled events stay in the plan but are not listed. The person appears by id here, not by
  // name as in the rows above.
  for (const plan::LtcScenario& l : p.ltcScenarios)
    if (l.enabled)
      care.push_back(std::string(plan::toString(l.forIndividual)) + " at " + year(l.startAge) + " (" +
                     year(l.durationYears) + " yr)");
  add("ltc", "Scenarios", "Long-term care events", care.empty() ? "None modeled" : joinTexts(care, " · "),
      !care.empty(), "/medical");
  const plan::SsReduction& cut = r.ssReduction;
  add("ssReduction", "Scenarios", "SS trust-fund cut",
      cut.enabled ? "On — " + pct(cut.percentReduction) + " from " + year(cut.startYear) : "Off", cut.enabled,
      "/what-if?tab=trustFund");

  const plan::BequestGoal& goal = r.bequestGoal;
  add("bequest", "Estate & giving", "Bequest goal",
      goal.enabled ? "On (" + dollars(goal.amountTodayDollars) + " to " + std::string(plan::toString(goal.kind)) + ")"
                   : "Off",
      goal.enabled, "/estate");
  add("trusts", "Estate & giving", "Trusts",
      p.trusts.empty() ? "None" : year(static_cast<int64_t>(p.trusts.size())) + " configured", !p.trusts.empty(),
      "/estate");
  // Counts enabled gifts only: three gifts with one enabled read "1 active", and three disabled
  // ones read "None". Trusts, by contrast, are counted whenever they exist.
  const auto gifts = std::count_if(p.lifetimeGifts.begin(), p.lifetimeGifts.end(),
                                   [](const plan::LifetimeGift& g) { return g.enabled; });
  add("gifts", "Estate & giving", "Lifetime gifts", gifts ? year(gifts) + " active" : "None", gifts > 0, "/estate");

  add("aca", "Pre-Medicare", "ACA subsidy", onOff(s.acaSubsidy.enabled), s.acaSubsidy.enabled, "/medical");
  add("cobra", "Pre-Medicare", "COBRA", s.cobra.enabled ? "On (" + year(s.cobra.months) + " mo)" : "Off",
      s.cobra.enabled, "/medical");
  const double oop = s.preMedicareOopAnnualTodayDollars;
  add("preMedicareOop", "Pre-Medicare", "Out-of-pocket medical estimate",
      oop > 0 ? dollars(oop) + "/yr, today's $" : "Not modeled", oop > 0, "/medical");
  std::vector<std::string> va;
  for (const plan::Individual& i : p.individuals)
    if (i.vaCoverage.enabled) va.push_back(nameOf(i));
  add("vaCoverage", "Pre-Medicare", "VA health coverage", va.empty() ? "Off" : joinTexts(va, " · "), !va.empty(),
      "/individuals");

  std::vector<std::string> prompts;
  // Lists each stored answer without looking at its date, so a snooze remains here as long as its
  // entry does, whether or not isPromptSuppressed still holds it back.
  for (const plan::DismissedPrompt& d : s.dismissedPrompts)
    prompts.push_back(prefix(d.code) + " — " + (d.kind == plan::DismissedPromptKind::never ? "never ask" : "snoozed"));
  add("dismissedPrompts", "Hidden & set aside", "Plan Health prompts",
      prompts.empty() ? "None set aside" : joinTexts(prompts, " · "), !prompts.empty(), "/plan-health");
  add("hiddenFamilies", "Hidden & set aside", "Feature families hidden",
      s.hiddenFamilies.empty() ? "None" : joinTexts(s.hiddenFamilies, " · "), !s.hiddenFamilies.empty(),
      "/settings-app");
  bool anySection = false;
  for (const SectionScreen& screen : kSectionScreens) {
    // The first map found is used whole; the two are not merged. If the plan has an Income map
    // that shows everything, a stored Income map that hides a section is ignored. With neither map
    // the screen is skipped.
    const schema::OrderedMap<bool>* shown = s.screenSections.find(screen.key);
    if (!shown) shown = storedSections.find(screen.key);
    if (!shown) continue;
    std::vector<std::string> hidden;
    for (const auto& [section, visible] : *shown)
      if (!visible) hidden.push_back(section);
    // A map in which each section is visible gives no row and must not set anySection, or the "All
    // sections shown" row below would be lost.
    if (hidden.empty()) continue;
    anySection = true;
    add("hiddenSections-" + std::string(screen.name), "Hidden & set aside",
        std::string(screen.name) + " sections hidden", joinTexts(hidden, " · "), true, screen.href);
  }
  // Stands in for the per-screen rows when none was added, so the group still reports on sections.
  if (!anySection)
    add("hiddenSections", "Hidden & set aside", "Screen sections", "All sections shown", false, "/plan-data-hub");
  std::vector<std::string> cards;
  for (const std::string& id : s.hiddenDashboardSummaryCards) cards.push_back("card: " + id);
  add("hiddenDashboard", "Hidden & set aside", "Dashboard cards", cards.empty() ? "All shown" : joinTexts(cards, " · "),
      !cards.empty(), "/dashboard-widgets");
  return rows;
}

// `money` must hold a callable, since calling an empty std::function throws, and these calls lie
// outside the try block. Starting investments are summed as they stand, without conversion, while
// the later figures are converted by the year they belong to.
OverviewFigures overviewFigures(const plan::Plan& p, const engine::SimulationResult& result, const MoneyOfYear& money) {
  OverviewFigures out;
  for (const plan::Investment& i : p.investments) out.startingInvestments += i.balance;
  const engine::SimulationSummary& s = result.summary;
  out.peakNetWorth = {money(s.peakNetWorth, s.peakNetWorthYear), s.peakNetWorthYear};
  // The floor at zero applies after conversion, so a plan that ends in debt shows 0. The peak has
  // no such floor.
  out.terminalBalance = {std::max(0.0, money(s.terminalBalance, s.terminalYear)), s.terminalYear};
  // A funded ratio that cannot be computed is left empty, so the other figures still reach the
  // screen.
  try {
    out.fundedRatio = fundedRatio(p, result).ratio;
  } catch (const std::exception&) { out.fundedRatio = std::nullopt; }
  // Each year's tax is converted before it is added, because the factor differs by year. With
  // factors 1 and 0.75, two years of 10,000 give 17,500; a single conversion of the 20,000 could
  // not.
  for (const engine::YearResult& y : result.yearResults) out.totalTaxes += money(y.tax.total, y.year);
  return out;
}

}  // namespace vel::health
