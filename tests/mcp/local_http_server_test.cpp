// The loopback server and client over real sockets: framing, keep-alive,
// limits, refusals, and stopping while connections are open.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "mcp/local_http_server.h"
#include "tests/mcp/raw_client.h"

namespace {

using qv::platform::HttpRequest;
using qv::platform::HttpResponse;
using qv::platform::LocalHttpServer;
using qv::test::BodyOf;
using qv::test::RawClient;
using qv::test::StatusOf;

// Echoes what it was given: method, target and body.
HttpResponse Echo(const HttpRequest& r)
{
    HttpResponse response;
    response.contentType = "text/plain";
    // With no body the text still ends in a space, which is why the tests expect "GET /c " and the
    // like.
    response.body = r.method + " " + r.target + " " + r.body;
    return response;
}

// Each test gets a fixture of its own, with a new server, port and counter. Starting is left to
// the test and not done in a set-up step, so that time limits, the handler and the head check can
// be chosen first.
class Server : public testing::Test {
protected:
    // An ASSERT that fails in here leaves only this method, not the test that called it; the
    // failure is still recorded.
    void Start(LocalHttpServer::Handler handler = Echo, LocalHttpServer::HeadCheck check = {})
    {
        port = qv::test::FreePort();
        ASSERT_NE(port, 0);
        std::string error;
        ASSERT_TRUE(server.Start(port, std::move(handler), error, std::move(check))) << error;
    }
    // Echoes, but holds each request to /busy until release is set.
    void StartHolding()
    {
        Start([this](const HttpRequest& r) {
            if (r.target == "/busy") {
                // Counting comes before waiting, so once the count is reached that many requests
                // are known to be inside the handler. One set_value lets them all go, and a later
                // /busy request then passes straight through.
                busy++;
                released.wait();
            }
            return Echo(r);
        });
    }
    bool WaitForBusy(size_t n)
    {
        // This polls for up to 1000 times 10 ms, about 10 seconds. The result is true only for
        // exactly n, so one request too many fails as well.
        for (int i = 0; i < 1000 && busy < n; i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return busy == n;
    }
    LocalHttpServer server;
    int port = 0;
    std::promise<void> release;
    // Members are set up in the order they're declared, so this must stay below the promise it
    // takes its future from. It is shared because many handler threads wait on the same signal.
    std::shared_future<void> released = release.get_future().share();
    std::atomic<size_t> busy{0};
};

TEST_F(Server, PipelinedRequestsOnAKeptConnectionAreAnsweredInOrder)
{
    Start();
    RawClient client(port);
    // Both requests go out in one send, so bytes of the second may arrive together with the first.
    // The server has to keep them for the next round and not drop them with the finished request.
    ASSERT_TRUE(client.Send("POST /a HTTP/1.1\r\nContent-Length: 3\r\n\r\none"
                            "POST /b HTTP/1.1\r\ncontent-LENGTH: 3\r\n\r\ntwo"));
    // Declarators are evaluated from left to right, so first really holds the earlier answer.
    std::string first = client.ReadAnswer(), second = client.ReadAnswer();
    EXPECT_EQ(BodyOf(first), "POST /a one");
    EXPECT_EQ(BodyOf(second), "POST /b two");
    EXPECT_NE(second.find("Connection: keep-alive\r\n"), std::string::npos) << second;
    // Still open: a third request on it is answered too.
    ASSERT_TRUE(client.Send("GET /c HTTP/1.1\r\n\r\n"));
    EXPECT_EQ(BodyOf(client.ReadAnswer()), "GET /c ");
}

TEST_F(Server, ConnectionsCloseAfterHttp10AClosingHeaderOrAnErrorAnswer)
{
    Start();
    struct Case {
        std::string request;
        int status;
        const char* body;
    };
    // The first two rows are served and then closed, by version and by header; the padding around
    // "close" is trimmed. The others are errors. The length of 16777217 is refused from the header
    // alone, with no body sent, and the 70000 letters never end the line that should hold a chunk
    // size.
    const Case cases[] = {
        {"GET /x HTTP/1.0\r\n\r\n", 200, "GET /x "},
        {"GET /x HTTP/1.1\r\nConnection:  close\t\r\n\r\n", 200, "GET /x "},
        {"GET /x\r\n\r\n", 400, "Bad request line"},
        {"POST /x HTTP/1.1\r\nContent-Length: 16777217\r\n\r\n", 413, "The body is too large."},
        {"POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n" + std::string(70000, 'a'), 400, "The body couldn't be read."},
    };
    for (const Case& c : cases) {
        // Every row ends with the server closing, so each needs a new connection.
        RawClient client(port);
        ASSERT_TRUE(client.Send(c.request));
        std::string answer = client.ReadAnswer();
        EXPECT_EQ(StatusOf(answer), c.status) << c.request;
        EXPECT_EQ(BodyOf(answer), c.body) << c.request;
        EXPECT_NE(answer.find("Connection: close\r\n"), std::string::npos) << answer;
        EXPECT_TRUE(client.ClosedByServer()) << c.request;
    }
    // A value that merely holds the word among others keeps it open.
    RawClient client(port);
    ASSERT_TRUE(client.Send("GET /x HTTP/1.1\r\nConnection: keep-alive, close\r\n\r\n"));
    EXPECT_NE(client.ReadAnswer().find("Connection: keep-alive"), std::string::npos);
}

TEST_F(Server, ExpectContinueGetsTheInterimAnswerFirst)
{
    Start();
    RawClient client(port);
    // The body is held back here, as a client that sends Expect would do. If the server waited for
    // the body before sending the interim answer, both sides would wait for each other. The value
    // is matched in either case.
    ASSERT_TRUE(client.Send("POST /x HTTP/1.1\r\nExpect: 100-Continue\r\nContent-Length: 2\r\n\r\n"));
    EXPECT_EQ(client.ReadAnswer(), "HTTP/1.1 100 Continue\r\n\r\n");
    ASSERT_TRUE(client.Send("hi"));
    EXPECT_EQ(BodyOf(client.ReadAnswer()), "POST /x hi");
}

TEST_F(Server, AThrowingHandlerGivesTheServersOwn500)
{
    // The return type has to be written out: a lambda that only throws would otherwise return void
    // and not fit the handler type. The exception's own text doesn't reach the client, which gets
    // the server's fixed sentence as plain text.
    Start([](const HttpRequest&) -> HttpResponse { throw std::runtime_error("no"); });
    RawClient client(port);
    ASSERT_TRUE(client.Send("GET / HTTP/1.1\r\n\r\n"));
    std::string answer = client.ReadAnswer();
    EXPECT_EQ(StatusOf(answer), 500);
    EXPECT_EQ(BodyOf(answer), "The request couldn't be handled.");
    EXPECT_NE(answer.find("Content-Type: text/plain\r\n"), std::string::npos);
}

TEST_F(Server, AHeadCheckRefusesBeforeTheBodyIsReadOrContinueSent)
{
    // The handler runs on a server thread while the test reads the count, hence the atomic.
    std::atomic<int> handled{0};
    Start(
        [&](const HttpRequest& r) {
            handled++;
            return Echo(r);
        },
        [](const HttpRequest& r) -> std::optional<HttpResponse> {
            // An empty optional lets the request through to its body and the handler; a response
            // is sent as the refusal.
            if (r.Header("authorization") == "yes")
                return std::nullopt;
            return HttpResponse{401, "application/json", "{\"no\":1}", {}};
        });
    // 16 MiB announced, none of it sent: the refusal comes at once.
    RawClient refused(port);
    ASSERT_TRUE(refused.Send("POST /x HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 16777216\r\n\r\n"));
    std::string answer = refused.ReadAnswer();
    // The first thing read is the 401, which shows that no 100 Continue went out ahead of it.
    EXPECT_EQ(StatusOf(answer), 401) << answer;
    EXPECT_EQ(BodyOf(answer), "{\"no\":1}");
    EXPECT_TRUE(refused.ClosedByServer());
    // A small body sent whole is read and dropped, so the refusal arrives intact.
    RawClient small(port);
    // Closing a socket that still holds unread bytes can make TCP reset the connection, and the
    // client may then lose an answer already sent.
    ASSERT_TRUE(small.Send("POST /x HTTP/1.1\r\nContent-Length: 5000\r\n\r\n" + std::string(5000, 'b')));
    EXPECT_EQ(StatusOf(small.ReadAnswer()), 401);
    EXPECT_TRUE(small.ClosedByServer());
    RawClient allowed(port);
    ASSERT_TRUE(allowed.Send("POST /x HTTP/1.1\r\nAuthorization: yes\r\nContent-Length: 1\r\n\r\nz"));
    EXPECT_EQ(BodyOf(allowed.ReadAnswer()), "POST /x z");
    // Of the three requests only the allowed one reached the handler.
    EXPECT_EQ(handled, 1);
}

TEST_F(Server, ConnectionsBeyondTheCapAreAnswered503WhileEveryOneIsBusy)
{
    StartHolding();
    std::vector<std::unique_ptr<RawClient>> held;
    for (size_t i = 0; i < qv::platform::kMaxConnections; i++) {
        held.push_back(std::make_unique<RawClient>(port));
        ASSERT_TRUE(held.back()->Send("GET /busy HTTP/1.1\r\n\r\n"));
    }
    // Without this wait some connections might still be waiting for their heads, and one of those
    // could be closed to make room, so that the extra one would not get its 503.
    ASSERT_TRUE(WaitForBusy(qv::platform::kMaxConnections));
    RawClient extra(port);
    // Nothing was sent on this connection: the 503 comes on connecting, without a request being
    // read.
    std::string answer = extra.ReadAnswer();
    EXPECT_EQ(StatusOf(answer), 503) << answer;
    EXPECT_EQ(BodyOf(answer), "Too many connections at once: try again.");
    release.set_value();
    for (auto& client : held)
        ASSERT_EQ(StatusOf(client->ReadAnswer()), 200); // served, and kept open
}

TEST_F(Server, WhenConnectionsRunOutOneWaitingForAHeadMakesRoomAndNoBusyOneDoes)
{
    StartHolding();
    // The oldest connection is busy; the others wait for their next request,
    // the newest with a head begun.
    std::vector<std::unique_ptr<RawClient>> held;
    held.push_back(std::make_unique<RawClient>(port));
    ASSERT_TRUE(held.back()->Send("GET /busy HTTP/1.1\r\n\r\n"));
    // Waiting here makes sure the busy connection is the oldest before the others are opened.
    ASSERT_TRUE(WaitForBusy(1));
    while (held.size() < qv::platform::kMaxConnections) {
        held.push_back(std::make_unique<RawClient>(port));
        ASSERT_TRUE(held.back()->Send("GET /held HTTP/1.1\r\n\r\n"));
        // Reading the answer shows that this request is finished, so the connection is on its way
        // back to waiting for a head.
        ASSERT_EQ(StatusOf(held.back()->ReadAnswer()), 200);
    }
    // A head that has begun but isn't whole still counts as waiting, so this connection may be
    // closed too.
    ASSERT_TRUE(held.back()->Send("GET /half"));
    // Each newcomer is served, and stays.
    std::vector<std::unique_ptr<RawClient>> newcomers;
    // Every place is taken, so each newcomer needs one freed. The earlier newcomers stay open in
    // the vector, so three places have to be found.
    for (int i = 0; i < 3; i++) {
        newcomers.push_back(std::make_unique<RawClient>(port));
        ASSERT_TRUE(newcomers.back()->Send("GET /new HTTP/1.1\r\n\r\n"));
        EXPECT_EQ(BodyOf(newcomers.back()->ReadAnswer()), "GET /new ") << i;
    }
    release.set_value();
    // The busy connection was the oldest of all and still gets its answer, so age alone doesn't
    // decide.
    EXPECT_EQ(BodyOf(held[0]->ReadAnswer()), "GET /busy ");
    // Three of those that waited made room.
    int closed = 0;
    for (size_t i = 1; i < held.size(); i++) {
        // The last connection has already sent "GET /half", so it gets only the remainder of its
        // head; the others send a whole new request.
        const std::string rest = i + 1 == held.size() ? " HTTP/1.1\r\n\r\n" : "GET /again HTTP/1.1\r\n\r\n";
        // A send can succeed even after the other side has closed, so an empty answer counts as
        // closed too. The bool adds 1 or 0.
        closed += !held[i]->Send(rest) || held[i]->ReadAnswer().empty();
    }
    EXPECT_EQ(closed, 3);
}

TEST_F(Server, AHeadThatComesTooSlowlyIsGivenUpOn)
{
    // The limit covers the head as a whole, not the gap between two bytes, and is set before the
    // server starts.
    server.headTimeMs = 300;
    Start();
    RawClient slow(port, 30000); // the server's own silence limit is 60 s
    // A byte every 50 ms: never silent, never whole.
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        // There is no closing blank line, so the head would stay unfinished even if all of it were
        // sent. Its 56 bytes take about 2.8 seconds at this pace, far beyond the 300 ms allowed.
        const std::string head = "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 2\r\n";
        for (size_t i = 0; i < head.size() && !done; i++) {
            slow.Send(head.substr(i, 1));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    EXPECT_TRUE(slow.ClosedInTime());
    // The flag ends the loop early, and the join must come before slow and done go out of scope,
    // since the thread uses both by reference.
    done = true;
    trickle.join();
    // Giving up on one connection leaves the server answering others.
    RawClient quick(port);
    ASSERT_TRUE(quick.Send("GET /quick HTTP/1.1\r\n\r\n"));
    EXPECT_EQ(BodyOf(quick.ReadAnswer()), "GET /quick ");
}

namespace {

// Sends bytes to the client a byte every 50 ms, on a thread of its own,
// until they run out or the object goes.
class Trickle {
public:
    // The thread starts while the object is being built and keeps a reference to the client, so
    // the client must outlive this object. The bytes are copied into the lambda and need no such
    // care.
    Trickle(RawClient& client, std::string bytes)
        : thread_([this, &client, bytes] {
              for (size_t i = 0; i < bytes.size() && !done_; i++) {
                  // A failed send means the connection is gone, so the thread stops on its own.
                  if (!client.Send(bytes.substr(i, 1)))
                      return;
                  std::this_thread::sleep_for(std::chrono::milliseconds(50));
              }
          })
    {
    }
    ~Trickle()
    {
        // The thread sees the flag after at most one 50 ms pause once its current send is done. It
        // must be joined, because destroying a std::thread that is still joinable ends the
        // program.
        done_ = true;
        thread_.join();
    }

private:
    // This must stay above thread_: members are built in order, and the thread reads the flag as
    // soon as it starts.
    std::atomic<bool> done_{false};
    std::thread thread_;
};

} // namespace

TEST_F(Server, BodiesThatTrickleAreGivenUpOnAndRefusalsDontWaitForThem)
{
    // 300 ms is the limit for a whole body, so bytes that keep trickling in don't extend it.
    server.bodyTimeMs = 300;
    Start(Echo, [](const HttpRequest& r) -> std::optional<HttpResponse> {
        if (r.Header("authorization") == "yes")
            return std::nullopt;
        return HttpResponse{401, "text/plain", "no", {}};
    });
    // Never silent for the server's limit, never whole: each is answered and
    // closed in time, the refused one with its refusal.
    struct Case {
        const char* head;
        // The first two pass the head check and fail with 400 while their bodies are read, one by
        // length and one by chunk; EA60 is 60000 in hexadecimal. The last two are refused with 401
        // whatever their bodies do, for a long body and a short one: even 600 bytes would take 30
        // seconds at this pace.
        int status;
    } cases[] = {
        {"POST /x HTTP/1.1\r\nAuthorization: yes\r\nContent-Length: 60000\r\n\r\n", 400},
        {"POST /x HTTP/1.1\r\nAuthorization: yes\r\nTransfer-Encoding: chunked\r\n\r\nEA60\r\n", 400},
        {"POST /x HTTP/1.1\r\nContent-Length: 60000\r\n\r\n", 401},
        {"POST /x HTTP/1.1\r\nContent-Length: 600\r\n\r\n", 401},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        RawClient slow(port, 30000); // the server's own silence limit is 60 s
        ASSERT_TRUE(slow.Send(c.head));
        // Declared after the client, it is destroyed first, so its thread has ended before the
        // client goes.
        Trickle body(slow, std::string(60000, 'b'));
        EXPECT_EQ(StatusOf(slow.ReadAnswer()), c.status);
        EXPECT_TRUE(slow.ClosedInTime());
    }
    RawClient quick(port);
    ASSERT_TRUE(quick.Send("POST /quick HTTP/1.1\r\nAuthorization: yes\r\nContent-Length: 1\r\n\r\nq"));
    EXPECT_EQ(BodyOf(quick.ReadAnswer()), "POST /quick q");
}

// No time limit is shortened here, so the connections are closed for lack of room and not for
// being slow.
TEST_F(Server, ConnectionsWaitingForTheirBodiesMakeRoomOldestFirst)
{
    Start();
    // Every connection has a head in and its body still to come.
    std::vector<std::unique_ptr<RawClient>> held;
    for (size_t i = 0; i < qv::platform::kMaxConnections; i++) {
        held.push_back(std::make_unique<RawClient>(port));
        // Three bytes of the body go along with the head, so these connections are past their
        // heads but far from complete.
        ASSERT_TRUE(held.back()->Send("POST /held HTTP/1.1\r\nContent-Length: 60000\r\n\r\nabc"));
    }
    // Each newcomer is served, and stays: the one waiting longest went for it.
    std::vector<std::unique_ptr<RawClient>> newcomers;
    // The first newcomer takes the place of held[0], the second that of held[1], and the third
    // that of held[2].
    for (int i = 0; i < 3; i++) {
        newcomers.push_back(std::make_unique<RawClient>(port));
        ASSERT_TRUE(newcomers.back()->Send("GET /new HTTP/1.1\r\n\r\n"));
        std::string answer = newcomers.back()->ReadAnswer();
        EXPECT_EQ(BodyOf(answer), "GET /new ") << i << " " << answer;
    }
    // The oldest three were closed; the newest still waits for its body.
    for (size_t i = 0; i < 3; i++)
        EXPECT_TRUE(held[i]->ClosedByServer()) << i;
    // Three bytes were sent at the start, so 60000 - 3 completes the announced length exactly. One
    // byte fewer would leave the server waiting.
    ASSERT_TRUE(held.back()->Send(std::string(60000 - 3, 'z')));
    EXPECT_EQ(StatusOf(held.back()->ReadAnswer()), 200);
}

// A failed start must leave no trace: not running, port 0 and no state. The same object can then
// be started on another port.
TEST_F(Server, APortInUseIsRefusedWithItsTextAndTheServerStaysStopped)
{
    Start();
    LocalHttpServer second;
    std::string error;
    EXPECT_FALSE(second.Start(port, Echo, error));
    EXPECT_EQ(error, "Port " + std::to_string(port) + " is being used by another program: choose another.");
    EXPECT_FALSE(second.running);
    EXPECT_EQ(second.port, 0);
    EXPECT_FALSE(second.state);
    int other = qv::test::FreePort();
    EXPECT_TRUE(second.Start(other, Echo, error)) << error;
    EXPECT_EQ(second.port, other);
}

TEST_F(Server, StopEndsIdleAndHalfReadConnectionsPromptlyAndRestartsCleanly)
{
    Start();
    RawClient idle(port);
    ASSERT_TRUE(idle.Send("GET /x HTTP/1.1\r\n\r\n"));
    ASSERT_EQ(StatusOf(idle.ReadAnswer()), 200);
    RawClient halfway(port);
    // Only 3 of the 100 announced bytes are sent, so the server is left in the middle of a body.
    ASSERT_TRUE(halfway.Send("POST /x HTTP/1.1\r\nContent-Length: 100\r\n\r\nabc"));
    // The pause gives the server time to read the head and begin waiting for the body.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Stop mustn't wait for the 60 s receive time-outs; the test's own limit is the guard.
    auto stopped = std::async(std::launch::async, [this] { server.Stop(); });
    ASSERT_EQ(stopped.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_FALSE(server.running);
    EXPECT_EQ(server.port, 0);
    EXPECT_TRUE(idle.ClosedByServer());
    server.Stop(); // stopped already: returns at once
    std::string error;
    // Starting on the same port again shows that Stop gave up the listener. The fixture's own port
    // is used, since the server's was reset to 0.
    ASSERT_TRUE(server.Start(port, Echo, error)) << error;
    RawClient fresh(port);
    ASSERT_TRUE(fresh.Send("GET /y HTTP/1.1\r\n\r\n"));
    EXPECT_EQ(BodyOf(fresh.ReadAnswer()), "GET /y ");
}

TEST_F(Server, TheClientPostsReadsAnyStatusAndSaysWhenNothingListens)
{
    Start([](const HttpRequest& r) {
        HttpResponse response;
        response.status = r.target == "/teapot" ? 418 : 200;
        // Joining the headers into the body shows what the client adds by itself: Host with the
        // port, and a JSON content type.
        response.body = r.Header("x-extra") + "|" + r.Header("host") + "|" + r.Header("content-type") + "|" + r.body;
        return response;
    });
    int status = 0;
    std::string body, error;
    // An unusual status such as 418 still counts as success: the result only says whether an
    // answer came back.
    ASSERT_TRUE(qv::platform::PostToLocalServer(port, "/teapot", {{"X-Extra", "e"}}, "{}", status, body, error));
    EXPECT_EQ(status, 418);
    EXPECT_EQ(body, "e|127.0.0.1:" + std::to_string(port) + "|application/json|{}");
    server.Stop();
    EXPECT_FALSE(qv::platform::PostToLocalServer(port, "/mcp", {}, "{}", status, body, error));
    EXPECT_EQ(error, "Nothing is listening on port " + std::to_string(port) + ".");
    // The variable held 418 from the call before, so a failed call must reset it and not leave the
    // old status standing.
    EXPECT_EQ(status, 0);
}

TEST(LocalClient, SaysNoAnswerCameBackWhenTheConnectionClosesUnanswered)
{
    namespace p = qv::platform;
    int port = qv::test::FreePort();
    p::SocketFailure failure;
    // A bare listener is used in place of the server, because the server would answer and this
    // test needs a peer that doesn't.
    p::SocketHandle listener = p::ListenOnLoopback(port, 1, failure);
    ASSERT_NE(listener, p::kNoSocket);
    // The peer needs its own thread, as the post below doesn't return until the connection is
    // answered or closed.
    std::thread closer([listener] {
        p::SocketHandle s = p::AcceptConnection(listener);
        char request[4096];
        // The request is taken in before closing, since closing on unread bytes could reset the
        // connection and look like a different failure to the client.
        p::ReceiveSome(s, request, sizeof request);
        p::CloseSocket(s);
    });
    int status = 0;
    std::string body, error;
    EXPECT_FALSE(p::PostToLocalServer(port, "/mcp", {}, "{}", status, body, error));
    EXPECT_EQ(error, "No answer came back.");
    // The thread uses the listener, so it is joined before the listener is closed.
    closer.join();
    p::CloseSocket(listener);
}

} // namespace
