// Build tool: embeds the built interface (dist/) in the host. Every file becomes one
// brotli stream written beside the generated sources and pulled into the program
// image by an assembler .incbin (a C++ byte array of megabytes compiles far too
// slowly); a C++ index names each stream with its key and sizes, and lists the
// content-security hashes of the scripts.
//
//   vel_embed_assets <dist folder> <output folder>
#include <brotli/encode.h>
#include <openssl/evp.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  if (!in && !in.eof()) throw std::runtime_error("cannot read " + p.string());
  return s.str();
}

void writeIfChanged(const fs::path& p, const std::string& text) {
  std::error_code ec;
  if (fs::exists(p, ec) && readFile(p) == text) return;
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

std::string sha256(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_sha256(), nullptr);
  return std::string(reinterpret_cast<char*>(digest), len);
}

std::string hex(const std::string& bytes) {
  static const char* d = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += d[c >> 4];
    out += d[c & 15];
  }
  return out;
}

std::string base64(const std::string& bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string compress(const std::string& raw) {
  size_t size = BrotliEncoderMaxCompressedSize(raw.size());
  if (size == 0) size = raw.size() + 1024;
  std::string out(size, '\0');
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_MAX_WINDOW_BITS, BROTLI_MODE_GENERIC, raw.size(),
                             reinterpret_cast<const uint8_t*>(raw.data()), &size,
                             reinterpret_cast<uint8_t*>(out.data())))
    throw std::runtime_error("brotli could not compress a file");
  out.resize(size);
  return out;
}

// A C++ string literal; octal escapes cannot run into the following character.
std::string cppLiteral(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f || c == '?') {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string asmPath(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: vel_embed_assets <dist folder> <output folder>\n";
    return 2;
  }
  try {
    fs::path dist = argv[1];
    fs::path outDir = argv[2];
    if (!fs::is_directory(dist)) {
      std::cerr << "The built interface " << dist << " is missing: run 'make ui' first.\n";
      return 1;
    }
    fs::create_directories(outDir / "blobs");

    struct Entry {
      std::string key;
      std::string blob;
      std::string blobHash;
      size_t rawSize;
      size_t size;
    };
    std::vector<Entry> entries;
    std::vector<std::string> scriptHashes;
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(dist))
      if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());

    for (const fs::path& f : files) {
      std::string key = "/" + fs::relative(f, dist).generic_string();
      std::string raw = readFile(f);
      std::string rawDigest = sha256(raw);
      // Streams are named after their source's digest, so an unchanged file is
      // not compressed again on the next build.
      fs::path blob = outDir / "blobs" / (hex(rawDigest) + ".br");
      std::string compressed;
      if (fs::exists(blob)) {
        compressed = readFile(blob);
      } else {
        compressed = compress(raw);
        writeIfChanged(blob, compressed);
      }
      entries.push_back({key, fs::absolute(blob).string(), hex(sha256(compressed)), raw.size(), compressed.size()});
      if (key.ends_with(".js") || key.ends_with(".mjs")) scriptHashes.push_back("'sha256-" + base64(rawDigest) + "'");
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });

    std::ostringstream s;
    s << "# Generated by vel_embed_assets: the built interface, one brotli stream per file.\n";
    s << "  .section .rodata\n";
    for (size_t i = 0; i < entries.size(); ++i) {
      s << "# " << entries[i].blobHash << "\n";
      s << "  .balign 16\n  .globl vel_asset_" << i << "\n  .type vel_asset_" << i << ", @object\nvel_asset_" << i
        << ":\n  .incbin \"" << asmPath(entries[i].blob) << "\"\n";
    }
    s << "  .section .note.GNU-stack,\"\",@progbits\n";
    writeIfChanged(outDir / "assets.S", s.str());

    std::ostringstream c;
    c << "// Generated by vel_embed_assets from the built interface.\n#include \"serve/assets.hpp\"\n\n";
    for (size_t i = 0; i < entries.size(); ++i) c << "extern \"C\" const uint8_t vel_asset_" << i << "[];\n";
    c << "\nnamespace vel::host {\nnamespace {\n\nconst EmbeddedAsset kEntries[] = {\n";
    for (size_t i = 0; i < entries.size(); ++i)
      c << "    {" << cppLiteral(entries[i].key) << ", vel_asset_" << i << ", " << entries[i].size << "u, "
        << entries[i].rawSize << "u},\n";
    if (entries.empty()) c << "    {\"\", nullptr, 0u, 0u},\n";
    c << "};\n\nconst std::string_view kScriptHashes[] = {\n";
    for (const std::string& h : scriptHashes) c << "    " << cppLiteral(h) << ",\n";
    if (scriptHashes.empty()) c << "    \"\",\n";
    c << "};\n\n}  // namespace\n\nconst AssetTable& embedded_assets() {\n";
    c << "  static const AssetTable table(std::span<const EmbeddedAsset>(kEntries, " << entries.size()
      << "u), std::span<const std::string_view>(kScriptHashes, " << scriptHashes.size() << "u));\n";
    c << "  return table;\n}\n\n}  // namespace vel::host\n";
    writeIfChanged(outDir / "assets_index.cpp", c.str());
  } catch (const std::exception& e) {
    std::cerr << "vel_embed_assets: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
