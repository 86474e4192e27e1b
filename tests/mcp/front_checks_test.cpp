// The front checks: each refusal with its status and text, in their order.
#include <gtest/gtest.h>

#include <string>

#include "mcp/front_checks.h"

namespace {

using qv::mcp::CheckHttp;

// The token test below writes this value out by hand, in upper case, a digit short and a digit too
// long, so a change here has to be made there too.
const std::string kToken = "0123456789abcdef0123456789abcdef0123456789abcdef";

// The defaults pass every check, so a test sets only what it is about. An Origin header that is
// present but empty differs from none at all, which is why hasOrigin stands beside origin.
struct Request {
    std::string method = "POST";
    std::string target = "/mcp";
    std::string host = "127.0.0.1:8656";
    std::string origin;
    bool hasOrigin = false;
    std::string authorization = "Bearer " + kToken;
    // This is the token the server expects, while authorization is what the client sends. Changing
    // one after construction leaves the other as it was.
    std::string token = kToken;
};

// A status of 0 means that every check passed; the message is dropped here.
int StatusOf(const Request& r)
{
    return CheckHttp(r.method, r.target, r.host, r.origin, r.hasOrigin, r.authorization, r.token).status;
}

TEST(FrontChecks, EachCheckRefusesWithItsStatusAndText)
{
    struct Case {
        const char* what;
        Request request;
        int status;
        const char* message;
    };
    // Each call starts from a fresh passing request, so a row fails for the one thing its lambda
    // changes.
    auto with = [](auto change) {
        Request r;
        change(r);
        return r;
    };
    const Case cases[] = {
        {"passes", Request{}, 0, ""},
        {"path", with([](Request& r) { r.target = "/"; }), 404, "There's nothing here: the MCP endpoint is /mcp."},
        {"host", with([](Request& r) { r.host = "example.com"; }), 421, "Only requests to localhost or 127.0.0.1 are answered."},
        {"origin", with([](Request& r) { r.origin = "https://example.com"; r.hasOrigin = true; }), 403,
            "Requests from web pages that aren't on this computer are refused."},
        {"GET", with([](Request& r) { r.method = "GET"; }), 405,
            "Only POST is answered: there are no server-sent streams or sessions."},
        {"PUT", with([](Request& r) { r.method = "PUT"; }), 405, "Only POST is answered."},
        {"token", with([](Request& r) { r.authorization = "Bearer wrong"; }), 401,
            "The access token is missing or wrong: copy it again from the program's AI access window."},
    };
    for (const Case& c : cases) {
        const Request& r = c.request;
        qv::mcp::FrontCheck check = CheckHttp(r.method, r.target, r.host, r.origin, r.hasOrigin, r.authorization, r.token);
        EXPECT_EQ(check.status, c.status) << c.what;
        EXPECT_EQ(check.message, c.message) << c.what;
    }
}

// One request starts out failing everything and is mended a step at a time. The status after each
// step names the next check in line: path 404, host 421, origin 403, method 405, token 401.
TEST(FrontChecks, TheFirstFailingCheckDecides)
{
    Request all;
    all.target = "/MCP";
    all.host = "";
    all.origin = "null";
    all.hasOrigin = true;
    all.method = "GET";
    all.authorization = "";
    EXPECT_EQ(StatusOf(all), 404);
    // A trailing slash and a query are both allowed after the path, so the empty host is now the
    // first thing wrong.
    all.target = "/mcp/?session=1";
    EXPECT_EQ(StatusOf(all), 421);
    all.host = "localhost";
    EXPECT_EQ(StatusOf(all), 403);
    // The text "null" stays in origin, but it no longer counts once the header is marked absent.
    all.hasOrigin = false;
    EXPECT_EQ(StatusOf(all), 405);
    all.method = "post"; // written in lower case it isn't POST
    EXPECT_EQ(StatusOf(all), 405);
    all.method = "POST";
    EXPECT_EQ(StatusOf(all), 401);
}

// Method and token keep their passing defaults, so a refusal here can only come from the path, the
// host or the origin.
TEST(FrontChecks, PathsHostsAndOriginsThatPassAndFail)
{
    struct Case {
        const char* target;
        const char* host;
        const char* origin; // null: no Origin header
        int status;
    };
    // Hosts match in either case and need no port, but a colon must be followed by digits alone.
    // An origin needs http or https, a local host and nothing after the port;
    // localhost.example.com shows that the host is compared whole and not by how it starts.
    const Case cases[] = {
        {"/mcp?x=1", "localhost", nullptr, 0},
        {"/mcp/", "LOCALHOST:8656", nullptr, 0},
        {"/mcp", "127.0.0.1", nullptr, 0},
        {"/mcp", "[::1]", nullptr, 0},
        {"/mcp", "[::1]:8656", nullptr, 0},
        {"/mcp", "[::1]x", nullptr, 421},
        {"/mcp", "[::1", nullptr, 421},
        {"/mcp", "[::2]", nullptr, 421},
        {"/mcp", "localhost:", nullptr, 421},
        {"/mcp", "localhost:86a", nullptr, 421},
        {"/mcp", "127.0.0.2", nullptr, 421},
        {"/mcp", "", nullptr, 421},
        {"/Mcp", "localhost", nullptr, 404},
        {"/mcpx", "localhost", nullptr, 404},
        {"/mcp", "localhost", "http://localhost:3000", 0},
        {"/mcp", "localhost", "HTTPS://127.0.0.1", 0},
        {"/mcp", "localhost", "http://[::1]:5173", 0},
        {"/mcp", "localhost", "", 403},
        {"/mcp", "localhost", "null", 403},
        {"/mcp", "localhost", "ftp://localhost", 403},
        {"/mcp", "localhost", "http://localhost/page", 403},
        {"/mcp", "localhost", "http://localhost.example.com", 403},
    };
    for (const Case& c : cases) {
        Request r;
        r.target = c.target;
        r.host = c.host;
        r.hasOrigin = c.origin != nullptr;
        // A std::string can't be made from a null pointer, so a missing origin becomes an empty
        // text and hasOrigin alone tells the two apart.
        r.origin = c.origin ? c.origin : "";
        EXPECT_EQ(StatusOf(r), c.status) << c.target << " " << c.host << " " << (c.origin ? c.origin : "(none)");
    }
}

TEST(FrontChecks, TheTokenIsComparedWithoutCaseAndAnEmptyTokenRefusesAll)
{
    Request r;
    for (const char* given : {"Bearer 0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF",
             "BEARER 0123456789abcdef0123456789abcdef0123456789abcdef"}) {
        r.authorization = given;
        EXPECT_EQ(StatusOf(r), 0) << given;
    }
    // In turn: no header value, a scheme with no token, 47 digits, 49 digits, and the right token
    // under another scheme.
    for (const char* given : {"", "Bearer", "Bearer 0123456789abcdef0123456789abcdef0123456789abcde",
             "Bearer 0123456789abcdef0123456789abcdef0123456789abcdef0", "Basic 0123456789abcdef0123456789abcdef0123456789abcdef"}) {
        r.authorization = given;
        EXPECT_EQ(StatusOf(r), 401) << given;
    }
    // Both sides are empty now and would be equal in a plain comparison. With no token set, nobody
    // gets in.
    r.token = "";
    r.authorization = "Bearer ";
    EXPECT_EQ(StatusOf(r), 401);
}

// The id is null because a refusal is built from the status and text alone, with no request id at
// hand. A 401 names the scheme to use, a 405 names the method that is answered, and a 404 adds no
// header.
TEST(FrontChecks, RefusalsAreJsonRpcErrorsWithTheirExtraHeaders)
{
    qv::platform::HttpResponse unauthorised = qv::mcp::RefusalResponse({401, "No \"token\"."});
    EXPECT_EQ(unauthorised.status, 401);
    EXPECT_EQ(unauthorised.contentType, "application/json");
    EXPECT_EQ(unauthorised.body, "{\"jsonrpc\":\"2.0\",\"id\":null,\"error\":{\"code\":-32000,\"message\":\"No \\\"token\\\".\"}}");
    ASSERT_EQ(unauthorised.headers.size(), 1u);
    EXPECT_EQ(unauthorised.headers[0], (std::pair<std::string, std::string>("WWW-Authenticate", "Bearer")));
    qv::platform::HttpResponse method = qv::mcp::RefusalResponse({405, "x"});
    ASSERT_EQ(method.headers.size(), 1u);
    EXPECT_EQ(method.headers[0], (std::pair<std::string, std::string>("Allow", "POST")));
    EXPECT_TRUE(qv::mcp::RefusalResponse({404, "x"}).headers.empty());
}

} // namespace
