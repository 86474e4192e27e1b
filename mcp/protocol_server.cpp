/*
 * Turns the text of a JSON-RPC message or batch into the text of its answer, with the HTTP status
 * to send. An exchange parses the body once, then its steps check the message and hand requests to
 * the server's dispatch, which builds a result or an error. Pictures go into the answer as
 * placeholder strings and are drawn and swapped in last, so the answer isn't ready to send until
 * that final pass has run. The server is lent the exchange's picture list for each step and keeps
 * the last client name between requests. A message that names its protocol version in its own
 * _meta is handled as stateless; without one, the older handshake rules apply.
 */
#include "mcp/protocol_server.h"

#include <cstdio>
#include <random>

#include "core/base64.h"

namespace qv::mcp {

using json::MakeArray;
using json::MakeInt;
using json::MakeObject;
using json::MakeString;
using json::Value;

const std::vector<std::string>& SupportedVersions()
{
    // The order matters: the stateless version must stay first, because IsHandshakeVersion skips
    // index 0 and accepts the rest. Clients are also shown the list in this order.
    static const std::vector<std::string> versions = {kStatelessVersion, kFallbackVersion, "2025-06-18",
        "2025-03-26", "2024-11-05"};
    return versions;
}

bool IsHandshakeVersion(std::string_view version)
{
    const std::vector<std::string>& all = SupportedVersions();
    // Starts at 1 to pass over the stateless version, which has no initialize.
    for (size_t i = 1; i < all.size(); i++)
        if (all[i] == version)
            return true;
    return false;
}

// Builds an error answer. With a null id pointer the id member is still written, holding an empty
// Value, for messages whose id couldn't be read. A null data is left out altogether.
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

// Resources and prompts are announced although Dispatch answers their lists with empty arrays, so
// a client that asks for them gets a result and not an error.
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

// Gives "name version", or the name alone when there is no version: "Foo" and "1.2" make "Foo
// 1.2". A version without a name gives "", which callers take as nothing to remember.
std::string ClientName(const Value& clientInfo)
{
    if (clientInfo.type != json::TypeObject)
        return "";
    std::string name = clientInfo.GetExact("name").AsString();
    std::string version = clientInfo.GetExact("version").AsString();
    return !name.empty() && !version.empty() ? name + " " + version : name;
}

// Unwraps a header value sent as =?base64?...?=, so "=?base64?SGk=?=" gives "Hi". A value without
// the wrapping, or whose inside can't be decoded, comes back as it was, and the caller then
// compares it literally.
std::string DecodeHeaderValue(const std::string& value)
{
    const std::string_view start = "=?base64?", end = "?=";
    // The two markers take 9 + 2 characters, so at least 11 are needed. The 10 characters
    // "=?base64?=" match both the start and the end by sharing a '?', and the length computed
    // below would then wrap below zero.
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

namespace {

// The elements of a top-level JSON array, counted from its text without
// reading them, and no further than limit + 1: a batch too long is refused
// before it takes any memory. Only a count for judging length; the text is
// read properly afterwards.
size_t CountBatch(std::string_view text, size_t limit)
{
    // Depth 1 is the inside of the outer array. The count is one for the first element and one
    // more for each comma at that depth: "[1,[2,3]]" gives 2, because the inner comma is at depth
    // 2.
    size_t depth = 0, count = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        // Brackets and commas inside a string are text and mustn't count. A backslash shields the
        // next character, so \" doesn't end the string.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            continue;
        // Whatever comes first inside the array, other than its closing bracket, begins the first
        // element; "[]" and "[ ]" therefore stay at 0.
        if (depth == 1 && count == 0 && c != ']')
            count = 1;
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            depth++;
        } else if (c == ']' || c == '}') {
            // The outer array closes here; text after it isn't looked at and is left for the
            // parser to judge.
            if (depth <= 1)
                return count;
            depth--;
        } else if (c == ',' && depth == 1 && ++count > limit) {
            return count;
        }
    }
    return count;
}

} // namespace

// The process's own random text, which no client can know and so can't
// write into an answer.
std::string PicturePlace(size_t n)
{
    // Made once, on the first call, and shared by later ones, so that places differ only in n
    // within a process. Four numbers of 8 hex digits make 32 characters; part has room for 8
    // digits and the terminating zero.
    static const std::string nonce = [] {
        std::random_device random;
        std::string text;
        for (int i = 0; i < 4; i++) {
            char part[9];
            std::snprintf(part, sizeof part, "%08x", unsigned(random()));
            text += part;
        }
        return text;
    }();
    return "qv-picture-" + nonce + "-" + std::to_string(n);
}

Value ImageItem(std::string data)
{
    Value item = MakeObject();
    item.Set("type", MakeString("image"));
    item.Set("data", MakeString(std::move(data)));
    item.Set("mimeType", MakeString("image/png"));
    return item;
}

// Draws each pending picture and puts it where its placeholder stands. Pictures must be listed in
// the order their places appear in the body, since each search begins after the item inserted
// before it; that also keeps inserted picture data from being searched.
void FinishAnswer(Answer& answer)
{
    size_t from = 0;
    for (PendingPicture& picture : answer.pictures) {
        // The place is looked for with its JSON quotes, so a whole string value is replaced by an
        // object and the body stays valid JSON.
        const std::string place = json::Quote(picture.place);
        const size_t at = answer.body.find(place, from);
        // A picture whose place isn't found is passed over without being drawn.
        if (at == std::string::npos)
            continue;
        std::string data = picture.make ? picture.make() : "";
        std::string item;
        // The size is judged as if this picture were already in: the body without the place, plus
        // the data, plus 64 for the JSON around it. Pictures inserted earlier are counted in the
        // body, so a later, smaller one may still fit after a larger one was left out.
        if (data.empty()) {
            item = "{\"type\":\"text\",\"text\":\"The picture couldn't be made.\"}";
        } else if (answer.body.size() - place.size() + data.size() + 64 > kMaxReplyBytes) {
            item = "{\"type\":\"text\",\"text\":\"The picture was left out: the answer would be too large. Ask for fewer "
                   "pictures at once, or smaller ones.\"}";
        } else {
            item = json::ToText(ImageItem(std::move(data)));
        }
        answer.body.replace(at, place.size(), item);
        from = at + item.size();
        picture = PendingPicture(); // lets its drawing go
    }
    answer.pictures.clear();
}

// Parses the body and settles what can be refused at once. A refusal fills in the answer and sets
// done_, so Step then returns true without touching the server. Refusals are 400 over HTTP and 200
// otherwise.
Exchange::Exchange(std::string_view body, CallContext context) : context_(std::move(context))
{
    auto refuse = [this](const Value& reply) {
        answer.status = context_.overHttp ? 400 : 200;
        answer.body = json::ToText(reply);
        done_ = true;
    };
    const size_t start = body.find_first_not_of(" \t\r\n");
    std::string error;
    // What parsing may use grows with the body's length, above a fixed floor for short ones.
    json::ParseBudget budget{kReadFloorBytes + kReadBytesPerByte * body.size()};
    // Counted before parsing, so an overlong batch is refused without building its values.
    if (start != std::string_view::npos && body[start] == '[' && CountBatch(body.substr(start), kMaxBatch) > kMaxBatch)
        refuse(ErrorReply(nullptr, -32600, "A batch may hold at most " + std::to_string(kMaxBatch)
            + " requests: send the rest in another."));
    else if (!json::Parse(body, budget, message_, &error)) {
        message_ = Value(); // what was read before the refusal goes at once
        refuse(budget.exceeded ? ErrorReply(nullptr, -32600, kTooManyValues)
                               : ErrorReply(nullptr, -32700, "Parse error: " + error));
    }
    else if (message_.type == json::TypeArray && message_.items.empty())
        refuse(ErrorReply(nullptr, -32600, "An empty batch."));
}

// Does one share of the work and returns true once the answer is complete apart from its pictures.
// Call it until it does, then FinishAnswer. A single message takes one step; a batch may take
// several.
bool Exchange::Step(Server& server, const std::function<bool()>& more)
{
    if (done_)
        return true;
    server.pictures_ = &answer.pictures;
    if (message_.type == json::TypeArray) {
        done_ = StepBatch(server, more);
    } else {
        // Only the status and body are taken over: assigning the whole answer would replace the
        // pictures gathered during the call with an empty list.
        Answer single = Single(server);
        answer.status = single.status;
        answer.body = std::move(single.body);
        done_ = true;
    }
    // The list belongs to this exchange, which may be gone before the server's next call.
    server.pictures_ = nullptr;
    if (done_)
        message_ = Value();
    return done_;
}

// Answers elements until more says to stop, keeping its place in next_ and replies_ between calls.
// At least one element is handled per call, so work advances even if more returns false at once.
// It relies on an element being left: the constructor refuses empty batches and Step returns early
// when done.
bool Exchange::StepBatch(Server& server, const std::function<bool()>& more)
{
    const std::vector<Value>& elements = message_.items;
    do {
        const Value& element = elements[next_++];
        const bool isObject = element.type == json::TypeObject;
        std::string reply;
        if (isObject && element.Find("method")) {
            // An element without an id is a notification: it is neither run nor answered.
            if (const Value* id = element.Find("id")) {
                // Pictures still to be drawn count by their expected size. Once the total is past
                // the limit, further requests get an error without being run; the check comes
                // before each call, so a single reply can still go past it.
                size_t bytes = answer.body.size();
                for (const PendingPicture& p : answer.pictures)
                    bytes += p.bytes;
                // A batch has one status for all its replies, so what Dispatch sets for one
                // element is dropped.
                int ignored = 200;
                reply = bytes > kMaxReplyBytes
                    ? json::ToText(ErrorReply(id, -32000, "The answer would be too large: ask for less in one batch."))
                    : json::ToText(server.Dispatch(element, false, ignored));
            }
        } else if (!(isObject && (element.Find("result") || element.Find("error")))) {
            reply = json::ToText(ErrorReply(nullptr, -32600, "Not a JSON-RPC request."));
        }
        if (!reply.empty()) {
            // The array is opened by the first reply, not the first element: a request, a
            // notification and a request give "[a,c]".
            answer.body += replies_++ == 0 ? "[" : ",";
            answer.body += reply;
        }
    } while (next_ < elements.size() && (!more || more()));
    if (next_ < elements.size())
        return false;
    // With nothing to answer, the reply is an empty body with 202, not "[]".
    if (replies_ == 0) {
        answer.status = 202;
        answer.body.clear();
    } else {
        answer.status = 200;
        answer.body += "]";
    }
    return true;
}

// Checks a lone message and dispatches it. The id is looked for before the versions, so a
// notification gets 202 even when its version or headers wouldn't pass.
Answer Exchange::Single(Server& server)
{
    auto refuse = [&](const Value& reply) { return Answer{context_.overHttp ? 400 : 200, json::ToText(reply), {}}; };
    const Value& message = message_;
    const CallContext& context = context_;

    if (message.type != json::TypeObject)
        return refuse(ErrorReply(nullptr, -32600, "Not a JSON-RPC request."));

    if (!message.Find("method")) {
        // This is a client's own answer to something, which is accepted without a reply.
        if (message.Find("result") || message.Find("error"))
            return {202, "", {}};
        return refuse(ErrorReply(message.Find("id"), -32600, "Not a JSON-RPC request."));
    }

    std::string method = message.GetExact("method").AsString();
    const Value* id = message.Find("id");
    if (!id)
        return {202, "", {}};
    const Value& meta = message.GetExact("params").GetExact("_meta");
    std::string bodyVersion = meta.GetExact("io.modelcontextprotocol/protocolVersion").AsString();

    // A version in the body marks the request as stateless, and this one value decides which rules
    // apply from here on. The client's name is remembered before the checks, so it is kept even
    // when they refuse the request.
    if (!bodyVersion.empty()) {
        std::string client = ClientName(meta.GetExact("io.modelcontextprotocol/clientInfo"));
        if (!client.empty())
            server.clientName = client;
        if (bodyVersion != kStatelessVersion)
            return refuse(UnsupportedVersion(id, bodyVersion));
        // Over HTTP the headers must repeat the body's version, method and name; the first that is
        // missing or differs is reported.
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
                // A resource is named by its uri, a tool or prompt by its name.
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
        // The header promises a stateless request that the body doesn't bear out. A request with
        // neither header nor body version passes both checks.
        if (context.protocolVersion == kStatelessVersion)
            return refuse(ErrorReply(id, -32020, std::string("Header mismatch: MCP-Protocol-Version is ")
                + kStatelessVersion + " but the body has no _meta protocol version."));
        if (!IsHandshakeVersion(context.protocolVersion))
            return refuse(UnsupportedVersion(id, context.protocolVersion));
    }

    int status = 200;
    Value reply = server.Dispatch(message, !bodyVersion.empty(), status);
    // Without HTTP the status is 200 even for an unknown method; the error is then told by the
    // body alone.
    return {context.overHttp ? status : 200, json::ToText(reply), {}};
}

// Runs a whole exchange in one call. No more function is passed, so a batch goes to its end in the
// single step.
Answer Server::Handle(std::string_view body, const CallContext& context)
{
    Exchange exchange(body, context);
    exchange.Step(*this);
    FinishAnswer(exchange.answer);
    return std::move(exchange.answer);
}

// Handshake results pass unchanged. Stateless ones carry the server's identity each time, since no
// initialize has told it, and cacheable ones may be kept for 60000 ms, one minute.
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

// Runs one request and builds its reply. The status is changed only for a method unknown to a
// stateless request, to 404; other errors leave it as the caller set it.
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

    // Answered for both kinds of request and always finished as stateless; a request without a
    // body version also gets serverInfo at the top level.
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
        // A known handshake version is echoed, so "2025-03-26" gets itself. Anything else, the
        // stateless version included, gets the fallback.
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
        // A null result from CallTool means there is no such tool, which is logged here and
        // answered as an error. Tool results aren't marked cacheable, unlike the lists.
        if (result.type != json::TypeNull)
            return ResultReply(id, FinishResult(std::move(result), stateless, false));
        if (log)
            log({clientName, toolName, "unknown tool", false});
        return ErrorReply(&id, -32602, "Unknown tool: " + toolName + ". tools/list gives the tools there are.");
    }
    // A stateless initialize or ping also ends up here, because their branches above are for
    // handshake clients.
    if (stateless) {
        status = 404;
        if (method == "initialize")
            return ErrorReply(&id, -32601, std::string("initialize isn't part of protocol ") + kStatelessVersion + ".");
    }
    return ErrorReply(&id, -32601, "Method not found: " + method);
}

} // namespace qv::mcp
