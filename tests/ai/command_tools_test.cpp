// The program's commands as an AI's tools: names, what each level offers,
// and calls run as commands with their refusals and results.
#include <gtest/gtest.h>

#include "ai/command_tools.h"
#include "tests/mcp/mcp_test_commands.h"

namespace qv {
namespace {

// The list's order is kept, so comparing against Names checks the order the tools are offered in
// as well as which ones they are.
std::vector<std::string> Names(const std::vector<ai::Tool>& tools)
{
    std::vector<std::string> names;
    for (const ai::Tool& t : tools)
        names.push_back(t.name);
    return names;
}

// Each call carries the id "id1", which the refusal test expects back. Arguments that don't parse
// fail the test but still return a call, because an ASSERT can't be used in a function that
// returns a value.
ai::ToolCall Call(std::string name, const std::string& arguments = "{}")
{
    ai::ToolCall call{"id1", std::move(name), {}};
    EXPECT_TRUE(json::Parse(arguments, call.arguments)) << arguments;
    return call;
}

TEST(CommandTools, NamesKeepLettersDigitsDashesAndUnderscoresAndStopAt64Bytes)
{
    // The rule works on bytes, not letters: the accented letter is two bytes in UTF-8, so it
    // becomes two underscores. In the third case the space gives one, the dot and the first
    // accented letter give three in a row, and the last letter gives two.
    const std::pair<std::string, std::string> cases[] = {
        {"info.class", "info_class"},
        {"view.zoom-in", "view_zoom-in"},
        {"odd name.\xc3\xa9t\xc3\xa9", "odd_name___t__"},
        {std::string(70, 'a'), std::string(64, 'a')},
    };
    for (const auto& [command, tool] : cases) {
        cmd::Command c;
        c.name = command;
        EXPECT_EQ(ai::ToolName(c), tool) << command;
    }

    // A call must use the cut name.
    test::TestCommands t;
    // This is a copy, so the long name gets a working command behind it and commands[0] keeps its
    // own name. A reference could be left dangling when push_back moves the list.
    cmd::Command longOne = t.registry.commands[0];
    longOne.name = "info." + std::string(70, 'x');
    t.registry.commands.push_back(longOne);
    // "info." and 70 letters make 75 bytes. The cut at 64 leaves the 5 of "info_" and 59 letters,
    // and that is the name which finds the command.
    ai::ToolResult r = ai::RunToolCall(t.registry, 1, Call("info_" + std::string(59, 'x')), {});
    EXPECT_FALSE(r.isError) << r.text;
    // The uncut 75-byte name matches no tool, so the lookup compares whole names and doesn't
    // shorten what the AI sent.
    EXPECT_TRUE(ai::RunToolCall(t.registry, 1, Call("info_" + std::string(70, 'x')), {}).isError);
}

TEST(CommandTools, EachLevelOffersItsCommandsAndPrefixesLimitOnlyChanges)
{
    test::TestCommands t;
    using Names_ = std::vector<std::string>;
    EXPECT_EQ(Names(ai::CommandTools(t.registry, {}, 0)), Names_{});
    // Level 1 holds questions only, and file_status is among them although it concerns files.
    // Level 2 adds changes but not file_save or export_pdf, which wait for level 3.
    EXPECT_EQ(Names(ai::CommandTools(t.registry, {}, 1)), (Names_{"info_class", "file_status"}));
    EXPECT_EQ(Names(ai::CommandTools(t.registry, {}, 2)),
              (Names_{"info_class", "pupil_next", "section_set_text", "file_status", "view_zoom-in", "fail_quiet"}));
    EXPECT_EQ(Names(ai::CommandTools(t.registry, {}, 3)), (Names_{"info_class", "pupil_next", "section_set_text",
                                                              "file_save", "file_status", "export_pdf", "view_zoom-in",
                                                              "fail_quiet"}));
    // Questions outside the prefixes still come; changes outside them don't.
    EXPECT_EQ(Names(ai::CommandTools(t.registry, {"section."}, 3)),
              (Names_{"info_class", "section_set_text", "file_status"}));

    // The prefix drops pupil_next, so the section command is tools[1] here while it stays at
    // commands[2] in the registry.
    std::vector<ai::Tool> tools = ai::CommandTools(t.registry, {"section."}, 2);
    EXPECT_EQ(tools[1].description, "Set the section's text, described.");
    // Comparing as text means the parsed parameters must write back to exactly the schema
    // ParamSchema gives, key order included.
    EXPECT_EQ(json::ToText(tools[1].parameters), cmd::ParamSchema(t.registry.commands[2].params));
}

TEST(CommandTools, CallsAreRefusedByLevelBeforeAnythingRuns)
{
    test::TestCommands t;
    // Each row pairs a level with a tool it doesn't allow. The window command is refused even at
    // level 3, so its refusal doesn't depend on the level, and the wording changes with the level
    // that is set.
    struct Case {
        int level;
        const char* tool;
        const char* text;
    } cases[] = {
        {2, "nothing_here", "There's no tool called nothing_here."},
        {3, "window_ai_access", "AI access opens a window for a person, so it isn't offered to AIs."},
        {0, "info_class", "AI access is off."},
        {1, "pupil_next", "AI access is set to Read: questions only, nothing can be changed."},
        {2, "export_pdf", "Save as PDF uses files, macros or scripts, which needs AI access set to Files."},
        {2, "file_save", "Save uses files, macros or scripts, which needs AI access set to Files."},
    };
    // A refusal must carry the call's own id and name, or the conversation couldn't match it to
    // the call it answers.
    for (const Case& c : cases) {
        ai::ToolResult r = ai::RunToolCall(t.registry, c.level, Call(c.tool), {});
        EXPECT_TRUE(r.isError) << c.tool;
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.id, "id1");
        EXPECT_EQ(r.name, c.tool);
    }
    // This has to come before the file_status call below, which is allowed and does run.
    EXPECT_TRUE(t.calls.empty());
    // A question reaching files runs from Read up.
    EXPECT_EQ(ai::RunToolCall(t.registry, 1, Call("file_status"), {}).text, "All saved");
}

TEST(CommandTools, ArgumentsConvertedAndHooksAroundChangesOnly)
{
    test::TestCommands t;
    // With recording on, a command run in the ordinary way could end up in the macro. The checks
    // on macroDepth and recorded below show that an AI's call doesn't.
    t.registry.recording = true;
    std::vector<std::string> hooks;
    ai::ToolHooks h;
    // Only the exact text "Pupil 1" is changed here, which makes the conversion visible in the
    // logged call.
    h.convertText = [](const std::string& s) { return s == "Pupil 1" ? std::string("Anna") : s; };
    h.before = [&](const cmd::Command& c) { hooks.push_back("before " + c.name); };
    h.after = [&](const cmd::Command& c, const cmd::Result& r) { hooks.push_back("after " + c.name + " " + r.text); };

    // The null argument is left out of the command's settings, while false is a real value and
    // arrives as on=false. The text is converted before the command sees it.
    ai::ToolResult r = ai::RunToolCall(t.registry, 2,
        Call("section_set_text", R"({"row":2,"text":"Pupil 1","on":false,"missing":null})"), h);
    EXPECT_FALSE(r.isError);
    EXPECT_EQ(r.text, "Set.");
    ASSERT_EQ(t.calls.size(), 1u);
    EXPECT_EQ(t.calls[0], "section.set_text on=false row=2 text=Anna");
    EXPECT_EQ(t.depthSeen[0], 1); // a macro being recorded takes nothing in
    EXPECT_EQ(t.registry.macroDepth, 0);
    EXPECT_TRUE(t.registry.recorded.empty());
    EXPECT_EQ(hooks, (std::vector<std::string>{"before section.set_text", "after section.set_text Set."}));

    // Cleared so that the next check sees only what info_class adds, which is nothing: a question
    // runs without either hook.
    hooks.clear();
    EXPECT_EQ(ai::RunToolCall(t.registry, 2, Call("info_class"), h).text, "Class 5A\nPupils: 3");
    EXPECT_TRUE(hooks.empty());

    // A list can't be a setting's value, so the command never starts. The count of 2 below is the
    // first section_set_text and info_class.
    r = ai::RunToolCall(t.registry, 2, Call("section_set_text", R"({"row":1,"text":["a"]})"), h);
    EXPECT_TRUE(r.isError);
    EXPECT_EQ(r.text, "The setting \"text\" must be a number, true/false or text.");
    EXPECT_EQ(t.calls.size(), 2u);

    EXPECT_EQ(ai::RunToolCall(t.registry, 2, Call("pupil_next"), h).text, "Done.");
    r = ai::RunToolCall(t.registry, 2, Call("fail_quiet"), h);
    EXPECT_TRUE(r.isError);
    EXPECT_EQ(r.text, "It failed.");
    // The registry's own refusal comes back as the command's failure.
    r = ai::RunToolCall(t.registry, 2, Call("section_set_text", R"({"text":"x"})"), h);
    // The exact wording belongs to the registry, so only the presence of a text is checked, with
    // no picture attached.
    EXPECT_TRUE(r.isError);
    EXPECT_FALSE(r.text.empty());
    EXPECT_TRUE(r.picture.empty());
}

} // namespace
} // namespace qv
