#pragma once
// The typed tables a projection reads from the reference data, made once per bundle
// (and per state code) and shared by every run on it: searches and simulations
// project the same plan thousands of times, and reading these out of the bundle's
// JSON tree each time cost more than a short run itself.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "refdata/store.hpp"
#include "rules/benefits/aca.hpp"
#include "rules/benefits/irmaa.hpp"
#include "rules/benefits/medicaid.hpp"
#include "rules/household/contributions.hpp"
#include "rules/ssa/formulas.hpp"
#include "rules/tax/tax_inputs.hpp"

namespace vel::engine {

// What every run on one bundle reads, whatever the plan's state.
struct BundleRunTables {
  tax::FederalTaxData federal;
  ContributionTables contributions;
  std::optional<double> iraLimit;  // the base IRA contribution limit
  double qlacLimit = 0;
  ssa::SsParameters ssParameters;
  ssa::AwiSeriesAccessor awi;
  int64_t wageBaseYear = 0;  // the year the bundle's wage base is for
  benefits::MedicaidStandards medicaidStandards;
  benefits::PremiumCreditTables premiumCredit;
};

// The same with the rules of the plan's state: its income tax and its Medicaid
// long-term-care rules (the plan names one state for both; they are keyed apart
// only because the plan model reads the code twice).
struct RunTables {
  std::shared_ptr<const BundleRunTables> bundle;
  tax::StateTaxData states;  // the tax state's rules only
  benefits::MedicaidRules medicaidRules;
  std::optional<bool> ltcPartnership;
};

// The tables carried to each year, kept between the runs of one search on one
// thread (SimulateOptions::yearTables): every run of a claim grid projects the same
// years at the same inflation. A year's federal tables are carried again when its
// bundle or its rate differ from the ones it was carried with; the Medicare
// surcharge tiers of a year know their table themselves. The bundles are held, so
// that neither can be confused with a later one made at the same address.
class YearTables {
public:
  const tax::FederalTaxData& federal(const std::shared_ptr<const BundleRunTables>& bundle, int64_t year, double rate);
  // The year's tiers are those of the table of `ref`.
  benefits::IrmaaTierCache& medicareTiers(const refdata::RefDataHandle& ref, int64_t year);

private:
  struct Entry {
    std::shared_ptr<const BundleRunTables> bundle;
    double rate = 0;
    std::unique_ptr<tax::FederalTaxData> tables;
  };
  int64_t firstYear_ = 0;
  std::vector<Entry> years_;
  refdata::RefDataHandle medicareRef_;
  int64_t firstMedicareYear_ = 0;
  std::vector<benefits::IrmaaTierCache> medicareYears_;
};

// Made on first use and kept on the bundle; later calls return the same tables.
std::shared_ptr<const BundleRunTables> bundleRunTables(const refdata::LoadedRefData& ref);
std::shared_ptr<const RunTables> runTables(const refdata::LoadedRefData& ref, std::string_view taxState,
                                           std::string_view medicaidState);

}  // namespace vel::engine
