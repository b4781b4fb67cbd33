#include "lib/serve.hpp"

namespace vel::host {

platform::SchemeResponse serve_page_request(const AssetTable& table, const platform::SchemeRequest& request,
                                            const NonceSource& nonce, const DebugLog& debug) {
  platform::SchemeResponse res;
  auto asset = serve_asset(table, request.path, nonce, debug);
  if (!asset) {
    res.status = 404;
    res.error = "The page asset " + asset_key_for_path(request.path) + " is not part of this program.";
    return res;
  }
  res.contentType = asset->contentType;
  res.body = std::move(asset->body);
  if (!asset->contentSecurityPolicy.empty())
    res.headers.emplace_back("Content-Security-Policy", asset->contentSecurityPolicy);
  // Module scripts and workers are fetched in CORS mode.
  res.headers.emplace_back("Access-Control-Allow-Origin", "*");
  res.headers.emplace_back("Cache-Control", "no-cache");
  return res;
}

}  // namespace vel::host
