#pragma once
// Small builders of the replies the bindings return.

#include <utility>

#include "lib/json.hpp"

namespace vel::bindings {

// {key: v}: a reply with one field.
inline Json one(const char* key, Json v) {
  Json out = Json::object();
  out[key] = std::move(v);
  return out;
}

}  // namespace vel::bindings
