// The client-tool registry, the strategy lens, the next-dollar steps and the objective
// verdict of an annuity purchase.
#include "health/guidance.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "health/coverage.hpp"
#include "health/prompts.hpp"
#include "lib/text.hpp"
#include "projection/compile.hpp"
#include "projection/result_checks.hpp"

namespace vel::health {

// ---- client tools -----------------------------------------------------------------

const std::vector<ClientTool>& clientTools() {
  // Built once on the first call and then shared by reference, so callers must not expect a fresh
  // copy. The order of entries matters: rankClientTools falls back to it when two tools tie.
  // Entries with both code lists empty match no finding, so they can only surface through that
  // ranking, with a count of 0.
  static const std::vector<ClientTool> tools = {
      {"ltc",
       "Long-Term Care",
       "/ltc-funding",
       {"G28_LTC_RISK_NOT_MODELED", "G66_MEDICAID_FLOOR_NOT_MODELED"},
       {"G28_LTC_RISK_NOT_MODELED"},
       "What a care event costs this household, and the four ways of paying for it."},
      {"survivor",
       "Survivor Protection",
       "/survivor-protection",
       {"G14_NO_SURVIVOR_SCENARIO", "G42_PENSION_NO_SURVIVOR_BENEFIT", "G43_WIDOWS_PENALTY",
        "I05_SURVIVOR_WITH_EARLY_SS"},
       {},
       "The cover needed at every death year, and what it would cost to buy."},
      {"lifetime-income",
       "Lifetime Income (annuities)",
       "/lifetime-income",
       {"G01_HIGH_WITHDRAWAL_RATE", "G02_SEQUENCE_RISK", "G03_PORTFOLIO_DEPLETED", "G11_HISTORICAL_SURVIVAL"},
       {},
       "How much of their spending is guaranteed, and what buying an annuity would trade away."},
      {"policy-comparison",
       "Compare spending policies",
       "/policy-comparison",
       {"G01_HIGH_WITHDRAWAL_RATE", "G04_THIN_TERMINAL_CUSHION", "I04_DYNAMIC_SPENDING_OVERRIDES_BUDGET",
        "I07_VPW_DEPLETES_BY_DESIGN", "I16_LIVING_STANDARD_STALE"},
       {},
       "What each way of deciding how much to spend would do to this plan, year by year."},
      {"term-vs-permanent",
       "Term vs Permanent",
       "/agency-life-insurance",
       {},
       {},
       "Where each kind of cover wins, stated as a stretch of years rather than one age."},
      {"roth",
       "Roth Conversion",
       "/roth-conversion",
       {"G48_ROTH_CONVERSION_HEADROOM", "G46_IRMAA_CLIFF_PROXIMITY", "G47_IRMAA_CLIFF_TRIM_OPPORTUNITY",
        "G07_ROTH_CONVERSION_TRIGGERS_IRMAA", "I03_ROTH_CONVERSION_DURING_MEDICARE", "G10_ALL_TAX_DEFERRED"},
       {},
       "Whether there is room to convert, what it would cost this year, and what it saves later."},
      {"asset-location",
       "Asset Location",
       "/asset-location",
       {"I01_ALLOCATION_OVERRIDES_TARGET_RETURN", "I02_ACCOUNT_HAS_BOTH_ALLOCATION_AND_RATE",
        "G19_TAXABLE_MISSING_COST_BASIS", "G09_LOW_ROTH_SHARE"},
       {},
       "Which holdings sit in which accounts, and what a different placement would be worth after tax."},
      {"contributions",
       "Contribution Decisions",
       "/contributions",
       {"I19_EMPLOYER_MATCH_LEFT_ON_TABLE", "I17_DEFERRAL_EXCEEDS_402G_NO_OVERFLOW", "I18_OVERFLOW_EXCEEDS_DEST_LIMIT",
        "G52_HSA_NOT_MAXED", "G50_HSA_SPENT_INSTEAD_OF_INVESTED"},
       {},
       "Match, catch-up, HSA and mega-backdoor room this year, against the limits."},
      {"surrender",
       "Insurance Surrender",
       "/insurance-surrender",
       {},
       {},
       "Whether a cash-value policy they already hold is worth keeping."},
  };
  return tools;
}

namespace {

// Exact, case-sensitive match by linear scan, which is enough for lists as short as the ones in
// the registry.
bool contains(const std::vector<std::string>& list, std::string_view item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

// Reads the "hidden" array from the settings. Settings that are not an object, lack the key or
// hold something other than an array give an empty list, meaning nothing is hidden. Ids are not
// checked against the registry; an unknown one simply matches no tool later on.
std::vector<std::string> hiddenClientTools(const Json& settings) {
  std::vector<std::string> out;
  const Json* hidden = nullptr;
  if (settings.is_object())
    if (auto it = settings.find("hidden"); it != settings.end()) hidden = &*it;
  if (!hidden || !hidden->is_array()) return out;
  for (const Json& id : *hidden) {
    // One bad entry voids the whole list, including ids already collected: ["ltc", 3] yields
    // nothing hidden, not just "ltc".
    if (!id.is_string()) return {};
    out.push_back(id.get<std::string>());
  }
  return out;
}

// Works on its own copy of the findings and returns it with the survivors in their original order.
// Only a hidden tool's suppresses list removes anything. A code that the tool merely answers
// stays, which is why the two lists are kept apart.
std::vector<Finding> suppressAnsweredFindings(std::vector<Finding> findings, const std::vector<std::string>& hidden) {
  for (const ClientTool& tool : clientTools())
    if (contains(hidden, tool.id))
      std::erase_if(findings, [&](const Finding& f) { return contains(tool.suppresses, f.code); });
  return findings;
}

// Returns copies in registry order. A code that no visible tool answers gives an empty vector.
std::vector<ClientTool> toolsAnsweringFinding(std::string_view code, const std::vector<std::string>& hidden) {
  std::vector<ClientTool> out;
  for (const ClientTool& tool : clientTools())
    if (!contains(hidden, tool.id) && contains(tool.answers, code)) out.push_back(tool);
  return out;
}

// Every visible tool is returned, even one that answers nothing, so the result works as a full
// menu with the most relevant tools first.
std::vector<RankedClientTool> rankClientTools(const std::vector<Finding>& findings,
                                              const std::vector<std::string>& hidden) {
  std::vector<RankedClientTool> out;
  for (const ClientTool& tool : clientTools()) {
    if (contains(hidden, tool.id)) continue;
    // Counts the tool's codes that occur among the findings, not the findings themselves. Three
    // findings sharing one code add 1, so a repeated finding cannot push a tool up the ranking.
    const auto answered = std::count_if(tool.answers.begin(), tool.answers.end(), [&](const std::string& code) {
      return std::any_of(findings.begin(), findings.end(), [&](const Finding& f) { return f.code == code; });
    });
    out.push_back({tool, static_cast<int64_t>(answered)});
  }
  // The sort has to be stable: tools with equal counts, including all those at 0, keep their
  // registry order and the menu does not shuffle between runs.
  std::stable_sort(out.begin(), out.end(),
                   [](const RankedClientTool& a, const RankedClientTool& b) { return a.answered > b.answered; });
  return out;
}

// ---- strategy lens ----------------------------------------------------------------

const std::vector<std::string>& strategyFindingCodes() {
  // Compare these as whole strings. The prefix alone does not identify a finding, since G10
  // appears here and in the tool registry with different endings.
  static const std::vector<std::string> codes = {"G05_SS_CLAIMED_EARLY",
                                                 "G07_ROTH_CONVERSION_TRIGGERS_IRMAA",
                                                 "G10_BEQUEST_SHORTFALL",
                                                 "G14_NO_SURVIVOR_SCENARIO",
                                                 "G24_FUTURE_RMD_FORECAST",
                                                 "G46_IRMAA_CLIFF_PROXIMITY",
                                                 "G47_IRMAA_CLIFF_TRIM_OPPORTUNITY",
                                                 "G48_ROTH_CONVERSION_HEADROOM",
                                                 "I03_ROTH_CONVERSION_DURING_MEDICARE",
                                                 "I05_SURVIVOR_WITH_EARLY_SS"};
  return codes;
}

const std::vector<LifePhaseLabel>& lifePhaseLabels() {
  static const std::vector<LifePhaseLabel> labels = {
      {LifePhaseKind::working, "Still working", "Earned income is still coming in."},
      {LifePhaseKind::bridge, "Before Social Security", "No earned income, and Social Security has not started."},
      {LifePhaseKind::benefits, "Social Security years", "Social Security is being paid."},
      {LifePhaseKind::rmd, "Required-withdrawal age",
       "Old enough that tax-deferred savings must pay out, if any remain."},
  };
  return labels;
}

namespace {

// The category's enum value is used directly as the array index, so byCategory must stay laid out
// in the order of the enum.
double incomeOf(const engine::YearResult& y, engine::IncomeCategory c) {
  return y.income.byCategory[static_cast<int>(c)];
}

// Income counted as not depending on markets or work: Social Security, pension, annuity and VA
// benefit. Wages are left out, so a working year can show a large income and still have little
// guaranteed.
double guaranteedOf(const engine::YearResult& y) {
  using engine::IncomeCategory;
  return incomeOf(y, IncomeCategory::socialSecurity) + incomeOf(y, IncomeCategory::pension) +
         incomeOf(y, IncomeCategory::annuity) + incomeOf(y, IncomeCategory::vaBenefit);
}

double withdrawalsOf(const engine::YearResult& y) {
  double total = 0;
  for (const double w : y.withdrawalsByBucket) total += w;
  return total;
}

// The tests run in order of precedence and the first hit wins. With a first RMD year of 2040, 2041
// is rmd even if wages and Social Security are both paid; in 2039 the same income gives benefits,
// because Social Security is tested before employment. Bridge is what remains, so it also covers a
// year with a pension but neither of those two. Without an RMD year the rmd phase never occurs.
LifePhaseKind phaseOf(const engine::YearResult& y, std::optional<int64_t> firstRmdYear) {
  if (firstRmdYear && y.year >= *firstRmdYear) return LifePhaseKind::rmd;
  if (incomeOf(y, engine::IncomeCategory::socialSecurity) > 0) return LifePhaseKind::benefits;
  if (incomeOf(y, engine::IncomeCategory::employment) > 0) return LifePhaseKind::working;
  return LifePhaseKind::bridge;
}

}  // namespace

// Condenses the simulation in separate passes: essentials floor, thinnest survivor year, life
// phases, then tax character. The money callback receives each amount together with its year, so
// amounts must be converted year by year before they are summed; converting a finished total would
// have no single year to use.
StrategyLens strategyLens(const plan::Plan& p, const engine::SimulationResult& result, int64_t currentYear,
                          const MoneyOfYear& money) {
  StrategyLens out;
  const engine::EnginePlan compiled = engine::compilePlan(p);
  const engine::EssentialsFloorCheck floor = engine::checkEssentialsFloor(
      compiled, compiled.costs, engine::resultRowFacts(result), result.summary.moneyLastedFullHorizon, currentYear);
  // Holds pointers into floor.years. They stay valid because floor is a const local that outlives
  // the phase loop, the only place that reads them.
  std::map<int64_t, const engine::EssentialsFloorYear*> floorByYear;
  for (const engine::EssentialsFloorYear& y : floor.years) {
    out.coverage.push_back({y.year, y.requiredDollars, y.floorHeld});
    floorByYear[y.year] = &y;
  }
  const auto coverage = guaranteedIncomeCoverage(p, result, currentYear);
  // An explicit JSON null marks that no coverage figure could be produced.
  out.floor = coverage ? toJson(*coverage) : Json(nullptr);

  for (const engine::YearResult& y : result.yearResults) {
    // A year counts only when both ratios exist, because the comparison below needs the worse of
    // the two.
    if (!y.survivorIncomeRatio || !y.survivorIncomeRatio->ifPrimaryDies || !y.survivorIncomeRatio->ifSpouseDies)
      continue;
    const double primary = *y.survivorIncomeRatio->ifPrimaryDies, spouse = *y.survivorIncomeRatio->ifSpouseDies;
    // Keeps the year whose weaker ratio is lowest. The strict comparison lets the earliest year
    // win a tie: with 0.6 and 0.9 in 2035, then 0.7 and 0.6 in 2040, both years have a worst case
    // of 0.6 and 2035 stays.
    if (!out.survivor || std::min(primary, spouse) < std::min(out.survivor->ifPrimaryDies, out.survivor->ifSpouseDies))
      out.survivor = SurvivorThinnest{y.year, primary, spouse};
  }

  const std::optional<int64_t> firstRmdYear = earliestRmdYear(p);
  // The phase being built. Until close runs, its "Annual" fields hold running sums, not averages.
  // The two extra totals stay in unconverted dollars because they are used only for a ratio.
  struct Running {
    LensPhase phase;
    double guaranteedRaw = 0, required = 0;
  };
  std::optional<Running> run;
  // Turns the sums into yearly averages, stores the phase and clears the slot. With no open phase
  // it does nothing. The divisor is at least 1, since a phase is opened and its first year counted
  // in the same loop pass.
  const auto close = [&] {
    if (!run) return;
    LensPhase& ph = run->phase;
    const double n = static_cast<double>(ph.yearCount);
    ph.guaranteedAnnual /= n;
    ph.withdrawalAnnual /= n;
    ph.conversionAnnual /= n;
    ph.needAnnual /= n;
    // A ratio of totals, not an average of yearly ratios: guaranteed income of 30,000 and 50,000
    // against 40,000 required in each year gives 80,000 / 80,000 = 1.0. If nothing was required
    // there is no meaningful ratio, so it is left empty instead of dividing by zero.
    ph.essentialsCoverage =
        run->required == 0 ? std::nullopt : std::optional<double>(run->guaranteedRaw / run->required);
    out.phases.push_back(std::move(ph));
    run.reset();
  };
  for (const engine::YearResult& y : result.yearResults) {
    const LifePhaseKind kind = phaseOf(y, firstRmdYear);
    // Phases are unbroken runs of years, so the same kind can appear more than once. Wages that
    // stop for two years and then resume give working, bridge, working.
    if (run && run->phase.kind != kind) close();
    if (!run) {
      run.emplace();
      run->phase.kind = kind;
      run->phase.fromYear = y.year;
    }
    LensPhase& ph = run->phase;
    // Overwritten each year, so it ends up as the last year of the run.
    ph.toYear = y.year;
    ++ph.yearCount;
    const double guaranteed = guaranteedOf(y);
    ph.guaranteedAnnual += money(guaranteed, y.year);
    ph.withdrawalAnnual += money(withdrawalsOf(y), y.year);
    ph.conversionAnnual += money(y.rothConversionAmount, y.year);
    // Taxes count as part of the need, because the household has to fund them on top of its
    // budget.
    ph.needAnnual += money(y.budget + y.tax.total, y.year);
    run->guaranteedRaw += guaranteed;
    // Years that the floor check does not list add nothing to the required total and cannot flag a
    // breach.
    if (const auto f = floorByYear.find(y.year); f != floorByYear.end()) {
      run->required += f->second->requiredDollars;
      if (!f->second->floorHeld) ph.anyFloorBreach = true;
    }
    if (y.shortOfFunds) ph.anyShortfall = true;
  }
  // The last phase has no change of kind after it to close it and would be lost without this call.
  // With no simulated years it is a no-op.
  close();

  TaxCharacter& t = out.taxCharacter;
  // Seeding every class with 0 makes unused ones show up in the result, and it guarantees that the
  // lookup below finds its entry: the pointer is dereferenced unchecked, so a new tax class must
  // be added to this list too.
  for (const char* cls : {"taxable", "ordinary-deferred", "roth", "hsa", "annuity", "529"}) t.drawByClass.set(cls, 0);
  for (const engine::YearResult& y : result.yearResults) {
    // The position in the array is the engine's Bucket value, which is what makes the cast below
    // valid.
    for (std::size_t b = 0; b < y.withdrawalsByBucket.size(); ++b) {
      const double amount = y.withdrawalsByBucket[b];
      if (amount == 0) continue;
      const double converted = money(amount, y.year);
      const auto cls = engine::taxClassId(engine::taxClassOf(static_cast<engine::Bucket>(b)));
      *t.drawByClass.find(cls) += converted;
      t.drawTotal += converted;
    }
    t.converted += money(y.rothConversionAmount, y.year);
    // Only years with an actual surcharge are counted. The first one met is kept as
    // firstIrmaaYear, which is the earliest as long as the results run in year order.
    if (y.irmaa.surchargeAnnual > 0) {
      ++t.irmaaYears;
      t.irmaaTotal += money(y.irmaa.surchargeAnnual, y.year);
      if (!t.firstIrmaaYear) t.firstIrmaaYear = y.year;
    }
    t.acaCreditTotal += money(y.acaSubsidyAnnual, y.year);
  }
  return out;
}

// ---- next-dollar guidance -----------------------------------------------------------

NextDollarRecommendation nextDollarRecommendation(const plan::Plan& p, const NextDollarAnswers& answers) {
  // Builds the steps in the order the reader should work through them: employer match, HSA, Roth
  // versus traditional, then taxable space. The match and taxable steps always appear, the HSA
  // step only on a yes, and the comparison is replaced by a single explanatory step when an
  // account type is missing.
  NextDollarRecommendation out;
  const auto step = [&](std::string label, std::string detail) {
    out.steps.push_back({std::move(label), std::move(detail)});
  };
  // An account is flagged when it offers a match, as a flat amount or as tiers, but has neither a
  // positive yearly contribution nor a contribution source. The test is for presence, not size:
  // any positive contribution clears the flag.
  const bool uncapturedMatch = std::any_of(p.investments.begin(), p.investments.end(), [](const plan::Investment& i) {
    const auto* tiers = i.employerMatchTiers.value();
    const bool match = i.employerMatchTodayDollars > 0 || (tiers && !tiers->empty());
    return match && !(i.annualContribution > 0) && !i.contributionSource.hasValue();
  });
  if (uncapturedMatch)
    step("An employer match isn't fully captured yet",
         "At least one account with an employer match doesn't show a contribution large enough to capture it. That "
         "match is additional money on top of whatever the Roth-vs-traditional answer below turns out to be.");
  else step("No uncaptured employer match", "The accounts entered don't show an employer match going uncaptured.");
  if (answers.hsaEligible)
    step("You said you're HSA-eligible",
         "An HSA carries a different tax treatment than either Roth or traditional accounts — deductible going in, "
         "tax-free growth, tax-free for medical expenses. It's a separate bucket from the Roth-vs-traditional "
         "question below, not a substitute for it.");

  using plan::Bucket;
  const auto isRoth = [](Bucket b) { return b == Bucket::roth_ira || b == Bucket::roth_401k || b == Bucket::roth_tsp; };
  // Buckets named in neither this test nor isRoth play no part in the comparison, so an account of
  // another type never makes the plan comparable.
  const auto isTraditional = [](Bucket b) {
    return b == Bucket::traditional_ira || b == Bucket::_401k || b == Bucket::tsp || b == Bucket::_403b ||
           b == Bucket::_457b || b == Bucket::sep_ira || b == Bucket::simple_ira;
  };
  // The AllRated flags start true and turn false at the first account without its own rate. For a
  // type with no accounts they stay true without meaning anything, so they are read only once both
  // types are known to exist.
  bool roth = false, traditional = false, rothAllRated = true, traditionalAllRated = true;
  for (const plan::Investment& i : p.investments) {
    if (isRoth(i.bucket)) {
      roth = true;
      rothAllRated = rothAllRated && i.ratePerYear.has_value();
    } else if (isTraditional(i.bucket)) {
      traditional = true;
      traditionalAllRated = traditionalAllRated && i.ratePerYear.has_value();
    }
  }
  const bool both = roth && traditional;
  if (both) {
    // At least one flag is false here, so the list built below is never empty and its first entry
    // can be used directly.
    if (!rothAllRated || !traditionalAllRated) {
      std::vector<std::string> which;
      if (!rothAllRated) which.emplace_back("the Roth account(s)");
      if (!traditionalAllRated) which.emplace_back("the traditional account(s)");
      std::string rate;
      // A constant target such as 0.065 prints as "6.5%". Anything else is taken to be a per-year
      // schedule; std::get throws if the variant ever holds a third kind.
      if (const auto* c = std::get_if<plan::ConstantRate>(&p.retirement.targetReturn.value))
        rate = toFixed(c->ratePerYear * 100, 1) + "%";
      else {
        const auto& perYear = std::get<plan::PerYearRate>(p.retirement.targetReturn.value);
        // An empty schedule means that its default rate already applies in the first year.
        const double first = perYear.ratesByYearOffset.empty() ? perYear.defaultRate : perYear.ratesByYearOffset[0];
        rate = toFixed(first * 100, 1) + "% in the first modeled year (a per-year schedule)";
      }
      std::string detail = which[0];
      if (which.size() > 1) detail += " and " + which[1];
      // Capitalizes the sentence by ASCII arithmetic, turning 't' into 'T'. This holds only while
      // both phrases above start with a lowercase ASCII letter.
      detail[0] = static_cast<char>(detail[0] - 'a' + 'A');
      step("Using this plan's overall rate of return for some accounts",
           detail +
               " entered don't have their own rate of return set, so the comparison below falls back to this plan's "
               "overall target rate of return (" +
               rate +
               ") for them — the same fallback the rest of this app uses. Set an account-specific rate if a different "
               "assumption should apply there.");
    }
    // Each answer adds exactly one step. There is no default case, so a new outlook value needs
    // its own case or it adds none.
    switch (answers.retirementTaxOutlook) {
      case TaxOutlook::higher:
        step("You expect a higher tax rate in retirement",
             "Under that assumption, paying the tax now (Roth) leaves more after-tax value in this model than "
             "deferring it.");
        break;
      case TaxOutlook::lower:
        step("You expect a lower tax rate in retirement",
             "Under that assumption, deferring the tax (traditional) leaves more after-tax value in this model.");
        break;
      case TaxOutlook::notSure:
        step("No clear expectation either way",
             "Without a directional answer, this model can't say which path comes out ahead. Splitting between Roth "
             "and traditional is one way to limit how much the outcome depends on a tax rate that isn't known yet — "
             "neither this software nor you can know it in advance.");
        break;
    }
  } else {
    // This branch runs only when at least one type is absent, so there is always a first entry to
    // read.
    std::vector<std::string> missing;
    if (!roth) missing.emplace_back("no Roth account is entered");
    if (!traditional) missing.emplace_back("no traditional (tax-deferred) account is entered");
    std::string text = missing[0];
    if (missing.size() > 1) text += " and " + missing[1];
    step("This plan isn't set up to compare Roth against traditional yet",
         "Comparing the two needs an account of each type first: " + text + ".");
  }
  step("Taxable space",
       "Once employer-match, HSA (if applicable), and Roth/traditional room are used, a taxable account is where "
       "additional saving goes next.");
  // A missing account type takes priority over an unanswered tax outlook, because the answer
  // cannot help until there is something to compare.
  out.headline =
      !both ? "This plan and your answers above are shown below, but the Roth-vs-traditional comparison itself needs "
              "an account of each type first."
      : answers.retirementTaxOutlook == TaxOutlook::notSure
          ? "Here's what this plan shows — the Roth-vs-traditional question below still depends on an answer you "
            "haven't given yet."
          : "Here's what your plan and your answers below show.";
  return out;
}

// ---- annuity objective ----------------------------------------------------------------

std::optional<ClientObjective> clientObjectiveOf(const Json& record) {
  // A record that is not an object, a missing or non-string field and an unknown name all end as
  // nullopt, so callers cannot tell "never chosen" from "not recognized".
  if (!record.is_object()) return std::nullopt;
  const auto it = record.find("clientObjective");
  if (it == record.end() || !it->is_string()) return std::nullopt;
  ClientObjective objective{};
  if (!fromString(it->get<std::string>(), objective)) return std::nullopt;
  return objective;
}

const std::vector<ObjectiveLabel>& objectiveLabels() {
  static const std::vector<ObjectiveLabel> labels = {
      {ClientObjective::income_certainty, "Income certainty",
       "I want my essentials covered no matter what markets do."},
      {ClientObjective::liquidity, "Liquidity", "I want to keep money reachable."},
      {ClientObjective::legacy, "Legacy", "I want to leave as much as possible behind."},
      {ClientObjective::plan_resilience, "Plan resilience", "I want the plan to survive a bad decade."},
      {ClientObjective::expected_wealth, "Expected wealth", "I want the most money in expectation."},
  };
  return labels;
}

const std::vector<FitLabel>& objectiveFitLabels() {
  // The last two differ in cause: not_evaluable means that a floor reading is missing, while
  // insufficient_information means that the readings exist but the payout is not a quote or the
  // risk run is absent.
  static const std::vector<FitLabel> labels = {
      {ObjectiveFit::strong_fit, "Strong fit for what you're optimizing for"},
      {ObjectiveFit::potential_fit, "Potential fit — the trade-offs need your judgment"},
      {ObjectiveFit::little_benefit, "Little modeled benefit under current assumptions"},
      {ObjectiveFit::insufficient_information, "Too close to call on an estimated payout"},
      {ObjectiveFit::not_evaluable, "Can't evaluate — essential data is missing"},
  };
  return labels;
}

namespace {

// Gains are differences between coverage fractions, so 0.02 means two percentage points of
// essential spending in the weakest year, not a 2% relative rise.
constexpr double kPotentialGain = 0.02;
// Also decides whether the deferred-contract suggestion is shown, so changing it moves both the
// verdict and the next steps.
constexpr double kStrongGain = 0.10;
constexpr double kLiquidityShare = 0.30;
// Used in both directions: a change in ending wealth smaller than 1% of the baseline is described
// as no real change.
constexpr double kWealthShare = 0.01;
// This and the next threshold apply to the change in the floor success rate, again in percentage
// points.
constexpr double kStrongResilience = 0.05;
constexpr double kPotentialResilience = 0.01;

// Drops the sign on purpose. Callers carry the direction in words such as "rises" and "falls", or
// use signedMoney.
std::string money(double amount) { return dollars(std::abs(amount)); }
std::string wholePercent(double fraction) { return jsNumberText(roundHalfUp(fraction * 100)) + "%"; }
// Uses the typographic minus sign, not a hyphen. Zero is shown with a plus.
std::string signedMoney(double amount) { return (amount < 0 ? "\u2212" : "+") + money(amount); }

}  // namespace

// Works out the shared figures once, lets the chosen objective pick the category and wording, then
// adds next steps that mostly do not depend on the objective. Category thresholds differ per
// objective, so one contract can be a strong fit for one aim and of little benefit for another.
AnnuityObjectiveVerdict annuityObjectiveVerdict(const AnnuityPurchaseDecision& d, ClientObjective objective) {
  AnnuityObjectiveVerdict v;
  v.objective = objective;
  const FloorReading* before = d.floorBefore.value();
  const FloorReading* after = d.floorAfter.value();
  // Without both readings there is no gain to compute. The text fields get a dash so that they are
  // never blank, and nextSteps stays empty.
  if (!before || !after) {
    v.category = ObjectiveFit::not_evaluable;
    v.finding = "This plan has no projection to compare against yet.";
    v.bestReason = v.mainCost = v.whenStrongest = v.whenWeakest = v.couldReverse = "—";
    return v;
  }
  const AnnuityContractTerms& contract = d.contract;
  const bool estimate = contract.provenance.kind == AnnuityProvenanceKind::estimate;
  const double* colaRate = contract.colaRate.value();
  // A missing adjustment and an explicit rate of 0 both mean a level payment.
  const bool cola = colaRate && *colaRate != 0;
  const double gain = after->minCoverage - before->minCoverage;
  const LiquidFigures& liquid = d.comparison.liquidAfterPurchase;
  const double givenUp = liquid.baseline - liquid.withAnnuity;
  // With 800,000 liquid before and 550,000 after, 250,000 / 800,000 = 0.3125, which is over the
  // 0.30 limit. With nothing liquid in the baseline the share is taken as 1, the least favorable
  // value, instead of dividing by zero.
  const double liquidityShare = liquid.baseline > 0 ? givenUp / liquid.baseline : 1;
  const double wealthChange = d.comparison.withAnnuity.terminalBalance - d.comparison.baseline.terminalBalance;
  const double baselineWealth = d.comparison.baseline.terminalBalance;
  // Negative when the purchase lowers the ending balance. A baseline of zero or less gives 0,
  // which avoids the division.
  const double wealthShare = baselineWealth > 0 ? wealthChange / baselineWealth : 0;

  v.mainCost = money(givenUp) +
               " of investable assets, permanently. A single-premium income annuity has no surrender value, so that "
               "money can't be recalled for an emergency or an heir.";
  // Names the single assumption most able to overturn the result, tested in order: an estimated
  // payout outranks everything, then a contract with an adjustment points to lifespan if coverage
  // improves or to the premium if not, and a level contract points to inflation.
  v.couldReverse =
      estimate ? "The payout rate. This uses an illustrative table, and annuity rates move with interest rates — a "
                 "real quote 10% either way would move everything here."
      : cola ? (gain > 0 ? "How long you live. Every figure here assumes the plan's own horizon; a shorter life makes "
                           "this contract a poor trade and a longer one makes it a good one."
                         : "The premium. Coverage moves non-linearly with it — see the sweep above.")
             : "Inflation. This contract pays a level amount forever, so a higher-inflation decade erodes the floor it "
               "buys. A cost-of-living adjustment would hold it, at a lower starting payment.";

  switch (objective) {
    case ClientObjective::income_certainty:
      // Tested before the gain, because a floor that already holds every year leaves no gap,
      // however much the coverage ratio rises.
      if (before->fullyCoveredAllYears) v.category = ObjectiveFit::little_benefit;
      else if (gain >= kStrongGain) v.category = ObjectiveFit::strong_fit;
      else if (gain >= kPotentialGain) v.category = ObjectiveFit::potential_fit;
      else v.category = ObjectiveFit::little_benefit;
      // Only the middle grade is downgraded. Going from 0.70 to 0.75 is a potential fit on a real
      // quote, but on any other payout source the margin is thin enough for the true rate to erase
      // it. A gain of ten points or more keeps its strong rating.
      if (v.category == ObjectiveFit::potential_fit && contract.provenance.kind != AnnuityProvenanceKind::quote)
        v.category = ObjectiveFit::insufficient_information;
      v.finding = before->fullyCoveredAllYears
                      ? "Your essentials are already covered in every year without this contract, so there is no gap "
                        "for it to close."
                      : "Coverage of your essential spending in its weakest year moves from " +
                            wholePercent(before->minCoverage) + " to " + wholePercent(after->minCoverage) + ".";
      v.bestReason =
          "It reduces the chance that required spending depends on portfolio withdrawals in a bad decade — the risk "
          "no investment mix removes.";
      v.whenStrongest =
          "Long life, weak early markets, and a household that would have to cut essentials rather "
          "than travel.";
      v.whenWeakest = "Short life, a large portfolio relative to essentials, or a floor that's already covered.";
      break;
    case ClientObjective::liquidity:
      // A purchase is never rated a strong fit for liquidity, since it locks money away; the best
      // outcome is a share small enough to tolerate.
      v.category = liquidityShare >= kLiquidityShare ? ObjectiveFit::little_benefit : ObjectiveFit::potential_fit;
      v.finding = "This surrenders " + money(givenUp) + " — " + wholePercent(liquidityShare) +
                  " of your investable assets — with no way to get it back.";
      v.bestReason =
          "Guaranteed income reduces how much you must withdraw, which leaves the money you keep under "
          "less pressure in a bad year.";
      v.whenStrongest = "A small premium relative to your portfolio, funded from money you'd never have spent anyway.";
      v.whenWeakest = "Any prospect of a large one-off need — a roof, a move, a long-term-care event.";
      break;
    case ClientObjective::legacy:
      // Only a loss of 1% or more counts against the contract. On a baseline of 1,000,000, a drop
      // of 10,000 gives little_benefit, while a drop of 9,000 stays a potential fit and is worded
      // as barely moving.
      v.category = wealthShare <= -kWealthShare ? ObjectiveFit::little_benefit : ObjectiveFit::potential_fit;
      v.finding = std::abs(wealthShare) < kWealthShare
                      ? "Projected estate value barely moves (" + signedMoney(wealthChange) +
                            "), so this isn't really a legacy decision either way."
                      : "Projected estate value " + std::string(wealthChange >= 0 ? "rises" : "falls") + " by " +
                            money(wealthChange) + ".";
      v.bestReason =
          "Income that arrives regardless of markets means fewer forced sales in a downturn, which can "
          "leave more behind than the premium suggests.";
      v.whenStrongest = "A long life — payments continue past the point where the premium has been repaid.";
      v.whenWeakest =
          "An early death on a life-only contract, where the insurer keeps the balance. A period-certain "
          "or cash-refund rider changes this materially.";
      break;
    case ClientObjective::plan_resilience: {
      const AnnuityRisks* risks = d.risks.value();
      const RiskSummary* base = risks ? risks->baseline.value() : nullptr;
      const RiskSummary* with = risks ? risks->withAnnuity.value() : nullptr;
      // Both sides of the randomized comparison are required. The break leaves the switch early,
      // so the next steps further down are still added.
      if (!base || !with) {
        v.category = ObjectiveFit::insufficient_information;
        v.finding =
            "Resilience is a question about bad outcomes, and a single projection contains none. Run “Check "
            "this against a bad decade” above to answer this one.";
        v.bestReason = "Guaranteed income keeps arriving in exactly the years a portfolio can't be sold from.";
        v.whenStrongest = "A poor sequence of returns early in retirement.";
        v.whenWeakest = "Strong early markets, where the money would have compounded instead.";
        break;
      }
      const double* successBefore = base->floorSuccessRate.value();
      const double* successAfter = with->floorSuccessRate.value();
      const double rateBefore = successBefore ? *successBefore : 0;
      const double rateAfter = successAfter ? *successAfter : 0;
      const double change = rateAfter - rateBefore;
      // Success rates of 0.81 before and 0.87 after differ by 0.06, a strong fit; 0.82 to 0.84 is
      // only a potential one. A falling rate ends as little_benefit.
      v.category = change >= kStrongResilience      ? ObjectiveFit::strong_fit
                   : change >= kPotentialResilience ? ObjectiveFit::potential_fit
                                                    : ObjectiveFit::little_benefit;
      v.finding = "Across randomized markets, the share of outcomes where your essentials stay covered moves from " +
                  wholePercent(rateBefore) + " to " + wholePercent(rateAfter) + ".";
      v.bestReason = "It converts a market-dependent income into one that isn't, in the paths where that matters most.";
      v.whenStrongest = "Bad early returns combined with a long life.";
      v.whenWeakest = "Paths where the portfolio was never going to be strained.";
      break;
    }
    case ClientObjective::expected_wealth:
      // Stricter than the legacy case: wealth must rise by at least 1% to earn a potential fit, so
      // an unchanged result counts as little benefit here.
      v.category = wealthShare >= kWealthShare ? ObjectiveFit::potential_fit : ObjectiveFit::little_benefit;
      v.finding = std::abs(wealthShare) < kWealthShare
                      ? "Expected ending wealth is essentially unchanged (" + signedMoney(wealthChange) +
                            "). On this measure the contract is close to free — and close to pointless."
                      : "Expected ending wealth " + std::string(wealthChange >= 0 ? "rises" : "falls") + " by " +
                            money(wealthChange) + ".";
      v.bestReason = "Mortality credits mean a long life can pay more than the same money invested would have.";
      v.whenStrongest = "Living well past the break-even age.";
      v.whenWeakest =
          "Any life shorter than the break-even. Maximizing expected wealth is rarely why anyone buys an annuity.";
      break;
  }

  // The suggestions below are about closing or protecting a gap in the floor, so with none to
  // close this single question replaces them all.
  if (before->fullyCoveredAllYears) {
    v.nextSteps.push_back(
        {"Your essentials are already covered every year. Before pricing this further, it's worth "
         "asking what problem the purchase would solve.",
         std::nullopt});
    return v;
  }
  const PremiumSweep* sweep = d.sweep.value();
  // The smaller premium is suggested only when it is below the one being priced, which keeps the
  // difference positive: 200,000 against a knee of 140,000 leaves 60,000 more liquid. The step
  // also carries the amount itself as its second field; steps that propose no premium carry
  // nullopt there.
  if (sweep)
    if (const double* knee = sweep->kneePremium.value(); knee && *knee < contract.premium)
      v.nextSteps.push_back({"A " + money(*knee) + " premium buys most of the same floor and keeps " +
                                 money(contract.premium - *knee) + " more liquid. Price it.",
                             *knee});
  // Covering every year matters only to someone seeking income certainty, so other objectives do
  // not get this larger figure.
  if (sweep)
    if (const double* full = sweep->fullCoveragePremium.value(); full && objective == ClientObjective::income_certainty)
      v.nextSteps.push_back({money(*full) + " would cover your essentials in every year of the projection.", *full});
  // Deferral is worth raising only if income would start by the headline year of the existing
  // floor and the contract still adds less than ten points of coverage.
  if (contract.startYear <= before->headlineYear && gain < kStrongGain)
    v.nextSteps.push_back(
        {"Try a deferred contract — starting income at 75 or 80 buys far more late-life coverage per "
         "dollar than starting it now, and late life is usually where the gap is.",
         std::nullopt});
  // Matches the stress test's reversal by its id string, so renaming that id would silently drop
  // the joint-life suggestion.
  const bool survivorReverses = std::any_of(d.reversals.begin(), d.reversals.end(),
                                            [](const Reversal& r) { return r.id == "survivor-first-death"; });
  // A survivorPercent of 1 already continues the full payment to the survivor. A partial
  // continuation, such as 0.5, still gets the suggestion.
  if (survivorReverses && contract.survivorPercent < 1)
    v.nextSteps.push_back(
        {"The stress test shows this answer collapsing if the annuitant dies first — a single-life "
         "contract stops paying, leaving the survivor with the gap and without the premium. Try the "
         "joint-life payout form, which continues to them for life.",
         std::nullopt});
  if (!cola)
    v.nextSteps.push_back(
        {"Try a cost-of-living adjustment. It lowers the starting payment but stops the floor eroding "
         "— which matters more the longer you live.",
         std::nullopt});
  if (estimate)
    v.nextSteps.push_back(
        {"Get a real quote and enter it above. Everything here rests on an illustrative rate, and "
         "real payouts vary by insurer, state, and the day you ask.",
         std::nullopt});
  // Unconditional, so every verdict that passes the two early returns ends with this advice.
  v.nextSteps.push_back(
      {"Whatever you decide, review the contract's surrender terms, commissions, and the insurer's "
       "financial strength with someone who is not this app.",
       std::nullopt});
  return v;
}

}  // namespace vel::health
