/*
 * Searches for how much a household can spend, by projecting changed copies of its plan and
 * narrowing the range between a level that passes and one that fails. solveLivingStandard replaces
 * optional spending with one smoothed amount per adult and looks for the highest that lasts and
 * leaves the requested bequest. solveSpendingHeadroom instead scales the existing spending by a
 * multiplier. Both rely on higher spending never turning a failure into a success, and both return
 * the last level that passed. livingStandardsFor runs the first solve over several plans.
 */
#include "decisions/living_standard.hpp"

#include <algorithm>
#include <exception>

#include "lib/schedule.hpp"
#include "projection/compile.hpp"

namespace vel::decisions {

namespace {

double timesPerYear(plan::Frequency frequency, const std::optional<int64_t>& weekInterval,
                    const std::optional<double>& multiplier = std::nullopt) {
  // An explicit multiplier overrides the frequency. Otherwise every 2 weeks gives 52 / 2 = 26
  // times a year and every 3 weeks about 17.33.
  if (multiplier) return *multiplier;
  if (frequency == plan::Frequency::everyNWeeks && weekInterval) return 52 / static_cast<double>(*weekInterval);
  return engine::frequencyPerYear(plan::toString(frequency));
}

// One positive amount for either person switches both personal lists on and the combined list off,
// so the same costs aren't counted twice.
bool perPersonMedicalInUse(const plan::MedicalExpenses& m) {
  auto any = [](const std::vector<plan::MedicalItem>& list) {
    return std::any_of(list.begin(), list.end(), [](const plan::MedicalItem& i) { return i.amount > 0; });
  };
  return any(m.individual1) || any(m.individual2);
}

template <class Fn>
void forMedicalInUse(const plan::MedicalExpenses& m, Fn&& fn) {
  if (perPersonMedicalInUse(m)) {
    for (const plan::MedicalItem& i : m.individual1) fn(i);
    for (const plan::MedicalItem& i : m.individual2) fn(i);
  } else {
    for (const plan::MedicalItem& i : m.combined) fn(i);
  }
}

// Gives a yearly rate: each line is multiplied by its times per year, without regard to the years
// in which it starts or stops.
double totalOfPriority(const plan::Plan& plan, plan::Priority priority) {
  double total = 0;
  for (const plan::BudgetLineItem& b : plan.budget)
    if (b.priority == priority) total += b.amount * timesPerYear(b.frequency, b.weekInterval, b.frequencyMultiplier);
  forMedicalInUse(plan.medical, [&](const plan::MedicalItem& i) {
    if (i.priority == priority) total += i.amount * timesPerYear(i.frequency, i.weekInterval);
  });
  // A loaded plan keeps its vehicle expenses on the vehicles; the plan-level list is
  // the older form that loading folds into them.
  for (const plan::Vehicle& vehicle : plan.vehicles)
    for (const plan::VehicleExpense& v : vehicle.expenses)
      if (v.priority == priority) total += v.amount * timesPerYear(v.frequency, v.weekInterval);
  for (const plan::VehicleExpense& v : plan.vehicleExpenses)
    if (v.priority == priority) total += v.amount * timesPerYear(v.frequency, v.weekInterval);
  return total;
}

plan::BudgetLineItem standardLine(const char* id, double amount, std::optional<int64_t> startYear,
                                  std::optional<int64_t> stopYear) {
  plan::BudgetLineItem line;
  line.id = id;
  line.category = "Living standard";
  line.description = "Smoothed living standard (solver candidate)";
  line.amount = amount;
  line.frequency = plan::Frequency::annual;
  line.inflationApplies = true;
  line.priority = plan::Priority::Optional;
  line.startYear = startYear;
  line.stopYear = stopYear;
  return line;
}

// The household factor of the retirement start year: the shared-living factor for a
// couple both alive then, else 1.
double startYearFactor(const plan::Plan& plan, double sharedLivingFactor) {
  if (plan.individuals.size() < 2) return 1;
  const auto& s = plan.retirement.survivorScenario;
  if (s && plan.retirement.startYear > s->deceasedYear) return 1;
  return sharedLivingFactor;
}

}  // namespace

double optionalBudgetTotal(const plan::Plan& plan) { return totalOfPriority(plan, plan::Priority::Optional); }
double requiredBudgetTotal(const plan::Plan& plan) { return totalOfPriority(plan, plan::Priority::Required); }

bool isSystemManaged(const plan::BudgetLineItem& line) {
  return line.systemManaged.hasValue() || line.id.starts_with("sys-");
}

bool isSystemManaged(const plan::MedicalItem& item) {
  // The automatic Medicare Part B and D lines that the medical sync writes.
  return item.id.starts_with("med-medicare-part-b-") || item.id.starts_with("med-medicare-part-d-");
}

// Counts the same lines that scaleSpendingInPlace changes, so scaling a plan by 1.2 raises this
// total by 20 %. solveSpendingHeadroom depends on that to turn a multiplier into a monthly amount.
double annualSpendingToday(const plan::Plan& plan) {
  double total = 0;
  for (const plan::BudgetLineItem& b : plan.budget)
    if (!isSystemManaged(b)) total += b.amount * timesPerYear(b.frequency, b.weekInterval, b.frequencyMultiplier);
  for (const auto* list : {&plan.medical.combined, &plan.medical.individual1, &plan.medical.individual2})
    for (const plan::MedicalItem& i : *list)
      if (!isSystemManaged(i)) total += i.amount * timesPerYear(i.frequency, i.weekInterval);
  for (const plan::VehicleExpense& v : plan.vehicleExpenses)
    total += v.amount * timesPerYear(v.frequency, v.weekInterval);
  return total;
}

void scaleSpendingInPlace(plan::Plan& plan, double factor) {
  if (factor == 1) return;
  // Lines the program keeps in step with the plan (a relocation's local tax, the
  // automatic Medicare premiums) are reset by their syncs, so they are not the user's
  // to scale.
  for (plan::BudgetLineItem& b : plan.budget)
    if (!isSystemManaged(b)) b.amount *= factor;
  for (auto* list : {&plan.medical.combined, &plan.medical.individual1, &plan.medical.individual2})
    for (plan::MedicalItem& i : *list)
      if (!isSystemManaged(i)) i.amount *= factor;
  for (plan::VehicleExpense& v : plan.vehicleExpenses) v.amount *= factor;
}

// The source plan stays as it is, so a search can apply one factor after another without the
// factors compounding.
plan::Plan withScaledSpending(const plan::Plan& plan, double factor) {
  plan::Plan copy = plan;
  scaleSpendingInPlace(copy, factor);
  return copy;
}

SolveInputs adaptiveSolveInputs(const plan::Plan& plan) {
  SolveInputs in;
  in.isCouple = plan.individuals.size() >= 2;
  in.sharedLivingFactor = in.isCouple ? kSharedLivingFactor : 1;
  in.terminalFloorTodayDollars = bequestGoalAmount(plan);
  in.hasBequestGoal = in.terminalFloorTodayDollars > 0;
  return in;
}

plan::Plan planWithLivingStandard(const plan::Plan& plan, double standardPerAdult, double sharedLivingFactor) {
  plan::Plan copy = plan;
  // The copy runs under fixed spending whatever policy the plan has, so candidates differ in the
  // standard alone.
  copy.retirement.spendingPolicy = plan::SpendingPolicy{plan::FixedSpending{}};
  for (plan::BudgetLineItem& b : copy.budget)
    if (b.priority == plan::Priority::Optional) {
      b.amount = 0;
      // A line may carry a separate retirement amount; left in place, it would keep optional
      // spending next to the new standard.
      if (b.retirementAmount) b.retirementAmount = 0;
    }
  plan::MedicalExpenses& m = copy.medical;
  if (perPersonMedicalInUse(m)) {
    // Zeroing optional items can leave the personal lists without a positive amount.
    // perPersonMedicalInUse would then turn false and the combined list would start to count, so
    // it is emptied first.
    m.combined.clear();
    for (auto* list : {&m.individual1, &m.individual2})
      for (plan::MedicalItem& i : *list)
        if (i.priority == plan::Priority::Optional) i.amount = 0;
  } else {
    for (plan::MedicalItem& i : m.combined)
      if (i.priority == plan::Priority::Optional) i.amount = 0;
  }
  for (plan::Vehicle& vehicle : copy.vehicles)
    for (plan::VehicleExpense& v : vehicle.expenses)
      if (v.priority == plan::Priority::Optional) v.amount = 0;
  for (plan::VehicleExpense& v : copy.vehicleExpenses)
    if (v.priority == plan::Priority::Optional) v.amount = 0;
  const bool couple = plan.individuals.size() >= 2;
  const auto& survivor = plan.retirement.survivorScenario;
  // With a death in 2040, a standard of 30,000 and a factor of 1.6, the couple's line is 48,000
  // and stops in 2040, and the survivor's is 30,000 from 2041. The lines neither overlap nor leave
  // a gap.
  if (couple && survivor) {
    copy.budget.push_back(
        standardLine("ls-couple", standardPerAdult * sharedLivingFactor, std::nullopt, survivor->deceasedYear));
    copy.budget.push_back(standardLine("ls-survivor", standardPerAdult, survivor->deceasedYear + 1, std::nullopt));
  } else {
    copy.budget.push_back(standardLine(
        "ls-household", couple ? standardPerAdult * sharedLivingFactor : standardPerAdult, std::nullopt, std::nullopt));
  }
  return copy;
}

LivingStandardResult solveLivingStandard(const plan::Plan& plan, const SearchContext& ctx, double sharedLivingFactor,
                                         double terminalFloorTodayDollars) {
  // Converts between the amount per adult, which the search varies, and the household's first-year
  // amount, which is reported.
  const double factor = startYearFactor(plan, sharedLivingFactor);
  LivingStandardResult out;
  out.currentDiscretionaryToday = optionalBudgetTotal(plan);
  // The most projections the solve can make: one at zero, six while raising the upper bound and 24
  // while halving. It often ends sooner, so the reported count may stop short of the total.
  SearchProgress progress(ctx, 1 + 6 + 24);
  auto feasible = [&](double standard) {
    // Compiled here instead of through projectCandidate because the bequest test below also reads
    // the compiled plan's inflation and start year.
    const engine::EnginePlan compiled = engine::compilePlan(planWithLivingStandard(plan, standard, sharedLivingFactor));
    const engine::SimulationResult r = projectCompiled(compiled, ctx, progress);
    ++out.simCount;
    if (!r.summary.moneyLastedFullHorizon) return false;
    if (terminalFloorTodayDollars <= 0) return true;
    const int64_t first = engine::firstSimulatedYear(compiled, ctx.currentYear);
    // The bequest floor is in today's dollars, so the ending balance is deflated to the first
    // simulated year before the two are compared. A balance of 200,000 with a deflator of 2 is
    // 100,000, which meets a floor of 100,000 but not one of 120,000.
    const double deflator =
        engine::inflationFactorToYear(compiled.inflation, compiled.startYear, r.summary.terminalYear, first);
    return r.summary.terminalBalance / deflator >= terminalFloorTodayDollars;
  };
  auto finish = [&](double standard) {
    out.standardPerAdultYearToday = standard;
    out.householdYear1Today = standard * factor;
    out.deltaMonthlyToday = (out.householdYear1Today - out.currentDiscretionaryToday) / 12;
    return out;
  };
  // If the plan fails even with no optional spending, no standard can pass, so the result is 0
  // with floorInfeasible set.
  if (!feasible(0)) {
    out.floorInfeasible = true;
    return finish(0);
  }
  // The current optional spending is the household's, so it is divided by the factor to get an
  // amount per adult: 48,000 at 1.6 starts the upper bound at 90,000. The 60,000 minimum gives
  // plans with little or no optional spending a range to search.
  double lo = 0, hi = std::max(3 * out.currentDiscretionaryToday / factor, 60000.0);
  // Doubles until a level fails, so that lo has passed and hi has failed when the halving starts.
  // After six passes the search gives up and returns the last level that passed: from 60,000 that
  // is 1,920,000.
  for (int doubling = 1; feasible(hi); ++doubling) {
    lo = hi;
    hi *= 2;
    if (doubling == 6) {
      out.atCeiling = true;
      return finish(lo);
    }
  }
  // Stops once the range is within 5 a month for the household. A range of 60,000 a year at factor
  // 1 is 5,000 a month and takes ten halvings.
  for (int i = 0; i < 24 && (hi - lo) * factor / 12 > 5; ++i) {
    const double mid = (lo + hi) / 2;
    (feasible(mid) ? lo : hi) = mid;
  }
  // lo was itself projected and passed, while the midpoint of the remaining range was not.
  return finish(lo);
}

std::vector<std::pair<std::string, std::optional<LivingStandard>>> livingStandardsFor(
    const std::vector<KeyedPlan>& options, const SearchContext& ctx, double sharedLivingFactor,
    std::optional<double> terminalFloorTodayDollars) {
  std::vector<std::pair<std::string, std::optional<LivingStandard>>> out;
  out.reserve(options.size());
  for (const KeyedPlan& option : options) {
    // A single person gets factor 1, so options with different household sizes can be compared in
    // one call.
    const double factor = option.plan.individuals.size() >= 2 ? sharedLivingFactor : 1;
    std::optional<LivingStandard> standard;
    try {
      // Each solve counts its own projections, so the progress reported starts over with each
      // option.
      const LivingStandardResult r =
          solveLivingStandard(option.plan, ctx, factor, terminalFloorTodayDollars.value_or(0));
      standard = LivingStandard{r.householdYear1Today, r.floorInfeasible};
    } catch (const SearchStopped&) { throw; } catch (const std::exception&) {
      // A plan that cannot be projected has no standard; the other options keep theirs.
    }
    out.emplace_back(option.key, standard);
  }
  return out;
}

HeadroomResult solveSpendingHeadroom(const plan::Plan& plan, const SearchContext& ctx, const SuccessTest& success) {
  const double monthly = annualSpendingToday(plan) / 12;
  HeadroomResult out;
  SearchProgress progress(ctx, 3 + 20);
  plan::Plan work;
  auto test = [&](double m, engine::SimulationResult* keep) {
    work = withScaledSpending(plan, m);
    engine::SimulationResult r = projectCandidate(work, ctx, progress);
    ++out.simCount;
    // A caller's test receives the result together with the scaled plan that produced it; without
    // one, success means the money lasts the full horizon.
    const bool passed = success ? success(r, work) : r.summary.moneyLastedFullHorizon;
    if (keep) *keep = std::move(r);
    return passed;
  };
  engine::SimulationResult failing;
  // Recorded for the caller and not used to steer the search, which tests both ends of the range
  // in any case.
  out.currentlySucceeds = test(1, nullptr);
  // Passing at three times the spending ends the search at the upper limit, with 2 × monthly as
  // headroom. Otherwise this run becomes the first failing one, so failing holds a result even if
  // the loop below never runs.
  if (test(3, &failing)) {
    out.breakevenMultiplier = 3;
    out.atCeiling = true;
    out.headroomMonthlyToday = 2 * monthly;
    return out;
  }
  engine::SimulationResult atFloor;
  // Failing at 0.3 means the break-even lies below the range: at 4,000 a month the headroom is
  // reported as -2,800, and the binding year is the terminal year of this run.
  if (!test(0.3, &atFloor)) {
    out.breakevenMultiplier = 0.3;
    out.belowFloor = true;
    out.headroomMonthlyToday = (0.3 - 1) * monthly;
    out.bindingYear = atFloor.summary.terminalYear;
    return out;
  }
  double lo = 0.3, hi = 3;
  // From here 0.3 has passed and 3 has failed. Each step halves the range until it is worth 5 a
  // month or less; at 4,000 a month it begins at 10,800 and takes 12 steps.
  for (int i = 0; i < 20 && (hi - lo) * monthly > 5; ++i) {
    const double mid = (lo + hi) / 2;
    engine::SimulationResult r;
    if (test(mid, &r)) {
      lo = mid;
    } else {
      hi = mid;
      // Keeps the failing run with the lowest multiplier so far, so the binding year comes from
      // the failure closest to break-even.
      failing = std::move(r);
    }
  }
  out.breakevenMultiplier = lo;
  out.headroomMonthlyToday = (lo - 1) * monthly;
  out.bindingYear = failing.summary.terminalYear;
  return out;
}

}  // namespace vel::decisions
