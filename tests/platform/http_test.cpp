// The HTTP client against a real server on loopback: the school server of
// tests/school_server, whose /test/ paths answer statuses, large and slow
// bodies on request.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/http.h"
#include "tests/support/school_server.h"

using namespace qv::platform;
using qv::test::SchoolServer;

namespace {

// A macro because GTEST_SKIP returns from the function it stands in; inside a helper it would
// leave the helper and let the test run on.
#define NEED_SERVER()                                                                                                  \
    if (SchoolServer().http.empty()) GTEST_SKIP() << "no school server (run the tests through ctest)"

// A request as the school client makes one: its failures speak of the school server.
HttpClientRequest Get(const std::string& url)
{
    HttpClientRequest r;
    r.method = "GET";
    r.url = url;
    // Long enough that tests about other failures don't run into it; those about waiting set their
    // own limits.
    r.timeoutMs = 20000;
    r.schoolServer = true;
    return r;
}

// A loopback port with nothing listening: taken from the server's own
// address, one below it is as good as any, so look for a refusal and accept
// nothing else.
std::string ClosedAddress() { return "http://127.0.0.1:1/live/getusernames"; }

// The steady clock isn't moved by changes to the time of day, so the bounds checked below hold.
double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

} // namespace

TEST(Http, FailuresBeforeAnyAnswerHaveTheirSentences)
{
    // The first two addresses fail for their form, one having no scheme and the other one that
    // isn't HTTP. The last two fail on the network: a refused connection, and a name under
    // .invalid, which is reserved and never resolves. In all four the status stays 0, as no answer
    // came.
    struct Case {
        std::string url;
        std::string error;
    } cases[] = {
        {"school1.example/live/x", "Bad address: school1.example/live/x"},
        {"ftp://127.0.0.1/file", "Bad address: ftp://127.0.0.1/file"},
        {ClosedAddress(), "Couldn't connect to the school server."},
        {"https://school1.quorvale.invalid/live/x",
         "The school server's address couldn't be found. Is the computer online?"},
    };
    for (const Case& c : cases) {
        HttpClientResult r = HttpSend(Get(c.url));
        EXPECT_EQ(r.status, 0) << c.url;
        EXPECT_EQ(r.error, c.error) << c.url;
        EXPECT_FALSE(r.certificateProblem) << c.url;
    }
}

// Anything but the school's own requests (an AI, voices, downloads,
// updates) fails in sentences naming the host it tried.
TEST(Http, OtherServersFailuresNameTheHostTried)
{
    // The third address has a user name and a port around the host. The sentence must show the
    // host alone, so the user name doesn't reach the message.
    struct Case {
        std::string url;
        std::string error;
    } cases[] = {
        {ClosedAddress(), "Couldn't connect to 127.0.0.1."},
        {"https://api.quorvale.invalid/v1/models", "The address api.quorvale.invalid couldn't be found. Is the computer online?"},
        {"http://user@models.quorvale.invalid:8080/x", "The address models.quorvale.invalid couldn't be found. Is the computer online?"},
    };
    for (const Case& c : cases) {
        HttpClientRequest r = Get(c.url);
        // The one thing that differs from the test above: the same refused address now gives a
        // sentence with the host in it.
        r.schoolServer = false;
        HttpClientResult result = HttpSend(r);
        EXPECT_EQ(result.status, 0) << c.url;
        EXPECT_EQ(result.error, c.error) << c.url;
        EXPECT_EQ(result.error.find("school server"), std::string::npos) << c.url;
    }
    // The colons inside the brackets belong to the address; only the one after them starts the
    // port.
    EXPECT_EQ(HttpHost("https://[::1]:8443/v1"), "[::1]");
    // With no slash after the host, the question mark has to end it.
    EXPECT_EQ(HttpHost("http://a.example?x=1"), "a.example");
    // Failures with a sentence of their own leave the number out of it.
    EXPECT_EQ(HttpErrorText(HttpFailure::TimedOut, 28, "a.example"), "The server at a.example didn't answer in time.");
    EXPECT_EQ(HttpErrorText(HttpFailure::Certificate, 60, "a.example"),
        "The security certificate of a.example couldn't be verified.");
}

TEST(Http, SendLeavesStatusesToTheCallerAndTheHelpersWordThem)
{
    NEED_SERVER();
    const std::string base = SchoolServer().http + "/test/status?code=";
    // HttpSend got an answer, so error stays empty even for a 404 and the caller judges the
    // status. HttpPost and HttpGet below put the same statuses into words.
    HttpClientResult sent = HttpSend(Get(base + "404"));
    EXPECT_EQ(sent.status, 404);
    EXPECT_EQ(sent.error, "");
    EXPECT_EQ(sent.body, R"({"message":"As asked."})");

    struct Case {
        int status;
        std::string error;
    } cases[] = {{200, ""},
                 {404, "The server answered 404."},
                 {500, "The server answered 500."},
                 {407, "The proxy server needs a user name and password (sign-in Options)."}};
    // Each status goes through both helpers, so their wording can't drift apart. 200 must give no
    // error, and 407 has its own sentence in place of the general one.
    for (const Case& c : cases) {
        HttpClientResult post = HttpPost(base + std::to_string(c.status), "{}", "application/json", 20000, {});
        EXPECT_EQ(post.status, c.status);
        EXPECT_EQ(post.error, c.error) << c.status;
        HttpClientResult get = HttpGet(base + std::to_string(c.status), 20000, {});
        EXPECT_EQ(get.error, c.error) << c.status;
    }
}

TEST(Http, RedirectsAreHandedBackNotFollowed)
{
    NEED_SERVER();
    HttpClientResult r = HttpSend(Get(SchoolServer().http + "/test/status?code=302"));
    // The 302 itself comes back, and it isn't an error: whether to go on to another address is up
    // to the caller.
    EXPECT_EQ(r.status, 302);
    EXPECT_EQ(r.error, "");
}

TEST(Http, SelfSignedCertificateIsRefused)
{
    NEED_SERVER();
    HttpClientResult r = HttpSend(Get(SchoolServer().https + "/test/status?code=200"));
    // The server is there, but no answer from it may be used, so this counts as a failure and not
    // as a status. The flag lets a caller tell this case without comparing sentences.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.error, "The school server's security certificate couldn't be verified.");
    EXPECT_TRUE(r.certificateProblem);
}

TEST(Http, BodiesAndHeadersGoAsGiven)
{
    NEED_SERVER();
    // A code of its own lets the test find its own request in the server's log among those of
    // other tests.
    const std::string code = qv::test::FreshSchoolCode("http");
    ASSERT_TRUE(qv::test::LoadSchool(qv::test::MadeUpSchool(code)));
    const std::string url = SchoolServer().http + "/live/getusernames";

    HttpClientRequest r;
    r.url = url;
    // The raw string is closed and opened again around the code, so the quotes on both sides of it
    // are part of the JSON.
    r.body = R"({"licence":")" + code + R"(","check":"x","version":"cpp-0"})";
    r.headers = {{"Content-Type", "application/json; charset=utf-8"}, {"X-Test", "one"}};
    HttpClientResult withBody = HttpSend(r);
    // The check value is made up, and the server says so in the body of a 200. The request got
    // through, which is what counts here.
    EXPECT_EQ(withBody.status, 200);
    EXPECT_NE(withBody.body.find("couldn't be checked"), std::string::npos) << withBody.body;

    qv::json::Value log = qv::test::ServerLog(code);
    // Exactly one entry: the request was sent once and not repeated.
    ASSERT_EQ(log.items.size(), 1u);
    EXPECT_EQ(log.items[0].GetString("content_type"), "application/json; charset=utf-8");
    // No method was set on this request, so POST is what it gets by itself.
    EXPECT_EQ(log.items[0].GetString("method"), "POST");
}

TEST(Http, EmptyPostCarriesNoBodyAndNoType)
{
    NEED_SERVER();
    const std::string code = qv::test::FreshSchoolCode("empty");
    ASSERT_TRUE(qv::test::LoadSchool(qv::test::MadeUpSchool(code)));
    // A logged request without a body: the web service's sign-out path.
    HttpClientRequest r;
    r.method = "POST";
    r.url = SchoolServer().http + "/v1/sessions";
    HttpClientResult result = HttpSend(r);
    EXPECT_EQ(result.status, 401);
    qv::json::Value log = qv::test::ServerLog("");
    const qv::json::Value* last = nullptr;
    // The log may hold earlier requests to the same path. Going through all of them and keeping
    // the last match finds the newest; the pointer is into log, which has to stay alive until the
    // checks are done.
    for (const qv::json::Value& e : log.items)
        if (e.GetString("path") == "/v1/sessions") last = &e;
    ASSERT_TRUE(last);
    // The fallback of -1 keeps a missing length from passing as the 0 expected here.
    EXPECT_EQ(last->GetInt("length", -1), 0);
    EXPECT_EQ(last->GetString("content_type"), "");
}

TEST(Http, ReplyOverTheCapIsRefusedUnlessStreamed)
{
    NEED_SERVER();
    // One byte over the cap, the smallest reply that must be refused.
    const std::string url = SchoolServer().http + "/test/bytes?n=" + std::to_string(kHttpMostBody + 1);
    HttpClientResult collected = HttpSend(Get(url));
    // The server did answer, but a reply that can't be kept whole counts as a failure, with status
    // 0.
    EXPECT_EQ(collected.status, 0);
    EXPECT_EQ(collected.error, "The reply was too large.");

    size_t streamed = 0;
    HttpClientRequest r = Get(url);
    // With a receiver the bytes are handed over in pieces and not collected, so the cap doesn't
    // apply and body stays empty. Returning true asks for more.
    r.onData = [&](const char*, size_t n) {
        streamed += n;
        return true;
    };
    HttpClientResult whole = HttpSend(r);
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.error, "");
    EXPECT_EQ(whole.body, "");
    EXPECT_EQ(streamed, kHttpMostBody + 1);

    // Returning false ends the transfer. Unlike a cancelled request, this one keeps its status, as
    // the answer had already begun.
    r.onData = [](const char*, size_t) { return false; };
    HttpClientResult stopped = HttpSend(r);
    EXPECT_EQ(stopped.status, 200); // the status that arrived
    EXPECT_EQ(stopped.error, "Stopped.");
}

TEST(Http, AConnectionCutShortIsLost)
{
    NEED_SERVER();
    HttpClientResult r = HttpSend(Get(SchoolServer().http + "/test/cut"));
    // The answer had begun and broke off; a partial reply must not look like a whole one, so the
    // status goes back to 0.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.error, "The connection to the school server was lost.");
}

TEST(Http, SilentServerTimesOut)
{
    NEED_SERVER();
    HttpClientRequest r = Get(SchoolServer().http + "/test/slow?ms=3000&chunks=1");
    // The server is silent for 3000 ms, ten times the limit. The bound of 2.5 seconds below is
    // under that silence, so it can't be met by waiting for the answer.
    r.timeoutMs = 300;
    auto start = std::chrono::steady_clock::now();
    HttpClientResult result = HttpSend(r);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.error, "The school server didn't answer in time.");
    EXPECT_LT(Seconds(start), 2.5);
}

// A byte every 200 ms is never quiet for the idle time-out: the deadline
// ends the request all the same.
TEST(Http, AServerThatDribblesMeetsTheDeadline)
{
    NEED_SERVER();
    HttpClientRequest r = Get(SchoolServer().http + "/test/slow?ms=200&chunks=100");
    // The deadline covers the whole request, however steadily bytes come. One byte every 200 ms
    // makes about five by then, out of a hundred.
    r.deadlineMs = 1000;
    size_t got = 0;
    r.onData = [&](const char*, size_t n) {
        got += n;
        return true;
    };
    HttpClientResult result = HttpSend(r);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.error, "The school server didn't answer in time.");
    EXPECT_LT(got, 100u); // the whole answer takes 20 s
}

TEST(Http, CancelFromAnotherThreadEndsTheCallPromptly)
{
    NEED_SERVER();
    HttpClientRequest r = Get(SchoolServer().http + "/test/slow?ms=500&chunks=40");
    // Shared, because the thread that cancels keeps its own hold on it next to the request's.
    r.cancel = std::make_shared<HttpCancel>();
    size_t chunks = 0;
    r.onData = [&](const char*, size_t n) {
        chunks += n;
        return true;
    };
    // Waits for two bytes before cancelling, so the call is stopped in the middle of a body and
    // not while it is still connecting.
    std::thread canceller([cancel = r.cancel, &chunks] {
        while (chunks < 2) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        cancel->Cancel();
    });
    auto start = std::chrono::steady_clock::now();
    HttpClientResult result = HttpSend(r);
    canceller.join();
    // Bytes had already arrived, and still a cancelled call reports no status.
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.error, "Stopped.");
    EXPECT_LT(Seconds(start), 5.0); // far less than the 20 s the answer would take
}

// Cancelled from another thread while waiting for the answer, which comes
// later all the same: the run left behind ends by itself, and reads from no
// connection taken away under it (WinHTTP under Wine did, and crashed).
TEST(Http, ACancelledRequestWhoseAnswerComesLaterLeavesNothingBroken)
{
    NEED_SERVER();
    for (int i = 0; i < 5; i++) {
        // The first byte would come after 600 ms and the cancel comes after 100, so the call is
        // stopped while it still waits. Five runs give a late answer several chances to do harm.
        HttpClientRequest r = Get(SchoolServer().http + "/test/slow?ms=600&chunks=3");
        r.cancel = std::make_shared<HttpCancel>();
        std::thread canceller([cancel = r.cancel] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            cancel->Cancel();
        });
        HttpClientResult result = HttpSend(r);
        canceller.join();
        EXPECT_EQ(result.error, "Stopped.") << "run " << i;
    }
    // Answered after every answer above has come.
    HttpClientResult after = HttpSend(Get(SchoolServer().http + "/test/slow?ms=1000&chunks=3"));
    // A whole answer of three bytes shows that the client still works after the cancelled runs.
    EXPECT_EQ(after.status, 200);
    EXPECT_EQ(after.body, "...");
}

TEST(Http, CancelBeforeTheCallSendsNothing)
{
    NEED_SERVER();
    const std::string code = qv::test::FreshSchoolCode("cancel");
    ASSERT_TRUE(qv::test::LoadSchool(qv::test::MadeUpSchool(code)));
    HttpClientRequest r;
    r.url = SchoolServer().http + "/live/getusernames";
    r.body = R"({"licence":")" + code + R"("})";
    r.cancel = std::make_shared<HttpCancel>();
    // Cancelled before HttpSend sees it, so the cancel has to be remembered and looked at before
    // anything goes out. The empty log at the end proves that the server got nothing; the message
    // alone couldn't.
    r.cancel->Cancel();
    HttpClientResult result = HttpSend(r);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.error, "Stopped.");
    EXPECT_TRUE(qv::test::ServerLog(code).items.empty());
}

TEST(Http, AProxyFromTheSettingsCarriesTheRequest)
{
    NEED_SERVER();
    // The test server answers a request sent to it as a proxy as the server
    // named in it would; that name can't be reached any other way.
    const std::string& http = SchoolServer().http;
    HttpProxy proxy;
    proxy.host = "127.0.0.1";
    proxy.port = std::stoi(http.substr(http.rfind(':') + 1));
    HttpClientResult r = HttpGet("http://school1.quorvale.invalid/test/status?code=200", 20000, proxy);
    EXPECT_EQ(r.status, 200) << r.error;
    EXPECT_EQ(r.error, "");
    // The same address without the proxy has to fail, which shows that the 200 above really came
    // through the proxy.
    HttpClientResult direct = HttpGet("http://school1.quorvale.invalid/test/status?code=200", 20000, {});
    EXPECT_EQ(direct.status, 0);
}

TEST(Http, OtherFailuresNameTheirCode)
{
    // A failure with no sentence of its own shows its number, so that a report of it can still be
    // traced.
    EXPECT_EQ(HttpErrorText(HttpFailure::Other, 12152), "Network error 12152.");
}
