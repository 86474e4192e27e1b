// The stdio bridge's forwarding against a real loopback server, with the
// settings file, the program's window and its start in the test's hands.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "mcp/local_http_server.h"
#include "mcp/stdio_bridge.h"
#include "tests/mcp/raw_client.h"

namespace {

using qv::platform::HttpRequest;
using qv::platform::HttpResponse;

class Bridge : public testing::Test {
protected:
    void SetUp() override
    {
        // Access, port and token, in that order. Nothing listens on the port until Listen runs, so
        // by default a post fails to connect.
        settings = {2, qv::test::FreePort(), "first"};
        bridge.loadSettings = [this] {
            loads++;
            return settings;
        };
        bridge.post = [](int port, const qv::platform::HeaderList& headers, const std::string& body, int& status,
                          std::string& answer, std::string& error) {
            return qv::platform::PostToLocalServer(port, "/mcp", headers, body, status, answer, error);
        };
        bridge.programRunning = [this] { return windowOpen; };
        bridge.startProgram = [this] {
            starts++;
            return startWorks;
        };
        // Adds up the time instead of waiting, so the long wait for a start costs the test
        // nothing. The check of running keeps a later sleep from starting the server twice.
        bridge.sleep = [this](int ms) {
            slept += ms;
            if (startListening && !server.running)
                Listen();
        };
    }
    // The program's side: answers each request with a reply of the test's.
    void Listen()
    {
        std::string error;
        ASSERT_TRUE(server.Start(settings.port, [this](const HttpRequest& r) {
            // Held while reply runs too, so requests are recorded and answered one at a time.
            std::lock_guard<std::mutex> hold(lock);
            seen.push_back(r);
            return reply(r);
        }, error)) << error;
    }

    qv::mcp::BridgeSettings settings;
    qv::mcp::StdioBridge bridge;
    qv::platform::LocalHttpServer server;
    // Wraps the body as it arrived, so the output shows exactly which bytes were forwarded. The
    // handler looks reply up at each request, so a test may replace it after Listen.
    std::function<HttpResponse(const HttpRequest&)> reply = [](const HttpRequest& r) {
        return HttpResponse{200, "application/json", "{\"echo\":" + r.body + "}", {}};
    };
    std::mutex lock;
    std::vector<HttpRequest> seen;
    int loads = 0, starts = 0, slept = 0;
    bool windowOpen = false, startWorks = true, startListening = false;
};

TEST_F(Bridge, EachLineIsPostedWithTheTokenAndTheBridgeHeaderAndItsAnswerWritten)
{
    Listen();
    // Four pieces: a line ending in CRLF, one of spaces only, one with trailing spaces, and one
    // without its newline. Only the first and third are posted, with their line ends and trailing
    // spaces removed.
    std::string input = "{\"id\":1,\"method\":\"ping\"}\r\n   \n{\"id\":2,\"method\":\"ping\"}  \n{\"id\":3,\"method\":\"ping\"}";
    size_t at = 0;
    std::string output;
    int code = bridge.Run(
        [&](char* buffer, size_t size) {
            // At most 5 bytes a read, so each message is spread over several reads. Once the input
            // is used up n is 0, which ends Run with code 0.
            size_t n = std::min<size_t>({size, 5, input.size() - at}); // in small pieces
            input.copy(buffer, n, at);
            at += n;
            return long(n);
        },
        [&](const std::string& bytes) { output += bytes; });
    EXPECT_EQ(code, 0);
    // The unfinished last line is never forwarded.
    EXPECT_EQ(output, "{\"echo\":{\"id\":1,\"method\":\"ping\"}}\n{\"echo\":{\"id\":2,\"method\":\"ping\"}}\n");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].target, "/mcp");
    EXPECT_EQ(seen[0].Header("authorization"), "Bearer first");
    EXPECT_EQ(seen[0].Header("x-qv-bridge"), "stdio");
    EXPECT_EQ(seen[0].Header("accept"), "application/json, text/event-stream");
    EXPECT_EQ(loads, 2); // the settings are read afresh for each line
}

TEST_F(Bridge, AcceptedNotificationsAndResponsesWriteNothing)
{
    Listen();
    // An empty body is fine with a 202; with a 200 it is reported as an error to a line that has
    // an id.
    reply = [](const HttpRequest&) { return HttpResponse{202, "application/json", "", {}}; };
    EXPECT_EQ(bridge.ForwardLine("{\"method\":\"notifications/initialized\"}"), "");
}

TEST_F(Bridge, WithAccessOffEveryRequestIsRefusedAtOnceAndNothingStarts)
{
    settings.access = 0;
    // No server is up, so this refusal comes from the settings alone. The id goes back with its
    // quotes.
    EXPECT_EQ(bridge.ForwardLine("{\"id\":\"a\",\"method\":\"tools/list\"}"),
        "{\"jsonrpc\":\"2.0\",\"id\":\"a\",\"error\":{\"code\":-32000,\"message\":\"AI access is off in Quorvale: the teacher "
        "can turn it on in View > AI access.\"}}");
    EXPECT_EQ(bridge.ForwardLine("{\"method\":\"notifications/initialized\"}"), "");
    EXPECT_EQ(starts, 0);
}

TEST_F(Bridge, AWindowWithoutListeningIsReportedWithoutStartingAnother)
{
    windowOpen = true;
    // "ID" and "Method" are recognised in spite of their capitals, and the id stays a number.
    EXPECT_EQ(bridge.ForwardLine("{\"ID\":7,\"Method\":\"ping\"}"),
        "{\"jsonrpc\":\"2.0\",\"id\":7,\"error\":{\"code\":-32000,\"message\":\"Quorvale is running, but AI access is off "
        "(or on another port): turn it on in View > AI access.\"}}");
    EXPECT_EQ(starts, 0);
}

TEST_F(Bridge, WhenNothingRunsTheProgramIsStartedOnceAndWaitedFor)
{
    startListening = true;
    // The first post finds nobody, the program is started, and one sleep of 500 ms brings the
    // server up for the next try.
    EXPECT_EQ(bridge.ForwardLine("{\"id\":1,\"method\":\"ping\"}"), "{\"echo\":{\"id\":1,\"method\":\"ping\"}}");
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(slept, 500);
    EXPECT_TRUE(bridge.started);
    // It stops listening: the next line waits again but never starts a second copy.
    server.Stop();
    startListening = false;
    std::string answer = bridge.ForwardLine("{\"id\":1.5,\"method\":\"ping\"}");
    EXPECT_EQ(answer, "{\"jsonrpc\":\"2.0\",\"id\":1.5,\"error\":{\"code\":-32000,\"message\":\"Quorvale didn't start "
                      "listening: Nothing is listening on port " + std::to_string(settings.port) + ".\"}}");
    EXPECT_EQ(starts, 1);
    // The 500 ms from the first line plus 60 further waits of 500 ms: 30,500 in all.
    EXPECT_EQ(slept, 500 + 60 * 500);
}

TEST_F(Bridge, AFailedStartIsTriedAgainByTheNextLine)
{
    startWorks = false;
    EXPECT_NE(bridge.ForwardLine("{\"id\":\"s\",\"method\":\"ping\"}").find("\"id\":\"s\""), std::string::npos);
    // started is set only by a start that worked, so the next line tries again and starts reaches
    // 2.
    EXPECT_FALSE(bridge.started);
    bridge.ForwardLine("{\"id\":2,\"method\":\"ping\"}");
    EXPECT_EQ(starts, 2);
}

TEST_F(Bridge, ARejectedTokenIsReadAgainOnceFromTheSettings)
{
    Listen();
    reply = [](const HttpRequest& r) {
        if (r.Header("authorization") != "Bearer renewed")
            return HttpResponse{401, "application/json", "{\"refused\":true}", {}};
        return HttpResponse{200, "application/json", "{\"ok\":true}", {}};
    };
    bridge.loadSettings = [this] {
        loads++;
        // The first load still gives "first", which is refused with 401; the second gives
        // "renewed", and the same line is posted again.
        if (loads > 1)
            settings.token = "renewed"; // the teacher made a new token meanwhile
        return settings;
    };
    EXPECT_EQ(bridge.ForwardLine("{\"id\":1,\"method\":\"ping\"}"), "{\"ok\":true}");
    // Twice refused: the program's own refusal goes through unchanged.
    settings.token = "old";
    bridge.loadSettings = [this] { return settings; };
    EXPECT_EQ(bridge.ForwardLine("{\"id\":1,\"method\":\"ping\"}"), "{\"refused\":true}");
    // Two posts for each of the two lines: the first try and a single retry, even when the retry
    // is refused as well.
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(Bridge, AnswersThatAreNotJsonBecomeTheBridgesOwnErrors)
{
    Listen();
    struct Case {
        int status;
        const char* body;
        const char* message;
    };
    for (Case c : {Case{500, "The request couldn't be handled.", "The program answered 500."},
             Case{200, "", "The program answered 200 with nothing."}}) {
        reply = [c](const HttpRequest&) { return HttpResponse{c.status, "text/plain", c.body, {}}; };
        // Even an array as id is copied back as it was written.
        EXPECT_EQ(bridge.ForwardLine("{\"id\":[1],\"method\":\"ping\"}"),
            std::string("{\"jsonrpc\":\"2.0\",\"id\":[1],\"error\":{\"code\":-32000,\"message\":\"") + c.message + "\"}}");
        EXPECT_EQ(bridge.ForwardLine("{\"method\":\"note\"}"), ""); // a notification gets none of the bridge's errors
    }
    // A JSON body is passed on whatever the status: 404 doesn't make it an error of the bridge.
    reply = [](const HttpRequest&) { return HttpResponse{404, "application/json", "[1]", {}}; };
    EXPECT_EQ(bridge.ForwardLine("{\"id\":1,\"method\":\"ping\"}"), "[1]");
}

TEST(BridgeError, AnswersRequestsOnlyAndKeepsTheIdAsItWas)
{
    EXPECT_EQ(qv::mcp::BridgeError("{\"id\":\"7\",\"method\":\"x\"}", "A \"quote\"."),
        "{\"jsonrpc\":\"2.0\",\"id\":\"7\",\"error\":{\"code\":-32000,\"message\":\"A \\\"quote\\\".\"}}");
    // An id of null is still an id, so the line counts as a request and is answered.
    EXPECT_EQ(qv::mcp::BridgeError("{\"id\":null,\"method\":\"x\"}", "m"),
        "{\"jsonrpc\":\"2.0\",\"id\":null,\"error\":{\"code\":-32000,\"message\":\"m\"}}");
    // None of these is a single request: one has no id, one has no method and so is a response,
    // one is an array, one doesn't parse.
    for (const char* line : {"{\"method\":\"x\"}", "{\"id\":1,\"result\":{}}", "[{\"id\":1,\"method\":\"x\"}]", "not json"})
        EXPECT_EQ(qv::mcp::BridgeError(line, "m"), "") << line;
}

} // namespace
