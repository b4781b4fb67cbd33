/*
 * Fills the label tables by hand, once per process, and answers lookups against them. build makes
 * the whole EntryLabelTables value, and entryLabelTables keeps it in a static that callers share
 * by const reference. The ids in the tables are plain strings that refer to one another, so a
 * misspelt id still compiles and simply matches nothing. bucketLabel searches the bucket rows,
 * while budgetCategoryAnchor uses no table and works on its argument alone.
 */
#include "health/entry_labels.hpp"

#include <vector>

namespace vel::health {
namespace {

// Rows are filled by position, so the order of values in a row must follow the member order of its
// struct. The buckets come first because the family loop below reads them back. Adjacent string
// literals are joined with nothing between them, so each piece of a long text has to carry its own
// space at the break.
EntryLabelTables build() {
  EntryLabelTables t;
  t.buckets = {
      {"taxable", "Taxable Brokerage", "Taxable", "Dividends & gains taxed annually; no RMD", "taxable"},
      {"traditional-ira", "Traditional IRA", "Trad IRA",
       "Tax-deferred; withdrawals taxed as ordinary income; RMD required", "deferred"},
      {"roth-ira", "Roth IRA", "Roth IRA", "Post-tax contributions; qualified withdrawals tax-free; no RMD", "roth"},
      {"401k", "401(k)", "401k", "Tax-deferred; withdrawals taxed as ordinary income; RMD required", "deferred"},
      {"roth-401k", "Roth 401(k)", "Roth 401k", "Post-tax contributions; qualified withdrawals tax-free; RMD required",
       "roth"},
      {"annuity-cash-value", "Annuity (cash value)", "Annuity", "Growth taxed as ordinary income on withdrawal; no RMD",
       "annuity"},
      {"hsa", "HSA (Health Savings Account)", "HSA",
       "Triple tax-advantaged: contributions deductible, growth tax-free, qualified withdrawals tax-free; no RMD",
       "hsa"},
      {"tsp", "TSP (Traditional)", "TSP",
       "Federal Thrift Savings Plan; taxed like a 401(k) — ordinary income on withdrawal; RMD required", "deferred"},
      {"roth-tsp", "Roth TSP", "Roth TSP", "Roth side of the TSP; qualified withdrawals tax-free (like a Roth 401(k))",
       "roth"},
      {"403b", "403(b)", "403b", "Tax-deferred plan for schools & nonprofits; taxed like a 401(k); RMD required",
       "deferred"},
      {"roth-403b", "Roth 403(b)", "roth403b",
       "Roth side of a 403(b); qualified withdrawals tax-free, no RMD (like a Roth 401(k))", "roth"},
      {"457b", "457(b)", "457b",
       "Deferred-comp plan for government/nonprofit staff; ordinary income on withdrawal; no 10% early-withdrawal "
       "penalty; RMD required",
       "deferred"},
      {"roth-457b", "Roth 457(b)", "roth457b",
       "Roth side of a governmental 457(b); qualified withdrawals tax-free, no RMD, and it keeps the 457(b) exemption "
       "from the 10% early-withdrawal penalty",
       "roth"},
      {"sep-ira", "SEP-IRA", "SEP-IRA", "Employer/self-employed IRA; taxed like a Traditional IRA; RMD required",
       "deferred"},
      {"simple-ira", "SIMPLE IRA", "SIMPLE", "Small-employer IRA; taxed like a Traditional IRA; RMD required",
       "deferred"},
      {"529", "529 Education Savings", "529",
       "Education savings: growth untaxed, withdrawals tax-free for qualified education costs; no RMD. Earmarked — "
       "the plan spends it on education, never on general retirement costs",
       "education"},
  };
  // These ids are a different set from the bucket family ids below: pre-tax money is
  // "ordinary-deferred" here and "deferred" there, and education money is "529" here and
  // "education" there. An id from one list can't be looked up in the other.
  t.taxClasses = {{"taxable", "Taxable"},      {"ordinary-deferred", "Tax-deferred (pre-tax)"},
                  {"roth", "Roth (tax-free)"}, {"hsa", "HSA"},
                  {"annuity", "Annuity"},      {"529", "529 (education, earmarked)"}};
  // The order of the pairs is the order in which the families end up in the table. Each id has to
  // equal the last value of the bucket rows it gathers; a bucket whose family is absent from this
  // list would land in no family at all.
  for (const auto& [id, label] :
       std::vector<std::pair<const char*, const char*>>{{"deferred", "Tax-deferred (pre-tax)"},
                                                        {"roth", "Roth (post-tax)"},
                                                        {"taxable", "Taxable"},
                                                        {"hsa", "HSA"},
                                                        {"annuity", "Annuity"},
                                                        {"education", "Education"}}) {
    BucketFamily family{id, label, {}};
    // Scans the whole bucket table for each family, so members keep the table's order. For
    // "deferred" this gathers traditional-ira, 401k, tsp, 403b, 457b, sep-ira and simple-ira.
    for (const BucketLabel& b : t.buckets)
      if (b.family == id) family.buckets.push_back(b.bucket);
    t.bucketFamilies.push_back(std::move(family));
  }
  // Qualified dividends and long-term gains read alike in their description but stay two ids, so
  // the id and not the text tells them apart.
  t.taxTreatments = {
      {"ordinary", "Ordinary Income", "Taxed at your ordinary income bracket rate"},
      {"social-security", "Social Security", "0–85% taxable per IRS Pub 915 provisional-income formula"},
      {"qualified-dividend", "Qualified Dividend", "Taxed at 0/15/20% LTCG rates"},
      {"long-term-capital-gain", "Long-Term Capital Gain", "Taxed at 0/15/20% LTCG rates"},
      {"depreciation-recapture", "Depreciation Recapture", "Up to 25% federal (unrecaptured §1250 gain)"},
      {"tax-free", "Tax-Free", "Not included in taxable income (Roth, muni interest, §121)"},
  };
  t.incomeCategories = {{"pension", "Pension"}, {"annuity", "Annuity"}, {"employment", "Wages / Employment"},
                        {"rental", "Rental"},   {"royalty", "Royalty"}, {"business", "Business income"},
                        {"other", "Other"}};
  t.escalations = {
      {"none", "No escalation (flat $)", false},
      {"inflation", "Grows with plan inflation", false},
      {"ssa-cola", "SSA COLA (Social Security)", false},
      {"fixed", "Fixed rate", false},
      {"career-stage", "Career stage (early-career growth, then plateau)", false},
      {"fers-cola", "FERS COLA (set by the FERS pension preset)", true},
      {"rrb-tier2-cola", "Railroad Tier II COLA (set by the Tier II preset)", true},
  };
  // The third and fourth values of a row are ids from taxTreatments and escalations above, so
  // renaming an id there means renaming it here too.
  t.incomePresets = {
      {"railroad-tier1", "Railroad Retirement — Tier I", "social-security", "ssa-cola", std::nullopt,
       "The Social-Security-equivalent tier — taxed under the same provisional-income formula and gets the SSA "
       "COLA."},
      {"railroad-tier2", "Railroad Retirement — Tier II", "ordinary", "ssa-cola", std::nullopt,
       "The employer-pension tier — taxed as ordinary income, like a private pension, with its own annual COLA."},
      {"va-benefit", "VA benefit (tax-free)", "tax-free", "inflation", std::nullopt,
       "VA disability / pension benefits are not federally taxed."},
      {"fers-pension", "FERS pension", "ordinary", "fers-cola", false,
       "The FERS basic annuity. Its cost-of-living increase is smaller than CPI by law, and most retirees get none "
       "at all until 62 — the projection models both, so it will drift below a plain inflation-adjusted pension "
       "over time."},
      {"fers-supplement", "FERS Annuity Supplement", "ordinary", "none", std::nullopt,
       "Paid to some FERS retirees who leave before 62, standing in for the Social Security they cannot claim yet. "
       "Set a stop year at age 62 — it ends there, and it gets no COLA."},
  };
  // The first value is the id and the second is what people read: "Required" shows as
  // "Essentials". Changing the wording is a matter of the second value only.
  t.spendingPriorities = {{"Required", "Essentials"}, {"Optional", "Discretionary"}};
  t.coverageSources = {{"employer", "Employer plan"}, {"onMedicare", "Already on Medicare"},
                       {"aca", "Marketplace"},        {"cobra", "COBRA"},
                       {"va", "VA health care"},      {"unknown", "Not worked out yet"}};
  t.budgetCategoryHints = {
      {"Housing", "🏠", "Mortgage/rent, property tax, insurance, HOA, utilities, maintenance"},
      {"Vehicle", "🚗", "Loan payment, insurance, fuel, registration, repairs"},
      {"Medical", "🏥", "Insurance premiums, Medicare, co-pays, prescriptions, dental, vision"},
      {"Other", "📋", "Catch-all for items that don't fit elsewhere"},
  };
  t.lifetimeTax = {
      "Income taxes (lifetime)", "Excludes IRMAA surcharges and ACA subsidy loss",
      "Lifetime total: federal, state, county, and city income tax, plus long-term capital gains tax, depreciation "
      "recapture, the 3.8% net investment income tax, and any early-withdrawal penalty. It does NOT include IRMAA "
      "Medicare surcharges or lost ACA premium subsidies — both are modeled as premiums rather than tax. That "
      "matters here, because this is exactly the kind of decision that can push income across an IRMAA bracket or "
      "an ACA cliff."};
  return t;
}

}  // namespace

// The static is built on the first call, and the language makes that safe when several threads
// arrive together. The reference stays valid until the program exits.
const EntryLabelTables& entryLabelTables() {
  static const EntryLabelTables tables = build();
  return tables;
}

// The match is exact and case-sensitive: "401k" gives "401(k)", while "401K" comes back as it is.
std::string bucketLabel(std::string_view bucket) {
  for (const BucketLabel& b : entryLabelTables().buckets)
    if (b.bucket == bucket) return b.label;
  return std::string(bucket);
}

// Worked example: "Food & Dining" writes "food", the space, ampersand and space only set gap, and
// the "D" then writes "-" before "d", giving "budget-cat-food-dining".
std::string budgetCategoryAnchor(std::string_view category) {
  std::string slug;
  bool gap = false;
  for (const char raw : category) {
    // Lower-cases A to Z by arithmetic, so the result doesn't depend on the locale. Bytes of
    // non-ASCII characters pass through unchanged and count as a gap below.
    const char c = raw >= 'A' && raw <= 'Z' ? static_cast<char>(raw - 'A' + 'a') : raw;
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      // The dash waits until another kept character arrives, which is why trailing punctuation
      // leaves none. The test on slug does the same for the start.
      if (gap && !slug.empty()) slug += '-';
      slug += c;
      gap = false;
    } else {
      gap = true;
    }
  }
  // A category without a single letter a to z or digit gives the bare prefix. Different categories
  // can also share an anchor: "A&B" and "a b" both end in "a-b".
  return "budget-cat-" + slug;
}

}  // namespace vel::health
