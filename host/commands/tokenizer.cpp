#define PCRE2_CODE_UNIT_WIDTH 8
#include "commands/tokenizer.hpp"

#include <pcre2.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "commands/args.hpp"
#include "o200k_meta.hpp"

extern "C" const uint8_t vel_o200k_ranks[];
extern "C" const uint8_t vel_o200k_ranks_end[];

namespace vel::host {
namespace {

constexpr uint32_t kNoRank = std::numeric_limits<uint32_t>::max();

class Tokenizer {
public:
  Tokenizer() {
    const uint8_t* p = vel_o200k_ranks;
    const uint8_t* end = vel_o200k_ranks_end;
    auto u32 = [&](const uint8_t* q) {
      uint32_t v;
      std::memcpy(&v, q, 4);
      return v;
    };
    if (end - p < 4) throw std::runtime_error("the vocabulary is empty");
    uint32_t count = u32(p);
    p += 4;
    ranks_.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
      if (end - p < 6) throw std::runtime_error("the vocabulary is truncated");
      uint32_t rank = u32(p);
      uint16_t len;
      std::memcpy(&len, p + 4, 2);
      p += 6;
      if (end - p < len) throw std::runtime_error("the vocabulary is truncated");
      ranks_.emplace(std::string(reinterpret_cast<const char*>(p), len), rank);
      p += len;
    }
    int err = 0;
    PCRE2_SIZE offset = 0;
    code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(o200k::kPattern.data()), o200k::kPattern.size(),
                          PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF, &err, &offset, nullptr);
    if (!code_) {
      PCRE2_UCHAR msg[256];
      pcre2_get_error_message(err, msg, sizeof msg);
      throw std::runtime_error(reinterpret_cast<char*>(msg));
    }
    pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE);  // optional speed-up; falls back silently
  }
  ~Tokenizer() { pcre2_code_free(code_); }

  uint64_t count(std::string_view text) const {
    uint64_t total = 0;
    size_t start = 0;
    while (true) {
      // The next special-token text, counted whole.
      size_t next = std::string_view::npos, nextLen = 0;
      for (const auto& [special, rank] : o200k::kSpecialTokens) {
        size_t at = text.find(special, start);
        if (at < next) next = at, nextLen = special.size();
      }
      size_t end = next == std::string_view::npos ? text.size() : next;
      total += countOrdinary(text.substr(start, end - start));
      if (next == std::string_view::npos) break;
      total += 1;
      start = next + nextLen;
    }
    return total;
  }

private:
  uint64_t countOrdinary(std::string_view text) const {
    uint64_t total = 0;
    std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> match(
        pcre2_match_data_create_from_pattern(code_, nullptr), &pcre2_match_data_free);
    PCRE2_SIZE at = 0;
    while (at < text.size()) {
      int rc = pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), at, 0, match.get(), nullptr);
      if (rc < 0) break;
      PCRE2_SIZE* ov = pcre2_get_ovector_pointer(match.get());
      if (ov[1] <= ov[0]) {  // cannot happen with this pattern; never loop forever
        ++at;
        continue;
      }
      total += countPiece(text.substr(ov[0], ov[1] - ov[0]));
      at = ov[1];
    }
    return total;
  }

  uint32_t rankOf(std::string_view bytes) const {
    auto it = ranks_.find(std::string(bytes));
    return it == ranks_.end() ? kNoRank : it->second;
  }

  // Byte-pair merging: repeatedly join the adjacent pair of lowest rank; the
  // number of parts left is the number of tokens.
  uint64_t countPiece(std::string_view piece) const {
    if (rankOf(piece) != kNoRank) return 1;
    struct Part {
      size_t start;
      uint32_t rank;
    };
    std::vector<Part> parts;
    parts.reserve(piece.size() + 1);
    for (size_t i = 0; i + 1 < piece.size(); ++i) parts.push_back({i, rankOf(piece.substr(i, 2))});
    parts.push_back({piece.size() - 1, kNoRank});
    parts.push_back({piece.size(), kNoRank});
    auto rankAt = [&](size_t i) -> uint32_t {
      if (i + 3 >= parts.size()) return kNoRank;
      return rankOf(piece.substr(parts[i].start, parts[i + 3].start - parts[i].start));
    };
    while (parts.size() > 1) {
      uint32_t best = kNoRank;
      size_t bestAt = 0;
      for (size_t i = 0; i + 1 < parts.size(); ++i)
        if (parts[i].rank < best) best = parts[i].rank, bestAt = i;
      if (best == kNoRank) break;
      parts[bestAt].rank = rankAt(bestAt);
      if (bestAt > 0) parts[bestAt - 1].rank = rankAt(bestAt - 1);
      parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(bestAt) + 1);
    }
    return parts.size() - 1;
  }

  std::unordered_map<std::string, uint32_t> ranks_;
  pcre2_code* code_ = nullptr;
};

}  // namespace

uint64_t count_tts_tokens(std::string_view text) {
  // Built once for the life of the process: the vocabulary has 200,000 entries.
  struct Loaded {
    std::unique_ptr<Tokenizer> tokenizer;
    std::string error;
  };
  static const Loaded loaded = [] {
    Loaded l;
    try {
      l.tokenizer = std::make_unique<Tokenizer>();
    } catch (const std::exception& e) { l.error = e.what(); }
    return l;
  }();
  if (!loaded.tokenizer) throw CommandError("Couldn't load the tokenizer: " + loaded.error);
  return loaded.tokenizer->count(text);
}

}  // namespace vel::host
