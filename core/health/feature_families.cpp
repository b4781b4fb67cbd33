/*
 * Decides which feature families to hide for a plan and gives the reason for each. A fixed table
 * pairs each family with a test for having no data, the features it covers and, for some, a rule
 * code. hiddenFamilies runs every family through the checks in order of precedence, and
 * hiddenFeatureReasons spreads the outcome over the feature ids. unhideFamily returns a plan
 * changed so that the household's own choices no longer hide a family.
 */
#include "health/feature_families.hpp"

#include <algorithm>

namespace vel::health {
namespace {

// These two are hidden whatever the plan, the household's choices or the detail level say.
bool isAgencyExcluded(std::string_view id) { return id == "easy-cash-flow" || id == "payment-types"; }

// Null when the household has stated nothing, which callers treat differently from a no. The
// pointer looks into the plan, so it must not outlive it.
const plan::FamilyIntent* intentOf(const plan::Plan& p, std::string_view id) {
  return p.settings.familyIntent.find(id);
}

bool userHid(const plan::Plan& p, std::string_view id) {
  const auto& hidden = p.settings.hiddenFamilies;
  return std::find(hidden.begin(), hidden.end(), id) != hidden.end();
}

}  // namespace

const std::vector<FeatureFamily>& featureFamilies() {
  using P = const plan::Plan&;
  // Each row holds the id, label, no-data test, feature ids and optional rule code. The table is
  // built once and never changed, which matters because HiddenFamily and familyForFeature hand out
  // pointers to its rows. A family without feature ids, such as insurance, can be hidden itself
  // but adds nothing to the feature map.
  static const std::vector<FeatureFamily> kFamilies = {
      {"rental", "Rental property", [](P p) { return p.rentals.empty(); }, {"rental"}, std::nullopt},
      {"equity-comp", "Equity compensation", [](P p) { return p.equityGrants.empty(); }, {"equity-comp"}, std::nullopt},
      {"vehicles",
       "Vehicles",
       [](P p) { return p.vehicles.empty() && p.vehicleExpenses.empty(); },
       {"vehicle"},
       std::nullopt},
      {"education",
       "Children & education",
       [](P p) { return p.children.empty(); },
       {"children-education"},
       std::nullopt},
      {"estate",
       "Heirs & trusts",
       [](P p) { return p.heirs.empty() && p.trusts.empty() && p.lifetimeGifts.empty(); },
       {"heirs-trusts"},
       std::nullopt},
      {"housing",
       "Housing",
       [](P p) { return p.homes.empty() && !p.rentedHome; },
       {"housing"},
       "R39_NO_HOUSING_COST_MODELED"},
      {"survivor",
       "Survivor scenario",
       [](P p) { return !p.retirement.survivorScenario; },
       {"survivor-stress"},
       "G14_NO_SURVIVOR_SCENARIO"},
      {"medical",
       "Medical & Medicare",
       [](P p) { return p.medical.combined.empty() && p.medical.individual1.empty() && p.medical.individual2.empty(); },
       {"medical"},
       "R29_MEDICARE_AGE_NO_PREMIUMS"},
      {"insurance",
       "Insurance policies",
       [](P p) { return p.policies.empty() && p.termLife.empty(); },
       {},
       std::nullopt},
      {"easy-cash-flow",
       "Easy Cash Flow",
       [](P p) { return p.quickTrack.ledgerEntries.empty(); },
       {"quick-track", "chart-ecf-income-expense", "chart-ecf-card-spend", "chart-ecf-weekly-balances"},
       std::nullopt},
      {"payment-types",
       "Payment Types",
       [](P p) { return p.accounts.cards.empty() && p.accounts.bankAccounts.empty() && p.accounts.cardGroups.empty(); },
       {"payment-types"},
       std::nullopt},
  };
  return kFamilies;
}

std::string_view hiddenReasonText(HiddenReason reason) {
  switch (reason) {
    case HiddenReason::agencyExcluded: return "agency-excluded";
    case HiddenReason::youHidIt: return "you-hid-it";
    case HiddenReason::notYours: return "not-yours";
    case HiddenReason::simpleView: return "simple-view";
  }
  // Reached only by a value outside the enum; the switch has no default, so compilers can warn
  // when a new reason is left out.
  return "";
}

// A family that holds data is never hidden quietly. One without data stays visible if its rule has
// fired: with no home and R39_NO_HOUSING_COST_MODELED among the findings, housing is kept, because
// the gap itself is worth showing.
bool isQuietlyHideable(const FeatureFamily& family, const plan::Plan& p, const std::vector<std::string>& findingCodes) {
  if (!family.inert(p)) return false;
  return !family.notModeledRule ||
         std::find(findingCodes.begin(), findingCodes.end(), *family.notModeledRule) == findingCodes.end();
}

// The first check that applies gives the reason. A family the user hid is hidden even when it has
// data, whereas a stated no or the simple view only hides one that passes isQuietlyHideable. A
// stated yes rules out both of those.
std::vector<HiddenFamily> hiddenFamilies(const plan::Plan& p, const std::vector<std::string>& findingCodes) {
  std::vector<HiddenFamily> out;
  for (const FeatureFamily& family : featureFamilies()) {
    if (isAgencyExcluded(family.id)) {
      out.push_back({&family, HiddenReason::agencyExcluded});
    } else if (userHid(p, family.id)) {
      out.push_back({&family, HiddenReason::youHidIt});
    } else if (const plan::FamilyIntent* intent = intentOf(p, family.id);
               (!intent || *intent != plan::FamilyIntent::yes) && isQuietlyHideable(family, p, findingCodes)) {
      // A no hides the family at any detail level; without a stated intent only the simple view
      // does.
      if (intent && *intent == plan::FamilyIntent::no) out.push_back({&family, HiddenReason::notYours});
      else if (p.settings.detailLevel == plan::DetailLevel::simple) out.push_back({&family, HiddenReason::simpleView});
    }
  }
  return out;
}

std::map<std::string, HiddenReason> hiddenFeatureReasons(const plan::Plan& p,
                                                         const std::vector<std::string>& findingCodes) {
  std::map<std::string, HiddenReason> out;
  for (const HiddenFamily& hidden : hiddenFamilies(p, findingCodes))
    for (std::string_view id : hidden.family->featureIds) out[std::string(id)] = hidden.reason;
  // Runs after the first pass so that agencyExcluded wins should another family ever list the same
  // feature.
  for (const FeatureFamily& family : featureFamilies())
    if (isAgencyExcluded(family.id))
      for (std::string_view id : family.featureIds) out[std::string(id)] = HiddenReason::agencyExcluded;
  // These two features belong to no family in the table, so they are added by hand.
  out["app-settings"] = HiddenReason::agencyExcluded;
  out["plan-assumptions"] = HiddenReason::agencyExcluded;
  return out;
}

// Returns the first family that lists the feature, and null for one outside the table, such as
// "app-settings".
const FeatureFamily* familyForFeature(std::string_view featureId) {
  for (const FeatureFamily& family : featureFamilies())
    if (std::find(family.featureIds.begin(), family.featureIds.end(), featureId) != family.featureIds.end())
      return &family;
  return nullptr;
}

plan::Plan unhideFamily(plan::Plan p, std::string_view familyId) {
  const auto& families = featureFamilies();
  // An unknown id returns the plan as it came, so no stray intent is stored.
  if (std::none_of(families.begin(), families.end(), [&](const FeatureFamily& f) { return f.id == familyId; }))
    return p;
  // Both changes are needed. Clearing the hidden entry alone would let an earlier no, or the
  // simple view, hide an empty family again; the yes prevents that. A family excluded by
  // isAgencyExcluded stays hidden even so, as that check comes first.
  std::erase(p.settings.hiddenFamilies, std::string(familyId));
  p.settings.familyIntent.set(std::string(familyId), plan::FamilyIntent::yes);
  return p;
}

}  // namespace vel::health
