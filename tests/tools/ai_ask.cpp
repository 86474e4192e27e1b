// Asks an AI service one question and prints the answer as it streams:
// any dialect of the stand-in services, or a local server an administrator
// runs (Ollama, LM Studio...).
//   qv_ai_ask [--provider anthropic|openai|google|local] [--url ADDRESS]
//             [--model MODEL] [--system PROMPT] [--no-stream] QUESTION...
// The key, when the service needs one, comes from QV_AI_KEY, never from the
// command line, where other users could read it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "ai/ai_job.h"
#include "ai/conversation.h"
#include "ai/error_text.h"
#include "ai/model_list.h"

namespace {

// Turns the command line into an account, a question and an optional system prompt, has a
// Conversation build the HTTP call, and hands that call to an AiJob. The main thread then polls
// the job and writes whatever text is new since its last look. The finished reply goes back to the
// same Conversation to be read. The answer goes to stdout, while token usage, tool requests and
// errors go to stderr. The exit code is 2 for a bad command line, 1 for a refused or failed
// request and 0 for an answer.
int Usage()
{
    std::fprintf(stderr, "Usage: qv_ai_ask [--provider anthropic|openai|google|local] [--url ADDRESS] [--model MODEL]\n"
                         "                 [--system PROMPT] [--no-stream] QUESTION...\n"
                         "The key, if the service needs one, is read from QV_AI_KEY.\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace qv;
    ai::Account account;
    account.name = "ai_ask";
    account.provider = ai::Provider::Local;
    std::string system, question;
    bool stream = true;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        // Takes the next argument and moves i past it, so the loop doesn't read the value again as
        // a word of the question. False when the option stands last.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        std::string provider;
        if (arg == "--provider") {
            if (!value(provider)) return Usage();
            bool known = false;
            // The cast relies on the providers being numbered from 0 without gaps.
            for (int p = 0; p < ai::kProviderCount; p++)
                if (provider == ai::ProviderTextName((ai::Provider)p)) {
                    account.provider = (ai::Provider)p;
                    known = true;
                }
            if (!known) return Usage();
        } else if (arg == "--url") {
            if (!value(account.baseUrl)) return Usage();
        } else if (arg == "--model") {
            if (!value(account.model)) return Usage();
        } else if (arg == "--system") {
            if (!value(system)) return Usage();
        } else if (arg == "--no-stream") {
            stream = false;
        } else if (arg.starts_with("--")) {
            // A mistyped option is refused here; otherwise it would be sent as part of the
            // question.
            return Usage();
        } else {
            // Loose words are joined by one blank, so What is rain, unquoted, becomes "What is
            // rain".
            question += (question.empty() ? "" : " ") + arg;
        }
    }
    if (question.empty()) return Usage();
    // Waits until the whole line is read, because --provider may come after --model or be left
    // out.
    if (account.model.empty()) account.model = ai::DefaultModel(account.provider);

    std::string refused;
    if (!ai::CheckKeyAddress(account, &refused)) {
        std::fprintf(stderr, "%s\n", refused.c_str());
        return 1;
    }
    const char* keyVariable = std::getenv("QV_AI_KEY");
    // getenv gives null for an unset variable, which std::string can't be built from. Unset and
    // empty then count alike.
    std::string key = keyVariable ? keyVariable : "";
    if (key.empty() && account.provider != ai::Provider::Local) {
        std::fprintf(stderr, "Set QV_AI_KEY to the account's key first.\n");
        return 1;
    }

    ai::Conversation conversation(account, {}, system);
    conversation.AddUser(question, "");
    ai::HttpCall call = conversation.MakeRequest(stream);
    ai::AddKeyHeader(account.provider, key, call);
    ai::WipeSecret(key);
    std::shared_ptr<AiJob> job = StartJob(nullptr, account.provider, call);
    ai::WipeHeaders(call);

    size_t shown = 0;
    auto showMore = [&](const std::string& text) {
        // Also keeps the subtraction below from wrapping round. With 5 bytes shown and 11 in the
        // text, the last 6 are written.
        if (text.size() <= shown) return;
        std::fwrite(text.data() + shown, 1, text.size() - shown, stdout);
        // Without the flush, stdout could hold the pieces back until a line or a buffer is full.
        std::fflush(stdout);
        shown = text.size();
    };
    while (!job->done) {
        showMore(job->TextSoFar());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::shared_ptr<AiJob> done = TakeFinished(job);
    // Prints what arrived between the loop's last look and the job's end.
    showMore(done->TextSoFar());
    if (done->status == 0) {
        // The line break ends a partly shown answer, so the error starts on its own line.
        std::fprintf(stderr, "%s%s\n", shown ? "\n" : "", ai::ErrorText(account.provider, 0, "", done->error).c_str());
        return 1;
    }
    ai::Reply reply = conversation.ReadReply(done->status, done->reply);
    if (!reply.ok) {
        std::fprintf(stderr, "%s%s\n", shown ? "\n" : "", reply.error.c_str());
        return 1;
    }
    // A plain answer (or a server that ignored the stream flag) comes whole.
    if (shown == 0) std::fwrite(reply.text.data(), 1, reply.text.size(), stdout);
    std::printf("\n");
    // Tool calls are only named, not carried out.
    for (const ai::ToolCall& c : reply.calls)
        std::fprintf(stderr, "(asked for the tool %s)\n", c.name.c_str());
    std::fprintf(stderr, "%s%s\n", ai::UsageText(account, reply.inputTokens, reply.outputTokens).c_str(),
                 reply.cutShort ? ", cut short at the token limit" : "");
    return 0;
}
