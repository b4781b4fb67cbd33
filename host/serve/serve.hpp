#pragma once
// Answers the requests of a window's page on the host's scheme.
#include "platform/platform.hpp"
#include "serve/assets.hpp"

namespace vel::host {

platform::SchemeResponse serve_page_request(const AssetTable& table, const platform::SchemeRequest& request,
                                            const NonceSource& nonce, const DebugLog& debug);

}  // namespace vel::host

#include "access/scope.hpp"

namespace vel::host {

// The asset protocol: custom course images and narration audio from the
// application-data folder, and nothing else on disk. The request path is the
// file's absolute path, percent-encoded.
platform::SchemeResponse serve_course_media(const platform::SchemeRequest& request, const ScopeVariables& vars);

const CommandScope& course_media_scope();

}  // namespace vel::host
