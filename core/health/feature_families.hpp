#pragma once
// The plan's feature families (rentals, vehicles, heirs and trusts, ...): which hold
// nothing, and why a family or feature is hidden from the screens. Hiding never
// changes what the projection computes.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plan/plan.gen.hpp"

namespace vel::health {

struct FeatureFamily {
  std::string_view id, label;
  bool (*inert)(const plan::Plan&);  // true when the family holds nothing
  std::vector<std::string_view> featureIds;
  std::optional<std::string_view> notModeledRule;  // the finding that reports the family missing
};

// The eleven families in registry order.
const std::vector<FeatureFamily>& featureFamilies();

enum class HiddenReason { agencyExcluded, youHidIt, notYours, simpleView };
std::string_view hiddenReasonText(HiddenReason reason);  // "agency-excluded", ...

struct HiddenFamily {
  const FeatureFamily* family;
  HiddenReason reason;
};

// Inert, and no current finding reports the family as missing.
bool isQuietlyHideable(const FeatureFamily& family, const plan::Plan& plan,
                       const std::vector<std::string>& findingCodes);
// The hidden families in registry order, each with the first reason that applies.
std::vector<HiddenFamily> hiddenFamilies(const plan::Plan& plan, const std::vector<std::string>& findingCodes);
// Every feature id of a hidden family with its family's reason, then the features the
// practice edition excludes.
std::map<std::string, HiddenReason> hiddenFeatureReasons(const plan::Plan& plan,
                                                         const std::vector<std::string>& findingCodes);
const FeatureFamily* familyForFeature(std::string_view featureId);
// The plan with the family shown again and answered "yes"; an unknown id changes nothing.
plan::Plan unhideFamily(plan::Plan plan, std::string_view familyId);

}  // namespace vel::health
