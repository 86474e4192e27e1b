// The scripting reference as the live registry and engine give it: its parts
// in order, the command headings and setting lines, and the libraries.
#include "script/examples.h"
#include "script/reference.h"
#include <gtest/gtest.h>

#include <sstream>

namespace {

// A command needs an action to be made, but the text checked below depends only on names, titles,
// descriptions and settings, so doing nothing is enough.
qv::cmd::Result Ok(const qv::cmd::Args&) { return qv::cmd::Result::Ok(); }

// Adds the commands out of order (zoom, info, section, spelling, undo), so the sorted groups the
// test expects can only come from the writer and not from the order of registration.
std::string Reference()
{
    using namespace qv::cmd;
    Registry registry;
    registry.Add(MakeCommand("zoom.in", "Zoom in", "Makes it bigger.", {}, Ok));
    Command info = MakeCommand("info.class", "Class information", "Says what is open.", {}, Ok);
    // This flag is what adds "(a question: changes nothing)" to the heading. It has to be set
    // before the command is moved into the registry.
    info.readOnly = true;
    registry.Add(std::move(info));
    // The last argument makes the setting required, so the heading shows it as level while the
    // optional ones get a question mark, as in words?.
    Param level = ChoiceParam("level", "The assessment.", {"a", "b"}, "a", true);
    // With only the upper end open, the range is still printed, as "From 0 to 1e+09". The count
    // setting below is open at both ends and gets no range at all.
    Param words = IntParam("words", "Fewest words.", false, 0, kNoMax);
    Param any = IntParam("count", "How many.", false, kNoMin, kNoMax);
    Param text = TextParam("text", "Words.", false, "");
    registry.Add(MakeCommand("section.assess", "Set assessment", "", {level, words, any, text}, Ok));
    // Static, so the flag outlives the registry and any reference the window command keeps to it.
    static bool open = false;
    Command window = WindowCommand("spelling.check", "Check spelling", "Opens the spelling window.", open);
    registry.Add(std::move(window));
    registry.Add(MakeCommand("undo", "Undo", "Takes back the last change.", {}, Ok));
    // The second argument is the name scripts call through, and so the prefix of each command
    // heading, as in report.info.class. The registry goes to WriteReference separately.
    qv::script::Engine engine(nullptr, "report");
    engine.AddHelper({"selected", "report.selected() -> { pupil, section }", "The selected pupil and section.", {}});
    return qv::script::WriteReference(engine, registry, "Quorvale");
}

} // namespace

TEST(ScriptingReference, PartsInOrderAndTheCommandsInTheirForms)
{
    std::string md = Reference();
    EXPECT_EQ(md.rfind("# Quorvale scripting reference\n\nWritten by the program itself from the commands it has. "
                       "Scripts are [Luau](https://luau.org) 0.742, a fast, safe version of Lua.\n\n## Getting "
                       "started\n\n", 0), 0u);
    std::vector<std::string> headings;
    std::istringstream lines(md);
    bool fenced = false;
    // Lines inside a code fence are skipped, so script text can't pass for a heading. The space in
    // "## " keeps out the deeper "### " headings.
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("```", 0) == 0)
            fenced = !fenced;
        else if (!fenced && line.rfind("## ", 0) == 0)
            headings.push_back(line.substr(3));
    }
    EXPECT_EQ(headings, (std::vector<std::string>{"Getting started", "Calling commands", "Helpers", "Commands",
                            "Luau libraries", "The sandbox and limits", "The debugger", "Events and tasks", "Plugins",
                            "Macros", "Examples"}));

    // Groups in byte order, a group of one for a name without a dot, window commands included.
    EXPECT_NE(md.find("## Helpers\n\n### `report.selected() -> { pupil, section }`\n\nThe selected pupil and section."
                      "\n\n## Commands\n\n### info\n\n#### `report.info.class{}`  Class information (a question: "
                      "changes nothing)\n\nSays what is open.\n\n### section\n\n"
                      "#### `report.section.assess{ level, words?, count?, text? }`  Set assessment\n\n\n\n"
                      "- `level` (choice, required): The assessment. One of: `a`, `b`. Default `a`.\n"
                      "- `words` (whole number): Fewest words. From 0 to 1e+09.\n"
                      "- `count` (whole number): How many.\n"
                      "- `text` (text): Words.\n\n"
                      "### spelling\n\n#### `report.spelling.check{}`  Check spelling\n\nOpens the spelling window.\n\n"
                      "### undo\n\n#### `report.undo{}`  Undo\n\nTakes back the last change.\n\n"
                      "### zoom\n\n#### `report.zoom.in{}`  Zoom in\n\nMakes it bigger.\n\n## Luau libraries\n\n"),
        std::string::npos)
        << md;

    EXPECT_NE(md.find("- **string**: "), std::string::npos);
    // The engine's own table has its sections above and _G is no library, so neither may turn up
    // in the library list.
    EXPECT_EQ(md.find("- **report**"), std::string::npos);
    EXPECT_EQ(md.find("- **_G**"), std::string::npos);
    // The text depends on the processor the test runs on, so the expected wording is chosen at run
    // time.
    EXPECT_NE(md.find(qv::script::HasAvx() ? "(it does here)" : "(not here)"), std::string::npos);
    // The closing fence follows the source directly, so it only lands on its own line because each
    // source ends in a line feed, which the next test checks.
    for (const qv::script::Example& e : qv::script::Examples())
        EXPECT_NE(md.find("### " + e.title + " (" + e.category + ")\n\n" + e.description + "\n\n```lua\n" + e.source +
                          "```\n\n"),
            std::string::npos)
            << e.title;
    // Three backticks and two line feeds make the five characters: the document ends with the last
    // example's closing fence.
    EXPECT_EQ(md.substr(md.size() - 5), "```\n\n");
}

TEST(ExampleScripts, SeventeenInTheirCategoriesEndingInALineFeed)
{
    const std::vector<qv::script::Example>& examples = qv::script::Examples();
    // An assertion that ends the test, because examples[1] is read further down.
    ASSERT_EQ(examples.size(), 17u);
    std::vector<std::string> categories;
    for (const qv::script::Example& e : examples) {
        // A category is added only when it differs from the one before, so the examples must stay
        // grouped: Learning, Looking, Learning would give three entries and fail the comparison.
        if (categories.empty() || categories.back() != e.category)
            categories.push_back(e.category);
        EXPECT_EQ(e.source.back(), '\n') << e.title;
        EXPECT_EQ(e.source.find('\t'), std::string::npos) << e.title;
    }
    EXPECT_EQ(categories, (std::vector<std::string>{"Learning", "Looking", "Changing", "Assessments", "Live"}));
    EXPECT_EQ(examples[1].source,
        "local c = report.class_info()\n"
        "for n = 1, c.pupils do\n"
        "    local p = report.get_pupil(n)\n"
        "    print(n .. \". \" .. p.name .. \" \" .. p.surname .. \" (\" .. p.pronouns .. \")  \" .. p.upn)\n"
        "end\n");
}
