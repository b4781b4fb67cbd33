// Answers read from what the plan already models for the topic, or from a plan-health
// rule: each says what is entered, where the rest is entered, and what the program
// does not compute. None projects more than once; none changes the plan.
#include <algorithm>
#include <variant>

#include "health/context.hpp"
#include "health/guidance.hpp"
#include "health/plan_quantities.hpp"
#include "health/rules.hpp"
#include "health/summaries.hpp"
#include "lib/calendar.hpp"
#include "lib/schedule.hpp"
#include "lib/text.hpp"
#include "projection/compile_helpers.hpp"
#include "rules/accounts/accounts.hpp"
#include "whatif/answers.hpp"

namespace vel::whatif::answers {

namespace {

using plan::Bucket;

// Answers questions from what the plan has entered: accounts, income streams, grants, children,
// care scenarios and settings. Some functions scan those lists and add a step for each thing found
// or missing; others hand the decision to a plan-health rule and reshape its result into a
// PlanAnswer. Steps appear in the order they are added, so the order of the branches is the order
// the user reads. Two answers, about the estate goal and giving, also need a projection, which
// estateToday runs for them. The functions share no state and can be called in any order.
std::string joined(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}

// The three kinds of IRA backdoorRoth pools together. Employer plans such as a 401(k) are left out
// on purpose, because their balances don't enter the pro-rata calculation.
bool isOwnIra(Bucket b) { return b == Bucket::traditional_ira || b == Bucket::sep_ira || b == Bucket::simple_ira; }

// Copies the steps over one by one, since the health module has answer and step types of its own.
PlanAnswer fromHealth(const health::Answer& h) {
  PlanAnswer a = answerWith(h.headline);
  for (const health::AnswerStep& s : h.steps) addStep(a, s.label, s.detail);
  return a;
}

// The projected terminal estate in today's dollars, projected from the calendar year.
double estateToday(const AnswerInputs& in) {
  const engine::SimulationResult r = project(in.plan, in.refData, in.currentYear);
  // The terminal balance is in the dollars of the terminal year, so it is divided by the inflation
  // between today and then. With a factor of 2, a balance of $2,000,000 becomes $1,000,000 today,
  // which can be set against goals in today's dollars.
  return r.summary.terminalBalance / inflationFactorToYear(engine::rateTableOf(in.plan.retirement.inflation),
                                                           in.plan.retirement.startYear, r.summary.terminalYear,
                                                           in.currentYear);
}

// The health rules take the reference data itself, not a handle. When the inputs carry no handle,
// the bundled data fills in.
const refdata::RefData& refDataOf(const AnswerInputs& in) {
  return in.refData ? in.refData->typed : refdata::bundledRefData()->typed;
}

}  // namespace

// Translates the follow-up answers into the recommendation's input and copies its headline and
// steps. The ranking of accounts is decided entirely by nextDollarRecommendation.
PlanAnswer nextDollarAccount(const AnswerInputs& in) {
  health::NextDollarAnswers answers;
  const std::string outlook = answerOr(in, "retirementTaxOutlook", "not-sure");
  // Any text other than "higher" or "lower" becomes notSure, including an answer that was never
  // given.
  answers.retirementTaxOutlook = outlook == "higher"  ? health::TaxOutlook::higher
                                 : outlook == "lower" ? health::TaxOutlook::lower
                                                      : health::TaxOutlook::notSure;
  // Only an explicit "yes" counts, so an unanswered question is treated as not eligible for an
  // HSA.
  answers.hsaEligible = answerOr(in, "hsaEligible", "") == "yes";
  const health::NextDollarRecommendation r = health::nextDollarRecommendation(in.plan, answers);
  PlanAnswer a = answerWith(r.headline);
  for (const auto& s : r.steps) addStep(a, s.label, s.detail);
  return a;
}

// Decides whether other pre-tax IRA money would make part of a conversion taxable, then explains
// the reason. The closing step on basis is added in both cases.
PlanAnswer backdoorRoth(const AnswerInputs& in) {
  // B collects the balances and N the recorded basis over all the plan's IRAs together, because
  // the tax rule treats them as one pool and not account by account.
  double B = 0, N = 0;
  for (const plan::Investment& i : in.plan.investments) {
    if (!isOwnIra(i.bucket)) continue;
    B += i.balance;
    // An IRA without recorded basis adds nothing to N, so its full balance counts as pre-tax.
    if (i.iraBasis.hasValue()) N += *i.iraBasis.value();
  }
  // Either condition is enough. Balances of $50,000 with $10,000 of basis leave $40,000 pre-tax,
  // so the rule applies. With balances fully covered by basis it still applies unless the user has
  // answered "no" to holding IRAs elsewhere; an unanswered question defaults to "not-sure" and
  // keeps the cautious wording.
  const bool proRata = B - N > 0 || answerOr(in, "untrackedIraBalances", "not-sure") != "no";
  PlanAnswer a = answerWith(proRata ? "This plan's numbers point toward a partially taxable conversion — here's why."
                                    : "This plan's numbers don't show anything that would prorate a backdoor Roth "
                                      "conversion.");
  if (proRata) {
    const std::string why =
        "A Roth conversion is taxed in proportion across all of your pre-tax IRA money at year end, not just the "
        "new nondeductible contribution.";
    addStep(a, "The pro-rata rule would apply here",
            B > 0 ? "This plan tracks " + money(B) + " in other pre-tax IRA balances. " + why
                  : "Traditional, SEP and SIMPLE IRA balances at another institution count toward the same "
                    "calculation even though this plan can't see them. " +
                        why);
    addStep(
        a, "Employer plans aren't counted in that calculation",
        "Only IRA balances count; pre-tax money rolled into a 401(k) or similar employer plan before year end drops "
        "out of it.");
  } else {
    addStep(
        a, "No other pre-tax IRA balance shows up in this plan",
        "Every Traditional, SEP and SIMPLE IRA dollar entered is covered by recorded basis, and you said nothing is "
        "held elsewhere.");
  }
  addStep(a, "Nondeductible (IRA basis) tracking affects the math either way",
          "The taxable part of a conversion comes from the basis recorded on each IRA (Form 8606); basis that isn't "
          "entered reads as fully taxable.");
  return a;
}

// Looks for a contribution whose overflow ends in a Roth account. If there is none, it names the
// first piece still to be set up, then adds two general steps either way.
PlanAnswer megaBackdoorRoth(const AnswerInputs& in) {
  const auto isRoth = isRothDestinationBucket;
  std::vector<std::string> roths;
  bool sources = false, routed = false;
  for (const plan::Investment& i : in.plan.investments) {
    if (isRoth(i.bucket)) roths.push_back(i.description);
    // A null pointer means the account has no income-linked contribution, so it can't be a source
    // of overflow.
    const auto* src = i.contributionSource.value();
    if (!src) continue;
    sources = true;
    // The overflow target is stored as an id, so it has to be looked up among the accounts. An id
    // that matches no account, or one that is not Roth, leaves routed false.
    if (src->overflowAccountId)
      for (const plan::Investment& d : in.plan.investments)
        if (d.id == *src->overflowAccountId && isRoth(d.bucket)) routed = true;
  }
  PlanAnswer a = answerWith(routed ? "This plan already models a mega backdoor Roth."
                                   : "Here's what this plan does and doesn't show toward a mega backdoor Roth.");
  // The branches follow the order of setting it up: a contribution first, then a Roth account,
  // then the link between them. Only the first gap is reported, so a plan with neither a
  // contribution nor a Roth account is told about the contribution.
  if (routed)
    addStep(a, "This plan already routes overflow to a Roth account",
            "Contributions past the deferral limit go on to a Roth account, which is how the projection models an "
            "after-tax contribution converted in-plan.");
  else if (!sources)
    addStep(a, "No income-linked contribution is set up yet",
            "Set a contribution as a percent of pay on the account at the Assets screen; its overflow account is where "
            "after-tax money would go.");
  else if (roths.empty())
    addStep(a, "No Roth destination account is entered",
            "Add a Roth 401(k), Roth TSP or Roth IRA on the Assets screen to route the overflow into.");
  else
    addStep(a, "An income-linked contribution and a Roth account both exist, unconnected",
            "Set the contribution's overflow account to " + joined(roths, " or ") + " to model it.");
  addStep(a, "Not every employer plan allows this",
          "It needs a plan that takes after-tax contributions and allows in-plan Roth conversions or in-service "
          "withdrawals; check the plan document.");
  addStep(a, "This is a layer on top of the standard deferral limit, not a substitute",
          "After-tax money fills the room between your deferrals plus the employer's match and the overall annual "
          "additions limit.");
  return a;
}

// Reports whatever the plan-health rule finds about an employer match. This rule reads the plan
// alone, so no projection is run.
PlanAnswer maxEmployerMatch(const AnswerInputs& in) {
  const health::PlanRuleContext ctx{in.plan, refDataOf(in), std::nullopt, std::nullopt};
  if (const auto f = health::employerMatchLeftOnTable(ctx))
    return findingAnswer("This plan's own Plan Health check (I19) already flags this.", *f);
  // The rule returns nothing both when no match is entered and when the match is fully used, so
  // the wording has to allow for either.
  return oneStep("This plan's own Plan Health check doesn't currently flag an unclaimed employer match.",
                 "No employer-match shortfall found",
                 "Either no employer match is configured, or every match entered is already fully captured by the "
                 "contributions.");
}

// The plan-health rule decides whether the reserve is too thin. Only when it finds nothing does
// this function total up the cash itself.
PlanAnswer emergencyFund(const AnswerInputs& in) {
  const health::PlanRuleContext ctx{in.plan, refDataOf(in), std::nullopt, std::nullopt};
  if (const auto f = health::cashReserveThin(ctx))
    return findingAnswer("This plan's own Plan Health check (G29) already flags this.", *f);
  const double M = in.plan.settings.emergencyFundTargetMonths;
  // This total is only for display and is not compared with the target here. The claim that the
  // target is met rests on the rule above having returned no finding.
  double T = 0;
  for (const plan::CashAccount& c : in.plan.cashAccounts) T += c.balance;
  const int64_t N = static_cast<int64_t>(in.plan.cashAccounts.size());
  return oneStep(
      "This plan's cash reserve already meets its " + formatNumber(M) + "-month target.",
      counted(N, "cash account") + " total " + money(T),
      "That covers at least " + formatNumber(M) +
          " months of this plan's Essentials-priority budget spending, the target set on the Assets screen's "
          "Emergency Fund card.");
}

// Goes through the routes to coverage before Medicare in a fixed order. COBRA and marketplace
// coverage each get a step whether or not they are modeled: the plan's figures if enabled,
// otherwise where to enter them.
PlanAnswer loseEmployerCoverage(const AnswerInputs& in) {
  const plan::PlanSettings& s = in.plan.settings;
  PlanAnswer a = answerWith(
      "Here's what this plan already models for the gap before Medicare, and where each option "
      "lives if it applies to you.");
  if (s.cobra.enabled)
    addStep(a, "This plan already models a COBRA bridge",
            "Configured for " + std::to_string(s.cobra.months) + " months starting " +
                std::to_string(s.cobra.startYear) + ", at " + money(s.cobra.monthlyPremiumTodayDollars) +
                "/month in today's dollars.");
  else
    addStep(a, "COBRA continuation isn't modeled in this plan yet",
            "COBRA typically runs 18 months at the full premium plus a 2% fee. Enter it on the Medical screen's "
            "Pre-Medicare tab.");
  if (s.acaSubsidy.enabled)
    addStep(a, "This plan already models ACA marketplace coverage",
            "Configured for a household of " + std::to_string(s.acaSubsidy.householdSize) + " against a " +
                money(s.acaSubsidy.benchmarkPremiumMonthly) +
                "/month benchmark premium, with a premium tax credit estimated from income.");
  else
    addStep(a, "ACA marketplace coverage isn't modeled in this plan yet",
            "A premium tax credit may apply, depending on income. Enter it on the same Pre-Medicare tab.");
  // The spouse route needs a second person in the plan. Whether that person has an employer plan
  // isn't checked, which is why the label says "if one exists".
  if (in.plan.individuals.size() >= 2)
    addStep(a, "A spouse's employer plan is another route, if one exists",
            "Losing your own coverage is a qualifying event to join a working spouse's plan.");
  addStep(
      a, "Out-of-pocket costs beyond the premium itself",
      "This plan counts " + money(s.preMedicareOopAnnualTodayDollars) +
          "/year of pre-Medicare out-of-pocket costs (deductibles, copays) in today's dollars; it is set on the same "
          "Pre-Medicare tab.");
  return a;
}

// States the setting first, then checks whether the plan holds an account a QCD could be paid
// from. The two are independent, so an enabled QCD can still be followed by a step saying no
// suitable account is entered.
PlanAnswer qcd(const AnswerInputs& in) {
  const plan::QcdSettings& q = in.plan.retirement.qcd;
  PlanAnswer a = answerWith("Here's what this plan already models for qualified charitable distributions.");
  if (q.enabled)
    addStep(a, "This plan already models a QCD",
            "Configured at " + money(q.annualAmount) +
                "/year in today's dollars, entered on the Taxes screen's Tax Adjustments tab.");
  else
    addStep(a, "QCD isn't modeled in this plan yet",
            "A qualified charitable distribution sends IRA money straight to a charity from age 70½, counting toward "
            "the RMD without being taxed. Enter it on the Taxes screen's Tax Adjustments tab.");
  const bool deferred = std::any_of(in.plan.investments.begin(), in.plan.investments.end(),
                                    [](const plan::Investment& i) { return isTaxDeferredBucket(i.bucket); });
  const bool ira = std::any_of(in.plan.investments.begin(), in.plan.investments.end(),
                               [](const plan::Investment& i) { return i.bucket == Bucket::traditional_ira; });
  if (!deferred)
    addStep(a, "No tax-deferred account is entered",
            "A QCD is paid from an IRA, so there is nothing in this plan to give from yet.");
  else if (!ira)
    // IRC §408(d)(8): a QCD comes only from an IRA; an employer plan would first be
    // rolled into one.
    addStep(a, "A QCD can only come from an IRA",
            "The tax-deferred money entered sits in employer plans (401(k), 403(b), TSP or 457(b)). A QCD is paid only "
            "from an IRA (IRC §408(d)(8)), so that money would first be rolled over into a Traditional IRA.");
  return a;
}

// Adds a step for each pension-like stream, then says what is still needed for its survivor
// percentage to take effect. The trade-off between options is left to the user, as the last step
// says.
PlanAnswer pensionSurvivorOption(const AnswerInputs& in) {
  PlanAnswer a = answerWith("Here's what this plan already models for a pension survivor election.");
  bool any = false;
  for (const plan::IncomeStream& s : in.plan.income) {
    // Null for an income stream of any other kind, which is then skipped.
    const auto* r = std::get_if<plan::RecurringIncome>(&s.value);
    // A survivor election belongs to a pension or annuity; wages and other income have none.
    if (!r || r->taxTreatment == plan::TaxTreatment::social_security) continue;
    const auto category = r->category;
    // The category decides what counts as a pension. A new pension-like category must be added
    // here, or its streams will be passed over and may lead to the "none entered" step.
    const bool pensionLike = category == plan::IncomeCategory::pension || category == plan::IncomeCategory::annuity ||
                             category == plan::IncomeCategory::fers_pension ||
                             category == plan::IncomeCategory::railroad_tier2;
    if (!pensionLike) continue;
    any = true;
    // Rounded to a whole percent before both the display and the zero test. The product 0.55 * 100
    // isn't exact in floating point, and rounding gives a clean 55.
    const double P = roundHalfUp(r->survivorBenefitPercent * 100);
    const std::string p = toFixed(P, 0);
    addStep(a, inQuotes(r->description) + " is set to " + p + "% survivor benefit",
            P == 0
                ? "This stream stops entirely at the holder's death, the same as a single-life election. Common real "
                  "elections are about 50–55% for many federal pensions, or 75% or 100% for a joint-and-survivor "
                  "annuity."
                : p + "% of this stream continues to the surviving spouse after the income holder dies. This is "
                      "entered per-stream on the Income screen.");
  }
  if (!any)
    addStep(a, "No pension-like income stream is entered",
            "Enter the pension or annuity on the Income screen with the category Pension or Annuity; its survivor "
            "percentage is set there.");
  // Added even when the streams have percentages set, because those change nothing in the
  // projection until a death is modeled.
  if (!in.plan.retirement.survivorScenario)
    addStep(a, "No survivor scenario is configured",
            "A stream's survivor percentage takes effect only in the years after a death; set a survivor scenario on "
            "the What-If survivor tab to see it.");
  addStep(a, "This plan doesn't compute the actuarial trade-off itself",
          "A larger survivor benefit lowers the monthly amount while both are alive; compare the pension's quoted "
          "options against each spouse's health and other income.");
  return a;
}

// Lists the grants by name and goes no further: it puts no value on them and computes no share of
// net worth.
PlanAnswer diversifyEmployerStock(const AnswerInputs& in) {
  PlanAnswer a = answerWith("Here's what this plan has entered for equity compensation.");
  const auto& grants = in.plan.equityGrants;
  if (grants.empty()) {
    addStep(a, "No equity compensation is entered",
            "Add RSU, NSO, ISO or ESPP grants on the Assets screen to see them projected.");
    return a;
  }
  std::vector<std::string> names;
  for (const plan::EquityGrant& g : grants)
    names.push_back(std::visit([](const auto& v) { return v.description; }, g.value));
  const int64_t N = static_cast<int64_t>(grants.size());
  addStep(a, counted(N, "equity grant") + " entered",
          joined(names, ", ") +
              ". The share of net worth these make up isn't computed here; compare their value with the Dashboard's "
              "net worth to judge the concentration.");
  return a;
}

// Splits the taxable accounts into those with a cost basis and those without, because a gain can
// be computed only for the first group. Each group gets a step only if it has members.
PlanAnswer capitalGainsHarvest(const AnswerInputs& in) {
  std::vector<const plan::Investment*> taxable;
  // Accounts with a zero balance are left out, as they have nothing to sell. A plan whose taxable
  // accounts are all empty therefore gets the "no taxable account" answer.
  for (const plan::Investment& i : in.plan.investments)
    if (i.bucket == Bucket::taxable && i.balance > 0) taxable.push_back(&i);
  if (taxable.empty()) {
    return oneStep(
        "This plan has no taxable account to realize a gain from.", "No taxable account is entered",
        "Gains realized by selling are a taxable-account question; retirement accounts are taxed on withdrawal "
        "instead.");
  }
  PlanAnswer a = answerWith("Here's what this plan shows about unrealized capital gains.");
  std::vector<std::string> withBasis, without;
  double G = 0;
  for (const plan::Investment* i : taxable) {
    if (i->costBasis) {
      withBasis.push_back(i->description);
      // A loss counts as zero and doesn't offset another account's gain. A balance of $100,000 on
      // a $60,000 basis and one of $50,000 on a $70,000 basis give $40,000, not $20,000.
      G += std::max(0.0, i->balance - *i->costBasis);
    } else {
      without.push_back(i->description);
    }
  }
  if (!withBasis.empty())
    addStep(a,
            money(G) + " in unrealized gain, across the taxable account" + (withBasis.size() == 1 ? "" : "s") +
                " with cost basis tracked",
            "Computed as balance minus cost basis for " + joined(withBasis, ", ") +
                ". This is the amount that could be realized (and taxed at long-term capital-gains rates) by selling.");
  if (!without.empty()) {
    const int64_t N = static_cast<int64_t>(without.size());
    addStep(a, counted(N, "taxable account") + " without cost basis entered",
            joined(without, ", ") +
                ". Without a basis the projection assumes every sale is 100% basis recovery — no gain.");
  }
  addStep(a, "Whether this year specifically makes sense isn't computed here",
          "That depends on this year's bracket and the 0% long-term rate band; the plan's gains-harvesting setting "
          "on the Withdrawal Strategy screen fills that band each year.");
  return a;
}

// Finds the accounts the penalty can touch, then sorts them by which of the two modeled exceptions
// they have: the Rule of 55 or a 72(t)/SEPP schedule.
PlanAnswer retireBefore595(const AnswerInputs& in) {
  std::vector<const plan::Investment*> penalty;
  for (const plan::Investment& i : in.plan.investments) {
    // The test is the engine's own, so the plan's bucket is first converted to the engine's type.
    // Sharing it keeps this list in line with the engine's notion of a penalized account.
    if (engine::hasEarlyWithdrawalPenalty(health::engineBucket(i.bucket))) penalty.push_back(&i);
  }
  if (penalty.empty()) {
    return oneStep("This plan doesn't currently have a penalty to work around.",
                   "No account in this plan is subject to the early-withdrawal penalty",
                   "Taxable, Roth contribution and cash money can be spent at any age without the 10% penalty.");
  }
  std::vector<std::string> rule55, sepp, neither;
  for (const plan::Investment* i : penalty) {
    // The two exceptions are checked separately, so an account with both is named in both steps.
    // Only an account with neither goes on the last list.
    const bool r = i->ruleOf55.hasValue(), s = i->seppSchedule.hasValue();
    if (r) rule55.push_back(i->description);
    if (s) sepp.push_back(i->description);
    if (!r && !s) neither.push_back(i->description);
  }
  PlanAnswer a = answerWith("Here's what this plan already has configured for the two exceptions it models.");
  if (!rule55.empty())
    addStep(a, "Rule of 55 is set on " + joined(rule55, ", "),
            "Withdrawals are penalty-free from the year you separate from that employer at 55 or later. It applies to "
            "employer plans only, never to an IRA.");
  if (!sepp.empty())
    addStep(a, "A 72(t)/SEPP schedule is set on " + joined(sepp, ", "),
            "Penalty-free up to the declared amount from the start year through the later of 5 years or age 59½; "
            "anything drawn above it still owes the penalty.");
  if (!neither.empty()) {
    const int64_t N = static_cast<int64_t>(neither.size());
    addStep(
        a,
        counted(N, "account") + " subject to the penalty " + (N == 1 ? "has" : "have") + " neither exception entered",
        joined(neither, ", ") + ": a withdrawal before 59½ owes the flat 10% on top of income tax.");
  }
  addStep(a, "The Roth-conversion-ladder 5-year clock isn't computed",
          "Converted amounts withdrawn within five years of their conversion can owe the penalty; the projection "
          "doesn't track each conversion's clock.");
  return a;
}

// Reports the cut as configured, with no projection of its effect. When it is turned off, the
// stored percentage and start year are ignored.
PlanAnswer ssBenefitCut(const AnswerInputs& in) {
  const plan::SsReduction& r = in.plan.retirement.ssReduction;
  if (r.enabled) {
    PlanAnswer a = answerWith("Here's what this plan already models for a future Social Security cut.");
    addStep(a,
            "This plan applies a " + toFixed(roundHalfUp(r.percentReduction * 100), 0) +
                "% cut to every Social Security stream starting " + std::to_string(r.startYear),
            "Configured on the Taxes screen's Adjustments tab.");
    return a;
  }
  return oneStep(
      "This plan doesn't currently stress-test a Social Security benefit cut.",
      "No benefit-reduction scenario is configured",
      "Set one on the Taxes screen's Adjustments tab, or see the trust-fund shortfall stress test for how much a "
      "cut would move this plan.");
}

// Covers two separate matters: the survivor scenario, if one is set, and any streams paid as a
// divorced-spouse benefit. The second part is added whether or not there is a scenario.
PlanAnswer spousalSurvivorBenefits(const AnswerInputs& in) {
  PlanAnswer a = answerWith("Here's what this plan already models for spousal and survivor benefits.");
  if (const auto& s = in.plan.retirement.survivorScenario) {
    // Starts from the text of the id, so the sentence still names someone when the person has no
    // name entered or isn't found in the list.
    std::string name(plan::toString(s->deceasedId));
    for (const plan::Individual& p : in.plan.individuals)
      if (p.id == s->deceasedId && !p.name.empty()) name = p.name;
    addStep(
        a,
        "This plan has a survivor scenario configured — " + name + " passes away in " + std::to_string(s->deceasedYear),
        s->applySSASurvivorBenefit
            ? "The SSA survivor-benefit rule is applied: the survivor keeps the higher of the two Social Security "
              "benefits, not both, from that year on."
            : "The SSA survivor-benefit step-up is turned off for this scenario — the survivor's own benefit "
              "continues unchanged.");
  } else {
    addStep(a, "No survivor scenario is configured in this plan",
            "Set one on the What-If survivor tab to see the household after a death.");
  }
  std::vector<std::string> divorced;
  for (const plan::IncomeStream& st : in.plan.income) {
    const auto* r = std::get_if<plan::RecurringIncome>(&st.value);
    // The null check must come first, since a stream that is not recurring gives no pointer to
    // read the benefit from.
    if (r && r->divorcedSpouseBenefit.hasValue()) divorced.push_back(r->description);
  }
  if (!divorced.empty()) {
    const int64_t N = static_cast<int64_t>(divorced.size());
    // The count, the noun and the verb have to agree: "1 income stream in this plan draws" but "2
    // income streams in this plan draw".
    addStep(
        a,
        std::to_string(N) + " income " + plural(N, "stream") + " in this plan draw" + (N == 1 ? "s" : "") +
            " a divorced-spouse Social Security benefit",
        joined(divorced, ", ") +
            " — the excess-spousal-benefit formula against the ex-spouse's PIA, same as a married spousal benefit.");
  }
  return a;
}

// With children entered, gives each one a step with the yearly cost, the number of years and the
// calendar span. Without any, it can only point to the one-time events, which carry nothing here
// that marks them as education.
PlanAnswer collegeGradSchool(const AnswerInputs& in) {
  const auto& children = in.plan.children;
  if (children.empty()) {
    PlanAnswer a = answerWith("No children are entered in this plan.");
    const int64_t E = static_cast<int64_t>(in.plan.oneTimeEvents.size());
    addStep(a,
            E > 0 ? "This plan has " + counted(E, "one-time event") +
                        " that could represent an education cost, but this software can't tell which (if any) is "
                        "education specifically"
                  : "Nothing to project yet",
            "Add a child on the Individuals screen for a dedicated cost window, or check the One-Time Events screen.");
    return a;
  }
  PlanAnswer a = answerWith("Here's what this plan already models for education costs.");
  for (const plan::Child& c : children) {
    const int64_t born = engine::yearOfDate(c.dateOfBirth).value_or(0);
    // The last year is inclusive, hence the minus one. A child born in 2010 who starts at 18 for 4
    // years gets 2028 to 2031, which is four calendar years.
    const int64_t F = born + c.collegeStartAge, L = F + c.collegeYears - 1;
    // This default text stands unless the linked account is found below, so an id that no longer
    // matches any account reads as not linked.
    std::string detail =
        "No funding account linked — this cost is added to the budget and funded the same way as any other "
        "expense, through this plan's normal withdrawal order.";
    if (c.fundingAccountId)
      for (const plan::Investment& i : in.plan.investments)
        if (i.id == *c.fundingAccountId)
          detail = "Linked to " + inQuotes(i.description) +
                   " as a funding source — informational only today; the cost still draws from this plan's normal "
                   "withdrawal order, not preferentially from that account.";
    addStep(a,
            c.name + ": " + money(c.annualCostTodayDollars) + "/yr (today's $) for " + counted(c.collegeYears, "year") +
                ", " + std::to_string(F) + "\u2013" + std::to_string(L),
            detail);
  }
  return a;
}

// Describes each enabled care scenario with its cost, length, inflation and insurance. It reports
// the inputs only; what the care does to the plan is left to the workroom.
PlanAnswer ltcNeeded(const AnswerInputs& in) {
  std::vector<const plan::LtcScenario*> active;
  for (const plan::LtcScenario& s : in.plan.ltcScenarios)
    if (s.enabled) active.push_back(&s);
  if (active.empty()) {
    return oneStep("No long-term-care scenario is configured in this plan.", "Nothing modeled yet",
                   "Open the Long-Term Care workroom to add a care event and see what it does to this plan.");
  }
  // Checks the index before reading, so a scenario for a spouse in a plan with one person falls
  // back to "spouse" and doesn't read past the end of the list.
  const auto nameOf = [&](size_t index, const char* fallback) {
    return index < in.plan.individuals.size() && !in.plan.individuals[index].name.empty()
               ? in.plan.individuals[index].name
               : std::string(fallback);
  };
  const int64_t N = static_cast<int64_t>(active.size());
  PlanAnswer a = answerWith("Here's what this plan already models for long-term care (" + std::to_string(N) +
                            " active " + plural(N, "scenario") + ").");
  for (const plan::LtcScenario* s : active) {
    // Relies on the order of the individuals: the primary person first and the spouse second.
    // Anyone who isn't the primary is taken to be the spouse.
    const std::string person =
        s->forIndividual == plan::IndividualId::primary ? nameOf(0, "primary") : nameOf(1, "spouse");
    const std::string title = s->description.empty()
                                  ? "Care for " + person + " starting at age " + std::to_string(s->startAge)
                                  : s->description;
    std::string insurance = ", no insurance offset configured";
    // A benefit of zero means no insurance, and a lifetime cap is then not mentioned even if one
    // is stored. The cap is optional, so its absence is spelled out and not shown as $0.
    if (s->monthlyInsuranceBenefit > 0) {
      insurance = " offset by " + money(s->monthlyInsuranceBenefit) + "/mo of insurance benefit";
      insurance += s->insuranceLifetimeMaxBenefit
                       ? " (capped at " + money(*s->insuranceLifetimeMaxBenefit) + " lifetime)"
                       : ", no lifetime cap set";
    }
    addStep(
        a, title + ": " + money(s->annualCostTodayDollars) + "/yr (today's $) for " + counted(s->durationYears, "year"),
        "Starting at age " + std::to_string(s->startAge) + ", escalating at " +
            toFixed(roundHalfUp(s->costInflationRate * 100), 0) + "%/yr" + insurance +
            ". Multiple scenarios for the same person stack — this plan's budget reflects the sum of all active ones "
            "for whatever years they overlap.");
  }
  return a;
}

// The goal is compared with the projected estate after it has been brought back to today's
// dollars, so this answer costs one projection.
PlanAnswer minimumEstate(const AnswerInputs& in) {
  return fromHealth(health::bequestGoalAnswer(in.plan, estateToday(in)));
}

// Uses the same estate figure as minimumEstate but projects again for it, as nothing is cached
// between answers.
PlanAnswer lifetimeGiftsCharitable(const AnswerInputs& in) {
  return fromHealth(health::givingAnswer(in.plan, estateToday(in)));
}

// The only one of the three estate answers that needs no projection: it passes on the plan alone.
PlanAnswer diversifyHeirBequests(const AnswerInputs& in) { return fromHealth(health::heirsAnswer(in.plan)); }

}  // namespace vel::whatif::answers
