// Requests handed from the server's connection threads to the thread that
// answers them, over a real loopback server.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "mcp/local_http_server.h"
#include "mcp/request_queue.h"
#include "tests/mcp/raw_client.h"

namespace {

using namespace std::chrono_literals;
using qv::platform::HttpRequest;
using qv::platform::HttpResponse;

// Plays both sides of a RequestQueue behind a live LocalHttpServer: posts go out from threads of
// their own, and the test thread does the pumping. The server passes a request's head to CheckHead
// and the request to Handle, whose return value is the HTTP answer, so a post's future is ready
// only once a pump, a refusal, the time limit or Close has settled it. Tests therefore post, wait
// until the queue shows the request, pump, and only then take the future; taking it earlier would
// block the one thread that pumps. CallContextOf is checked apart, with no server.
const std::string kToken = "0123456789abcdef0123456789abcdef0123456789abcdef";

// An answerer that answers each request whole at once.
qv::mcp::RequestQueue::Answerer Whole(std::function<HttpResponse(const HttpRequest&)> answer)
{
    // The lambda never returns nullopt, so each item is finished in one call, and the reply's
    // finish step stays empty. The function is captured by copy because the parameter is gone once
    // Whole returns.
    return [answer](qv::mcp::RequestQueue::Item& item) -> std::optional<qv::mcp::Reply> {
        return qv::mcp::Reply{answer(item.request), {}};
    };
}

class Queue : public testing::Test {
protected:
    void SetUp() override
    {
        queue->Open(kToken);
        queue->wake = [this] { wakes++; };
        port = qv::test::FreePort();
        std::string error;
        // Both handlers hold their own shared pointer, so the queue lives for as long as the
        // server may still call into it.
        auto q = queue;
        ASSERT_TRUE(server.Start(
            port, [q](HttpRequest& r) { return q->Handle(r); }, error,
            [q](const HttpRequest& r) { return q->CheckHead(r); }))
            << error;
    }
    // Posts on its own thread; the answer's status and body.
    std::future<std::pair<int, std::string>> Post(std::string body, qv::platform::HeaderList extra = {})
    {
        // The async policy matters: a deferred post would only be sent inside get(), and
        // WaitForQueued would run out. Body and headers are copied because the thread outlives
        // this call.
        return std::async(std::launch::async, [this, body, extra] {
            qv::platform::HeaderList headers = {{"Authorization", "Bearer " + kToken}};
            // Extra headers are added, not substituted, so a test can send a second header of the
            // same name.
            headers.insert(headers.end(), extra.begin(), extra.end());
            int status = 0;
            std::string answer, error;
            qv::platform::PostToLocalServer(port, "/mcp", headers, body, status, answer, error);
            return std::make_pair(status, answer);
        });
    }
    size_t Queued()
    {
        // Connection threads fill the queue while the test looks, so its size is read under the
        // queue's own lock. The number may be out of date as soon as the lock is let go.
        std::lock_guard<std::mutex> hold(queue->lock);
        return queue->queue.size();
    }
    // How many requests a pump ran.
    int PumpCounting()
    {
        // Pump runs the answerer before it returns, so a plain int is enough. The default
        // HttpResponse reaches the client as a 200, which the callers check.
        int ran = 0;
        queue->Pump(Whole([&](const HttpRequest&) {
            ran++;
            return HttpResponse{};
        }));
        return ran;
    }
    bool WaitForQueued(size_t n)
    {
        // Polls for about 5 seconds at most (500 times 10 ms). The final comparison is for
        // equality, so one request too many fails as well as one too few.
        for (int i = 0; i < 500 && Queued() < n; i++)
            std::this_thread::sleep_for(10ms);
        return Queued() == n;
    }

    std::shared_ptr<qv::mcp::RequestQueue> queue = std::make_shared<qv::mcp::RequestQueue>();
    // Atomic because requests come in on connection threads while the test thread reads the count.
    std::atomic<int> wakes{0};
    qv::platform::LocalHttpServer server;
    int port = 0;
};

HttpResponse Answer(std::string body)
{
    return {200, "application/json", std::move(body), {}};
}

TEST_F(Queue, RequestsQueuedMeanwhileAreAllAnsweredByOnePumpInArrivalOrder)
{
    std::vector<std::future<std::pair<int, std::string>>> answers;
    for (const char* body : {"1", "2", "3"}) {
        answers.push_back(Post(body));
        ASSERT_TRUE(WaitForQueued(answers.size())); // one at a time, so the order is known
    }
    // Three posts with no pump between them give three wakes: one for each request, not just one
    // for the queue ceasing to be empty.
    EXPECT_EQ(wakes, 3);
    std::vector<std::string> seen;
    queue->Pump(Whole([&](const HttpRequest& r) {
        seen.push_back(r.body);
        return Answer("[" + r.body + "]");
    }));
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3"}));
    for (size_t i = 0; i < answers.size(); i++)
        EXPECT_EQ(answers[i].get(), std::make_pair(200, "[" + seen[i] + "]"));
}

TEST_F(Queue, RefusedRequestsAreNeitherQueuedNorWakeTheLoop)
{
    auto refused = std::async(std::launch::async, [this] {
        int status = 0;
        std::string answer, error;
        // Posted directly because Post would put the right token in. Nothing pumps here, so the
        // 401 can only come from the connection's side.
        qv::platform::PostToLocalServer(port, "/mcp", {{"Authorization", "Bearer nope"}}, "{}", status, answer, error);
        return status;
    });
    EXPECT_EQ(refused.get(), 401);
    EXPECT_EQ(Queued(), 0u);
    EXPECT_EQ(wakes, 0);
}

TEST_F(Queue, ASecondHostOrOriginIsRefusedLikeAForeignOne)
{
    // The client's own Host is 127.0.0.1 and its port.
    EXPECT_EQ(Post("{}", {{"Host", "example.com"}}).get().first, 421);
    EXPECT_EQ(Post("{}", {{"HOST", "localhost"}}).get().first, 421); // even one naming this computer
    // The two names differ in case but count as the same header, so this is a repeated Origin.
    EXPECT_EQ(Post("{}", {{"Origin", "http://localhost"}, {"origin", "https://example.com"}}).get().first, 403);
    // Even two equal origins are refused: the repetition is enough.
    EXPECT_EQ(Post("{}", {{"Origin", "http://localhost"}, {"Origin", "http://localhost"}}).get().first, 403);
    EXPECT_EQ(Queued(), 0u);
    // One local origin, here with a port, is let through to the queue.
    auto one = Post("{}", {{"Origin", "http://localhost:8656"}});
    EXPECT_TRUE(WaitForQueued(1));
    EXPECT_EQ(PumpCounting(), 1);
    EXPECT_EQ(one.get().first, 200);
}

TEST_F(Queue, ClosingAnswersTheQueuedAndRefusesNewcomers503)
{
    auto waiting = Post("{}");
    ASSERT_TRUE(WaitForQueued(1));
    // Close settles the request already waiting, without a pump, and its text goes into the 503
    // that later posts get too.
    queue->Close(qv::mcp::kClosingText);
    const std::string closing = "{\"jsonrpc\":\"2.0\",\"id\":null,\"error\":{\"code\":-32000,\"message\":\"The program is closing.\"}}";
    EXPECT_EQ(waiting.get(), std::make_pair(503, closing));
    EXPECT_EQ(Post("{}").get(), std::make_pair(503, closing));
    EXPECT_EQ(PumpCounting(), 0);
}

// A client that was told 503 may send its change again: the first copy must
// never run after that.
TEST_F(Queue, ARequestGivenUpAfterTheTimeLimitNeverRuns)
{
    queue->answerLimit = 300ms;
    auto late = Post("{\"change\":1}");
    // With no pump, get() blocks for about 300 ms until the request is given up. It is taken out
    // of the queue then, which is why the pump below finds nothing to run.
    EXPECT_EQ(late.get(),
        std::make_pair(503, std::string("{\"jsonrpc\":\"2.0\",\"id\":null,\"error\":{\"code\":-32000,\"message\":"
                                        "\"The program didn't answer.\"}}")));
    EXPECT_EQ(Queued(), 0u);
    EXPECT_EQ(PumpCounting(), 0);
}

TEST_F(Queue, ARequestBeingAnsweredWhenTheLimitPassesGetsItsAnswer)
{
    queue->answerLimit = 200ms;
    auto slow = Post("{}");
    ASSERT_TRUE(WaitForQueued(1));
    // The answer takes 700 ms against a limit of 200 ms. The limit only withdraws a request no
    // pump has taken yet; from then on its connection waits for the answer.
    queue->Pump(Whole([](const HttpRequest&) {
        std::this_thread::sleep_for(700ms);
        return Answer("{\"done\":true}");
    }));
    EXPECT_EQ(slow.get(), std::make_pair(200, std::string("{\"done\":true}")));
}

TEST_F(Queue, AnAnswererThatThrowsGives500AndTheRestAreAnswered)
{
    auto first = Post("throw");
    ASSERT_TRUE(WaitForQueued(1));
    auto second = Post("fine");
    ASSERT_TRUE(WaitForQueued(2));
    // The exception stops inside Pump, which turns it into that request's 500 and goes on to the
    // next one in the same call.
    queue->Pump(Whole([](const HttpRequest& r) {
        if (r.body == "throw")
            throw std::runtime_error("x");
        return Answer("ok");
    }));
    EXPECT_EQ(first.get().first, 500);
    EXPECT_EQ(second.get(), std::make_pair(200, std::string("ok")));
}

TEST_F(Queue, WhatTheQueueCantHoldIsAnsweredBusyAtOnce)
{
    std::vector<std::future<std::pair<int, std::string>>> waiting;
    for (size_t i = 0; i < qv::mcp::kMaxQueued; i++)
        waiting.push_back(Post("{}"));
    ASSERT_TRUE(WaitForQueued(qv::mcp::kMaxQueued));
    // Nothing has been pumped yet, so this answer can't have waited for a free place.
    EXPECT_EQ(Post("{}").get(), std::make_pair(503, std::string("{\"jsonrpc\":\"2.0\",\"id\":null,\"error\":{\"code\":-32000,"
                                                                  "\"message\":\"The program is busy with other requests: try "
                                                                  "again in a moment.\"}}")));
    EXPECT_EQ(PumpCounting(), int(qv::mcp::kMaxQueued));
    for (auto& w : waiting)
        EXPECT_EQ(w.get().first, 200);
}

TEST_F(Queue, LargeBodiesAreAdmittedWithinOneBudgetBeforeTheyAreRead)
{
    // 12 MB of numbers, which read into values take many times that.
    std::string big = "[1";
    // Grows by 2 bytes a turn from 2 to 12,582,912; the closing bracket makes it 12,582,913. One
    // such body fits the budget, two at once don't.
    while (big.size() < (12u << 20))
        big += ",1";
    big += "]";
    auto first = Post(big);
    ASSERT_TRUE(WaitForQueued(1));
    // Past the budget: refused at once, unread; a small body still goes in.
    const std::pair<int, std::string> second = Post(big).get();
    EXPECT_EQ(second.first, 503);
    EXPECT_NE(second.second.find(qv::mcp::kBusyText), std::string::npos) << second.second;
    auto small = Post("{}");
    ASSERT_TRUE(WaitForQueued(2));
    EXPECT_EQ(PumpCounting(), 2);
    EXPECT_EQ(first.get().first, 200);
    EXPECT_EQ(small.get().first, 200);
    // Answered, its bytes are free again.
    auto again = Post(big);
    ASSERT_TRUE(WaitForQueued(1));
    EXPECT_EQ(PumpCounting(), 1);
    EXPECT_EQ(again.get().first, 200);
    std::lock_guard<std::mutex> hold(queue->lock);
    // By now each post has its answer, so any bytes still counted would narrow the budget for
    // good.
    EXPECT_EQ(queue->heldBytes, 0u);
}

// A request answered over several pumps, as a batch is a few elements a
// frame: the others wait behind it, and its picture is made on its own
// connection's thread.
TEST_F(Queue, ARequestLeftUnfinishedIsTakenUpFirstAndFinishedOnItsOwnThread)
{
    auto first = Post("first");
    ASSERT_TRUE(WaitForQueued(1));
    auto second = Post("second");
    ASSERT_TRUE(WaitForQueued(2));
    std::vector<std::string> seen;
    int steps = 0;
    std::thread::id madeOn;
    auto answer = [&](qv::mcp::RequestQueue::Item& item) -> std::optional<qv::mcp::Reply> {
        seen.push_back(item.request.body);
        // Only "first" moves the counter: its calls 1 and 2 return nullopt, and call 3 makes steps
        // 3 and falls through to the reply.
        if (item.request.body == "first" && ++steps < 3)
            return std::nullopt;
        qv::mcp::Reply reply{{200, "application/json", "[" + item.request.body + "]", {}}, {}};
        reply.finish = [&madeOn](HttpResponse& r) {
            madeOn = std::this_thread::get_id();
            r.body += "!";
        };
        return reply;
    };
    // With a second argument that returns false, each Pump makes a single call of the answerer. It
    // returns true while a request is unfinished or still waiting.
    EXPECT_TRUE(queue->Pump(answer, [] { return false; }));
    EXPECT_TRUE(queue->Pump(answer, [] { return false; }));
    EXPECT_EQ(first.wait_for(0ms), std::future_status::timeout);
    EXPECT_TRUE(queue->Pump(answer, [] { return false; })); // the first is answered; the second still waits
    EXPECT_EQ(first.get(), std::make_pair(200, std::string("[first]!")));
    // Read only after first.get(), since finish has written it by the time the answer arrives.
    EXPECT_NE(madeOn, std::this_thread::get_id());
    EXPECT_FALSE(queue->Pump(answer, [] { return false; }));
    EXPECT_EQ(second.get().second, "[second]!");
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "first", "first", "second"}));
}

TEST_F(Queue, ClosingAnswersTheRequestLeftUnfinishedToo)
{
    auto waiting = Post("{}");
    ASSERT_TRUE(WaitForQueued(1));
    // An empty optional means unfinished: the request is kept in current, so Close has to answer
    // that one besides those in the queue.
    EXPECT_TRUE(queue->Pump([](qv::mcp::RequestQueue::Item&) { return std::optional<qv::mcp::Reply>(); },
        [] { return false; }));
    queue->Close(qv::mcp::kClosingText);
    EXPECT_EQ(waiting.get().first, 503);
    EXPECT_FALSE(queue->current);
}

TEST(CallContext, IsReadFromTheHeadersWhateverTheirCase)
{
    HttpRequest bridge;
    // The version header is there but empty, which must stay distinct from a missing one;
    // hasProtocolVersion tells them apart.
    bridge.headers = {{"X-QV-Bridge", "stdio"}, {"MCP-PROTOCOL-VERSION", ""}, {"mcp-method", "tools/call"},
        {"Mcp-Name", "x"}};
    qv::mcp::CallContext c = qv::mcp::CallContextOf(bridge);
    EXPECT_FALSE(c.overHttp);
    EXPECT_TRUE(c.hasProtocolVersion);
    EXPECT_EQ(c.protocolVersion, "");
    EXPECT_EQ(c.mcpMethod, "tools/call");
    EXPECT_EQ(c.mcpName, "x");
    HttpRequest shouting;
    // Header names match in any case but the value doesn't: "STDIO" is not "stdio", so the call
    // counts as plain HTTP.
    shouting.headers = {{"x-qv-bridge", "STDIO"}};
    c = qv::mcp::CallContextOf(shouting);
    EXPECT_TRUE(c.overHttp);
    EXPECT_FALSE(c.hasProtocolVersion);
}

} // namespace
