/*
 * Turns a plan into sections of fields that show what has been entered, each field with a status,
 * and usually a link to its input and a yearly value. explorerSections picks one builder by
 * category id; the builders walk the plan's records, make fields with field, and close each
 * section with section, which derives its status from its fields through sectionStatus.
 * filterSectionsByStatus works on the finished sections and derives the status anew. The plan is
 * only read, and nothing is kept between calls but the fixed list of category ids.
 */
#include "health/explorer.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

#include "health/plan_quantities.hpp"
#include "health/rules.hpp"
#include "projection/result.gen.hpp"

namespace vel::health {
namespace {

// encodeURIComponent: an id from the plan file may hold any character, so in an
// address it is written percent-encoded (UTF-8 bytes) and can never end the anchor.
std::string encoded(std::string_view text) {
  // The punctuation encodeURIComponent leaves alone, besides letters and digits. A "#", "?", "&"
  // or "/" is not in it and so gets encoded.
  static constexpr std::string_view kKept = "-_.!~*'()";
  std::string out;
  // Read as unsigned char so that a byte of 0x80 or more formats as two hex digits; a negative
  // char would widen to a long run of F digits.
  for (const unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
        kKept.find(static_cast<char>(c)) != std::string_view::npos) {
      out += static_cast<char>(c);
    } else {
      // Room for "%", two digits and the closing null. A space becomes "%20", and "é", two bytes
      // in UTF-8, becomes "%C3%A9".
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

// Only an empty text takes the fallback; one made of spaces is kept. The result is its own string,
// so a fallback taken from a temporary c_str() need only last for the call.
std::string orFallback(const std::string& text, const char* fallback) { return text.empty() ? fallback : text; }

// The arguments run label, status, href, value, but the struct is filled as label, status, value,
// href. Keep the two orders in mind when adding a member.
DataExplorerField field(std::string label, ExplorerStatus status, std::optional<std::string> href = std::nullopt,
                        std::optional<double> value = std::nullopt) {
  return {std::move(label), status, value, std::move(href)};
}
// Tests presence, not size: a stop year that is set counts as entered whatever year it holds. It
// never yields a warning.
ExplorerStatus setIf(bool entered) { return entered ? ExplorerStatus::ok : ExplorerStatus::empty; }
// An amount: not entered at 0.
ExplorerStatus amountStatus(double annual) { return annual > 0 ? ExplorerStatus::ok : ExplorerStatus::empty; }

DataExplorerSection section(std::string id, std::string label, std::vector<DataExplorerField> fields) {
  // The status has to be worked out before the return statement moves fields away; afterwards the
  // vector would have nothing dependable to read.
  const ExplorerStatus status = sectionStatus(fields);
  return {std::move(id), std::move(label), status, std::move(fields)};
}

// People come first, then children, one section each. Fields given a fixed ok, such as the date of
// birth, can't show as missing. The children's links open another tab of the same page, so their
// anchors carry a different prefix.
std::vector<DataExplorerSection> individuals(const plan::Plan& p) {
  std::vector<DataExplorerSection> out;
  for (const plan::Individual& person : p.individuals) {
    const std::string id(plan::toString(person.id));
    const std::string href = "/individuals#de-individual-" + encoded(id);
    out.push_back(
        section(id, orFallback(person.name, id.c_str()),
                {field("Date of birth", ExplorerStatus::ok, href), field("Sex", setIf(person.sex.has_value()), href),
                 field("Ethnicity", setIf(person.ethnicity.has_value()), href),
                 field("Retired as of", setIf(person.retiredAsOf.has_value()), href),
                 field("VA coverage", setIf(person.vaCoverage.enabled), href)}));
  }
  for (const plan::Child& child : p.children) {
    const std::string href = "/individuals?tab=children#de-child-" + encoded(child.id);
    out.push_back(section(
        child.id, orFallback(child.name, "Child"),
        {field("Date of birth", ExplorerStatus::ok, href), field("College start age", ExplorerStatus::ok, href)}));
  }
  return out;
}

// Handles recurring and lump-sum streams; a stream of any other kind would produce no section. A
// lump sum has no start or stop year field.
std::vector<DataExplorerSection> income(const plan::Plan& p) {
  std::vector<DataExplorerSection> out;
  for (const plan::IncomeStream& stream : p.income) {
    if (const auto* r = std::get_if<plan::RecurringIncome>(&stream.value)) {
      const std::string href = "/income#de-income-" + encoded(r->id);
      // Recurring income is held by the month, so 2,500 shows as 30,000 a year. The lump sum below
      // is passed on as it stands.
      const double annual = r->monthlyAmountTodayDollars * 12;
      out.push_back(section(
          r->id, orFallback(r->description, "Income stream"),
          {field("Annual amount", amountStatus(annual), href, annual), field("Tax treatment", ExplorerStatus::ok, href),
           field("Start year", ExplorerStatus::ok, href), field("Stop year", setIf(r->stopYear.has_value()), href)}));
    } else if (const auto* l = std::get_if<plan::LumpSumIncome>(&stream.value)) {
      const std::string href = "/income#de-income-" + encoded(l->id);
      out.push_back(section(l->id, orFallback(l->description, "Income stream"),
                            {field("Annual amount", amountStatus(l->amountTodayDollars), href, l->amountTodayDollars),
                             field("Tax treatment", ExplorerStatus::ok, href)}));
    }
  }
  return out;
}

// The tax family of an investment bucket: its section's id and label.
std::pair<const char*, const char*> family(plan::Bucket b) {
  using B = plan::Bucket;
  // Every bucket not named here falls to the pre-tax family. Because of the default, a bucket
  // added to the enum later lands there too, without a compiler warning. The ids are this screen's
  // own: the label tables say "deferred" where this says "tax-deferred".
  switch (b) {
    case B::taxable: return {"taxable", "Taxable"};
    case B::roth_ira:
    case B::roth_401k:
    case B::roth_tsp:
    case B::roth_403b:
    case B::roth_457b: return {"roth", "Roth"};
    case B::hsa: return {"hsa", "HSA"};
    case B::annuity_cash_value: return {"annuity", "Annuity"};
    case B::_529: return {"education", "Education"};
    default: return {"tax-deferred", "Tax-deferred"};
  }
}

// Investments are grouped by tax family, one field per holding, followed by a cash section and a
// policy section when the plan has such records.
std::vector<DataExplorerSection> assets(const plan::Plan& p) {
  std::vector<DataExplorerSection> out;
  // A vector rather than a map, so the sections appear in the order their family is first met
  // among the investments. labels runs parallel to it: entry i of one belongs to entry i of the
  // other.
  std::vector<std::pair<std::string, std::vector<DataExplorerField>>> families;
  std::vector<std::string> labels;
  for (const plan::Investment& inv : p.investments) {
    // Named members, not a structured binding: clang 14 (the wasm build) cannot capture one.
    const auto fam = family(inv.bucket);
    const auto& id = fam.first;
    const auto& label = fam.second;
    auto it = std::find_if(families.begin(), families.end(), [&](const auto& f) { return f.first == id; });
    if (it == families.end()) {
      families.push_back({id, {}});
      labels.emplace_back(label);
      // push_back may move the storage and leave the old iterator dangling, so it is taken again
      // from the end, where the new family sits.
      it = families.end() - 1;
    }
    // The bucket's label goes in brackets after the description, because one family can hold
    // several kinds of account that would otherwise look alike.
    const std::string text = orFallback(inv.description, "Investment") + " (" +
                             std::string(projection::label(engineBucket(inv.bucket))) + ")";
    it->second.push_back(
        field(text, amountStatus(inv.balance), "/assets#de-investment-" + encoded(inv.id), inv.balance));
  }
  // Both vectors grew together in the loop above, so one index serves for both. The fields are
  // moved out, which leaves families unfit for further use.
  for (std::size_t i = 0; i < families.size(); ++i)
    out.push_back(section(families[i].first, labels[i], std::move(families[i].second)));
  // Skipped without accounts, since a section with no fields would read as ok.
  if (!p.cashAccounts.empty()) {
    std::vector<DataExplorerField> fields;
    for (const plan::CashAccount& a : p.cashAccounts)
      fields.push_back(field(orFallback(a.description, "Cash account"), amountStatus(a.balance),
                             "/assets#de-cash-" + encoded(a.id), a.balance));
    out.push_back(section("cash", "Cash", std::move(fields)));
  }
  // The amount judged is the cash value, so a policy with none shows as not entered even when its
  // other details are filled in.
  if (!p.policies.empty()) {
    std::vector<DataExplorerField> fields;
    for (const plan::Policy& policy : p.policies)
      fields.push_back(field(orFallback(policy.description, "Policy"), amountStatus(policy.cashValue),
                             "/assets#de-policy-" + encoded(policy.id), policy.cashValue));
    out.push_back(section("policies", "Insurance Policies", std::move(fields)));
  }
  return out;
}

// Groups lines by the exact text of their category, in order of first appearance. "Food" and
// "food" would make two sections.
std::vector<DataExplorerSection> budget(const plan::Plan& p) {
  std::vector<std::pair<std::string, std::vector<DataExplorerField>>> byCategory;
  for (const plan::BudgetLineItem& line : p.budget) {
    auto it =
        std::find_if(byCategory.begin(), byCategory.end(), [&](const auto& c) { return c.first == line.category; });
    if (it == byCategory.end()) {
      byCategory.push_back({line.category, {}});
      it = byCategory.end() - 1;
    }
    // Annualised through the one frequency table, as the plan-health rule whose
    // finding the amber mirrors reckons it.
    const double annual = annualAmount(line.amount, line.frequency, line.frequencyMultiplier, line.weekInterval);
    // Zero is tested first, so an empty line is never flagged. The test is for exactly 0, unlike
    // amountStatus: a negative amount counts as entered here, and as not entered there.
    const ExplorerStatus status = line.amount == 0                 ? ExplorerStatus::empty
                                  : bigBudgetLineNotInflated(line) ? ExplorerStatus::warning
                                                                   : ExplorerStatus::ok;
    it->second.push_back(
        field(orFallback(line.description, "Budget line"), status, "/budget#de-budget-" + encoded(line.id), annual));
  }
  std::vector<DataExplorerSection> out;
  // The category serves as both id and label, and only the fields are moved out.
  for (auto& [category, fields] : byCategory) out.push_back(section(category, category, std::move(fields)));
  return out;
}

// One section per home and one field per ongoing cost. All fields of a home link to the home
// itself, not to the single cost.
std::vector<DataExplorerSection> housing(const plan::Plan& p) {
  std::vector<DataExplorerSection> out;
  for (const plan::Home& home : p.homes) {
    const std::string href = "/housing#de-home-" + encoded(home.id);
    std::vector<DataExplorerField> fields;
    for (const plan::HousingCost& c : home.ongoingCosts) {
      // The status looks at the amount as entered, while the value shown is the yearly figure. No
      // frequency multiplier is passed for these costs.
      const double annual = annualAmount(c.amount, c.frequency, std::nullopt, c.weekInterval);
      fields.push_back(field(orFallback(c.description, "Ongoing cost"), amountStatus(c.amount), href, annual));
    }
    out.push_back(section(home.id, orFallback(home.description, "Home"), std::move(fields)));
  }
  return out;
}

std::vector<DataExplorerSection> vehicles(const plan::Plan& p) {
  std::vector<DataExplorerSection> out;
  for (const plan::Vehicle& v : p.vehicles) {
    const std::string href = "/vehicle#de-vehicle-" + encoded(v.id);
    std::vector<DataExplorerField> fields;
    for (const plan::VehicleExpense& e : v.expenses) {
      const double annual = annualAmount(e.amount, e.frequency, std::nullopt, e.weekInterval);
      fields.push_back(field(orFallback(e.description, "Expense"), amountStatus(e.amount), href, annual));
    }
    // The placeholder gives the section something to be judged by. Without it a vehicle with no
    // expenses would have no fields and read as ok.
    if (fields.empty()) fields.push_back(field("No expenses entered", ExplorerStatus::warning, href));
    out.push_back(section(v.id, orFallback(v.description, "Vehicle"), std::move(fields)));
  }
  return out;
}

std::vector<DataExplorerSection> medical(const plan::Plan& p) {
  const std::string href = "/medical?tab=medicare";
  // Builds one section from one list of premiums; every field shares the same link, as premiums
  // have no anchors of their own here. An empty list gets a placeholder marked not entered, milder
  // than the warning a vehicle without expenses gets.
  auto list = [&](const char* id, const char* label, const std::vector<plan::MedicalItem>& items) {
    std::vector<DataExplorerField> fields;
    for (const plan::MedicalItem& m : items) {
      const double annual = annualAmount(m.amount, m.frequency, std::nullopt, m.weekInterval);
      fields.push_back(field(orFallback(m.description, "Premium"), amountStatus(m.amount), href, annual));
    }
    if (fields.empty()) fields.push_back(field("No premiums entered", ExplorerStatus::empty, href));
    return section(id, label, std::move(fields));
  };
  std::vector<DataExplorerSection> out{list("combined", "Combined", p.medical.combined),
                                       list("individual1", "Individual 1", p.medical.individual1)};
  // A one-person plan has no second person's premiums to miss.
  if (p.individuals.size() > 1) out.push_back(list("individual2", "Individual 2", p.medical.individual2));
  return out;
}

// Each rental always has the same five cost fields. A mgmtFeePercent of 0.08 on rent of 2,000 a
// month gives 2,000 × 12 × 0.08 = 1,920 a year; the flat yearly fee counts only when that share is
// not above 0.
std::vector<DataExplorerSection> rentals(const plan::Plan& p) {
  std::vector<DataExplorerSection> out;
  for (const plan::RentalProperty& r : p.rentals) {
    const std::string href = "/rental#de-rental-" + encoded(r.id);
    // Management at a share of the rent costs that share of a year's rent, as the
    // rental cashflow counts it.
    const double management = r.mgmtFeePercent > 0 ? r.monthlyRentalIncome * 12 * r.mgmtFeePercent : r.annualMgmtFees;
    const std::pair<const char*, double> costs[] = {{"Property taxes", r.annualTaxes},
                                                    {"Insurance", r.annualInsurance},
                                                    {"Repairs", r.annualRepairs},
                                                    {"HOA fees", r.annualHoaFees},
                                                    {"Management fees", management}};
    // A rental with no cost above zero has all five fields flagged. Once one cost is entered, the
    // others at zero drop to plain not entered: with taxes of 3,000 alone, taxes are ok and the
    // other four empty.
    const bool none = std::all_of(std::begin(costs), std::end(costs), [](const auto& c) { return !(c.second > 0); });
    std::vector<DataExplorerField> fields;
    for (const auto& [label, annual] : costs)
      fields.push_back(field(label, none ? ExplorerStatus::warning : amountStatus(annual), href, annual));
    out.push_back(section(r.id, orFallback(r.description, "Rental"), std::move(fields)));
  }
  return out;
}

// Always two sections, whatever the plan holds. The adjustments are choices, so empty here means a
// strategy of none or a switch that is off.
std::vector<DataExplorerSection> taxes(const plan::Plan& p) {
  const plan::RetirementSettings& ret = p.retirement;
  // Ends in "#" so that each field only adds its anchor. The anchors are fixed words and need no
  // encoding.
  const std::string adjustments = "/taxes?tab=adjustments#";
  return {
      section("profile", "Tax Profile",
              {field("Filing status", ExplorerStatus::ok, "/taxes"),
               field("State", setIf(!p.taxes.state.empty()), "/taxes"),
               field("County", setIf(p.taxes.county.has_value()), "/taxes"),
               field("City", setIf(p.taxes.city.has_value()), "/taxes")}),
      section("adjustments", "Tax Adjustments",
              {field("Roth conversion strategy",
                     setIf(ret.rothConversion.strategy != plan::RothConversionStrategy::none), "/roth-conversion"),
               field("Qualified Charitable Distributions (QCD)", setIf(ret.qcd.enabled), adjustments + "pa-qcd"),
               field("SS trust-fund reduction", setIf(ret.ssReduction.enabled), adjustments + "pa-ss-reduction"),
               field("Tax-loss harvesting", setIf(ret.taxLossHarvesting.enabled), adjustments + "pa-tlh"),
               field("Gains harvesting", setIf(ret.gainsHarvesting.enabled), adjustments + "pa-gains-harvesting")})};
}

}  // namespace

// The views point at string literals, so they stay valid for the whole run.
const std::vector<std::string_view>& explorerCategories() {
  static const std::vector<std::string_view> ids{"individuals", "income",  "assets", "budget", "housing",
                                                 "vehicle",     "medical", "rental", "taxes"};
  return ids;
}

// The worst status wins, so one flagged field among ten good ones marks the section. An empty list
// matches neither test and gives ok.
ExplorerStatus sectionStatus(const std::vector<DataExplorerField>& fields) {
  const auto has = [&](ExplorerStatus s) {
    return std::any_of(fields.begin(), fields.end(), [s](const DataExplorerField& f) { return f.status == s; });
  };
  if (has(ExplorerStatus::warning)) return ExplorerStatus::warning;
  if (has(ExplorerStatus::empty)) return ExplorerStatus::empty;
  return ExplorerStatus::ok;
}

// "budget" has no test of its own: it is the last line, which also catches unknown ids. A new
// category needs both an entry in explorerCategories and a test here, or it would show the budget.
std::vector<DataExplorerSection> explorerSections(std::string_view category, const plan::Plan& p) {
  if (category == "individuals") return individuals(p);
  if (category == "income") return income(p);
  if (category == "assets") return assets(p);
  if (category == "housing") return housing(p);
  if (category == "vehicle") return vehicles(p);
  if (category == "medical") return medical(p);
  if (category == "rental") return rentals(p);
  if (category == "taxes") return taxes(p);
  return budget(p);
}

// Takes the sections by value and edits that copy, so the caller's own list stays whole unless it
// is moved in.
std::vector<DataExplorerSection> filterSectionsByStatus(std::vector<DataExplorerSection> sections,
                                                        const std::vector<ExplorerStatus>& statuses) {
  std::vector<DataExplorerSection> out;
  for (DataExplorerSection& s : sections) {
    // Drops every field whose status isn't asked for. With an empty statuses list nothing matches,
    // so the result is empty.
    std::erase_if(s.fields, [&](const DataExplorerField& f) {
      return std::find(statuses.begin(), statuses.end(), f.status) == statuses.end();
    });
    if (s.fields.empty()) continue;
    // The old status may rest on a field just removed: a section with one warning and one ok
    // field, filtered to ok, turns from warning to ok.
    s.status = sectionStatus(s.fields);
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace vel::health
