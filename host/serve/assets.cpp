#include "serve/assets.hpp"

#include <brotli/decode.h>
#include <sys/random.h>

#include <algorithm>

#include "serve/csp.hpp"
#include "serve/mime.hpp"
#include "util/base64.hpp"

namespace vel::host {

const EmbeddedAsset* AssetTable::find(std::string_view key) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                             [](const EmbeddedAsset& a, std::string_view k) { return a.key < k; });
  return it != entries_.end() && it->key == key ? &*it : nullptr;
}

namespace {

std::optional<std::string> expand_asset(const EmbeddedAsset& a) {
  std::string out(a.rawSize, '\0');
  size_t decoded = out.size();
  auto* dst = reinterpret_cast<uint8_t*>(out.data());
  if (BrotliDecoderDecompress(a.size, a.data, &decoded, dst) != BROTLI_DECODER_RESULT_SUCCESS || decoded != a.rawSize)
    return std::nullopt;
  return out;
}

}  // namespace

const std::optional<std::string>& AssetTable::kept(const EmbeddedAsset& a) const {
  Kept& k = kept_[static_cast<size_t>(&a - entries_.data())];
  std::call_once(k.once, [&] { k.body = expand_asset(a); });
  return k.body;
}

std::optional<std::string> AssetTable::get(std::string_view key) const {
  const EmbeddedAsset* a = find(key);
  if (!a) return std::nullopt;
  if (a->rawSize >= kKeptAssetSize) return kept(*a);
  return expand_asset(*a);
}

void AssetTable::expandInAdvance(std::string_view suffix) const {
  for (const EmbeddedAsset& a : entries_)
    if (a.rawSize >= kKeptAssetSize && a.key.ends_with(suffix)) kept(a);
}

std::vector<std::string> AssetTable::cspHashes(std::string_view) const {
  // The one page has no inline script or style of its own to hash.
  return {scriptHashes_.begin(), scriptHashes_.end()};
}

std::string_view strip_query(std::string_view path) {
  auto cut = path.find_first_of("?#");
  return cut == std::string_view::npos ? path : path.substr(0, cut);
}

std::string percent_decode(std::string_view text) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = hex(text[i + 1]), lo = hex(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string asset_key_for_path(std::string_view requestPath) {
  std::string_view path = strip_query(requestPath);
  if (!path.empty() && path.back() == '/') path.remove_suffix(1);
  std::string decoded = percent_decode(path);
  while (!decoded.empty() && decoded.front() == '/') decoded.erase(0, 1);
  if (decoded.empty()) decoded = "index.html";
  return "/" + decoded;
}

std::optional<ServedAsset> serve_asset(const AssetTable& table, std::string_view requestPath, const NonceSource& nonce,
                                       const DebugLog& debug) {
  std::string key = asset_key_for_path(requestPath);
  std::string served = key;
  if (!table.find(served)) {
    const std::string candidates[] = {key + ".html", key + "/index.html", "/index.html"};
    served.clear();
    for (const std::string& c : candidates) {
      if (debug) debug("asset " + key + " not found; fallback to " + c);
      if (table.find(c)) {
        served = c;
        break;
      }
    }
    if (served.empty()) return std::nullopt;
  }
  auto body = table.get(served);
  if (!body) return std::nullopt;
  ServedAsset out{served, std::move(*body), mime_type_for(served), {}};
  if (served.ends_with(".html")) {
    NoncedPage page = inject_nonces(out.body, nonce);
    out.body = std::move(page.html);
    out.contentSecurityPolicy = compose_csp(table.cspHashes(served), page.scriptNonces, page.styleNonces);
  }
  return out;
}

std::string random_nonce() {
  uint8_t bytes[16];
  size_t got = 0;
  while (got < sizeof bytes) {
    ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n > 0) got += static_cast<size_t>(n);
  }
  return base64_encode(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

}  // namespace vel::host
