// The entry for this program in an outside assistant's settings file: every
// text written is read back by Python's own JSON reader, so an edit that
// breaks the file shows even where our reader would forgive it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mcp/client_config.h"
#include "tests/support/child_process.h"
#include "tests/support/support.h"

namespace {

namespace fs = std::filesystem;
using qv::mcp::AddToClientConfig;
using qv::mcp::ConfigEdit;

// Gives settings texts to AddToClientConfig and checks the edit that comes back: its message, its
// flags and the new text. The table runs one command and argument list against many old files, and
// away from Windows AsPythonReadsIt turns each accepted text into the compact form the rows hold.
// The remaining tests cover exact indentation and the parts beneath: placing an error, merging two
// objects and finding the settings files.
const std::string kCommand = "/opt/Quorvale/quorvale";
const std::vector<std::string> kArgs = {"--mcp", "--data-dir", "/srv/qv data"};
// Must be kept in step with kCommand and kArgs by hand. The comparison is of text, so "command"
// has to stay before "args".
const std::string kEntry = "{\"command\":\"/opt/Quorvale/quorvale\",\"args\":[\"--mcp\",\"--data-dir\",\"/srv/qv data\"]}";

#ifndef _WIN32
// The text as Python's json module reads it, written back compactly; "" when
// it can't be read (Linux's Python: not under Wine).
std::string AsPythonReadsIt(const std::string& text)
{
    qv::test::TempFolder folder("qv_client_config");
    qv::test::WriteWholeFile(folder / "file.json", text);
    std::string out;
    int code = qv::test::RunProgram({"/usr/bin/python3", "-c",
        "import json,sys; sys.stdout.buffer.write(json.dumps(json.load(open(sys.argv[1],encoding='utf-8')),"
        "separators=(',',':'),ensure_ascii=False).encode())", (folder / "file.json").string()}, out);
    return code == 0 ? out : "";
}
#endif

// An empty compact also says that the edit must be refused; changed and joined aren't looked at in
// such a row.
struct Case {
    const char* what;
    std::string old;
    std::string compact; // of the new text; "" when refused
    std::string message;
    bool changed;
    bool joined;
};

TEST(ClientConfig, EachKindOfFileIsEditedOrRefusedAsItShouldBe)
{
    const std::string added = "Added \"quorvale\" in Claude Desktop's settings.";
    // An existing entry keeps its place and its other keys: "env" stays first, with its secret,
    // while command and args are set. A value that isn't an object, such as 7, is replaced whole.
    const std::string updated = "Updated \"quorvale\" in Claude Desktop's settings.";
    // Brings its own full stop, so the rows that use it spell out the message without one.
    const std::string joinedNote = " (two blocks pasted one after the other were joined).";
    const std::string notObject = "Claude Desktop's settings file isn't a JSON object, so it was left alone.";
    // In a pasted pair the later "theme" takes over the earlier one's place, servers from both
    // blocks are kept, and a new entry goes last. The "}{[" inside a string must not be taken for
    // the join between blocks. A pair that already has the right entry still counts as changed,
    // because two blocks in a row aren't valid JSON until they are joined.
    const Case cases[] = {
        {"a new file", "", "{\"mcpServers\":{\"quorvale\":" + kEntry + "}}", added, true, false},
        {"blanks", " \r\n\t\n", "{\"mcpServers\":{\"quorvale\":" + kEntry + "}}", added, true, false},
        {"another setting", "{\"theme\":\"dark\"}", "{\"theme\":\"dark\",\"mcpServers\":{\"quorvale\":" + kEntry + "}}", added,
            true, false},
        {"the same entry", "{\"mcpServers\":{\"quorvale\":" + kEntry + "},\"theme\":\"dark\"}",
            "{\"mcpServers\":{\"quorvale\":" + kEntry + "},\"theme\":\"dark\"}",
            "Already set up: \"quorvale\" in Claude Desktop's settings.", false, false},
        {"an old entry with env",
            "{\"mcpServers\":{\"other\":{\"command\":\"x\"},\"quorvale\":{\"env\":{\"KEY\":\"s3cret\"},\"command\":\"/old\","
            "\"args\":[\"--mcp\"]}}}",
            "{\"mcpServers\":{\"other\":{\"command\":\"x\"},\"quorvale\":{\"env\":{\"KEY\":\"s3cret\"},\"command\":"
            "\"/opt/Quorvale/quorvale\",\"args\":[\"--mcp\",\"--data-dir\",\"/srv/qv data\"]}}}",
            updated, true, false},
        {"an entry without args", "{\"mcpServers\":{\"quorvale\":{\"command\":\"/opt/Quorvale/quorvale\"}}}",
            "{\"mcpServers\":{\"quorvale\":" + kEntry + "}}", updated, true, false},
        {"an entry that isn't an object", "{\"mcpServers\":{\"quorvale\":7}}", "{\"mcpServers\":{\"quorvale\":" + kEntry + "}}",
            updated, true, false},
        {"a pasted pair", "{\"theme\":\"dark\",\"mcpServers\":{\"a\":{\"command\":\"a\"}}}\n{\"theme\":\"light\",\"x\":\"}{[\\\"\","
            "\"mcpServers\":{\"b\":{\"command\":\"b\"}}}\n",
            "{\"theme\":\"light\",\"mcpServers\":{\"a\":{\"command\":\"a\"},\"b\":{\"command\":\"b\"},\"quorvale\":" + kEntry
                + "},\"x\":\"}{[\\\"\"}",
            "Added \"quorvale\" in Claude Desktop's settings" + joinedNote, true, true},
        {"a pasted pair with a comma, already set up",
            "{\"mcpServers\":{\"quorvale\":" + kEntry + "}} ,\n {\"mcpServers\":{\"b\":{}}}",
            "{\"mcpServers\":{\"quorvale\":" + kEntry + ",\"b\":{}}}",
            "Updated \"quorvale\" in Claude Desktop's settings" + joinedNote, true, true},
        {"an array", "[]", "", notObject, false, false},
        {"a number", "42", "", notObject, false, false},
        {"servers that aren't an object", "{\"mcpServers\":[]}", "",
            "Claude Desktop's settings file has \"mcpServers\" that isn't an object, so it was left alone.", false, false},
        {"an error on line 3", "{\n  \"theme\": \"dark\",\n  \"font\" 12\n}", "",
            "Claude Desktop's settings file isn't valid JSON at line 3, column 10 (expected ':'), so it was left alone. "
            "Fix it (or delete it to start again), then try once more.",
            false, false},
        {"a trailing comma after a pasted object", "{\"a\":1}, ", "",
            "Claude Desktop's settings file isn't valid JSON at line 1, column 8 (text after the end), so it was left "
            "alone. Fix it (or delete it to start again), then try once more.",
            false, false},
        {"an object left open", "{\"a\":{\"b\":1}", "",
            "Claude Desktop's settings file isn't valid JSON at line 1, column 13 (expected ',' or '}'), so it was left "
            "alone. Fix it (or delete it to start again), then try once more.",
            false, false},
    };
    // Columns in the refusals count from 1 and may lie just past the end: the object left open is
    // 12 characters long, so its missing bracket is reported at column 13.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ConfigEdit edit = AddToClientConfig(c.old, "quorvale", kCommand, kArgs);
        EXPECT_EQ(edit.message, c.message);
        EXPECT_EQ(edit.ok, !c.compact.empty());
        if (!edit.ok)
            continue;
        EXPECT_EQ(edit.changed, c.changed);
        EXPECT_EQ(edit.joined, c.joined);
        // Stops here on an empty text, because back() and the index below need characters to read.
        ASSERT_FALSE(edit.text.empty());
        EXPECT_EQ(edit.text.back(), '\n');
        // Together with the line above: exactly one newline at the end.
        EXPECT_NE(edit.text[edit.text.size() - 2], '\n');
#ifndef _WIN32
        EXPECT_EQ(AsPythonReadsIt(edit.text), c.compact) << edit.text;
#endif
    }
}

TEST(ClientConfig, TheNewFileIsIndentedByTwoSpaces)
{
    // The table's check through Python ignores whitespace, so the layout is compared here in full.
    // Backslashes in the path must come out doubled in the JSON, which makes four of them in the
    // C++ text.
    const ConfigEdit edit = AddToClientConfig("", "quorvale", "C:\\Program Files\\Quorvale\\quorvale.exe", {"--mcp"});
    EXPECT_EQ(edit.text, "{\n"
                         "  \"mcpServers\": {\n"
                         "    \"quorvale\": {\n"
                         "      \"command\": \"C:\\\\Program Files\\\\Quorvale\\\\quorvale.exe\",\n"
                         "      \"args\": [\n"
                         "        \"--mcp\"\n"
                         "      ]\n"
                         "    }\n"
                         "  }\n"
                         "}\n");
}

// In the first text the x is at byte 10 and its line starts at byte 2. The 8 bytes between them
// are 7 characters, which puts it in column 8. The " at character 10" on the end of the message is
// dropped, since the place now says it.
TEST(ClientConfig, AnErrorIsPlacedByLineAndCharacter)
{
    // "é" is two bytes and one character; a short message is never cut.
    EXPECT_EQ(qv::mcp::JsonErrorPlace("{\n\"caf\xC3\xA9\" x", 10, "expected ':' at character 10"),
        "line 2, column 8 (expected ':')");
    // Here the words are the whole message with nothing before them, so they stay.
    EXPECT_EQ(qv::mcp::JsonErrorPlace("abc", 0, "at character"), "line 1, column 1 (at character)");
    // Two newlines come before byte 3, so the empty line counts as a line.
    EXPECT_EQ(qv::mcp::JsonErrorPlace("a\n\nb", 3, "bad value"), "line 3, column 1 (bad value)");
}

TEST(ClientConfig, LaterPastedSettingsWinAndServersJoin)
{
    qv::json::Value target, source;
    ASSERT_TRUE(qv::json::Parse("{\"a\":1,\"mcpServers\":{\"x\":1,\"y\":2},\"b\":{\"p\":1}}", target));
    ASSERT_TRUE(qv::json::Parse("{\"b\":{\"q\":2},\"mcpServers\":{\"y\":3,\"z\":4},\"c\":5}", source));
    // Changes target and leaves the order of its keys alone. Only "mcpServers" is merged key by
    // key: y becomes 3 where it stands and z is added. Another key found in both is replaced
    // whole, so b loses its p, and the new key c goes to the end.
    qv::mcp::MergeObject(target, source);
    EXPECT_EQ(qv::json::ToText(target), "{\"a\":1,\"mcpServers\":{\"x\":1,\"y\":3,\"z\":4},\"b\":{\"q\":2},\"c\":5}");
}

TEST(ClientConfig, ClaudeDesktopsFilesAreFoundInTheirOrder)
{
    qv::test::TempFolder folder("qv_claude_places");
    const fs::path roaming = folder / "Roaming", packages = folder / "Local/Packages";
    const fs::path fallback = roaming / "Claude/claude_desktop_config.json";
    fs::create_directories(packages / "claude_lower/LocalCache/Roaming/Claude");  // the case must match
    fs::create_directories(packages / "Claude_nocache/LocalCache");               // no Claude folder inside
    fs::create_directories(packages / "Other_1/LocalCache/Roaming/Claude");
    // No package folder qualifies and the roaming Claude folder doesn't exist, yet its path is
    // still returned, so there is a place to create the file.
    EXPECT_EQ(qv::mcp::ClaudeDesktopConfigsIn(roaming, packages), std::vector<fs::path>{fallback});
    // An empty packages path means there are no packages to look through.
    EXPECT_EQ(qv::mcp::ClaudeDesktopConfigsIn(roaming, {}), std::vector<fs::path>{fallback});

    fs::create_directories(packages / "Claude_pzs8sxrjxfjjc/LocalCache/Roaming/Claude");
    const fs::path packaged = packages / "Claude_pzs8sxrjxfjjc/LocalCache/Roaming/Claude/claude_desktop_config.json";
    // A packaged install found on its own pushes out the fallback, whose folder isn't there.
    EXPECT_EQ(qv::mcp::ClaudeDesktopConfigsIn(roaming, packages), std::vector<fs::path>{packaged});
    fs::create_directories(roaming / "Claude");
    // Once both folders exist both files are returned, the roaming one first. The extra brackets
    // keep the macro from splitting the list at its comma.
    EXPECT_EQ(qv::mcp::ClaudeDesktopConfigsIn(roaming, packages), (std::vector<fs::path>{fallback, packaged}));
    EXPECT_EQ(qv::mcp::ClaudeDesktopConfigsIn(roaming, {}), std::vector<fs::path>{fallback});
}

} // namespace
