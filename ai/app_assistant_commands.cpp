// The assistant's two commands: its window and the AI accounts window.
#include "app/app.h"

namespace qv {

void App::RegisterAssistantCommands()
{
    cmd::Command open = cmd::MakeCommand("window.assistant", "AI assistant",
        "Opens the AI assistant: ask it to check, write or change reports.", {}, [this](const cmd::Args&) {
            assistant.open = true;
            return cmd::Result::Ok();
        });
    open.opensWindow = true;
    commands.Add(std::move(open));

    cmd::Command accounts = cmd::MakeCommand("window.ai_assistants", "AI assistants",
        "Opens the AI assistants' accounts: the provider, model and key for each.", {}, [this](const cmd::Args&) {
            assistant.accountsOpen = true;
            return cmd::Result::Ok();
        });
    accounts.opensWindow = true;
    commands.Add(std::move(accounts));
}

} // namespace qv
