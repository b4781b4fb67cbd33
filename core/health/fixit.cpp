// Fix-it walkthroughs and the finding-location table. Fourteen codes have a hand-made
// walkthrough; any other finding whose location maps to a screen gets one step that
// opens the screen and highlights where the matter lives. A builder that finds nothing
// to point at (the record was deleted, the mortgage removed, the CPI history too short)
// gives no walkthrough at all, so a screen never offers a step that points at nothing.
#include "health/fixit.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "health/context.hpp"
#include "health/estate_figures.hpp"
#include "health/finding_text.hpp"
#include "health/plan_quantities.hpp"
#include "health/plan_text.hpp"
#include "lib/text.hpp"

namespace vel::health {
namespace {

// Ties the prefix of a finding's location to the screen that shows the matter: href opens it,
// label names it in texts and targetId is the element to highlight. Links and pointer steps both
// read these rows, so they cannot disagree about the screen.
struct LocationRow {
  std::string_view prefix;
  std::string_view href;
  std::string_view label;
  std::string_view targetId;
  // The target is an input a value can be typed into; headings, buttons and panels are
  // not, and a pointer to them completes when the user moves on.
  bool fieldTarget = false;
  // Payment Types is not part of this edition: its locations get no link and no walkthrough.
  bool inThisEdition = true;
};

// In matching order: a longer prefix stands before the shorter one it extends.
constexpr LocationRow kLocationRoutes[] = {
    {"whatIf.affordability", "/what-if?tab=affordability", "What If → Affordability", "training-whatif-heading"},
    {"whatIf.relocate", "/what-if?tab=relocate", "What If → Relocate", "training-whatif-heading"},
    {"livingStandard", "/living-standard", "Living Standard", "training-living-standard-heading"},
    {"individuals", "/individuals", "Individuals", "training-individuals-add-button"},
    {"retirement.startYear", "/individuals", "Individuals → Retirement year", "training-primary-retirement-year", true},
    {"retirement.inflation", "/settings", "Settings → Retirement", "training-settings-inflation-rate"},
    {"retirement.targetReturn", "/settings", "Settings → Retirement", "training-settings-rate-assumptions"},
    {"retirement.rothConversion", "/settings", "Settings → Retirement", "training-settings-retirement-timeline"},
    {"retirement", "/settings", "Settings → Retirement", "training-settings-retirement-timeline"},
    {"taxes.filingStatus", "/taxes", "Taxes → Filing status", "training-taxes-heading"},
    {"taxes.itemizedDeductions", "/taxes", "Taxes → Itemized deductions", "training-taxes-heading"},
    {"taxes", "/taxes", "Taxes", "training-taxes-heading"},
    {"income", "/income", "Income", "training-income-heading"},
    {"budget", "/budget", "Budget", "training-budget-heading"},
    {"investments", "/assets", "Assets", "training-assets-heading"},
    {"assets", "/assets", "Assets", "training-assets-heading"},
    {"vehicles", "/vehicle", "Vehicles", "training-vehicle-heading"},
    {"housing", "/housing", "Housing", "training-housing-heading"},
    {"homes", "/housing", "Housing", "training-housing-heading"},
    {"rental", "/rental", "Rental Property", "training-rental-heading"},
    {"rentals", "/rental", "Rental Property", "training-rental-heading"},
    {"medical", "/medical", "Medical", "training-medical-heading"},
    {"accounts", "/accounts", "Payment Types", "training-accounts-heading", false, false},
    {"estate", "/estate", "Estate", "training-estate-heading"},
    {"rothConversion", "/roth-conversion", "Roth Conversion", "training-roth-conversion-heading"},
    {"lifetimeGifts", "/estate", "Estate", "training-estate-heading"},
    {"settings.taxData", "/reference-data", "Reference Data", "training-reference-data-heading"},
    {"settings", "/settings", "Settings", "training-settings-heading"},
};

// Finds the first row whose prefix equals the location or is followed in it by a dot. The result
// points into the constant table, so it stays valid; null means the location is absent, empty or
// matched by no row.
const LocationRow* locationRow(const std::optional<std::string>& location) {
  if (!location || location->empty()) return nullptr;
  const std::string_view at = *location;
  // The first hit wins, which is why table order matters: were "retirement" placed before
  // "retirement.startYear", a finding about the retirement year would open Settings instead of
  // Individuals.
  for (const LocationRow& row : kLocationRoutes) {
    if (at == row.prefix) return &row;
    // The dot test keeps a prefix from matching inside a longer word: "rentals.r1" starts with
    // "rental", but the next character is "s", so it goes on to the "rentals" row. The size test
    // comes first so that the index stays inside the text.
    if (at.size() > row.prefix.size() && at.substr(0, row.prefix.size()) == row.prefix && at[row.prefix.size()] == '.')
      return &row;
  }
  return nullptr;
}

// ---- texts ------------------------------------------------------------------------

// formatCurrency: "$12,345", whole dollars.
std::string currency(double value) { return formatMoney(value, 0); }
// formatPercent: a fraction with one decimal, "3.0%".
std::string percentText(double fraction) { return percent(fraction, 1) + "%"; }

// Strips blanks, tabs and line breaks from both ends. Text made only of these comes back empty,
// which lets callers treat a field of blanks like one never filled in.
std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\n\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\n\r");
  return std::string(text.substr(first, last - first + 1));
}

// The fallback is used as given, without trimming, when nothing but whitespace is left.
std::string trimmedOr(std::string_view text, std::string_view fallback) {
  std::string t = trimmed(text);
  return t.empty() ? std::string(fallback) : t;
}

// The non-empty paragraphs joined by a blank line.
std::string paragraphs(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) {
    // Skipping empty parts lets builders pass optional text, such as a missing suggested action,
    // without testing for it, and leaves no doubled gap where it would have stood.
    if (p.empty()) continue;
    if (!out.empty()) out += "\n\n";
    out += p;
  }
  return out;
}

// Make and year joined by a blank, a missing part left out.
std::string makeAndYear(const plan::Vehicle& v) {
  std::string out = trimmed(v.make);
  // The year is optional text, so both an absent year and a blank one drop out, together with the
  // separating blank.
  const std::string year = v.year ? trimmed(*v.year) : std::string();
  if (!year.empty()) out += (out.empty() ? "" : " ") + year;
  return out;
}

// Tries the description, then make and year, then a fixed phrase, so the sentence built around the
// name always has a subject.
std::string vehicleName(const plan::Vehicle& v) {
  std::string name = trimmed(v.description);
  if (name.empty()) name = makeAndYear(v);
  return name.empty() ? "this vehicle" : name;
}

// The record id of a location such as vehicles.<id>: its second dot-separated part.
std::string recordIdOf(const std::optional<std::string>& location) {
  // With "vehicles.v1.loan" the dots stand at 8 and 11, so two characters are taken from position
  // 9, giving "v1". A location without a dot, such as "vehicles", gives an empty id, which byId
  // treats as no record.
  if (!location) return {};
  const auto dot = location->find('.');
  if (dot == std::string::npos) return {};
  const auto next = location->find('.', dot + 1);
  return location->substr(dot + 1, next == std::string::npos ? std::string::npos : next - dot - 1);
}

// Returns the first item with this id as a pointer into the caller's vector, so it is good only
// while that vector is alive and unchanged. An empty id matches nothing, even if some item has an
// empty id itself.
template <typename T>
const T* byId(const std::vector<T>& items, const std::string& id) {
  if (id.empty()) return nullptr;
  for (const T& item : items)
    if (item.id == id) return &item;
  return nullptr;
}

// Builds one step. The default completion suits targets the user types into; steps that only show
// something must pass manual.
FixItStep step(std::string id, std::string title, std::string instruction, std::string route, std::string targetId,
               FixItCompletion completion = FixItCompletion::field_filled) {
  FixItStep s;
  s.id = std::move(id);
  s.title = std::move(title);
  s.instruction = std::move(instruction);
  s.route = std::move(route);
  s.targetId = std::move(targetId);
  s.completion = completion;
  return s;
}

using Steps = std::optional<std::vector<FixItStep>>;

// What every builder receives. It holds references only, so a builder must copy whatever its steps
// keep, as they do by building their own strings.
struct Input {
  const plan::Plan& plan;
  const refdata::RefData& refData;
  const Finding& finding;
};

// ---- the hand-made walkthroughs ----------------------------------------------------

Steps assetAssignHeir(const Input& in) {
  // Works from the plan as it stands rather than from the finding, so the list shrinks as assets
  // get a trust or a split, and the walkthrough disappears with the last one.
  const plan::Plan& p = in.plan;
  std::vector<std::string> labels;
  // Shared by all asset kinds: it takes the fields that differ between them and records a label
  // only when bequestStatus reports the asset as unassigned. The fallback names the kind when the
  // label is blank.
  const auto add = [&](const std::string& label, const char* fallback, const std::string* trust,
                       const std::optional<std::vector<plan::BequestAllocation>>& allocations) {
    if (bequestStatus(trust, allocations) == BequestStatus::unassigned) labels.push_back(trimmedOr(label, fallback));
  };
  // The order of these scans is the order of the names in the text. As only the first four are
  // shown, unassigned homes and rentals are named ahead of cash accounts.
  for (const plan::Home& h : p.homes) add(h.addressLine, "Home", trustOf(h.trustId), h.bequestAllocations);
  for (const plan::RentalProperty& r : p.rentals)
    add(r.addressLine, "Rental property", trustOf(r.trustId), r.bequestAllocations);
  for (const plan::Investment& i : p.investments)
    add(i.description, "Investment account", trustOf(i.trustId), i.bequestAllocations);
  for (const plan::Policy& x : p.policies)
    add(x.description, "Insurance policy", trustOf(x.trustId), x.bequestAllocations);
  for (const plan::Vehicle& v : p.vehicles) add(v.description, "Vehicle", trustOf(v.trustId), v.bequestAllocations);
  for (const plan::EquityGrant& g : p.equityGrants) {
    // Grants worth nothing are left out, since there is nothing to pass on. Written as a negated
    // comparison, the test also skips a value that is not a number.
    if (!(equityGrantValue(g) > 0)) continue;
    // A grant is a variant, so the visitor reads the same three fields from whichever kind it
    // holds; a new kind must have them too or this will not compile.
    std::visit([&](const auto& x) { add(x.description, "Equity grant", trustOf(x.trustId), x.bequestAllocations); },
               g.value);
  }
  for (const plan::CashAccount& a : p.cashAccounts)
    add(a.description, "Cash account", trustOf(a.trustId), a.bequestAllocations);
  if (labels.empty()) return std::nullopt;
  const auto count = static_cast<long long>(labels.size());
  std::vector<std::string> named;
  // At most four names are quoted and the rest are counted: six unassigned assets give four names
  // followed by "and 2 more", while exactly four give no tail.
  for (std::size_t i = 0; i < labels.size() && i < 4; ++i) named.push_back(inQuotes(labels[i]));
  const std::string list =
      joinTexts(named, ", ") + (count > 4 ? " and " + std::to_string(count - 4) + " more" : std::string());
  const bool one = count == 1;
  const std::string text = paragraphs(
      {list + (one ? " shows" : " show") +
           " a \"Not assigned\" badge in the list below: there is no trust and no heir split on " +
           (one ? "it" : "them") + " yet.",
       std::string(one ? "It needs" : "Each needs") +
           " a trust picked from the dropdown on its row, or a split among your heirs in its expanded row (the ▸ "
           "button opens it)."});
  return std::vector{step("fixit-asset-assign-heir", "Assign each unassigned asset", text, "/estate",
                          "training-asset-unassigned-badge")};
}

Steps vehicleExpenseAdd(const Input& in) {
  // The vehicle comes from the id in the finding's location. That it has no expense lines is taken
  // from the finding; here only the record has to exist.
  const plan::Vehicle* v = byId(in.plan.vehicles, recordIdOf(in.finding.location));
  if (!v) return std::nullopt;
  const std::string text =
      paragraphs({inQuotes(vehicleName(*v)) + " is worth " + currency(v->currentValue) +
                      " in your plan but has no expense lines, so its insurance, fuel and maintenance are not "
                      "modelled at all.",
                  "In this vehicle's own section below, add at least an insurance line. For most cars that is "
                  "somewhere between a few hundred and a couple of thousand dollars a year."});
  return std::vector{step("fixit-vehicle-expense-add", "Add expenses for this vehicle", text, "/vehicle",
                          "training-vehicle-expense-categories")};
}

Steps inflationReview(const Input& in) {
  // Without a mean there is no figure to set against the plan's rate, so no text can be built.
  // That the two lie over a point apart is the finding's claim and is not measured again here.
  const auto mean = tenYearCpiMean(in.refData);
  if (!mean) return std::nullopt;
  const std::string text =
      paragraphs({"Your plan assumes **" + percentText(firstYearInflation(in.plan)) +
                      "** inflation a year; the trailing ten-year US CPI mean is **" + percentText(*mean) +
                      "**. The two are more than a full point apart.",
                  in.finding.message,
                  "Unless the gap is a cushion you chose on purpose, move the rate toward the historical mean."});
  return std::vector{step("fixit-inflation-review", "Review the inflation assumption", text, "/settings",
                          "training-settings-inflation-rate")};
}

Steps heirDobAdd(const Input& in) {
  // One heir without a date is enough. The heirs are not listed here: the text says "named above"
  // and relies on the finding's message being the paragraph before it.
  bool missing = false;
  // A date made only of whitespace counts as missing, just like an absent one.
  for (const plan::Heir& h : in.plan.heirs)
    if (!h.dateOfBirth || trimmed(*h.dateOfBirth).empty()) missing = true;
  if (!missing) return std::nullopt;
  const std::string text =
      paragraphs({in.finding.message, "Fill in the date of birth of each heir named above, in the Heirs list."});
  return std::vector{
      step("fixit-heir-dob-add", "Add the missing date(s) of birth", text, "/estate", "training-heir-date-of-birth")};
}

Steps mortgagePayoffSet(const Input& in) {
  const plan::Home* home = byId(in.plan.homes, recordIdOf(in.finding.location));
  // Both tests must come before the text is built, because it reads the monthly payment through
  // the home and its mortgage.
  if (!home || !home->mortgage) return std::nullopt;
  const std::string text =
      paragraphs({inQuotes(trimmedOr(home->description, "this home")) + " has a mortgage payment of " +
                      currency(home->mortgage->monthlyPayment) +
                      " a month and no payoff year, so the plan charges the payment for the whole horizon and "
                      "overstates your budget.",
                  "Set the payoff year (and the month, if you know it)."});
  return std::vector{step("fixit-mortgage-payoff-set", "Set the mortgage's payoff date", text, "/housing",
                          "training-mortgage-payoff-year")};
}

Steps rentalMortgagePayoffSet(const Input& in) {
  // Follows mortgagePayoffSet for rentals, but names the property by its address line and quotes
  // no payment.
  const plan::RentalProperty* rental = byId(in.plan.rentals, recordIdOf(in.finding.location));
  if (!rental || !rental->mortgage) return std::nullopt;
  const std::string text =
      paragraphs({"The mortgage on " + inQuotes(trimmedOr(rental->addressLine, "this rental")) +
                      " has no payoff year, so the plan charges its payment for the whole horizon and overstates "
                      "the property's expenses.",
                  "Set the payoff year (and the month, if you know it)."});
  return std::vector{step("fixit-rental-mortgage-payoff-set", "Set the mortgage's payoff date", text, "/rental",
                          "training-rental-mortgage-payoff")};
}

Steps vehicleLoanPayoffSet(const Input& in) {
  // The rule names every such vehicle in one finding at "vehicles"; the walk then starts at the first of them.
  const std::string id = recordIdOf(in.finding.location);
  // A loan counts as open-ended when something is paid each month and no payoff year is set. The
  // same test picks the vehicle and confirms it, so the two cannot drift apart.
  const auto unpaidLoan = [](const plan::Vehicle& x) { return x.monthlyPayment > 0 && !x.loanPayoffYear; };
  // This is null for an empty id, and the block below then searches the plan instead. An id that
  // names a deleted vehicle also gives null, but no other vehicle is put in its place.
  const plan::Vehicle* v = byId(in.plan.vehicles, id);
  if (id.empty()) {
    const auto first = std::find_if(in.plan.vehicles.begin(), in.plan.vehicles.end(), unpaidLoan);
    if (first != in.plan.vehicles.end()) v = &*first;
  }
  // A vehicle found by id has not been tested yet, so this check ends the walkthrough once its
  // payoff year is set or its payment drops to zero.
  if (!v || !unpaidLoan(*v)) return std::nullopt;
  const std::string text =
      paragraphs({inQuotes(vehicleName(*v)) + " has a loan payment of " + currency(v->monthlyPayment) +
                      " a month and no payoff year, so the plan charges the payment for the whole horizon and "
                      "overstates your budget.",
                  "Set the loan's payoff year (and the month, if you know it)."});
  return std::vector{step("fixit-vehicle-loan-payoff-set", "Set the loan's payoff date", text, "/vehicle",
                          "training-vehicle-loan-payoff")};
}

// The balance above which a blank basis matters, as the rule that reports it reads it.
constexpr double kCostBasisBalanceFloor = 10000;

// Confirms that at least one account still matches and leaves the naming of accounts to the
// finding's message, which the text refers to as "above".
Steps taxableCostBasisSet(const Input& in) {
  bool applies = false;
  // The comparison is strict: a taxable account with a blank basis and a balance of exactly 10,000
  // does not count, one of 10,001 does. The floor has to stay equal to the reporting rule's, or a
  // finding could appear with no walkthrough.
  for (const plan::Investment& inv : in.plan.investments)
    if (inv.bucket == plan::Bucket::taxable && !inv.costBasis && inv.balance > kCostBasisBalanceFloor) applies = true;
  if (!applies) return std::nullopt;
  const std::string text =
      paragraphs({in.finding.message,
                  "Enter the cost basis of each account named above. A blank basis is read as entirely "
                  "tax-free, so every withdrawal from it looks untaxed."});
  return std::vector{step("fixit-taxable-cost-basis-set", "Enter the account's cost basis", text, "/assets",
                          "training-assets-taxable-cost-basis")};
}

// A property still at the basis every new one starts with, and far enough from it in
// value (15 % of the placeholder) that the placeholder cannot be the real price.
template <typename Property>
const Property* atPlaceholderBasis(const std::vector<Property>& items, double placeholder) {
  // For a placeholder of 250,000 the margin is 37,500: a home worth 280,000 is passed over, one
  // worth 300,000 or 200,000 is returned. Exact equality is meant here, as any edit to the basis
  // shows that the user has set it. Only the first match is returned, or null.
  for (const Property& p : items)
    if (p.costBasis == placeholder && std::fabs(p.currentValue - placeholder) > placeholder * 0.15) return &p;
  return nullptr;
}

Steps homeCostBasisSet(const Input& in) {
  // The placeholder is written twice, as this argument and as "$250,000" in the text, so both must
  // change together. The home is found by searching the plan, not through the finding's location.
  const plan::Home* home = atPlaceholderBasis(in.plan.homes, 250000);
  if (!home) return std::nullopt;
  const std::string text = paragraphs(
      {inQuotes(trimmedOr(home->addressLine, "this home")) +
           " still has a cost basis of $250,000, the amount every new home starts with here, not its real price.",
       "Enter what you actually paid for it, with the cost of any capital improvements (additions, major "
       "renovations) added to that figure."});
  return std::vector{step("fixit-home-cost-basis-set", "Enter the home's real cost basis", text, "/housing",
                          "training-housing-cost-basis")};
}

Steps rentalCostBasisSet(const Input& in) {
  // Same search with the rental placeholder, whose margin is 30,000. The "$200,000" in the text
  // must stay equal to this argument.
  const plan::RentalProperty* rental = atPlaceholderBasis(in.plan.rentals, 200000);
  if (!rental) return std::nullopt;
  const std::string text = paragraphs(
      {inQuotes(trimmedOr(rental->addressLine, "this rental")) +
           " still has a cost basis of $200,000, the amount every new rental starts with here, not its real price.",
       "Enter the real purchase price, then add any capital improvements under Cost Basis Adjustments."});
  return std::vector{step("fixit-rental-cost-basis-set", "Enter the rental's real cost basis", text, "/rental",
                          "training-rental-cost-basis")};
}

// Serves both IRMAA findings: justOver is true when income has crossed the line and false when it
// is close beneath it. The flag changes only the wording of the second step; screens, targets and
// order are the same.
Steps irmaaCliff(const Input& in, bool justOver) {
  // Both steps are built around the income year, so a finding without one gets no walkthrough.
  if (!in.finding.year) return std::nullopt;
  const std::string year = std::to_string(*in.finding.year);
  // Medicare premiums look back two years: income of 2030 sets the premiums of 2032.
  const std::string premiumYear = std::to_string(*in.finding.year + 2);
  // This step comes first because it tells the user whether the year can still be changed, which
  // decides if the second is worth doing. It points at a table to read, so it is completed by
  // hand.
  FixItStep see = step(
      "fixit-irmaa-cliff-see", "See which year sets this — and by how little",
      paragraphs({in.finding.message,
                  "This table pairs each income year with the premium year two years later: your " + year +
                      " income sets your " + premiumYear + " Medicare premiums. Find the row for " + year +
                      ". It says whether that income year is still **open** (you can still change it) or "
                      "**settled**. If it is settled, nothing is left to change and the next step will not help."}),
      "/medicare-cost?view=timing", "training-medicare-cost-pairing", FixItCompletion::manual);
  // Over the line the question is what can be taken out of the year's income; under it, what might
  // be added by accident.
  const std::string opening =
      justOver ? "Your plan is just over the line in " + year + ". Does that year's income have room to come down?"
               : "Your plan is just under the line in " + year +
                     ", with little room to spare. What might push that year over?";
  // Leaves completion at the default, unlike the first step, because its target is a choice of
  // strategy on the conversion screen.
  FixItStep lever = step(
      "fixit-irmaa-cliff-lever",
      justOver ? "The lever that would drop you back under" : "The lever most likely to push you over",
      paragraphs({opening,
                  "A Roth conversion is the largest lever, and the usual accidental cause. Withdrawals from "
                  "tax-deferred accounts and harvested gains are the other two.",
                  "The conversion optimizer ranks strategies on income tax **and** IRMAA together, so let it settle "
                  "the trade."}),
      "/roth-conversion", "training-roth-conversion-strategy");
  return std::vector{std::move(see), std::move(lever)};
}

// Needs nothing from the plan, so it gives a step for every finding it receives. A missing
// suggested action becomes empty text, which paragraphs drops.
Steps capGainsHeadroom(const Input& in) {
  const std::string text = paragraphs(
      {in.finding.message, in.finding.suggestedAction.value_or(""),
       "Gains harvesting sells appreciated holdings in years when the gain is taxed at 0% and buys them back, "
       "raising your cost basis for free. It cannot create room that is not there, and the gains it realizes still "
       "count toward MAGI, so near an IRMAA boundary they can raise Medicare premiums two years later."});
  return std::vector{step("fixit-capgains-headroom", "Use the 0% capital-gains room, or decide not to", text, "/taxes",
                          "training-taxes-gains-harvesting")};
}

// Like capGainsHeadroom, it builds from the finding alone and has no case in which it returns
// nothing.
Steps preMedicareGap(const Input& in) {
  const std::string text = paragraphs(
      {in.finding.message,
       "There are three realistic ways to cover the years between retiring and Medicare: a marketplace (ACA) plan, "
       "COBRA from your last employer (typically for 18 months), or a place on a spouse's plan.",
       "Enter a figure even if it is rough. Anything is closer to the truth than the $0 the plan charges now."});
  return std::vector{step("fixit-pre-medicare-gap", "Cover the years between retiring and Medicare", text, "/medical",
                          "training-medical-aca-subsidy")};
}

using Builder = std::function<Steps(const Input&)>;

// The table is built on the first call and kept for the life of the program, so the returned
// reference stays valid. Keys must equal the finding codes exactly: a code that misses its entry
// falls through to the generic pointer without an error.
const std::map<std::string, Builder, std::less<>>& builders() {
  static const std::map<std::string, Builder, std::less<>> kBuilders = {
      {"G40_ASSET_NOT_ASSIGNED_TO_HEIR", assetAssignHeir},
      {"G27_NO_VEHICLE_EXPENSES", vehicleExpenseAdd},
      {"R02_INFLATION_HIGH", inflationReview},
      {"R32_HEIR_MISSING_DATE_OF_BIRTH", heirDobAdd},
      {"G21_MORTGAGE_NO_PAYOFF", mortgagePayoffSet},
      {"G22_RENTAL_MORTGAGE_NO_PAYOFF", rentalMortgagePayoffSet},
      {"G20_VEHICLE_LOAN_NO_PAYOFF", vehicleLoanPayoffSet},
      {"G19_TAXABLE_MISSING_COST_BASIS", taxableCostBasisSet},
      {"G38_HOME_PLACEHOLDER_COST_BASIS", homeCostBasisSet},
      {"G39_RENTAL_PLACEHOLDER_COST_BASIS", rentalCostBasisSet},
      {"G46_IRMAA_CLIFF_PROXIMITY", [](const Input& in) { return irmaaCliff(in, false); }},
      {"G47_IRMAA_CLIFF_TRIM_OPPORTUNITY", [](const Input& in) { return irmaaCliff(in, true); }},
      {"G49_CAPGAINS_ZERO_BRACKET_HEADROOM", capGainsHeadroom},
      {"I11_PRE_MEDICARE_GAP_UNCOVERED", preMedicareGap},
  };
  return kBuilders;
}

// ---- the pointer ----------------------------------------------------------------------

std::string firstText(std::initializer_list<std::string_view> texts) {
  // Takes the first text that is more than whitespace, so the order of the arguments is the order
  // of preference. The result is an own copy and outlives the views passed in.
  for (std::string_view t : texts) {
    std::string s = trimmed(t);
    if (!s.empty()) return s;
  }
  return {};
}

// The name of the record the location names, when it still exists.
std::string subjectName(const plan::Plan& p, const std::optional<std::string>& location) {
  // Gives the text for the "This is about" paragraph; an empty result simply leaves that paragraph
  // out.
  if (!location) return {};
  // Several first parts lead to the same records, for example "homes" and "housing", because
  // locations may use either form; the branches below accept both.
  const std::string collection = location->substr(0, location->find('.'));
  const std::string id = recordIdOf(location);
  // A location that names a whole screen, such as "budget", stops here. One whose second part is a
  // setting, such as "retirement.startYear", passes but meets no branch below and also ends with
  // no name.
  if (id.empty()) return {};
  if (collection == "vehicles") {
    // The string made by makeAndYear is a temporary, but it lives until firstText has returned its
    // copy, so viewing it here is sound.
    if (const auto* v = byId(p.vehicles, id)) return firstText({v->description, makeAndYear(*v)});
  } else if (collection == "homes" || collection == "housing") {
    if (const auto* h = byId(p.homes, id)) return firstText({h->description, h->addressLine});
  } else if (collection == "rentals" || collection == "rental") {
    if (const auto* r = byId(p.rentals, id)) return firstText({r->description, r->addressLine});
  } else if (collection == "investments" || collection == "assets") {
    if (const auto* i = byId(p.investments, id)) return firstText({i->description});
  } else if (collection == "heirs" || collection == "estate") {
    if (const auto* h = byId(p.heirs, id)) return firstText({h->name});
  } else if (collection == "income") {
    // An income stream keeps its id inside a variant, so byId cannot be used; the visitor copies
    // id and description out of whichever kind is held.
    for (const plan::IncomeStream& s : p.income) {
      const auto [sid, description] =
          std::visit([](const auto& x) { return std::pair<std::string, std::string>(x.id, x.description); }, s.value);
      // The search ends at the matching stream even if its description is blank, which gives an
      // empty name.
      if (sid == id) return firstText({description});
    }
  }
  return {};
}

// Builds the single generic step from the location table and the finding's own words. It gives
// nothing when the location has no row or its screen is not in this edition.
std::optional<FixItStep> pointer(const plan::Plan& p, const Finding& f) {
  const LocationRow* row = locationRow(f.location);
  if (!row || !row->inThisEdition) return std::nullopt;
  const std::string name = subjectName(p, f.location);
  const std::string label = row->label.empty() ? "the right screen" : std::string(row->label);
  const std::string text = paragraphs(
      {name.empty() ? std::string() : "This is about **" + name + "** in your plan.", f.message,
       f.suggestedAction.value_or(""),
       "There is no step-by-step fix for this one, because no single field settles it. This walkthrough takes you "
       "to " +
           label + " and highlights where the matter lives."});
  // Only a row marked as a field can complete by being filled in, as with the retirement year. For
  // a heading or button there is no value to wait for, so the user moves on by hand. The code in
  // the id keeps steps of different findings apart.
  return step("fixit-generic-" + f.code, f.title, text, std::string(row->href), std::string(row->targetId),
              row->fieldTarget ? FixItCompletion::field_filled : FixItCompletion::manual);
}

}  // namespace

// Gives screens the link for a location under the same conditions as pointer, so a finding without
// a link here gets no generic step either.
std::optional<FindingLocation> findingLocationRoute(const std::optional<std::string>& location) {
  const LocationRow* row = locationRow(location);
  if (!row || !row->inThisEdition) return std::nullopt;
  return FindingLocation{std::string(row->href), std::string(row->label), std::string(row->targetId)};
}

// Looks for a hand-made builder by code first and uses the generic pointer only for codes that
// have none. The kind in the result tells the caller which of the two it got.
std::optional<FixItResult> buildFixIt(const plan::Plan& plan, const refdata::RefData& refData, const Finding& finding) {
  const auto& table = builders();
  if (const auto it = table.find(finding.code); it != table.end()) {
    Steps steps = it->second(Input{plan, refData, finding});
    // A builder that declines ends the matter. Falling back to the pointer here would send the
    // user to a screen for something already settled or deleted.
    if (!steps) return std::nullopt;
    return FixItResult{std::move(*steps), FixItKind::guided};
  }
  std::optional<FixItStep> one = pointer(plan, finding);
  if (!one) return std::nullopt;
  return FixItResult{{std::move(*one)}, FixItKind::pointer};
}

// For callers that need the steps but not their kind; it is empty exactly when buildFixIt is.
std::optional<std::vector<FixItStep>> fixItSteps(const plan::Plan& plan, const refdata::RefData& refData,
                                                 const Finding& finding) {
  auto result = buildFixIt(plan, refData, finding);
  if (!result) return std::nullopt;
  // The result is a local that is about to go, so its steps are moved out instead of copied.
  return std::move(result->steps);
}

}  // namespace vel::health
