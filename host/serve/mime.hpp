#pragma once
#include <string>
#include <string_view>

namespace vel::host {

// The content type a file is served with, from its extension. WebKit runs module
// scripts, workers and wasm only when the type is right.
std::string mime_type_for(std::string_view path);

}  // namespace vel::host
