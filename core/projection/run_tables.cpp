#include "projection/run_tables.hpp"

#include <algorithm>
#include <string>

#include "refdata/store.hpp"
#include "rules/benefits/rmd.hpp"
#include "rules/tax/federal.hpp"

namespace vel::engine {

namespace {

std::shared_ptr<const BundleRunTables> makeBundleRunTables(const refdata::LoadedRefData& ref) {
  const refdata::FederalTaxData& federal = ref.typed.federal;
  // What a bundle leaves out of its optional domains (and the premium-credit
  // figures) is read from the built-in bundle.
  const refdata::RefData& builtInBundle = refdata::bundledRefData()->typed;
  const ssa::SsParameters ss =
      ssa::ssParametersFrom(ref.typed.parameters ? *ref.typed.parameters : *builtInBundle.parameters);
  auto t = std::make_shared<BundleRunTables>(BundleRunTables{
      federal,
      contributionTablesFrom(federal),
      federal.iraContributionLimits ? std::optional<double>(federal.iraContributionLimits->base) : std::nullopt,
      federal.qlacPremiumLimit.value_or(benefits::kDefaultQlacPremiumLimit),
      ss,
      ssa::awiSeriesFrom(ref.typed.awiSeries ? *ref.typed.awiSeries : *builtInBundle.awiSeries),
      ref.typed.taxYear,
      ref.typed.medicaidStandards ? *ref.typed.medicaidStandards : *builtInBundle.medicaidStandards,
      benefits::premiumCreditTablesFrom(federal),
  });
  const refdata::FederalTaxData& builtIn = builtInBundle.federal;
  if (!federal.aca) t->premiumCredit.povertyLine = benefits::premiumCreditTablesFrom(builtIn).povertyLine;
  if (!federal.acaApplicablePercentages) {
    const benefits::PremiumCreditTables fallback = benefits::premiumCreditTablesFrom(builtIn);
    t->premiumCredit.regular = fallback.regular;
    t->premiumCredit.enhanced = fallback.enhanced;
  }
  return t;
}

}  // namespace

std::shared_ptr<const BundleRunTables> bundleRunTables(const refdata::LoadedRefData& ref) {
  return ref.derived.get<BundleRunTables>("engine.runTables", [&] { return makeBundleRunTables(ref); });
}

std::shared_ptr<const RunTables> runTables(const refdata::LoadedRefData& ref, std::string_view taxState,
                                           std::string_view medicaidState) {
  // The codes are the plan's own text: the key carries the first one's length so
  // that no two pairs of codes share a key.
  std::string key = "engine.runTables.state:";
  key += std::to_string(taxState.size());
  key += ':';
  key += taxState;
  key += medicaidState;
  return ref.derived.get<RunTables>(key, [&] {
    auto t = std::make_shared<RunTables>();
    t->bundle = bundleRunTables(ref);
    // Only the plan's own state is read; reading all fifty-one costs more than a run.
    const refdata::StateTaxData& states = ref.typed.states;
    t->states.year = states.year;
    t->states.optionalSalesTaxTable = states.optionalSalesTaxTable;
    if (const tax::StateTaxRules* rules = tax::findState(states, taxState))
      t->states.states.set(std::string(taxState), *rules);
    t->medicaidRules =
        benefits::medicaidRulesForState(ref.typed.ltcByState, t->bundle->medicaidStandards, medicaidState);
    t->ltcPartnership = benefits::ltcPartnershipActive(ref.typed.ltcByState, medicaidState);
    return std::shared_ptr<const RunTables>(std::move(t));
  });
}

const tax::FederalTaxData& YearTables::federal(const std::shared_ptr<const BundleRunTables>& bundle, int64_t year,
                                               double rate) {
  if (years_.empty()) firstYear_ = year;
  if (year < firstYear_) {
    std::vector<Entry> grown(static_cast<std::size_t>(firstYear_ - year) + years_.size());
    std::move(years_.begin(), years_.end(), grown.end() - static_cast<std::ptrdiff_t>(years_.size()));
    years_ = std::move(grown);
    firstYear_ = year;
  }
  const auto slot = static_cast<std::size_t>(year - firstYear_);
  if (slot >= years_.size()) years_.resize(slot + 1);
  Entry& e = years_[slot];
  if (!e.tables) e.tables = std::make_unique<tax::FederalTaxData>();
  else if (e.bundle == bundle && e.rate == rate) return *e.tables;
  tax::projectFederalTables(bundle->federal, static_cast<double>(year), rate, *e.tables);
  e.bundle = bundle;
  e.rate = rate;
  return *e.tables;
}

benefits::IrmaaTierCache& YearTables::medicareTiers(const refdata::RefDataHandle& ref, int64_t year) {
  if (ref != medicareRef_ || medicareYears_.empty()) {
    medicareYears_.clear();
    medicareRef_ = ref;
    firstMedicareYear_ = year;
  }
  if (year < firstMedicareYear_) {
    medicareYears_.insert(medicareYears_.begin(), static_cast<std::size_t>(firstMedicareYear_ - year), {});
    firstMedicareYear_ = year;
  }
  const auto slot = static_cast<std::size_t>(year - firstMedicareYear_);
  if (slot >= medicareYears_.size()) medicareYears_.resize(slot + 1);
  return medicareYears_[slot];
}

}  // namespace vel::engine
