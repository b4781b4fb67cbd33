#include "refdata/manifest.hpp"

#include <algorithm>

#include "lib/error.hpp"

namespace vel::refdata {

const std::vector<std::string>& refDataDomains() {
  static const std::vector<std::string> domains = {"federal",
                                                   "states",
                                                   "irmaa",
                                                   "rmd",
                                                   "colaCpi",
                                                   "lifeExpectancy",
                                                   "costOfLiving",
                                                   "modestBudget",
                                                   "parameters",
                                                   "awiSeries",
                                                   "medicaidStandards",
                                                   "ltcByState",
                                                   "homeCareWageByState"};
  return domains;
}

std::vector<int64_t> implementedShapes(std::string_view domain) {
  const auto& domains = refDataDomains();
  if (std::find(domains.begin(), domains.end(), domain) == domains.end()) return {};
  return {1};
}

namespace {

std::vector<int64_t> versionParts(std::string_view version) {
  version = version.substr(0, version.find('-'));
  std::vector<int64_t> parts;
  size_t start = 0;
  while (true) {
    const size_t dot = version.find('.', start);
    const std::string_view part =
        version.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    // Number("") is 0 and a part with anything but digits is NaN, counted as 0.
    int64_t value = 0;
    bool numeric = !part.empty() && part.size() <= 15;
    for (char c : part) numeric = numeric && c >= '0' && c <= '9';
    if (numeric)
      for (char c : part) value = value * 10 + (c - '0');
    parts.push_back(value);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts;
}

std::string joinShapes(const std::vector<int64_t>& shapes) {
  std::string out;
  for (size_t i = 0; i < shapes.size(); ++i) {
    if (i) out += ", ";
    out += std::to_string(shapes[i]);
  }
  return out;
}

}  // namespace

int compareAppVersions(std::string_view a, std::string_view b) {
  const auto pa = versionParts(a), pb = versionParts(b);
  for (size_t i = 0; i < std::max(pa.size(), pb.size()); ++i) {
    const int64_t x = i < pa.size() ? pa[i] : 0, y = i < pb.size() ? pb[i] : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

std::vector<ManifestProblem> checkManifestCompatibility(std::string_view minAppVersion,
                                                        const std::vector<std::pair<std::string, int64_t>>& shapes,
                                                        std::string_view appVersion) {
  std::vector<ManifestProblem> problems;
  if (compareAppVersions(appVersion, minAppVersion) < 0) {
    ManifestProblem p{};
    p.kind = ManifestProblem::Kind::AppTooOld;
    p.minAppVersion = std::string(minAppVersion);
    p.appVersion = std::string(appVersion);
    problems.push_back(std::move(p));
  }
  for (const auto& [domain, declared] : shapes) {
    const auto implemented = implementedShapes(domain);
    if (implemented.empty()) {
      ManifestProblem p{};
      p.kind = ManifestProblem::Kind::UnknownDomain;
      p.domain = domain;
      p.declared = declared;
      problems.push_back(std::move(p));
    } else if (std::find(implemented.begin(), implemented.end(), declared) == implemented.end()) {
      ManifestProblem p{};
      p.kind = ManifestProblem::Kind::UnimplementedShape;
      p.domain = domain;
      p.declared = declared;
      p.implemented = implemented;
      problems.push_back(std::move(p));
    }
  }
  return problems;
}

std::string describeProblem(const ManifestProblem& p) {
  switch (p.kind) {
    case ManifestProblem::Kind::AppTooOld:
      return "This data was published for version " + p.minAppVersion + " or later, and this app is version " +
             p.appVersion + ". Update the app, then import it again.";
    case ManifestProblem::Kind::UnknownDomain:
      return "This data includes \"" + p.domain +
             "\", which this version of the app does not know about. It was published for a newer version.";
    case ManifestProblem::Kind::UnimplementedShape:
      return "The \"" + p.domain +
             "\" rules in this data are structured in a way this app cannot apply (it declares layout " +
             std::to_string(p.declared) + "; this app reads " + joinShapes(p.implemented) +
             "). This usually means the data was published for a newer version of the app.";
  }
  return {};
}

std::optional<std::string> describeCompatibilityProblems(const std::vector<ManifestProblem>& problems) {
  if (problems.empty()) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < problems.size(); ++i) {
    if (i) out += ' ';
    out += describeProblem(problems[i]);
  }
  return out;
}

Json toJson(const ManifestProblem& p) {
  Json out = Json::object();
  switch (p.kind) {
    case ManifestProblem::Kind::AppTooOld:
      out["kind"] = "app-too-old";
      out["minAppVersion"] = p.minAppVersion;
      out["appVersion"] = p.appVersion;
      break;
    case ManifestProblem::Kind::UnknownDomain:
      out["kind"] = "unknown-domain";
      out["domain"] = p.domain;
      out["declared"] = p.declared;
      break;
    case ManifestProblem::Kind::UnimplementedShape:
      out["kind"] = "unimplemented-shape";
      out["domain"] = p.domain;
      out["declared"] = p.declared;
      out["implemented"] = p.implemented;
      break;
  }
  return out;
}

ManifestProblem manifestProblemFromJson(const Json& v) {
  const auto text = [&](const char* key) {
    auto it = v.find(key);
    if (it == v.end() || !it->is_string())
      throw Error(std::string("A compatibility problem lacks its \"") + key + "\".");
    return it->get<std::string>();
  };
  const auto integer = [&](const char* key) {
    auto it = v.find(key);
    if (it == v.end() || !it->is_number_integer())
      throw Error(std::string("A compatibility problem lacks its \"") + key + "\".");
    return it->get<int64_t>();
  };
  if (!v.is_object()) throw Error("A compatibility problem must be an object.");
  const std::string kind = text("kind");
  ManifestProblem p{};
  if (kind == "app-too-old") {
    p.kind = ManifestProblem::Kind::AppTooOld;
    p.minAppVersion = text("minAppVersion");
    p.appVersion = text("appVersion");
  } else if (kind == "unknown-domain") {
    p.kind = ManifestProblem::Kind::UnknownDomain;
    p.domain = text("domain");
    p.declared = integer("declared");
  } else if (kind == "unimplemented-shape") {
    p.kind = ManifestProblem::Kind::UnimplementedShape;
    p.domain = text("domain");
    p.declared = integer("declared");
    auto it = v.find("implemented");
    if (it == v.end() || !it->is_array()) throw Error("A compatibility problem lacks its \"implemented\".");
    for (const auto& n : *it) {
      if (!n.is_number_integer()) throw Error("A compatibility problem lacks its \"implemented\".");
      p.implemented.push_back(n.get<int64_t>());
    }
  } else {
    throw Error("\"" + kind + "\" is not a kind of compatibility problem.");
  }
  return p;
}

}  // namespace vel::refdata
