// The assistant's two commands: its window and the AI accounts window.
#include "app/app.h"

namespace qv {

void App::RegisterAssistantCommands()
{
    commands.Add(cmd::WindowCommand("window.assistant", "AI assistant",
        "Opens the AI assistant: ask it to check, write or change reports.", assistant.open));
    commands.Add(cmd::WindowCommand("window.ai_assistants", "AI assistants",
        "Opens the AI assistants' accounts: the provider, model and key for each.", assistant.accountsOpen));
}

} // namespace qv
