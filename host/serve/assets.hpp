#pragma once
// The built interface carried inside the executable: one brotli stream per file,
// found by key ("/assets/index-….js"), expanded only when a window asks for it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vel::host {

struct EmbeddedAsset {
  std::string_view key;
  const uint8_t* data;  // brotli stream
  size_t size;
  size_t rawSize;
};

// Files of at least this size are expanded once and kept: expanding the core's module
// (11 MB) takes about 50 ms, which held the host's main loop at every request for it.
inline constexpr size_t kKeptAssetSize = 1u << 20;

class AssetTable {
public:
  // `entries` must be sorted by key (the generator writes them so).
  AssetTable(std::span<const EmbeddedAsset> entries, std::span<const std::string_view> scriptHashes)
      : entries_(entries), scriptHashes_(scriptHashes), kept_(std::make_unique<Kept[]>(entries.size())) {}

  const EmbeddedAsset* find(std::string_view key) const;
  // The file's bytes; nullopt when the key is missing or the stored stream is
  // damaged. A large file is expanded on its first request (or by expandInAdvance)
  // and copied from what was kept; the others are expanded each time.
  std::optional<std::string> get(std::string_view key) const;
  // Expands and keeps every large file whose key ends with `suffix`, so that the
  // first request finds it ready. Safe beside get() on other threads: a request for
  // a file being expanded waits for that expansion rather than making its own.
  void expandInAdvance(std::string_view suffix) const;
  // The page's own hashes (none for our one page) followed by every script hash.
  std::vector<std::string> cspHashes(std::string_view pageKey) const;

  std::span<const EmbeddedAsset> entries() const { return entries_; }
  std::span<const std::string_view> scriptHashes() const { return scriptHashes_; }

private:
  struct Kept {
    std::once_flag once;
    std::optional<std::string> body;  // nullopt: the stored stream is damaged
  };
  const std::optional<std::string>& kept(const EmbeddedAsset& a) const;

  std::span<const EmbeddedAsset> entries_;
  std::span<const std::string_view> scriptHashes_;
  std::unique_ptr<Kept[]> kept_;
};

// The table generated from dist/ at build time.
const AssetTable& embedded_assets();

// "/index.html?window=notes#x" → "/index.html".
std::string_view strip_query(std::string_view path);

// Decodes %XX escapes; a malformed escape stays as written.
std::string percent_decode(std::string_view text);

// The key a request path names: one trailing "/" dropped, escapes decoded, a
// leading "/"; an empty path names "/index.html".
std::string asset_key_for_path(std::string_view requestPath);

struct ServedAsset {
  std::string key;
  std::string body;
  std::string contentType;
  std::string contentSecurityPolicy;  // set for pages only
};

using NonceSource = std::function<std::string()>;
using DebugLog = std::function<void(const std::string&)>;

// Serves one request path with the fallbacks (".html", "/index.html", then
// "index.html"); pages get fresh nonces and their policy. nullopt: nothing to serve.
std::optional<ServedAsset> serve_asset(const AssetTable& table, std::string_view requestPath, const NonceSource& nonce,
                                       const DebugLog& debug = {});

// A nonce from the system's random source (128 bits, base64).
std::string random_nonce();

}  // namespace vel::host
