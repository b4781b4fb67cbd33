#include "commands/speech.hpp"

#include <curl/curl.h>
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <string_view>

#include <nlohmann/json.hpp>

#include "util/utf8.hpp"

namespace vel::host {
namespace {

constexpr const char* kSpeechPath = "/v1/audio/speech";
constexpr const char* kSpeechModel = "gpt-4o-mini-tts";
// A connection not made within this time fails the request.
constexpr long kSpeechConnectMs = 20'000;

std::string speechTrim(std::string_view s) {
  const char* ws = " \t\r\n\f\v";
  const auto b = s.find_first_not_of(ws);
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(ws);
  return std::string(s.substr(b, e - b + 1));
}

// A narration piece of 2,000 tokens is a few megabytes of MP3; an answer larger than
// the request's cap is not audio we asked for, and is not held in memory.
struct SpeechSink {
  std::string data;
  size_t limit = 0;
  bool overflow = false;
};

size_t onSpeechBody(char* ptr, size_t size, size_t n, void* user) {
  auto* sink = static_cast<SpeechSink*>(user);
  const size_t len = size * n;
  if (sink->data.size() + len > sink->limit) {
    sink->overflow = true;
    return 0;
  }
  sink->data.append(ptr, len);
  return len;
}

// Whether the headers of the answer in hand were read to their end: a body read
// failure is told apart from a request that got no answer.
struct SpeechHeaders {
  bool complete = false;
  std::string contentType;
};

size_t onSpeechHeader(char* ptr, size_t size, size_t n, void* user) {
  auto* h = static_cast<SpeechHeaders*>(user);
  const std::string_view line(ptr, size * n);
  if (line.rfind("HTTP/", 0) == 0) {
    *h = {};
  } else if (line == "\r\n" || line == "\n") {
    h->complete = true;
  } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
    std::string name(line.substr(0, colon));
    for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "content-type") h->contentType = speechTrim(line.substr(colon + 1));
  }
  return size * n;
}

// The charset parameter of a Content-Type value, lower-cased; empty when none.
std::string speechCharset(std::string_view contentType) {
  std::string lower(contentType);
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto at = lower.find("charset=");
  if (at == std::string::npos) return {};
  auto value = lower.substr(at + 8);
  if (const auto end = value.find(';'); end != std::string::npos) value.resize(end);
  value = speechTrim(value);
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return value;
}

// The error body as text in the character set it declares; UTF-8 when it declares
// none or one this system does not know. Undecodable bytes become U+FFFD.
std::string speechErrorText(const std::string& body, const std::string& contentType) {
  const auto charset = speechCharset(contentType);
  if (charset.empty() || charset == "utf-8" || charset == "utf8") return utf8_lossy(body);
  iconv_t cd = iconv_open("UTF-8", charset.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return utf8_lossy(body);
  std::string out;
  char* in = const_cast<char*>(body.data());
  size_t inLeft = body.size();
  char buffer[4096];
  while (inLeft > 0) {
    char* o = buffer;
    size_t oLeft = sizeof buffer;
    const size_t rc = iconv(cd, &in, &inLeft, &o, &oLeft);
    out.append(buffer, static_cast<size_t>(o - buffer));
    if (rc != static_cast<size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // An undecodable or cut-off sequence: one replacement character, then go on.
    out += "\xEF\xBF\xBD";
    ++in;
    --inLeft;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  return out;
}

// Errors that leave no answer to read: the request never got through.
bool speechGotNoAnswer(CURLcode rc) {
  switch (rc) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SEND_ERROR:
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_LOGIN_DENIED: return true;
    default: return false;
  }
}

struct SpeechEasy {
  CURL* h = curl_easy_init();
  curl_slist* headers = nullptr;
  ~SpeechEasy() {
    curl_slist_free_all(headers);
    if (h) curl_easy_cleanup(h);
  }
};

// This computer: localhost, ::1 and 127.0.0.0/8 written as an address.
bool speechHostIsLoopback(const std::string& host) {
  if (host == "localhost" || host == "[::1]" || host == "::1") return true;
  if (host.rfind("127.", 0) != 0) return false;
  int dots = 0;
  for (char c : host) {
    if (c == '.') ++dots;
    else if (c < '0' || c > '9') return false;
  }
  return dots == 3;
}

std::optional<std::string> speechUrlHost(const std::string& url, std::string& scheme) {
  CURLU* u = curl_url();
  std::optional<std::string> host;
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    char* part = nullptr;
    if (curl_url_get(u, CURLUPART_SCHEME, &part, 0) == CURLUE_OK && part) scheme = part;
    curl_free(part);
    part = nullptr;
    if (curl_url_get(u, CURLUPART_HOST, &part, 0) == CURLUE_OK && part) host = std::string(part);
    curl_free(part);
  }
  curl_url_cleanup(u);
  return host;
}

SpeechError speechFailed(const std::string& why) { return {"Request to OpenAI failed: " + why}; }

}  // namespace

std::string http_status_text(long code) {
  // The reason phrases of RFC 9110 §15 and the status codes registered beside it.
  static const std::map<long, const char*> phrases = {
      {100, "Continue"},
      {101, "Switching Protocols"},
      {102, "Processing"},
      {103, "Early Hints"},
      {200, "OK"},
      {201, "Created"},
      {202, "Accepted"},
      {203, "Non-Authoritative Information"},
      {204, "No Content"},
      {205, "Reset Content"},
      {206, "Partial Content"},
      {207, "Multi-Status"},
      {208, "Already Reported"},
      {226, "IM Used"},
      {300, "Multiple Choices"},
      {301, "Moved Permanently"},
      {302, "Found"},
      {303, "See Other"},
      {304, "Not Modified"},
      {305, "Use Proxy"},
      {307, "Temporary Redirect"},
      {308, "Permanent Redirect"},
      {400, "Bad Request"},
      {401, "Unauthorized"},
      {402, "Payment Required"},
      {403, "Forbidden"},
      {404, "Not Found"},
      {405, "Method Not Allowed"},
      {406, "Not Acceptable"},
      {407, "Proxy Authentication Required"},
      {408, "Request Timeout"},
      {409, "Conflict"},
      {410, "Gone"},
      {411, "Length Required"},
      {412, "Precondition Failed"},
      {413, "Content Too Large"},
      {414, "URI Too Long"},
      {415, "Unsupported Media Type"},
      {416, "Range Not Satisfiable"},
      {417, "Expectation Failed"},
      {418, "I'm a teapot"},
      {421, "Misdirected Request"},
      {422, "Unprocessable Content"},
      {423, "Locked"},
      {424, "Failed Dependency"},
      {425, "Too Early"},
      {426, "Upgrade Required"},
      {428, "Precondition Required"},
      {429, "Too Many Requests"},
      {431, "Request Header Fields Too Large"},
      {451, "Unavailable For Legal Reasons"},
      {500, "Internal Server Error"},
      {501, "Not Implemented"},
      {502, "Bad Gateway"},
      {503, "Service Unavailable"},
      {504, "Gateway Timeout"},
      {505, "HTTP Version Not Supported"},
      {506, "Variant Also Negotiates"},
      {507, "Insufficient Storage"},
      {508, "Loop Detected"},
      {510, "Not Extended"},
      {511, "Network Authentication Required"},
  };
  const auto it = phrases.find(code);
  return std::to_string(code) + " " + (it == phrases.end() ? "<unknown status code>" : it->second);
}

std::string speech_request_body(const SpeechRequest& request) {
  // nlohmann::json keeps members in a std::map: ascending key order.
  nlohmann::json body = {
      {"model", kSpeechModel}, {"voice", request.voice}, {"input", request.input}, {"response_format", "mp3"}};
  if (request.instructions) {
    const auto trimmed = speechTrim(*request.instructions);
    if (!trimmed.empty()) body["instructions"] = trimmed;
  }
  return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

SpeechResult speech_request(const SpeechRequest& request) {
  static const bool curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)curlReady;
  const std::string url = request.baseUrl + kSpeechPath;
  std::string scheme;
  const auto host = speechUrlHost(url, scheme);
  if (!host) return speechFailed("\"" + request.baseUrl + "\" is not a web address.");
  if (scheme != "https" && scheme != "http") return speechFailed("the service address must start with https://.");
  // The key is a credential: over plain http it may only go to this computer.
  if (scheme == "http" && !speechHostIsLoopback(*host))
    return speechFailed("the service address must start with https:// (plain http:// is only for this computer).");
  // A line break would end the Authorization header and start another.
  if (request.key.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
    return speechFailed("the API key contains characters that cannot be sent.");

  SpeechEasy easy;
  if (!easy.h) return speechFailed("the HTTP client could not be set up.");
  CURL* h = easy.h;
  char errbuf[CURL_ERROR_SIZE] = {};
  SpeechSink sink;
  sink.limit = request.maxAudioBytes;
  SpeechHeaders headers;
  const std::string body = speech_request_body(request);
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect is answered as the service's error, never followed: the request and its
  // key go to the configured address and nowhere else.
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, std::min(kSpeechConnectMs, request.deadlineMs));
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, request.deadlineMs);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
  // The key goes in as libcurl's bearer credential, not as a header line of ours:
  // it is sent to the service's own host only (never after a redirect elsewhere),
  // and this client never turns on verbose output or a debug callback.
  curl_easy_setopt(h, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BEARER));
  curl_easy_setopt(h, CURLOPT_XOAUTH2_BEARER, request.key.c_str());
  easy.headers = curl_slist_append(easy.headers, "Content-Type: application/json");
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, easy.headers);
  curl_easy_setopt(h, CURLOPT_POST, 1L);
  curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &onSpeechBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &onSpeechHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &headers);

  const CURLcode rc = curl_easy_perform(h);
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  const std::string why = *errbuf ? errbuf : curl_easy_strerror(rc);
  if (rc != CURLE_OK && (speechGotNoAnswer(rc) || !headers.complete || status == 0)) return speechFailed(why);
  if (status < 200 || status > 299) {
    const std::string text = rc == CURLE_OK ? speechErrorText(sink.data, headers.contentType) : std::string();
    return SpeechError{"OpenAI TTS request failed (" + http_status_text(status) + "): " + text};
  }
  if (sink.overflow)
    return SpeechError{"Failed to read the audio response: the answer is larger than " +
                       std::to_string(request.maxAudioBytes) + " bytes."};
  if (rc != CURLE_OK) return SpeechError{"Failed to read the audio response: " + why};
  return std::vector<uint8_t>(sink.data.begin(), sink.data.end());
}

}  // namespace vel::host
