// The protocol server's messages: versions, headers, batches, methods and
// every error, with a small registry of commands.
#include <gtest/gtest.h>

#include <string>

#include "core/base64.h"
#include "core/json.h"
#include "mcp/protocol_server.h"
#include "tests/mcp/mcp_test_commands.h"

namespace {

using qv::mcp::Answer;
using qv::mcp::CallContext;

// Spliced into expected replies as raw JSON text, so the order of the versions and the lack of
// spaces are part of what is compared. The first is the stateless protocol, which
// IsHandshakeVersion refuses.
const std::string kVersions = "[\"2026-07-28\",\"2025-11-25\",\"2025-06-18\",\"2025-03-26\",\"2024-11-05\"]";
// Has to agree with the name, title and version the fixture passes to its server below, since
// replies are compared as whole texts.
const std::string kServerInfo = "{\"name\":\"quorvale\",\"title\":\"Quorvale\",\"version\":\"0.1.0\"}";

// googletest builds a new fixture for each test, so the client name, level, instructions and extra
// tools one test sets on the server never reach the next. The helpers make the contexts a message
// can arrive in; Expect sends it and compares the answer.
class Protocol : public testing::Test {
protected:
    // The default context stands for HTTP with no protocol headers at all; the header tests depend
    // on overHttp being true by default.
    CallContext Http() { return {}; }
    // Through the bridge, errors that have status 400 or 404 over HTTP come back as 200, and
    // headers are not checked.
    CallContext Bridge()
    {
        CallContext c;
        c.overHttp = false;
        return c;
    }
    // The headers of a well-formed stateless request. A name or method left empty is treated as a
    // missing header, which the mismatch tests use.
    CallContext Stateless(std::string method, std::string name = "")
    {
        CallContext c;
        c.hasProtocolVersion = true;
        c.protocolVersion = "2026-07-28";
        c.mcpMethod = std::move(method);
        c.mcpName = std::move(name);
        return c;
    }
    // Gives a member without its enclosing braces, to be placed inside a request's params. Its
    // presence there is what makes a single request stateless.
    static std::string Meta(const std::string& extra = "")
    {
        return "\"_meta\":{\"io.modelcontextprotocol/protocolVersion\":\"2026-07-28\"" + extra + "}";
    }
    // Compares the body byte for byte, so member order and spacing count. A failure prints the
    // request, which tells the cases of a loop apart.
    void Expect(const std::string& body, const CallContext& context, int status, const std::string& reply)
    {
        Answer a = server.Handle(body, context);
        EXPECT_EQ(a.status, status) << body;
        EXPECT_EQ(a.body, reply) << body;
    }

    // Declared before the server, which is given a pointer to its registry: members are built in
    // this order and destroyed in reverse. The commands' lambdas hold this object's address, so it
    // must stay where it was built and not be copied or moved.
    qv::test::TestCommands commands;
    qv::mcp::Server server{&commands.registry, "quorvale", "Quorvale", "0.1.0"};
};

TEST_F(Protocol, PingAnswersAnEmptyResultWhateverTheJsonrpcMember)
{
    // The member may be right, absent or wrong; the reply says "2.0" in each case.
    for (const char* body : {"{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\"}", "{\"id\":1,\"method\":\"ping\"}",
             "{\"jsonrpc\":\"1.0\",\"id\":1,\"method\":\"ping\"}"})
        Expect(body, Http(), 200, "{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":{}}");
    // An id spelt in capitals is answered under "id"; null is an id too.
    Expect("{\"ID\":\"a\",\"method\":\"ping\"}", Http(), 200, "{\"jsonrpc\":\"2.0\",\"id\":\"a\",\"result\":{}}");
    // A null id still gets an answer, unlike a missing one, which makes the message a notification
    // with status 202.
    Expect("{\"id\":null,\"method\":\"ping\"}", Http(), 200, "{\"jsonrpc\":\"2.0\",\"id\":null,\"result\":{}}");
    // A method member spelt otherwise makes the method "".
    Expect("{\"id\":2,\"METHOD\":\"ping\"}", Http(), 200,
        "{\"jsonrpc\":\"2.0\",\"id\":2,\"error\":{\"code\":-32601,\"message\":\"Method not found: \"}}");
}

TEST_F(Protocol, InitializeNegotiatesAHandshakeVersionAndKeepsTheClientsName)
{
    // Set so that the result has an "instructions" member; while the text is empty the member is
    // left out, as the discover test shows.
    server.instructions = "Use the tools.";
    struct Case {
        const char* asked;
        const char* answered;
    };
    // A handshake version the server knows is repeated back. The stateless version, an unknown one
    // and null all fall back to 2025-11-25, the newest of the handshake versions.
    for (Case c : {Case{"\"2024-11-05\"", "2024-11-05"}, Case{"\"2025-06-18\"", "2025-06-18"},
             Case{"\"2026-07-28\"", "2025-11-25"}, Case{"\"1999-01-01\"", "2025-11-25"}, Case{"null", "2025-11-25"}}) {
        // The asked value goes in as raw JSON, which is why the strings in the cases carry their
        // own quotes and null has none.
        Expect(std::string("{\"id\":1,\"method\":\"initialize\",\"params\":{\"protocolVersion\":") + c.asked
                + ",\"clientInfo\":{\"name\":\"probe\",\"version\":\"2\"}}}",
            Http(), 200,
            std::string("{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":{\"protocolVersion\":\"") + c.answered
                + "\",\"capabilities\":{\"tools\":{\"listChanged\":false},\"resources\":{},\"prompts\":{}},\"serverInfo\":"
                + kServerInfo + ",\"instructions\":\"Use the tools.\"}}");
    }
    // Name and version are joined by a space; the next call gives no version and leaves just the
    // name.
    EXPECT_EQ(server.clientName, "probe 2");
    server.Handle("{\"id\":1,\"method\":\"initialize\",\"params\":{\"clientInfo\":{\"name\":\"other\"}}}", Http());
    EXPECT_EQ(server.clientName, "other");
    server.Handle("{\"id\":1,\"method\":\"initialize\",\"params\":{}}", Http());
    EXPECT_EQ(server.clientName, "other"); // kept when none is named
}

TEST_F(Protocol, HandshakeHeadersAreCheckedOverHttpOnly)
{
    const std::string ping = "{\"id\":1,\"method\":\"ping\"}";
    // The header claims the stateless version while the body has no _meta, so the two disagree
    // about which protocol is meant.
    CallContext stateless = Stateless("ping");
    Expect(ping, stateless, 400,
        "{\"jsonrpc\":\"2.0\",\"id\":1,\"error\":{\"code\":-32020,\"message\":\"Header mismatch: MCP-Protocol-Version is "
        "2026-07-28 but the body has no _meta protocol version.\"}}");
    // The same contradictory headers are ignored once the message comes through the bridge.
    stateless.overHttp = false;
    Expect(ping, stateless, 200, "{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":{}}");
    // An empty header is not an absent one: hasProtocolVersion marks it as sent, so "" is refused
    // as an unsupported version, while a plain Http() context passes.
    for (const char* header : {"2099-01-01", ""}) {
        CallContext c = Http();
        c.hasProtocolVersion = true;
        c.protocolVersion = header;
        Expect(ping, c, 400,
            "{\"jsonrpc\":\"2.0\",\"id\":1,\"error\":{\"code\":-32022,\"message\":\"Unsupported protocol version\",\"data\":"
            "{\"supported\":" + kVersions + ",\"requested\":\"" + header + "\"}}}");
    }
    CallContext known = Http();
    known.hasProtocolVersion = true;
    known.protocolVersion = "2025-03-26";
    Expect(ping, known, 200, "{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":{}}");
}

TEST_F(Protocol, StatelessRequestsMustRepeatTheirVersionMethodAndNameInHeaders)
{
    // This body stays the same while the headers vary, so each refusal below comes from the
    // headers alone. They are checked in the order version, method, name, and the first fault is
    // the one reported.
    const std::string call = "{\"id\":5,\"method\":\"tools/call\",\"params\":{\"name\":\"info_class\"," + Meta() + "}}";
    auto mismatch = [](const std::string& text) {
        return "{\"jsonrpc\":\"2.0\",\"id\":5,\"error\":{\"code\":-32020,\"message\":\"Header mismatch: " + text + "\"}}";
    };
    CallContext none = Http();
    Expect(call, none, 400, mismatch("MCP-Protocol-Version is missing."));
    CallContext c = Stateless("tools/call", "info_class");
    // Method and name are right here, so the version is the only thing left to refuse.
    c.protocolVersion = "2025-11-25";
    Expect(call, c, 400, mismatch("MCP-Protocol-Version '2025-11-25' doesn't match the body's '2026-07-28'."));
    // The name is missing too, but the method is checked before it and so is the one named.
    c = Stateless("");
    Expect(call, c, 400, mismatch("Mcp-Method is missing."));
    c = Stateless("tools/list", "info_class");
    Expect(call, c, 400, mismatch("Mcp-Method 'tools/list' doesn't match the body's 'tools/call'."));
    c = Stateless("tools/call");
    Expect(call, c, 400, mismatch("Mcp-Name is missing."));
    c = Stateless("tools/call", "pupil_next");
    Expect(call, c, 400, mismatch("Mcp-Name header value 'pupil_next' does not match body value 'info_class'."));
    // Encoded names are decoded; broken base64 is compared as it stands.
    c = Stateless("tools/call", "=?base64?" + qv::Base64("info_class") + "?=");
    // The header decodes to info_class and matches the body. The status is enough here, as the
    // full reply is compared in the bridge case below.
    EXPECT_EQ(server.Handle(call, c).status, 200);
    // The asterisk is outside the base64 alphabet, so decoding fails and the message quotes the
    // header exactly as it was sent.
    c = Stateless("tools/call", "=?base64?aW5mb*9jbGFzcw==?=");
    Expect(call, c, 400, mismatch("Mcp-Name header value '=?base64?aW5mb*9jbGFzcw==?=' does not match body value 'info_class'."));
    // Through the bridge no header is asked for.
    Expect(call, Bridge(), 200,
        "{\"jsonrpc\":\"2.0\",\"id\":5,\"result\":{\"content\":[{\"type\":\"text\",\"text\":\"Class 5A\\nPupils: 3\"}],"
        "\"isError\":false,\"resultType\":\"complete\",\"_meta\":{\"io.modelcontextprotocol/serverInfo\":"
        + kServerInfo + "}}}");
}

TEST_F(Protocol, AStatelessRequestOfAnotherVersionIsRefusedAndItsClientNamed)
{
    // 2025-11-25 is a version the server supports, but only by handshake: named in _meta it is
    // refused, even though the error's own list contains it.
    const std::string body = "{\"id\":\"x\",\"method\":\"tools/list\",\"params\":{\"_meta\":{"
                             "\"io.modelcontextprotocol/protocolVersion\":\"2025-11-25\","
                             "\"io.modelcontextprotocol/clientInfo\":{\"name\":\"agent\",\"version\":\"9\"}}}}";
    Expect(body, Bridge(), 200,
        "{\"jsonrpc\":\"2.0\",\"id\":\"x\",\"error\":{\"code\":-32022,\"message\":\"Unsupported protocol version\",\"data\":"
        "{\"supported\":" + kVersions + ",\"requested\":\"2025-11-25\"}}}");
    // The client's name is taken from _meta although the request itself was refused.
    EXPECT_EQ(server.clientName, "agent 9");
}

TEST_F(Protocol, StatelessResultsCarryTheirTypeMetaAndCaching)
{
    // The members a stateless result gets after its own, in the order they are written. The
    // caching members follow these for lists; a tool call's result has none.
    const std::string finish = ",\"resultType\":\"complete\",\"_meta\":{\"io.modelcontextprotocol/serverInfo\":" + kServerInfo + "}";
    const std::string cache = ",\"ttlMs\":60000,\"cacheScope\":\"private\"";
    // The expected list comes from ListTools on the same server at the same level, so this test is
    // about what is wrapped around the list and not about which tools are in it.
    server.level = qv::mcp::LevelRead;
    Expect("{\"id\":1,\"method\":\"tools/list\",\"params\":{" + Meta() + "}}", Stateless("tools/list"), 200,
        "{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":{\"tools\":" + qv::json::ToText(server.ListTools()) + finish + cache + "}}");
    Expect("{\"id\":1,\"method\":\"prompts/list\",\"params\":{" + Meta() + "}}", Stateless("prompts/list"), 200,
        "{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":{\"prompts\":[]" + finish + cache + "}}");
    // Stateless "ping" and "initialize" don't exist: 404 over HTTP, 200 through the bridge.
    for (bool overHttp : {true, false}) {
        CallContext c = Stateless("initialize");
        c.overHttp = overHttp;
        Expect("{\"id\":1,\"method\":\"initialize\",\"params\":{" + Meta() + "}}", c, overHttp ? 404 : 200,
            "{\"jsonrpc\":\"2.0\",\"id\":1,\"error\":{\"code\":-32601,\"message\":\"initialize isn't part of protocol 2026-07-28.\"}}");
        // The header has to change along with the body's method. Otherwise the HTTP round would
        // stop at a header mismatch and never reach the unknown method.
        c.mcpMethod = "ping";
        Expect("{\"id\":1,\"method\":\"ping\",\"params\":{" + Meta() + "}}", c, overHttp ? 404 : 200,
            "{\"jsonrpc\":\"2.0\",\"id\":1,\"error\":{\"code\":-32601,\"message\":\"Method not found: ping\"}}");
    }
}

TEST_F(Protocol, DiscoverAlwaysEndsAsStatelessAndNamesTheServerInsideOnlyForHandshakes)
{
    // Leaves the result object open, so that a test can put serverInfo or instructions between
    // this and the end, which closes both result and reply.
    const std::string start = "{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":{\"supportedVersions\":" + kVersions
        + ",\"capabilities\":{\"tools\":{\"listChanged\":false},\"resources\":{},\"prompts\":{}}";
    const std::string end = ",\"resultType\":\"complete\",\"_meta\":{\"io.modelcontextprotocol/serverInfo\":" + kServerInfo
        + "},\"ttlMs\":60000,\"cacheScope\":\"private\"}}";
    // Without _meta this is a handshake request, yet the result still ends with the stateless
    // members. The server is therefore named twice: in the result itself and in its _meta.
    Expect("{\"id\":1,\"method\":\"server/discover\"}", Http(), 200, start + ",\"serverInfo\":" + kServerInfo + end);
    server.instructions = "Hi.";
    // A stateless request finds the server named in _meta only. The instructions appear because
    // they were set just before.
    Expect("{\"id\":1,\"method\":\"server/discover\",\"params\":{" + Meta() + "}}", Stateless("server/discover"), 200,
        start + ",\"instructions\":\"Hi.\"" + end);
}

TEST_F(Protocol, EmptyListsAndUnknownMethods)
{
    Expect("{\"id\":1,\"method\":\"resources/list\"}", Http(), 200, "{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":{\"resources\":[]}}");
    Expect("{\"id\":1,\"method\":\"resources/templates/list\"}", Http(), 200,
        "{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":{\"resourceTemplates\":[]}}");
    // An unknown method in a handshake request is a 200 even over HTTP; the 404 belongs to
    // stateless requests.
    Expect("{\"id\":1,\"method\":\"resources/read\"}", Http(), 200,
        "{\"jsonrpc\":\"2.0\",\"id\":1,\"error\":{\"code\":-32601,\"message\":\"Method not found: resources/read\"}}");
}

TEST_F(Protocol, MessagesThatAreNoRequests)
{
    struct Case {
        const char* body;
        int status;     // over HTTP; through the bridge every one of these is 200 or 202
        const char* reply;
    };
    // An object with a result or error is a reply, and one with a method but no id is a
    // notification: neither is answered, hence 202. Inside a batch they leave no entry, so the
    // last case has two elements but one answer. A bad element gets its own error in the array and
    // the batch stays 200, whereas an empty batch is refused as a whole with a single object.
    const Case cases[] = {
        {"{\"id\":1,\"method\"", 400,
            "{\"jsonrpc\":\"2.0\",\"id\":null,\"error\":{\"code\":-32700,\"message\":\"Parse error: "},
        {"[]", 400, "{\"jsonrpc\":\"2.0\",\"id\":null,\"error\":{\"code\":-32600,\"message\":\"An empty batch.\"}}"},
        {"{\"id\":7}", 400, "{\"jsonrpc\":\"2.0\",\"id\":7,\"error\":{\"code\":-32600,\"message\":\"Not a JSON-RPC request.\"}}"},
        {"{\"x\":1}", 400, "{\"jsonrpc\":\"2.0\",\"id\":null,\"error\":{\"code\":-32600,\"message\":\"Not a JSON-RPC request.\"}}"},
        {"\"ping\"", 400, "{\"jsonrpc\":\"2.0\",\"id\":null,\"error\":{\"code\":-32600,\"message\":\"Not a JSON-RPC request.\"}}"},
        {"{\"id\":7,\"result\":{}}", 202, ""},
        {"{\"id\":7,\"error\":{}}", 202, ""},
        {"{\"method\":\"notifications/initialized\"}", 202, ""},
        {"[{\"method\":\"a\"},{\"method\":\"b\"}]", 202, ""},
        {"[{\"id\":1,\"method\":\"ping\"},5]", 200,
            "[{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":{}},{\"jsonrpc\":\"2.0\",\"id\":null,\"error\":{\"code\":-32600,"
            "\"message\":\"Not a JSON-RPC request.\"}}]"},
        {"[{\"id\":1,\"result\":{}},{\"id\":2,\"method\":\"nope\"}]", 200,
            "[{\"jsonrpc\":\"2.0\",\"id\":2,\"error\":{\"code\":-32601,\"message\":\"Method not found: nope\"}}]"},
    };
    for (const Case& c : cases) {
        Answer http = server.Handle(c.body, Http());
        EXPECT_EQ(http.status, c.status) << c.body;
        // Compares only as much as the case gives, because the parse error goes on with the
        // parser's own words after the colon.
        EXPECT_EQ(http.body.substr(0, std::string(c.reply).size()), c.reply) << c.body;
        // The bridge turns 400 into 200 but keeps 202, which still tells it that there is nothing
        // to send back.
        EXPECT_EQ(server.Handle(c.body, Bridge()).status, c.status == 202 ? 202 : 200) << c.body;
    }
    EXPECT_NE(server.Handle("{\"id\":1,\"method\"", Http()).body.find(" at character "), std::string::npos);
}

TEST_F(Protocol, ABatchIsHandledAsHandshakesWithoutHeaderChecks)
{
    CallContext stateless = Stateless("ping");
    // Either part would fail on its own: the stateless header without _meta is a mismatch, and a
    // stateless ping is an unknown method. In a batch both elements are answered as handshake
    // pings.
    Answer a = server.Handle("[{\"id\":1,\"method\":\"ping\"},{\"id\":2,\"method\":\"ping\",\"params\":{" + Meta() + "}}]", stateless);
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.body, "[{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":{}},{\"jsonrpc\":\"2.0\",\"id\":2,\"result\":{}}]");
}

TEST_F(Protocol, ToolCallsWithoutANameOrWithAnUnknownOneAreInvalidAndLogged)
{
    std::vector<qv::mcp::LogEntry> log;
    // The callback refers to the local vector while the server lives on in the fixture, so nothing
    // may be handled after this test's body has ended.
    server.log = [&](const qv::mcp::LogEntry& e) { log.push_back(e); };
    server.clientName = "probe 1";
    const std::string noName = "{\"jsonrpc\":\"2.0\",\"id\":3,\"error\":{\"code\":-32602,\"message\":\"tools/call needs the tool's name.\"}}";
    Expect("{\"id\":3,\"method\":\"tools/call\"}", Http(), 200, noName);
    Expect("{\"id\":3,\"method\":\"tools/call\",\"params\":{\"name\":\"\"}}", Http(), 200, noName);
    // This is the command's name. Its tool is spelt pupil_next, with an underscore, so the dotted
    // form is unknown.
    Expect("{\"id\":3,\"method\":\"tools/call\",\"params\":{\"name\":\"pupil.next\"}}", Http(), 200,
        "{\"jsonrpc\":\"2.0\",\"id\":3,\"error\":{\"code\":-32602,\"message\":\"Unknown tool: pupil.next. tools/list gives "
        "the tools there are.\"}}");
    // Three calls but one entry: the two without a name are refused before anything is logged.
    // ASSERT stops the test here, since the lines below read the first entry.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].program, "probe 1");
    EXPECT_EQ(log[0].call, "pupil.next");
    EXPECT_EQ(log[0].result, "unknown tool");
    EXPECT_FALSE(log[0].ok);
}

TEST(ProtocolHelpers, ClientNamesAndHeaderValues)
{
    qv::json::Value info;
    // An empty version adds no trailing space to the name.
    qv::json::Parse("{\"name\":\"a\",\"version\":\"\"}", info);
    EXPECT_EQ(qv::mcp::ClientName(info), "a");
    // A version without a name gives nothing, and so does a value that is no object.
    qv::json::Parse("{\"version\":\"2\"}", info);
    EXPECT_EQ(qv::mcp::ClientName(info), "");
    EXPECT_EQ(qv::mcp::ClientName(qv::json::MakeString("x")), "");
    EXPECT_EQ(qv::mcp::DecodeHeaderValue("=?base64?eA==?="), "x");
    EXPECT_EQ(qv::mcp::DecodeHeaderValue("=?base64?="), "=?base64?="); // ten bytes: its ends overlap
    EXPECT_EQ(qv::mcp::DecodeHeaderValue("=?base64?" "?="), "");
    EXPECT_EQ(qv::mcp::DecodeHeaderValue("plain"), "plain");
    EXPECT_TRUE(qv::mcp::IsHandshakeVersion("2024-11-05"));
    EXPECT_FALSE(qv::mcp::IsHandshakeVersion("2026-07-28"));
    // The match is exact: a trailing space is not trimmed.
    EXPECT_FALSE(qv::mcp::IsHandshakeVersion("2024-11-05 "));
}

} // namespace

// What a client may ask in one go: a batch's length and its answers' size.
class Limits : public Protocol {
protected:
    // An extra tool whose text is size bytes; with picture, a picture of
    // that many bytes at most instead, made only when the answer is sent.
    void AddTool(const std::string& name, size_t size, bool picture = false)
    {
        qv::mcp::Tool tool;
        tool.name = name;
        tool.title = name;
        tool.level = qv::mcp::LevelRead;
        // Counts runs in calls and pictures produced in made. The two are separate because a tool
        // may have run while its picture is still to be made.
        tool.handler = [this, size, picture](const qv::json::Value&) {
            calls++;
            if (!picture)
                return qv::mcp::TextOutcome(std::string(size, 'x'), false);
            qv::mcp::ToolOutcome outcome;
            qv::mcp::ToolPart part;
            // This is the size the tool claims, which is counted before the picture exists. What
            // makeImage returns is pictureData, whose length need not agree.
            part.imageBytes = size;
            part.makeImage = [this] { return made++, std::string(pictureData); };
            outcome.parts.push_back(std::move(part));
            return outcome;
        };
        server.tools.push_back(std::move(tool));
    }
    // The ids run from 0 to n - 1, so an answer's place in the reply array equals its id as long
    // as every call is answered.
    static std::string Calls(const std::string& tool, size_t n)
    {
        std::string batch = "[";
        for (size_t i = 0; i < n; i++)
            batch += (i ? "," : "") + std::string("{\"id\":") + std::to_string(i)
                + ",\"method\":\"tools/call\",\"params\":{\"name\":\"" + tool + "\"}}";
        return batch + "]";
    }
    static std::vector<qv::json::Value> Replies(const Answer& a)
    {
        qv::json::Value v;
        EXPECT_TRUE(qv::json::Parse(a.body, v)) << a.body.substr(0, 200);
        return v.items;
    }
    static std::string ErrorOf(const qv::json::Value& reply) { return reply.GetExact("error").GetExact("message").AsString(); }
    int calls = 0, made = 0;
    std::string pictureData = "iVBORw0KGgo=";
};

TEST_F(Limits, ABatchLongerThan64IsRefusedUnreadHoweverLong)
{
    const std::string refusal = "{\"jsonrpc\":\"2.0\",\"id\":null,\"error\":{\"code\":-32600,\"message\":\"A batch may hold at "
                                "most 64 requests: send the rest in another.\"}}";
    AddTool("small", 1);
    Expect(Calls("small", 65), Http(), 400, refusal);
    // The refusal is one object with a null id, not an array, because no element was read to take
    // an id from.
    Expect(Calls("small", 65), Bridge(), 200, refusal);
    EXPECT_EQ(calls, 0);
    // What the probe sent: 8.4 million elements in 16 MB, refused without being read.
    std::string huge = "[";
    // Two bytes a turn make 16,777,200, and the brackets and last element bring the body to
    // 16,777,203: just under 16 MiB, so the element count is what it is refused for.
    for (int i = 0; i < 8388600; i++)
        huge += "1,";
    huge += "1]";
    Expect(huge, Http(), 400, refusal);
    // 64 are answered, whatever their strings and objects hold.
    EXPECT_EQ(Replies(server.Handle(Calls("small", 64), Http())).size(), 64u);
    EXPECT_EQ(calls, 64);
    // One element, although its text holds brackets, commas and an escaped quote, and its params a
    // nested array. Counting commas without regard for strings and depth would go wrong here.
    Expect("[{\"id\":1,\"method\":\"ping\",\"params\":{\"a\":\"],,,[\\\",\",\"b\":[1,2,{\"c\":3}]}}]", Http(), 200,
        "[{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":{}}]");
}

// A value takes about a hundred bytes however briefly it is written: a body
// of millions of them, the largest the server takes, is refused once they
// would take more room than the body and a little more, while a body of
// that size holding a long text is read and answered.
TEST_F(Limits, ARequestOfMillionsOfSmallValuesIsRefusedOnceTheyPassItsRoom)
{
    AddTool("small", 1);
    const std::string refusal = "{\"jsonrpc\":\"2.0\",\"id\":null,\"error\":{\"code\":-32600,\"message\":\"The request "
                                "holds too many values to be read: send fewer at once.\"}}";
    // Left open inside the array; the "0]}}}" added later supplies a last element and closes
    // array, arguments, params and request.
    const std::string head = "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"tools/call\",\"params\":{\"name\":\"small\","
                             "\"arguments\":{\"many\":[";
    // Number, empty object, nested arrays and empty string: each kind of value has to count
    // towards the room, however few bytes it takes in the body.
    for (const std::string piece : {"0,", "{},", "[[]],", "\"\","}) {
        std::string body = head;
        // Stops short of 16 MiB by enough for one more piece and the closing text: at most 16 MiB
        // - 17, plus 5 and 5, is 7 bytes under.
        while (body.size() < (16u << 20) - 16)
            body += piece;
        body += "0]}}}";
        // The id in the answer is null although the body has id 1, as the request is given up
        // while it is being read.
        Expect(body, Http(), 400, refusal);
        Expect(body, Bridge(), 200, refusal);
    }
    EXPECT_EQ(calls, 0);
    // A long text in a request of the same size is no refusal.
    const std::string text = head.substr(0, head.size() - std::string("\"many\":[").size()) + "\"text\":\""
        + std::string((16u << 20) - 200, 'x') + "\"}}}";
    EXPECT_EQ(server.Handle(text, Http()).status, 200);
    EXPECT_EQ(calls, 1);
    // As do a few thousand small values in a small request.
    std::string some = head;
    // At about a hundred bytes a value this needs some 500 KB for a body of about 10 KB. It passes
    // because the room includes a fixed amount on top of the body's size.
    for (int i = 0; i < 5000; i++)
        some += "0,";
    EXPECT_EQ(server.Handle(some + "0]}}}", Http()).status, 200);
    EXPECT_EQ(calls, 2);
}

TEST_F(Limits, ABatchWhoseAnswersWouldPass32MBIsAnsweredTooLargeFromThere)
{
    AddTool("big", 10 << 20); // 10 MB of text each
    const std::vector<qv::json::Value> replies = Replies(server.Handle(Calls("big", 6), Http()));
    ASSERT_EQ(replies.size(), 6u);
    // The size gathered so far is checked before a call runs, not the size it will add: 30 MB lets
    // the fourth start, and the 40 MB after it refuses the fifth and sixth. An answer can
    // therefore end somewhat over the limit.
    for (size_t i = 0; i < 4; i++) // the fourth starts under the limit
        EXPECT_EQ(replies[i].GetExact("result").GetExact("isError").AsString(), "false") << i;
    for (size_t i = 4; i < 6; i++) {
        EXPECT_EQ(ErrorOf(replies[i]), "The answer would be too large: ask for less in one batch.") << i;
        // A refused call still answers under its own id, so the client can tell which to send
        // again.
        EXPECT_EQ(replies[i].GetExact("id").AsString(), std::to_string(i));
    }
    EXPECT_EQ(calls, 4); // those refused never ran

    // Pictures count at the most they can come to.
    AddTool("picture", 20 << 20, true);
    // The text tools above left this at 4.
    calls = 0;
    const std::vector<qv::json::Value> pictures = Replies(server.Handle(Calls("picture", 3), Http()));
    ASSERT_EQ(pictures.size(), 3u);
    // Two pictures claim 40 MB together, so the third is refused, although the data really made is
    // twelve characters each.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(pictures[0].GetExact("result").GetExact("content").items.at(0).GetExact("data").AsString(), pictureData);
    EXPECT_EQ(ErrorOf(pictures[2]), "The answer would be too large: ask for less in one batch.");
}

TEST_F(Limits, APictureThatWouldPassTheLimitIsLeftOutWithASentence)
{
    // 33 MB of data from a tool claiming one byte: the check before the call passes, and the
    // excess shows only once the picture is made.
    pictureData = std::string(33 << 20, 'A');
    AddTool("picture", 1, true); // claims to be small
    const Answer a = server.Handle("{\"id\":1,\"method\":\"tools/call\",\"params\":{\"name\":\"picture\"}}", Http());
    // A body under 1 MB shows that the picture's data is not in it.
    EXPECT_LT(a.body.size(), size_t(1) << 20);
    EXPECT_NE(a.body.find("{\"type\":\"text\",\"text\":\"The picture was left out: the answer would be too large."),
        std::string::npos) << a.body;
}

TEST_F(Limits, ABatchIsAnsweredAStepAtATimeAndItsPicturesOnlyWhenItsAnswerIsSent)
{
    AddTool("small", 3);
    AddTool("picture", 100, true);
    const std::string batch = "[{\"id\":1,\"method\":\"tools/call\",\"params\":{\"name\":\"small\"}},{\"id\":2,\"method\":"
                              "\"notifications/x\"},{\"method\":\"notifications/y\"},{\"id\":3,\"method\":\"tools/call\","
                              "\"params\":{\"name\":\"picture\"}},5]";
    // Handle does the whole exchange at once, picture included, and serves as the model for the
    // stepped one. It has already made a picture, hence the reset of the counter.
    const Answer whole = server.Handle(batch, Http());
    made = 0;
    qv::mcp::Exchange exchange(batch, Http());
    // Starts at 1 because the step that returns true ends the loop without being counted: four
    // that return false and the last make five.
    int steps = 1;
    while (!exchange.Step(server, [] { return false; }))
        steps++;
    EXPECT_EQ(steps, 5); // one element a step
    EXPECT_EQ(made, 0);  // the picture waits in its place
    EXPECT_EQ(server.PicturesPending(), 1);
    ASSERT_EQ(exchange.answer.pictures.size(), 1u);
    // Until the picture is made, the body holds a placeholder in its position, written as a quoted
    // JSON string.
    EXPECT_NE(exchange.answer.body.find(qv::json::Quote(exchange.answer.pictures[0].place)), std::string::npos);
    // Makes the waiting picture and puts it where its placeholder stood, which also takes it off
    // the server's pending count. The body then equals Handle's byte for byte.
    qv::mcp::FinishAnswer(exchange.answer);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(server.PicturesPending(), 0);
    EXPECT_EQ(exchange.answer.body, whole.body);
    EXPECT_EQ(exchange.answer.status, 200);
}
