// The text-to-speech request against a stand-in service on 127.0.0.1: what goes on the
// wire, and the one sentence each kind of failure gives.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "commands/dispatcher.hpp"
#include "commands/speech.hpp"
#include "commands/tasks.hpp"
#include "fakes.hpp"
#include "loopback_server.hpp"

namespace vel::host {
namespace {

using SpeechStandIn = test_support::LoopbackServer;

std::string speechAnswer(const std::string& statusLine, const std::string& body, const std::string& headers = "",
                         size_t declaredLength = std::string::npos) {
  const size_t length = declaredLength == std::string::npos ? body.size() : declaredLength;
  return "HTTP/1.1 " + statusLine + "\r\nContent-Length: " + std::to_string(length) + "\r\nConnection: close\r\n" +
         headers + "\r\n" + body;
}

// The client honours the environment's proxies; the stand-in is on this machine.
const bool kSpeechNoProxy = [] {
  for (const char* v : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
    unsetenv(v);
  return true;
}();

const std::string kKey = "sk-test-0123456789";

SpeechRequest requestTo(const std::string& base, std::optional<std::string> instructions = std::nullopt) {
  return {.baseUrl = base,
          .key = kKey,
          .voice = "marin",
          .input = "The R M D starts at 73 — “soon”.",
          .instructions = std::move(instructions)};
}

std::string errorOf(const SpeechResult& r) {
  if (const auto* e = std::get_if<SpeechError>(&r)) return e->sentence;
  return "(audio)";
}

TEST(SpeechRequest, PostsTheSortedJsonBodyWithTheBearerKeyAndReturnsTheBytes) {
  const std::string audio("ID3\x00\xff\xfb\x90\x00mp3", 11);
  SpeechStandIn service(
      [&](const std::string&) { return speechAnswer("200 OK", audio, "Content-Type: audio/mpeg\r\n"); });
  const auto result = speech_request(requestTo(service.base(), "  Calm and slow.\n"));
  ASSERT_TRUE(std::holds_alternative<std::vector<uint8_t>>(result)) << errorOf(result);
  EXPECT_EQ(std::get<std::vector<uint8_t>>(result), std::vector<uint8_t>(audio.begin(), audio.end()));

  const auto req = service.lastRequest();
  EXPECT_EQ(req.substr(0, req.find("\r\n")), "POST /v1/audio/speech HTTP/1.1");
  const auto head = req.substr(0, req.find("\r\n\r\n") + 2);
  EXPECT_NE(head.find("\r\nAuthorization: Bearer " + kKey + "\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("\r\nContent-Type: application/json\r\n"), std::string::npos) << head;
  EXPECT_EQ(req.substr(req.find("\r\n\r\n") + 4),
            R"({"input":"The R M D starts at 73 — “soon”.","instructions":"Calm and slow.","model":"gpt-4o-mini-tts",)"
            R"("response_format":"mp3","voice":"marin"})");
}

TEST(SpeechRequest, BlankOrMissingInstructionsAreLeftOut) {
  for (const auto& instructions : {std::optional<std::string>(" \t "), std::optional<std::string>()}) {
    const auto body = speech_request_body(requestTo("http://127.0.0.1:1", instructions));
    EXPECT_EQ(body, R"({"input":"The R M D starts at 73 — “soon”.","model":"gpt-4o-mini-tts",)"
                    R"("response_format":"mp3","voice":"marin"})");
  }
}

TEST(SpeechRequest, ABaseAddressEndingInASlashKeepsIt) {
  SpeechStandIn service([](const std::string&) { return speechAnswer("200 OK", "x"); });
  speech_request(requestTo(service.base() + "/"));
  const auto req = service.lastRequest();
  EXPECT_EQ(req.substr(0, req.find("\r\n")), "POST //v1/audio/speech HTTP/1.1");
}

TEST(SpeechRequest, ServiceErrorsCarryTheStatusAndTheBodyText) {
  const struct {
    const char* name;
    std::string answer;
    std::string sentence;
  } cases[] = {
      {"401 with a JSON error",
       speechAnswer("401 Unauthorized", R"({"error":{"message":"Incorrect API key provided"}})",
                    "Content-Type: application/json\r\n"),
       R"(OpenAI TTS request failed (401 Unauthorized): {"error":{"message":"Incorrect API key provided"}})"},
      // The body is cut off after 4 of 100 bytes: nothing of it is shown.
      {"500 with an unreadable body", speechAnswer("500 Oops", "boom", "", 100),
       "OpenAI TTS request failed (500 Internal Server Error): "},
      // The standard phrase, whatever the service wrote on its status line.
      {"a code without a phrase", speechAnswer("599 Whatever", "later"),
       "OpenAI TTS request failed (599 <unknown status code>): later"},
      {"the declared character set",
       speechAnswer("400 Bad Request", "caf\xE9", "Content-Type: text/plain; charset=ISO-8859-1\r\n"),
       "OpenAI TTS request failed (400 Bad Request): café"},
      {"an unknown character set reads as UTF-8",
       speechAnswer("429 Too Many Requests", "slow \xFF down", "Content-Type: text/plain; charset=x-nothing\r\n"),
       "OpenAI TTS request failed (429 Too Many Requests): slow \xEF\xBF\xBD down"},
      {"audio cut off", speechAnswer("200 OK", "ID3", "", 50), "Failed to read the audio response: "},
  };
  for (const auto& c : cases) {
    SpeechStandIn service([&](const std::string&) { return c.answer; });
    const auto sentence = errorOf(speech_request(requestTo(service.base())));
    if (c.sentence.starts_with("Failed to read"))
      EXPECT_TRUE(sentence.starts_with(c.sentence) && sentence.size() > c.sentence.size())
          << c.name << ": " << sentence;
    else EXPECT_EQ(sentence, c.sentence) << c.name;
    EXPECT_EQ(sentence.find(kKey), std::string::npos) << c.name;
  }
}

// The request goes to the configured address only and ends in bounded time and size:
// a redirect is the service's answer, not followed; a service that stalls fails at the
// deadline; an answer beyond the cap is not kept. The key is in no sentence.
TEST(SpeechRequest, RedirectsStallsAndOversizedAnswersFailWithoutTheKey) {
  std::atomic<int> elsewhere = 0;
  SpeechStandIn other([&](const std::string&) {
    ++elsewhere;
    return speechAnswer("200 OK", "ID3");
  });
  SpeechStandIn redirecting([&](const std::string&) {
    return speechAnswer("307 Temporary Redirect", "moved", "Location: " + other.base() + "/v1/audio/speech\r\n");
  });
  const auto redirected = errorOf(speech_request(requestTo(redirecting.base())));
  EXPECT_EQ(redirected, "OpenAI TTS request failed (307 Temporary Redirect): moved");
  EXPECT_EQ(elsewhere.load(), 0);

  // A service that accepts the request and then says nothing: the deadline ends it.
  {
    SpeechStandIn stalled([&](const std::string&) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      return std::string();
    });
    auto request = requestTo(stalled.base());
    request.deadlineMs = 200;
    const auto started = std::chrono::steady_clock::now();
    const auto sentence = errorOf(speech_request(request));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1400));
    EXPECT_TRUE(sentence.starts_with("Request to OpenAI failed: ")) << sentence;
    EXPECT_EQ(sentence.find(kKey), std::string::npos);
  }

  SpeechStandIn flooding([&](const std::string&) { return speechAnswer("200 OK", std::string(4096, 'x')); });
  auto capped = requestTo(flooding.base());
  capped.maxAudioBytes = 1000;
  EXPECT_EQ(errorOf(speech_request(capped)),
            "Failed to read the audio response: the answer is larger than 1000 bytes.");
  capped.maxAudioBytes = 4096;
  EXPECT_EQ(errorOf(speech_request(capped)), "(audio)");
}

TEST(SpeechRequest, UnreachableOrUnsafeAddressesFailBeforeAnythingIsRead) {
  // A port that nothing listens on: bound, then closed again.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  const auto port = ntohs(addr.sin_port);
  close(fd);
  const auto sentence = errorOf(speech_request(requestTo("http://127.0.0.1:" + std::to_string(port))));
  EXPECT_TRUE(sentence.starts_with("Request to OpenAI failed: ") && sentence.size() > 26) << sentence;
  EXPECT_EQ(sentence.find(kKey), std::string::npos);

  // The key is never sent in the clear to another computer, nor with a line break in it.
  EXPECT_EQ(errorOf(speech_request(requestTo("http://tts.example.com"))),
            "Request to OpenAI failed: the service address must start with https:// (plain http:// is only for this "
            "computer).");
  EXPECT_EQ(errorOf(speech_request(requestTo("ftp://127.0.0.1"))),
            "Request to OpenAI failed: the service address must start with https://.");
  auto smuggled = requestTo("http://127.0.0.1:1");
  smuggled.key = "sk-x\r\nX-Injected: 1";
  EXPECT_EQ(errorOf(speech_request(smuggled)),
            "Request to OpenAI failed: the API key contains characters that cannot be sent.");
  EXPECT_TRUE(errorOf(speech_request(requestTo(""))).starts_with("Request to OpenAI failed: "));
}

// The narration commands as the page calls them, through the dispatcher.
std::shared_ptr<testing::CaptureReply> narrate(const std::string& name, const Json& args, const DispatchEnv& env,
                                               const std::string& window = "training-editor") {
  testing::FakeWindow caller(window);
  auto reply = std::make_shared<testing::CaptureReply>();
  EXPECT_TRUE(dispatch_command(name, args, &caller, reply, env));
  EXPECT_TRUE(reply->wait());
  return reply;
}

TEST(SpeechRequest, OnlyADevelopmentBuildReachesTheService) {
  std::atomic<int> requests = 0;
  SpeechStandIn service([&](const std::string&) {
    ++requests;
    return speechAnswer("200 OK", std::string("\xff\xfb\x00", 3));
  });
  TaskRunner tasks(1);
  const Json generate = {{"text", "Hello."}, {"voice", "marin"}, {"instructions", nullptr}, {"apiKeyOverride", "sk-a"}};

  // The shipped build: refused, nothing sent, even with an address and a key at hand.
  DispatchEnv shipped;
  shipped.tasks = &tasks;
  shipped.speechBaseUrl = service.base();
  EXPECT_EQ(narrate("dev_generate_tts_audio", generate, shipped, "main")->error,
            "AI narration is only available in a local dev build.");
  EXPECT_EQ(narrate("dev_validate_openai_api_key", {{"apiKey", "sk-a"}}, shipped, "main")->error,
            "AI narration is only available in a local dev build.");
  EXPECT_EQ(requests, 0);

  SpeechKeyStore keys;
  DispatchEnv dev = shipped;
  dev.developmentBuild = true;
  dev.speechKeys = &keys;
  const auto audio = narrate("dev_generate_tts_audio", generate, dev);
  ASSERT_TRUE(audio->value) << audio->error.value_or("");
  EXPECT_EQ(*audio->value, Json::array({255, 251, 0}));
  EXPECT_NE(service.lastRequest().find("Authorization: Bearer sk-a\r\n"), std::string::npos);

  // Without a key in the call, the one kept by dev_save_openai_api_key.
  Json noKey = generate;
  noKey.erase("apiKeyOverride");
  EXPECT_EQ(narrate("dev_generate_tts_audio", noKey, dev)->error, "No OpenAI API key is available for AI narration.");
  EXPECT_EQ(narrate("dev_has_openai_api_key", Json::object(), dev)->value, Json(false));
  EXPECT_TRUE(narrate("dev_validate_openai_api_key", {{"apiKey", " sk-b "}}, dev)->value);
  EXPECT_TRUE(narrate("dev_save_openai_api_key", {{"apiKey", " sk-b "}}, dev)->value);
  EXPECT_EQ(narrate("dev_has_openai_api_key", Json::object(), dev)->value, Json(true));
  EXPECT_TRUE(narrate("dev_generate_tts_audio", noKey, dev)->value);
  EXPECT_NE(service.lastRequest().find("Authorization: Bearer sk-b\r\n"), std::string::npos);
  EXPECT_EQ(requests, 3);

  // No address configured: a sentence saying so, and nothing sent.
  dev.speechBaseUrl.clear();
  EXPECT_TRUE(narrate("dev_generate_tts_audio", generate, dev)->error->starts_with("No speech service address"));
  // Another window than the main one or the editor is refused.
  dev.speechBaseUrl = service.base();
  EXPECT_EQ(narrate("dev_generate_tts_audio", generate, dev, "notes")->error,
            "Only the main window can use dev_generate_tts_audio.");
  EXPECT_EQ(requests, 3);
}

}  // namespace
}  // namespace vel::host
