#pragma once
// The reference-data and plan records the tax rules read. The federal and state
// tables are the generated reference-data records (core/refdata/schema/tax.yaml,
// federal.yaml, states.yaml); the plan's tax settings are still read here by hand.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/json.hpp"
#include "refdata/federal.gen.hpp"
#include "refdata/states.gen.hpp"
#include "refdata/tax.gen.hpp"

namespace vel::tax {

enum class FilingStatus { Single, MarriedFilingJointly, HeadOfHousehold, MarriedFilingSeparately };

inline bool isJoint(FilingStatus s) { return s == FilingStatus::MarriedFilingJointly; }

std::string_view toString(FilingStatus status);
// Any text other than the four statuses is treated as "Single".
FilingStatus filingStatusFromText(std::string_view text);

// ---- reference data -------------------------------------------------------

using TaxBracket = refdata::TaxBracket;
using Brackets = std::vector<TaxBracket>;
using FilingStatusTaxRules = refdata::FilingStatusTaxRules;
using FederalTaxData = refdata::FederalTaxData;
using StateTaxRules = refdata::StateTaxRules;
using StateTaxData = refdata::StateTaxData;

// The member of a per-filing-status record (amounts, schedules, bracket lists) that
// holds `status`'s figure.
template <class PerStatus>
auto& ofStatus(PerStatus& p, FilingStatus status) {
  switch (status) {
    case FilingStatus::MarriedFilingJointly: return p.marriedFilingJointly;
    case FilingStatus::HeadOfHousehold: return p.headOfHousehold;
    case FilingStatus::MarriedFilingSeparately: return p.marriedFilingSeparately;
    default: return p.single;
  }
}

// The value of an optional-and-nullable figure, else `fallback`.
template <class T>
T valueOr(const schema::Maybe<T>& m, T fallback) {
  const T* v = m.value();
  return v ? *v : fallback;
}

// The rules of one state; nullptr when the table has none for `code`.
const StateTaxRules* findState(const StateTaxData& states, std::string_view code);

// ---- plan -----------------------------------------------------------------

struct LocalTaxBracketInput {
  double min = 0;
  double rate = 0;
};
struct LocalTaxInput {
  std::string name;
  double flatRate = 0;
  std::vector<LocalTaxBracketInput> brackets;
};

struct ItemizedDeductionsConfigInput {
  bool enabled = false;
  double mortgageInterestPaid = 0;
  std::optional<double> mortgageAcquisitionDebt;
  double propertyTaxPaid = 0;
  double charitableGiving = 0;
  double medicalExpenses = 0;
  std::optional<double> localSalesTaxRate;
};

struct TaxConfigInput {
  FilingStatus filingStatus = FilingStatus::Single;
  std::string state;
  bool mfsLivedApartAllYear = false;
  ItemizedDeductionsConfigInput itemizedDeductions;
  std::optional<LocalTaxInput> county;
  std::optional<LocalTaxInput> city;
};

using TaxConfig = TaxConfigInput;
using LocalTax = LocalTaxInput;

// Tables handed in as JSON (the boundary's explicit tables and the tests' small
// state records), read field by field as the schema names them. Forgiving: a null
// is an absent field, and a field missing or of the wrong kind keeps the record's
// zero value instead of refusing the table.
FederalTaxData readFederalTaxData(const Json& j);
StateTaxRules readStateTaxRules(const Json& j);
StateTaxData readStateTaxData(const Json& j);
FilingStatusTaxRules readFilingStatusTaxRules(const Json& j);
Brackets readBrackets(const Json& j);

// The plan's tax settings. A wrong type raises vel::Error naming the field.
TaxConfig readTaxConfig(const Json& j);
std::optional<LocalTax> readLocalTax(const Json& j);

Json bracketsToJson(const Brackets& brackets);

}  // namespace vel::tax
