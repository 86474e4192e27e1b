// Tools from commands: which are listed at each access level, how calls
// reach the commands and what comes back, refusals and the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/json.h"
#include "mcp/protocol_server.h"
#include "tests/mcp/mcp_test_commands.h"

namespace {

using qv::json::Value;

// Calls the server's ListTools and CallTool directly with JSON values, with no transport between.
// The level is read at each call, so tests set it just before. An allowed call becomes either a
// command run through the registry or the extra picture tool, and comes back as content with an
// isError flag; a refused one comes back in the same form with its reason. The hooks, the log,
// commands.calls and given record how far a call got, which the returned text alone wouldn't show.
const std::string kHint = "The teacher can change this in the program: View > AI access.";

class Tools : public testing::Test {
protected:
    void SetUp() override
    {
        server.hint = kHint;
        // The tool adds the arguments of each call to given, so tests can see them as they were
        // after restoring names.
        server.tools.push_back(qv::test::PictureTool(&given));
        server.log = [this](const qv::mcp::LogEntry& e) { log.push_back(e); };
        // Both hooks write to one list, so their order is checked along with their number.
        server.beforeCommand = [this](const qv::mcp::cmd::Command& c) { hooks.push_back("before " + c.name); };
        server.afterCommand = [this](const qv::mcp::cmd::Command& c, const qv::mcp::cmd::Result& r) {
            hooks.push_back("after " + c.name + (r.ok ? " ok" : " failed"));
        };
    }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const Value& tool : server.ListTools().items)
            names.push_back(tool.GetExact("name").AsString());
        // Names stay in the order listed, so the comparisons below check the order too.
        return names;
    }
    Value Call(const std::string& params)
    {
        Value p;
        // A mistyped literal fails the test here but doesn't stop it: the call still goes ahead
        // with whatever p holds.
        EXPECT_TRUE(qv::json::Parse(params, p)) << params;
        return server.CallTool(p);
    }
    // The one text a result carries, and whether it is an error.
    static std::pair<std::string, bool> TextOf(const Value& result)
    {
        // at(0) throws on empty content, so a result without any text fails the test instead of
        // comparing as empty.
        return {result.GetExact("content").items.at(0).GetExact("text").AsString(),
            result.GetExact("isError").AsString() == "true"};
    }

    // Declared before the server, which takes the registry's address: members are built in this
    // order and destroyed in reverse, so the registry outlives the server.
    qv::test::TestCommands commands;
    qv::mcp::Server server{&commands.registry, "quorvale", "Quorvale", "0.1.0"};
    std::vector<Value> given;
    std::vector<qv::mcp::LogEntry> log;
    std::vector<std::string> hooks;
};

TEST_F(Tools, EachLevelListsWhatItAllows)
{
    struct Case {
        int level;
        std::vector<std::string> names;
    };
    // Each level keeps what the one below lists. Level 1 has the questions, level 2 adds changes,
    // level 3 adds file_save and export_pdf; file_status is there from level 1 although it is a
    // file command. The extra tool comes after the commands, and window_ai_access is on no list.
    const Case cases[] = {
        {0, {}},
        {1, {"info_class", "file_status", "view_report"}},
        {2, {"info_class", "pupil_next", "section_set_text", "file_status", "view_zoom_in", "fail_quiet", "view_report"}},
        {3, {"info_class", "pupil_next", "section_set_text", "file_save", "file_status", "export_pdf", "view_zoom_in",
                "fail_quiet", "view_report"}},
    };
    for (const Case& c : cases) {
        server.level = c.level;
        EXPECT_EQ(Names(), c.names) << "level " << c.level;
    }
}

TEST_F(Tools, AToolCarriesItsTitleDescriptionSchemaAndAnnotations)
{
    server.level = 2;
    Value list = server.ListTools();
    // Gives the tool's whole JSON text, so the order of members counts as well. An unknown name
    // gives an empty string, which matches none of the expected texts.
    auto find = [&](const std::string& name) {
        for (const Value& t : list.items)
            if (t.GetExact("name").AsString() == name)
                return qv::json::ToText(t);
        return std::string();
    };
    // A command without parameters still gets a full schema, with empty properties and an empty
    // required list.
    EXPECT_EQ(find("info_class"),
        "{\"name\":\"info_class\",\"title\":\"Class information\",\"description\":\"Class information, described.\","
        "\"inputSchema\":{\"type\":\"object\",\"properties\":{},\"required\":[],\"additionalProperties\":false},"
        "\"annotations\":{\"readOnlyHint\":true}}");
    EXPECT_EQ(find("section_set_text"),
        "{\"name\":\"section_set_text\",\"title\":\"Set the section's text\",\"description\":\"Set the section's text, "
        "described.\",\"inputSchema\":{\"type\":\"object\",\"properties\":{\"row\":{\"type\":\"integer\",\"description\":"
        "\"Row, from 1 at the top.\",\"minimum\":1,\"maximum\":30},\"text\":{\"type\":\"string\",\"description\":\"The new "
        "text.\"},\"on\":{\"type\":\"boolean\",\"description\":\"On or off.\",\"default\":\"true\"}},\"required\":[\"row\"],"
        "\"additionalProperties\":false},\"annotations\":{\"readOnlyHint\":false,\"destructiveHint\":false}}");
    // The extra tool's schema has no required list and no additionalProperties, unlike those built
    // from commands.
    EXPECT_EQ(find("view_report"),
        "{\"name\":\"view_report\",\"title\":\"View the report\",\"description\":\"The page as it prints.\",\"inputSchema\":"
        "{\"type\":\"object\",\"properties\":{\"pupil\":{\"type\":\"integer\"}}},\"annotations\":{\"readOnlyHint\":true}}");
}

TEST_F(Tools, ArgumentsReachTheCommandAsTextInsideOneMacroLevel)
{
    server.level = 2;
    server.restoreNames = [](const std::string& t) { return t == "Pupil 1" ? std::string("Ann") : t; };
    // The null argument is dropped: "ignored" is no parameter of this command, yet the call
    // succeeds.
    Value result = Call("{\"name\":\"section_set_text\",\"arguments\":{\"row\":3,\"text\":\"Pupil 1\",\"on\":false,"
                        "\"ignored\":null}}");
    EXPECT_EQ(TextOf(result), std::make_pair(std::string("Set."), false));
    ASSERT_EQ(commands.calls.size(), 1u);
    // The arguments come out in order of name, not in the order sent, and "Pupil 1" is already
    // "Ann" when the command gets it.
    EXPECT_EQ(commands.calls[0], "section.set_text on=false row=3 text=Ann");
    // The depth is 1 while the command runs and must be back at 0 afterwards, or later commands
    // would seem to run inside a macro.
    EXPECT_EQ(commands.depthSeen[0], 1);
    EXPECT_EQ(commands.registry.macroDepth, 0);
    EXPECT_EQ(hooks, (std::vector<std::string>{"before section.set_text", "after section.set_text ok"}));
    // A two-line text arrives whole; a number keeps the text it was written with.
    Call("{\"name\":\"section_set_text\",\"arguments\":{\"row\":2,\"text\":\"a\\nb\"}}");
    Call("{\"name\":\"section_set_text\",\"arguments\":{\"row\":2,\"text\":0.50}}");
    // on was left out and is missing here too: its default isn't filled in before the command is
    // called.
    EXPECT_EQ(commands.calls[1], "section.set_text row=2 text=a\nb");
    EXPECT_EQ(commands.calls[2], "section.set_text row=2 text=0.50");
}

TEST_F(Tools, QuestionsRunWithoutTheUndoHooks)
{
    server.level = 1;
    // The call has no arguments member at all, which is allowed. The client gets both lines; only
    // the log is shortened.
    EXPECT_EQ(TextOf(Call("{\"name\":\"info_class\"}")), std::make_pair(std::string("Class 5A\nPupils: 3"), false));
    EXPECT_TRUE(hooks.empty());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].result, "Class 5A ..."); // the first line only
    EXPECT_TRUE(log[0].ok);
}

TEST_F(Tools, RefusalsAndFailuresAreResultsMarkedAsErrors)
{
    struct Case {
        int level;
        const char* params;
        std::string text;
    };
    // The order of checks shows in the texts: window_ai_access gets the same refusal at level 3
    // and level 0, so its kind is looked at before the level. At level 0 a command is told that
    // access is off, while the extra tool names the level it needs.
    const Case cases[] = {
        {2, "{\"name\":\"pupil_next\",\"arguments\":[]}", "The arguments must be an object of settings."},
        {2, "{\"name\":\"pupil_next\",\"arguments\":\"x\"}", "The arguments must be an object of settings."},
        {2, "{\"name\":\"section_set_text\",\"arguments\":{\"row\":1,\"text\":[1]}}",
            "The setting \"text\" must be a number, true/false or text."},
        {2, "{\"name\":\"section_set_text\",\"arguments\":{\"row\":{}}}",
            "The setting \"row\" must be a number, true/false or text."},
        {1, "{\"name\":\"pupil_next\"}", "AI access is set to Read: questions only, nothing can be changed. " + kHint},
        {0, "{\"name\":\"info_class\"}", "AI access is off. " + kHint},
        {0, "{\"name\":\"view_report\"}", "View the report needs AI access set to Read. " + kHint},
        {3, "{\"name\":\"window_ai_access\"}", "AI access opens a window for a person, so it isn't offered to AIs. " + kHint},
        {0, "{\"name\":\"window_ai_access\"}", "AI access opens a window for a person, so it isn't offered to AIs. " + kHint},
        {2, "{\"name\":\"file_save\"}", "Save uses files, macros or scripts, which needs AI access set to Files. " + kHint},
        {2, "{\"name\":\"export_pdf\",\"arguments\":{\"path\":\"/tmp/x.pdf\"}}",
            "Save as PDF uses files, macros or scripts, which needs AI access set to Files. " + kHint},
        {2, "{\"name\":\"fail_quiet\"}", "It failed."},
        {2, "{\"name\":\"section_set_text\"}", "section.set_text needs \"row\": Row, from 1 at the top."},
    };
    for (const Case& c : cases) {
        server.level = c.level;
        EXPECT_EQ(TextOf(Call(c.params)), std::make_pair(c.text, true)) << c.params;
    }
    // Only the two that reached a command ran it; none of the others did.
    EXPECT_EQ(commands.calls, (std::vector<std::string>{"fail.quiet"}));
    // One log entry per call, refused calls included.
    EXPECT_EQ(log.size(), std::size(cases));
    EXPECT_FALSE(log.back().ok);
}

TEST_F(Tools, AChangeWithoutAMessageSaysDoneAndReadOnlyFileCommandsNeedNoFilesLevel)
{
    server.level = 2;
    // The command gives no message of its own, so "Done." stands in and the client never gets an
    // empty text.
    EXPECT_EQ(TextOf(Call("{\"name\":\"view_zoom_in\",\"arguments\":{}}")), std::make_pair(std::string("Done."), false));
    server.level = 1;
    EXPECT_EQ(TextOf(Call("{\"name\":\"file_status\"}")), std::make_pair(std::string("All saved"), false));
    server.level = 3;
    EXPECT_EQ(TextOf(Call("{\"name\":\"file_save\"}")), std::make_pair(std::string("Saved."), false));
    // Null, not an error result, is the answer when no tool is named or the name is unknown, so a
    // caller must test for it before reading content.
    EXPECT_TRUE(server.CallTool(qv::json::Value()).type == qv::json::TypeNull);
    // Tools are found by their listed name only: the command's own name, with its dot, finds
    // nothing.
    EXPECT_TRUE(Call("{\"name\":\"pupil.next\"}").type == qv::json::TypeNull);
}

TEST_F(Tools, ExtraToolsGetTheirArgumentsRestoredAndGivePicturesAndHiddenText)
{
    server.level = 1;
    // The two functions leave different marks, so the result shows where each was applied: "!" on
    // text going in, brackets on text coming out.
    server.restoreNames = [](const std::string& t) { return t + "!"; };
    server.hideNames = [](const std::string& t) { return "[" + t + "]"; };
    Value result = Call("{\"name\":\"view_report\",\"arguments\":{\"who\":\"Pupil 2\",\"page\":1}}");
    ASSERT_EQ(given.size(), 1u);
    // Only the string value was restored; the keys and the number 1 are unchanged.
    EXPECT_EQ(qv::json::ToText(given[0]), "{\"who\":\"Pupil 2!\",\"page\":1}");
    // The picture comes before the text, and its data doesn't go through hideNames.
    EXPECT_EQ(qv::json::ToText(result),
        "{\"content\":[{\"type\":\"image\",\"data\":\"iVBORw0KGgo=\",\"mimeType\":\"image/png\"},{\"type\":\"text\","
        "\"text\":\"[Page 1 of 1\\nFits.]\"}],\"isError\":false}");
    ASSERT_EQ(log.size(), 1u);
    // The log line is cut from the text after names were hidden: it has the opening bracket, while
    // the closing one went with the second line.
    EXPECT_EQ(log[0].result, "[Page 1 of 1 ...");
    Call("{\"name\":\"view_report\"}");
    // Missing arguments reach the extra tool as an empty object, not as null.
    EXPECT_EQ(qv::json::ToText(given[1]), "{}");
}

TEST(ToolHelpers, NamesFirstLinesAndTheFilesRule)
{
    // Each dot and hyphen becomes an underscore, not just the first.
    EXPECT_EQ(qv::mcp::ToolName("view.zoom-in.x"), "view_zoom_in_x");
    EXPECT_EQ(qv::mcp::FirstLine("one"), "one");
    EXPECT_EQ(qv::mcp::FirstLine("one\ntwo"), "one ...");
    // The cut is made at the first newline even when nothing stands before it, which leaves only
    // the mark.
    EXPECT_EQ(qv::mcp::FirstLine("\ntwo"), " ...");
    qv::mcp::cmd::Command c;
    // The part before the first dot decides, and a name with no dot, like "file", counts as a
    // whole.
    for (const char* name : {"file", "macro.play", "script.run", "plugins.reload"}) {
        c.name = name;
        EXPECT_TRUE(qv::mcp::NeedsFilesAccess(c)) << name;
    }
    // "files" and "scripts" merely begin with such a word; the part must match exactly.
    for (const char* name : {"files.x", "pupil.next", "scripts"}) {
        c.name = name;
        EXPECT_FALSE(qv::mcp::NeedsFilesAccess(c)) << name;
    }
    c.name = "layout.import";
    // A folder parameter is enough by itself, since "layout" isn't one of the groups above.
    c.params.push_back({"folder", qv::mcp::cmd::ParamKind::Text, "", "", false, -1e9, 1e9, {}});
    EXPECT_TRUE(qv::mcp::NeedsFilesAccess(c));
}

} // namespace
