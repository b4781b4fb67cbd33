// The lifetime-income screen's readings across the JSON boundary.
#include "insurance/lifetime_income.hpp"
#include "bindings/args.hpp"
#include "bindings/registry.hpp"
#include "refdata/store.hpp"

namespace vel::insurance {
namespace {

namespace args = ::vel::ssa::args;

// {plan, refData?, currentYear} → LifetimeIncomeReading.
Json lifetimeIncomeReadingJson(const Json& a) {
  return toJson(
      lifetimeIncomeReading(args::planRecord(a), refdata::refDataFromArgs(a), args::integer(a, "currentYear")));
}

}  // namespace

VEL_EXPORT("lifetimeIncomeReading", lifetimeIncomeReadingJson);

}  // namespace vel::insurance
