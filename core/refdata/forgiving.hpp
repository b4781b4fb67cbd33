#pragma once
// Reference-data records handed in as JSON by callers that have always been
// forgiving (the boundary's explicit tables, small records written by tests): a
// null is an absent field, and a field missing or of the wrong kind keeps the
// record's zero value instead of refusing the record. Bundles themselves are
// checked whole by the schema when they are loaded (store.hpp).
#include "lib/json.hpp"
#include "schema/runtime.hpp"

namespace vel::refdata {

inline Json withoutNulls(const Json& j) {
  if (j.is_object()) {
    Json out = Json::object();
    for (auto it = j.begin(); it != j.end(); ++it)
      if (!it.value().is_null()) out[it.key()] = withoutNulls(it.value());
    return out;
  }
  if (j.is_array()) {
    Json out = Json::array();
    for (const auto& e : j) out.push_back(withoutNulls(e));
    return out;
  }
  return j;
}

template <class T>
T readForgiving(const Json& j) {
  T out{};
  schema::Context ctx;
  parseValue(withoutNulls(j), out, ctx);
  return out;
}

}  // namespace vel::refdata
