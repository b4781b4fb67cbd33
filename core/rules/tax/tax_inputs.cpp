#include "rules/tax/tax_inputs.hpp"

#include <cmath>

#include "lib/error.hpp"
#include "refdata/forgiving.hpp"

namespace vel::tax {

std::string_view toString(FilingStatus status) {
  switch (status) {
    case FilingStatus::MarriedFilingJointly: return "MarriedFilingJointly";
    case FilingStatus::HeadOfHousehold: return "HeadOfHousehold";
    case FilingStatus::MarriedFilingSeparately: return "MarriedFilingSeparately";
    default: return "Single";
  }
}

FilingStatus filingStatusFromText(std::string_view text) {
  if (text == "MarriedFilingJointly") return FilingStatus::MarriedFilingJointly;
  if (text == "HeadOfHousehold") return FilingStatus::HeadOfHousehold;
  if (text == "MarriedFilingSeparately") return FilingStatus::MarriedFilingSeparately;
  return FilingStatus::Single;
}

namespace {

[[noreturn]] void wrongType(const char* key, const char* expected) {
  throw Error(std::string("The tax data field \"") + key + "\" must be " + expected + ".");
}

bool has(const Json& j, const char* key) {
  if (!j.is_object()) return false;
  auto it = j.find(key);
  return it != j.end() && !it->is_null();
}

double num(const Json& j, const char* key, double fallback = 0) {
  if (!has(j, key)) return fallback;
  const Json& v = j.at(key);
  if (!v.is_number()) wrongType(key, "a number");
  return v.get<double>();
}

std::optional<double> optNum(const Json& j, const char* key) {
  if (!has(j, key)) return std::nullopt;
  return num(j, key);
}

bool flag(const Json& j, const char* key, bool fallback = false) {
  if (!has(j, key)) return fallback;
  const Json& v = j.at(key);
  if (!v.is_boolean()) wrongType(key, "true or false");
  return v.get<bool>();
}

std::string text(const Json& j, const char* key, const std::string& fallback = "") {
  if (!has(j, key)) return fallback;
  const Json& v = j.at(key);
  if (!v.is_string()) wrongType(key, "a text");
  return v.get<std::string>();
}

const Json& list(const Json& j, const char* key) {
  static const Json empty = Json::array();
  if (!has(j, key)) return empty;
  const Json& v = j.at(key);
  if (!v.is_array()) wrongType(key, "a list");
  return v;
}

template <class T, class F>
std::vector<T> readList(const Json& j, const char* key, F read) {
  std::vector<T> out;
  for (const auto& e : list(j, key)) out.push_back(read(e));
  return out;
}

}  // namespace

const StateTaxRules* findState(const StateTaxData& states, std::string_view code) { return states.states.find(code); }

Brackets readBrackets(const Json& j) {
  Brackets out;
  if (j.is_array())
    for (const auto& b : j) out.push_back(refdata::readForgiving<TaxBracket>(b));
  return out;
}
FilingStatusTaxRules readFilingStatusTaxRules(const Json& j) { return refdata::readForgiving<FilingStatusTaxRules>(j); }
FederalTaxData readFederalTaxData(const Json& j) { return refdata::readForgiving<FederalTaxData>(j); }
StateTaxRules readStateTaxRules(const Json& j) { return refdata::readForgiving<StateTaxRules>(j); }
StateTaxData readStateTaxData(const Json& j) { return refdata::readForgiving<StateTaxData>(j); }

std::optional<LocalTax> readLocalTax(const Json& j) {
  if (j.is_null()) return std::nullopt;
  if (!j.is_object()) throw Error("A local income tax must be an object or null.");
  LocalTax l;
  l.name = text(j, "name");
  l.flatRate = num(j, "flatRate");
  l.brackets = readList<LocalTaxBracketInput>(j, "brackets", [](const Json& e) {
    return LocalTaxBracketInput{num(e, "min"), num(e, "rate")};
  });
  return l;
}

TaxConfig readTaxConfig(const Json& j) {
  if (!j.is_object()) throw Error("The tax settings must be an object.");
  TaxConfig c;
  c.filingStatus = filingStatusFromText(text(j, "filingStatus", "Single"));
  c.state = text(j, "state");
  c.mfsLivedApartAllYear = flag(j, "mfsLivedApartAllYear");
  if (has(j, "itemizedDeductions")) {
    const Json& i = j.at("itemizedDeductions");
    c.itemizedDeductions.enabled = flag(i, "enabled");
    c.itemizedDeductions.mortgageInterestPaid = num(i, "mortgageInterestPaid");
    c.itemizedDeductions.mortgageAcquisitionDebt = optNum(i, "mortgageAcquisitionDebt");
    c.itemizedDeductions.propertyTaxPaid = num(i, "propertyTaxPaid");
    c.itemizedDeductions.charitableGiving = num(i, "charitableGiving");
    c.itemizedDeductions.medicalExpenses = num(i, "medicalExpenses");
    c.itemizedDeductions.localSalesTaxRate = optNum(i, "localSalesTaxRate");
  }
  if (has(j, "county")) c.county = readLocalTax(j.at("county"));
  if (has(j, "city")) c.city = readLocalTax(j.at("city"));
  return c;
}

Json bracketsToJson(const Brackets& brackets) {
  Json out = Json::array();
  for (const auto& b : brackets) {
    Json row = Json::object();
    row["rate"] = b.rate;
    row["min"] = b.min;
    row["max"] = b.max ? Json(*b.max) : Json(nullptr);
    out.push_back(std::move(row));
  }
  return out;
}

}  // namespace vel::tax
