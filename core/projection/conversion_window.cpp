#include "projection/conversion_window.hpp"

#include <algorithm>
#include <variant>

#include "lib/text.hpp"
#include "projection/compile_helpers.hpp"
#include "rules/benefits/rmd.hpp"

namespace vel::engine {

std::optional<ConversionWindow> rothConversionWindow(const plan::Plan& plan) {
  std::optional<int64_t> bound;
  auto earlier = [&](int64_t y) { bound = bound ? std::min(*bound, y) : y; };
  for (const plan::IncomeStream& stream : plan.income)
    if (const auto* s = std::get_if<plan::RecurringIncome>(&stream.value);
        s && s->taxTreatment == plan::TaxTreatment::social_security)
      earlier(s->startYear);
  for (const plan::Individual& p : plan.individuals)
    earlier(birthYearOf(p) + benefits::rmdStartAgeForBirthDate(p.dateOfBirth));
  const int64_t start = plan.retirement.startYear;
  if (!bound || *bound <= start) return std::nullopt;
  return ConversionWindow{start, *bound - 1};
}

std::optional<ConfiguredConversionYears> configuredConversionYears(const plan::Plan& plan) {
  const plan::RothConversionSettings& r = plan.retirement.rothConversion;
  if (r.strategy == plan::RothConversionStrategy::none) return std::nullopt;
  if (r.startYear || r.stopYear)
    return ConfiguredConversionYears{r.startYear.value_or(plan.retirement.startYear), r.stopYear, true};
  return ConfiguredConversionYears{plan.retirement.startYear, std::nullopt, false};
}

std::string describeRothConversion(const plan::Plan& plan) {
  const plan::RothConversionSettings& r = plan.retirement.rothConversion;
  if (r.strategy == plan::RothConversionStrategy::none) return "\u2014";
  std::string out = !r.startYear && !r.stopYear
                        ? std::string("Every year with bracket room")
                        : (r.startYear ? std::to_string(*r.startYear) : std::string("start of retirement")) +
                              " \u2013 " +
                              (r.stopYear ? std::to_string(*r.stopYear) : std::string("end of projection"));
  if (r.annualCapTodayDollars) out += ", max " + dollars(*r.annualCapTodayDollars) + "/yr";
  return out;
}

}  // namespace vel::engine
