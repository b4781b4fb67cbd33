/*
 * Splits one pay-linked deferral between its pre-tax account and a Roth account, then simulates
 * the whole plan at each split to compare the results. The ladder first rules out accounts whose
 * deferral is missing or falls outside the projected years. For each fraction it builds a changed
 * copy of the plan, runs it, and stores a rung beside a matching summary for ranking. Costs are
 * turned into differences from the all pre-tax rung only once every split has run. The input plan
 * is never modified.
 */
#include "decisions/contribution_ladder.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <variant>

#include "lib/text.hpp"
#include "plan/income_lookup.hpp"
#include "projection/compile.hpp"
#include "rules/household/contributions.hpp"

namespace vel::decisions {
namespace {

const plan::Investment& findAccount(const plan::Plan& plan, const std::string& id) {
  for (const plan::Investment& inv : plan.investments)
    if (inv.id == id) return inv;
  throw Error("The plan has no account " + id + ".");
}

bool receivesContribution(const plan::Investment& inv) {
  return inv.contributionSource.hasValue() || inv.annualContribution > 0;
}

// The exact comparisons with 0 and 1 hold because both values stand as literals in kRothFractions.
std::string rungLabel(double f) {
  if (f == 0) return "All pre-tax";
  if (f == 1) return "All Roth";
  return formatNumber(f * 100, 0, 0) + "% Roth";
}

std::string rungKey(double f) { return "roth-" + formatNumber(f * 100, 0, 0); }

}  // namespace

DecisionRunSummary decisionRunSummary(const RunSummary& s) {
  return {s.totalTax,    s.irmaaSurcharge,        s.acaSubsidy, s.terminalBalance, s.peakNetWorth,
          s.yearsLasted, s.moneyLastedFullHorizon};
}

std::optional<plan::Bucket> rothDestination(plan::Bucket bucket) {
  switch (bucket) {
    case plan::Bucket::_401k:
    case plan::Bucket::_403b:
    case plan::Bucket::_457b: return plan::Bucket::roth_401k;
    case plan::Bucket::tsp: return plan::Bucket::roth_tsp;
    case plan::Bucket::traditional_ira:
    case plan::Bucket::sep_ira:
    case plan::Bucket::simple_ira: return plan::Bucket::roth_ira;
    default: return std::nullopt;
  }
}

std::vector<LadderAccount> rothLadderAccounts(const plan::Plan& plan) {
  std::vector<LadderAccount> out;
  for (const plan::Investment& inv : plan.investments) {
    const auto destination = rothDestination(inv.bucket);
    if (destination && inv.contributionSource.hasValue()) out.push_back({inv.id, inv.description, *destination});
  }
  return out;
}

// A kind without a Roth counterpart falls back to the Roth IRA here, as it does when a new arm is
// built. The returned pointer refers into the given plan, and null means that no account
// qualifies.
const plan::Investment* rothShareAccount(const plan::Plan& plan, const plan::Investment& account) {
  const auto destination = rothDestination(account.bucket).value_or(plan::Bucket::roth_ira);
  for (const plan::Investment& inv : plan.investments)
    if (inv.bucket == destination && inv.ownedBy == account.ownedBy && !receivesContribution(inv)) return &inv;
  return nullptr;
}

plan::Plan rothSplitPlan(const plan::Plan& plan, const std::string& accountId, double rothFraction,
                         ContributionFraming framing, double marginalRate) {
  const plan::Investment& a = findAccount(plan, accountId);
  const plan::ContributionSource* source = a.contributionSource.value();
  if (!source) throw Error("That account has no contribution to reroute.");
  // Only the pre-tax part is grossed up. With p = 10, f = 0.5 and a rate of 0.22, g is 1 / 0.78 =
  // 1.282, so the pre-tax part is 6.41 and the Roth part 5. The lower bound of 0.1 keeps g at 10
  // or less, even for a rate of 1 or above.
  const double g = framing == ContributionFraming::equalAfterTaxCost ? 1 / std::max(1 - marginalRate, 0.1) : 1.0;
  const double p = source->percentOfPay;
  const double preTax = p * (1 - rothFraction) * g;
  const double roth = p * rothFraction;
  const plan::Investment* existing = rothShareAccount(plan, a);
  // The id is kept because the pointer refers to the input plan, while the change must land on the
  // matching account in the copy.
  const std::string existingId = existing ? existing->id : "";

  plan::Plan out = plan;
  auto it = std::find_if(out.investments.begin(), out.investments.end(),
                         [&](const plan::Investment& inv) { return inv.id == accountId; });
  // The iterator needs no end check: findAccount has already thrown if the id is absent, and the
  // copy holds the same accounts.
  it->contributionSource.value()->percentOfPay = preTax;
  // With nothing going to Roth, the match tiers stay in place and no Roth account is touched or
  // added.
  if (roth == 0) return out;

  // An employer matches the whole deferral, Roth or not, and pays the match into the
  // pre-tax account (IRC 402A; a Roth match is an election this plan does not model).
  // Tiers read against the pre-tax part alone would shrink it, and tiers copied to the
  // Roth arm would pay it twice, so the match the whole deferral earns is fixed here.
  if (const auto* tiers = it->employerMatchTiers.value(); tiers && !tiers->empty()) {
    std::vector<engine::EmployerMatchTier> engineTiers;
    for (const auto& t : *tiers) engineTiers.push_back({t.matchPercent, t.uptoPercentOfPay});
    // The percent passed in is the sum of both parts, so in the example above the match is worked
    // out on 6.41 + 5 = 11.41. The tiers are cleared afterwards, so the fixed amount replaces them
    // instead of adding to them.
    it->employerMatchTodayDollars =
        engine::employerMatchPercent(engineTiers, preTax + roth) * plan::contributionPay(plan, *source);
    it->employerMatchTiers.setNull();
  }
  // The source pointer still refers to the input plan, so this copy carries the original income
  // link and is unaffected by the percent written above.
  plan::ContributionSource rothSource = *source;
  rothSource.percentOfPay = roth;
  rothSource.overflowAccountId = std::nullopt;

  // Only the contribution source is set, so the existing account keeps its own balance and basis.
  if (existing) {
    for (plan::Investment& inv : out.investments)
      if (inv.id == existingId) inv.contributionSource.set(rothSource);
    return out;
  }
  // Copying the account carries over its owner and every field not reset below. Balance, history
  // and basis figures are cleared so that money already in the pre-tax account is not counted a
  // second time, and the match is zeroed because the pre-tax account already receives it.
  plan::Investment arm = a;
  arm.id = a.id + "__roth-arm";
  arm.description = a.description + " (Roth)";
  arm.bucket = rothDestination(a.bucket).value_or(plan::Bucket::roth_ira);
  arm.balance = 0;
  arm.costBasis = std::nullopt;
  arm.balanceHistory.clear();
  arm.iraBasis.setAbsent();
  arm.annuityBasis.setAbsent();
  arm.rothContributionBasis.setAbsent();
  arm.inheritedInfo = std::nullopt;
  arm.employerMatchTiers.setNull();
  arm.employerMatchTodayDollars = 0;
  arm.annualContribution = 0;
  arm.contributionSource.set(rothSource);
  out.investments.push_back(std::move(arm));
  return out;
}

// An income without a stop year counts as reaching the projection. With a first year of 2040, a
// stop year of 2040 passes and 2039 does not.
bool contributionYearsProjected(const plan::Plan& plan, const plan::Investment& account, int64_t currentYear) {
  const plan::ContributionSource* source = account.contributionSource.value();
  if (!source) return false;
  const plan::RecurringIncome* income = plan::recurringIncomeById(plan, source->incomeId);
  if (!income) return false;
  const int64_t first = plan.retirement.simulateFromCurrentYear ? currentYear : plan.retirement.startYear;
  return !income->stopYear || *income->stopYear >= first;
}

RothLadder rothLadder(const plan::Plan& plan, const std::string& accountId, ContributionFraming framing,
                      const SearchContext& ctx) {
  const plan::Investment& a = findAccount(plan, accountId);
  RothLadder out;
  out.framing = framing;
  out.accountLabel = a.description;
  // The label stays unset when no existing account qualifies, which is the case where the split
  // adds a new arm.
  if (const plan::Investment* existing = rothShareAccount(plan, a)) out.rothDestinationLabel = existing->description;
  if (!a.contributionSource.hasValue()) {
    out.blocked = RothLadderBlock::noContribution;
    out.message = "That account has no contribution to reroute, so there is nothing to compare.";
    return out;
  }
  if (!contributionYearsProjected(plan, a, ctx.currentYear)) {
    out.blocked = RothLadderBlock::contributionYearsNotProjected;
    out.message =
        "Not run: this projection starts at retirement, so the contribution years are not in it. Turn on "
        "\u201csimulate from the current year\u201d on Plan Assumptions.";
    return out;
  }
  SearchProgress progress(ctx, static_cast<int64_t>(std::size(kRothFractions)));
  std::vector<ComparedOption> options;
  for (const double f : kRothFractions) {
    progress.checkpoint();
    // A stop request is rethrown so that it ends the whole ladder. Other standard exceptions drop
    // just this split, and the loop goes on.
    try {
      engine::SimulateOptions options_;
      options_.currentYear = ctx.currentYear;
      options_.refData = ctx.refData;
      options_.policyNoteFigures = false;
      const engine::SimulationResult r =
          engine::simulate(engine::compilePlan(rothSplitPlan(plan, accountId, f, framing)), options_);
      RothRung rung;
      rung.rothFraction = f;
      rung.label = rungLabel(f);
      const RunSummary s = summarize(r);
      rung.summary = decisionRunSummary(s);
      for (const engine::YearResult& y : r.yearResults) rung.peakRmd = std::max(rung.peakRmd, y.rmdFloor);
      rung.terminalRoth = terminalRothBalance(r);
      // Holds the absolute cost for now, since the all pre-tax rung may be missing and the
      // baseline is settled after the loop.
      rung.costVsAllPreTax = netTaxCost(s);  // made relative below
      // The rung and its option are appended together, after the projection has succeeded, so that
      // both vectors share indexes. The ranking below uses option indexes to look up rungs.
      out.rungs.push_back(std::move(rung));
      options.push_back({s, std::nullopt});
    } catch (const SearchStopped&) { throw; } catch (const std::exception&) {
      // A split the projection refuses is left out of the comparison.
    }
    // Runs for a failed split too, so progress still reaches the full count.
    progress.step();
  }
  // One rung alone has nothing to be compared with, so it is discarded and only the message is
  // returned.
  if (out.rungs.size() < 2) {
    out.rungs.clear();
    out.message = "Could not run the projections for that account.";
    return out;
  }
  const auto allPreTax =
      std::find_if(out.rungs.begin(), out.rungs.end(), [](const RothRung& r) { return r.rothFraction == 0; });
  if (allPreTax != out.rungs.end()) out.allPreTaxCost = allPreTax->costVsAllPreTax;
  // If all pre-tax costs 500,000 and a split costs 470,000, the split shows -30,000. When the all
  // pre-tax projection failed there is no baseline, and every rung shows 0.
  for (RothRung& r : out.rungs) r.costVsAllPreTax = out.allPreTaxCost ? r.costVsAllPreTax - *out.allPreTaxCost : 0;
  if (const auto ranked = rankOutcomes(options)) {
    const RothRung& w = out.rungs[ranked->winner];
    const RothRung& u = out.rungs[ranked->runnerUp];
    out.ranking = OutcomeRanking{rungKey(w.rothFraction),  w.label,
                                 rungKey(u.rothFraction),  u.label,
                                 ranked->terminalDelta,    ranked->deltaFraction,
                                 ranked->materiality,      std::string(materialityNote(ranked->materiality)),
                                 ranked->decidedBySurvival};
    out.curveIsFlat = ranked->materiality == Materiality::noise;
  }
  return out;
}

}  // namespace vel::decisions
