// Independent peers: the services' own npm clients read the stand-in
// services to the same text and tokens as our reader, an independent event
// parser checks their framing, and an OpenAI-style server from npm answers
// our local requests. Linux only: the peers are node programs.
#ifndef _WIN32
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ai/ai_job.h"
#include "ai/conversation.h"
#include "core/text.h"
#include "platform/http.h"
#include "tests/support/ai_service.h"
#include "tests/support/child_process.h"
#include "tests/support/support.h"

namespace qv::ai {
namespace {

using Clock = std::chrono::steady_clock;

// The script's output is the folder that holds node_modules. Its exit status and error text are
// dropped here, so a failed fetch shows only as a path that leads nowhere: both tests assert that
// the package they need exists before they use it.
std::string Modules()
{
    std::string out;
    test::RunProgram({"/bin/sh", "-c", std::string(QV_SOURCE_DIR) + "/scripts/fetch-ai-clients 2>/dev/null"}, out);
    return Trim(out) + "/node_modules";
}

// Sends the conversation's next request as a job and waits for it by polling. Each way of failing
// comes back as a Reply with ok false and an error text, so the tests can print ours.error or
// r.error. An answer with a status goes through c.ReadReply, which also adds it to the
// conversation.
Reply Ask(Conversation& c, bool stream)
{
    std::shared_ptr<AiJob> job = StartJob(nullptr, c.account.provider, c.MakeRequest(stream));
    // The limit keeps a silent service from hanging the test run. When it passes, the job isn't
    // done, and the null check on what TakeFinished gives turns that into an error text.
    auto until = Clock::now() + std::chrono::seconds(60);
    while (!job->done && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::shared_ptr<AiJob> taken = TakeFinished(job);
    if (!taken) return Reply{false, "", {}, 0, 0, "no answer within a minute", false};
    // Status 0 means there is no HTTP answer to read, so the job's own error is passed on instead.
    if (taken->status == 0) return Reply{false, "", {}, 0, 0, taken->error, false};
    return c.ReadReply(taken->status, taken->reply);
}

TEST(AiPeers, TheServicesOwnClientsReadTheStandInsAsWeDo)
{
    // This check stands before Modules(), so a skipped run fetches nothing.
    if (test::AiService().empty()) GTEST_SKIP() << "the stand-in AI services aren't running";
    std::string modules = Modules();
    ASSERT_TRUE(std::filesystem::exists(modules + "/openai")) << "scripts/fetch-ai-clients gave " << modules;

    struct Case {
        Provider provider;
        bool stream;
        // Each case owns its script, which makes a Case movable but not copyable. The scripts must
        // live until the comparison loop ends, because the node program and then our own reader
        // ask the same URL.
        std::unique_ptr<test::AiScript> script = std::make_unique<test::AiScript>();
    };
    std::vector<Case> cases;
    json::Value list = json::MakeArray();
    // Four providers, plain and streamed, make eight cases. The list for node and the cases vector
    // are filled in the same order, since results are matched to cases by index alone.
    for (Provider provider : {Provider::Anthropic, Provider::OpenAI, Provider::Google, Provider::Local})
        for (bool stream : {false, true}) {
            Case c{provider, stream};
            // The four token counts all differ, so a reader that takes a count from the wrong
            // field disagrees with the other one.
            json::Value answer = test::AiAnswer(R"({"text":"Tom has worked hard, and it shows.","inputTokens":21,)"
                                                R"("outputTokens":8,"cacheRead":3,"thoughtTokens":2,"crlf":true,"piece":5})");
            ASSERT_TRUE(c.script->Answer(answer));
            json::Value one = json::MakeObject();
            one.Set("dialect", json::MakeString(ProviderTextName(provider)));
            // Google's base URL carries the version path. The account made below adds the same
            // suffix, so that both clients ask the same address.
            one.Set("url", json::MakeString(c.script->Url() + (provider == Provider::Google ? "/v1beta" : "")));
            one.Set("model", json::MakeString("model-1"));
            one.Set("stream", json::MakeBool(stream));
            list.Push(one);
            cases.push_back(std::move(c));
        }
    std::string out;
    // One node run handles all the cases, passed as JSON in an argument. What it prints must be
    // nothing but the JSON results, as the whole output is parsed next.
    ASSERT_EQ(test::RunProgram({"/usr/bin/node", std::string(QV_AI_SERVICE_DIR) + "/sdk_check.mjs", modules, json::ToText(list)}, out), 0)
        << out;
    json::Value results;
    ASSERT_TRUE(json::Parse(Trim(out), results)) << out;
    // Checked before the loop, which indexes the results by case number.
    ASSERT_EQ(results.items.size(), cases.size());

    for (size_t i = 0; i < cases.size(); i++) {
        const json::Value& theirs = results.items[i];
        SCOPED_TRACE(std::string(ProviderTextName(cases[i].provider)) + (cases[i].stream ? " streamed" : " plain"));
        ASSERT_EQ(theirs.GetString("error"), "");
        Account a;
        a.name = "Peer";
        a.provider = cases[i].provider;
        a.model = "model-1";
        a.baseUrl = cases[i].script->Url() + (a.provider == Provider::Google ? "/v1beta" : "");
        Conversation c(a, {}, "");
        c.AddUser("Hi", "");
        Reply ours = Ask(c, cases[i].stream);
        ASSERT_TRUE(ours.ok) << ours.error;
        // Our text is held against the literal first and theirs against ours after that, so two
        // readers making the same mistake still fail.
        EXPECT_EQ(ours.text, "Tom has worked hard, and it shows.");
        EXPECT_EQ(theirs.GetString("text"), ours.text);
        // The default of -1 keeps a missing count from passing as a real count of 0.
        EXPECT_EQ(theirs.GetInt("inputTokens", -1), ours.inputTokens);
        EXPECT_EQ(theirs.GetInt("outputTokens", -1), ours.outputTokens);
        // Only streamed answers have events to check. The defaults make missing framing fail: 0
        // events isn't more than 3, and -1 isn't 0.
        if (cases[i].stream) {
            EXPECT_GT(theirs.Get("framing").GetInt("events", 0), 3);
            EXPECT_EQ(theirs.Get("framing").GetInt("badData", -1), 0);
        }
    }
}

// Asks the system for an unused loopback port: binding with port 0, as the zeroed address has it,
// makes the system choose one, and getsockname reads the choice back. Closing the socket gives the
// port up again, so the number is a likely candidate and not a reservation.
int FreePort()
{
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    bind(s, (sockaddr*)&a, sizeof a);
    getsockname(s, (sockaddr*)&a, &size);
    int port = ntohs(a.sin_port);
    close(s);
    return port;
}

TEST(AiPeers, ALocalServerFromNpmAnswersOurRequests)
{
    std::string modules = Modules();
    std::string main = modules + "/@dwmkerr/mock-llm/dist/main.js";
    ASSERT_TRUE(std::filesystem::exists(main)) << "scripts/fetch-ai-clients gave " << modules;
    test::TempFolder folder("qv_mock_llm");
    test::ChildProcess server;
    std::string base;
    // The free port may be taken before the server binds it: start again then.
    for (int attempt = 0; attempt < 3 && base.empty(); attempt++) {
        int port = FreePort();
        // The server is started with no arguments but its script, and learns its host and port
        // from the environment, so both variables must be set before Start.
        test::ScopedEnv host("HOST", "127.0.0.1");
        test::ScopedEnv portVar("PORT", std::to_string(port).c_str());
        ASSERT_TRUE(server.Start({"/usr/bin/node", main}));
        std::string address = "http://127.0.0.1:" + std::to_string(port) + "/v1";
        auto until = Clock::now() + std::chrono::seconds(20);
        // A started process isn't yet a listening server, so its model list is asked for until it
        // answers 200. Only then is base set, and an empty base is what makes the outer loop try
        // again.
        while (Clock::now() < until) {
            if (platform::HttpGet(address + "/models", 2000, {}).status == 200) {
                base = address;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // The process that never answered is ended before the same object starts another on a new
        // port.
        if (base.empty()) server.Kill();
    }
    ASSERT_FALSE(base.empty()) << "the local server didn't start";

    json::Value models;
    ASSERT_TRUE(json::Parse(platform::HttpGet(base + "/models", 5000, {}).body, models));
    EXPECT_FALSE(models.GetExact("data").items.empty()) << "it lists its models";

    for (bool stream : {false, true}) {
        Account a;
        a.name = "Mock";
        a.provider = Provider::Local;
        a.model = "gpt-4";
        a.baseUrl = base;
        Conversation c(a, {}, "You are helpful.");
        c.AddUser("Tom has worked hard this term, and it shows in every subject.", "");
        Reply r = Ask(c, stream);
        ASSERT_TRUE(r.ok) << r.error << (stream ? " streamed" : " plain");
        EXPECT_EQ(r.text, "Tom has worked hard this term, and it shows in every subject.") << "it echoes the question";
        // ReadReply has to store the answer as the assistant's turn, or a following question would
        // go out without it.
        EXPECT_EQ(c.messages.items.back().GetString("role"), "assistant");
    }
    server.Kill();
}

} // namespace
} // namespace qv::ai
#endif
