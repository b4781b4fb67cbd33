/*
 * Writes and splits the name a household is filed under, and turns a stored quick-plan draft from
 * JSON into typed answers. householdName and splitHouseholdName are a pair around one format, with
 * last names first. parseIntakeDraft reads field by field through small helpers that answer with
 * none for a missing or wrongly typed value, so one bad field or row costs only itself and not the
 * draft. It then adds rows for older single figures and, last, gives none if no answer is left.
 */
#include "practice/household.hpp"

#include <cmath>
#include <vector>

#include "lib/text.hpp"

namespace vel::practice {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Trims, and turns each run of white space into one space: a gap is only noted after some text and
// written before the next character, so "  Mary   Ann " becomes "Mary Ann".
std::string tidy(std::string_view text) {
  std::string out;
  bool gap = false;
  for (char c : text) {
    if (isSpace(c)) {
      gap = !out.empty();
      continue;
    }
    if (gap) out += ' ';
    gap = false;
    out += c;
  }
  return out;
}

std::string joined(const std::vector<std::string>& parts, std::string_view between) {
  std::string out;
  for (const auto& p : parts) {
    if (p.empty()) continue;
    if (!out.empty()) out += between;
    out += p;
  }
  return out;
}

// "Lee, Ann", or the last name alone.
std::string filedAs(const std::string& last, const std::string& first) {
  return first.empty() ? last : last + ", " + first;
}

}  // namespace

std::string householdName(const HouseholdNameParts& parts) {
  const std::string pf = tidy(parts.primaryFirst), pl = tidy(parts.primaryLast);
  const std::string sf = tidy(parts.secondFirst), sl = tidy(parts.secondLast);
  // Without a primary last name there is nothing to file under, so the names are written in
  // reading order, such as "Ann and Bob Lee".
  if (pl.empty()) return joined({joined({pf, pl}, " "), joined({sf, sl}, " ")}, " and ");
  const std::string primary = filedAs(pl, pf);
  if (sf.empty() && sl.empty()) return primary;
  // A second person with no last name is taken to share the first one's, and ASCII case does not
  // matter: Ann Lee and Bob LEE give "Lee, Ann and Bob", while Ann Lee and Bob Park give "Lee, Ann
  // and Park, Bob".
  if (sl.empty() || asciiLower(sl) == asciiLower(pl)) return sf.empty() ? primary : primary + " and " + sf;
  return primary + " and " + filedAs(sl, sf);
}

HouseholdNameParts splitHouseholdName(std::string_view name) {
  HouseholdNameParts out;
  const auto joiner = name.find(" and ");
  const std::string_view primary = joiner == std::string_view::npos ? name : name.substr(0, joiner);
  const std::string_view second = joiner == std::string_view::npos ? std::string_view() : name.substr(joiner + 5);
  const auto comma = primary.find(", ");
  // With no comma, first and last names cannot be told apart, so the whole first part is kept as
  // the last name. householdName puts "Ann and Bob Lee" together again from "Ann" and "Bob Lee".
  if (comma == std::string_view::npos) {
    out.primaryLast = std::string(primary);
    out.secondFirst = std::string(second);
    return out;
  }
  out.primaryLast = std::string(primary.substr(0, comma));
  out.primaryFirst = std::string(primary.substr(comma + 2));
  const auto secondComma = second.find(", ");
  // No comma here leaves secondLast empty, which householdName reads as the same last name as the
  // first person's.
  if (secondComma == std::string_view::npos) {
    out.secondFirst = std::string(second);
  } else {
    out.secondLast = std::string(second.substr(0, secondComma));
    out.secondFirst = std::string(second.substr(secondComma + 2));
  }
  return out;
}

namespace {

// A missing key gives a null pointer, while a stored JSON null gives a pointer to that null;
// figureOf and nullOrFinite depend on the difference. The pointer is valid only while obj is left
// unchanged.
const Json* memberOrNull(const Json& obj, const char* key) {
  const auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

std::optional<std::string> textOf(const Json& obj, const char* key) {
  const Json* v = memberOrNull(obj, key);
  return v && v->is_string() ? std::optional<std::string>(v->get<std::string>()) : std::nullopt;
}

std::optional<bool> flagOf(const Json& obj, const char* key) {
  const Json* v = memberOrNull(obj, key);
  return v && v->is_boolean() ? std::optional<bool>(v->get<bool>()) : std::nullopt;
}

std::optional<double> finiteOf(const Json* v) {
  if (!v || !v->is_number()) return std::nullopt;
  const double d = v->get<double>();
  return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

// A figure the quick plan leaves blank as null: kept when null or a finite number.
schema::Maybe<double> figureOf(const Json& obj, const char* key) {
  // Null is tested first because finiteOf answers none for it, which would make a blank figure
  // look like a missing one.
  const Json* v = memberOrNull(obj, key);
  if (v && v->is_null()) return schema::Maybe<double>::null();
  schema::Maybe<double> out;
  if (auto d = finiteOf(v)) out.set(*d);
  return out;
}

// Whether a row's amount is null or finite (absent does not count).
bool nullOrFinite(const Json& row, const char* key, std::optional<double>& out) {
  const Json* v = memberOrNull(row, key);
  if (!v) return false;
  // Accepted with out left as it was, so a row with a blank amount survives while one with text
  // there is dropped.
  if (v->is_null()) return true;
  out = finiteOf(v);
  return out.has_value();
}

template <typename E>
std::optional<E> choiceOf(const Json& obj, const char* key) {
  const auto text = textOf(obj, key);
  E value{};
  if (text && fromString(*text, value)) return value;
  return std::nullopt;
}

std::optional<DraftIncomeRow> incomeRow(const Json& row) {
  if (!row.is_object()) return std::nullopt;
  DraftIncomeRow r;
  const auto id = textOf(row, "id");
  const auto kind = choiceOf<DraftIncomeKind>(row, "kind");
  if (!id || !kind || !nullOrFinite(row, "monthly", r.monthly)) return std::nullopt;
  r.id = *id;
  r.kind = *kind;
  // Anything but "spouse", a missing owner included, falls to the primary; savingsRow falls back
  // to joint instead.
  r.owner = textOf(row, "owner") == "spouse" ? DraftIncomeOwner::spouse : DraftIncomeOwner::primary;
  return r;
}

std::optional<DraftSavingsRow> savingsRow(const Json& row) {
  if (!row.is_object()) return std::nullopt;
  DraftSavingsRow r;
  const auto id = textOf(row, "id");
  const auto kind = choiceOf<DraftSavingsKind>(row, "kind");
  if (!id || !kind || !nullOrFinite(row, "balance", r.balance)) return std::nullopt;
  r.id = *id;
  r.kind = *kind;
  const auto owner = textOf(row, "owner");
  r.owner = owner == "spouse"    ? DraftSavingsOwner::spouse
            : owner == "primary" ? DraftSavingsOwner::primary
                                 : DraftSavingsOwner::joint;
  return r;
}

// A missing or non-array list gives none, while a list whose rows are all rejected gives an empty
// one.
template <typename Row, std::optional<Row> (*Read)(const Json&)>
std::optional<std::vector<Row>> rowsOf(const Json& answers, const char* key) {
  const Json* list = memberOrNull(answers, key);
  if (!list || !list->is_array()) return std::nullopt;
  std::vector<Row> out;
  for (const Json& entry : *list)
    if (auto row = Read(entry)) out.push_back(std::move(*row));
  return out;
}

// The single monthly figures of drafts saved before the quick plan took rows.
struct LegacyIncome {
  const char* key;
  DraftIncomeKind kind;
  DraftIncomeOwner owner;
  bool annual;  // a yearly figure, entered as a twelfth
};
constexpr LegacyIncome kLegacyIncomes[] = {
    {"annualIncome", DraftIncomeKind::wages, DraftIncomeOwner::primary, true},
    {"spouseAnnualIncome", DraftIncomeKind::wages, DraftIncomeOwner::spouse, true},
    {"monthlySocialSecurity", DraftIncomeKind::social_security, DraftIncomeOwner::primary, false},
    {"spouseMonthlySocialSecurity", DraftIncomeKind::social_security, DraftIncomeOwner::spouse, false},
    {"monthlyPension", DraftIncomeKind::pension, DraftIncomeOwner::primary, false},
    {"monthlyFersSupplement", DraftIncomeKind::fers_supplement, DraftIncomeOwner::primary, false},
};

// A null figure, false or empty text counts as an answer, but an empty row list does not. A field
// added to DraftAnswers has to be tested here as well, or a draft holding only that field would be
// thrown away.
bool empty(const DraftAnswers& a) {
  return !a.primaryName && !a.primaryDob && !a.spouseName && !a.spouseDob && !a.state && !a.married &&
         a.retirementYear.isAbsent() && (!a.incomes || a.incomes->empty()) && (!a.savings || a.savings->empty()) &&
         a.monthlySpending.isAbsent() && !a.sector && !a.housing && a.housingMonthly.isAbsent() &&
         !a.totalIncludesHousing && a.taxableCostBasis.isAbsent() && !a.preMedicareCoverage &&
         a.preMedicarePremiumMonthly.isAbsent() && a.preMedicareOop.isAbsent() && !a.expenseDepth;
}

}  // namespace

std::optional<IntakeDraft> parseIntakeDraft(const Json& stored) {
  if (!stored.is_object()) return std::nullopt;
  const Json* raw = memberOrNull(stored, "answers");
  if (!raw || !raw->is_object()) return std::nullopt;
  const Json& in = *raw;
  DraftAnswers a;
  a.primaryName = textOf(in, "primaryName");
  a.primaryDob = textOf(in, "primaryDob");
  a.spouseName = textOf(in, "spouseName");
  a.spouseDob = textOf(in, "spouseDob");
  a.state = textOf(in, "state");
  a.married = flagOf(in, "married");
  a.totalIncludesHousing = flagOf(in, "totalIncludesHousing");
  a.retirementYear = figureOf(in, "retirementYear");
  a.monthlySpending = figureOf(in, "monthlySpending");
  a.housingMonthly = figureOf(in, "housingMonthly");
  a.taxableCostBasis = figureOf(in, "taxableCostBasis");
  a.preMedicarePremiumMonthly = figureOf(in, "preMedicarePremiumMonthly");
  a.preMedicareOop = figureOf(in, "preMedicareOop");
  a.sector = choiceOf<DraftSector>(in, "sector");
  a.housing = choiceOf<DraftHousing>(in, "housing");
  a.preMedicareCoverage = choiceOf<DraftCoverage>(in, "preMedicareCoverage");
  a.expenseDepth = choiceOf<DraftExpenseDepth>(in, "expenseDepth");
  a.incomes = rowsOf<DraftIncomeRow, incomeRow>(in, "incomes");
  a.savings = rowsOf<DraftSavingsRow, savingsRow>(in, "savings");

  // Runs before the empty test so that a draft with nothing but old figures is kept. These rows go
  // after the ones already read.
  for (const LegacyIncome& legacy : kLegacyIncomes) {
    const auto amount = finiteOf(memberOrNull(in, legacy.key));
    if (!amount || *amount <= 0) continue;
    if (!a.incomes) a.incomes.emplace();
    DraftIncomeRow row;
    row.id = std::string("legacy-") + legacy.key;
    row.kind = legacy.kind;
    // A yearly 90,000 is entered as 7,500 a month.
    row.monthly = legacy.annual ? roundHalfUp(*amount / 12) : *amount;
    row.owner = legacy.owner;
    a.incomes->push_back(std::move(row));
  }
  // Unlike the incomes above, a total of 0 is kept as a row, and that row alone makes the draft
  // non-empty.
  if (const auto total = finiteOf(memberOrNull(in, "totalSavings"))) {
    if (!a.savings) a.savings.emplace();
    a.savings->push_back({"legacy-totalSavings", DraftSavingsKind::combined, *total, DraftSavingsOwner::joint});
  }
  if (empty(a)) return std::nullopt;
  IntakeDraft out;
  out.savedAt = textOf(stored, "savedAt");
  out.answers = std::move(a);
  return out;
}

}  // namespace vel::practice
