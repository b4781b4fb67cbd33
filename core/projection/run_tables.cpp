#include "projection/run_tables.hpp"

#include <string>

#include "projection/compile_household.hpp"
#include "rules/benefits/rmd.hpp"

namespace vel::engine {

namespace {

std::optional<double> iraLimitOf(const Json& federal) {
  const auto ira = federal.find("iraContributionLimits");
  if (ira == federal.end() || !ira->is_object()) return std::nullopt;
  const auto base = ira->find("base");
  if (base == ira->end() || !base->is_number()) return std::nullopt;
  return base->get<double>();
}

std::shared_ptr<const BundleRunTables> makeBundleRunTables(const refdata::LoadedRefData& ref) {
  const Json& federal = ref.value.at("federal");
  const ssa::SsParameters ss = ssa::ssParametersFromRefData(ref.value);
  const auto taxYear = ref.value.find("taxYear");
  auto t = std::make_shared<BundleRunTables>(BundleRunTables{
      tax::readFederalTaxData(federal),
      contributionTablesFrom(federal),
      iraLimitOf(federal),
      ref.typed.federal.qlacPremiumLimit.value_or(benefits::kDefaultQlacPremiumLimit),
      ss,
      ssa::awiSeriesFromRefData(ref.value),
      taxYear != ref.value.end() && taxYear->is_number() ? taxYear->get<int64_t>() : ss.year,
      benefits::medicaidStandardsOf(ref.value),
      benefits::PovertyLineParameters{},
  });
  if (const auto& aca = ref.typed.federal.aca) t->povertyLine = {aca->fplBase1Person, aca->fplPerAdditionalPerson};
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
    t->states = tax::readStateTaxData(ref.value.at("states"), taxState);
    t->medicaidRules = benefits::medicaidRulesForState(ref.value, medicaidState);
    t->ltcPartnership = benefits::ltcPartnershipActive(ref.value, medicaidState);
    return std::shared_ptr<const RunTables>(std::move(t));
  });
}

}  // namespace vel::engine
