#include <exception>

#include "refdata/manifest.hpp"
#include "refdata/store.hpp"

namespace vel::refdata {

RefDataParse parseRefData(const Json& input) {
  RefDataParse out;
  if (!input.is_object()) {
    out.issues.push_back({{}, "Expected object, received " + std::string(input.type_name())});
    return out;
  }
  static const std::vector<std::string> required = {"taxYear", "manifest", "federal", "states", "irmaa", "rmd",
                                                    "colaCpi", "lifeExpectancy", "costOfLiving", "modestBudget"};
  for (const auto& key : required)
    if (!input.contains(key)) out.issues.push_back({{key}, "Required"});
  if (!out.issues.empty()) return out;
  Json value = Json::object();
  value["taxYear"] = input.at("taxYear");
  value["manifest"] = input.at("manifest");
  for (const auto& domain : refDataDomains())
    if (input.contains(domain)) value[domain] = input.at(domain);
  try {
    out.issues = crossFieldIssues(value);
  } catch (const std::exception&) {
    out.issues.push_back({{}, "A field has the wrong type"});
  }
  if (out.issues.empty()) out.value = std::move(value);
  return out;
}

}  // namespace vel::refdata
