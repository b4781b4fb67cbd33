#pragma once
// What this app can read of a bundle's manifest, and the sentences that explain a
// bundle it cannot use.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/json.hpp"

namespace vel::refdata {

// The app's own version, against which minAppVersion is compared.
inline constexpr std::string_view kAppVersion = "1.13.0";

// The thirteen domain keys in their fixed order.
const std::vector<std::string>& refDataDomains();

// The layouts this app reads for a domain (empty for a domain it does not know).
std::vector<int64_t> implementedShapes(std::string_view domain);

// −1, 0 or 1. A pre-release suffix ("-beta") is ignored; missing parts count as 0
// and a part that is not a number counts as 0.
int compareAppVersions(std::string_view a, std::string_view b);

struct ManifestProblem {
  enum class Kind { AppTooOld, UnknownDomain, UnimplementedShape };
  Kind kind;
  std::string minAppVersion, appVersion;  // app-too-old
  std::string domain;                     // unknown-domain, unimplemented-shape
  int64_t declared = 0;
  std::vector<int64_t> implemented;  // unimplemented-shape
};

// The manifest's parts the check reads: minAppVersion and the shapes in the
// manifest's own key order.
std::vector<ManifestProblem> checkManifestCompatibility(std::string_view minAppVersion,
                                                        const std::vector<std::pair<std::string, int64_t>>& shapes,
                                                        std::string_view appVersion = kAppVersion);

std::string describeProblem(const ManifestProblem& problem);
// Each problem's sentence in order, joined by single spaces; nullopt for none.
std::optional<std::string> describeCompatibilityProblems(const std::vector<ManifestProblem>& problems);

Json toJson(const ManifestProblem& problem);
// Reads a problem written by toJson; raises vel::Error on anything else.
ManifestProblem manifestProblemFromJson(const Json& value);

}  // namespace vel::refdata
