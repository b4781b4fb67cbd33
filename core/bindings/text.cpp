// Number and money text as the interface asks for it, so the page and the core's
// own sentences read alike.
#include <algorithm>
#include <cmath>

#include "bindings/registry.hpp"
#include "lib/content_hash.hpp"
#include "lib/error.hpp"
#include "lib/text.hpp"

namespace vel {

namespace {

double numberArg(const Json& args, const char* key, double fallback) {
  auto it = args.find(key);
  if (it == args.end() || it->is_null()) return fallback;
  if (!it->is_number()) throw Error(std::string("The argument ") + key + " must be a number.");
  return it->get<double>();
}

int digitsArg(const Json& args, const char* key, int fallback) {
  const double d = numberArg(args, key, fallback);
  if (!(d >= 0 && d <= 20) || std::floor(d) != d) throw Error(std::string("The argument ") + key + " must be 0 to 20.");
  return static_cast<int>(d);
}

// {"values": [n], "minimumFractionDigits"?, "maximumFractionDigits"?} → {"texts"}
Json formatNumberExport(const Json& args) {
  const int lo = digitsArg(args, "minimumFractionDigits", 0);
  const int hi = digitsArg(args, "maximumFractionDigits", std::max(lo, 3));
  Json texts = Json::array();
  for (const auto& v : args.at("values")) texts.push_back(formatNumber(v.get<double>(), lo, hi));
  return Json{{"texts", texts}};
}

// {"values": [n], "fractionDigits"?} → {"texts"}
Json formatMoneyExport(const Json& args) {
  const int digits = digitsArg(args, "fractionDigits", 0);
  Json texts = Json::array();
  for (const auto& v : args.at("values")) texts.push_back(formatMoney(v.get<double>(), digits));
  return Json{{"texts", texts}};
}

}  // namespace

VEL_EXPORT("formatNumber", formatNumberExport);
VEL_EXPORT("formatMoney", formatMoneyExport);

namespace {

// {"text": "..."} → {"hash": "1a47e90b:3"}
Json contentHashExport(const Json& args) {
  Json out = Json::object();
  out["hash"] = contentHash(args.at("text").get_ref<const std::string&>());
  return out;
}

}  // namespace

VEL_EXPORT("contentHash", contentHashExport);
}  // namespace vel
