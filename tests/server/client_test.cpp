// The client's own rules with a scripted carrier in place of HTTP: order,
// tries, stopping and handing back. (Against a real server: tests/school_server.)
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/client.h"

using namespace qv::legacy;

namespace {

// Records every call and answers it from a script.
struct Carrier {
    // Guards calls, which the client's worker adds to while the test's thread may be reading.
    std::mutex lock;
    std::vector<HttpCall> calls;
    // Called without the lock, so the tests replace it only while the client isn't running: before
    // Start or after Stop.
    std::function<HttpAnswer(const HttpCall&, CallCancel&)> answer = [](const HttpCall&, CallCancel&) {
        return HttpAnswer{200, R"({"status":"ok"})", "", false, false};
    };
    HttpSender Sender()
    {
        // The returned function holds this, so a Carrier has to outlive the client using it; each
        // test declares it first.
        return [this](const HttpCall& call, CallCancel& cancel) {
            {
                // Held for the push alone. An answer may sleep or wait to be cancelled, and Urls
                // must still work meanwhile. The call is recorded before it is answered, so one
                // that is cancelled counts too.
                std::lock_guard<std::mutex> hold(lock);
                calls.push_back(call);
            }
            return answer(call, cancel);
        };
    }
    std::vector<std::string> Urls()
    {
        std::lock_guard<std::mutex> hold(lock);
        std::vector<std::string> urls;
        for (const HttpCall& c : calls) urls.push_back(c.method + " " + c.url);
        return urls;
    }
};

// Status 0 stands for no HTTP answer at all. notSent says that nothing reached the server, which
// decides whether a write may be tried again.
HttpAnswer NoAnswer(const char* error, bool notSent) { return HttpAnswer{0, "", error, notSent, false}; }

// Delivers until count continuations ran or time runs out.
void DeliverUntil(Client& client, const std::function<bool()>& done)
{
    // Running out of time isn't reported here, so the caller has to check its own result
    // afterwards.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < until) {
        // Continuations run inside this call, on the test's own thread, so the locals they change
        // need no lock.
        client.DeliverReplies();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Sends one request and waits for its reply; done is false when none came.
struct Asked {
    bool done = false;
    Reply reply;
};
Asked Ask(Client& client, const std::string& name)
{
    Asked asked;
    client.Send(name, "{}", 0, [&](const Reply& r) {
        asked.reply = r;
        asked.done = true;
    });
    DeliverUntil(client, [&] { return asked.done; });
    return asked;
}

ConnectionSettings Hosts()
{
    ConnectionSettings s;
    s.mainHost = "main.test";
    s.alternateHost = "other.test:8443";
    return s;
}

} // namespace

TEST(Client, RepliesComeBackInQueueOrderOnTheCallersThread)
{
    Carrier carrier;
    Client client;
    client.SetConnection(Hosts());
    // Atomic, so the count holds whichever thread does the waking.
    std::atomic<int> woken{0};
    client.Start(carrier.Sender(), [&] { woken++; });
    std::vector<std::string> order;
    // name is captured by value, since the loop variable changes before the continuation runs;
    // order outlives them all and is taken by reference.
    for (const char* name : {"getdetails", "getusers", "getforms"})
        client.Send(name, "{}", 0, [&order, name](const Reply& r) {
            EXPECT_TRUE(r.ok);
            order.push_back(name);
        });
    // The worker may have answered all three by now, but none has been delivered, so the count
    // can't be 0 yet.
    EXPECT_GE(client.InFlight(), 1);
    DeliverUntil(client, [&] { return order.size() == 3; });
    EXPECT_EQ(order, (std::vector<std::string>{"getdetails", "getusers", "getforms"}));
    EXPECT_EQ(client.InFlight(), 0);
    // Several replies may share one wake-up, so three aren't demanded.
    EXPECT_GE(woken.load(), 1);
    EXPECT_EQ(client.AnsweredBy(), "main.test");
    // Stops the test here if a call is missing, before the indexes below are used. With nothing
    // left in flight, calls can be read without the lock.
    ASSERT_EQ(carrier.calls.size(), 3u);
    EXPECT_EQ(carrier.calls[0].url, "https://main.test/live/getdetails");
    // Headers are looked up by position, so the content type has to stay first.
    EXPECT_EQ(carrier.calls[0].headers[0].second, "application/json; charset=utf-8");
    EXPECT_EQ(carrier.calls[0].timeoutMs, 120000);
}

TEST(Client, ReadsTryTheOtherHostWritesOnlyWhenNothingWasSent)
{
    // write is 0 for a read and 1 for a write; calls is how many the carrier should see. In the
    // second row the write never left (notSent is true), so the other host gets it: 2 calls. In
    // the third it may have left, so it ends at 1 call and offline.
    struct Case {
        int write;
        HttpAnswer first;
        size_t calls;
        bool offline;
    } cases[] = {
        {0, NoAnswer("The school server didn't answer in time.", false), 2, false},
        {1, NoAnswer("Couldn't connect to the school server.", true), 2, false},
        {1, NoAnswer("The school server didn't answer in time.", false), 1, true}, // it may have arrived
        {1, NoAnswer("The connection to the school server was lost.", false), 1, true},
        {0, HttpAnswer{500, "", "", false, false}, 1, false}, // an answer is never tried again
    };
    for (const Case& c : cases) {
        // A new carrier and client for each row, so that calls start from none and no row depends
        // on which host answered the last.
        Carrier carrier;
        carrier.answer = [&](const HttpCall& call, CallCancel&) {
            // Only the main host gives the row's answer. The other one succeeds, so a row with a
            // second call can't end offline.
            return call.url.find("main.test") != std::string::npos ? c.first
                                                                    : HttpAnswer{200, R"({"status":"ok"})", "", false, false};
        };
        Client client;
        client.SetConnection(Hosts());
        client.Start(carrier.Sender(), nullptr);
        Reply got;
        bool done = false;
        // The name is the same in every row, reads included, so it is the write argument that
        // makes the difference.
        client.Send("saveparagraph", "{}", c.write, [&](const Reply& r) {
            got = r;
            done = true;
        });
        DeliverUntil(client, [&] { return done; });
        EXPECT_EQ(carrier.calls.size(), c.calls) << c.first.error;
        EXPECT_EQ(got.offline, c.offline) << c.first.error;
        if (c.calls == 2) {
            EXPECT_EQ(carrier.calls[1].url, "https://other.test:8443/live/saveparagraph");
        }
        if (c.offline) {
            // The carrier's own wording reaches the user unchanged when it has any.
            EXPECT_EQ(got.message, c.first.error);
        }
    }
}

TEST(Client, AnOverrideIsTheOneAddressTriedTwiceForReads)
{
    Carrier carrier;
    // With no wording from the carrier, the client has to supply the message checked at the end.
    carrier.answer = [](const HttpCall&, CallCancel&) { return NoAnswer("", false); };
    ConnectionSettings settings = Hosts();
    // This makes the address http. The override below has no scheme of its own, so it takes the
    // one this setting chooses.
    settings.ssl = false;
    // The closing slash has to be dropped, or the path would begin "//live".
    settings.addressOverride = "127.0.0.1:9000/";
    Client client;
    client.SetConnection(settings);
    client.Start(carrier.Sender(), nullptr);
    Reply got;
    bool done = false;
    client.Send("getdetails", "{}", 0, [&](const Reply& r) {
        got = r;
        done = true;
    });
    DeliverUntil(client, [&] { return done; });
    // A read gets its second try even with no other host to go to, so the same address appears
    // twice. The hosts from Hosts() aren't used at all.
    EXPECT_EQ(carrier.Urls(), (std::vector<std::string>{"POST http://127.0.0.1:9000/live/getdetails",
                                                        "POST http://127.0.0.1:9000/live/getdetails"}));
    EXPECT_TRUE(got.offline);
    EXPECT_EQ(got.message, "No reply from the school server.");
}

TEST(Client, StopCancelsTheRunningCallAndDropsEverything)
{
    Carrier carrier;
    // m, cv and started let the test wait until the first call is really running, so that Stop has
    // something to cancel.
    std::mutex m;
    std::condition_variable cv;
    bool started = false;
    carrier.answer = [&](const HttpCall&, CallCancel& cancel) {
        std::atomic<bool> stopped{false};
        // The handler only sets a flag; the loop below looks at it every 10 ms and so ends soon
        // after the cancel.
        cancel.OnCancel([&] { stopped = true; });
        {
            std::lock_guard<std::mutex> hold(m);
            started = true;
        }
        cv.notify_all();
        // A call that would take two minutes unless cancelled.
        for (int i = 0; i < 12000 && !stopped; i++) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The handler refers to stopped, which ends with this function, so it has to be taken off
        // before returning.
        cancel.OnCancel(nullptr);
        return NoAnswer("Stopped.", false);
    };
    Client client;
    client.SetConnection(Hosts());
    client.SetWebSignIn("oakfield", "bjones", "secret");
    client.Start(carrier.Sender(), nullptr);
    int ran = 0;
    // The first is held in the carrier while the other two wait in the queue behind it.
    for (int i = 0; i < 3; i++) client.Send("getdetails", "{}", 0, [&](const Reply&) { ran++; });
    {
        std::unique_lock<std::mutex> hold(m);
        // The condition is checked before waiting, so a notify that came earlier isn't missed.
        cv.wait(hold, [&] { return started; });
    }
    auto start = std::chrono::steady_clock::now();
    // The return value counts the requests dropped: the one running and the two still queued.
    EXPECT_EQ(client.Stop(), 3);
    // The stall is 12000 waits of 10 ms, two minutes, so a Stop that merely waited for the call
    // would go past this limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60)); // far short of the stall
    // A reply that slipped through would run its continuation here and show in ran.
    client.DeliverReplies();
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(client.InFlight(), 0);
    EXPECT_FALSE(client.Running());

    // It starts again, and works as before.
    carrier.answer = [](const HttpCall&, CallCancel&) { return HttpAnswer{200, R"({"status":"OK"})", "", false, false}; };
    client.Start(carrier.Sender(), nullptr);
    // Adds 1 for success and 100 for failure, so a final 1 means one good reply and none from
    // before the stop. The answer's "OK" is in capitals, so the status is matched in either case.
    client.Send("getdetails", "{}", 0, [&](const Reply& r) { ran += r.ok ? 1 : 100; });
    DeliverUntil(client, [&] { return ran != 0; });
    EXPECT_EQ(ran, 1);
}

// A server that answers a byte now and then is never quiet for long: each
// call is given what is left of the request's deadline, and once a call has
// used it all no other host is tried.
TEST(Client, ARequestsTriesTogetherKeepToItsDeadline)
{
    Carrier carrier;
    // Takes all the time it is given, as a dribbling server would.
    carrier.answer = [](const HttpCall& call, CallCancel&) {
        // Sleeping for exactly the deadline given uses up the whole 300 ms in the first call,
        // which leaves nothing for a second.
        std::this_thread::sleep_for(std::chrono::milliseconds(call.deadlineMs));
        return NoAnswer("The school server didn't answer in time.", false);
    };
    // The two ways a request can need more than one call: a second host, and a web school's
    // sign-in before the request itself.
    for (bool web : {false, true}) {
        ConnectionSettings settings = Hosts();
        settings.requestDeadlineMs = 300;
        settings.web = web;
        settings.webBase = "https://web.test/v1";
        Client client;
        client.SetConnection(settings);
        client.SetWebSignIn("oakfield", "bjones", "secret");
        client.Start(carrier.Sender(), nullptr);
        Asked got = Ask(client, "getdetails");
        ASSERT_TRUE(got.done) << web;
        EXPECT_EQ(got.reply.message, "The school server didn't answer in time.") << web;
        std::lock_guard<std::mutex> hold(carrier.lock);
        ASSERT_EQ(carrier.calls.size(), 1u) << web; // the other host, or the call after signing in, never went
        // The client may already have used some of the 300 ms before the call, so any amount above
        // 0 and up to 300 is right.
        EXPECT_GT(carrier.calls[0].deadlineMs, 0) << web;
        EXPECT_LE(carrier.calls[0].deadlineMs, 300) << web;
        // The carrier is shared by both rounds, so its calls are emptied for the next round's
        // count.
        carrier.calls.clear();
    }
}

// A reply's preparation runs on the worker, whatever the reply, and what it
// made is the continuation's; Stop while it runs ends it early and drops the
// reply, and a held preparation waits for its release.
TEST(Client, PreparationsRunOnTheWorkerAndStopEndsThem)
{
    Carrier carrier;
    carrier.answer = [](const HttpCall& call, CallCancel&) {
        // Both answers are HTTP 200; only the status inside the body makes "refused" not ok.
        return HttpAnswer{200, call.url.ends_with("refused") ? R"({"status":"error"})" : R"({"status":"ok","n":[1]})",
                          "", false, false};
    };
    Client client;
    client.SetConnection(Hosts());
    client.Start(carrier.Sender(), nullptr);
    const std::thread::id window = std::this_thread::get_id();
    std::vector<std::string> seen;
    // The preparation replaces r.text and the continuation logs it, so each line in seen shows
    // that both ran, in that order, on the same reply.
    for (const char* name : {"getparagraphs", "refused"})
        client.SendForText(name, "{}", 0,
            [&, name](Reply& r) { seen.push_back(std::string(name) + (r.ok ? " ok " : " not ok ") + r.text); },
            [&, name](Reply& r, const CallCancel&) {
                EXPECT_NE(std::this_thread::get_id(), window);
                r.text = std::string("prepared ") + name + (r.ok ? "" : " not ok");
            });
    DeliverUntil(client, [&] { return seen.size() == 2; });
    EXPECT_EQ(seen, (std::vector<std::string>{"getparagraphs ok prepared getparagraphs",
                                              "refused not ok prepared refused not ok"}));

    // Held, then released: it runs.
    seen.clear();
    // Holds by request name: the worker stops before the preparation of a request with this name.
    client.HoldPreparations("getparagraphs");
    std::atomic<int> prepared{0};
    client.SendForText("getparagraphs", "{}", 0, [&](Reply&) { seen.push_back("delivered"); },
        [&](Reply&, const CallCancel&) { prepared++; });
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Nothing is delivered while waiting, so the check after it sees the state with the
    // preparation still held.
    while (!client.PreparationHeld() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(client.PreparationHeld());
    // The answer has already come from the carrier, but the reply can't be delivered before its
    // preparation has run.
    client.DeliverReplies();
    EXPECT_TRUE(seen.empty());
    // Lifts the hold, and the waiting preparation goes on.
    client.HoldPreparations("");
    DeliverUntil(client, [&] { return seen.size() == 1; });
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(seen.size(), 1u);

    // Stopped while one runs (as long as it is let): it sees the cancel and
    // its reply never comes back; stopped while one is held: it never runs.
    std::atomic<bool> started{false}, cancelled{false};
    client.SendForText("getparagraphs", "{}", 0, [&](Reply&) { seen.push_back("after stop"); },
        [&](Reply&, const CallCancel& cancel) {
            // Tells the test that the preparation is running, so the Stop below meets it midway.
            started = true;
            for (int i = 0; i < 12000 && !cancel.Cancelled(); i++) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // Tells the two ways out of the loop apart: true for a cancel seen, false for two
            // minutes run out.
            cancelled = cancel.Cancelled();
        });
    until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!started && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(started);
    // A request whose reply is still being prepared counts as dropped.
    EXPECT_EQ(client.Stop(), 1);
    // Holds only if Stop waited for the preparation to end, since that is where cancelled is set.
    EXPECT_TRUE(cancelled);

    client.Start(carrier.Sender(), nullptr);
    // Set before the request is queued, so the worker can't get past the preparation first.
    client.HoldPreparations("getparagraphs");
    client.SendForText("getparagraphs", "{}", 0, [&](Reply&) { seen.push_back("after stop"); },
        [&](Reply&, const CallCancel&) { prepared++; });
    until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!client.PreparationHeld() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(client.PreparationHeld());
    EXPECT_EQ(client.Stop(), 1);
    client.DeliverReplies();
    // Still the 1 from the released preparation: the held one was dropped without running.
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(client.InFlight(), 0);
}

// Work with no request keeps its place in the queue: it runs on the worker
// after the request before it, sends nothing, and comes back in order.
TEST(Client, WorkWithNoRequestRunsInQueueOrder)
{
    Carrier carrier;
    Client client;
    client.SetConnection(Hosts());
    client.Start(carrier.Sender(), nullptr);
    const std::thread::id window = std::this_thread::get_id();
    std::vector<std::string> seen;
    client.Send("getdetails", "{}", 0, [&](const Reply& r) { seen.push_back(std::string("getdetails ") + (r.ok ? "ok" : "not ok")); });
    // The second argument arrives as r.text in a reply that is already ok; the preparation adds to
    // it and the continuation gets the result.
    client.Prepare("read", "the text", [&](Reply& r) { seen.push_back((r.ok ? "ok " : "not ok ") + r.text); },
        [&](Reply& r, const CallCancel&) {
            EXPECT_NE(std::this_thread::get_id(), window);
            // Exactly 1 also shows that getusers, queued later, hasn't gone yet. Urls takes the
            // lock, so it can be called from the worker.
            EXPECT_EQ(carrier.Urls().size(), 1u); // the request before it has gone
            r.text += ", prepared";
        });
    client.Send("getusers", "{}", 0, [&](const Reply&) { seen.push_back("getusers"); });
    DeliverUntil(client, [&] { return seen.size() == 3; });
    EXPECT_EQ(seen, (std::vector<std::string>{"getdetails ok", "ok the text, prepared", "getusers"}));
    // Two addresses for three pieces of work: "read" never reached the carrier.
    EXPECT_EQ(carrier.Urls(), (std::vector<std::string>{"POST https://main.test/live/getdetails",
                                                        "POST https://main.test/live/getusers"}));
    EXPECT_EQ(client.InFlight(), 0);
}

TEST(Client, StopInsideAContinuationDropsTheRepliesAfterIt)
{
    Carrier carrier;
    Client client;
    client.SetConnection(Hosts());
    client.Start(carrier.Sender(), nullptr);
    int ran = 0;
    // Stop is called from inside DeliverReplies here, which must cope with its remaining replies
    // being dropped under it.
    client.Send("a", "{}", 0, [&](const Reply&) {
        ran++;
        client.Stop();
    });
    // Adds 10, so if it ran the total would be 11 and not 1.
    client.Send("b", "{}", 0, [&](const Reply&) { ran += 10; });
    // Both replies are ready before the one delivery.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits without delivering, so that neither continuation runs early.
    while (carrier.Urls().size() < 2 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The carrier records a call before answering it, so seeing two calls doesn't mean the second
    // reply is ready. This gives the worker time to finish it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    client.DeliverReplies();
    EXPECT_EQ(ran, 1);
}

TEST(Client, WebSchoolsSpeakRestWithAToken)
{
    Carrier carrier;
    // Numbers the tokens: the first sign-in gives t1 and the second t2.
    int sessions = 0;
    carrier.answer = [&](const HttpCall& call, CallCancel&) -> HttpAnswer {
        if (call.url.ends_with("/sessions")) {
            sessions++;
            return {200, R"({"token":"t)" + std::to_string(sessions) + R"(","user_id":3,"gdprdate":"2024"})", "", false, false};
        }
        bool fresh = false;
        // Only t2 is accepted for getstudents, so the request made with t1 gets a 401 and the
        // client has to sign in again by itself.
        for (const auto& h : call.headers) fresh = fresh || h.second == "Bearer t2";
        // A bare array, which the client must put under "reports" to match what the caller reads
        // below.
        if (call.url.ends_with("/report-sets")) return {200, R"([{"id":1}])", "", false, false};
        if (call.url.ends_with("/sessions/current")) return {200, "{}", "", false, false};
        // The service forgets the first token.
        return fresh ? HttpAnswer{200, R"({"status":"ok","students":[]})", "", false, false}
                     : HttpAnswer{401, R"({"message":"Sign in again."})", "", false, false};
    };
    ConnectionSettings settings;
    settings.web = true;
    settings.addressOverride = "https://web.test/v1/";
    Client client;
    client.SetConnection(settings);
    // The quotation mark checks that the password is escaped when the sign-in body is built.
    client.SetWebSignIn("Oakfield", "bjones", "pa\"ss");
    client.Start(carrier.Sender(), nullptr);
    std::vector<Reply> replies;
    // Each name takes its own route: validate becomes a sign-in, getreports a GET of its own, and
    // getstudents goes through the legacy path.
    for (const char* name : {"validate", "getreports", "getstudents"})
        client.Send(name, R"({"username":"bjones","password":"digest","check":"c","report":"2"})", 0,
                    [&](const Reply& r) { replies.push_back(r); });
    DeliverUntil(client, [&] { return replies.size() == 3; });
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_TRUE(replies[0].ok);
    // The service's user_id arrives under the name id.
    EXPECT_EQ(replies[0].json.GetInt("id", 0), 3);
    // The token stays inside the client and isn't handed to the continuation.
    EXPECT_FALSE(replies[0].json.Find("token"));
    EXPECT_EQ(replies[1].json.Get("reports").items.size(), 1u);
    EXPECT_TRUE(replies[2].ok) << replies[2].message;

    // One sign-in serves all three requests until the 401. Then come a second sign-in and the same
    // getstudents again, five calls in all, and the caller sees only the success.
    EXPECT_EQ(carrier.Urls(), (std::vector<std::string>{
                                  "POST https://web.test/v1/sessions", "GET https://web.test/v1/report-sets",
                                  "POST https://web.test/v1/legacy/getstudents", "POST https://web.test/v1/sessions",
                                  "POST https://web.test/v1/legacy/getstudents"}));
    EXPECT_EQ(carrier.calls[0].body, R"({"school":"Oakfield","login":"bjones","password":"pa\"ss"})");
    EXPECT_EQ(carrier.calls[2].body, R"({"report":"2"})"); // no login members: the token says who
    client.SignOut();
    // Nothing is waited for, so SignOut must have made its call by the time it returns.
    ASSERT_EQ(carrier.calls.size(), 6u);
    EXPECT_EQ(carrier.calls[5].method, "DELETE");
    // 3 seconds, against two minutes for an ordinary request, so leaving isn't held up for long.
    EXPECT_EQ(carrier.calls[5].timeoutMs, 3000);
    EXPECT_EQ(carrier.calls[5].headers[0].second, "Bearer t2");
    client.SignOut(); // the token is gone: nothing more is sent
    EXPECT_EQ(carrier.calls.size(), 6u);
}

TEST(Client, ThePlainPasswordGoesOnlyOverHttpsOrToThisComputer)
{
    // The second address only begins like this computer's own; it is a name that could lead
    // anywhere. The whole host has to be compared, not its start.
    for (const char* base : {"http://web.example/v1", "http://127.0.0.1.example/v1"}) {
        Carrier carrier;
        ConnectionSettings settings;
        settings.web = true;
        settings.addressOverride = base;
        Client client;
        client.SetConnection(settings);
        client.SetWebSignIn("oakfield", "bjones", "secret");
        client.Start(carrier.Sender(), nullptr);
        Reply got = Ask(client, "validate").reply;
        // Not even the sign-in went out, since that is the call that carries the password.
        EXPECT_TRUE(carrier.calls.empty()) << base;
        EXPECT_FALSE(got.ok);
        EXPECT_EQ(got.message, "The web service's address isn't secure (https), so the password wasn't sent.");
    }
}
