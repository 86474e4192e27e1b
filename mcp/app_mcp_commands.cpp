// The bridge's command: the AI access window.
#include "app/app.h"

namespace qv {

void App::RegisterMcpCommands()
{
    cmd::Command access = cmd::MakeCommand("window.ai_access", "AI access",
        "Opens AI access: let AI programs (Claude and others, through MCP) use this program.", {},
        [this](const cmd::Args&) {
            mcp.accessOpen = true;
            return cmd::Result::Ok();
        });
    access.unavailable = [] { return std::string(); };
    access.opensWindow = true;
    commands.Add(std::move(access));
}

} // namespace qv
