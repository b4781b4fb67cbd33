#include "refdata/store.hpp"

namespace vel::refdata {

RefDataParse parseRefDataBundle(const Json& input) {
  RefDataParse out;
  schema::Context ctx;
  RefData value;
  parseRefData(input, value, ctx);
  out.issues = std::move(ctx.issues);
  if (out.issues.empty()) out.typed = std::move(value);
  return out;
}

std::string describeIssues(const schema::Issues& issues) {
  std::string out;
  for (size_t i = 0; i < issues.size() && i < 3; ++i)
    out += (i ? "; " : "") + schema::pathText(issues[i].path) + ": " + issues[i].message;
  return out;
}

}  // namespace vel::refdata
