/*
 * Turns a year's line-item budget, portfolio and prior-year figures into the spending that the
 * chosen policy allows, with a note explaining the decision. applySpendingPolicy dispatches on the
 * policy kind; the simple rules are worked out there, and the three guardrail policies in their
 * own functions, which can also return the rails they measured against. Nothing is kept between
 * calls: last year's budget, scheduled layer and standard multiplier arrive through the inputs, so
 * years must be worked in order. Notes are built alongside the figures and never influence them.
 */
#include "rules/accounts/spending_policy.hpp"

#include <algorithm>
#include <cmath>

#include "lib/text.hpp"

namespace vel::engine {

namespace {

using Fired = GuardrailFired;

// The figures of a note. A run that reads no figures (in.noteFigures off) gets empty
// figures: writing a number as text costs more than the rest of the year's policy.
// Percent text of a fraction: {x%2} → "4.25".
std::string pct(const SpendingPolicyInputs& in, double fraction, int digits) {
  return in.noteFigures ? percent(fraction, digits) : std::string();
}
// Money in notes: whole dollars with en-US separators.
std::string money(const SpendingPolicyInputs& in, double amount) {
  return in.noteFigures ? groupedFixed(amount, 0) : std::string();
}
// A plain number in notes.
std::string number(const SpendingPolicyInputs& in, double value, int digits) {
  return in.noteFigures ? toFixed(value, digits) : std::string();
}

double opt(const std::optional<double>& v, double fallback) { return v ? *v : fallback; }

// A year without a prior budget anchors too, wherever it falls in the plan. A false result
// therefore guarantees that priorYearBudget is set, and the 4% rule relies on this when it
// dereferences it.
bool isAnchorYear(const PolicyPlanFacts& plan, const SpendingPolicyInputs& in) {
  return in.year == plan.startYear || !in.priorYearBudget;
}

// The start year counts as the first year of the horizon: a start in 2030 with 30 years ends in
// 2059.
int64_t finalYear(const PolicyPlanFacts& plan) { return plan.startYear + plan.horizonYears - 1; }

// The suspension notes spell out the window as 15 years in plain text, so that wording and
// kPreservationSuspendYears have to change together.
bool preservationSuspended(const PolicyPlanFacts& plan, int64_t year) {
  return finalYear(plan) - year <= kPreservationSuspendYears;
}

// Callers divide by the portfolio before asking, so the rate may be infinite or not a number when
// the portfolio is empty; the test for a positive portfolio keeps the rule from firing on such a
// rate. An unknown prior return also keeps it off.
bool withdrawalRuleApplies(bool anchor, const SpendingPolicyInputs& in, double rateWithInflation, double initialRate) {
  return !anchor && in.priorYearReturn && *in.priorYearReturn < 0 && in.currentPortfolio > 0 &&
         rateWithInflation > initialRate;
}

// The suspended zone is kept apart from none so that the note can say a cut was due but withheld.
enum class Zone { none, prosperity, preservation, preservationSuspended };

// Both comparisons are strict, so a rate exactly on a rail changes nothing. With an initial rate
// of 5% and thresholds of 20% the rails are 4% and 6%: 3.9% is prosperity and 6.1% is
// preservation. Suspension affects only the upper side; raises stay possible to the end of the
// plan.
Zone guardrailZone(double plannedRate, double prosperityRate, double preservationRate, bool suspended) {
  if (plannedRate < prosperityRate) return Zone::prosperity;
  if (plannedRate > preservationRate) return suspended ? Zone::preservationSuspended : Zone::preservation;
  return Zone::none;
}

std::string joined(const std::optional<std::string>& ruleText, const std::string& text) {
  return ruleText ? *ruleText + ". " + text : text;
}

// Rails of a planned spend against an initial rate; none unless every figure is positive.
std::optional<GuardrailState> rails(double planned, double initialRate, bool pinned, double prosperityThreshold,
                                    double preservationThreshold, double adjustmentPct, const SpendingPolicyInputs& in,
                                    bool inflationFrozen, bool suspended) {
  const double prosperityRate = initialRate * (1 - prosperityThreshold);
  const double preservationRate = initialRate * (1 + preservationThreshold);
  // A prosperity threshold of 1 or more brings its rate to zero or below, which would put the
  // upper rail at infinity or at a negative portfolio. No state is returned then.
  if (!(in.currentPortfolio > 0) || !(initialRate > 0) || !(prosperityRate > 0) || !(preservationRate > 0))
    return std::nullopt;
  GuardrailState s;
  s.initialRate = initialRate;
  s.initialRatePinned = pinned;
  s.currentRate = planned / in.currentPortfolio;
  s.prosperityRate = prosperityRate;
  s.preservationRate = preservationRate;
  s.plannedSpend = planned;
  // The lower rate gives the higher portfolio. A planned 40,000 at an initial 4% with thresholds
  // of 20% has rates of 3.2% and 4.8%, so the rails stand at portfolios of 1,250,000 and about
  // 833,333.
  s.upperRailPortfolio = planned / prosperityRate;
  s.lowerRailPortfolio = planned / preservationRate;
  s.portfolio = in.currentPortfolio;
  s.adjustmentPct = adjustmentPct;
  s.inflationRate = in.inflationRate;
  s.inflationFrozen = inflationFrozen;
  s.priorYearReturn = in.priorYearReturn;
  s.preservationSuspended = suspended;
  return s;
}

// Splits the budget into a managed part, which the inflation, withdrawal and guardrail rules act
// on, and a scheduled layer, which follows changes in the line items and is added back at the end.
// Without the split, a planned one-off expense would look like overspending and set off a cut.
SpendingPolicyOutcome guytonKlinger(const SpendingPolicySettings& p, const PolicyPlanFacts& plan,
                                    const SpendingPolicyInputs& in) {
  const bool anchor = isAnchorYear(plan, in);
  const double infl = in.inflationRate;
  const double priorLayer = opt(in.priorScheduledLayer, 0);
  double layer = 0;
  if (!anchor) {
    // The layer grows with inflation and takes up whatever the line items changed beyond
    // inflation. Line items going from 50,000 to 61,500 at 3% add 61,500 − 51,500 = 10,000. When
    // the expense ends, the same sum turns negative and brings the layer back down.
    layer = priorLayer * (1 + infl);
    if (in.priorLineItemBudget) layer += in.lineItemBudget - *in.priorLineItemBudget * (1 + infl);
  }
  const std::optional<double> managedLast =
      in.priorYearBudget ? std::optional<double>(*in.priorYearBudget - priorLayer) : std::nullopt;
  // The initial rate is measured without the layer, so that it is comparable with the managed
  // spend it is tested against.
  const double base = in.lineItemBudget - layer;
  const double portfolio = in.currentPortfolio;
  const double initial = in.pinnedInitialRate ? *in.pinnedInitialRate : (portfolio > 0 ? base / portfolio : 0);
  const double prosperityRate = initial * (1 - p.prosperityThreshold);
  const double preservationRate = initial * (1 + p.capitalPreservationThreshold);
  const double inflatedSpend = anchor ? in.lineItemBudget : opt(managedLast, 0) * (1 + infl);
  const double rateWithInflation = inflatedSpend / portfolio;
  const bool rule = withdrawalRuleApplies(anchor, in, rateWithInflation, initial);
  // When the rule fires, the managed spend stays at last year's amount. Later years grow from the
  // lower budget, which is why the skipped increase is not made up.
  const double planned = rule ? opt(managedLast, 0) : inflatedSpend;
  const bool suspended = preservationSuspended(plan, in.year);
  // The rails describe the planned spend before any raise or cut, which is the figure the zone is
  // judged on; the switch below only fills in which rail fired.
  auto state = rails(planned, initial, in.pinnedInitialRate.has_value(), p.prosperityThreshold,
                     p.capitalPreservationThreshold, p.adjustmentPct, in, rule, suspended);

  std::optional<std::string> ruleText;
  if (rule)
    ruleText = "Guyton-Klinger Withdrawal Rule fired: prior-year return " + pct(in, *in.priorYearReturn, 2) +
               "% < 0 and rate would rise to " + pct(in, rateWithInflation, 2) + "% > " + pct(in, initial, 2) +
               "% initial → inflation increase skipped (not made up later)";

  SpendingPolicyOutcome out;
  double decision = planned;
  if (anchor) {
    decision = in.lineItemBudget;
    out.note = "Guyton-Klinger: anchor year (line-item budget)";
  } else if (portfolio <= 0) {
    out.note = "Guyton-Klinger: portfolio depleted, no adjustment";
    state.reset();
  } else {
    // The rate uses the spend after the Withdrawal Rule, so both rules can act in one year: a
    // managed 50,000 held flat and then cut by 10% becomes 45,000, and the note joins the two
    // explanations.
    const double rate = planned / portfolio;
    switch (guardrailZone(rate, prosperityRate, preservationRate, suspended)) {
      case Zone::prosperity:
        decision = planned * (1 + p.adjustmentPct);
        if (state) state->fired = Fired::prosperity;
        out.note =
            joined(ruleText, "Guyton-Klinger Prosperity Rule fired: current rate " + pct(in, rate, 2) + "% < " +
                                 pct(in, prosperityRate, 2) + "% → +" + pct(in, p.adjustmentPct, 0) + "% spending");
        break;
      case Zone::preservationSuspended:
        out.note = joined(ruleText, "Guyton-Klinger Capital Preservation Rule suspended: current rate " +
                                        pct(in, rate, 2) + "% > " + pct(in, preservationRate, 2) +
                                        "% would have cut spending, but the plan's final year (" +
                                        std::to_string(finalYear(plan)) + ") is within 15 years");
        break;
      case Zone::preservation:
        decision = planned * (1 - p.adjustmentPct);
        if (state) state->fired = Fired::preservation;
        out.note = joined(ruleText, "Guyton-Klinger Capital Preservation Rule fired: current rate " + pct(in, rate, 2) +
                                        "% > " + pct(in, preservationRate, 2) + "% → −" + pct(in, p.adjustmentPct, 0) +
                                        "% spending");
        break;
      case Zone::none:
        out.note = ruleText ? *ruleText : "Guyton-Klinger: within guardrails, prior × (1 + inflation)";
        break;
    }
  }
  // A negative layer can be larger than the managed spend, hence the floor at zero. The layer
  // itself is returned unfloored so that next year continues from its true size.
  out.effectiveBudget = std::max(0.0, decision + layer);
  out.scheduledLayer = layer;
  if (state) state->scheduledSpend = layer;
  out.guardrails = state;
  return out;
}

// Spending is a floor of line items that are not optional plus a standard of living times a
// multiplier. Only the multiplier reacts to the portfolio, so the floor is paid in full in every
// zone and a 10% adjustment moves the total by less than 10%.
SpendingPolicyOutcome adaptiveStandard(const SpendingPolicySettings& p, const PolicyPlanFacts& plan,
                                       const SpendingPolicyInputs& in) {
  const bool anchor = isAnchorYear(plan, in);
  const double floor = std::max(0.0, in.lineItemBudget - in.optionalLifestyleBudget);
  const double standardToday =
      p.standardPerAdultYearToday * householdFactorForYear(plan, in.year, p.sharedLivingFactor);
  const double standard = carryForward(standardToday, plan.inflation, plan.startYear, in.currentYear, in.year);
  const double minMultiplier = 1 - p.maxCutPct;
  bool held = false;
  // Only the low side is bounded; raises have no cap here. With a largest cut of 25% the
  // multiplier stops at 0.75: 0.80 cut by 10% would be 0.72 and is held at 0.75. The held flag
  // lets the preservation note mention the limit.
  auto clamp = [&](double m) {
    if (m < minMultiplier) {
      held = true;
      return minMultiplier;
    }
    return m;
  };
  const double portfolio = in.currentPortfolio;
  const bool suspended = preservationSuspended(plan, in.year);
  SpendingPolicyOutcome out;

  if (anchor) {
    const double effective = floor + standard;
    const double initial = in.pinnedInitialRate ? *in.pinnedInitialRate : (portfolio > 0 ? effective / portfolio : 0);
    out.effectiveBudget = effective;
    // The anchor year starts the multiplier at 1, and later years scale it from there. A later
    // year that receives no prior multiplier also starts from 1.
    out.standardMultiplier = 1.0;
    out.note = "Adaptive standard: anchor year — floor " + money(in, floor) + " + standard " + money(in, standard) +
               ", no adjustment";
    out.guardrails = rails(effective, initial, in.pinnedInitialRate.has_value(), p.prosperityThreshold,
                           p.capitalPreservationThreshold, p.adjustmentPct, in, false, suspended);
    return out;
  }

  double m = opt(in.priorStandardMultiplier, 1);
  const double spend = floor + standard * m;
  const double initial = in.pinnedInitialRate ? *in.pinnedInitialRate : (portfolio > 0 ? spend / portfolio : 0);
  const bool rule = withdrawalRuleApplies(false, in, spend / portfolio, initial);
  // Dividing by 1 + inflation offsets one year of price growth in the standard alone: at 3% a
  // multiplier of 1 becomes about 0.971. The floor still follows its line items, and the cut limit
  // applies here as well.
  if (rule) m = clamp(m / (1 + in.inflationRate));
  std::optional<std::string> ruleText;
  if (rule)
    ruleText =
        "Adaptive standard — Withdrawal Rule fired: prior-year return " + pct(in, *in.priorYearReturn, 2) +
        "% < 0 and the rate would rise above the " + pct(in, initial, 2) +
        "% initial rate → this year's inflation increase skipped on the discretionary standard (not made up later)";

  // Leaves before the divisions below, which need a positive portfolio. The multiplier is still
  // returned, so the next year can pick it up unchanged.
  if (portfolio <= 0) {
    out.effectiveBudget = floor + standard * m;
    out.standardMultiplier = m;
    out.note = "Adaptive standard: portfolio depleted, no adjustment";
    return out;
  }

  // Recomputed because the Withdrawal Rule may have lowered the multiplier. With a floor of
  // 30,000, a standard of 20,000 and a portfolio of 1,000,000 the rate is 5%; a 10% raise then
  // lifts the multiplier from 1 to 1.1 and the total to 52,000.
  const double planned = floor + standard * m;
  const double rate = planned / portfolio;
  const double prosperityRate = initial * (1 - p.prosperityThreshold);
  const double preservationRate = initial * (1 + p.capitalPreservationThreshold);
  const Zone zone = guardrailZone(rate, prosperityRate, preservationRate, suspended);
  std::string text;
  if (zone == Zone::prosperity) {
    m = clamp(m * (1 + p.adjustmentPct));
    text = "Prosperity Rule fired: rate " + pct(in, rate, 2) + "% < " + pct(in, prosperityRate, 2) +
           "% → discretionary standard +" + pct(in, p.adjustmentPct, 0) + "%";
  } else if (zone == Zone::preservation) {
    m = clamp(m * (1 - p.adjustmentPct));
    text = "Capital Preservation Rule fired: rate " + pct(in, rate, 2) + "% > " + pct(in, preservationRate, 2) +
           "% → discretionary standard −" + pct(in, p.adjustmentPct, 0) + "%";
    if (held) text += ", held at the " + pct(in, p.maxCutPct, 0) + "% cut limit";
  } else if (zone == Zone::preservationSuspended) {
    text = "Capital Preservation Rule suspended: rate " + pct(in, rate, 2) + "% > " + pct(in, preservationRate, 2) +
           "% would have cut the standard, but the plan's final year (" + std::to_string(finalYear(plan)) +
           ") is within 15 years";
  } else {
    text = "Adaptive standard: within guardrails — standard at " + pct(in, m, 1) + "% of its starting level";
  }
  out.effectiveBudget = floor + standard * m;
  out.standardMultiplier = m;
  out.note = joined(ruleText, text);
  // The rails take the planned spend from before the adjustment, so they show the rate that led to
  // the decision and not the one that results from it.
  out.guardrails = rails(planned, initial, in.pinnedInitialRate.has_value(), p.prosperityThreshold,
                         p.capitalPreservationThreshold, p.adjustmentPct, in, rule, suspended);
  if (out.guardrails)
    out.guardrails->fired = zone == Zone::prosperity     ? Fired::prosperity
                            : zone == Zone::preservation ? Fired::preservation
                                                         : std::optional<Fired>();
  return out;
}

// Carries last year's budget forward, measures the chance of failure at the present portfolio, and
// moves spending part of the way towards the level the posture risk supports when that chance
// reaches a trigger. The figures come from the plan's own risk source when there is one, otherwise
// from the general surface; spendAt hides the difference from the steps after it.
SpendingPolicyOutcome riskBased(const SpendingPolicySettings& p, const PolicyPlanFacts& plan,
                                const SpendingPolicyInputs& in) {
  const bool anchor = isAnchorYear(plan, in);
  const double infl = in.inflationRate;
  const double essentials = std::max(0.0, in.lineItemBudget - in.optionalLifestyleBudget);
  double planned = in.lineItemBudget;
  if (!anchor) {
    // Inflation applies to the prior budget, and line-item changes beyond inflation are added on
    // top. A prior budget of 48,000 at 3% gives 49,440; line items rising from 50,000 to 52,500
    // add 1,000, for a planned 50,440.
    double v = opt(in.priorYearBudget, in.lineItemBudget) * (1 + infl);
    if (in.priorLineItemBudget) v += in.lineItemBudget - *in.priorLineItemBudget * (1 + infl);
    planned = std::max(0.0, v);
  }
  SpendingPolicyOutcome out;
  // Set before the checks, so each early return below leaves the planned spend as the budget and
  // reports no rails.
  out.effectiveBudget = planned;
  if (!in.riskSurface) {
    out.note = "Risk-based rails: dormant — no risk surface has been solved for this plan yet.";
    return out;
  }
  const double portfolio = in.currentPortfolio;
  RiskLookup lookup;
  lookup.plannedSpend = planned;
  lookup.portfolioDraw = opt(in.trailingPortfolioDraw, 0);
  // The current year is counted, so the plan's final year still has 1 year remaining. Years past
  // the end are held at 0.
  lookup.yearsRemaining = static_cast<double>(std::max<int64_t>(0, plan.startYear + plan.horizonYears - in.year));
  lookup.equity = opt(in.equityShare, kDefaultEquityShare);
  lookup.realDrawGrowth = in.realDrawGrowth;

  double current = 0;
  std::optional<double> lower, upper, posture;
  std::string fingerprint;
  // A surface must be present even on this path, but the lookup built above is not used by it: the
  // plan's own risk is asked by year and spending multiplier. A multiplier that cannot be found
  // counts as 1.
  if (in.planRisk) {
    const double multiplier = in.planRisk->spendMultiplier(in.year, planned).value_or(1.0);
    const auto risk = in.planRisk->riskAtCapital(in.year, portfolio, multiplier);
    if (!risk) {
      out.note = "Risk-based rails: dormant — this year is outside the projection the rails were solved from.";
      return out;
    }
    current = *risk;
    lower = in.planRisk->capitalForRisk(in.year, p.cutTriggerRisk, multiplier);
    upper = in.planRisk->capitalForRisk(in.year, p.raiseTriggerRisk, multiplier);
    posture = in.planRisk->capitalForRisk(in.year, p.postureRisk, multiplier);
    fingerprint = in.planRisk->fingerprint();
  } else {
    // The surface measures the draw on the portfolio and not total spending, so without a trailing
    // draw there is nothing to look up. The zero put into the lookup as a fallback never reaches
    // it.
    if (!in.trailingPortfolioDraw) {
      out.note =
          "Risk-based rails: not established yet — they need a few years of actual withdrawals to measure against, "
          "and this plan has not reached that point in the projection.";
      return out;
    }
    current = in.riskSurface->riskForDraw(lookup, portfolio);
    lower = in.riskSurface->capitalForRisk(lookup, p.cutTriggerRisk);
    upper = in.riskSurface->capitalForRisk(lookup, p.raiseTriggerRisk);
    posture = in.riskSurface->capitalForRisk(lookup, p.postureRisk);
    fingerprint = in.riskSurface->fingerprint();
  }
  // Both rails must exist and be far enough apart relative to the upper one; the test for a
  // positive upper rail comes first because it is the divisor. The posture capital is not required
  // and may stay empty.
  if (!lower || !upper || !(*upper > 0) || !((*upper - *lower) / *upper > kMinRailSpread)) {
    out.note =
        "Risk-based rails: dormant — guaranteed income covers this budget, so the size of the portfolio barely "
        "changes whether the plan holds. There is no line for it to cross.";
    return out;
  }

  // The spend a risk level allows with the portfolio at `capital`.
  auto spendAt = [&](double level, double capital) -> std::optional<double> {
    if (in.planRisk) {
      const auto base = in.planRisk->baselineSpend(in.year);
      if (!base || !(*base > 0)) return std::nullopt;
      const auto m = in.planRisk->spendMultiplierAtCapital(in.year, capital, level);
      if (!m) return std::nullopt;
      return *m * *base;
    }
    const double trailing = opt(in.trailingPortfolioDraw, 0);
    // The result below is scaled by planned over trailing, and a very small draw would blow that
    // ratio up, so such cases give no answer. The step then falls back on a fixed percentage.
    if (!(trailing > 0) || trailing < kMinDrawShareOfSpend * planned) return std::nullopt;
    const auto draw = in.riskSurface->spendForRisk(lookup, level, capital);
    if (!draw) return std::nullopt;
    // Converts a portfolio draw into total spending by the present ratio of the two. With 60,000
    // planned and a trailing draw of 40,000, a supported draw of 44,000 stands for 66,000 of
    // spending.
    return *draw * (planned / trailing);
  };
  const bool whole = p.wholeBudgetScope;
  auto floored = [&](double v) { return whole ? std::max(0.0, v) : std::max(essentials, v); };

  const auto target = spendAt(p.postureRisk, portfolio);
  // Direction is +1 for a raise and −1 for a cut. The result never moves against that direction
  // except where the essentials floor lies above the planned spend, and the caller then reports no
  // cut.
  auto step = [&](int direction) {
    double candidate;
    if (!target) {
      candidate = planned * (1 + direction * p.gapClosePct);
    } else {
      // Closes a share of the gap: from 60,000 towards a target of 50,000 with a share of 25%
      // gives 57,500. The next line stops at the target if the share is above 1.
      candidate = planned + p.gapClosePct * (*target - planned);
      candidate = direction > 0 ? std::min(candidate, *target) : std::max(candidate, *target);
    }
    // When the target lies on the wrong side, for example above the planned spend during a cut,
    // the candidate falls back to the planned spend and the caller notes that no adjustment was
    // made.
    candidate = direction > 0 ? std::max(candidate, planned) : std::min(candidate, planned);
    // One year moves spending by at most 10%. A target of 20,000 from 60,000 at a 25% share asks
    // for 50,000 and is held at 54,000.
    candidate = std::min(std::max(candidate, 0.9 * planned), 1.1 * planned);
    if (whole) return std::max(0.0, candidate);
    // The essentials floor applies to cuts only, and comes last so that neither the gap nor the
    // 10% limit can undercut it.
    return direction < 0 ? std::max(essentials, candidate) : candidate;
  };

  const std::string scope = whole ? "total spending" : "discretionary spending";
  const std::string riskText = pct(in, current, 1);
  std::optional<Fired> fired;
  int signal = 0;
  // An anchor year has no signal, so its note reports the risk without an adjustment. Both
  // triggers include their own value, and the cut is tested first, so it wins if the two overlap.
  if (!anchor) {
    if (current >= p.cutTriggerRisk) signal = -1;
    else if (current <= p.raiseTriggerRisk) signal = 1;
  }
  if (signal < 0) {
    const double s = step(-1);
    if (s < planned) {
      out.effectiveBudget = s;
      fired = Fired::preservation;
      out.note = "Risk-based rail fired: plan risk " + riskText + "% ≥ " + pct(in, p.cutTriggerRisk, 1) + "% → " +
                 scope + " cut to " + money(in, s) + ", closing " + pct(in, p.gapClosePct, 1) +
                 "% of the gap to the trigger";
    } else if (!whole && planned <= essentials + 1) {
      // Reached when the planned spend is within one dollar of the essentials, a margin that
      // absorbs rounding left over from earlier years' arithmetic.
      out.note = "Risk-based rails: plan risk " + riskText + "% ≥ " + pct(in, p.cutTriggerRisk, 1) +
                 "% and a cut is indicated, but spending is already down to essentials and these rails do not cut "
                 "into them — no adjustment possible";
    } else {
      out.note = "Risk-based rails: plan risk " + riskText + "% ≥ " + pct(in, p.cutTriggerRisk, 1) +
                 "%, but spending is already at the level the trigger implies — no adjustment";
    }
  } else if (signal > 0) {
    const double s = step(1);
    // Small raises are skipped: from 60,000 to 60,900 is 1.5% and falls short of a 2% minimum.
    // Cuts have no such minimum. The test for a positive planned spend guards the division.
    if (planned > 0 && (s - planned) / planned < p.minChangePct) {
      out.note = "Risk-based rails: plan risk " + riskText + "% ≤ " + pct(in, p.raiseTriggerRisk, 1) +
                 "%, but the indicated raise is under the " + pct(in, p.minChangePct, 1) +
                 "% minimum change — no adjustment";
    } else {
      out.effectiveBudget = s;
      fired = Fired::prosperity;
      out.note = "Risk-based rail fired: plan risk " + riskText + "% ≤ " + pct(in, p.raiseTriggerRisk, 1) + "% → " +
                 scope + " raised to " + money(in, s) + ", closing " + pct(in, p.gapClosePct, 1) +
                 "% of the gap to the trigger";
    }
  } else {
    out.note = "Risk-based rails: plan risk " + riskText + "%, between " + pct(in, p.raiseTriggerRisk, 1) + "% and " +
               pct(in, p.cutTriggerRisk, 1) + "% — no adjustment";
  }

  // An empty portfolio has no rates to report, so the state is left out; the budget and note
  // decided above still stand.
  if (portfolio > 0) {
    GuardrailState s;
    // These rails do not compare against an initial rate, so both fields carry this year's planned
    // rate.
    s.initialRate = s.currentRate = planned / portfolio;
    s.initialRatePinned = true;
    // Works the other way round from rails(): the portfolios are known here and the rates are
    // derived from them. A lower rail at 0 gives a rate of 0 in place of a division by zero.
    s.prosperityRate = *upper > 0 ? planned / *upper : 0;
    s.preservationRate = *lower > 0 ? planned / *lower : 0;
    s.plannedSpend = planned;
    s.upperRailPortfolio = *upper;
    s.lowerRailPortfolio = *lower;
    s.portfolio = portfolio;
    s.fired = fired;
    s.adjustmentPct = p.gapClosePct;
    // These are the full spending levels the posture risk supports at each rail, with neither the
    // gap share nor the 10% limit applied, so they can differ from what one year's step would
    // reach.
    if (auto v = spendAt(p.postureRisk, *upper)) s.raiseTo = floored(*v);
    if (auto v = spendAt(p.postureRisk, *lower)) s.cutTo = floored(*v);
    s.inflationRate = infl;
    RiskRailDetail r;
    r.current = current;
    r.cutTrigger = p.cutTriggerRisk;
    r.raiseTrigger = p.raiseTriggerRisk;
    r.postureRisk = p.postureRisk;
    r.cutScope = whole ? CutScope::wholeBudget : CutScope::discretionary;
    r.essentialsFloor = whole ? 0 : essentials;
    if (!whole) {
      const auto atLower = spendAt(p.postureRisk, *lower);
      // Uses the supported spend before flooring. With essentials of 40,000 and 36,000 supported
      // at the lower rail the shortfall is 4,000, while cutTo shows 40,000.
      r.essentialsShortfallAtCut = atLower ? std::max(0.0, essentials - *atLower) : 0;
    }
    r.posturePortfolio = posture;
    r.targetSpend = target;
    // Both are measured at the present portfolio, unlike raiseTo and cutTo, which are measured at
    // the rails.
    r.spendAtCutTrigger = spendAt(p.cutTriggerRisk, portfolio);
    r.spendAtRaiseTrigger = spendAt(p.raiseTriggerRisk, portfolio);
    r.surfaceFingerprint = fingerprint;
    s.risk = r;
    out.guardrails = s;
  }
  return out;
}

}  // namespace

// Starts from the struct's defaults and overwrites only what the JSON supplies. A kind that is not
// listed leaves the default kind in place, and a cutScope other than "wholeBudget" means
// discretionary.
SpendingPolicySettings SpendingPolicySettings::fromJson(const Json& j) {
  SpendingPolicySettings s;
  const std::string kind = j.value("kind", std::string("fixed"));
  if (kind == "fourPercentRule") s.kind = Kind::fourPercentRule;
  else if (kind == "vpw") s.kind = Kind::vpw;
  else if (kind == "guytonKlinger") s.kind = Kind::guytonKlinger;
  else if (kind == "consumptionSmoothing") s.kind = Kind::consumptionSmoothing;
  else if (kind == "adaptiveStandard") s.kind = Kind::adaptiveStandard;
  else if (kind == "riskBased") s.kind = Kind::riskBased;
  // A missing key or a value that is not a number keeps the default.
  auto num = [&](const char* key, double& field) {
    if (j.contains(key) && j[key].is_number()) field = j[key].get<double>();
  };
  num("initialRate", s.initialRate);
  num("prosperityThreshold", s.prosperityThreshold);
  num("capitalPreservationThreshold", s.capitalPreservationThreshold);
  num("adjustmentPct", s.adjustmentPct);
  num("standardPerAdultYearToday", s.standardPerAdultYearToday);
  num("sharedLivingFactor", s.sharedLivingFactor);
  num("maxCutPct", s.maxCutPct);
  num("cutTriggerRisk", s.cutTriggerRisk);
  num("raiseTriggerRisk", s.raiseTriggerRisk);
  num("postureRisk", s.postureRisk);
  num("gapClosePct", s.gapClosePct);
  num("minChangePct", s.minChangePct);
  s.wholeBudgetScope = j.value("cutScope", std::string("discretionary")) == "wholeBudget";
  return s;
}

// Guyton-Klinger reports its managed spend and its layer separately, so the total needs both; the
// other policies leave the layer empty, which counts as 0.
double totalPlannedSpend(const GuardrailState& s) { return s.plannedSpend + opt(s.scheduledSpend, 0); }

Json guardrailStateJson(const GuardrailState& s) { return accounts::toJson(s); }

// The note key is written even when there is no note, as null, while the other optional figures
// are left out when they are not set.
Json spendingPolicyOutcomeJson(const SpendingPolicyOutcome& o) {
  Json j = Json::object();
  j["effectiveBudget"] = o.effectiveBudget;
  j["note"] = o.note ? Json(*o.note) : Json(nullptr);
  if (o.guardrails) j["guardrails"] = guardrailStateJson(*o.guardrails);
  if (o.standardMultiplier) j["standardMultiplier"] = *o.standardMultiplier;
  if (o.scheduledLayer) j["scheduledLayer"] = *o.scheduledLayer;
  return j;
}

// Interpolates linearly between the tabled ages and holds the end rates beyond them. Age 67 lies
// two fifths of the way from 65 to 70, giving 0.048 + 0.4 × 0.006 = 0.0504.
double vpwRateForAge(double age) {
  static constexpr double kAges[] = {55, 60, 65, 70, 75, 80, 85, 90, 95, 100};
  static constexpr double kRates[] = {0.041, 0.044, 0.048, 0.054, 0.063, 0.076, 0.095, 0.124, 0.174, 0.278};
  if (age <= kAges[0]) return kRates[0];
  if (age >= kAges[9]) return kRates[9];
  for (int i = 0; i < 9; ++i)
    if (age <= kAges[i + 1])
      return kRates[i] + (kRates[i + 1] - kRates[i]) * (age - kAges[i]) / (kAges[i + 1] - kAges[i]);
  // Reached only by an age that is not a number, for which the comparisons above are all false.
  return kRates[9];
}

// The year of death itself still uses the shared factor; the factor of 1 starts the year after.
double householdFactorForYear(const PolicyPlanFacts& plan, int64_t year, double sharedLivingFactor) {
  if (plan.personCount < 2) return 1;
  if (plan.deceasedYear && year > *plan.deceasedYear) return 1;
  return sharedLivingFactor;
}

SpendingPolicyOutcome applySpendingPolicy(const SpendingPolicySettings& p, const PolicyPlanFacts& plan,
                                          const SpendingPolicyInputs& in) {
  using K = SpendingPolicySettings::Kind;
  SpendingPolicyOutcome out;
  switch (p.kind) {
    case K::fourPercentRule:
      if (isAnchorYear(plan, in)) {
        out.effectiveBudget = p.initialRate * in.startingPortfolio;
        out.note =
            "4% rule: " + pct(in, p.initialRate, 1) + "% × " + money(in, in.startingPortfolio) + " starting portfolio";
      } else {
        // After the anchor year only inflation moves the budget; neither the portfolio nor the
        // line items are looked at again.
        out.effectiveBudget = *in.priorYearBudget * (1 + in.inflationRate);
        out.note = "4% rule: prior year × (1 + " + pct(in, in.inflationRate, 2) + "% inflation)";
      }
      return out;
    case K::vpw: {
      const double rate = vpwRateForAge(in.primaryAge);
      // Starts afresh from the present portfolio each year, so spending follows its rises and
      // falls directly and line items play no part.
      out.effectiveBudget = in.currentPortfolio * rate;
      out.note = "VPW: " + pct(in, rate, 2) + "% × " + money(in, in.currentPortfolio) + " portfolio at age " +
                 number(in, in.primaryAge, 0);
      return out;
    }
    case K::guytonKlinger: return guytonKlinger(p, plan, in);
    // Uses the same floor and standard as the adaptive policy but has no multiplier, so the
    // portfolio does not affect the result.
    case K::consumptionSmoothing: {
      const double floor = std::max(0.0, in.lineItemBudget - in.optionalLifestyleBudget);
      const double factor = householdFactorForYear(plan, in.year, p.sharedLivingFactor);
      const double standardToday = p.standardPerAdultYearToday * factor;
      const double standard = carryForward(standardToday, plan.inflation, plan.startYear, in.currentYear, in.year);
      out.effectiveBudget = floor + standard;
      out.note = "Consumption smoothing: floor " + money(in, floor) + " + standard " + money(in, standard) + " (" +
                 money(in, standardToday) + " today's $ × " + number(in, factor, 2) + " equivalence)";
      return out;
    }
    case K::adaptiveStandard: return adaptiveStandard(p, plan, in);
    case K::riskBased: return riskBased(p, plan, in);
    // Kinds without a case of their own spend the line-item budget unchanged and give no note.
    default: out.effectiveBudget = in.lineItemBudget; return out;
  }
}

}  // namespace vel::engine
