// The real program with AI access on, driven as outside assistants drive it:
// curl for the refusals before the protocol, and the official MCP SDK client
// over HTTP and through "quorvale -mcp": the commands, report pages and
// pupils' names kept from the client (judged by the tests' own reading, and
// in the pictures by an OCR program).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include "core/base64.h"
#include "core/json.h"
#include "core/text.h"
#include "mcp/local_http_server.h"
#include "output/bitmap_png.h"
#include "school/demo_school.h"
#include "tests/mcp/raw_client.h"
#include "x_session.h"

namespace fs = std::filesystem;
using namespace qvtest;

namespace {

// Starts the real program on a virtual screen with a fresh data folder, port and settings, then
// checks what comes back from curl, from a node client and from the program's own -mcp mode. A
// plan, a JSON list of tool calls, goes to the client, which prints one JSON report; the check
// functions read its "calls" by position, so a plan and its checks must change together. Settings
// are written before anything starts, because they carry the port and token that program and
// clients must share. Names are looked for in the returned text by a separate reading of the
// demonstration class.
constexpr const char* kTitle = "Quorvale (release 0.1.0)";
// Written to settings.ini by SetUp and sent by each client, so the two sides agree without the
// program having to make one up.
const std::string kToken = "5f2c0d9e8b7a69584736251403f2e1d0c9b8a7968574635a";

// Calls that need the program's commands; each is skipped by the client
// while its tool isn't listed (file_save is refused at Edit, so never listed).
constexpr const char* kPlan = "[{\"name\":\"info_class\"},{\"name\":\"pupil_select\",\"arguments\":{\"pupil\":2}},"
                              "{\"name\":\"info_class\"},{\"name\":\"file_save\",\"unlisted\":true}]";

// A page, the refusal of one that isn't there, the class, and a pupil chosen
// by the name the client knows ("Pupil 8" is Nat Hartley).
constexpr const char* kPagesAndNames =
    "[{\"name\":\"view_report\",\"arguments\":{\"pupil\":3,\"width\":640}},"
    "{\"name\":\"view_report\",\"arguments\":{\"page\":0}},{\"name\":\"info_class\"},"
    "{\"name\":\"pupil_select\",\"arguments\":{\"name\":\"Pupil 8\"}},{\"name\":\"info_class\"}]";

// The pupils of the demonstration class that a text names, found on its own
// terms (whole words in any case, as a reader would see them), not by the
// program's filter.
std::vector<std::string> NamesIn(const std::string& text)
{
    // The pattern's \b falls between a letter and a byte that isn't part of a word, so "Hannah" is
    // found before a curly apostrophe and "Nat" before a dash, but "Nat" isn't found inside
    // "Nathan". A name borne by several pupils is listed once for each; callers only compare the
    // list with an empty one.
    std::vector<std::string> found;
    for (const qv::ReportPupil& p : qv::MakeDemoReportSetView().pupils)
        for (const std::string& name : {p.forename, p.knownAs, p.surname})
            if (!name.empty() && std::regex_search(text, std::regex("\\b" + name + "\\b", std::regex::icase)))
                found.push_back(name);
    return found;
}

// A text with Hannah (pupil 1), Nat Hartley (8), Lucy (3) and Jacob (4) in
// other cases and between curly quotes, dashes and guillemets; read back,
// pictured, undone and redone.
constexpr const char* kNamesText = "Hannah\u2019s reading is strong: hannah, HANNAH and Nat\u2014Hartley read "
                                   "\u2018Lucy\u2019 and \u00abJacob\u00bb aloud.";
// Results come back in this order: 0 sets the text, 1 reads it, 2 pictures the page, 3 undoes, 4
// reads, 5 redoes, 6 reads. The sentence is pasted into the JSON unescaped and the plan is later
// put between single quotes for the shell, so it may hold curly quotes but no straight double
// quote, backslash or straight apostrophe.
const std::string kNamesPlan = std::string("[{\"name\":\"section_set_text\",\"arguments\":{\"pupil\":1,\"section\":2,")
    + "\"text\":\"" + kNamesText + "\"}},{\"name\":\"info_report\",\"arguments\":{\"pupil\":1,\"section\":2}},"
    + "{\"name\":\"view_report\",\"arguments\":{\"pupil\":1,\"page\":2,\"width\":1600}},"
    + "{\"name\":\"edit_undo\"},{\"name\":\"info_report\",\"arguments\":{\"pupil\":1,\"section\":2}},"
    + "{\"name\":\"edit_redo\"},{\"name\":\"info_report\",\"arguments\":{\"pupil\":1,\"section\":2}}]";

// The words tesseract reads in a picture the client was sent.
std::string ReadPicture(const qv::json::Value& call, const fs::path& dir)
{
    // Anything but exactly one decodable picture gives an empty text. An empty text names nobody,
    // so a caller must also look for words that should be there.
    const std::vector<qv::json::Value>& images = call.GetExact("images").items;
    std::string png;
    if (images.size() != 1 || !qv::Base64Decode(images[0].GetExact("data").AsString(), png))
        return "";
    const fs::path file = dir / "page.png";
    qv::test::WriteWholeFile(file, png);
    // The lone "-" makes tesseract print its text instead of writing a file, and the limit keeps
    // it to one thread.
    return Output("OMP_THREAD_LIMIT=1 tesseract " + file.string() + " - 2>/dev/null");
}

// What the client saw of plan kPagesAndNames.
void CheckPagesAndNames(const qv::json::Value& report)
{
    const std::vector<qv::json::Value>& calls = report.GetExact("calls").items;
    // Checked before the calls are indexed. A failed ASSERT leaves only this function, so the test
    // that called it goes on to its next client.
    ASSERT_EQ(calls.size(), 5u);

    const qv::json::Value& page = calls[0];
    ASSERT_EQ(page.GetExact("isError").AsString(), "false") << page.GetExact("text").AsString();
    const std::vector<qv::json::Value>& images = page.GetExact("images").items;
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].GetExact("mimeType").AsString(), "image/png");
    std::string png;
    ASSERT_TRUE(qv::Base64Decode(images[0].GetExact("data").AsString(), png));
    // The size is taken from the decoded picture itself, and the wording below must then give the
    // same figures.
    qv::render::Bitmap picture;
    ASSERT_TRUE(qv::render::DecodePng(png, picture));
    EXPECT_EQ(picture.width, 640);
    EXPECT_EQ(picture.height, 905); // A4: 640 x 297 / 210
    const std::string& described = page.GetExact("text").AsString();
    EXPECT_TRUE(described.starts_with("Page 1 of ")) << described;
    // The pupil appears twice: "Pupil 3" stands where the name would be, and the bracket gives the
    // pupil's number.
    EXPECT_TRUE(described.ends_with(" of Pupil 3's report (pupil 3), 640 by 905 pixels, as it prints.")) << described;

    // Pages count from 1, as the first call's "Page 1 of" shows, so page 0 is turned down as a
    // tool result with isError set and not as a protocol error.
    EXPECT_EQ(calls[1].GetExact("isError").AsString(), "true");
    EXPECT_TRUE(calls[1].GetExact("text").AsString().starts_with("The report has ")) << calls[1].GetExact("text").AsString();

    // No text names a pupil of the class.
    for (const qv::json::Value& call : calls)
        EXPECT_EQ(NamesIn(call.GetExact("text").AsString()), std::vector<std::string>()) << call.GetExact("text").AsString();
    // Finding no names would also hold for an empty answer. A high number such as 24 shows that
    // the class list was sent with its pupils renamed.
    EXPECT_NE(calls[2].GetExact("text").AsString().find("Pupil 24"), std::string::npos) << calls[2].GetExact("text").AsString();
    EXPECT_EQ(calls[3].GetExact("isError").AsString(), "false") << calls[3].GetExact("text").AsString();
    EXPECT_NE(calls[4].GetExact("text").AsString().find("Selected: pupil 8,"), std::string::npos)
        << calls[4].GetExact("text").AsString();
}

// Gives each test its own screen, data folder and port, but leaves starting the program to the
// test: some may skip first, and one needs no copy running. The helpers use ASSERT, which ends the
// helper and not the test that called it.
class BridgeProgram : public testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, while TearDown still runs and finds
    // no program to end.
    void SetUp() override
    {
        sdk = qv::Trim(Output(std::string(QV_SOURCE_DIR) + "/scripts/fetch-mcp-sdk 2>/dev/null"));
        ASSERT_TRUE(fs::exists(fs::path(sdk) / "node_modules/@modelcontextprotocol/sdk")) << "scripts/fetch-mcp-sdk gave " << sdk;
        ASSERT_TRUE(screen.Start()) << "Xvfb didn't start";
        port = qv::test::FreePort();
        // At access level 2 the tests expect changes to be allowed and saving to be refused for
        // want of "Files".
        ASSERT_TRUE(qv::test::WriteWholeFile(dir / "data/Settings/settings.ini",
            "mcp_access=2\nmcp_port=" + std::to_string(port) + "\nmcp_token=" + kToken + "\n"));
        fs::create_directories(dir / "home");
    }
    // Used in two ways: as the assignments before a shell command, and split at spaces by
    // StartProgram. No value may therefore contain a space. The home and XDG folders point into
    // the test's own folder, so the user's settings aren't touched.
    std::string EnvText() const
    {
        return "DISPLAY=" + screen.Display() + " QV_DATA_DIR=" + (dir / "data").string() + " HOME=" + (dir / "home").string()
            + " XDG_CONFIG_HOME=" + (dir / "home/.config").string() + " XDG_DATA_HOME=" + (dir / "home/.local/share").string()
            + " DBUS_SESSION_BUS_ADDRESS=disabled: LIBGL_ALWAYS_SOFTWARE=1";
    }
    void StartProgram()
    {
        std::map<std::string, std::string> env;
        std::string text = EnvText();
        // Cuts the text at spaces and each piece at its first "=", so a value may hold more of
        // them. "A=1 B=x=y" gives A as "1" with pos moving to 4, then B as "x=y"; no space
        // follows, so pos becomes 9, the length, and the loop ends.
        for (size_t pos = 0; pos < text.size();) {
            size_t end = text.find(' ', pos);
            std::string pair = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
            env[pair.substr(0, pair.find('='))] = pair.substr(pair.find('=') + 1);
            pos = end == std::string::npos ? text.size() : end + 1;
        }
        ASSERT_TRUE(program.Start({QV_PROGRAM, "-demo"}, env, (dir / "stderr.txt").string()));
        ASSERT_TRUE(Listening(60)) << qv::test::FileText(dir / "stderr.txt");
    }
    // Asks with a real ping, token included, so true means that the endpoint answers and not
    // merely that the port is open. Only the pauses are counted: 60 seconds is about 600 tries,
    // plus whatever time the requests take.
    bool Listening(double seconds)
    {
        for (double waited = 0; waited < seconds; waited += 0.1) {
            int status = 0;
            std::string body, error;
            if (qv::platform::PostToLocalServer(port, "/mcp", {{"Authorization", "Bearer " + kToken}},
                    "{\"jsonrpc\":\"2.0\",\"id\":0,\"method\":\"ping\"}", status, body, error)
                && status == 200)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    void TearDown() override
    {
        // Not running when the test skipped, failed early or left the starting to the bridge.
        // Otherwise the program must end by itself with code 0 within 30 seconds, so every test
        // that started it also checks a clean exit.
        if (program.Running()) {
            program.AskToEnd();
            EXPECT_EQ(program.Wait(30), 0) << qv::test::FileText(dir / "stderr.txt");
        }
    }
    // The SDK client's report, parsed.
    qv::json::Value RunClient(const std::string& how, const std::string& plan = kPlan)
    {
        // The plan is one shell argument in single quotes, while "how" is left unquoted so that it
        // splits into the transport's name and its arguments. The client's errors go to a file,
        // because its standard output must hold nothing but the report.
        std::string line = Output(EnvText() + " node " + QV_SOURCE_DIR + "/tests/mcp/sdk/check.mjs " + sdk + " '" + plan
            + "' " + how + " 2>" + (dir / "client.txt").string());
        qv::json::Value report;
        std::string parseError;
        // These are EXPECTs, since a function that returns a value can't use ASSERT. A report that
        // didn't parse is still returned, so callers must check the number of calls before
        // indexing them.
        EXPECT_TRUE(qv::json::Parse(qv::Trim(line), report, &parseError)) << parseError << ": " << line.substr(0, 300)
                                                                          << qv::test::FileText(dir / "client.txt");
        EXPECT_EQ(report.GetExact("ok").AsString(), "true") << line << qv::test::FileText(dir / "client.txt");
        return report;
    }
    // Fits the results of kPlan only. Both transports go through it, so the bridge has to show a
    // client the same server, tools and answers as HTTP does.
    void CheckReport(const qv::json::Value& report)
    {
        EXPECT_EQ(qv::json::ToText(report.GetExact("server")),
            "{\"name\":\"quorvale\",\"title\":\"Quorvale\",\"version\":\"0.1.0\"}");
        EXPECT_TRUE(report.GetExact("instructions").AsString().starts_with("This is Quorvale, a program teachers use"));
        const qv::json::Value& capabilities = report.GetExact("capabilities"); // as the client read them
        EXPECT_EQ(capabilities.GetExact("tools").GetExact("listChanged").AsString(), "false");
        EXPECT_EQ(capabilities.GetExact("resources").type, qv::json::TypeObject);
        EXPECT_EQ(capabilities.GetExact("prompts").type, qv::json::TypeObject);
        // Whether the question tool is listed decides which of the two sets of results below is
        // expected.
        bool commands = false;
        for (const qv::json::Value& tool : report.GetExact("tools").items) {
            std::string name = tool.GetExact("name").AsString();
            EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_"), std::string::npos) << name;
            EXPECT_FALSE(tool.GetExact("title").AsString().empty()) << name;
            EXPECT_EQ(tool.GetExact("inputSchema").GetExact("type").AsString(), "object") << name;
            EXPECT_EQ(tool.GetExact("annotations").GetExact("readOnlyHint").type, qv::json::TypeBool) << name;
            // A file_ tool may be listed only when it's marked read-only; one that writes, such as
            // file_save, must stay out of the list at this level.
            EXPECT_FALSE(name.starts_with("file_") && tool.GetExact("annotations").GetExact("readOnlyHint").AsString() == "false")
                << name << " is listed at Edit";
            EXPECT_FALSE(name.starts_with("window_")) << name << " opens a window";
            commands = commands || name == "info_class";
        }
        // JSON-RPC's code for invalid parameters: a tool that doesn't exist is an error of the
        // protocol, unlike a refused command, which comes back as a result with isError.
        EXPECT_EQ(report.GetExact("unknownTool").GetExact("code").AsString(), "-32602");
        const std::vector<qv::json::Value>& calls = report.GetExact("calls").items;
        ASSERT_EQ(calls.size(), 4u);
        if (!commands) {
            // Before the program's commands are registered with the bridge, nothing can be called.
            for (size_t i = 0; i < 3; i++)
                EXPECT_EQ(calls[i].GetExact("skipped").AsString(), "true");
            // The plan marks this call as unlisted, so it's sent even though the tool isn't
            // offered, and the server has to answer it.
            EXPECT_EQ(calls[3].GetExact("error").GetExact("code").AsString(), "-32602");
            return;
        }
        // A question, a change, and the change seen through the question again.
        EXPECT_EQ(calls[0].GetExact("isError").AsString(), "false");
        // The program opens with pupil 1 chosen. Seeing 1 here and 2 after the selection shows
        // that the change reached the program.
        EXPECT_NE(calls[0].GetExact("text").AsString().find("Selected: pupil 1,"), std::string::npos);
        EXPECT_EQ(calls[1].GetExact("isError").AsString(), "false") << calls[1].GetExact("text").AsString();
        EXPECT_NE(calls[2].GetExact("text").AsString().find("Selected: pupil 2,"), std::string::npos)
            << calls[2].GetExact("text").AsString();
        // Refused by the access level: saving needs Files.
        EXPECT_EQ(calls[3].GetExact("isError").AsString(), "true");
        EXPECT_EQ(calls[3].GetExact("text").AsString(), "Save uses files, macros or scripts, which needs AI access set to "
                                                        "Files. The teacher can change this in the program: View > AI access.");
    }

    XScreen screen;
    qv::test::TempFolder folder{"qv_bridge_program"};
    // Refers to the path held by folder, so it must be declared after it: members are initialised
    // in the order they're declared.
    const fs::path& dir = folder.Path();
    // Declared after the screen and the folder, so it's destroyed before both of them.
    Child program;
    std::string sdk;
    int port = 0;
};

// Each case breaks one rule and keeps the others, so the status shows which check answered: the
// wrong Host, for example, comes with the right token. The ping at the end shows that the same
// program still answers a proper request.
TEST_F(BridgeProgram, EachFrontCheckIsRefusedAsCurlSeesIt)
{
    if (std::system("command -v curl >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "curl isn't installed";
    StartProgram();
    const std::string url = "http://127.0.0.1:" + std::to_string(port);
    const std::string auth = " -H 'Authorization: Bearer " + kToken + "'";
    struct Case {
        std::string options;
        int status;
        // An empty text means that no particular header is looked for.
        const char* header;
        const char* message;
    };
    const Case cases[] = {
        {"-X POST " + url + "/" + auth, 404, "", "There's nothing here: the MCP endpoint is /mcp."},
        {"-X POST " + url + "/MCP" + auth, 404, "", "There's nothing here: the MCP endpoint is /mcp."},
        {"-X POST -H 'Host: example.com' " + url + "/mcp" + auth, 421, "", "Only requests to localhost or 127.0.0.1 are answered."},
        {"-X POST -H 'Origin: https://example.com' " + url + "/mcp" + auth, 403, "",
            "Requests from web pages that aren't on this computer are refused."},
        {"-X POST -H 'Origin: null' " + url + "/mcp" + auth, 403, "", "Requests from web pages that aren't on this computer are refused."},
        {"-X GET " + url + "/mcp" + auth, 405, "Allow: POST", "Only POST is answered: there are no server-sent streams or sessions."},
        {"-X PUT " + url + "/mcp" + auth, 405, "Allow: POST", "Only POST is answered."},
        {"-X POST " + url + "/mcp", 401, "WWW-Authenticate: Bearer",
            "The access token is missing or wrong: copy it again from the program's AI access window."},
        {"-X POST -H 'Authorization: Bearer wrong' " + url + "/mcp", 401, "WWW-Authenticate: Bearer",
            "The access token is missing or wrong: copy it again from the program's AI access window."},
    };
    for (const Case& c : cases) {
        std::string headers = (dir / "headers.txt").string();
        // curl prints the body, then a line break and the status, and -D puts the headers in a
        // file. The -X in a case's options decides the method, even though -d sends a body.
        std::string out = Output("curl -s -D " + headers + " -w '\\n%{http_code}' -H 'Content-Type: application/json' -d '{}' "
            + c.options);
        // Splits at the last line break, so one inside the body would do no harm: a body followed
        // by "\n404" gives the body and 404.
        size_t split = out.rfind('\n');
        ASSERT_NE(split, std::string::npos) << out;
        EXPECT_EQ(std::atoi(out.c_str() + split + 1), c.status) << c.options;
        EXPECT_EQ(out.substr(0, split), "{\"jsonrpc\":\"2.0\",\"id\":null,\"error\":{\"code\":-32000,\"message\":"
            + qv::json::Quote(c.message) + "}}") << c.options;
        if (*c.header) {
            // The line end is part of the search, so "Allow: POST" isn't satisfied by a longer
            // list of methods.
            EXPECT_NE(qv::test::FileText(headers).find(std::string(c.header) + "\r\n"), std::string::npos) << c.options;
        }
    }
    // All of them passed: a ping is answered.
    std::string ok = Output("curl -s -X POST -H 'Content-Type: application/json'" + auth
        + " -d '{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\"}' " + url + "/mcp");
    EXPECT_EQ(ok, "{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":{}}");
}

TEST_F(BridgeProgram, TheSdkClientWorksTheProgramOverHttp)
{
    StartProgram();
    CheckReport(RunClient("http http://127.0.0.1:" + std::to_string(port) + "/mcp " + kToken));
}

TEST_F(BridgeProgram, TheSdkClientWorksTheProgramThroughTheStdioBridge)
{
    StartProgram();
    CheckReport(RunClient(std::string("stdio ") + QV_PROGRAM + " -mcp"));
}

TEST_F(BridgeProgram, TheSdkClientSeesReportPagesAndNoPupilsNames)
{
    StartProgram();
    // Both clients use the same running program, so the second begins with pupil 8 still selected.
    // The checks made before its own selection don't depend on who is selected.
    CheckPagesAndNames(RunClient("http http://127.0.0.1:" + std::to_string(port) + "/mcp " + kToken, kPagesAndNames));
    CheckPagesAndNames(RunClient(std::string("stdio ") + QV_PROGRAM + " -mcp", kPagesAndNames));
}

TEST_F(BridgeProgram, NoNameReachesTheClientInAnyCaseOrBesideAnyPunctuationAndItsChangeUndoes)
{
    if (std::system("command -v tesseract >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "tesseract isn't installed";
    StartProgram();
    // Kept in a variable because calls below refers into it.
    const qv::json::Value report = RunClient("http http://127.0.0.1:" + std::to_string(port) + "/mcp " + kToken, kNamesPlan);
    const std::vector<qv::json::Value>& calls = report.GetExact("calls").items;
    ASSERT_EQ(calls.size(), 7u);
    for (const qv::json::Value& call : calls) {
        EXPECT_EQ(call.GetExact("isError").AsString(), "false") << call.GetExact("name").AsString() << ": "
                                                                 << call.GetExact("text").AsString();
        EXPECT_EQ(NamesIn(call.GetExact("text").AsString()), std::vector<std::string>()) << call.GetExact("text").AsString();
    }
    const std::string hidden = "Pupil 1\xE2\x80\x99s reading is strong: Pupil 1, Pupil 1 and Pupil 8\xE2\x80\x94Pupil 8 read "
                               "\xE2\x80\x98Pupil 3\xE2\x80\x99 and \xC2\xABPupil 4\xC2\xBB aloud.";
    EXPECT_NE(calls[1].GetExact("text").AsString().find(hidden), std::string::npos) << calls[1].GetExact("text").AsString();

    // The page as the client sees it, read by an OCR program: the text is there, the names aren't.
    const std::string read = ReadPicture(calls[2], dir);
    // These two words must be read before the missing names mean anything, since a failed reading
    // gives an empty text.
    EXPECT_NE(read.find("aloud"), std::string::npos) << read;
    EXPECT_NE(read.find("Pupil 8"), std::string::npos) << read;
    EXPECT_EQ(NamesIn(read), std::vector<std::string>()) << read;

    // Undone and redone through the bridge, one change a call.
    EXPECT_EQ(calls[4].GetExact("text").AsString().find("aloud"), std::string::npos) << calls[4].GetExact("text").AsString();
    EXPECT_NE(calls[6].GetExact("text").AsString().find(hidden), std::string::npos) << calls[6].GetExact("text").AsString();
}

// The settings are changed under a running program: it goes on listening on its first port, while
// the bridge reads the new one and finds nobody there. The reply must then say that a copy is
// running instead of starting another.
TEST_F(BridgeProgram, TheStdioBridgeFindsTheWindowOfACopyThatListensElsewhere)
{
    StartProgram();
    ASSERT_TRUE(qv::test::WriteWholeFile(dir / "data/Settings/settings.ini",
        "mcp_access=2\nmcp_port=" + std::to_string(qv::test::FreePort()) + "\nmcp_token=" + kToken + "\n"));
    std::string out = Output("echo '{\"jsonrpc\":\"2.0\",\"id\":4,\"method\":\"ping\"}' | " + EnvText() + " " + QV_PROGRAM
        + " -mcp");
    // The bridge answers the request itself, under the request's own id, and ends the message with
    // a line break.
    EXPECT_EQ(out, "{\"jsonrpc\":\"2.0\",\"id\":4,\"error\":{\"code\":-32000,\"message\":\"Quorvale is running, but AI "
                   "access is off (or on another port): turn it on in View > AI access.\"}}\n");
}

// StartProgram isn't called, so the copy is started through the bridge and the fixture's Child
// knows nothing of it. TearDown won't end it, which is why the test closes the window itself.
TEST_F(BridgeProgram, TheStdioBridgeStartsTheProgramWhenNoneRuns)
{
    qv::json::Value report = RunClient(std::string("stdio ") + QV_PROGRAM + " -mcp");
    EXPECT_EQ(report.GetExact("server").GetExact("name").AsString(), "quorvale");
    // The copy it started has its own window, on the sign-in screen.
    unsigned long window = WaitForWindow(screen.Display(), kTitle, 30);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(SendClose(screen.Display(), window));
    // With no child process to wait for, the window's disappearance is the sign that it closed;
    // 300 pauses of 100 ms allow about 30 seconds.
    for (int i = 0; i < 300 && FindWindow(screen.Display(), kTitle) != 0; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(FindWindow(screen.Display(), kTitle), 0u);
}

// A plain TEST, since neither half needs a screen, the SDK or a running copy: the first gives the
// bridge no input at all, the second settings with access turned off.
TEST(BridgeProgramAlone, WithoutStandardInputTheBridgeEndsWithCode2)
{
    // "<&-" closes standard input instead of leaving it empty. std::system returns a wait status,
    // so the exit code has to be taken out with the macros below.
    int status = std::system((std::string(QV_PROGRAM) + " -mcp <&- >/dev/null 2>&1").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    qv::test::TempFolder data{"qv_bridge_alone"};
    qv::test::WriteWholeFile(data / "Settings/settings.ini", "mcp_access=0\n");
    std::string out = Output("echo '{\"jsonrpc\":\"2.0\",\"id\":4,\"method\":\"ping\"}' | QV_DATA_DIR=" + data.Utf8() + " "
        + QV_PROGRAM + " -mcp");
    EXPECT_EQ(out, "{\"jsonrpc\":\"2.0\",\"id\":4,\"error\":{\"code\":-32000,\"message\":\"AI access is off in Quorvale: the "
                   "teacher can turn it on in View > AI access.\"}}\n");
}

} // namespace
