#include "decisions/strategy_search.hpp"

#include <algorithm>
#include <set>
#include <utility>

#include "decisions/retirement_timing.hpp"
#include "decisions/what_if_rows.hpp"
#include "lib/error.hpp"
#include "lib/text.hpp"
#include "plan/blank.hpp"

namespace vel::decisions {

namespace {

JointTimingRow rowOf(const ClaimConversionCell& c) {
  JointTimingRow row;
  row.claimKey = c.claimKey;
  row.claimLabel = c.claimLabel;
  fromString(c.claimOrigin, row.claimOrigin);
  row.conversionKey = c.conversionKey;
  row.conversionLabel = c.conversionLabel;
  row.withdrawalKey = c.withdrawalKey;
  row.withdrawalLabel = c.withdrawalLabel;
  if (c.window) row.window = JointWindow{c.window->startYear, c.window->endYear};
  row.terminalBalance = c.terminalBalance;
  row.terminalRoth = c.terminalRoth;
  row.combinedCost = c.combinedCost;
  row.totalTax = c.totalTax;
  row.totalIrmaa = c.totalIrmaa;
  row.totalAcaSubsidy = c.totalAcaSubsidy;
  row.moneyLastedFullHorizon = c.moneyLastedFullHorizon;
  row.plan = c.plan;
  return row;
}

RothChoice choiceOf(const RothCandidate& c) {
  RothChoice out;
  fromString(plan::toString(c.kind), out.kind);
  if (c.kind == plan::RothConversionStrategy::fillBracket) out.targetRate = c.targetRate;
  if (c.kind == plan::RothConversionStrategy::fillIrmaaThreshold) out.targetIrmaaTier = c.targetIrmaaTier;
  return out;
}

const plan::Individual* personOf(const plan::Plan& plan, plan::IndividualId id) {
  for (const plan::Individual& p : plan.individuals)
    if (p.id == id) return &p;
  return nullptr;
}

// A person's retirement year as the projection reads it: their own, else the plan's start.
int64_t retirementYearOf(const plan::Plan& plan, const plan::Individual& p) {
  const int64_t* own = p.retirementYear.value();
  return own ? *own : plan.retirement.startYear;
}

// The year the projection starts in: the current year once the plan's start has passed
// or when the plan projects from today, else the plan's start.
int64_t firstProjectedYear(const plan::Plan& plan, int64_t currentYear) {
  const int64_t start = plan.retirement.startYear;
  return start < currentYear || plan.retirement.simulateFromCurrentYear ? currentYear : start;
}

int64_t lastProjectedYear(const plan::Plan& plan) {
  return plan.retirement.startYear + plan.retirement.horizonYears - 1;
}

plan::SpendingPolicy defaultPolicyOf(SpendingRuleKind kind) {
  schema::Context ctx;
  plan::SpendingPolicy policy;
  plan::parseSpendingPolicy(Json{{"kind", std::string(toString(kind))}}, policy, ctx);
  return policy;
}

std::string policyKindText(const plan::SpendingPolicy& policy) {
  return std::visit([](const auto& p) { return std::string(p.kind); }, policy.value);
}

// The person's first Social Security record, the one claim ages are written into.
const plan::RecurringIncome* firstSocialSecurity(const plan::Plan& plan, plan::IndividualId id) {
  const plan::OwnerId owner = id == plan::IndividualId::spouse ? plan::OwnerId::spouse : plan::OwnerId::primary;
  for (const plan::IncomeStream& stream : plan.income)
    if (const auto* s = std::get_if<plan::RecurringIncome>(&stream.value);
        s && s->taxTreatment == plan::TaxTreatment::social_security && s->attributedTo == owner)
      return s;
  return nullptr;
}

// "$1,234,000": the amount to the nearest thousand dollars.
std::string roundedThousands(double amount) { return dollars(roundHalfUp(amount / 1000) * 1000); }

}  // namespace

JointTimingSearch jointTimingSearchOf(const ClaimConversionResult& r) {
  JointTimingSearch out;
  for (const ClaimCandidate& c : r.claimCandidates) {
    JointClaimCandidate j;
    j.key = c.key;
    j.label = c.label;
    fromString(c.origin, j.origin);
    for (const ClaimStreamAge& a : c.ages) j.ages.push_back({a.streamId, a.age});
    out.claimCandidates.push_back(std::move(j));
  }
  for (const ConversionCandidate& c : r.conversionCandidates)
    out.conversionCandidates.push_back(
        {c.key, c.label, choiceOf(c.roth),
         c.windowPolicy == WindowPolicy::gap ? JointWindowPolicy::gap : JointWindowPolicy::configured});
  for (const ClaimConversionCell& c : r.cells) out.cells.push_back(rowOf(c));
  if (out.cells.empty()) throw Error("The claim and conversion search returned no rows.");
  out.best = out.cells[r.best];
  out.bestOnCost = out.cells[r.bestOnCost];
  out.bestBeforeWithdrawal = out.cells[r.bestBeforeWithdrawal];
  if (r.current) out.current = out.cells[*r.current];
  if (r.sequential) out.sequential = out.cells[*r.sequential];
  out.jointAdvantage = r.jointAdvantage;
  out.withdrawalGain = r.withdrawalGain;
  out.simulationCount = r.simulationCount;
  return out;
}

RetirementFrame asPlannedFrame(const plan::Plan& plan) {
  RetirementFrame f{"plan", "As planned", {plan.retirement.startYear, std::nullopt}};
  if (!plan.individuals.empty()) f.retireYears.primary = retirementYearOf(plan, plan.individuals[0]);
  if (plan.individuals.size() > 1)
    if (const int64_t* own = plan.individuals[1].retirementYear.value()) f.retireYears.spouse = *own;
  return f;
}

RetirementFrame retireInFrame(int64_t year) {
  return {"retire-" + std::to_string(year), "Retire " + std::to_string(year), {year, std::nullopt}};
}

plan::Plan planInFrame(const plan::Plan& plan, const RetirementFrame& frame) {
  const int64_t primary = frame.retireYears.primary;
  const plan::Individual* spouse = personOf(plan, plan::IndividualId::spouse);
  // A second person without a year of their own retires at the plan's start, so they
  // follow the frame's start; without a second person the year only enters the
  // later-of-two rule.
  int64_t second = primary;
  if (spouse) {
    const int64_t* own = spouse->retirementYear.value();
    second = frame.retireYears.spouse.value_or(own ? *own : primary);
  }
  return retirementYearVariant(plan, primary, second).plan;
}

std::vector<SpendingRuleCandidate> strategySearchPolicies(const plan::Plan& plan) {
  const std::string own = policyKindText(plan.retirement.spendingPolicy);
  std::vector<SpendingRuleCandidate> out;
  for (const SpendingRuleKind kind : {SpendingRuleKind::fixed, SpendingRuleKind::fourPercentRule, SpendingRuleKind::vpw,
                                      SpendingRuleKind::guytonKlinger, SpendingRuleKind::riskBased}) {
    const std::string key(toString(kind));
    const bool current = key == own;
    out.push_back({kind, plan::spendingPolicyLabel(key),
                   current ? plan.retirement.spendingPolicy : defaultPolicyOf(kind), current});
  }
  return out;
}

StrategySearch searchStrategies(const plan::Plan& plan, const SearchContext& ctx,
                                const StrategySearchOptions& options) {
  // A frame outside the plan's years would move its end or project the past.
  const int64_t last = lastProjectedYear(plan);
  for (const RetirementFrame& f : options.frames) {
    const int64_t y = f.retireYears.primary;
    if (f.key != "plan" && (y < ctx.currentYear || y > last))
      throw Error("A retirement year from " + std::to_string(ctx.currentYear) + " to " + std::to_string(last) +
                  " can be tried; " + std::to_string(y) + " is outside this plan's years.");
  }
  StrategySearch out;
  out.frames = options.frames.empty() ? std::vector<RetirementFrame>{asPlannedFrame(plan)} : options.frames;
  out.policies = strategySearchPolicies(plan);
  const auto frameCount = static_cast<int64_t>(out.frames.size());
  // A row under the plan's own rule is the cell the joint search already projected, so
  // only the other rules cost a projection.
  const auto projectedRules = static_cast<int64_t>(std::count_if(
      out.policies.begin(), out.policies.end(), [](const SpendingRuleCandidate& c) { return !c.isCurrent; }));
  const auto scoredPerFrame = static_cast<int64_t>(kStrategyRowsPerFrame) * projectedRules;

  // Progress counts projections across the whole search. A frame's joint search
  // announces its own total once it starts; frames not begun are guessed at the size
  // of the last one seen.
  int64_t count = 0, totalsBefore = 0, jointGuess = 0;
  bool stopped = false;
  auto report = [&](int64_t done, int64_t throughFrame, int64_t framesLeft) {
    if (!ctx.onProgress || stopped) return;
    const int64_t total = throughFrame + framesLeft * (jointGuess + scoredPerFrame);
    if (!ctx.onProgress(done, std::max(total, done))) stopped = true;
  };

  for (size_t f = 0; f < out.frames.size() && !out.budgetReached; ++f) {
    if (count >= kStrategySearchBudget) {
      out.budgetReached = true;
      break;
    }
    const RetirementFrame& frame = out.frames[f];
    const int64_t framesLeft = frameCount - static_cast<int64_t>(f) - 1;
    SearchContext jointCtx = ctx;
    if (ctx.onProgress)
      jointCtx.onProgress = [&](int64_t done, int64_t total) {
        jointGuess = total;
        report(count + done, totalsBefore + total + scoredPerFrame, framesLeft);
        return !stopped;
      };
    ClaimConversionOptions jointOptions;
    jointOptions.withdrawalFinalists = kStrategyWithdrawalFinalists;
    const auto joint = searchClaimAndConversion(planInFrame(plan, frame), jointCtx, jointOptions);
    if (!joint) continue;
    const int64_t jointTotal = joint->simulationCount;
    count += jointTotal;
    out.perFrame.push_back({frame, jointTimingSearchOf(*joint)});
    const JointTimingSearch& result = out.perFrame.back().joint;

    // The best row of each distinct claim and conversion pair, best first.
    std::vector<const JointTimingRow*> carried;
    std::set<std::pair<std::string, std::string>> seen;
    for (const JointTimingRow& cell : result.cells) {
      if (carried.size() >= kStrategyRowsPerFrame) break;
      if (seen.insert({cell.claimKey, cell.conversionKey}).second) carried.push_back(&cell);
    }
    const auto frameTotal = jointTotal + static_cast<int64_t>(carried.size()) * projectedRules;
    for (const JointTimingRow* cell : carried) {
      for (const SpendingRuleCandidate& policy : out.policies) {
        if (policy.isCurrent) {
          out.rows.push_back({frame.key, frame.label, *cell, policy, cell->combinedCost, cell->terminalBalance,
                              cell->moneyLastedFullHorizon});
          continue;
        }
        if (count >= kStrategySearchBudget) {
          out.budgetReached = true;
          break;
        }
        if (stopped) throw SearchStopped();
        plan::Plan scored = cell->plan;
        scored.retirement.spendingPolicy = policy.policy;
        const RunSummary s = summarize(projectCandidate(scored, ctx));
        ++count;
        out.rows.push_back(
            {frame.key, frame.label, *cell, policy, netTaxCost(s), s.terminalBalance, s.moneyLastedFullHorizon});
        report(count, totalsBefore + frameTotal, framesLeft);
      }
      if (out.budgetReached) break;
    }
    totalsBefore += frameTotal;
    if (stopped) throw SearchStopped();
  }
  out.simulationCount = count;
  return out;
}

std::string strategyRowSummary(const StrategySearchRow& row) {
  const JointTimingRow& c = row.cell;
  return c.claimLabel + "; " + c.conversionLabel + "; " +
         (c.withdrawalLabel ? *c.withdrawalLabel : std::string("drawing as the plan does today")) +
         "; spending by the " + row.policy.label + " rule. In this comparison it left " +
         roundedThousands(row.terminalBalance) + " at the end, against " + roundedThousands(row.combinedCost) +
         " of lifetime tax and Medicare surcharges less credits. It is one row of a search over strategies worth "
         "naming, not a recommendation.";
}

RowWhatIfChanges rowWhatIfChanges(const plan::Plan& plan, const plan::Plan& rowPlan, int64_t currentYear,
                                  bool withSpendingPolicy) {
  RowWhatIfChanges out;
  // Retirement years. The what-if moves the plan's start with the first person's year,
  // and a second person without a year of their own follows that start.
  int64_t startAfter = plan.retirement.startYear;
  for (const plan::IndividualId id : {plan::IndividualId::primary, plan::IndividualId::spouse}) {
    const plan::Individual* before = personOf(plan, id);
    const plan::Individual* after = personOf(rowPlan, id);
    if (!before || !after) continue;
    const int64_t* own = before->retirementYear.value();
    const int64_t was = own ? *own : startAfter;
    const int64_t wanted = retirementYearOf(rowPlan, *after);
    if (wanted != was) {
      plan::RetireYearChange c;
      c.person = id;
      c.year = wanted;
      out.changes.push_back(plan::WhatIfChange{c});
    }
    if (id == plan::IndividualId::primary) startAfter = wanted;
  }

  RowDescription row;
  if (personOf(rowPlan, plan::IndividualId::primary))
    row.primaryAge = ssClaimAgeOf(rowPlan, plan::IndividualId::primary);
  if (personOf(rowPlan, plan::IndividualId::spouse)) row.spouseAge = ssClaimAgeOf(rowPlan, plan::IndividualId::spouse);

  const plan::RothConversionSettings& own = plan.retirement.rothConversion;
  const plan::RothConversionSettings& rc = rowPlan.retirement.rothConversion;
  const bool sameAsPlan =
      rc.strategy == own.strategy && rc.startYear == own.startYear && rc.stopYear == own.stopYear &&
      (rc.strategy != plan::RothConversionStrategy::fillBracket || rc.targetRate == own.targetRate) &&
      (rc.strategy != plan::RothConversionStrategy::fillIrmaaThreshold || rc.targetIrmaaTier == own.targetIrmaaTier);
  if (rc.strategy == plan::RothConversionStrategy::none) {
    out.conversion = sameAsPlan ? RowConversionCarried::none : RowConversionCarried::notCarried;
  } else if (sameAsPlan) {
    out.conversion = RowConversionCarried::carried;
  } else if (rc.strategy == plan::RothConversionStrategy::fillBracket) {
    // The years the row converted in: an open window runs from the first projected year
    // to the last.
    row.conversion = RowConversion{rc.targetRate, rc.startYear.value_or(firstProjectedYear(rowPlan, currentYear)),
                                   rc.stopYear.value_or(lastProjectedYear(rowPlan))};
    out.conversion = RowConversionCarried::carried;
  } else {
    out.conversion = RowConversionCarried::notCarried;
  }
  for (plan::WhatIfChange& c : strategyRowChanges(plan, row)) out.changes.push_back(std::move(c));
  // A claim at the plan's own age that the search wrote afresh (a start month the plan's
  // record lacked, an amount repriced from the PIA) is carried too, so that the what-if
  // projects what the row projected.
  for (const plan::IndividualId id : {plan::IndividualId::primary, plan::IndividualId::spouse}) {
    const std::optional<double> age = id == plan::IndividualId::primary ? row.primaryAge : row.spouseAge;
    const bool changed = std::any_of(out.changes.begin(), out.changes.end(), [&](const plan::WhatIfChange& c) {
      const auto* claim = std::get_if<plan::SsClaimAgeChange>(&c.value);
      return claim && claim->person == id;
    });
    const plan::RecurringIncome* before = firstSocialSecurity(plan, id);
    const plan::RecurringIncome* after = firstSocialSecurity(rowPlan, id);
    if (!age || changed || !before || !after) continue;
    if (before->startYear == after->startYear && before->startMonth == after->startMonth &&
        before->monthlyAmountTodayDollars == after->monthlyAmountTodayDollars)
      continue;
    plan::SsClaimAgeChange c;
    c.person = id;
    c.age = *age;
    // Claims sit after the retirement years and before the conversion, in person order.
    const auto at = std::find_if(out.changes.begin(), out.changes.end(), [](const plan::WhatIfChange& w) {
      return !std::holds_alternative<plan::RetireYearChange>(w.value) &&
             !std::holds_alternative<plan::SsClaimAgeChange>(w.value);
    });
    out.changes.insert(at, plan::WhatIfChange{c});
  }

  if (!(rowPlan.retirement.withdrawalStrategy == plan.retirement.withdrawalStrategy)) {
    plan::WithdrawalOrderChange c;
    c.strategy = rowPlan.retirement.withdrawalStrategy;
    // The preset orders name every account type of a tax class; the what-if refuses an
    // order naming one the plan does not hold, and drawing from it takes nothing anyway.
    if (auto* fixed = std::get_if<plan::FixedOrderWithdrawal>(&c.strategy.value)) {
      std::vector<plan::Bucket> held;
      for (const plan::Bucket b : fixed->order)
        if (std::any_of(rowPlan.investments.begin(), rowPlan.investments.end(),
                        [&](const plan::Investment& inv) { return inv.bucket == b; }))
          held.push_back(b);
      if (!held.empty()) fixed->order = std::move(held);
    }
    out.changes.push_back(plan::WhatIfChange{c});
  }
  if (withSpendingPolicy || !(rowPlan.retirement.spendingPolicy == plan.retirement.spendingPolicy)) {
    plan::SpendingPolicyChange c;
    c.policy = rowPlan.retirement.spendingPolicy;
    out.changes.push_back(plan::WhatIfChange{c});
  }
  return out;
}

}  // namespace vel::decisions
