#pragma once
// One request to the OpenAI text-to-speech service: a piece of narration text in,
// MP3 audio (or the one sentence that says why not) out.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vel::host {

struct SpeechRequest {
  std::string baseUrl;  // the service's address without a path; "/v1/audio/speech" is appended as is
  std::string key;      // the caller's API key: a credential, never logged nor put in an error
  std::string voice;
  std::string input;
  std::optional<std::string> instructions;  // sent trimmed, and only when not blank
  // The whole exchange must end within this time, and the answer may be no larger:
  // a stalled or runaway service fails the request instead of holding its task.
  long deadlineMs = 60'000;
  size_t maxAudioBytes = 16u * 1024 * 1024;
};

struct SpeechError {
  std::string sentence;
};

using SpeechResult = std::variant<std::vector<uint8_t>, SpeechError>;

// The JSON body: compact, members in ascending key order.
std::string speech_request_body(const SpeechRequest& request);

// Sends the request with a client of its own and waits for the whole answer; call it
// from a task of the asynchronous runtime, never from the event loop.
SpeechResult speech_request(const SpeechRequest& request);

// "401 Unauthorized"; "599 <unknown status code>" for a code without a standard phrase.
std::string http_status_text(long code);

}  // namespace vel::host
