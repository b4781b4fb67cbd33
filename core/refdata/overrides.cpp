#include "refdata/overrides.hpp"

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "lib/error.hpp"
#include "refdata/fingerprint.hpp"

namespace vel::engine {

namespace {

const Json kNull = nullptr;

const Json& member(const Json& j, const char* key) {
  if (!j.is_object()) return kNull;
  auto it = j.find(key);
  return it == j.end() ? kNull : *it;
}

bool given(const Json& j, const char* key) { return member(j, key).is_number(); }

// A bracket list of the override record, kept to the three fields of a table row.
Json bracketList(const Json& list) {
  Json out = Json::array();
  for (const Json& b : list)
    out.push_back({{"rate", member(b, "rate")}, {"min", member(b, "min")}, {"max", member(b, "max")}});
  return out;
}

void applyFederal(Json& federal, const Json& fed) {
  static const char* const kStatuses[][3] = {
      {"single", "standardDeductionSingle", "bracketsSingle"},
      {"marriedFilingJointly", "standardDeductionMFJ", "bracketsMFJ"},
      {"headOfHousehold", "standardDeductionHoH", "bracketsHoH"},
      {"marriedFilingSeparately", "standardDeductionMFS", "bracketsMFS"},
  };
  if (fed.is_object()) {
    for (const auto& s : kStatuses) {
      if (!federal.contains(s[0]) || !federal[s[0]].is_object()) continue;
      Json& table = federal[s[0]];
      if (given(fed, s[1])) table["standardDeduction"] = fed[s[1]];
      const Json& brackets = member(fed, s[2]);
      if (brackets.is_array() && !brackets.empty()) table["brackets"] = bracketList(brackets);
      if (given(fed, "obbbaBonusPerPerson")) table["seniorBonusDeductionAge65"] = fed["obbbaBonusPerPerson"];
    }
  }

  // The senior-bonus phase-out: the published figures of the One Big Beautiful Bill
  // Act when the tables carry none.
  Json obbba = member(federal, "obbba").is_object() ? federal["obbba"]
                                                    : Json{{"phaseOutStartSingle", 75000},
                                                           {"phaseOutStartMFJ", 150000},
                                                           {"phaseOutRate", 0.06},
                                                           {"expiryYear", 2028}};
  static const char* const kPhaseOut[][2] = {{"obbbaPhaseOutStartSingle", "phaseOutStartSingle"},
                                             {"obbbaPhaseOutStartMFJ", "phaseOutStartMFJ"},
                                             {"obbbaPhaseOutRate", "phaseOutRate"},
                                             {"obbbaExpiryYear", "expiryYear"}};
  for (const auto& k : kPhaseOut)
    if (given(fed, k[0])) obbba[k[1]] = fed[k[0]];
  federal["obbba"] = std::move(obbba);

  if (given(fed, "acaFplBase1Person") || given(fed, "acaFplPerAdditionalPerson")) {
    const Json& old = member(federal, "aca");
    Json aca = Json::object();
    aca["coverageYear"] = given(old, "coverageYear") ? old["coverageYear"] : member(federal, "year");
    // A figure neither corrected nor in the tables is the built-in bundle's (the HHS
    // poverty guidelines it carries); the code keeps no second copy of them.
    const Json& builtIn = member(member(refdata::bundledRefData()->value(), "federal"), "aca");
    static const char* const kLine[][2] = {{"acaFplBase1Person", "fplBase1Person"},
                                           {"acaFplPerAdditionalPerson", "fplPerAdditionalPerson"}};
    for (const auto& k : kLine)
      aca[k[1]] = given(fed, k[0]) ? fed[k[0]] : given(old, k[1]) ? old[k[1]] : member(builtIn, k[1]);
    if (member(old, "notes").is_string()) aca["notes"] = old["notes"];
    federal["aca"] = std::move(aca);
  }

  // Itemized-deduction constants with the statutory figures as defaults.
  struct Item {
    const char* override;
    const char* field;
    double fallback;
  };
  static const Item kItems[] = {
      {"itemSaltCapBase", "saltCapBase", 40400},
      {"itemSaltPhaseoutThresholdBase", "saltPhaseoutThresholdBase", 505000},
      {"itemSaltPhaseoutRate", "saltPhaseoutRate", 0.3},
      {"itemSaltFloor", "saltFloor", 10000},
      {"itemSaltGrowthRatePerYear", "saltGrowthRatePerYear", 0.01},
      {"itemSaltFloorStartYear", "saltFloorStartYear", 2030},
      {"itemCharitableFloorRate", "charitableFloorRate", 0.005},
      {"itemCharitableCashCeilingRate", "charitableCashCeilingRate", 0.6},
      {"itemMedicalFloorRate", "medicalFloorRate", 0.075},
      {"itemMortgageInterestDebtCap", "mortgageInterestDebtCap", 750000},
      {"itemMortgageInterestDebtCapMfs", "mortgageInterestDebtCapMfs", 375000},
      {"itemPease68ReductionNumerator", "pease68ReductionNumerator", 2},
      {"itemPease68ReductionDenominator", "pease68ReductionDenominator", 37},
  };
  bool anyItem = false;
  for (const Item& it : kItems) anyItem = anyItem || given(fed, it.override);
  if (anyItem) {
    const Json& old = member(federal, "itemizedDeductions");
    Json items = Json::object();
    for (const Item& it : kItems)
      items[it.field] = given(fed, it.override) ? fed[it.override]
                        : given(old, it.field)  ? old[it.field]
                                                : Json(it.fallback);
    if (member(old, "notes").is_string()) items["notes"] = old["notes"];
    federal["itemizedDeductions"] = std::move(items);
  }
}

void applyStates(Json& states, const Json& overrides) {
  static const char* const kStatuses[][2] = {{"single", "bracketsSingle"},
                                             {"marriedFilingJointly", "bracketsMFJ"},
                                             {"headOfHousehold", "bracketsHoH"},
                                             {"marriedFilingSeparately", "bracketsMFS"}};
  if (!states.is_object()) return;
  for (const auto& [code, o] : overrides.items()) {
    // Codes the tables do not know are ignored.
    if (!states.contains(code) || !states[code].is_object()) continue;
    Json& entry = states[code];
    if (member(o, "hasIncomeTax").is_boolean()) entry["hasIncomeTax"] = o["hasIncomeTax"];
    for (const auto& s : kStatuses) {
      const Json& brackets = member(o, s[1]);
      if (brackets.is_array() && !brackets.empty() && entry.contains(s[0]) && entry[s[0]].is_object())
        entry[s[0]]["brackets"] = bracketList(brackets);
    }
  }
}

void applyIrmaa(Json& irmaa, const Json& o) {
  Json& tiers = irmaa["tiers"];
  const Json& replacement = member(o, "tiers");
  if (replacement.is_array() && replacement.size() == 6) {
    tiers = replacement;
  } else if (tiers.is_array() && tiers.size() >= 2) {
    if (given(o, "tier1MagiSingle")) {
      tiers[0]["individualMagiMax"] = o["tier1MagiSingle"];
      tiers[1]["individualMagiMin"] = o["tier1MagiSingle"];
    }
    if (given(o, "tier1MagiMFJ")) {
      tiers[0]["jointMagiMax"] = o["tier1MagiMFJ"];
      tiers[1]["jointMagiMin"] = o["tier1MagiMFJ"];
    }
  }
  if (given(o, "partBBaseMonthly")) irmaa["basePartBPremiumMonthly"] = o["partBBaseMonthly"];
}

}  // namespace

bool hasRefDataOverrides(const Json& o) {
  if (!o.is_object()) return false;
  const Json& states = member(o, "states");
  return member(o, "federal").is_object() || member(o, "irmaa").is_object() || (states.is_object() && !states.empty());
}

const Json& planRefDataOverrides(const Json& plan) {
  return member(member(member(plan, "settings"), "referenceDataUpdates"), "overrides");
}

Json applyPlanRefDataOverrides(const Json& refData, const Json& overrides) {
  if (!hasRefDataOverrides(overrides)) return refData;
  Json out = refData;
  if (out.contains("federal") && out["federal"].is_object()) applyFederal(out["federal"], member(overrides, "federal"));
  const Json& states = member(overrides, "states");
  if (states.is_object() && !states.empty() && out.contains("states") && out["states"].is_object())
    applyStates(out["states"]["states"], states);
  if (member(overrides, "irmaa").is_object() && out.contains("irmaa") && out["irmaa"].is_object())
    applyIrmaa(out["irmaa"], overrides["irmaa"]);
  return out;
}

namespace {

refdata::RefDataHandle correctedBundle(const refdata::LoadedRefData& refData, const Json& overrides) {
  refdata::RefDataParse parsed = refdata::parseRefDataBundle(applyPlanRefDataOverrides(refData.value(), overrides));
  if (!parsed.typed)
    throw Error("The plan's corrections to the reference data do not give valid tables — " +
                refdata::describeIssues(parsed.issues));
  return refdata::holdRefData(std::move(*parsed.typed));
}

// The bundles last corrected from one bundle, newest first. Checking a corrected
// bundle costs far more than the run it serves, and a search projects one plan
// thousands of times; only a few are kept, since each is a whole bundle and every
// edit of a correction makes another.
class CorrectedBundles {
public:
  refdata::RefDataHandle find(const Json& overrides) const {
    std::lock_guard lock(mutex_);
    for (const auto& [given, bundle] : recent_)
      if (given == overrides) return bundle;
    return nullptr;
  }
  refdata::RefDataHandle keep(const Json& overrides, refdata::RefDataHandle bundle) const {
    std::lock_guard lock(mutex_);
    for (const auto& [given, held] : recent_)
      if (given == overrides) return held;
    if (recent_.size() == kKept) recent_.pop_back();
    recent_.emplace(recent_.begin(), overrides, bundle);
    return bundle;
  }

private:
  static constexpr std::size_t kKept = 4;
  mutable std::mutex mutex_;
  mutable std::vector<std::pair<Json, refdata::RefDataHandle>> recent_;
};

}  // namespace

refdata::RefDataHandle applyPlanRefDataOverrides(const refdata::RefDataHandle& refData, const Json& overrides) {
  if (!refData || !hasRefDataOverrides(overrides)) return refData;
  const auto recent = refData->derived.get<CorrectedBundles>("engine.correctedBundles",
                                                             [] { return std::make_shared<CorrectedBundles>(); });
  if (auto held = recent->find(overrides)) return held;
  return recent->keep(overrides, correctedBundle(*refData, overrides));
}

}  // namespace vel::engine
