// The real program asked by its environment to write the scripting reference,
// commands.json and the examples' check, read with tools not ours: cmark,
// StyLua, Luau's own compiler, jq, the MCP SDK's tool schema and ajv, and our
// checker; the list equals the bridge's as the SDK client reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/app.h"
#include "core/json.h"
#include "core/text.h"
#include "core/today.h"
#include "platform/folders.h"
#include "program_session.h"
#include "school/demo_school.h"
#include "script/check_context.h"
#include "script/examples.h"
#include "script/plugin_folders.h"

namespace fs = std::filesystem;
using namespace qvtest;

namespace {

// Today's start-up checks count as done: a fetch ending mid-test would wake the program.
std::string CheckedToday()
{
    std::string settings;
    for (const char* check : {"banks", "icons", "dictionary", "layouts", "ai_models", "updates"})
        settings += std::string(check) + "_checked=" + qv::Today() + "\n";
    return settings;
}

// The bodies of the text's lua fences, in order.
std::vector<std::string> LuaFences(const std::string& markdown)
{
    std::vector<std::string> fences;
    for (size_t at = markdown.find("```lua\n"); at != std::string::npos; at = markdown.find("```lua\n", at)) {
        size_t start = at + 7, end = markdown.find("\n```\n", start - 1);
        if (end == std::string::npos)
            break;
        fences.push_back(markdown.substr(start, end + 1 - start));
        at = end + 5;
    }
    return fences;
}

// (level, text) of each heading cmark reads in its XML, code spans included.
std::vector<std::pair<int, std::string>> Headings(const std::string& xml)
{
    std::vector<std::pair<int, std::string>> out;
    static const std::regex heading("<heading level=\"(\\d)\">([\\s\\S]*?)</heading>");
    static const std::regex tag("<[^>]*>|\\n *");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), heading); it != std::sregex_iterator(); ++it)
        out.push_back({std::stoi((*it)[1]), std::regex_replace((*it)[2].str(), tag, "")});
    return out;
}

class ScriptingFilesProgram : public ProgramTest {
protected:
    void StartWithFiles()
    {
        sdk = qv::Trim(Output(std::string(QV_SOURCE_DIR) + "/scripts/fetch-mcp-sdk 2>/dev/null"));
        ASSERT_TRUE(fs::exists(fs::path(sdk) / "node_modules/@modelcontextprotocol/sdk")) << sdk;
        ASSERT_TRUE(qv::test::WriteWholeFile(dir / "data/Settings/settings.ini", BridgeSettings(3) + CheckedToday()));
        ASSERT_TRUE(Start(program, {"-demo"}, {{"QV_SCRIPT_REFERENCE", (dir / "out").string()}, {"QV_CHECK_EXAMPLES", "1"}}));
        ASSERT_TRUE(Until([&] { return fs::exists(dir / "data/Settings/scripts-check.txt"); }, 60)) << Stderr();
        ASSERT_TRUE(Until([&] { return !BridgeTool("info_class").empty(); }, 60)) << Stderr();
    }
    static bool Until(const std::function<bool()>& done, int seconds)
    {
        for (int i = 0; i < seconds * 10; i++) {
            if (done())
                return true;
            Pause();
        }
        return done();
    }
    // What the SDK client saw of the plan (tests/mcp/sdk/check.mjs), over HTTP.
    qv::json::Value RunClient(const std::string& plan)
    {
        qv::test::WriteWholeFile(dir / "plan.json", plan);
        std::string line = Output("node " + std::string(QV_SOURCE_DIR) + "/tests/mcp/sdk/check.mjs " + sdk + " \"$(cat "
            + (dir / "plan.json").string() + ")\" http http://127.0.0.1:" + std::to_string(bridgePort) + "/mcp "
            + bridgeToken + " 2>" + (dir / "client.txt").string());
        qv::json::Value report;
        EXPECT_TRUE(qv::json::Parse(qv::Trim(line), report)) << line.substr(0, 300) << qv::test::FileText(dir / "client.txt");
        EXPECT_EQ(report.GetExact("ok").AsString(), "true") << line.substr(0, 300);
        return report;
    }

    Child program;
    std::string sdk;
};

TEST_F(ScriptingFilesProgram, WrittenFilesReadCleanByRealTools)
{
    StartWithFiles();
    EXPECT_EQ(qv::test::FileText(dir / "data/Settings/scripts-check.txt"), "All examples check clean.\n");
    const fs::path out = dir / "out";
    const std::string markdown = qv::test::FileText(out / "scripting-reference.md");
    ASSERT_FALSE(markdown.empty());

    // The headings as cmark reads them: the parts in their order, the
    // command groups in byte order, every example under its title.
    std::vector<std::pair<int, std::string>> headings = Headings(Output("cmark --to xml " + (out / "scripting-reference.md").string()));
    std::vector<std::string> parts, groups, examples;
    bool inCommands = false, inExamples = false;
    for (auto& [level, text] : headings) {
        if (level <= 2 || text == "The example plugin")
            parts.push_back(text);
        if (level <= 2) {
            inCommands = text == "Commands";
            inExamples = text == "Examples";
        } else if (level == 3 && inCommands) {
            groups.push_back(text);
        } else if (level == 3 && inExamples) {
            examples.push_back(text);
        }
    }
    EXPECT_EQ(parts, (std::vector<std::string>{"Quorvale scripting reference", "Getting started", "Calling commands",
                         "Helpers", "Commands", "Luau libraries", "The sandbox and limits", "The debugger",
                         "Events and tasks", "Plugins", "The example plugin", "Macros", "Examples"}));
    EXPECT_GT(groups.size(), 10u);
    EXPECT_TRUE(std::is_sorted(groups.begin(), groups.end()));
    std::vector<std::string> titles;
    for (const qv::script::Example& e : qv::script::Examples())
        titles.push_back(e.title + " (" + e.category + ")");
    EXPECT_EQ(examples, titles);

    // Every lua fence checks clean with our checker, the example plugin as a
    // plugin's main file; the examples are the last fences, unchanged.
    qv::test::TempFolder appData("qv_checker");
    qv::platform::SetDataFolderOverride(appData.Path());
    {
        qv::App app;
        app.demoSchool = qv::MakeDemoSchoolInfo();
        app.school = app.demoSchool;
        app.view = qv::MakeDemoReportSetView();
        app.RegisterCommands();
        app.InitScripting();
        qv::script::CheckContext script = qv::script::MakeCheckContext(*app.scripts.engine, false);
        qv::script::CheckContext plugin = qv::script::MakeCheckContext(*app.scripts.engine, true);
        std::vector<std::string> fences = LuaFences(markdown);
        ASSERT_EQ(fences.size(), 2 + qv::script::Examples().size());
        EXPECT_EQ(fences[1], qv::script::ExamplePluginSource());
        for (size_t i = 0; i < fences.size(); i++) {
            std::vector<qv::script::Diagnostic> found = qv::script::Check(fences[i], i == 1 ? plugin : script);
            EXPECT_TRUE(found.empty()) << fences[i] << "\nline " << found[0].line << ": " << found[0].message;
            if (i >= 2) {
                EXPECT_EQ(fences[i], qv::script::Examples()[i - 2].source);
                std::string name = (i - 1 < 10 ? "0" : "") + std::to_string(i - 1) + ".luau";
                qv::test::WriteWholeFile(out / "examples" / name, fences[i]);
            }
        }
    }
    qv::platform::SetDataFolderOverride({});

    // StyLua and Luau's compiler; the SDK's tool schema and ajv (tests/window/written_files_check.mjs).
    std::string tools = qv::Trim(Output(std::string(QV_SOURCE_DIR) + "/scripts/fetch-luau-tools 2>/dev/null"));
    std::string line = Output("node " + std::string(QV_SOURCE_DIR) + "/tests/window/written_files_check.mjs " + tools
        + " " + sdk + " " + out.string() + " 2>&1");
    qv::json::Value verdicts;
    ASSERT_TRUE(qv::json::Parse(qv::Trim(line), verdicts)) << line.substr(0, 500);
    EXPECT_EQ(verdicts.GetExact("fences").items.size(), 2 + qv::script::Examples().size());
    for (const qv::json::Value& v : verdicts.GetExact("fences").items)
        EXPECT_EQ(v.AsString(), "accept");
    EXPECT_EQ(verdicts.GetExact("examples").keys.size(), qv::script::Examples().size());
    for (size_t i = 0; i < verdicts.GetExact("examples").keys.size(); i++)
        EXPECT_EQ(verdicts.GetExact("examples").values[i].AsString(), "accept") << verdicts.GetExact("examples").keys[i];
    for (const qv::json::Value& tool : verdicts.GetExact("tools").items) {
        EXPECT_EQ(tool.GetExact("schema").AsString(), "ok") << tool.GetExact("name").AsString();
        EXPECT_EQ(tool.GetExact("ajv").AsString(), "ok") << tool.GetExact("name").AsString();
    }

    // jq reads it whole: one name and schema a line, the same as the bridge
    // lists at Files less its tools that aren't commands.
    const std::string listed = qv::Trim(Output("jq -c '.[] | [.name, .inputSchema]' " + (out / "commands.json").string()));
    std::vector<std::string> fromFile;
    for (std::string_view l : qv::SplitLines(listed))
        fromFile.emplace_back(l);
    EXPECT_EQ(fromFile.size(), verdicts.GetExact("tools").items.size());
    qv::json::Value report = RunClient("[]");
    std::vector<std::string> fromBridge, extra;
    std::set<std::string> inFile;
    for (const qv::json::Value& tool : verdicts.GetExact("tools").items)
        inFile.insert(tool.GetExact("name").AsString());
    for (const qv::json::Value& tool : report.GetExact("tools").items) {
        const std::string name = tool.GetExact("name").AsString();
        if (inFile.count(name))
            fromBridge.push_back("[" + qv::json::Quote(name) + "," + qv::json::ToText(tool.GetExact("inputSchema")) + "]");
        else
            extra.push_back(name);
    }
    EXPECT_EQ(fromBridge, fromFile);
    EXPECT_EQ(extra, std::vector<std::string>{"view_report"});
}

} // namespace
