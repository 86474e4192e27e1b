// The bridge as the application object runs it: the protocol server and its
// hooks, the access level, the local server and the queued requests.
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "app/app.h"
#include "core/text.h"
#include "mcp/access_token.h"
#include "mcp/app_mcp_state.h"
#include "mcp/instructions.h"

namespace qv {

// Seconds within which an AI's changes join its last undo step.
static constexpr double kAiMergeSeconds = 2.0;
static constexpr size_t kLogLines = 500;
// Each frame's share of the bridge's work, so that the window goes on
// drawing (20 frames a second and more) while a client asks for much, with
// one picture drawn a frame at most; and how many pictures may wait for
// their connection threads to encode them, each holding its page's pixels.
static constexpr double kFrameShareSeconds = 0.015;
static constexpr int kMaxPicturesPending = 4;

// Answers a request with the protocol server, a batch a step at a time.
static mcp::RequestQueue::Answerer Answerer(mcp::Server& server, std::function<bool()> more)
{
    return [&server, more = std::move(more)](mcp::RequestQueue::Item& item) -> std::optional<mcp::Reply> {
        if (!item.exchange->Step(server, more))
            return std::nullopt;
        return mcp::ReplyOf(std::move(item.exchange->answer));
    };
}

void App::InitMcp()
{
    mcp.state = std::make_shared<McpState>();
    Host* wakeHost = host;
    mcp.state->wake = [wakeHost] {
        if (wakeHost)
            wakeHost->Wake();
    };
    mcp.protocol = std::make_unique<mcp::Server>(&commands, ToLower(kProductName), kProductDisplayName, kRelease);
    mcp.protocol->instructions = mcp::AssistantInstructions();
    mcp.protocol->hint = "The teacher can change this in the program: View > AI access.";
    mcp.protocol->beforeCommand = [this](const mcp::cmd::Command& c) { BeforeMcpCommand(c); };
    mcp.protocol->afterCommand = [this](const mcp::cmd::Command& c, const mcp::cmd::Result& r) { AfterMcpCommand(c, r); };
    mcp.protocol->log = [this](const mcp::LogEntry& entry) { LogMcp(entry); };
    mcp.protocol->hideNames = [this](const std::string& out) { return TextForAi(out); };
    mcp.protocol->restoreNames = [this](const std::string& in) { return TextFromAi(in); };
    mcp.protocol->choosePupil = [this](const mcp::cmd::Command& c, mcp::cmd::Pairs& a) { ChooseHiddenPupil(c, a); };
    mcp.protocol->tools.push_back(ViewReportToolDefinition());
    mcp.protocol->pictureDone = mcp.state->wake; // pumping may go on
    ApplyMcp();
}

void App::ApplyMcp()
{
    if (!mcp.protocol || !mcp.state || IsGuest())
        return;
    // Stopping the server waits for its connections; the one being answered
    // now waits for this thread, so the change waits for the next frame.
    if (mcp.pumping) {
        RunLater([this] { ApplyMcp(); });
        return;
    }
    int level = AiAllowed(3) ? std::clamp(settings.mcp_access, 0, 3) : 0;
    mcp.protocol->level = level;
    mcp.error.clear();
    if (level == 0) {
        StopMcpServer("AI access was turned off in the program.");
        return;
    }
    if (settings.mcp_token.size() != mcp::kTokenLength) {
        settings.mcp_token = mcp::NewAccessToken();
        SaveSettings();
    }
    if (mcp.server && mcp.server->running && mcp.server->port == settings.mcp_port) {
        mcp.state->Open(settings.mcp_token); // a new token holds at once
        return;
    }
    StopMcpServer("AI access moved to another port in the program: try again.");
    mcp.state->Open(settings.mcp_token);
    if (!mcp.server)
        mcp.server = std::make_unique<platform::LocalHttpServer>();
    std::shared_ptr<McpState> state = mcp.state;
    mcp.server->Start(
        settings.mcp_port, [state](platform::HttpRequest& r) { return state->Handle(r); }, mcp.error,
        [state](const platform::HttpRequest& r) { return state->CheckHead(r); });
}

// Every request already queued gets its answer first and later ones are
// refused, so no connection thread is left waiting on this thread while Stop
// joins them.
void App::StopMcpServer(const std::string& refusal)
{
    if (!mcp.server || !mcp.server->running)
        return;
    if (mcp.protocol)
        mcp.state->Pump(Answerer(*mcp.protocol, {}));
    mcp.state->Close(refusal);
    mcp.server->Stop();
}

void App::StopMcp()
{
    if (mcp.state)
        mcp.state->Close(mcp::kClosingText);
    if (mcp.server)
        mcp.server->Stop();
}

void App::PumpMcp()
{
    if (!mcp.state || !mcp.protocol || mcp.pumping)
        return;
    mcp::Server& server = *mcp.protocol;
    // While as many pictures as may wait are waiting, nothing new is begun:
    // the next picture done wakes the loop.
    mcp.pending = false;
    if (server.PicturesPending() >= kMaxPicturesPending)
        return;
    mcp.pumping = true;
    const double start = SteadySeconds();
    const int pictures = server.PicturesPending();
    auto more = [&] { return SteadySeconds() - start < kFrameShareSeconds && server.PicturesPending() == pictures; };
    mcp.pending = mcp.state->Pump(Answerer(server, more), more);
    mcp.pumping = false;
}

// Undo and redo move steps between the history's stacks: inside a step of
// their own they could take none (the history refuses while a group is
// open), and the AI's next change must not join whatever step they leave on
// top.
static bool MovesUndoSteps(const mcp::cmd::Command& command)
{
    return command.name == "edit.undo" || command.name == "edit.redo";
}

void App::BeforeMcpCommand(const mcp::cmd::Command& command)
{
    CommitTyping();
    if (MovesUndoSteps(command))
        return;
    mcp.undoMark = undo.changeCount;
    undo.BeginGroup("AI: " + command.title, SteadySeconds() - mcp.lastChange < kAiMergeSeconds, "AI: %n changes");
}

void App::AfterMcpCommand(const mcp::cmd::Command& command, const mcp::cmd::Result& result)
{
    if (MovesUndoSteps(command)) {
        mcp.lastChange = -100.0;
    } else {
        undo.EndGroup();
        if (undo.changeCount != mcp.undoMark) {
            mcp.lastChange = SteadySeconds();
            // The history lets a step take a merge only when it was itself
            // begun merging, which an AI's first change in a while isn't:
            // without this its next change, a second later, would be a step
            // of its own.
            undo.canMerge = true;
        }
    }
    SetStatus("AI: " + command.title + (result.ok ? "" : " - " + result.text));
}

void App::LogMcp(const mcp::LogEntry& entry)
{
    char time[16] = "";
    std::time_t now = std::time(nullptr);
    if (std::tm* local = std::localtime(&now))
        std::strftime(time, sizeof time, "%H:%M:%S", local);
    mcp.log.push_back({time, entry.program, entry.call, entry.result, entry.ok});
    while (mcp.log.size() > kLogLines)
        mcp.log.pop_front();
}

} // namespace qv
