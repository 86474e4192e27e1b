// The assistant's two commands: its window and the AI accounts window.
#include "app/app.h"

namespace qv {

void App::RegisterAssistantCommands()
{
    cmd::Command assistantWindow = cmd::WindowCommand("window.assistant", "AI assistant",
        "Opens the AI assistant: ask it to check, write or change reports.", assistant.open);
    assistantWindow.run = [this](const cmd::Args&) {
        assistant.open = assistant.focusAsk = assistant.raise = true;
        assistant.tools.clear(); // every command the access level allows
        return cmd::Result::Ok();
    };
    commands.Add(std::move(assistantWindow));
    cmd::Command accountsWindow = cmd::WindowCommand("window.ai_assistants", "AI assistants",
        "Opens the AI assistants' accounts: the provider, model and key for each.", assistant.accountsOpen);
    accountsWindow.run = [this](const cmd::Args&) {
        assistant.accountsOpen = true;
        assistant.accountsName.clear();
        assistant.accountsKeyKnown = false; // the store is asked afresh
        return cmd::Result::Ok();
    };
    commands.Add(std::move(accountsWindow));
}

} // namespace qv
