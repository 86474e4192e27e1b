// A bridge tool called on the program a window test runs, as an outside
// assistant calls it.
#pragma once
#include <string>

#include "core/json.h"
#include "mcp/local_http_server.h"

namespace qvtest {

// The tool's text answer, or "" when the call failed or wasn't answered.
inline std::string ToolText(int port, const std::string& token, int id, const std::string& tool,
    const std::string& arguments = "{}")
{
    int status = 0;
    std::string body, error;
    std::string request = "{\"jsonrpc\":\"2.0\",\"id\":" + std::to_string(id) + ",\"method\":\"tools/call\","
        "\"params\":{\"name\":\"" + tool + "\",\"arguments\":" + arguments + "}}";
    if (!qv::platform::PostToLocalServer(port, "/mcp", {{"Authorization", "Bearer " + token}}, request, status, body,
            error) || status != 200)
        return "";
    qv::json::Value reply;
    if (!qv::json::Parse(body, reply))
        return "";
    const qv::json::Value& content = reply.GetExact("result").GetExact("content");
    return content.items.empty() ? "" : content.items[0].GetExact("text").AsString();
}

} // namespace qvtest
