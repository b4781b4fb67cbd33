// Answers read from the plan's own projection: whether a home sale or home-equity
// borrowing is what keeps the plan solvent (and the earliest sale that would), what
// the fees cost, and the years the projection crosses the IRMAA tiers, the NIIT
// threshold or a first required distribution.
#include <algorithm>

#include "health/context.hpp"
#include "health/rules.hpp"
#include "lib/text.hpp"
#include "rules/tax/gains.hpp"
#include "whatif/answers.hpp"

namespace vel::whatif::answers {

namespace {

// Answers home, fee, Medicare surcharge, investment surtax and required distribution questions by
// projecting the plan and reading the years that come back. The home answers reduce a projection
// to a Run and compare the plan as entered with copies in which one sale or loan is added or
// removed. The fee answer compares ending balances with and without fees, and the others filter or
// inspect a single projection. Variants are copies, so the caller's plan stays unchanged. Cost
// grows with the homes, loans and sale years tried, since each variant is a full projection.
struct Run {
  bool lasted = false;
  int64_t terminalYear = 0;
  int64_t firstYear = 0;  // the first year projected (today's, for a plan projected from today)
};

// Projects the plan and keeps the three facts the home answers compare. With no projected years,
// the plan's retirement start year stands in for the first year.
Run runOf(const AnswerInputs& in, const plan::Plan& plan) {
  const engine::SimulationResult r = project(plan, in.refData, in.currentYear);
  return {r.summary.moneyLastedFullHorizon, r.summary.terminalYear,
          r.yearResults.empty() ? plan.retirement.startYear : r.yearResults.front().year};
}

PlanAnswer noHome(const std::string& detail) {
  return oneStep("No home is entered in this plan.", "Nothing to analyze yet", detail);
}

// The step trades precision for speed, as each year tried costs one projection. The wording below
// spells out "every 2 years" and "7% commission" by hand in the success step, so change that text
// together with these constants.
constexpr int64_t kSaleYearStep = 2;
constexpr double kSaleCommission = 0.07;

// Appends the steps for one home and leaves by one of four ways: a sale is already scheduled, the
// plan lasts without one, a tested sale year rescues it, or none does. asEntered must be the run
// of in.plan itself, since it serves as the baseline for each comparison here.
void homeSaleSteps(const AnswerInputs& in, size_t index, const Run& asEntered, PlanAnswer& a) {
  const plan::Home& home = in.plan.homes[index];
  const std::string q = inQuotes(home.description);
  if (home.salePlan) {
    const std::string year = std::to_string(home.salePlan->saleYear);
    addStep(a, "This plan already has " + q + " scheduled for sale in " + year,
            asEntered.lasted
                ? "With that sale, money lasts the full projection horizon."
                : "Even with that sale, investments run short in " + std::to_string(asEntered.terminalYear) + ".");
    // Removes only this home's sale. Sales scheduled on other homes stay in the copy, so the
    // difference between the runs belongs to this one.
    plan::Plan without = in.plan;
    without.homes[index].salePlan = std::nullopt;
    const Run o = runOf(in, without);
    // If the plan lasts even without the sale, the sale can't be what keeps it solvent. Otherwise
    // the result with the sale decides between calling it the rescue and calling it a delay.
    if (o.lasted)
      addStep(a, "Without that sale, this plan's investments would also last the full horizon",
              "The scheduled sale isn't load-bearing for whether the money lasts; it changes how much is left.");
    else
      addStep(a, "Without that sale, investments would run short in " + std::to_string(o.terminalYear),
              asEntered.lasted ? "Comparing the two runs, the scheduled " + year +
                                     " sale is what keeps this plan solvent through the full horizon."
                               : "Neither run lasts the full horizon; the sale delays the shortfall rather than "
                                 "removing it.");
    return;
  }
  // Stops here for a plan that already lasts, which spares it the scan of sale years below.
  if (asEntered.lasted) {
    addStep(a, "This plan's investments last the full horizon without selling " + q,
            "No sale is scheduled and none is required; selling remains a lever you could still pull.");
    return;
  }
  const int64_t T = asEntered.terminalYear;
  addStep(a, "Without selling \"" + home.description + ",\" this plan's investments run short in " + std::to_string(T),
          "That's this plan's current trajectory with the home unsold for the full projection.");
  // A sale can only be tried in a year the projection runs: from its first year, which
  // is today for a plan projected from today or already retired, not a past start year.
  const int64_t start = asEntered.firstYear;
  // Tries years in ascending order and stops at the first that works, so the year reported is the
  // earliest one tested. From 2030 with a shortfall in 2036 it tries 2030, 2032, 2034 and 2036, at
  // most four projections. An odd year such as 2031 is never tried in that case.
  for (int64_t y = start; y <= T; y += kSaleYearStep) {
    // A fresh copy each time round, so no earlier trial year carries over into the next.
    plan::Plan variant = in.plan;
    plan::HomeSalePlan sale;
    sale.saleYear = y;
    // The price is given in today's dollars, so the current value goes in as it stands, whatever
    // year is being tried.
    sale.expectedSalePriceTodayDollars = home.currentValue;
    sale.salesCommissionRate = kSaleCommission;
    // No replacement home means the variant takes on no new housing purchase, the simplest form of
    // a sale. The step text tells the user of this assumption.
    sale.replacement = plan::HomeReplacement{plan::NoReplacement{}};
    variant.homes[index].salePlan = sale;
    if (!runOf(in, variant).lasted) continue;
    addStep(a, "Selling " + q + " by " + std::to_string(y) + " would let this plan last the full horizon",
            "Selling in " + std::to_string(y) + " at today's value of " + money(home.currentValue) +
                ", with no replacement housing and a 7% commission — a simplified placeholder. A later year may also "
                "work: the scan steps every 2 years and " +
                std::to_string(y) + " is the earliest year tested that does.");
    return;
  }
  // Reached only when the loop has run out of years without a lasting run; a success returns from
  // inside the loop.
  addStep(a, "Selling " + q + " at any year tested doesn't fully resolve the shortfall",
          "Tested every " + std::to_string(kSaleYearStep) + " years from " + std::to_string(start) + " through " +
              std::to_string(T) +
              " (later than that can't help — once this plan's investments would deplete, that outcome doesn't undo "
              "itself). This plan's gap likely needs more than a home sale alone (spending, other income, or timing "
              "changes too).");
}

// The pair of steps comparing the plan with a HELOC or reverse mortgage against the
// plan without it.
void borrowingSteps(const AnswerInputs& in, const std::string& label, const plan::Plan& without, const Run& with,
                    PlanAnswer& a) {
  // with is the run of the plan as entered, which the caller projects once and reuses for each
  // loan. Only the run without the loan is projected here.
  addStep(a, label,
          with.lasted ? "With it, this plan's investments last the full projection horizon."
                      : "Even with it, investments run short in " + std::to_string(with.terminalYear) + ".");
  const Run o = runOf(in, without);
  if (o.lasted)
    addStep(a, "Without it, this plan's investments would also last the full horizon",
            "The borrowing isn't load-bearing for whether the money lasts.");
  else
    addStep(a, "Without it, investments would run short in " + std::to_string(o.terminalYear),
            with.lasted ? "Comparing the two runs, this is what's keeping the plan solvent through the full horizon."
                        : "Neither run lasts the full horizon; the borrowing moves when the money runs short rather "
                          "than preventing it.");
}

}  // namespace

// Gives each home its own steps under one headline. Homes are judged one at a time: no combination
// of two new sales is tried.
PlanAnswer sellDownsizeStay(const AnswerInputs& in) {
  const auto& homes = in.plan.homes;
  if (homes.empty())
    return noHome("Add a home on the Housing screen to see what this plan's numbers say about selling it.");
  PlanAnswer a = answerWith(homes.size() >= 2 ? "Here's what this plan's numbers show about selling each home."
                                              : "Here's what this plan's numbers show about selling \"" +
                                                    homes[0].description + ".\"");
  // Run once and shared by all homes, because the baseline is the same for each of them.
  const Run asEntered = runOf(in, in.plan);
  for (size_t i = 0; i < homes.size(); ++i) homeSaleSteps(in, i, asEntered, a);
  return a;
}

// Without a loan on any home this reports how the plan fares on its own. Otherwise it adds two
// steps for each loan, comparing the plan with and without that one loan.
PlanAnswer reverseMortgageHeloc(const AnswerInputs& in) {
  const auto& homes = in.plan.homes;
  if (homes.empty())
    return noHome(
        "Add a home on the Housing screen to see what this plan's numbers say about borrowing against its equity.");
  // Projected before looking for loans because both branches below need it.
  const Run with = runOf(in, in.plan);
  const bool any = std::any_of(homes.begin(), homes.end(), [](const plan::Home& h) {
    return h.heloc.has_value() || h.reverseMortgage.has_value();
  });
  if (!any) {
    PlanAnswer a = answerWith("Here's what this plan's numbers show about borrowing against home equity.");
    if (with.lasted)
      addStep(a, "This plan's investments last the full horizon without borrowing against home equity",
              "No HELOC or reverse mortgage is configured and none is required.");
    else
      addStep(a,
              "Without borrowing against home equity, this plan's investments run short in " +
                  std::to_string(with.terminalYear),
              "A HELOC, a reverse mortgage and selling the home (see \"Should I sell, downsize, or remain in the "
              "home?\") are three ways to tap the equity; this tool doesn't rank them.");
    return a;
  }
  PlanAnswer a = answerWith("Here's what this plan already models for borrowing against home equity.");
  // HELOCs are listed for all homes before any reverse mortgage. A home with both gets two pairs
  // of steps.
  for (size_t i = 0; i < homes.size(); ++i) {
    if (!homes[i].heloc) continue;
    plan::Plan without = in.plan;
    // Clears only this one loan. If the home also has a reverse mortgage, that stays in the copy,
    // so the comparison isolates the HELOC.
    without.homes[i].heloc = std::nullopt;
    borrowingSteps(in,
                   inQuotes(homes[i].description) + " has a HELOC configured — " +
                       money(homes[i].heloc->monthlyPayment * 12) + "/yr required payment",
                   without, with, a);
  }
  for (size_t i = 0; i < homes.size(); ++i) {
    if (!homes[i].reverseMortgage) continue;
    plan::Plan without = in.plan;
    without.homes[i].reverseMortgage = std::nullopt;
    borrowingSteps(in, inQuotes(homes[i].description) + " has a reverse mortgage configured — draws start at age 62",
                   without, with, a);
  }
  return a;
}

// Projects the plan twice, with its fees and with all of them cleared, and reports the gap in the
// last year's investments.
PlanAnswer feeDrag(const AnswerInputs& in) {
  const bool ratio = std::any_of(in.plan.investments.begin(), in.plan.investments.end(),
                                 [](const plan::Investment& i) { return i.expenseRatio && *i.expenseRatio > 0; });
  // A rate that is entered as zero is treated like one left out, so a plan with only zero rates
  // gets the "no fees" answer and runs no projection.
  const auto& advisory = in.plan.retirement.advisoryFeeRate;
  if (!ratio && !(advisory && *advisory > 0)) {
    return oneStep(
        "No investment fees are configured in this plan.",
        "No account has an expense ratio set, and no advisory fee is configured",
        "A fund's expense ratio is entered on each account at the Assets screen; an advisory fee on the Withdrawal "
        "Strategy screen's assumptions.");
  }
  // Both kinds of fee must be cleared in the copy. Leaving one in would drop its cost out of the
  // reported gap, while the text says it was set to zero.
  plan::Plan free = in.plan;
  for (plan::Investment& i : free.investments) i.expenseRatio = std::nullopt;
  free.retirement.advisoryFeeRate = std::nullopt;
  const engine::SimulationResult withFees = project(in.plan, in.refData, in.currentYear);
  const engine::SimulationResult without = project(free, in.refData, in.currentYear);
  const double S = withFees.yearResults.empty() ? 0 : withFees.yearResults.back().endingTotalInvestments;
  const double C = without.yearResults.empty() ? 0 : without.yearResults.back().endingTotalInvestments;
  // S is the ending balance with fees and C without: $1,000,000 against $1,150,000 gives a cost of
  // $150,000. A gap of zero or less takes the "no meaningful difference" wording.
  const double D = C - S;
  const std::string Y = withFees.yearResults.empty() ? "" : std::to_string(withFees.yearResults.back().year);
  PlanAnswer a = answerWith("Here's what this plan's own fee settings cost it over the projection.");
  addStep(
      a,
      D > 0 ? "Fees cost this plan roughly " + money(D) + " in investable wealth by " + Y
            : "This plan's fee settings show no meaningful difference in ending wealth by " + Y,
      "Compares this plan's ending investable balance (" + money(S) +
          ") against the same plan re-run with every account's expense ratio and any advisory fee set to zero (" +
          money(C) +
          ") — the gap compounds every year money stays invested, which is why even a fraction of a percent adds up "
          "over a multi-decade horizon.");
  return a;
}

PlanAnswer medicareIrmaa(const AnswerInputs& in) {
  const engine::SimulationResult r = project(in.plan, in.refData, in.currentYear);
  // These pointers refer to elements of r.yearResults, so r must stay alive and unchanged for as
  // long as they are used.
  std::vector<const engine::YearResult*> years;
  for (const engine::YearResult& y : r.yearResults)
    if (y.irmaa.applies && y.irmaa.tier.value_or(1) > 1) years.push_back(&y);
  if (years.empty()) {
    return oneStep(
        "This plan's projection doesn't show an IRMAA surcharge in any year.",
        "No year in this projection crosses an IRMAA income tier",
        "The surcharge is recalculated every year from the MAGI of two years earlier; this plan's income stays "
        "under the lowest tier throughout.");
  }
  const engine::YearResult& F = *years.front();
  const engine::YearResult* Q = years.front();
  for (const engine::YearResult* y : years)
    if (y->irmaa.surchargeAnnual > Q->irmaa.surchargeAnnual) Q = y;
  // Uses the income year the projection recorded. Without one it falls back on the two-year
  // lookback, so a 2033 surcharge points to 2031.
  const int64_t trigger = F.irmaa.triggeredByMagiYear.value_or(F.year - 2);
  // A count of surcharge years, not a span: surcharges in 2033, 2034 and 2037 make three years,
  // even though the first and last lie four years apart.
  const int64_t N = static_cast<int64_t>(years.size());
  PlanAnswer a = answerWith("Here's what this plan's projection already shows for IRMAA.");
  addStep(a,
          "This plan first shows an IRMAA surcharge in " + std::to_string(F.year) + " (tier " +
              std::to_string(F.irmaa.tier.value_or(1)) + ")",
          "Based on MAGI from " + std::to_string(trigger) + " (the standard 2-year lookback) — adds " +
              money(F.irmaa.surchargeAnnual) + "/yr on top of the standard Part B/D premiums that year.");
  addStep(a,
          "The surcharge peaks at " + money(Q->irmaa.surchargeAnnual) + "/yr in " + std::to_string(Q->year) +
              " (tier " + std::to_string(Q->irmaa.tier.value_or(1)) + "), across " + counted(N, "year") +
              " total in this projection",
          "Each year's tier is recomputed from its own MAGI, so a year of lower income drops the surcharge again.");
  return a;
}

// Keeps the years whose MAGI passes the threshold for the plan's filing status, then reports the
// first one and how many there are. It stops short of a tax amount because a year's result doesn't
// break out net investment income.
PlanAnswer niit(const AnswerInputs& in) {
  const engine::SimulationResult r = project(in.plan, in.refData, in.currentYear);
  // The filing status is converted by its number, so the plan's enum and the tax rules' enum must
  // list the statuses in the same order. Reordering or inserting a value in only one of them would
  // pick the wrong threshold without a compile error.
  const double T = tax::niitThreshold(static_cast<tax::FilingStatus>(static_cast<int>(in.plan.taxes.filingStatus)));
  const std::string status(plan::toString(in.plan.taxes.filingStatus));
  std::vector<const engine::YearResult*> years;
  for (const engine::YearResult& y : r.yearResults)
    if (y.magi > T) years.push_back(&y);
  if (years.empty()) {
    return oneStep(
        "This plan's MAGI never crosses the " + money(T) + " NIIT threshold (" + status + ").",
        "No year in this projection is even MAGI-eligible for NIIT",
        "The 3.8% surtax only applies above " + money(T) +
            " MAGI for this plan's filing status, and only against investment income specifically — this plan's "
            "MAGI stays under that threshold throughout, as currently modeled.");
  }
  const engine::YearResult& F = *years.front();
  const int64_t N = static_cast<int64_t>(years.size());
  PlanAnswer a = answerWith("Here's what this plan's MAGI shows against the NIIT threshold.");
  addStep(a,
          "This plan's MAGI first exceeds the " + money(T) + " threshold in " + std::to_string(F.year) + " (" +
              money(F.magi) + ")",
          "Crossing it doesn't by itself mean NIIT is owed: the surtax is on the lesser of net investment income and "
          "the excess over the threshold, and this plan's tax figures already include it.");
  addStep(a, counted(N, "year") + " total in this projection cross the threshold",
          "This is the same MAGI the IRMAA test uses — close to, but not exactly, NIIT's own definition — and the "
          "projection doesn't split out each year's net investment income, so there is no exact NIIT figure here.");
  return a;
}

// Leaves the forecast itself to the plan-health rule, so this answer and the Plan Health check
// rest on the same logic.
PlanAnswer rmdEffects(const AnswerInputs& in) {
  const engine::SimulationResult r = project(in.plan, in.refData, in.currentYear);
  // The rule needs actual reference data, so without a handle in the inputs the bundled set is
  // used.
  const refdata::RefData& ref = in.refData ? in.refData->typed : refdata::bundledRefData()->typed;
  // Filled by position, so the order must follow the fields of SimRuleContext. The two empty slots
  // are inputs this answer doesn't supply.
  const health::SimRuleContext ctx{in.plan, r, ref, std::nullopt, in.currentYear, std::nullopt};
  if (const auto f = health::futureRmdForecast(ctx))
    return findingAnswer("This plan's own Plan Health check (G24) already forecasts this.", *f);
  // An empty result doesn't say why nothing was found, so the detail names both possible reasons.
  return oneStep("This plan's own Plan Health check doesn't currently forecast a future RMD.",
                 "No future required minimum distribution found",
                 "Either no tax-deferred account is entered, or no one reaches RMD age within the projection horizon.");
}

}  // namespace vel::whatif::answers
