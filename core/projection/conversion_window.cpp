#include "projection/conversion_window.hpp"

#include <algorithm>
#include <variant>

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

}  // namespace vel::engine
