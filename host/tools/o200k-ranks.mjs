// Build step: converts the o200k_base vocabulary shipped by js-tiktoken into the
// host's binary form (u32 count, then per token: u32 rank, u16 length, bytes) and
// a header with the pre-tokenizer pattern and the special tokens.
//   node host/tools/o200k-ranks.mjs <output folder>
import { writeFileSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import ranks from 'js-tiktoken/ranks/o200k_base';

const out = process.argv[2];
mkdirSync(out, { recursive: true });

const tokens = [];
for (const line of ranks.bpe_ranks.split('\n')) {
  if (!line) continue;
  const [, offsetText, ...encoded] = line.split(' ');
  const offset = Number.parseInt(offsetText, 10);
  encoded.forEach((t, i) => tokens.push([offset + i, Buffer.from(t, 'base64')]));
}
let size = 4;
for (const [, b] of tokens) size += 6 + b.length;
const bin = Buffer.alloc(size);
let at = bin.writeUInt32LE(tokens.length, 0);
for (const [rank, b] of tokens) {
  at = bin.writeUInt32LE(rank, at);
  at = bin.writeUInt16LE(b.length, at);
  at += b.copy(bin, at);
}
writeFileSync(join(out, 'o200k.bin'), bin);

const specials = Object.entries(ranks.special_tokens)
  .map(([text, rank]) => `    {${JSON.stringify(text)}, ${rank}u},`)
  .join('\n');
writeFileSync(
  join(out, 'o200k_meta.hpp'),
  `// Generated from js-tiktoken's o200k_base vocabulary.
#pragma once
#include <cstdint>
#include <string_view>
#include <utility>

namespace vel::host::o200k {

inline constexpr std::string_view kPattern = R"__(${ranks.pat_str})__";

inline constexpr std::pair<std::string_view, uint32_t> kSpecialTokens[] = {
${specials}
};

}  // namespace vel::host::o200k
`,
);
