// The CRM relay against a small HTTP server on 127.0.0.1.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "commands/crm.hpp"
#include "commands/dispatcher.hpp"
#include "commands/tasks.hpp"
#include "fakes.hpp"
#include "loopback_server.hpp"

namespace vel::host {
namespace {

using test_support::LoopbackServer;

std::string answer(int status, const std::string& body, const std::string& extra = "") {
  return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n" + extra + "\r\n" + body;
}

std::string pathOf(const std::string& req) {
  auto a = req.find(' ');
  return req.substr(a + 1, req.find(' ', a + 1) - a - 1);
}

// The relay honours the environment's proxies; the test's server is on this machine.
const bool kNoProxy = [] {
  for (const char* v : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
    unsetenv(v);
  return true;
}();

LoopbackServer& server() {
  static LoopbackServer s([](const std::string& req) {
    std::string path = pathOf(req);
    if (path == "/v1/vel/ok") return answer(200, R"({"ok":true})");
    if (path == "/v1/vel/missing") return answer(404, "nope");
    if (path == "/v1/vel/broken") return answer(500, "boom");
    if (path == "/v1/vel/move") return answer(302, "", "Location: /v1/vel/ok\r\n");
    if (path == "/v1/vel/bad-utf8")
      return answer(200, std::string("a\xff\xfe"
                                     "b\xe2\x82",
                                     6));
    if (path == "/v1/vel/exactly-cap") return answer(200, std::string(8u * 1024 * 1024, 'a'));
    if (path == "/v1/vel/over-cap") return answer(200, std::string(8u * 1024 * 1024 + 1, 'a'));
    if (path == "/v1/vel/slow") {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      return answer(200, "late");
    }
    if (path == "/v1/vel/echo") return answer(200, req);
    return answer(400, "unexpected " + path);
  });
  return s;
}

CrmRequest get(const std::string& base, const std::string& path) {
  return {base, "tok-123", "GET", path, std::nullopt};
}

std::string failure(const CrmRequest& r, CrmOptions o = {}) {
  try {
    crm_fetch(r, o);
  } catch (const CommandError& e) { return e.what(); }
  return "(no failure)";
}

TEST(CrmRelay, ChecksInOrderWithTheirSentences) {
  const std::string b = server().base();
  struct Case {
    CrmRequest request;
    std::string sentence;
  };
  const Case cases[] = {
      {get("crm.example.com", "/v1/vel/ok"),
       "\"crm.example.com\" is not a web address. It should look like https://crm.example.com:3000"},
      {get("   ", "/v1/vel/ok"), "\"\" is not a web address. It should look like https://crm.example.com:3000"},
      {get("ftp://crm.example.com", "/v1/vel/ok"), "The CRM address has to start with http:// or https://, not ftp://"},
      {get("https://user:pw@crm.example.com", "/v1/vel/ok"),
       "Remove the username and password from the CRM address — the sync token is what authenticates."},
      {get("https://crm.example.com/?x=1", "/v1/vel/ok"),
       "The CRM address should be just the address, with no ? or # after it."},
      {get("https://crm.example.com#frag", "/v1/vel/ok"),
       "The CRM address should be just the address, with no ? or # after it."},
      {get("https://crm.example.com", "/v2/other"),
       "Refusing to call /v2/other — this connection only reaches /v1/vel/*."},
      {get("https://crm.example.com", "v1/vel/ok"),
       "Refusing to call v1/vel/ok — this connection only reaches /v1/vel/*."},
      {get("https://crm.example.com", "/v1/vel/../admin"), "Refusing a path containing \"..\"."},
      {get("https://crm.example.com", "/v1/vel/%2e%2e/admin"), "Refusing a path containing \"..\"."},
      {get("https://crm.example.com", "/v1/vel/%2E%2E/admin"), "Refusing a path containing \"..\"."},
      {get("https://crm.example.com", "/v1/vel//evil.example"), "Refusing a path containing \"//\"."},
      {get("https://crm.example.com", "/v1/vel/%2f%2fevil"), "Refusing a path containing \"//\"."},
      {get("https://crm.example.com", "/v1/vel/a\\b"),
       "Refusing a path containing a control character or a backslash."},
      {get("https://crm.example.com", "/v1/vel/a\nb"),
       "Refusing a path containing a control character or a backslash."},
      {get("https://crm.example.com",
           "/v1/vel/a\xc2\x85"
           "b"),
       "Refusing a path containing a control character or a backslash."},
      {get("https://crm.example.com", "/v1/vel/%0d%0aX:1"),
       "Refusing a path containing a control character or a backslash."},
      {{"https://crm.example.com", "t", "DELETE", "/v1/vel/ok", std::nullopt},
       "Refusing the DELETE method — this connection only makes GET and POST requests."},
      {{"https://crm.example.com", "t", "get", "/v1/vel/ok", std::nullopt},
       "Refusing the get method — this connection only makes GET and POST requests."},
      // The sync token never travels in the clear to another computer.
      {get("http://crm.example.com:3000", "/v1/vel/ok"),
       "The CRM address has to start with https:// so the sync token is not sent in the clear (plain http:// is "
       "only for a CRM on this computer)."},
      {{b, "tok\r\nX-Evil: 1", "GET", "/v1/vel/ok", std::nullopt},
       "The sync token contains characters that cannot be sent."},
  };
  for (const Case& c : cases) EXPECT_EQ(failure(c.request), c.sentence) << c.request.baseUrl << " " << c.request.path;
  // Plain http is for this computer only: its literal loopback addresses and the name
  // localhost, not names that look like them. (Port 1 is closed: a request that passes
  // the check fails to connect instead.)
  const std::string clear =
      "The CRM address has to start with https:// so the sync token is not sent in the clear (plain http:// is "
      "only for a CRM on this computer).";
  for (const char* refused :
       {"http://127.attacker.invalid:1", "http://localhost.example:1", "http://127.0.0.1.nip.io:1",
        "http://127.0.0.256:1", "http://128.0.0.1:1", "http://[::2]:1"})
    EXPECT_EQ(failure(get(refused, "/v1/vel/ok")), clear) << refused;
  for (const char* allowed : {"http://127.0.0.1:1", "http://127.9.8.7:1", "http://localhost:1", "http://[::1]:1"})
    EXPECT_EQ(failure(get(allowed, "/v1/vel/ok")).rfind("Could not reach the CRM at ", 0), 0u) << allowed;
  // The first failing check wins: a bad scheme before a bad path.
  EXPECT_EQ(failure(get("ftp://x", "/nope/..")), "The CRM address has to start with http:// or https://, not ftp://");
}

TEST(CrmRelay, EveryStatusIsAnAnswerAndRedirectsAreNotFollowed) {
  const std::string b = "  " + server().base() + "  ";  // trimmed before use
  struct Case {
    const char* path;
    uint16_t status;
    std::string body;
  };
  const Case cases[] = {
      {"/v1/vel/ok", 200, R"({"ok":true})"},
      {"/v1/vel/missing", 404, "nope"},
      {"/v1/vel/broken", 500, "boom"},
      {"/v1/vel/move", 302, ""},
      {"/v1/vel/bad-utf8", 200,
       "a\xEF\xBF\xBD\xEF\xBF\xBD"
       "b\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    CrmReply r = crm_fetch(get(b, c.path));
    EXPECT_EQ(r.status, c.status) << c.path;
    EXPECT_EQ(r.body, c.body) << c.path;
  }
}

TEST(CrmRelay, SendsTheTokenAndTheJsonBody) {
  CrmReply r = crm_fetch({server().base(), "tok-123", "POST", "/v1/vel/echo", Json{{"a", 1}}});
  EXPECT_EQ(r.status, 200);
  EXPECT_NE(r.body.find("POST /v1/vel/echo HTTP/1.1"), std::string::npos);
  EXPECT_NE(r.body.find("Authorization: Bearer tok-123"), std::string::npos);
  EXPECT_NE(r.body.find("Content-Type: application/json"), std::string::npos);
  EXPECT_NE(r.body.find("\r\n\r\n{\"a\":1}"), std::string::npos);
}

TEST(CrmRelay, ReplyCapDeadlineAndUnreachableServer) {
  const std::string b = server().base();
  EXPECT_EQ(crm_fetch(get(b, "/v1/vel/exactly-cap")).body.size(), 8u * 1024 * 1024);
  std::string over = failure(get(b, "/v1/vel/over-cap"));
  EXPECT_EQ(over.rfind("The CRM's reply was too large to read (", 0), 0u) << over;
  EXPECT_NE(over.find(" bytes). This connection expects a report, not a download."), std::string::npos) << over;

  // The deadline, shortened through the options seam.
  std::string late = failure(get(b, "/v1/vel/slow"), CrmOptions{300, 8u * 1024 * 1024});
  EXPECT_EQ(late.rfind("Could not reach the CRM at " + b + ": ", 0), 0u) << late;

  std::string closed = failure(get("http://127.0.0.1:1", "/v1/vel/ok"));
  EXPECT_EQ(closed.rfind("Could not reach the CRM at http://127.0.0.1:1: ", 0), 0u) << closed;
}

TEST(CrmRelay, RunsAsATaskForTheMainWindowOnly) {
  TaskRunner tasks(2);
  DispatchEnv env;
  env.tasks = &tasks;
  testing::FakeWindow main("main"), notes("notes");
  Json args{{"baseUrl", server().base()}, {"token", "t"}, {"method", "GET"}, {"path", "/v1/vel/ok"}, {"body", nullptr}};
  auto ok = std::make_shared<testing::CaptureReply>();
  ASSERT_TRUE(dispatch_command("vel_crm_fetch", args, &main, ok, env));
  ASSERT_TRUE(ok->wait());
  ASSERT_TRUE(ok->value) << ok->error.value_or("");
  EXPECT_EQ(ok->value->dump(), R"({"status":200,"body":"{\"ok\":true}"})");

  auto refused = std::make_shared<testing::CaptureReply>();
  dispatch_command("vel_crm_fetch", args, &notes, refused, env);
  ASSERT_TRUE(refused->wait());
  EXPECT_EQ(refused->error, "Only the main window can use vel_crm_fetch.");

  auto missing = std::make_shared<testing::CaptureReply>();
  dispatch_command("vel_crm_fetch", Json{{"baseUrl", "x"}}, &notes, missing, env);
  ASSERT_TRUE(missing->wait());
  EXPECT_EQ(missing->error, "The command vel_crm_fetch is missing its argument token.");
}

}  // namespace
}  // namespace vel::host
