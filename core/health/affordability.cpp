// The modest budget (HUD fair-market rents, the USDA moderate food plan, BLS spending
// figures) and the affordability comparison the what-if screens and rules G41/G44 read.
#include "health/affordability.hpp"

#include <string>

namespace vel::health {

// Only two household sizes exist here: one person, or two and more, so a family of four gets the
// same budget as a couple.
std::optional<ModestBudget> modestBudgetFor(const plan::Plan& p, const refdata::RefData& refData) {
  const refdata::ModestBudgetData& data = refData.modestBudget;
  const refdata::FairMarketRent* rent = data.housing.byState.find(p.taxes.state);
  if (!rent) return std::nullopt;
  const bool two = p.individuals.size() >= 2;
  const refdata::FoodPerAdult& food = data.food.monthlyPerAdult;
  const double average = (food.male19to50 + food.female19to50) / 2;
  // Sums the monthly food cost of at most the first two individuals; one with no recorded sex
  // counts as the average of the two rates.
  double adults = 0;
  for (std::size_t i = 0; i < p.individuals.size() && i < 2; ++i) {
    const auto& sex = p.individuals[i].sex;
    adults += !sex ? average : *sex == plan::Sex::male ? food.male19to50 : food.female19to50;
  }
  // A plan without individuals is fed as one average adult, in line with the household size of 1
  // below.
  if (adults == 0) adults = average;
  // A percentage added to the food cost: 400 a month with an adjustment of 20 gives 400 * 12 *
  // 1.20 = 5,760 a year. Without a row for the size, nothing is added.
  const double* adjustment = data.food.householdSizeAdjustmentPercent.find(two ? "2" : "1");
  const auto line = [&](const refdata::BudgetLine& l) { return two ? l.annualTwoOrMore : l.annualOnePerson; };
  ModestBudget out;
  out.state = p.taxes.state;
  out.householdSize = two ? 2 : 1;
  // Rent and food come as monthly figures and are multiplied by 12; the other lines are annual
  // already.
  out.lineItems = {
      {"Housing (rent + most utilities)", (two ? rent->twoBedroomFmrMonthly : rent->oneBedroomFmrMonthly) * 12},
      {"Food", adults * 12 * (1 + (adjustment ? *adjustment : 0) / 100)},
      {"Transportation", line(data.transportation)},
      {"Healthcare", line(data.healthcare)},
      {"Other necessities (clothing, personal care)", line(data.otherNecessities)},
  };
  for (const ModestBudgetLine& l : out.lineItems) out.totalAnnual += l.annual;
  return out;
}

std::optional<AffordabilityComparison> affordabilityComparison(const plan::Plan& p, const refdata::RefData& refData,
                                                               const engine::SimulationResult* result) {
  auto modest = modestBudgetFor(p, refData);
  if (!modest) return std::nullopt;
  AffordabilityComparison out;
  out.modest = std::move(*modest);
  // Without a projected year the modest budget is still returned, and the actual figures and
  // deltas are left unset.
  if (result && !result->yearResults.empty()) {
    const engine::YearResult& first = result->yearResults.front();
    out.actualAnnualBudget = first.budget;
    out.actualAnnualIncome = first.income.total;
    // Positive when the plan spends more than the modest budget; the income delta has the same
    // direction.
    out.budgetVsModestDelta = first.budget - out.modest.totalAnnual;
    out.incomeVsModestDelta = first.income.total - out.modest.totalAnnual;
  }
  return out;
}

std::optional<double> rppFor(std::string_view state, const refdata::RefData& refData) {
  const double* rpp = refData.costOfLiving.rppByState.find(std::string(state));
  return rpp ? std::optional<double>(*rpp) : std::nullopt;
}

}  // namespace vel::health
