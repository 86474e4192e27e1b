#include "mcp/protocol_server.h"

#include "core/base64.h"

namespace qv::mcp {

using json::MakeArray;
using json::MakeInt;
using json::MakeObject;
using json::MakeString;
using json::Value;

const std::vector<std::string>& SupportedVersions()
{
    static const std::vector<std::string> versions = {kStatelessVersion, kFallbackVersion, "2025-06-18",
        "2025-03-26", "2024-11-05"};
    return versions;
}

bool IsHandshakeVersion(std::string_view version)
{
    const std::vector<std::string>& all = SupportedVersions();
    for (size_t i = 1; i < all.size(); i++)
        if (all[i] == version)
            return true;
    return false;
}

Value ErrorReply(const Value* id, int code, const std::string& message, const Value& data)
{
    Value error = MakeObject();
    error.Set("code", MakeInt(code));
    error.Set("message", MakeString(message));
    if (data.type != json::TypeNull)
        error.Set("data", data);
    Value reply = MakeObject();
    reply.Set("jsonrpc", MakeString("2.0"));
    reply.Set("id", id ? *id : Value());
    reply.Set("error", std::move(error));
    return reply;
}

Value ResultReply(const Value& id, Value result)
{
    Value reply = MakeObject();
    reply.Set("jsonrpc", MakeString("2.0"));
    reply.Set("id", id);
    reply.Set("result", std::move(result));
    return reply;
}

Value Capabilities()
{
    Value tools = MakeObject();
    tools.Set("listChanged", json::MakeBool(false));
    Value capabilities = MakeObject();
    capabilities.Set("tools", std::move(tools));
    capabilities.Set("resources", MakeObject());
    capabilities.Set("prompts", MakeObject());
    return capabilities;
}

std::string ClientName(const Value& clientInfo)
{
    if (clientInfo.type != json::TypeObject)
        return "";
    std::string name = clientInfo.GetExact("name").AsString();
    std::string version = clientInfo.GetExact("version").AsString();
    return !name.empty() && !version.empty() ? name + " " + version : name;
}

std::string DecodeHeaderValue(const std::string& value)
{
    const std::string_view start = "=?base64?", end = "?=";
    if (value.size() <= 10 || value.compare(0, start.size(), start) != 0
        || value.compare(value.size() - end.size(), end.size(), end) != 0)
        return value;
    std::string decoded;
    if (!Base64Decode(std::string_view(value).substr(start.size(), value.size() - start.size() - end.size()), decoded))
        return value;
    return decoded;
}

static Value VersionList()
{
    Value list = MakeArray();
    for (const std::string& v : SupportedVersions())
        list.Push(MakeString(v));
    return list;
}

// -32022 with the versions there are and the one asked for.
static Value UnsupportedVersion(const Value* id, const std::string& requested)
{
    Value data = MakeObject();
    data.Set("supported", VersionList());
    data.Set("requested", MakeString(requested));
    return ErrorReply(id, -32022, "Unsupported protocol version", data);
}

Server::Server(cmd::Registry* registryIn, std::string nameIn, std::string titleIn, std::string versionIn)
    : registry(registryIn), name(std::move(nameIn)), title(std::move(titleIn)), version(std::move(versionIn))
{
}

Value Server::ServerInfo() const
{
    Value info = MakeObject();
    info.Set("name", MakeString(name));
    info.Set("title", MakeString(title));
    info.Set("version", MakeString(version));
    return info;
}

Answer Server::Handle(std::string_view body, const CallContext& context)
{
    auto refuse = [&](const Value& reply) { return Answer{context.overHttp ? 400 : 200, json::ToText(reply)}; };

    Value message;
    std::string error;
    if (!json::Parse(body, message, &error))
        return refuse(ErrorReply(nullptr, -32700, "Parse error: " + error));

    if (message.type == json::TypeArray) {
        if (message.items.empty())
            return refuse(ErrorReply(nullptr, -32600, "An empty batch."));
        Value replies = MakeArray();
        for (const Value& element : message.items) {
            bool isObject = element.type == json::TypeObject;
            if (isObject && element.Find("method")) {
                if (element.Find("id")) {
                    int ignored = 200;
                    replies.Push(Dispatch(element, false, ignored));
                }
            } else if (!(isObject && (element.Find("result") || element.Find("error")))) {
                replies.Push(ErrorReply(nullptr, -32600, "Not a JSON-RPC request."));
            }
        }
        if (replies.items.empty())
            return {202, ""};
        return {200, json::ToText(replies)};
    }

    if (message.type != json::TypeObject)
        return refuse(ErrorReply(nullptr, -32600, "Not a JSON-RPC request."));

    if (!message.Find("method")) {
        if (message.Find("result") || message.Find("error"))
            return {202, ""};
        return refuse(ErrorReply(message.Find("id"), -32600, "Not a JSON-RPC request."));
    }

    std::string method = message.GetExact("method").AsString();
    const Value* id = message.Find("id");
    if (!id)
        return {202, ""};
    const Value& meta = message.GetExact("params").GetExact("_meta");
    std::string bodyVersion = meta.GetExact("io.modelcontextprotocol/protocolVersion").AsString();

    if (!bodyVersion.empty()) {
        std::string client = ClientName(meta.GetExact("io.modelcontextprotocol/clientInfo"));
        if (!client.empty())
            clientName = client;
        if (bodyVersion != kStatelessVersion)
            return refuse(UnsupportedVersion(id, bodyVersion));
        if (context.overHttp) {
            auto mismatch = [&](const std::string& text) { return refuse(ErrorReply(id, -32020, "Header mismatch: " + text)); };
            if (!context.hasProtocolVersion)
                return mismatch("MCP-Protocol-Version is missing.");
            if (context.protocolVersion != bodyVersion)
                return mismatch("MCP-Protocol-Version '" + context.protocolVersion + "' doesn't match the body's '"
                    + bodyVersion + "'.");
            if (context.mcpMethod.empty())
                return mismatch("Mcp-Method is missing.");
            if (context.mcpMethod != method)
                return mismatch("Mcp-Method '" + context.mcpMethod + "' doesn't match the body's '" + method + "'.");
            if (method == "tools/call" || method == "prompts/get" || method == "resources/read") {
                const Value& params = message.GetExact("params");
                std::string bodyName = params.GetExact(method == "resources/read" ? "uri" : "name").AsString();
                if (context.mcpName.empty())
                    return mismatch("Mcp-Name is missing.");
                std::string headerName = DecodeHeaderValue(context.mcpName);
                if (headerName != bodyName)
                    return mismatch("Mcp-Name header value '" + headerName + "' does not match body value '"
                        + bodyName + "'.");
            }
        }
    } else if (context.overHttp && context.hasProtocolVersion) {
        if (context.protocolVersion == kStatelessVersion)
            return refuse(ErrorReply(id, -32020, std::string("Header mismatch: MCP-Protocol-Version is ")
                + kStatelessVersion + " but the body has no _meta protocol version."));
        if (!IsHandshakeVersion(context.protocolVersion))
            return refuse(UnsupportedVersion(id, context.protocolVersion));
    }

    int status = 200;
    Value reply = Dispatch(message, !bodyVersion.empty(), status);
    return {context.overHttp ? status : 200, json::ToText(reply)};
}

Value Server::FinishResult(Value result, bool stateless, bool cacheable) const
{
    if (!stateless)
        return result;
    result.Set("resultType", MakeString("complete"));
    Value meta = MakeObject();
    meta.Set("io.modelcontextprotocol/serverInfo", ServerInfo());
    result.Set("_meta", std::move(meta));
    if (cacheable) {
        result.Set("ttlMs", MakeInt(60000));
        result.Set("cacheScope", MakeString("private"));
    }
    return result;
}

Value Server::Dispatch(const Value& request, bool stateless, int& status)
{
    const Value* found = request.Find("id");
    const Value& id = found ? *found : Value::Null();
    std::string method = request.GetExact("method").AsString();
    const Value& params = request.GetExact("params");

    auto listOf = [&](const char* member, Value list) {
        Value result = MakeObject();
        result.Set(member, std::move(list));
        return ResultReply(id, FinishResult(std::move(result), stateless, true));
    };

    if (method == "server/discover") {
        Value result = MakeObject();
        result.Set("supportedVersions", VersionList());
        result.Set("capabilities", Capabilities());
        if (!stateless)
            result.Set("serverInfo", ServerInfo());
        if (!instructions.empty())
            result.Set("instructions", MakeString(instructions));
        return ResultReply(id, FinishResult(std::move(result), true, true));
    }
    if (method == "initialize" && !stateless) {
        std::string requested = params.GetExact("protocolVersion").AsString();
        Value result = MakeObject();
        result.Set("protocolVersion", MakeString(IsHandshakeVersion(requested) ? requested : kFallbackVersion));
        result.Set("capabilities", Capabilities());
        result.Set("serverInfo", ServerInfo());
        if (!instructions.empty())
            result.Set("instructions", MakeString(instructions));
        std::string client = ClientName(params.GetExact("clientInfo"));
        if (!client.empty())
            clientName = client;
        return ResultReply(id, std::move(result));
    }
    if (method == "ping" && !stateless)
        return ResultReply(id, MakeObject());
    if (method == "tools/list")
        return listOf("tools", ListTools());
    if (method == "resources/list")
        return listOf("resources", MakeArray());
    if (method == "resources/templates/list")
        return listOf("resourceTemplates", MakeArray());
    if (method == "prompts/list")
        return listOf("prompts", MakeArray());
    if (method == "tools/call") {
        std::string toolName = params.GetExact("name").AsString();
        if (params.type != json::TypeObject || toolName.empty())
            return ErrorReply(&id, -32602, "tools/call needs the tool's name.");
        Value result = CallTool(params);
        if (result.type != json::TypeNull)
            return ResultReply(id, FinishResult(std::move(result), stateless, false));
        if (log)
            log({clientName, toolName, "unknown tool", false});
        return ErrorReply(&id, -32602, "Unknown tool: " + toolName + ". tools/list gives the tools there are.");
    }
    if (stateless) {
        status = 404;
        if (method == "initialize")
            return ErrorReply(&id, -32601, std::string("initialize isn't part of protocol ") + kStatelessVersion + ".");
    }
    return ErrorReply(&id, -32601, "Method not found: " + method);
}

} // namespace qv::mcp
