// The real program asked by its environment to write the scripting reference,
// commands.json and the examples' check, read with tools not ours: cmark,
// StyLua, Luau's own compiler, jq, the MCP SDK's tool schema and ajv, and our
// checker; the list equals the bridge's as the SDK client reads it. Then a
// macro recorded at the keyboard and played by an assistant, and the example
// scripts run by the official MCP SDK client and read back through the bridge.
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
#include "bridge_call.h"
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

// Runs an example collecting what it prints, then writes that into pupil
// 24's Religious Education (the example's own undo step takes it back too),
// where the bridge reads it. The body sits in a function: some examples return.
std::string Collected(size_t n)
{
    return "local printed = {} local function print(...) local t = table.pack(...) for i = 1, t.n do "
           "t[i] = tostring(t[i]) end table.insert(printed, table.concat(t, \"\\t\")) end local function body()\n"
        + qv::script::Examples()[n - 1].source + "end body() report.section.set_text{ pupil = 24, section = 4, text = \"Example "
        + std::to_string(n) + "\\n\" .. table.concat(printed, \"\\n\") }\n";
}

// The markup info_report gives of a section.
std::string Markup(const std::string& info)
{
    size_t start = info.find("markup: "), end = info.rfind("\nreads: ");
    return start == std::string::npos || end == std::string::npos ? "" : info.substr(start + 8, end - start - 8);
}

TEST_F(ScriptingFilesProgram, MacrosAndExamplesThroughTheSdkClient)
{
    for (size_t n = 1; n <= qv::script::Examples().size(); n++)
        ASSERT_TRUE(qv::test::WriteWholeFile(dir / "data/Settings/scripts" / (std::to_string(n) + ".luau"), Collected(n)));
    sdk = qv::Trim(Output(std::string(QV_SOURCE_DIR) + "/scripts/fetch-mcp-sdk 2>/dev/null"));
    ASSERT_TRUE(qv::test::WriteWholeFile(dir / "data/Settings/settings.ini",
        BridgeSettings(3) + "mcp_show_names=true\n" + CheckedToday()));
    ASSERT_TRUE(Start(program, {"-demo"}));
    const unsigned long window = WaitForWindow(screen.Display(), std::string(kTitle) + " - Demonstration school - Logged in as hbramwell", 60);
    ASSERT_NE(window, 0u) << Stderr();
    ASSERT_TRUE(Until([&] { return !BridgeTool("info_class").empty(); }, 60)) << Stderr();
    auto call = [&](const std::string& tool, const std::string& arguments = "{}") {
        return ToolText(bridgePort, bridgeToken, 1, tool, arguments);
    };
    auto selected = [&] {
        std::string info = call("info_class");
        size_t at = info.find("Selected: ");
        return at == std::string::npos ? "" : info.substr(at, info.find('\n', at) - at);
    };
    auto output = [&] { return Markup(call("info_report", "{\"pupil\":24,\"section\":4}")); };
    auto state = [&](int pupil, int section) {
        const std::string info = call("info_pupil", "{\"pupil\":" + std::to_string(pupil) + "}"); // the lines point into it
        std::vector<std::string_view> lines = qv::SplitLines(info);
        return section < int(lines.size()) ? std::string(lines[size_t(section)]) : "";
    };

    // The assistant records, the teacher works at the keyboard: what an
    // assistant runs itself is never recorded, so its own pupil_next adds nothing.
    std::vector<qv::json::Value> calls = RunClient("[{\"name\":\"macro_record\"},{\"name\":\"pupil_next\"},{\"name\":\"pupil_previous\"}]").GetExact("calls").items;
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].GetExact("text").AsString(), "Recording: everything you do is written down as commands until you stop.");
    ASSERT_EQ(selected(), "Selected: pupil 1, section 1");
    for (int pupil : {2, 3}) {
        ASSERT_TRUE(PressKeys(screen.Display(), window, {0xffe3, 0xff56})); // Ctrl+PgDn
        ASSERT_TRUE(Until([&] { return selected() == "Selected: pupil " + std::to_string(pupil) + ", section 1"; }, 30));
    }
    // Lucy's (pupil 3) English is only started; the palette finishes it.
    ASSERT_FALSE(call("section_select", "{\"section\":2}").empty());
    ASSERT_TRUE(Until([&] { return selected() == "Selected: pupil 3, section 2"; }, 30));
    EXPECT_EQ(state(3, 2), "2 English: started, none, 38 words");
    Picture before = qv::test::SteadyPicture(Reader(window), Pause);
    ASSERT_TRUE(PressKeys(screen.Display(), window, {0xffe3, 0xffe1, 'p'}));
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return p.bytes != before.bytes; }));
    // The palette takes the typing once it has drawn, and Enter once the list shows what was typed.
    before = qv::test::SteadyPicture(Reader(window), Pause);
    ASSERT_TRUE(TypeText(screen.Display(), window, "Mark section finished"));
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return p.bytes != before.bytes; }));
    qv::test::SteadyPicture(Reader(window), Pause);
    ASSERT_TRUE(PressKeys(screen.Display(), window, {0xff0d}));
    ASSERT_TRUE(Until([&] { return state(3, 2) == "2 English: finished, none, 38 words"; }, 30)) << state(3, 2);

    // Played back from pupil 3's Religious Education: on to pupil 5's,
    // which is only started; one undo takes it back.
    ASSERT_FALSE(call("section_select", "{\"section\":4}").empty());
    ASSERT_TRUE(Until([&] { return selected() == "Selected: pupil 3, section 4"; }, 30));
    calls = RunClient("[{\"name\":\"macro_stop\"},{\"name\":\"macro_play\"},"
                      "{\"name\":\"info_pupil\",\"arguments\":{\"pupil\":5}},{\"name\":\"edit_undo\"},"
                      "{\"name\":\"info_pupil\",\"arguments\":{\"pupil\":5}},"
                      "{\"name\":\"macro_play\",\"arguments\":{\"path\":\"../x\"}}]").GetExact("calls").items;
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].GetExact("text").AsString(), "3 commands recorded.");
    EXPECT_EQ(calls[1].GetExact("isError").AsString(), "false") << calls[1].GetExact("text").AsString();
    EXPECT_NE(calls[2].GetExact("text").AsString().find("4 Religious Education: finished"), std::string::npos) << calls[2].GetExact("text").AsString();
    EXPECT_EQ(calls[3].GetExact("isError").AsString(), "false") << calls[3].GetExact("text").AsString();
    EXPECT_NE(calls[4].GetExact("text").AsString().find("4 Religious Education: started"), std::string::npos) << calls[4].GetExact("text").AsString();
    EXPECT_EQ(calls[5].GetExact("isError").AsString(), "true");

    // The examples, each run as the assistant asks once the last has written its output.
    std::string last = output();
    auto run = [&](size_t n) {
        std::vector<qv::json::Value> ran = RunClient("[{\"name\":\"script_run\",\"arguments\":{\"path\":\""
            + std::to_string(n) + ".luau\"}}]").GetExact("calls").items;
        EXPECT_EQ(ran.size() == 1 ? ran[0].GetExact("text").AsString() : "", "Running " + std::to_string(n) + ".luau.");
        EXPECT_TRUE(Until([&] { return output() != last && output().starts_with("Example " + std::to_string(n) + "\n"); }, 30))
            << n << ": " << output() << Stderr();
        last = output();
        return last.substr(last.find('\n') + 1);
    };
    // 2: every pupil as the demonstration school has them.
    std::string want;
    const qv::ReportSetView demo = qv::MakeDemoReportSetView();
    for (size_t n = 0; n < demo.pupils.size(); n++) {
        const qv::ReportPupil& p = demo.pupils[n];
        want += std::to_string(n + 1) + ". " + (p.knownAs.empty() ? p.forename : p.knownAs) + " " + p.surname + " ("
            + (p.gender == 0 ? "he" : p.gender == 1 ? "she" : "they") + ")  " + p.upn + (n + 1 < demo.pupils.size() ? "\n" : "");
    }
    EXPECT_EQ(run(2), want);
    // 5: the sections the demonstration school hasn't started, but the one
    // the runs write into, which 2's output started.
    auto unstarted = [&](size_t row, size_t section) {
        return demo.rows[row].sections[section].state == qv::SectionState::Empty && !(row == 23 && section == 3);
    };
    want.clear();
    int toStart = 0;
    for (size_t r = 0; r < demo.pupils.size(); r++)
        for (size_t s = 0; s < demo.rows[r].sections.size(); s++)
            if (unstarted(r, s)) {
                const qv::ReportPupil& p = demo.pupils[r];
                want += (p.knownAs.empty() ? p.forename : p.knownAs) + " " + p.surname + ": "
                    + demo.LayoutForRow(int(r)).sections[s].title + "\n";
                toStart++;
            }
    ASSERT_GT(toStart, 0);
    EXPECT_EQ(run(5), want + std::to_string(toStart) + " sections to start.");
    // 3 selects pupil 1 three ways.
    ASSERT_FALSE(call("pupil_select", "{\"pupil\":5}").empty());
    std::string printed = run(3);
    EXPECT_TRUE(printed.starts_with("Selected ")) << printed;
    EXPECT_NE(printed.find("\nAs expected: "), std::string::npos) << printed;
    EXPECT_EQ(selected(), "Selected: pupil 1, section 1");
    // 11 goes on to Hannah's Mathematics, the first not finished.
    EXPECT_EQ(run(11), "Hannah: Mathematics");
    EXPECT_EQ(selected(), "Selected: pupil 1, section 3");
    // 9 finishes the one section of 40 words or more (Hannah's Mathematics, made so); one undo takes it back.
    std::string long_text;
    for (int i = 0; i < 45; i++)
        long_text += i ? " word" : "Word";
    ASSERT_FALSE(call("section_set_text", "{\"pupil\":1,\"section\":3,\"text\":\"" + long_text + "\"}").empty());
    ASSERT_EQ(state(1, 3), "3 Mathematics: started, none, 45 words");
    std::string beforeNine = last;
    EXPECT_EQ(run(9), "1 sections marked finished.");
    EXPECT_EQ(state(1, 3), "3 Mathematics: finished, none, 45 words");
    EXPECT_FALSE(call("edit_undo").empty());
    EXPECT_EQ(state(1, 3), "3 Mathematics: started, none, 45 words");
    EXPECT_EQ(output(), beforeNine);
    last = beforeNine;
    // 10 adds the closing sentence to every pupil, read as each; one undo takes all of it.
    const std::string science = Markup(call("info_report", "{\"pupil\":1,\"section\":5}"));
    EXPECT_EQ(run(10), "Added to 24 reports. Undo takes it all away again.");
    const std::string added = Markup(call("info_report", "{\"pupil\":1,\"section\":5}"));
    EXPECT_TRUE(added.starts_with(science) && added.ends_with("[He/She] should be very proud of [his/her] year.")) << added;
    // Ben's Science was empty: the sentence opens it, so it reads with his name.
    EXPECT_EQ(call("info_report", "{\"pupil\":2,\"section\":5}"),
        "markup: [He/She] should be very proud of [his/her] year.\nreads: Ben should be very proud of his year.");
    call("edit_undo");
    EXPECT_EQ(Markup(call("info_report", "{\"pupil\":1,\"section\":5}")), science);
    EXPECT_EQ(output(), beforeNine);
    last = beforeNine;
    // Once every section is started 5 says so; once every one is finished
    // 11 says that, and the selection stays where it was.
    auto at = [](size_t r, size_t s) {
        return "{\"pupil\":" + std::to_string(r + 1) + ",\"section\":" + std::to_string(s + 1);
    };
    for (size_t r = 0; r < demo.pupils.size(); r++)
        for (size_t s = 0; s < demo.rows[r].sections.size(); s++)
            if (unstarted(r, s)) {
                ASSERT_FALSE(call("section_set_text", at(r, s) + ",\"text\":\"Begun.\"}").empty());
            }
    EXPECT_EQ(run(5), "Everything has been started.");
    for (size_t r = 0; r < demo.pupils.size(); r++)
        for (size_t s = 0; s < demo.rows[r].sections.size(); s++)
            ASSERT_FALSE(call("section_finish", at(r, s) + "}").empty());
    const std::string where = selected();
    EXPECT_EQ(run(11), "Everything is finished.");
    EXPECT_EQ(selected(), where);
    // 15, 16 and 17 leave a task and handlers running, which script_stop ends.
    for (size_t n : {15, 16, 17}) {
        run(n);
        calls = RunClient("[{\"name\":\"script_stop\"}]").GetExact("calls").items;
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].GetExact("text").AsString(), "Stopped.") << n;
    }
}

} // namespace
