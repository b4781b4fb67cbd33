// Answers that re-run the plan under one changed assumption (retiring now, a faster
// health-cost rise, higher federal rates, an extra income or cost, another state) or
// solve the spending it sustains. Every variant is a copy; the plan is never changed.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <variant>

#include "decisions/living_standard.hpp"
#include "decisions/retirement_timing.hpp"
#include "lib/schedule.hpp"
#include "lib/text.hpp"
#include "whatif/answers.hpp"

namespace vel::whatif::answers {

namespace {

// A follow-up value read as a number; `fallback` when it does not read as one.
double numberOr(const std::string& text, double fallback) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // strtod reads the longest numeric prefix and leaves `end` at the start when there is none, so
  // "12abc" gives 12, while "abc" and an empty answer give the fallback. It also accepts spellings
  // of infinity and NaN, which the isfinite test turns away so they can't reach a projection.
  return end != text.c_str() && std::isfinite(v) ? v : fallback;
}

// Takes a fraction, not a percentage: 0.025 at one digit reads "2.5%". Rates stay fractions
// throughout this code and are scaled by 100 only here.
std::string pct(double fraction, int digits = 1) { return toFixed(fraction * 100, digits) + "%"; }

// "$1,234" with a U+2212 minus for a negative amount.
std::string signedTaxDollars(double amount) {
  // The sign is tested after rounding, so an amount such as -0.4, which rounds to zero, does not
  // get a minus sign in front of it.
  const double r = roundHalfUp(amount);
  if (r < 0) return "\u2212" + money(-r);
  return money(r);
}

// A plan with two or more people uses the shared-living factor and a single person uses 1.0;
// solve() passes the result on to the living-standard solver.
double sharedLivingFactor(const plan::Plan& plan) {
  return plan.individuals.size() >= 2 ? decisions::kSharedLivingFactor : 1.0;
}

// The yearly recurring income of the first retirement year, in today's dollars: a
// salary that stops before retirement and a benefit that starts later do not count.
double firstRetirementYearIncome(const plan::Plan& plan) {
  const int64_t year = plan.retirement.startYear;
  double sum = 0;
  for (const plan::IncomeStream& s : plan.income) {
    const auto* r = std::get_if<plan::RecurringIncome>(&s.value);
    // Both ends are inclusive and a missing stop year means the stream has no end. With retirement
    // in 2030, a salary stopping in 2029 and a benefit starting in 2032 are skipped, while a
    // stream that stops in 2030 still counts. Income of any other kind yields a null pointer here
    // and is skipped too.
    if (!r || r->startYear > year || (r->stopYear && *r->stopYear < year)) continue;
    // Twelve full months are counted even for a stream that begins or ends in that year, and no
    // escalation is applied, which keeps the sum comparable with the budget totals in today's
    // dollars.
    sum += r->monthlyAmountTodayDollars * 12;
  }
  return sum;
}

// Adds the shared list and both individuals' lists, converting each item to a yearly amount by its
// own frequency first, so weekly, monthly and yearly premiums can be summed. The healthcare answer
// uses the total for its wording only; the projection works from the plan itself.
double medicalPremiumsAnnual(const plan::Plan& plan) {
  double sum = 0;
  for (const auto* list : {&plan.medical.combined, &plan.medical.individual1, &plan.medical.individual2})
    for (const plan::MedicalItem& m : *list) sum += annualAmount(m.amount, m.frequency, m.weekInterval);
  return sum;
}

// The one route to the living-standard solver. howMuchDoINeed and fiWithoutRetiring both call it
// with the plan as entered, so for the same inputs the two answers report the same figures.
decisions::LivingStandardResult solve(const AnswerInputs& in) {
  decisions::SearchContext ctx;
  ctx.refData = in.refData;
  ctx.currentYear = in.currentYear;
  return decisions::solveLivingStandard(in.plan, ctx, sharedLivingFactor(in.plan));
}

// Gives an empty string when the run has no depletion year, which avoids dereferencing an empty
// optional. Callers place it in sentences about plans that run short.
std::string yearText(const RunSummary& r) { return r.depletionYear ? std::to_string(*r.depletionYear) : ""; }

}  // namespace

// Projects the plan as entered and a copy that retires this year, then picks the closing
// explanation from which of the two lasted. The four combinations of D.lasted and F.lasted each
// have their own branch, so a change to one sentence should be checked against the case it stands
// for.
PlanAnswer affordRetireNow(const AnswerInputs& in) {
  if (emptyForComparison(in.plan)) return emptyPlanAnswer();
  const int64_t now = in.currentYear;
  const int64_t R = in.plan.retirement.startYear;
  const BudgetTotals b = budgetTotals(in.plan, in.currentYear);
  // Covers a retirement year that is past or is this year. There is no earlier date to compare
  // then, so one projection is enough, and returning here guarantees that S below is at least 1.
  if (R <= now) {
    const RunSummary run = summaryOf(project(in.plan, in.refData, now));
    return oneStep("This plan already retires in " + std::to_string(R) + ", so \"now\" is what it models.",
                   "As entered, " + runSentence(run),
                   "Against " + money(b.required) + "/year of Essentials spending and " + money(b.optional) +
                       "/year Discretionary, in today's dollars.");
  }
  // Any answer other than "trim", including a missing one, leaves spending as it is.
  const bool trim = answerOr(in, "spendingIfEarly", "same") == "trim";
  // Years gained by retiring now: a planned 2030 seen from 2026 gives 4. It feeds the wording
  // only; the variant is built from the years themselves.
  const int64_t S = R - now;
  // Retiring now keeps the plan's last year and ends the wages that ended with the
  // planned retirement, as the retirement-timing scan's variants do.
  decisions::PlanVariant early = decisions::retirementYearVariant(in.plan, now, now);
  // Keeps just the Required lines, dropping every other priority. The erase works on the variant's
  // own budget, so D below still runs with full spending and the trimmed comparison changes two
  // things at once: the date and the budget.
  if (trim) {
    auto& lines = early.plan.budget;
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const plan::BudgetLineItem& l) { return l.priority != plan::Priority::Required; }),
                lines.end());
  }
  // D is the plan as entered and F the early variant. Both start from the same current year and
  // reference data, so a difference between them comes from the variant's changes.
  const RunSummary D = summaryOf(project(in.plan, in.refData, now));
  const RunSummary F = summaryOf(project(early.plan, in.refData, now));
  PlanAnswer a = answerWith("Here's this plan run both ways — retiring in " + std::to_string(R) +
                            " as entered, and retiring now.");
  addStep(a, "Retiring as planned in " + std::to_string(R) + ": " + runSentence(D),
          "This is the plan exactly as entered, over " + std::to_string(in.plan.retirement.horizonYears) + " years.");
  std::string earlyDetail = std::to_string(S) + " " + plural(S, "year") +
                            " earlier, with the horizon extended to end in the same calendar year so both runs cover "
                            "the same lifespan, and wages that ended with the planned retirement ending now.";
  // The trimmed run differs from the planned one in spending as well as date, so the step has to
  // say so; otherwise the whole gap would read as the effect of the date.
  if (trim) earlyDetail += " Discretionary-tagged spending is excluded from this run, per the answer above.";
  addStep(a, "Retiring now, in " + std::to_string(now) + ": " + runSentence(F), earlyDetail);
  if (D.lasted && !F.lasted) {
    addStep(
        a, "The difference is " + std::to_string(D.years - F.years) + " years of funding",
        "Waiting until " + std::to_string(R) +
            " is what closes that gap in this plan — the extra years add contributions and returns while removing " +
            std::to_string(S) + " " + plural(S, "year") + " of withdrawals.");
  } else if (D.lasted && F.lasted) {
    addStep(a, "Both runs fund the full horizon",
            compareRunsSentence(D, F) +
                " Both runs end in the same calendar year, which is why the earlier one's horizon was extended.");
  } else if (!D.lasted && !F.lasted) {
    // Neither date works, so the step gives the two depletion years side by side and points at
    // spending, income or savings instead of the retirement date.
    addStep(a, "Neither run funds the full horizon",
            "The planned year runs out in " + yearText(D) + " and retiring now in " + yearText(F) +
                ". The retirement date isn't the binding constraint here — spending, income, or savings is.");
  } else {
    // Only the early run lasts: possible when the trimmed budget is what carries it.
    addStep(a, "Retiring now on the trimmed budget funds the full horizon", compareRunsSentence(D, F));
  }
  addStep(a, "What this comparison holds fixed",
          "Both runs use the same return and inflation assumptions and keep every income stream on its entered start "
          "year. It doesn't model losing employer health coverage early, claiming Social Security sooner than entered, "
          "or early-withdrawal penalties before 59½ beyond what the plan already specifies.");
  return a;
}

// Puts two things together: a quick gap between spending and first-year income, and the solver's
// own result. The guard looks at the budget alone, because without spending lines there is no
// target to measure against.
PlanAnswer howMuchDoINeed(const AnswerInputs& in) {
  if (in.plan.budget.empty()) {
    return oneStep(
        "This question is answered from your spending, and none is entered yet.", "No budget lines entered",
        "Start on the Budget screen: once spending is entered, this answer solves what the plan can sustain.");
  }
  // This choice changes the stated target and the income gap only. The solver further down gets
  // the same plan either way, so its figure is identical for "essentials" and "total".
  const bool essentials = answerOr(in, "coverWhat", "total") == "essentials";
  const BudgetTotals b = budgetTotals(in.plan, in.currentYear);
  const double T = essentials ? b.required : b.total;
  const double I = firstRetirementYearIncome(in.plan);
  // The gap savings must cover, held at zero when income exceeds the target. A target of 60,000
  // with income of 24,000 leaves 36,000; with income of 70,000 it leaves 0, and the wording below
  // switches to the "income alone covers" text.
  const double G = std::max(0.0, T - I);
  PlanAnswer a = answerWith("Here's what this plan can actually sustain, solved from your own numbers.");
  addStep(a, "The target this plan is funding: " + money(T) + "/year",
          essentials ? "Essentials-tagged spending only, in today's dollars. The " + money(b.optional) +
                           "/year tagged Discretionary is excluded from this run."
                     : "The whole budget in today's dollars — " + money(b.required) + " Required plus " +
                           money(b.optional) + " Optional.");
  if (I > 0) {
    // The smaller of income and target is shown, so income is not said to cover more than is
    // needed. The rules of thumb divide the gap by the rate: a gap of 36,000 becomes 36,000 × 25 =
    // 900,000 at 4% and 36,000 / 0.03 = 1,200,000 at 3%.
    addStep(a, "Recurring income covers " + money(std::min(I, T)) + "/year of it",
            G > 0
                ? "Counting the income paid in the first retirement year (" +
                      std::to_string(in.plan.retirement.startYear) + "), leaving " + money(G) +
                      "/year for savings to cover. At a 4% withdrawal rate that gap corresponds to about " +
                      money(G * 25) + "; at 3%, about " + money(G / 0.03) +
                      ". Those are rules of thumb shown for scale — the solved figure below is this plan's own answer."
                : "Recurring income alone covers that target, so the savings question is about reserves and the "
                  "Optional layer rather than essentials.");
  }
  const decisions::LivingStandardResult s = solve(in);
  const int64_t horizon = in.plan.retirement.horizonYears;
  // When the floor itself can't be funded there is no discretionary level above it, so this branch
  // reads none of the solver's amounts. Keep that test ahead of any use of them.
  if (s.floorInfeasible) {
    addStep(a, "This plan can't currently fund its Essentials floor for the full horizon",
            "The " + money(b.required) + "/year of Essentials spending has to be fundable across all " +
                std::to_string(horizon) +
                " years first, so the solver has no sustainable discretionary level to report.");
  } else {
    // The monthly change is signed and the sentence carries the direction in words, so the
    // negative case prints the absolute value: -250 reads as 250 a month less than budgeted. Zero
    // takes the "more" wording.
    const double M = s.deltaMonthlyToday;
    std::string detail = "That sits on top of the Essentials floor, and replaces the " +
                         money(s.currentDiscretionaryToday) + "/year currently tagged Discretionary — " +
                         (M >= 0 ? "about " + money(M) + "/month more than budgeted today."
                                 : "about " + money(std::fabs(M)) + "/month less than budgeted today.");
    if (s.atCeiling)
      detail += " The plan still lasted at every level tested, so this is a lower bound rather than a limit.";
    addStep(a, "Solved: this plan sustains about " + money(s.householdYear1Today) + "/year of discretionary spending",
            detail);
    // The floor and the sustained extra are given as two amounts and not added up, because the
    // solver treats them differently: the first is held fixed and the second is what it searches
    // for.
    addStep(a, "Reading this as a single \"number I need\"",
            "The closest honest version is the floor plus what it sustains on top: " + money(b.required) +
                " of Essentials spending and about " + money(s.householdYear1Today) + " of discretionary, each year.");
  }
  addStep(a, "What the solved figure is",
          "A search by halving for the highest constant discretionary standard this plan holds across its full " +
              std::to_string(horizon) +
              "-year horizon without running out — the same solver as the Living Standard screen, run against the plan "
              "as entered. It is not a rule of thumb.");
  return a;
}

// Runs no variant of its own: it reads the solver's result for the plan as entered and adds a
// rough balance check. The retirement year stays as it is, which the first step tells the reader.
PlanAnswer fiWithoutRetiring(const AnswerInputs& in) {
  if (emptyForComparison(in.plan)) return emptyPlanAnswer();
  const BudgetTotals b = budgetTotals(in.plan, in.currentYear);
  double B = 0;
  // Balances are added at face value whatever the kind of account, which is why the step that
  // shows the sum calls it crude and says taxes are ignored. The solver does not receive this sum.
  for (const plan::Investment& i : in.plan.investments) B += i.balance;
  const decisions::LivingStandardResult s = solve(in);
  const int64_t horizon = in.plan.retirement.horizonYears;
  PlanAnswer a = answerWith("Here's what this plan sustains without earned income, solved from your numbers.");
  addStep(a, "Work-optional is a coverage question, not a retirement date",
          "The question is whether assets and non-work income could carry spending if earnings stopped. This answer "
          "leaves the plan's retirement year (" +
              std::to_string(in.plan.retirement.startYear) + ") where it is.");
  // As in howMuchDoINeed, the infeasible floor is handled first and the discretionary amounts are
  // read only in the other branch.
  if (s.floorInfeasible) {
    addStep(a, "The Essentials floor of " + money(b.required) + "/year isn't fundable across the full horizon yet",
            "Until the essentials hold for all " + std::to_string(horizon) +
                " years, there is no discretionary level to report on top of them.");
  } else {
    std::string detail = "The floor holds across all " + std::to_string(horizon) + " years and about " +
                         money(s.householdYear1Today) +
                         "/year of discretionary spending is sustainable above it, "
                         "against " +
                         money(s.currentDiscretionaryToday) + "/year currently tagged Discretionary.";
    if (s.atCeiling) detail += " The plan lasted at every level tested, so that's a lower bound.";
    addStep(a,
            "Essentials are fundable without earned income, with about " + money(s.householdYear1Today) +
                "/year of discretionary on top",
            detail);
  }
  // The required total is the divisor below, so a plan with no essentials must skip this step.
  // With both present, a balance of 600,000 against 40,000 a year reads as 15.0 years.
  if (B > 0 && b.required > 0)
    addStep(
        a, "Entered investable balance: " + money(B),
        "About " + toFixed(B / b.required, 1) +
            " years of essentials at today's prices, ignoring growth, taxes, and inflation — a crude cross-check on "
            "the solved figure above, not a second estimate of it.");
  addStep(a, "The Required/Optional tag is what makes this measurable",
          "The solver holds the Required budget lines as the floor and searches over the rest; tag each line on the "
          "Budget screen so the split reflects what you could and couldn't cut.");
  return a;
}

// Projects the plan twice, at its entered health-inflation rate and at a raised one. S is the
// entered run and C the stressed run in everything that follows.
PlanAnswer healthcareExceedsAssumptions(const AnswerInputs& in) {
  if (emptyForComparison(in.plan)) return emptyPlanAnswer();
  // The answer is in percentage points, so "2" becomes 0.02. The default text and the numeric
  // fallback hold the same value, which makes a missing answer and an unreadable one behave alike;
  // change them together.
  const double b = numberOr(answerOr(in, "healthBump", "2"), 2) / 100;
  const double i = in.plan.retirement.healthInflationRate;
  // The engine's health-inflation rate is capped at 20 % a year.
  constexpr double kCap = 0.20;
  // An entered 5.5% with a bump of 2 points runs at 7.5%, while 19% with 3 points would be 22% and
  // is held to 20%. Later text must use this value and not i + b, or it would describe a rate that
  // was not run.
  const double stressed = std::min(kCap, i + b);
  const double P = medicalPremiumsAnnual(in.plan);
  plan::Plan variant = in.plan;
  variant.retirement.healthInflationRate = stressed;
  const RunSummary S = summaryOf(project(in.plan, in.refData, in.currentYear));
  const RunSummary C = summaryOf(project(variant, in.refData, in.currentYear));
  PlanAnswer a = answerWith("Here's this plan run at its entered healthcare inflation rate and at a higher one.");
  addStep(a, "At the entered " + pct(i) + "/year: " + runSentence(S),
          P > 0
              ? "On " + money(P) + "/year of entered premiums, in today's dollars."
              : "No medical premiums are entered, so this rate currently only escalates Health-category budget lines.");
  // The difference stated is the one actually run: a rate capped at 20 % is less than
  // the bump asked for above the entered rate.
  std::string above = pct(stressed - i) + " above what the plan assumes";
  // Added only when the cap took effect. With 19% entered and 3 points asked for, the sentence
  // gives the 1.0% actually applied and then explains the 3.0% request and the 20.0% limit.
  if (i + b > kCap) above += " (the " + pct(b) + " asked for, capped at " + pct(kCap) + " a year)";
  addStep(a, "At " + pct(stressed) + "/year: " + runSentence(C),
          above + ". Medical premiums and Health-category budget lines escalate at this rate; nothing else changes.");
  if (S.lasted && !C.lasted) {
    addStep(a, "This plan holds at the entered rate and does not at the stressed one",
            "The higher rate alone runs the plan out in " + yearText(C) + ".");
  } else if (S.lasted && C.lasted) {
    addStep(a, "This plan funds the full horizon at both rates",
            "Ending balance falls from " + money(S.endingAtHorizon) + " to " + money(C.endingAtHorizon) +
                " — a cost of " + money(S.endingAtHorizon - C.endingAtHorizon) +
                " over the horizon, absorbed rather than fatal.");
  } else {
    // Reached whenever the entered run falls short, whatever the stressed run does, so it speaks
    // of an existing shortfall and does not blame the higher rate for it.
    addStep(a, "This plan already runs short at the entered rate",
            "Depletion moves from " + yearText(S) + " to " + yearText(C) +
                ". The healthcare assumption is making an existing shortfall worse rather than causing it.");
  }
  // Counted for the wording alone. The scenarios are part of the plan and so are present in both
  // runs, and the health rate is the one input that differs between them.
  const int64_t N = static_cast<int64_t>(in.plan.ltcScenarios.size());
  if (N > 0)
    addStep(a,
            std::to_string(N) + " long-term-care " + plural(N, "scenario") + (N == 1 ? " is" : " are") +
                " modeled separately",
            "A care event is modeled on its own, not through this rate, so the figures above come on top of it.");
  else
    addStep(a, "No long-term-care scenario is modeled",
            "A care event is the cost most likely to exceed assumptions, and it is modeled separately on the Medical "
            "screen.");
  return a;
}

// Changes the reference data and not the plan: the same plan is projected against two sets of tax
// tables, so the gap in total taxes comes from the bracket rates.
PlanAnswer futureTaxLaw(const AnswerInputs& in) {
  if (emptyForComparison(in.plan)) return emptyPlanAnswer();
  const double b = numberOr(answerOr(in, "rateBump", "3"), 3) / 100;
  // The tables are about to be copied through this handle, so a null one must be replaced first.
  // The same base serves the unchanged run, so both runs share every table except the raised
  // rates.
  const refdata::RefDataHandle base = in.refData ? in.refData : refdata::bundledRefData();
  refdata::RefData stressed = base->typed;
  // All four filing statuses are raised, so the result doesn't depend on which one the plan uses.
  // The bump is added in points, not scaled: 22% with 3 points becomes 25%, and no rate may pass
  // 100%. The loop goes over pointers so that it edits the copied tables in place.
  for (refdata::FilingStatusTaxRules* rules :
       {&stressed.federal.single, &stressed.federal.marriedFilingJointly, &stressed.federal.headOfHousehold,
        &stressed.federal.marriedFilingSeparately})
    for (refdata::TaxBracket& bracket : rules->brackets) bracket.rate = std::min(1.0, bracket.rate + b);
  // The copy is finished and moved into a handle, since project() takes its tables in that form.
  // `stressed` must not be read after this.
  const refdata::RefDataHandle stressedHandle = refdata::holdRefData(std::move(stressed));
  const RunSummary I = summaryOf(project(in.plan, base, in.currentYear));
  const RunSummary O = summaryOf(project(in.plan, stressedHandle, in.currentYear));
  PlanAnswer a = answerWith("Here's this plan's tax exposure measured against a rate increase you pick.");
  addStep(a, "Under current law: " + money(I.taxes) + " in total federal and state tax across the horizon",
          "Filing as " + std::string(plan::toString(in.plan.taxes.filingStatus)) + " in " + in.plan.taxes.state +
              ", with " + runSentence(I) + ".");
  addStep(a, "With every federal ordinary bracket " + pct(b, 0) + " higher: " + money(O.taxes),
          money(O.taxes - I.taxes) +
              " more over the projection. Bracket thresholds, the standard deduction and capital-gains rates are "
              "unchanged — only the ordinary rates move, the crudest possible proxy for rates going up.");
  // A verdict is added only when the plan lasts under current law. If it already runs short there,
  // the first step has said so through its run sentence, and no step ties the shortfall to the
  // rate change.
  if (I.lasted && !O.lasted)
    addStep(a, "That rate change alone moves this plan from funded to short",
            "Under the higher rates it runs out in " + yearText(O) + ".");
  else if (I.lasted && O.lasted)
    addStep(a, "This plan funds the full horizon under both",
            "Ending balance moves from " + money(I.endingAtHorizon) + " to " + money(O.endingAtHorizon) +
                " — the tax change is absorbed.");
  addStep(a, "What this deliberately does not claim",
          "The projection holds current law and inflates it forward; it puts no probability on political events. This "
          "is a sensitivity test, not a forecast. The Reference Data screen shows every rate, and the plan's own copy "
          "can be edited.");
  return a;
}

// Adds one made-up income stream to a copy of the plan and compares the two projections; A is
// without the rent and O with it.
PlanAnswer rentARoom(const AnswerInputs& in) {
  if (emptyForComparison(in.plan)) return emptyPlanAnswer();
  const double rent = numberOr(answerOr(in, "roomRent", "800"), 800);
  plan::Plan variant = in.plan;
  plan::RecurringIncome r;
  r.id = "scenario-room-rent";
  r.description = "Room rent (scenario only)";
  r.attributedTo = plan::OwnerId::joint;
  r.monthlyAmountTodayDollars = rent;
  // Rent begins in the plan's first retirement year, not the current year, and the step below
  // prints this same field so that the text follows it.
  r.startYear = in.plan.retirement.startYear;
  // No stop year means the stream has no end, which is what lets the answer say it runs for the
  // rest of the horizon.
  r.stopYear = std::nullopt;
  // The amount is entered in today's dollars, so it has to rise with inflation to keep its worth
  // over a long horizon.
  r.escalation = plan::EscalationRule{plan::InflationEscalation{}};
  // Treated as ordinary income, the rent also raises the tax in the projection, so the plan gains
  // less than the gross amount; 800 a month is 9,600 a year before tax.
  r.taxTreatment = plan::TaxTreatment::ordinary;
  variant.income.push_back(plan::IncomeStream{r});
  const RunSummary A = summaryOf(project(in.plan, in.refData, in.currentYear));
  const RunSummary O = summaryOf(project(variant, in.refData, in.currentYear));
  const int64_t homes = static_cast<int64_t>(in.plan.homes.size());
  const int64_t rentals = static_cast<int64_t>(in.plan.rentals.size());
  PlanAnswer a = answerWith("Here's this plan with and without the rent, at the amount you picked.");
  addStep(a, "As entered, without the room let: " + runSentence(A),
          "This plan holds " + std::to_string(homes) + " " + plural(homes, "home") + " and " + std::to_string(rentals) +
              " rental " + (rentals == 1 ? "property" : "properties") + ".");
  // The stronger sentence needs both conditions: the plan must fail without the rent and last with
  // it. In every other case the general comparison of the two runs is used.
  addStep(a, "Adding " + money(rent) + "/month of room rent: " + runSentence(O),
          "Modeled as ordinary taxable income starting " + std::to_string(r.startYear) +
              ", with a cost-of-living increase, running for the rest of the horizon. " +
              (O.lasted && !A.lasted ? "That is enough to fund the full horizon in this plan."
                                     : compareRunsSentence(A, O)));
  addStep(a, "Why this is an income stream and not a Rental Property record",
          "A room in the home you live in isn't a separate property: there is no separate value, mortgage or sale to "
          "model, only the rent coming in.");
  addStep(a, "The part this plan can't decide",
          "The rent is taxed as ordinary income with no offsetting deduction for the share of home costs it carries — "
          "the conservative reading. Whether a lodger suits your household is yours to judge.");
  return a;
}

// The spending counterpart of rentARoom: one extra budget line goes into a copy, and the runs with
// and without it are compared.
PlanAnswer rvTimeshare(const AnswerInputs& in) {
  if (emptyForComparison(in.plan)) return emptyPlanAnswer();
  const double cost = numberOr(answerOr(in, "carryingCost", "6000"), 6000);
  plan::Plan variant = in.plan;
  plan::BudgetLineItem line;
  line.id = "scenario-rv-carrying";
  line.category = "Travel";
  line.description = "RV / timeshare carrying cost (scenario only)";
  line.amount = cost;
  // The follow-up amount is a yearly figure, so the frequency must match it; read as monthly, the
  // default 6,000 would become 72,000 a year.
  line.frequency = plan::Frequency::annual;
  line.priority = plan::Priority::Optional;
  // The cost is meant to recur for the whole horizon, so it rises with prices and does not shrink
  // in real terms. No start or stop year is set on the line, unlike the support obligation below.
  line.inflationApplies = true;
  variant.budget.push_back(line);
  // Totals come from the plan as entered, so the first step's spending figures leave out the added
  // cost.
  const BudgetTotals b = budgetTotals(in.plan, in.currentYear);
  const RunSummary I = summaryOf(project(in.plan, in.refData, in.currentYear));
  const RunSummary O = summaryOf(project(variant, in.refData, in.currentYear));
  PlanAnswer a = answerWith("Here's this plan with and without the ongoing cost, at the amount you picked.");
  addStep(
      a, "As entered: " + runSentence(I),
      "Against " + money(b.total) + "/year of total spending, " + money(b.optional) + " of it tagged Discretionary.");
  addStep(a, "Adding " + money(cost) + "/year of carrying cost: " + runSentence(O),
          std::string("Insurance, storage, maintenance, fees, and dues — modeled as an Optional recurring line for the "
                      "rest of the horizon. ") +
              (I.lasted && !O.lasted ? "That recurring cost alone is enough to move this plan from funded to short."
                                     : compareRunsSentence(I, O)));
  addStep(a, "The recurring cost is usually the one that moves a plan, not the purchase",
          "A purchase price is paid once; the carrying cost comes back every year for as long as you keep it. Add the "
          "purchase itself as a one-time event if you want both.");
  addStep(a, "Why Optional rather than Required matters here",
          "Tagged Optional, the cost is one a spending policy may trim in a bad year, as you could by selling or "
          "renting it out; tag it Required if it couldn't be dropped.");
  return a;
}

PlanAnswer alimonyChildSupport(const AnswerInputs& in) {
  if (emptyForComparison(in.plan)) return emptyPlanAnswer();
  const double amount = numberOr(answerOr(in, "supportAmount", "1500"), 1500);
  // A fraction is cut to whole years, so "2.7" gives 2, and anything below 1 becomes 1. That
  // minimum keeps the last year from falling before the first.
  const int64_t years = std::max<int64_t>(1, static_cast<int64_t>(numberOr(answerOr(in, "supportYears", "10"), 10)));
  // Both years are paid, hence the minus one: ten years from 2030 run through 2039.
  const int64_t first = in.plan.retirement.startYear, last = first + years - 1;
  plan::Plan variant = in.plan;
  plan::BudgetLineItem line;
  line.id = "scenario-support-obligation";
  line.category = "Other";
  line.description = "Support obligation (scenario only)";
  line.amount = amount;
  line.frequency = plan::Frequency::monthly;
  // Required puts the payment in the essentials, since a support order can't be trimmed the way an
  // optional cost can.
  line.priority = plan::Priority::Required;
  line.startYear = first;
  line.stopYear = last;
  variant.budget.push_back(line);
  const RunSummary A = summaryOf(project(in.plan, in.refData, in.currentYear));
  const RunSummary C = summaryOf(project(variant, in.refData, in.currentYear));
  PlanAnswer a = answerWith("Here's what a support obligation of the size you picked does to this plan.");
  addStep(a, "As entered: " + runSentence(A), "This plan's budget as it stands, with no support obligation modeled.");
  // The total is monthly amount × 12 × years with no inflation, so 1,500 for 10 years is 180,000
  // in today's dollars. It is computed apart from the projection and uses the clamped year count,
  // which keeps it in step with the dates printed beside it.
  addStep(a,
          "Paying " + money(amount) + "/month from " + std::to_string(first) + " through " + std::to_string(last) +
              ": " + runSentence(C),
          money(amount * 12 * static_cast<double>(years)) + " in total over " + std::to_string(years) + " " +
              plural(years, "year") + ", in today's dollars, tagged Essentials so no stress test cuts it. " +
              (A.lasted && !C.lasted ? "That obligation alone is enough to move this plan from funded to short."
                                     : compareRunsSentence(A, C)));
  addStep(
      a, "An end date is the field that matters most here",
      "A support order usually ends on a date or an event (a child's age, a remarriage); put that year on the budget "
      "line so the cost stops when it does.");
  addStep(a, "Tax treatment is the part to set by hand",
          "Alimony under a divorce or separation agreement made after 2018 is neither deductible for the payer nor "
          "taxable to the payee; child support never is. Support you receive is entered as income on the Income "
          "screen.");
  return a;
}

// Compares lifetime taxes for two states. Its early returns are prompts, not errors: with no state
// picked, or the current one picked, there is nothing to compare and no projection is run.
PlanAnswer relocateState(const AnswerInputs& in) {
  const auto it = in.answers.find("candidateState");
  if (it == in.answers.end() || it->second.empty())
    return answerWith("Pick a state above to see how this plan's numbers would change.");
  std::string code = it->second;
  // The code is put in capitals before it is compared or stored, so "ca" matches a plan whose
  // state is "CA". The lambda takes an unsigned char because toupper is undefined for negative
  // values other than EOF, which a plain char can hold.
  std::transform(code.begin(), code.end(), code.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
  const std::string& state = in.plan.taxes.state;
  if (code == state)
    return answerWith("That's this plan's current state (" + state + ") — pick a different one to compare.");
  plan::Plan variant = in.plan;
  variant.taxes.state = code;
  // Only the tax totals are kept from these two runs. Whether the plan lasts in either state is
  // not reported by this answer.
  const double C = summaryOf(project(in.plan, in.refData, in.currentYear)).taxes;
  const double L = summaryOf(project(variant, in.refData, in.currentYear)).taxes;
  const double U = L - C;
  PlanAnswer a = answerWith("Here's how this plan's numbers change under " + code + " versus its current state.");
  // U is the new state's tax minus the current one's, and the words "less" and "more" carry its
  // sign, so the amount is printed without one: 90,000 against 100,000 gives U = -10,000 and reads
  // as 10,000 less.
  addStep(a, "Under " + code + ", this plan's total taxes over the horizon come to " + signedTaxDollars(L),
          "Compared to " + signedTaxDollars(C) + " under this plan's current state (" + state + ") — a difference of " +
              signedTaxDollars(std::fabs(U)) + (U < 0 ? " less" : " more") + " across the full projection.");
  addStep(a, "This only re-runs the same plan under different tax tables",
          "Only the state income-tax tables change. Cost of living, property tax and every other state factor stay as "
          "entered; the What-If relocate tab compares those too.");
  return a;
}

}  // namespace vel::whatif::answers
