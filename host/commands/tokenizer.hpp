#pragma once
// Token counts of narration texts under the o200k_base byte-pair vocabulary.
#include <cstdint>
#include <string_view>

namespace vel::host {

// Special-token texts ("<|endoftext|>") count as one token each. Raises
// CommandError("Couldn't load the tokenizer: …") when the vocabulary is unusable.
uint64_t count_tts_tokens(std::string_view text);

}  // namespace vel::host
