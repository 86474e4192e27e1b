// The bridge's command: the AI access window.
#include "app/app.h"

namespace qv {

void App::RegisterMcpCommands()
{
    cmd::Command access = cmd::WindowCommand("window.ai_access", "AI access",
        "Opens AI access: let AI programs (Claude and others, through MCP) use this program.", mcp.accessOpen);
    // Goes through OpenAiAccess rather than only setting mcp.accessOpen, so that the port field
    // starts from the saved port each time the command runs.
    access.run = [this](const cmd::Args&) {
        OpenAiAccess();
        return cmd::Result::Ok();
    };
    access.unavailable = [] { return std::string(); };
    commands.Add(std::move(access));
}

} // namespace qv
