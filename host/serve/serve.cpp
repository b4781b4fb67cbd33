#include "serve/serve.hpp"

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

#include <fstream>
#include <sstream>

#include "serve/mime.hpp"

namespace vel::host {

// The pictures and clips of the user's own courses, and those of each installed App
// Course version (kept beside its text, one folder per id@version); nothing else of
// the supplemental folder, such as an install still being written, is served.
const CommandScope& course_media_scope() {
  static const CommandScope scope{
      {{ScopeEntry::Kind::Path, "$APPDATA/training-courses/images/**"},
       {ScopeEntry::Kind::Path, "$APPDATA/training-courses/audio/**"},
       {ScopeEntry::Kind::Path, "$APPDATA/training-courses/supplemental/assets/*/images/**"},
       {ScopeEntry::Kind::Path, "$APPDATA/training-courses/supplemental/assets/*/audio/**"}},
      {}};
  return scope;
}

platform::SchemeResponse serve_course_media(const platform::SchemeRequest& request, const ScopeVariables& vars) {
  platform::SchemeResponse res;
  std::string path = percent_decode(strip_query(request.path));
  // Links and ".." are resolved before the scope sees the path.
  auto target = canonical_target(path);
  if (!target || !path_admitted(*target, {&course_media_scope()}, vars)) {
    res.status = 403;
    res.error = "The file is outside the course media folders.";
    return res;
  }
  std::ifstream in(*target, std::ios::binary);
  if (!in) {
    res.status = 404;
    res.error = "The course media file was not found.";
    return res;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  res.body = bytes.str();
  res.contentType = mime_type_for(*target);
  res.headers.emplace_back("Access-Control-Allow-Origin", std::string("vel://localhost"));
  return res;
}

}  // namespace vel::host
