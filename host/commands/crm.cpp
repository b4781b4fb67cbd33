/*
 * Sends one authenticated request to the CRM and returns the status and text of the reply.
 * Address, path, token and method are checked before any network traffic, and a refusal is thrown
 * as a CommandError. Address and path are examined separately, joined by curl's URL parser, and
 * the result is compared with the address again. The reply then streams into a capped buffer. The
 * curl handles are released on leaving the scope, also when a check throws.
 */
#include "commands/crm.hpp"

#include <curl/curl.h>

#include <memory>
#include <string>
#include <string_view>

#include "commands/args.hpp"
#include "serve/assets.hpp"
#include "util/utf8.hpp"

namespace vel::host {
namespace {

constexpr const char* kPrefix = "/v1/vel/";

std::string trim(const std::string& s) {
  const char* ws = " \t\r\n\f\v";
  auto b = s.find_first_not_of(ws);
  if (b == std::string::npos) return {};
  auto e = s.find_last_not_of(ws);
  return s.substr(b, e - b + 1);
}

// Owns one parsed URL. Copying it would clean up the same handle twice.
struct UrlHandle {
  CURLU* h = curl_url();
  ~UrlHandle() { curl_url_cleanup(h); }
  // Empty when the part is absent or cannot be read. The text is copied because curl's own buffer
  // has to be given back with curl_free.
  std::optional<std::string> part(CURLUPart p, unsigned flags = 0) const {
    char* out = nullptr;
    if (curl_url_get(h, p, &out, flags) != CURLUE_OK || !out) return std::nullopt;
    std::string s(out);
    curl_free(out);
    return s;
  }
};

// Keeps the header list beside the handle that uses it, because curl does not copy the list and
// reads it during the transfer.
struct EasyHandle {
  CURL* h = curl_easy_init();
  curl_slist* headers = nullptr;
  ~EasyHandle() {
    curl_slist_free_all(headers);
    if (h) curl_easy_cleanup(h);
  }
};

bool hasControlOrBackslash(std::string_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == 0x7F || c == '\\') return true;
    // U+0080 to U+009F are C2 80 to C2 9F in UTF-8.
    if (c == 0xC2 && i + 1 < s.size()) {
      unsigned char d = static_cast<unsigned char>(s[i + 1]);
      if (d >= 0x80 && d <= 0x9F) return true;
    }
  }
  return false;
}

void checkPath(std::string_view path) {
  // Refused anywhere in the text, so a name such as a..b fails too.
  if (path.find("..") != std::string_view::npos) throw CommandError("Refusing a path containing \"..\".");
  // The search begins at the second character; a path starting with two slashes is already stopped
  // by the caller's prefix test.
  if (path.size() > 1 && path.substr(1).find("//") != std::string_view::npos)
    throw CommandError("Refusing a path containing \"//\".");
  if (hasControlOrBackslash(path)) throw CommandError("Refusing a path containing a control character or a backslash.");
}

// This computer: the name localhost, ::1 and the literal addresses 127.0.0.0/8 only. A
// name that merely starts with "127." (127.attacker.example) is someone else's.
bool isLoopback(const std::string& host) {
  if (host == "localhost" || host == "[::1]" || host == "::1") return true;
  int octets = 0;
  size_t i = 0;
  // Running up to and including the size gives a trailing dot an empty last part, which is
  // refused. A short form such as 127.1 fails the final count of four.
  while (i <= host.size()) {
    size_t end = host.find('.', i);
    if (end == std::string::npos) end = host.size();
    const std::string_view part(host.data() + i, end - i);
    if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string_view::npos) return false;
    // At most three digits remain at this point, so the conversion can neither overflow nor throw.
    const int value = std::stoi(std::string(part));
    if (value > 255 || (octets == 0 && value != 127)) return false;
    ++octets;
    i = end + 1;
  }
  return octets == 4;
}

struct BodySink {
  std::string data;
  size_t cap;
  size_t seen = 0;
  bool overflow = false;
};

// Receives the reply in chunks. Returning a count other than len makes curl abort the transfer,
// and the overflow flag tells the caller that the cap was the cause. A body of exactly cap bytes
// is still accepted.
size_t onBody(char* ptr, size_t size, size_t n, void* user) {
  auto* sink = static_cast<BodySink*>(user);
  size_t len = size * n;
  sink->seen += len;
  if (sink->seen > sink->cap) {
    // Stop at the first byte past the cap instead of buffering a download.
    sink->overflow = true;
    return 0;
  }
  sink->data.append(ptr, len);
  return len;
}

}  // namespace

CrmReply crm_fetch(const CrmRequest& request, const CrmOptions& options) {
  // A function-local static, so curl's global set-up runs once even when the first calls come from
  // several threads.
  static const bool curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)curlReady;
  const std::string address = trim(request.baseUrl);

  UrlHandle url;
  // The flag lets a scheme curl does not support through the parser, so the scheme test below can
  // name it in its message.
  if (curl_url_set(url.h, CURLUPART_URL, address.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
    throw CommandError("\"" + address + "\" is not a web address. It should look like https://crm.example.com:3000");
  std::string scheme = url.part(CURLUPART_SCHEME).value_or("");
  if (scheme != "http" && scheme != "https")
    throw CommandError("The CRM address has to start with http:// or https://, not " + scheme + "://");
  auto host = url.part(CURLUPART_HOST);
  if (!host || host->empty()) throw CommandError("The CRM address is missing a host name.");
  if (url.part(CURLUPART_USER) || url.part(CURLUPART_PASSWORD))
    throw CommandError("Remove the username and password from the CRM address — the sync token is what authenticates.");
  // The raw text is searched as well, because a bare ? or # with nothing after it may not be
  // reported as a part.
  if (url.part(CURLUPART_QUERY) || url.part(CURLUPART_FRAGMENT) || address.find_first_of("?#") != std::string::npos)
    throw CommandError("The CRM address should be just the address, with no ? or # after it.");

  const std::string& path = request.path;
  // rfind from position 0 matches only at the start, so this is a prefix test.
  if (path.rfind(kPrefix, 0) != 0)
    throw CommandError("Refusing to call " + path + " — this connection only reaches /v1/vel/*.");
  checkPath(path);
  // The server sees the decoded path: "%2e%2e" must not pass where ".." cannot.
  checkPath(percent_decode(path));

  UrlHandle joined;
  const std::string base = url.part(CURLUPART_URL).value_or(address);
  // The second set resolves the path against the URL already in the handle. Since the path starts
  // with a slash it replaces the address's own path: /app followed by /v1/vel/report gives
  // /v1/vel/report.
  if (curl_url_set(joined.h, CURLUPART_URL, base.c_str(), 0) != CURLUE_OK ||
      curl_url_set(joined.h, CURLUPART_URL, path.c_str(), 0) != CURLUE_OK)
    throw CommandError("Could not build a request for " + address + ".");
  auto target = joined.part(CURLUPART_URL);
  if (!target) throw CommandError("Could not build a request for " + address + ".");
  // The default-port flag fills in an unstated port, so an implied 443 and an explicit one compare
  // equal under https.
  if (joined.part(CURLUPART_SCHEME) != url.part(CURLUPART_SCHEME) || joined.part(CURLUPART_HOST) != host ||
      joined.part(CURLUPART_PORT, CURLU_DEFAULT_PORT) != url.part(CURLUPART_PORT, CURLU_DEFAULT_PORT))
    throw CommandError("Refusing a request that would leave the CRM's own address.");
  // The sync token is a credential: over plain http it may only go to this computer.
  if (scheme == "http" && !isLoopback(*host))
    throw CommandError(
        "The CRM address has to start with https:// so the sync token is not sent in the clear (plain http:// is "
        "only for a CRM on this computer).");
  // A line break in the token would smuggle headers into the request.
  if (request.token.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
    throw CommandError("The sync token contains characters that cannot be sent.");

  EasyHandle easy;
  if (!easy.h) throw CommandError("Could not start the request: the HTTP client could not be set up");
  if (request.method != "GET" && request.method != "POST")
    throw CommandError("Refusing the " + request.method +
                       " method — this connection only makes GET and POST requests.");

  // Starts empty so that the failure branch can tell whether curl left a detailed message.
  char errbuf[CURL_ERROR_SIZE] = {};
  BodySink sink{{}, options.maxBodyBytes};
  // Declared outside the branch below because curl keeps only a pointer to the body, which must
  // stay valid until the transfer is over.
  std::string payload;
  CURL* h = easy.h;
  curl_easy_setopt(h, CURLOPT_URL, target->c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect is handed back as an ordinary reply, so the token is not carried on to an address
  // that has not passed the checks.
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, options.timeoutMs);
  // Keeps curl from using signals for its timeouts, which would disturb a program with several
  // threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &onBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
  std::string auth = "Authorization: Bearer " + request.token;
  easy.headers = curl_slist_append(easy.headers, auth.c_str());
  easy.headers = curl_slist_append(easy.headers, "Accept: application/json");
  if (request.body) {
    // Invalid UTF-8 in the body is replaced; the default handler would throw instead.
    payload = request.body->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    easy.headers = curl_slist_append(easy.headers, "Content-Type: application/json");
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, payload.c_str());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(payload.size()));
    // Setting a body switches curl to POST, so the verb has to be put back for a GET that carries
    // one.
    if (request.method == "GET") curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, "GET");
  } else if (request.method == "POST") {
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, "");
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
  } else {
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  }
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, easy.headers);

  CURLcode rc = curl_easy_perform(h);
  // Tested before the result code, which would show only a write error. The size reported is what
  // had arrived when the transfer stopped, not the full length of the reply.
  if (sink.overflow)
    throw CommandError("The CRM's reply was too large to read (" + std::to_string(sink.seen) +
                       " bytes). This connection expects a report, not a download.");
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  if (rc != CURLE_OK) {
    std::string why = *errbuf ? errbuf : curl_easy_strerror(rc);
    // A status means the reply had begun, so the fault lies in reading it. A timeout is reported
    // as not reaching the CRM even if a status had arrived.
    bool reached = status != 0 && rc != CURLE_OPERATION_TIMEDOUT;
    if (reached) throw CommandError("Could not read the CRM's reply: " + why);
    throw CommandError("Could not reach the CRM at " + address + ": " + why);
  }
  // HTTP errors such as 404 arrive here as normal replies; judging the status is left to the
  // caller.
  return CrmReply{static_cast<uint16_t>(status), utf8_lossy(sink.data)};
}

}  // namespace vel::host
