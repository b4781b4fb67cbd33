// Small functions that prove the boundary works end to end and let tests compare
// the core's JSON text with JavaScript's.
#include "bindings/registry.hpp"

namespace vel::bindings {
namespace {

Json coreInfo(const Json&) {
  Json out = Json::object();
  out["name"] = "velcore";
  out["version"] = "1.13.0";
  return out;
}

// {"values": [numbers…]} → {"texts": [JavaScript's String(n) for each]}
Json numberTexts(const Json& args) {
  Json texts = Json::array();
  for (const auto& v : args.at("values")) texts.push_back(jsNumberText(v.get<double>()));
  Json out = Json::object();
  out["texts"] = std::move(texts);
  return out;
}

// {"value": any, "indent"?: n} → {"text": JSON.stringify(value, null, indent)}
Json jsonText(const Json& args) {
  const int indent = args.contains("indent") ? args.at("indent").get<int>() : -1;
  Json out = Json::object();
  out["text"] = toJsonText(args.at("value"), indent);
  return out;
}

}  // namespace

VEL_EXPORT("coreInfo", coreInfo);
VEL_EXPORT("numberTexts", numberTexts);
VEL_EXPORT("jsonText", jsonText);

}  // namespace vel::bindings
