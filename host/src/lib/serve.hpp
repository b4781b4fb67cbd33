#pragma once
// Answers the requests of a window's page on the host's scheme.
#include "lib/assets.hpp"
#include "platform/platform.hpp"

namespace vel::host {

platform::SchemeResponse serve_page_request(const AssetTable& table, const platform::SchemeRequest& request,
                                            const NonceSource& nonce, const DebugLog& debug);

}  // namespace vel::host
