#include "plan/identity.hpp"

namespace vel::plan {

std::string derivePersonId(std::string_view id, std::string_view name, std::string_view dateOfBirth) {
  std::string joined(id);
  joined += '\0';
  joined += name;
  joined += '\0';
  joined += dateOfBirth;
  uint32_t h = fnv1a32Utf16(joined);
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string digits;
  do {
    digits.insert(digits.begin(), kDigits[h % 36]);
    h /= 36;
  } while (h > 0);
  while (digits.size() < 7) digits.insert(digits.begin(), '0');
  return "p-" + digits;
}

std::string jsText(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return "null";
  if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
  if (value.is_number()) return jsNumberText(value.get<double>());
  if (value.is_array()) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
      if (i) out += ',';
      if (!value[i].is_null()) out += jsText(value[i]);
    }
    return out;
  }
  if (value.is_object()) return "[object Object]";
  return "undefined";
}

}  // namespace vel::plan
