#include "serve/csp.hpp"

#include <cctype>
#include <utility>

#include "app/manifest.hpp"

namespace vel::host {
namespace {

using Directive = std::pair<std::string, std::vector<std::string>>;

std::vector<Directive> configured_policy() {
  const std::string asset = std::string(kAssetScheme) + ":";
  const std::string assetOrigin = std::string(kAssetOrigin);
  const std::string ipcOrigin = std::string(kIpcOrigin);
  return {
      {"default-src", {"'self'"}},
      {"script-src", {"'self'", "'wasm-unsafe-eval'"}},
      {"style-src", {"'self'", "'unsafe-inline'"}},
      {"img-src", {"'self'", "data:", asset, assetOrigin}},
      {"media-src", {"'self'", asset, assetOrigin}},
      {"font-src", {"'self'", "data:"}},
      {"connect-src", {"'self'", "ipc:", ipcOrigin, "data:", "blob:"}},
      {"worker-src", {"'self'", "blob:"}},
      {"object-src", {"'none'"}},
      {"base-uri", {"'self'"}},
      {"frame-ancestors", {"'none'"}},
  };
}

std::string render(const std::vector<Directive>& policy) {
  std::string out;
  for (const auto& [name, sources] : policy) {
    if (!out.empty()) out += "; ";
    out += name;
    for (const std::string& s : sources) out += " " + s;
  }
  return out;
}

}  // namespace

std::string base_csp() { return render(configured_policy()); }

std::string compose_csp(const std::vector<std::string>& scriptHashes, const std::vector<std::string>& scriptNonces,
                        const std::vector<std::string>& styleNonces) {
  auto policy = configured_policy();
  for (auto& [name, sources] : policy) {
    if (name == "script-src") {
      for (const std::string& n : scriptNonces) sources.push_back("'nonce-" + n + "'");
      sources.insert(sources.end(), scriptHashes.begin(), scriptHashes.end());
    } else if (name == "style-src") {
      for (const std::string& n : styleNonces) sources.push_back("'nonce-" + n + "'");
    }
  }
  return render(policy);
}

NoncedPage inject_nonces(std::string_view html, const std::function<std::string()>& makeNonce) {
  NoncedPage page;
  size_t from = 0;
  while (true) {
    size_t at = html.find(kNoncePlaceholder, from);
    if (at == std::string_view::npos) break;
    page.html.append(html.substr(from, at - from));
    size_t open = html.rfind('<', at);
    std::string tag;
    for (size_t i = open == std::string_view::npos ? at : open + 1;
         i < at && std::isalpha(static_cast<unsigned char>(html[i])); ++i)
      tag += static_cast<char>(std::tolower(static_cast<unsigned char>(html[i])));
    std::string nonce = makeNonce();
    (tag == "style" || tag == "link" ? page.styleNonces : page.scriptNonces).push_back(nonce);
    page.html += nonce;
    from = at + kNoncePlaceholder.size();
  }
  page.html.append(html.substr(from));
  return page;
}

}  // namespace vel::host
