// The bridge as the application object runs it: its state, the loopback
// server and the queued requests.
#include "app/app.h"
#include "mcp/app_mcp_state.h"
#include "mcp/bridge.h"

namespace qv {

void App::InitMcp()
{
    mcp.state = std::make_shared<McpState>();
    mcp.server = std::make_unique<platform::LocalHttpServer>();
}

// The loopback server isn't started yet.
void App::ApplyMcp() {}

// Nothing answers tools yet; a queued request still gets its answer, so no
// connection thread is left waiting.
void App::PumpMcp()
{
    if (!mcp.state)
        return;
    std::vector<McpState::Request> requests;
    {
        std::lock_guard<std::mutex> hold(mcp.state->lock);
        requests.swap(mcp.state->queue);
    }
    for (McpState::Request& request : requests)
        request.answer.set_value(mcp::ErrorResponse(503, "This program can't answer outside assistants yet."));
}

void App::DrawAiAccessWindow() {}

} // namespace qv
