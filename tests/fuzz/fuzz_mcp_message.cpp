// Random bytes as the body of a request to the protocol server, over HTTP and
// through the stdio bridge, at a level the first byte picks. Every answer must
// have a status the server may give, and a body that is JSON unless it is
// the empty body of 202.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/json.h"
#include "mcp/protocol_server.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    qv::mcp::cmd::Registry registry;
    qv::mcp::cmd::Command echo;
    echo.name = "test.echo";
    echo.title = "Echo";
    echo.params.push_back({"text", qv::mcp::cmd::ParamKind::Text, "Text.", "", false, -1e9, 1e9, {}});
    echo.run = [](const qv::mcp::cmd::Args& args) { return qv::mcp::cmd::Result{true, args.Get("text")}; };
    registry.commands.push_back(echo);
    qv::mcp::Server server(&registry, "quorvale", "Quorvale", "0.1.0");
    server.level = data[0] % 4;
    std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    for (bool overHttp : {true, false}) {
        qv::mcp::CallContext context;
        context.overHttp = overHttp;
        context.hasProtocolVersion = (data[0] & 4) != 0;
        context.protocolVersion = (data[0] & 8) ? "2026-07-28" : "2025-06-18";
        context.mcpMethod = "tools/call";
        context.mcpName = "test_echo";
        qv::mcp::Answer answer = server.Handle(body, context);
        if (answer.status != 200 && answer.status != 202 && answer.status != 400 && answer.status != 404)
            std::abort();
        if (!overHttp && answer.status != 200 && answer.status != 202)
            std::abort();
        if ((answer.status == 202) != answer.body.empty())
            std::abort();
        qv::json::Value reply;
        if (!answer.body.empty() && !qv::json::Parse(answer.body, reply))
            std::abort();
    }
    return 0;
}
