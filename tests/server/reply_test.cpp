/*
 * A server answer is judged from its status, body and transport error, giving a verdict, a message
 * for the user and the parsed members. The other tests cover the steps around that: building
 * addresses, deciding where a password may go, turning a named request into a web call and
 * wrapping the web answer in the older reply form. The cases are tables or single calls and share
 * no state, so their order doesn't matter.
 */
#include <gtest/gtest.h>

#include "server/address.h"
#include "server/reply_judgement.h"
#include "server/web_api.h"

using namespace qv::legacy;

TEST(ReplyJudgement, StatusBodyAndMessage)
{
    // Status 0 stands for no answer and is the one case marked offline. A message from the server
    // wins over the general wording, even with status 500.
    struct Case {
        int status;
        const char* body;
        const char* error;
        bool ok, offline;
        const char* message;
    } cases[] = {
        {0, "", "Couldn't connect to the school server.", false, true, "Couldn't connect to the school server."},
        {0, "", "", false, true, "No reply from the school server."},
        {500, R"({"message":"Down for the night."})", "", false, false, "Down for the night."},
        {502, "<html>Bad gateway</html>", "", false, false, "The school server answered 502."},
        {200, "<html>Login to the wifi</html>", "", false, false, "The school server's reply couldn't be read."},
        {200, "[1,2]", "", false, false, "The school server's reply couldn't be read."},
        {200, R"({"status":" OK "})", "", true, false, ""},
        {200, "\xEF\xBB\xBF{\"status\":\"ok\"}", "", true, false, ""},
        {200, R"({"status":"error","message":"No such pupil."})", "", false, false, "No such pupil."},
        {200, R"({"status":"fail","error":"Locked."})", "", false, false, "Locked."},
        {200, R"({"status":"nope"})", "", false, false, "The school server refused the request."},
    };
    for (const Case& c : cases) {
        Reply r = JudgeReply(c.status, c.body, c.error);
        EXPECT_EQ(r.ok, c.ok) << c.body;
        EXPECT_EQ(r.offline, c.offline) << c.body;
        EXPECT_EQ(r.message, c.message) << c.body;
        // With status 0 the text isn't held against the body.
        if (c.status != 0) {
            EXPECT_EQ(r.text, c.body);
        }
        // A reply read from its text is judged the same.
        Reply t = JudgeReply(c.status, c.body, c.error, false);
        EXPECT_EQ(t.ok, c.ok) << c.body;
        EXPECT_EQ(t.offline, c.offline) << c.body;
        EXPECT_EQ(t.message, c.message) << c.body;
        EXPECT_EQ(t.text, r.text);
    }
    // The member is "N" but is asked for as "n", so lookups ignore case.
    EXPECT_EQ(JudgeReply(200, R"({"status":"ok","N":1})", "").json.GetInt("n", 0), 1);

    // Its arrays and objects are left in the text; the rest is read.
    const char* large = R"({"status":"ok","rows":[{"id":1}],"more":{"a":1},"N":"2","n":3,"note":"a\"b"})";
    Reply t = JudgeReply(200, large, "", false);
    EXPECT_TRUE(t.ok);
    EXPECT_EQ(t.text, large);
    EXPECT_EQ(t.json.Find("rows"), nullptr);
    EXPECT_EQ(t.json.Find("more"), nullptr);
    EXPECT_EQ(t.json.GetInt("n", 0), 2); // the first of repeated members, as read into values
    EXPECT_EQ(t.json.GetString("note"), "a\"b");
    // Both "N" and "n" stay in the list, in the order sent, although a lookup finds only the
    // first.
    EXPECT_EQ(t.json.keys, (std::vector<std::string>{"status", "N", "n", "note"}));
}

TEST(Addresses, OverridesHostsAndPasswordSafety)
{
    // The flag chooses http or https only when the address has no scheme of its own, as the third
    // line shows.
    EXPECT_EQ(BaseAddress("127.0.0.1:8080//", false), "http://127.0.0.1:8080");
    EXPECT_EQ(BaseAddress("school.example", true), "https://school.example");
    EXPECT_EQ(BaseAddress(" HTTP://Host/v1/ ", true), "HTTP://Host/v1");
    // The user name and path go, but the port stays as part of the host.
    EXPECT_EQ(HostOfAddress("https://user@school.example:8443/live/x?y"), "school.example:8443");
    EXPECT_EQ(HostOfAddress("http://[::1]:80/v1"), "[::1]:80");
    for (const char* safe : {"https://web.example/v1", "http://127.0.0.1:9/v1", "http://localhost/v1", "http://[::1]:8/"})
        EXPECT_TRUE(MaySendPassword(safe)) << safe;
    // Plain http passes only for this machine itself, and the whole host is compared:
    // 127.0.0.1.example merely begins like the local address.
    for (const char* unsafe : {"http://web.example", "http://127.0.0.1.example", "http://10.0.0.1", "ftp://127.0.0.1"})
        EXPECT_FALSE(MaySendPassword(unsafe)) << unsafe;
    // The slash must be escaped, or one name would become two path segments.
    EXPECT_EQ(EscapePathSegment("St Mary's/1"), "St%20Mary%27s%2F1");
}

TEST(WebApi, RequestsMapToRestCalls)
{
    WebCall names = WebCallFor("getusernames", R"({"licence":"oak field","check":"c"})");
    EXPECT_EQ(names.method, "GET");
    EXPECT_EQ(names.path, "/schools/oak%20field/users");
    EXPECT_FALSE(names.withToken);
    EXPECT_EQ(WebCallFor("getreports", "{}").path, "/report-sets");
    // The increment arrives as text and leaves as a number, and the user name is dropped.
    EXPECT_EQ(WebCallFor("updatetokens", R"({"username":"u","increment":"42"})").body, R"({"tokens":42})");
    WebCall save = WebCallFor("saveparagraph", R"({"username":"u","password":"p","check":"c","body":"QQ"})");
    EXPECT_EQ(save.path, "/legacy/saveparagraph");
    // The sign-in members are taken out, leaving only what the request is about.
    EXPECT_EQ(save.body, R"({"body":"QQ"})");

    // A bare array is wrapped under a name that depends on the request: "reports" here, "results"
    // for user names.
    EXPECT_EQ(LegacyReplyText("getreports", R"([{"id":1}])"), R"({"status":"ok","reports":[{"id":1}]})");
    EXPECT_EQ(LegacyReplyText("getusernames", "[]"), R"({"status":"ok","results":[]})");
    // The token is held back from the reply, and "user_id" becomes "id".
    EXPECT_EQ(LegacyReplyText("validate", R"({"token":"t","user_id":5,"gdprdate":"x"})"),
              R"({"status":"ok","id":5,"gdprdate":"x"})");
    EXPECT_EQ(LegacyReplyText("aicredits", R"({"ai_banned":false})"), R"({"status":"ok","ai_banned":false})");
    // A reply that already has the older form passes through unchanged.
    EXPECT_EQ(LegacyReplyText("getstudents", R"({"status":"ok","students":[]})"), R"({"status":"ok","students":[]})");
    EXPECT_EQ(TokenOf(R"({"token":"abc"})"), "abc");
}
