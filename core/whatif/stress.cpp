// Stress tests that reprice part of the plan: a Social Security cut after the trust
// fund runs short, a move while still working, and a survivor's conversion pace.
#include "whatif/stress.hpp"

#include <algorithm>
#include <cmath>

#include "decisions/retirement_timing.hpp"
#include "decisions/roth_conversions.hpp"
#include "decisions/survivor_tax.hpp"
#include "health/affordability.hpp"
#include "health/coverage.hpp"
#include "health/relocation.hpp"
#include "lib/error.hpp"
#include "lib/text.hpp"
#include "rules/household/income_plan.hpp"
#include "whatif/stress_text.hpp"

namespace vel::whatif {
namespace {

// Adds up the Social Security category over the simulated years; benefitCutLadder reads a sum of
// zero or less as a plan without benefits.
double lifetimeSocialSecurity(const engine::SimulationResult& r) {
  const auto ss = static_cast<size_t>(engine::IncomeCategory::socialSecurity);
  double sum = 0;
  for (const engine::YearResult& y : r.yearResults) sum += y.income.byCategory[ss];
  return sum;
}

// Empty means the money lasted the horizon; otherwise the run's terminal year stands as the
// depletion year.
std::optional<int64_t> depletionYearOf(const engine::SimulationResult& r) {
  if (r.summary.moneyLastedFullHorizon) return std::nullopt;
  return r.summary.terminalYear;
}

// Guaranteed income covers the required spending of every retirement year; none when
// no retirement year has required spending.
std::optional<bool> essentialsCovered(const plan::Plan& plan, const engine::SimulationResult& r, int64_t year) {
  const auto coverage = health::guaranteedIncomeCoverage(plan, r, year);
  // Kept empty instead of false, so that fillFinding can tell "nothing is marked essential" from
  // "essentials are not covered".
  if (!coverage) return std::nullopt;
  return coverage->fullyCoveredAllYears;
}

// Scales a fraction to percent, so 0.23 is formatted as the number 23; the callers append the
// percent sign.
std::string wholePercent(double fraction) { return formatNumber(fraction * 100, 0, 1); }

// The order of the branches matters. The ladder's own flag is false both when essentials are
// uncovered and when none are marked, so the unmarked case has to be ruled out first through the
// separate argument. A breaking rung is recorded only when the baseline is covered, so the second
// branch already implies that the third one's condition holds.
void fillFinding(BenefitCutLadder& ladder, bool essentialsMarked) {
  if (!essentialsMarked) {
    // Without a Required line there is nothing for guaranteed income to cover, which
    // says nothing about how exposed the plan is.
    ladder.finding = BenefitCutFindingKind::noEssentials;
    ladder.findingText =
        "No spending in this plan is marked essential, so this test cannot say whether a cut would reach the "
        "spending you cannot go without.";
    ladder.findingDetail =
        " Mark those budget lines Required and the Essentials column will answer; the lifetime column already "
        "says what each cut costs.";
  } else if (ladder.firstRungThatBreaksEssentials) {
    ladder.finding = BenefitCutFindingKind::breaks;
    ladder.findingText = "Your essentials stop being fully covered at a " +
                         wholePercent(ladder.firstRungThatBreaksEssentials->percentReduction) + "% cut.";
    ladder.findingDetail =
        " That is the finding worth acting on — not because that depth is predicted, but because it is the point "
        "where this plan stops absorbing the risk on its own.";
  } else if (ladder.baselineEssentialsCovered) {
    ladder.finding = BenefitCutFindingKind::staysCovered;
    ladder.findingText = "Your essentials stay covered at every depth shown.";
    ladder.findingDetail =
        " A cut still costs you real money — the lifetime column says how much — but it does not reach the spending "
        "you cannot go without.";
  } else {
    ladder.finding = BenefitCutFindingKind::notCovered;
    ladder.findingText =
        "Your essentials are not fully covered even with benefits paid in full, so this test cannot tell you what a "
        "cut would break — the gap is already there.";
    ladder.findingDetail = " Worth closing that first, on Lifetime Income.";
  }
}

// Closing balances over every bucket as they stand, with no allowance for tax still due on pre-tax
// money.
double endingBalanceSum(const engine::YearResult& y) {
  double sum = 0;
  for (double b : y.endingBalances) sum += b;
  return sum;
}

// Null when the run holds no such year. The pointer refers into the given result, so that result
// has to outlive it.
const engine::YearResult* yearOf(const engine::SimulationResult& r, int64_t year) {
  for (const engine::YearResult& y : r.yearResults)
    if (y.year == year) return &y;
  return nullptr;
}

double whole(double v) { return roundHalfUp(v); }

double irmaaOf(const engine::YearResult& y) { return y.irmaa.applies ? y.irmaa.surchargeAnnual : 0; }

// The IRA and 401(k) buckets count together, so an emptied IRA beside a funded 401(k) does not
// read as a drained traditional balance.
double traditionalBalance(const engine::YearResult& y) {
  return y.endingBalances[static_cast<size_t>(engine::index(engine::Bucket::traditionalIra))] +
         y.endingBalances[static_cast<size_t>(engine::index(engine::Bucket::k401))];
}

// Without the lump sums, a one-off payment does not show up as a jump in the yearly income
// columns.
double incomeWithoutLumpSums(const engine::YearResult& y) {
  return y.income.total - y.income.byCategory[static_cast<size_t>(engine::IncomeCategory::lumpSum)];
}

}  // namespace

// An unchanged retirement year skips the variant step. For a moved one the variant is built first
// and the levers are laid over it, so the remaining levers act on the plan whose wages and horizon
// have already been adjusted.
plan::Plan applyExplorerLevers(const plan::Plan& plan, const storage::ScenarioLevers& levers) {
  if (levers.retirementYear == plan.retirement.startYear) return storage::applyScenarioLevers(plan, levers);
  const decisions::PlanVariant moved =
      decisions::retirementYearVariant(plan, levers.retirementYear, levers.retirementYear);
  return storage::applyScenarioLevers(moved.plan, levers);
}

// Each pair is the cut as a fraction, then its start year. The rungs run from shallow to deep,
// which makes the first rung that breaks the essentials also the shallowest that does.
const std::vector<BenefitCutRung>& defaultBenefitCutRungs() {
  static const std::vector<BenefitCutRung> rungs{{0.10, 2034}, {0.23, 2034}, {0.30, 2034}};
  return rungs;
}

// Projects the plan once with full benefits and once for each rung. Every rung starts from a copy
// of the same full-benefit plan, so cuts do not compound from one rung to the next.
BenefitCutLadderAnswer benefitCutLadder(const plan::Plan& plan, const decisions::SearchContext& ctx,
                                        const std::vector<BenefitCutRung>& rungs) {
  BenefitCutLadderAnswer out;
  try {
    plan::Plan full = plan;
    // The plan's own reduction is switched off first; otherwise the losses would be measured
    // against benefits that are already cut.
    full.retirement.ssReduction.enabled = false;
    const engine::SimulationResult base = decisions::projectCandidate(full, ctx);
    const double baseLifetime = lifetimeSocialSecurity(base);
    // Returns before any rung is projected, leaving the ladder empty and only the status and
    // message set.
    if (baseLifetime <= 0) {
      out.status = BenefitCutLadderStatus::noSocialSecurity;
      out.message =
          "This plan has no Social Security income, so there is nothing for a benefit cut to reduce. That is not the "
          "same as being robust to one — it means this particular risk does not reach you.";
      return out;
    }
    BenefitCutLadder ladder;
    ladder.baselineLifetimeSs = baseLifetime;
    ladder.baselineMoneyLasted = base.summary.moneyLastedFullHorizon;
    ladder.baselineTerminalBalance = base.summary.terminalBalance;
    ladder.baselineDepletionYear = depletionYearOf(base);
    const std::optional<bool> baseCovered = essentialsCovered(full, base, ctx.currentYear);
    // Unknown coverage is flattened to false here, so baseCovered is kept for the fillFinding
    // call, which needs the difference.
    ladder.baselineEssentialsCovered = baseCovered.value_or(false);
    // Has to be read from the plan as given, since the copy being projected has the reduction
    // switched off.
    ladder.planAlreadyAssumesAReduction = plan.retirement.ssReduction.enabled;
    for (const BenefitCutRung& rung : rungs) {
      plan::Plan cut = full;
      // The setting takes the start year before the fraction, the reverse of the order in a rung.
      cut.retirement.ssReduction = {true, rung.startYear, rung.percentReduction};
      const engine::SimulationResult r = decisions::projectCandidate(cut, ctx);
      BenefitCutOutcome o;
      o.rung = rung;
      o.lifetimeSs = lifetimeSocialSecurity(r);
      o.lifetimeSsLost = baseLifetime - o.lifetimeSs;
      o.moneyLasted = r.summary.moneyLastedFullHorizon;
      o.terminalBalance = r.summary.terminalBalance;
      o.depletionYear = depletionYearOf(r);
      o.essentialsCovered = essentialsCovered(cut, r, ctx.currentYear).value_or(false);
      // Only a change from covered to uncovered counts, and later rungs do not overwrite the first
      // hit. With essentials covered at 10% and uncovered at 23% and 30%, the 23% rung is kept.
      if (ladder.baselineEssentialsCovered && !o.essentialsCovered && !ladder.firstRungThatBreaksEssentials)
        ladder.firstRungThatBreaksEssentials = rung;
      ladder.outcomes.push_back(o);
    }
    fillFinding(ladder, baseCovered.has_value());
    out.status = BenefitCutLadderStatus::ok;
    out.ladder = std::move(ladder);
  } catch (const std::exception& e) {
    // A failure is said as one: reading it as "no Social Security" would tell the
    // user the risk does not reach them.
    out.status = BenefitCutLadderStatus::failed;
    out.ladder.reset();
    out.message = std::string("The benefit-cut comparison could not be run: ") + e.what();
  }
  return out;
}

// Works backwards from income that already contains the cut. With a 0.23 reduction and 23,100 of
// income in the first affected year, the scheduled amount is 23,100 / 0.77 = 30,000 and the
// reduction 6,900.
BenefitCutImpact benefitCutImpact(const plan::SsReduction& reduction,
                                  const std::vector<YearAmount>& socialSecurityByYear) {
  BenefitCutImpact out;
  out.startYear = reduction.startYear;
  out.percentReduction = reduction.percentReduction;
  // The earliest matching year is found by comparison, so the list need not be sorted.
  const YearAmount* first = nullptr;
  for (const YearAmount& y : socialSecurityByYear)
    if (y.year >= reduction.startYear && (!first || y.year < first->year)) first = &y;
  out.income = first ? first->amount : 0;
  // The guard keeps the divisor above zero.
  out.scheduled = reduction.percentReduction < 1 ? out.income / (1 - reduction.percentReduction) : out.income;
  out.reduction = roundHalfUp(out.scheduled - out.income);
  // Tested after rounding, so a reduction that rounds to zero counts as inactive.
  out.active = out.reduction > 0;
  const std::string start = std::to_string(reduction.startYear);
  out.text = out.active ? "Impact active: SS income is reduced by " + formatMoney(out.reduction) + "/yr starting " +
                              start + " (" + wholePercent(reduction.percentReduction) + "% of " +
                              formatMoney(roundHalfUp(out.scheduled)) + "/yr scheduled)."
                        : "No SS income found at or after " + start +
                              " in this plan — confirm SS streams start before that year on the Income screen.";
  return out;
}

// Runs the plan twice, once as it stands and once moved, and compares the ending balances of the
// planned retirement year. Both runs must contain that year, or there is no answer.
std::optional<WorkingYearsMoveEffect> workingYearsMoveEffect(const plan::Plan& plan,
                                                             const decisions::SearchContext& ctx,
                                                             const std::string& targetState) {
  const int64_t retireYear = plan.retirement.startYear;
  if (ctx.currentYear >= retireYear || targetState == plan.taxes.state) return std::nullopt;
  const refdata::RefData& ref = ctx.refData->typed;
  if (!ref.states.states.find(targetState)) return std::nullopt;
  const std::optional<double> here = health::rppFor(plan.taxes.state, ref);
  const std::optional<double> there = health::rppFor(targetState, ref);
  // The home parity is the divisor of the scale, so zero or less gives no result.
  if (!here || !there || *here <= 0) return std::nullopt;
  try {
    WorkingYearsMoveEffect out;
    out.targetState = targetState;
    // A home parity of 110 and a target of 99 give 0.9, which turns a budget line of 5,000 into
    // 4,500.
    out.scale = *there / *here;
    const engine::SimulationResult base = decisions::projectCandidate(plan, ctx);
    const engine::YearResult* baseAtRetirement = yearOf(base, retireYear);
    if (!baseAtRetirement) return std::nullopt;
    plan::Plan moved = plan;
    moved.taxes.state = targetState;
    for (plan::BudgetLineItem& line : moved.budget) {
      line.amount *= out.scale;
      // A separate retirement amount is scaled too; otherwise spending after retirement would stay
      // at the old state's prices.
      if (line.retirementAmount) *line.retirementAmount *= out.scale;
    }
    // Runs after both the state change and the scaling, so that it works from the new state and
    // nothing it sets in the budget is multiplied by the price ratio.
    moved = health::syncAlternativeLocalTaxLine(std::move(moved), ref);
    const engine::SimulationResult movedRun = decisions::projectCandidate(moved, ctx);
    const engine::YearResult* movedAtRetirement = yearOf(movedRun, retireYear);
    if (!movedAtRetirement) return std::nullopt;
    out.baselineBalanceAtRetirement = endingBalanceSum(*baseAtRetirement);
    out.movedBalanceAtRetirement = endingBalanceSum(*movedAtRetirement);
    out.balanceChange = out.movedBalanceAtRetirement - out.baselineBalanceAtRetirement;
    // Looks for the first year in which the moved household holds what it would have had at
    // retirement by staying. With retirement planned for 2040, reaching that sum in 2037 gives 3
    // years sooner, and in 2042 gives -2, worded as 2 years later. If the sum is never reached,
    // both fields stay empty.
    for (const engine::YearResult& y : movedRun.yearResults)
      if (endingBalanceSum(y) >= out.baselineBalanceAtRetirement) {
        out.retireSoonerYear = y.year;
        out.yearsSooner = retireYear - y.year;
        break;
      }
    // The sign is written separately and the amount formatted from its absolute value, so the sign
    // appears once.
    out.text = (out.balanceChange >= 0 ? "+" : "-") + formatMoney(std::fabs(out.balanceChange));
    // A sum never reached in the projection and one reached exactly in the planned year share this
    // ending.
    if (!out.yearsSooner || *out.yearsSooner == 0) {
      out.text += " by the planned retirement year";
    } else {
      const int64_t n = *out.yearsSooner;
      out.text += " and about " + stress_text::counted(std::llabs(n), "year", "years") + (n > 0 ? " sooner" : " later");
    }
    return out;
  } catch (const Error&) { return std::nullopt; }
}

// survivorPaceTimeline finds its label here by id, so a new pace needs an entry in this table as
// well as a case in paceSetting.
const std::vector<SurvivorPace>& survivorPaces() {
  static const std::vector<SurvivorPace> paces{
      {SurvivorPaceId::off, "Off", "No conversions"},
      {SurvivorPaceId::slow12, "Slow", "Fill 12% bracket"},
      {SurvivorPaceId::cautiousT1, "Cautious", "Stay below IRMAA tier 1"},
      {SurvivorPaceId::moderate22, "Moderate", "Fill 22% bracket"},
      {SurvivorPaceId::aggressive24, "Aggressive", "Fill 24% bracket"},
      {SurvivorPaceId::max32, "Maximum", "Fill 32% bracket"},
  };
  return paces;
}

// Starts from the current settings, so whatever a pace does not set is carried over. The slow
// pace, for example, sets the strategy and a rate of 0.12 but leaves the IRMAA tier as it was, and
// "off" changes the strategy alone.
plan::RothConversionSettings paceSetting(const plan::RothConversionSettings& current, SurvivorPaceId pace) {
  plan::RothConversionSettings s = current;
  const auto bracket = [&](double rate) {
    s.strategy = plan::RothConversionStrategy::fillBracket;
    s.targetRate = rate;
  };
  switch (pace) {
    case SurvivorPaceId::off: s.strategy = plan::RothConversionStrategy::none; break;
    case SurvivorPaceId::slow12: bracket(0.12); break;
    case SurvivorPaceId::cautiousT1:
      s.strategy = plan::RothConversionStrategy::fillIrmaaThreshold;
      s.targetIrmaaTier = 1;
      break;
    case SurvivorPaceId::moderate22: bracket(0.22); break;
    case SurvivorPaceId::aggressive24: bracket(0.24); break;
    case SurvivorPaceId::max32: bracket(0.32); break;
  }
  return s;
}

// Projects the same death twice, with the two plans differing only in their conversion settings,
// so differences between the paired columns come from the conversions.
std::optional<SurvivorPaceTimeline> survivorPaceTimeline(const plan::Plan& plan, const decisions::SearchContext& ctx,
                                                         plan::IndividualId deceased, int64_t deathYear,
                                                         SurvivorPaceId pace) {
  plan::Plan converting = plan;
  converting.retirement.rothConversion = paceSetting(plan.retirement.rothConversion, pace);
  plan::Plan plain = plan;
  plain.retirement.rothConversion.strategy = plan::RothConversionStrategy::none;
  const auto conv = decisions::survivorRun(converting, ctx, deceased, deathYear);
  if (!conv) return std::nullopt;
  // Unlike the conversion run, this one may be missing: the rows are still built from the
  // conversion case.
  const auto noConv = decisions::survivorRun(plain, ctx, deceased, deathYear);
  SurvivorPaceTimeline out;
  for (const SurvivorPace& p : survivorPaces())
    if (p.id == pace) out.pace = p;
  out.deathYear = deathYear;
  for (const engine::YearResult& c : conv->result.yearResults) {
    PaceTimelineRow row;
    row.year = c.year;
    row.agePrimary = c.ages.primary;
    row.ageSpouse = c.ages.spouse;
    row.income_conv = whole(incomeWithoutLumpSums(c));
    row.tax_conv = whole(c.tax.total);
    row.irmaa_conv = whole(irmaaOf(c));
    row.trad_conv = whole(traditionalBalance(c));
    row.rothConv_conv = whole(c.rothConversionAmount);
    // Rows are matched by calendar year, not by position. A year absent from the plain run leaves
    // its comparison columns at their initial values.
    if (const engine::YearResult* n = noConv ? yearOf(noConv->result, c.year) : nullptr) {
      row.income_noconv = whole(incomeWithoutLumpSums(*n));
      row.tax_noconv = whole(n->tax.total);
      row.irmaa_noconv = whole(irmaaOf(*n));
      row.trad_noconv = whole(traditionalBalance(*n));
    }
    // The totals add the rounded row values, so they agree with the rows: two years of 100.4 in
    // tax total 200, not 201.
    out.totalTaxConv += row.tax_conv;
    out.totalIrmaaConv += row.irmaa_conv;
    // Records the first year in which conversions have all but emptied the traditional balance
    // while it would otherwise still be there. 800 against 250,000 qualifies; 800 against 900 does
    // not, because that balance ran down without conversions too.
    if (!out.tradZeroYearConv && row.trad_conv < 1000 && row.trad_noconv > 1000) out.tradZeroYearConv = row.year;
    out.rows.push_back(row);
  }
  return out;
}

}  // namespace vel::whatif
