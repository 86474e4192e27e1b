// AI jobs against the stand-in services: each dialect plain and streamed,
// the services' errors, streams broken off, stalls and cancelling.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ai/ai_job.h"
#include "ai/conversation.h"
#include "ai/error_text.h"
#include "core/text.h"
#include "platform/host.h"
#include "tests/support/ai_service.h"
#include "tests/support/child_process.h"
#include "tests/support/support.h"

namespace qv::ai {
namespace {

using test::AiAnswer;
using Clock = std::chrono::steady_clock;

// The tests that loop over the providers take them from here, so a new provider is covered by
// those loops only once it is added.
constexpr Provider kAll[] = {Provider::Anthropic, Provider::OpenAI, Provider::Google, Provider::Local};

// What a test keeps of a finished job, copied out so that the job itself can go. A status of 0
// means no reply came, and error then says why.
struct Done {
    int status = 0;
    std::string reply, error, textSoFar;
};

// The address includes the script's own prefix, so requests reach the answers queued for that
// test. Google's base address also carries the API version, which its requests expect to find
// there already.
Account At(Provider provider, const std::string& url)
{
    Account a;
    a.name = "Test";
    a.provider = provider;
    a.model = "model-1";
    a.baseUrl = provider == Provider::Google ? url + "/v1beta" : url;
    return a;
}

// Waits for the job (at most a minute) and collects it as the frame would.
Done Wait(std::shared_ptr<AiJob> job)
{
    Done d;
    // The limit turns a job that hangs into a failed test instead of a run that never ends. The
    // steady clock isn't moved by changes to the computer's time.
    auto until = Clock::now() + std::chrono::seconds(60);
    while (!job->done && Clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Giving up job leaves holder as the only reference in this function. TakeFinished must then
    // hand the job over and empty holder, so that a finished job is collected just once.
    std::shared_ptr<AiJob> holder = job;
    job.reset();
    std::shared_ptr<AiJob> taken = TakeFinished(holder);
    EXPECT_TRUE(taken) << "the job didn't finish within a minute";
    EXPECT_FALSE(holder);
    // A job that ran out of time gives the default Done. Its status of 0 makes callers treat it as
    // a failed request instead of reading through a null pointer.
    if (!taken) return d;
    // A finished job must hold its result in reply, with nothing left over in body.
    EXPECT_TRUE(taken->body.empty());
    d.status = taken->status;
    d.reply = taken->reply;
    d.error = taken->error;
    d.textSoFar = taken->TextSoFar();
    return d;
}

// One whole turn: the conversation builds the request, the key is added, the job runs and the
// conversation reads the reply. ReadReply also updates the conversation, so calling Ask again on
// the same one continues it. The user's turn or the tool results must be added first.
Reply Ask(Conversation& c, bool stream, Host* host = nullptr, Done* done = nullptr, const std::string& key = "sk-test")
{
    HttpCall call = c.MakeRequest(stream);
    AddKeyHeader(c.account.provider, key, call);
    Done d = Wait(StartJob(host, c.account.provider, call));
    // Filled in before the status is looked at, so a test can also examine a request that failed.
    if (done) *done = d;
    // With no reply there is nothing for ReadReply to parse, so the error is made from the
    // client's own text and the conversation is not told of any answer.
    if (d.status == 0) return Reply{false, "", {}, 0, 0, ErrorText(c.account.provider, 0, "", d.error), false};
    return c.ReadReply(d.status, d.reply);
}

// A host that only counts its wakes.
class WakeCounter final : public Host {
public:
    // Atomic because the job wakes the host from its own thread while the test reads the count.
    std::atomic<int> wakes{0};
    void Wake() override { wakes++; }
    bool InitBackends() override { return true; }
    void ShutdownBackends() override {}
    void BeginFrame() override {}
    void Present(const float*) override {}
    float DpiScale() override { return 1; }
    void SetDarkTitleBar(bool) override {}
    void SetTitleBarColours(int, int, int) override {}
    void SetTitle(const std::string&) override {}
    void RequestClose() override {}
    HostRect CenteredRect(int, int) override { return {}; }
    HostRect WindowRect() override { return {}; }
    HostRect RestoreRect() override { return {}; }
    bool WasMaximised() override { return false; }
    void AnimateTo(const HostRect&, float, bool) override {}
    bool IsAnimating() override { return false; }
    void SetResizable(bool) override {}
    bool ReducedMotion() override { return false; }
    ImTextureID CreateTexture(const unsigned char*, int, int) override { return 0; }
    void ReleaseTexture(ImTextureID) override {}
    bool BeginCapture(int, int, std::function<void(const unsigned char*, int)>) override { return false; }
    void EndCapture() override {}
};

// This has to be a macro used directly in the test's body: GTEST_SKIP returns from the function it
// stands in, so inside a helper it would leave only the helper and the test would carry on.
#define NEED_STAND_IN()                                                                                                 \
    if (test::AiService().empty()) GTEST_SKIP() << "the stand-in AI services aren't running"

TEST(AiJobs, EveryDialectPlainAndStreamedInAnyPieces)
{
    NEED_STAND_IN();
    // The same answer is sent with different piece sizes and line endings. Pieces of 1 split it in
    // the middle of lines and words, so the stream reader must keep what is incomplete until the
    // rest arrives.
    const char* framings[] = {"{}", R"({"piece":1})", R"({"piece":7,"crlf":true})", R"({"piece":4096})"};
    for (Provider provider : kAll)
        for (bool stream : {false, true})
            for (const char* framing : framings) {
                // Framing matters only to streams, so a plain request runs just once: 1 plain and
                // 4 streamed rounds for each of 4 providers make 20. Comparing pointers works
                // because framing comes from this same array.
                if (!stream && framing != framings[0]) continue;
                // A new script for each round keeps its requests apart, so the count of 1 at the
                // end also shows that nothing was sent twice.
                test::AiScript script;
                json::Value answer = AiAnswer(framing);
                answer.Set("text", json::MakeString("Tom has worked hard this term."));
                answer.Set("inputTokens", json::MakeInt(21));
                answer.Set("outputTokens", json::MakeInt(8));
                ASSERT_TRUE(script.Answer(answer));
                Conversation c(At(provider, script.Url()), {}, "Write briefly.");
                c.AddUser("How is Tom doing?", "");
                Done done;
                Reply r = Ask(c, stream, nullptr, &done);
                SCOPED_TRACE(std::string(ProviderTextName(provider)) + (stream ? " streamed " : " plain ") + framing);
                ASSERT_TRUE(r.ok) << r.error;
                EXPECT_EQ(r.text, "Tom has worked hard this term.");
                // Each dialect reports token counts in its own way, and all must come out as the
                // same two numbers, streamed or not.
                EXPECT_EQ(r.inputTokens, 21);
                EXPECT_EQ(r.outputTokens, 8);
                EXPECT_EQ(done.textSoFar, stream ? r.text : "") << "the text so far comes from streams only";
                EXPECT_EQ(script.Requests().size(), 1u);
            }
}

TEST(AiJobs, TheServiceGetsOurBytesAndHeadersInOrder)
{
    NEED_STAND_IN();
    for (Provider provider : kAll) {
        test::AiScript script;
        ASSERT_TRUE(script.Answer(AiAnswer(R"({"text":"Fine."})")));
        Conversation c(At(provider, script.Url()), {}, "");
        c.AddUser("Hi", "");
        // The request is built here instead of through Ask because the test needs the very call it
        // sent, to compare with what arrived.
        HttpCall call = c.MakeRequest(true);
        AddKeyHeader(provider, "sk-secret", call);
        Done d = Wait(StartJob(nullptr, provider, call));
        ASSERT_EQ(d.status, 200);
        std::vector<json::Value> requests = script.Requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].GetString("method"), "POST");
        // Both the path received and the script's address contain the prefix, so it is cut from
        // the path before the two are joined. The result must be exactly the address we asked for.
        EXPECT_EQ(script.Url() + requests[0].GetString("path").substr(script.Prefix().size()), call.url);
        EXPECT_EQ(requests[0].GetString("body"), call.body);
        // Headers that the HTTP client adds by itself are passed over. The outer loop follows the
        // order of arrival, so the comparison below checks the order too. Names match whatever
        // their case, as HTTP allows, and are stored in our spelling, while the values are the
        // ones received.
        std::vector<std::pair<std::string, std::string>> ours;
        for (const json::Value& h : requests[0].GetExact("headers").items)
            for (const auto& mine : call.headers)
                if (EqualsNoCase(h.items[0].text, mine.first)) ours.emplace_back(mine.first, h.items[1].text);
        EXPECT_EQ(ours, call.headers) << ProviderTextName(provider);
    }
}

TEST(AiJobs, ToolCallsComeBackAndResultsGoOut)
{
    NEED_STAND_IN();
    for (Provider provider : kAll)
        for (bool stream : {false, true}) {
            test::AiScript script;
            // Two answers are queued, one for each request: the first asks for the tool, the
            // second comes after its result.
            ASSERT_TRUE(script.Answer({AiAnswer(R"({"text":"Looking.","calls":[{"id":"call_1","name":"pupil_next","arguments":{"count":2}}]})"),
                AiAnswer(R"({"text":"Done."})")}));
            Tool tool{"pupil_next", "Next pupil.", {}};
            json::Parse(R"({"type":"object","properties":{"count":{"type":"integer"}}})", tool.parameters);
            Conversation c(At(provider, script.Url()), {tool}, "");
            c.AddUser("Next, twice.", "");
            Reply first = Ask(c, stream);
            SCOPED_TRACE(std::string(ProviderTextName(provider)) + (stream ? " streamed" : " plain"));
            ASSERT_TRUE(first.ok) << first.error;
            ASSERT_EQ(first.calls.size(), 1u);
            EXPECT_EQ(first.calls[0].name, "pupil_next");
            EXPECT_EQ(json::ToText(first.calls[0].arguments), R"({"count":2})");
            // The result goes back under the id the reply gave, not under a fixed "call_1", so the
            // test holds whatever id a dialect's reader supplies.
            c.AddToolResults({{first.calls[0].id, "pupil_next", "Now on pupil 3.", false, ""}});
            Reply second = Ask(c, stream);
            ASSERT_TRUE(second.ok) << second.error;
            EXPECT_EQ(second.text, "Done.");
            std::vector<json::Value> requests = script.Requests();
            ASSERT_EQ(requests.size(), 2u);
            // Dialects wrap a tool's result differently, so only its text is looked for in the
            // second request.
            EXPECT_NE(requests[1].GetString("body").find("Now on pupil 3."), std::string::npos);
        }
}

TEST(AiJobs, OpenAiChainsAnswersByIdAndARefusedIdIsReported)
{
    NEED_STAND_IN();
    test::AiScript script;
    ASSERT_TRUE(script.Answer(AiAnswer(R"({"text":"One."})")));
    Conversation c(At(Provider::OpenAI, script.Url()), {}, "");
    c.AddUser("First", "");
    ASSERT_TRUE(Ask(c, true).ok);
    // Kept before the next turn, since the conversation's own copy can change with the next
    // answer.
    std::string id = c.previousResponseId;
    EXPECT_FALSE(id.empty());
    c.AddUser("Second", "");
    Reply second = Ask(c, false);
    ASSERT_TRUE(second.ok) << second.error;
    std::vector<json::Value> requests = script.Requests();
    ASSERT_EQ(requests.size(), 2u);
    json::Value body;
    ASSERT_TRUE(json::Parse(requests[1].GetString("body"), body));
    EXPECT_EQ(body.GetString("previous_response_id"), id);
    // The service finds the first question and its answer through the id, so the input holds only
    // "Second". Sending the earlier turns as well would repeat them.
    EXPECT_EQ(body.GetExact("input").items.size(), 1u) << "only the new turn goes";

    // An id the service never gave out makes it refuse the request. The refusal must reach the
    // caller as an error and not pass for an answer.
    c.previousResponseId = "resp_unknown";
    c.AddUser("Third", "");
    Reply refused = Ask(c, false);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, "OpenAI said: Previous response with id 'resp_unknown' not found. (400).");
}

TEST(AiJobs, ServicesErrorsAreOneSentenceEach)
{
    NEED_STAND_IN();
    // The sentence must be the same for a plain and a streamed request. An error that arrives
    // inside a reply, after "Hello there friend" for instance, is reported as 400.
    struct Case {
        Provider provider;
        const char* answer;
        std::string error;
    } cases[] = {
        {Provider::Anthropic, R"({"status":529,"message":"Overloaded"})",
            "Anthropic said: Overloaded (529). The provider is busy or having problems: try again shortly."},
        {Provider::OpenAI, R"({"status":401,"message":"Invalid API key"})",
            "OpenAI said: Invalid API key (401). Check the key in View > AI assistants (it may be wrong, revoked, or not "
            "allowed this model)."},
        {Provider::Google, R"({"status":429,"message":"Quota exceeded"})",
            "Gemini said: Quota exceeded (429). Too many requests, or no credit left: wait a minute, or check the "
            "account's credit and limits."},
        {Provider::Local, R"({"status":404,"message":"model not found","errorString":true})",
            "The local server said: model not found (404). Check the model's name (Refresh models gives the ones this "
            "key can use) and the address."},
        {Provider::Google, R"({"status":502,"html":300})", "Gemini said: an error (502). The provider is busy or having problems: try again shortly."},
        {Provider::Anthropic, R"({"at200":true,"message":"Bad request"})", "Anthropic said: Bad request (400)."},
        {Provider::Google, R"({"blockReason":"SAFETY"})", "Gemini gave no answer (blocked: SAFETY)."},
        {Provider::OpenAI, R"({"text":"Hello there friend","streamError":"Server busy"})", "OpenAI said: Server busy (400)."},
        {Provider::Anthropic, R"({"text":"Hello there friend","streamError":"Overloaded"})", "Anthropic said: Overloaded (400)."},
    };
    for (const Case& c : cases)
        for (bool stream : {false, true}) {
            // An error in the middle of a stream can't happen to a plain reply, so those cases run
            // streamed only.
            if (std::string(c.answer).find("streamError") != std::string::npos && !stream) continue;
            test::AiScript script;
            ASSERT_TRUE(script.Answer(AiAnswer(c.answer)));
            Conversation conversation(At(c.provider, script.Url()), {}, "");
            conversation.AddUser("Hi", "");
            Reply r = Ask(conversation, stream);
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.error, c.error) << c.answer << (stream ? " streamed" : "");
        }
}

// The job is given the key only as part of the request's headers, so what it hides has to be
// worked out from there.
TEST(AiJobs, AKeyTheServiceQuotesBackIsHidden)
{
    NEED_STAND_IN();
    const std::string key = "sk-live-Qv7s3cretKey0123456789";
    for (Provider provider : kAll)
        for (bool stream : {false, true}) {
            SCOPED_TRACE(std::string(ProviderTextName(provider)) + (stream ? " streamed" : ""));
            test::AiScript script;
            // The service's message repeats the key in full, as a refusal might, so the key is
            // certain to be in what comes back.
            ASSERT_TRUE(script.Answer(AiAnswer(R"({"status":401,"message":"Incorrect API key provided: )" + key + R"("})")));
            Conversation conversation(At(provider, script.Url()), {}, "");
            conversation.AddUser("Hi", "");
            Done done;
            Reply r = Ask(conversation, stream, nullptr, &done, key);
            EXPECT_FALSE(r.ok);
            EXPECT_NE(r.error.find("Incorrect API key provided: (the key) (401)."), std::string::npos) << r.error;
            // The raw reply and the text so far are searched as well as the final sentence. Hiding
            // the key only when the sentence is made would leave it in the job's other texts.
            for (const std::string* seen : {&r.error, &done.reply, &done.error, &done.textSoFar})
                EXPECT_EQ(seen->find(key), std::string::npos) << *seen;
        }
}

TEST(AiJobs, AStreamBrokenOffIsNeverAWholeAnswer)
{
    NEED_STAND_IN();
    for (Provider provider : kAll)
        for (const char* fault : {R"({"closeAfter":6})", R"({"noFinal":true})"}) {
            test::AiScript script;
            json::Value answer = AiAnswer(fault);
            answer.Set("text", json::MakeString("One two three four five six seven."));
            ASSERT_TRUE(script.Answer(answer));
            Conversation c(At(provider, script.Url()), {}, "");
            c.AddUser("Hi", "");
            Done done;
            Reply r = Ask(c, true, nullptr, &done);
            SCOPED_TRACE(std::string(ProviderTextName(provider)) + " " + fault);
            EXPECT_FALSE(r.ok);
            // The service itself answered 200, as the next check shows. The 400 comes from the
            // reply made up for a broken stream, which is read like any refused request.
            EXPECT_EQ(r.error, ErrorText(provider, 400, kIncompleteReply, ""));
            EXPECT_EQ(done.status, 200);
            EXPECT_FALSE(done.textSoFar.empty()) << "the text so far stays";
        }
}

TEST(AiJobs, AServerIgnoringTheStreamFlagIsReadAsPlain)
{
    NEED_STAND_IN();
    for (Provider provider : kAll) {
        test::AiScript script;
        ASSERT_TRUE(script.Answer(AiAnswer(R"({"text":"Plain anyway.","ignoreStream":true})")));
        Conversation c(At(provider, script.Url()), {}, "");
        c.AddUser("Hi", "");
        Done done;
        Reply r = Ask(c, true, nullptr, &done);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.text, "Plain anyway.");
        // The reply is kept as the plain JSON object it was, not as stream events. The ASSERT
        // above has already shown there is a reply, so front() has a character to read.
        EXPECT_EQ(done.reply.front(), '{');
    }
}

TEST(AiJobs, WakesTheHostForEachPieceAndShowsTheTextSoFar)
{
    NEED_STAND_IN();
    // Declared before the job because the job holds a pointer to it. Locals are destroyed in
    // reverse order, so the host outlives the job even if the test stops early.
    WakeCounter host;
    test::AiScript script;
    // The pauses spread the answer over time. Without them the whole text could be there before
    // the loop first looks.
    ASSERT_TRUE(script.Answer(AiAnswer(R"({"text":"a b c d e f g h","piece":40,"pause":20})")));
    Conversation c(At(Provider::Local, script.Url()), {}, "");
    c.AddUser("Hi", "");
    std::shared_ptr<AiJob> job = StartJob(&host, Provider::Local, c.MakeRequest(true));
    std::string first;
    auto until = Clock::now() + std::chrono::seconds(60);
    while (!job->done && Clock::now() < until) {
        // Only the first text that isn't empty is kept, and it must turn out to be shorter than
        // the whole answer.
        if (first.empty()) first = job->TextSoFar();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::shared_ptr<AiJob> taken = TakeFinished(job);
    ASSERT_TRUE(taken);
    EXPECT_FALSE(first.empty());
    EXPECT_NE(first, "a b c d e f g h") << "some text showed before the end";
    // This is a lower limit, not an exact count, because the network may join pieces on the way.
    EXPECT_GE(host.wakes.load(), 4) << "a wake for each piece, and one at the end";
}

TEST(AiJobs, DroppingARunningJobCancelsItAtOnce)
{
    NEED_STAND_IN();
#ifdef _WIN32
    // Wine's WinHTTP doesn't end a blocked call when its handle is closed
    // (Windows does), so there the drop waits for the stall to end.
    const char* stall = R"({"stall":3000})";
#else
    // The stall is three times the 20 seconds allowed below, so the test passes here only if
    // dropping the job really cuts the call short. The 3 seconds of the other branch fit within
    // the limit even when waited out.
    const char* stall = R"({"stall":60000})";
#endif
    test::AiScript script;
    ASSERT_TRUE(script.Answer(AiAnswer(stall)));
    Conversation c(At(Provider::Anthropic, script.Url()), {}, "");
    c.AddUser("Hi", "");
    std::shared_ptr<AiJob> job = StartJob(nullptr, Provider::Anthropic, c.MakeRequest(true));
    // Once the stand-in has the request, the job is waiting on the stall.
    auto until = Clock::now() + std::chrono::seconds(30);
    while (script.Requests().empty() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Shows the job is still in the middle of its call. If it had already finished, the time
    // measured below would prove nothing.
    EXPECT_FALSE(job->done);
    EXPECT_EQ(job->TextSoFar(), "");
    auto start = Clock::now();
    // This is the only reference to the job, so its destructor runs here, between the two clock
    // readings.
    job.reset();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(20)) << "the destructor waited for the stall";
}

TEST(AiJobs, NoConnectionAndNoHost)
{
    Conversation c(At(Provider::Local, "http://127.0.0.1:9"), {}, "");
    c.AddUser("Hi", "");
    Done d = Wait(StartJob(nullptr, Provider::Local, c.MakeRequest(true)));
    EXPECT_EQ(d.status, 0);
    EXPECT_EQ(d.reply, "");
    EXPECT_FALSE(d.error.empty());
    // rfind with position 0 tests only the start of the text. What follows the colon is the
    // client's own reason, which may differ between systems.
    EXPECT_EQ(ErrorText(Provider::Local, 0, "", d.error).rfind("Couldn't reach the local server: ", 0), 0u);
}

TEST(AiJobs, GoThroughTheTeachersProxy)
{
    NEED_STAND_IN();
    test::AiScript script;
    ASSERT_TRUE(script.Answer(AiAnswer(R"({"text":"Via the proxy."})")));
    std::string site = test::AiService(); // http://127.0.0.1:port
    platform::HttpProxy proxy{"127.0.0.1", std::stoi(site.substr(site.rfind(':') + 1)), "", ""};
    // Names ending in .invalid are reserved and never resolve, so the answer can arrive only if
    // the request goes through the proxy.
    Conversation c(At(Provider::Local, "http://ai.invalid" + script.Prefix()), {}, "");
    c.AddUser("Hi", "");
    Done d = Wait(StartJob(nullptr, Provider::Local, c.MakeRequest(false), proxy));
    ASSERT_EQ(d.status, 200) << d.error;
    // Ask has no way to pass a proxy, so the test starts the job and reads the reply itself.
    EXPECT_EQ(c.ReadReply(d.status, d.reply).text, "Via the proxy.");
    std::vector<json::Value> requests = script.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].GetString("proxied"), "true");
}

TEST(AiAsk, TheToolAsksEachDialectAndPrintsTheAnswer)
{
    NEED_STAND_IN();
    // The program started below inherits this variable, so the key doesn't have to appear among
    // its arguments. The old value returns when the test ends.
    test::ScopedEnv key("QV_AI_KEY", "sk-tool");
    for (Provider provider : kAll) {
        test::AiScript script;
        ASSERT_TRUE(script.Answer(AiAnswer(R"({"text":"Yes, she has.","piece":3})")));
        std::string url = At(provider, script.Url()).baseUrl, out;
        // The question is given as three separate arguments, and the request must contain them
        // joined by single spaces.
        EXPECT_EQ(test::RunProgram({QV_AI_ASK, "--provider", ProviderTextName(provider), "--url", url, "Has", "Amy", "improved?"}, out), 0);
        // Removes one character, two from the end: "has.\r\n" becomes "has.\n", so one expected
        // text serves every system.
        if (out.ends_with("\r\n")) out.erase(out.size() - 2, 1); // Windows' text mode
        EXPECT_EQ(out, "Yes, she has.\n") << ProviderTextName(provider);
        std::vector<json::Value> requests = script.Requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_NE(requests[0].GetString("body").find("Has Amy improved?"), std::string::npos);
    }
    test::AiScript refused;
    ASSERT_TRUE(refused.Answer(AiAnswer(R"({"status":401,"message":"Invalid API key"})")));
    std::string out;
    // A refusal must show in the exit code, 1 instead of 0, so that a script calling the tool can
    // tell.
    EXPECT_EQ(test::RunProgram({QV_AI_ASK, "--provider", "openai", "--url", refused.Url(), "--no-stream", "Hi"}, out), 1);
    EXPECT_EQ(test::RunProgram({QV_AI_ASK, "--url", "http://192.0.2.1/v1", "Hi"}, out), 1) << "the key's address is checked first";
}

} // namespace
} // namespace qv::ai
