// The embedded interface: lookup, fallbacks, page policy and script hashes.
#include <brotli/encode.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "serve/assets.hpp"
#include "serve/csp.hpp"
#include "util/base64.hpp"

namespace vel::host {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string sha256Base64(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_sha256(), nullptr);
  return base64_encode(std::string_view(reinterpret_cast<char*>(digest), len));
}

// A small table built the way the generator builds it.
class FixtureTable {
public:
  explicit FixtureTable(std::vector<std::pair<std::string, std::string>> files) {
    std::sort(files.begin(), files.end());
    for (auto& [key, raw] : files) {
      std::string out(BrotliEncoderMaxCompressedSize(raw.size()) + 64, '\0');
      size_t size = out.size();
      BrotliEncoderCompress(5, 22, BROTLI_MODE_GENERIC, raw.size(), reinterpret_cast<const uint8_t*>(raw.data()), &size,
                            reinterpret_cast<uint8_t*>(out.data()));
      out.resize(size);
      keys_.push_back(key);
      blobs_.push_back(std::move(out));
      rawSizes_.push_back(raw.size());
    }
    for (size_t i = 0; i < keys_.size(); ++i)
      entries_.push_back(
          {keys_[i], reinterpret_cast<const uint8_t*>(blobs_[i].data()), blobs_[i].size(), rawSizes_[i]});
    hashes_ = {"'sha256-fixture'"};
    table_ = std::make_unique<AssetTable>(entries_, hashes_);
  }
  const AssetTable& table() const { return *table_; }

private:
  std::vector<std::string> keys_, blobs_;
  std::vector<size_t> rawSizes_;
  std::vector<EmbeddedAsset> entries_;
  std::vector<std::string_view> hashes_;
  std::unique_ptr<AssetTable> table_;
};

const char* kPage =
    "<!doctype html><html><head><style nonce=\"__VEL_NONCE__\">body{}</style></head>"
    "<body><div id=\"root\"></div><script nonce=\"__VEL_NONCE__\" type=\"module\"></script></body></html>";

FixtureTable& fixture() {
  static FixtureTable t({{"/index.html", kPage},
                         {"/about.html", "<p>about</p>"},
                         {"/docs/index.html", "<p>docs</p>"},
                         {"/assets/app-12345678.js", "console.log(1)"},
                         {"/assets/core-12345678.wasm", std::string("\0asm\1\0\0\0", 8)},
                         {"/fonts/Quicksand-Bold.woff2", "wOF2-bytes"},
                         {"/a b.txt", "space"}});
  return t;
}

std::string counterNonce() {
  static int n = 0;
  return "n" + std::to_string(++n);
}

TEST(AssetServing, FindsKeysAndFallsBackInOrder) {
  struct Case {
    const char* request;
    const char* served;
    const char* contentType;
  };
  const Case cases[] = {
      {"/", "/index.html", "text/html; charset=utf-8"},
      {"", "/index.html", "text/html; charset=utf-8"},
      {"/index.html?window=notes", "/index.html", "text/html; charset=utf-8"},
      {"/?window=notes#top", "/index.html", "text/html; charset=utf-8"},
      {"/projection", "/index.html", "text/html; charset=utf-8"},
      {"/about", "/about.html", "text/html; charset=utf-8"},
      {"/docs/", "/docs/index.html", "text/html; charset=utf-8"},
      {"/docs", "/docs/index.html", "text/html; charset=utf-8"},
      {"/assets/app-12345678.js", "/assets/app-12345678.js", "text/javascript; charset=utf-8"},
      {"/assets/core-12345678.wasm", "/assets/core-12345678.wasm", "application/wasm"},
      {"/fonts/Quicksand-Bold.woff2", "/fonts/Quicksand-Bold.woff2", "font/woff2"},
      {"/fonts/Quicksand%2DBold.woff2", "/fonts/Quicksand-Bold.woff2", "font/woff2"},
      {"/a%20b.txt", "/a b.txt", "text/plain; charset=utf-8"},
      {"//fonts/Quicksand-Bold.woff2", "/fonts/Quicksand-Bold.woff2", "font/woff2"},
  };
  for (const Case& c : cases) {
    auto served = serve_asset(fixture().table(), c.request, counterNonce);
    ASSERT_TRUE(served) << c.request;
    EXPECT_EQ(served->key, c.served) << c.request;
    EXPECT_EQ(served->contentType, c.contentType) << c.request;
    EXPECT_EQ(served->contentSecurityPolicy.empty(), !std::string(c.served).ends_with(".html")) << c.request;
  }
  auto font = serve_asset(fixture().table(), "/fonts/Quicksand-Bold.woff2", counterNonce);
  EXPECT_EQ(font->body, "wOF2-bytes");
}

TEST(AssetServing, NotesEachFallbackAndFailsWithoutAnIndex) {
  std::vector<std::string> log;
  serve_asset(fixture().table(), "/projection", counterNonce, [&](const std::string& l) { log.push_back(l); });
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0], "asset /projection not found; fallback to /projection.html");
  EXPECT_EQ(log[1], "asset /projection not found; fallback to /projection/index.html");
  EXPECT_EQ(log[2], "asset /projection not found; fallback to /index.html");

  FixtureTable noIndex(std::vector<std::pair<std::string, std::string>>{{"/fonts/a.woff2", "x"}});
  EXPECT_FALSE(serve_asset(noIndex.table(), "/missing", counterNonce));
  EXPECT_FALSE(serve_asset(noIndex.table(), "/", counterNonce));
}

TEST(AssetServing, DamagedStreamIsNotServed) {
  static const uint8_t garbage[] = {0xff, 0xfe, 0xfd, 0x00, 0x13};
  EmbeddedAsset entries[] = {{"/index.html", garbage, sizeof garbage, 100}};
  AssetTable table(entries, {});
  EXPECT_FALSE(table.get("/index.html"));
  EXPECT_FALSE(serve_asset(table, "/", counterNonce));
}

// The core's module is expanded once, possibly by the start-up's own thread while a
// window already asks for it: every request gets the whole file, and a damaged large
// stream is refused each time rather than kept as something to serve.
TEST(AssetServing, LargeFilesAreExpandedOnceAndServedWhole) {
  std::string core(kKeptAssetSize + 4096, '\0');
  for (size_t i = 0; i < core.size(); ++i) core[i] = static_cast<char>((i * 131) ^ (i >> 9));
  FixtureTable t({{"/assets/velcore-1.wasm", core}, {"/assets/app-1.js", "small"}});
  std::thread early([&] { t.table().expandInAdvance(".wasm"); });
  std::vector<std::optional<std::string>> got(4);
  std::vector<std::thread> readers;
  for (auto& g : got) readers.emplace_back([&] { g = t.table().get("/assets/velcore-1.wasm"); });
  early.join();
  for (auto& r : readers) r.join();
  for (const auto& g : got) {
    ASSERT_TRUE(g);
    EXPECT_TRUE(*g == core);
  }
  EXPECT_EQ(t.table().get("/assets/app-1.js"), "small");

  static const uint8_t garbage[] = {0xff, 0xfe, 0xfd, 0x00, 0x13};
  EmbeddedAsset damaged[] = {{"/assets/core.wasm", garbage, sizeof garbage, kKeptAssetSize * 2}};
  AssetTable table(damaged, {});
  table.expandInAdvance(".wasm");
  EXPECT_FALSE(table.get("/assets/core.wasm"));
  EXPECT_FALSE(table.get("/assets/core.wasm"));
}

TEST(AssetServing, PagesGetFreshNoncesAndTheirPolicy) {
  auto a = serve_asset(fixture().table(), "/", random_nonce);
  auto b = serve_asset(fixture().table(), "/", random_nonce);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->body.find("__VEL_NONCE__"), std::string::npos);
  EXPECT_NE(a->body, b->body) << "each answer carries new nonces";
  // The nonce written into the page is the one the policy admits.
  auto at = a->body.find("<style nonce=\"") + 14;
  std::string styleNonce = a->body.substr(at, a->body.find('"', at) - at);
  EXPECT_EQ(styleNonce.size(), 24u);  // 128 random bits in base64
  EXPECT_NE(a->contentSecurityPolicy.find("style-src 'self' 'unsafe-inline' 'nonce-" + styleNonce + "'"),
            std::string::npos)
      << a->contentSecurityPolicy;
  EXPECT_NE(a->contentSecurityPolicy.find("'sha256-fixture'"), std::string::npos);
}

TEST(ContentSecurityPolicy, ConfiguredPolicyInDirectiveOrder) {
  EXPECT_EQ(base_csp(),
            "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; "
            "img-src 'self' data: asset: asset://localhost; media-src 'self' asset: asset://localhost; "
            "font-src 'self' data:; connect-src 'self' ipc: ipc://localhost data: blob:; "
            "worker-src 'self' blob:; object-src 'none'; base-uri 'self'; frame-ancestors 'none'");
}

TEST(ContentSecurityPolicy, NoncesAndHashesJoinTheirDirectives) {
  std::string csp = compose_csp({"'sha256-AAA='", "'sha256-BBB='"}, {"s1"}, {"t1", "t2"});
  EXPECT_EQ(csp,
            "default-src 'self'; script-src 'self' 'wasm-unsafe-eval' 'nonce-s1' 'sha256-AAA=' 'sha256-BBB='; "
            "style-src 'self' 'unsafe-inline' 'nonce-t1' 'nonce-t2'; "
            "img-src 'self' data: asset: asset://localhost; media-src 'self' asset: asset://localhost; "
            "font-src 'self' data:; connect-src 'self' ipc: ipc://localhost data: blob:; "
            "worker-src 'self' blob:; object-src 'none'; base-uri 'self'; frame-ancestors 'none'");

  int n = 0;
  NoncedPage page = inject_nonces(
      "<STYLE nonce=\"__VEL_NONCE__\"></STYLE><script nonce=\"__VEL_NONCE__\"></script>"
      "<link rel=stylesheet nonce=__VEL_NONCE__><script type=module nonce=\"__VEL_NONCE__\">",
      [&] { return "x" + std::to_string(++n); });
  EXPECT_EQ(page.html,
            "<STYLE nonce=\"x1\"></STYLE><script nonce=\"x2\"></script><link rel=stylesheet nonce=x3>"
            "<script type=module nonce=\"x4\">");
  EXPECT_EQ(page.styleNonces, (std::vector<std::string>{"x1", "x3"}));
  EXPECT_EQ(page.scriptNonces, (std::vector<std::string>{"x2", "x4"}));
}

// The table built from dist/ at build time against the files themselves.
TEST(EmbeddedInterface, HoldsEveryBuiltFileWithItsScriptHash) {
  const fs::path dist = fs::path(VEL_SOURCE_DIR) / "dist";
  const AssetTable& table = embedded_assets();
  std::set<std::string> expectedHashes;
  size_t files = 0;
  for (const auto& e : fs::recursive_directory_iterator(dist)) {
    if (!e.is_regular_file()) continue;
    ++files;
    std::string key = "/" + fs::relative(e.path(), dist).generic_string();
    std::string raw = readFile(e.path());
    auto stored = table.get(key);
    ASSERT_TRUE(stored) << key;
    EXPECT_EQ(*stored, raw) << key;
    if (key.ends_with(".js") || key.ends_with(".mjs")) expectedHashes.insert("'sha256-" + sha256Base64(raw) + "'");
  }
  EXPECT_EQ(table.entries().size(), files);
  ASSERT_NE(table.find("/index.html"), nullptr);
  std::set<std::string> hashes(table.scriptHashes().begin(), table.scriptHashes().end());
  EXPECT_EQ(hashes, expectedHashes);
  EXPECT_EQ(table.scriptHashes().size(), expectedHashes.size());
  for (const auto& h : hashes) EXPECT_EQ(h.size(), 53u) << h;
  // The built page carries the placeholder the host replaces.
  EXPECT_NE(table.get("/index.html")->find(std::string(kNoncePlaceholder)), std::string::npos);
}

}  // namespace
}  // namespace vel::host
