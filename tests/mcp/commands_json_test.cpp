// The written list of commands as tools: one object a line, window commands
// left out, and the same names and schemas the bridge lists at Files.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/json.h"
#include "mcp/commands_json.h"
#include "mcp/protocol_server.h"
#include "tests/mcp/mcp_test_commands.h"

using qv::json::Value;

// The text is read twice, whole and line by line, and each tool is then set beside the tool at the
// same place in the bridge's list, so order counts as well as content.
TEST(CommandsJson, OneToolALineAsTheBridgeListsThemAtFiles)
{
    qv::test::TestCommands commands;
    qv::mcp::Server server{&commands.registry, "quorvale", "Quorvale", "0.1.0"};
    server.level = qv::mcp::LevelFiles;
    std::string text = qv::mcp::CommandsJson(commands.registry);
    ASSERT_EQ(text.rfind("[\n", 0), 0u);
    ASSERT_GE(text.size(), 4u);
    EXPECT_EQ(text.substr(text.size() - 3), "\n]\n");

    Value whole;
    ASSERT_TRUE(qv::json::Parse(text, whole));
    // Two characters go at the front and three at the end, five in all, which leaves the object
    // lines joined by a comma and a line feed.
    std::istringstream lines(text.substr(2, text.size() - 5));
    std::string line;
    size_t n = 0;
    Value listed = server.ListTools();
    for (const Value& tool : whole.items) {
        ASSERT_TRUE(std::getline(lines, line));
        // The comma belongs to the array, so it's taken off before the line is parsed alone; the
        // last line has none.
        if (n + 1 < whole.items.size()) {
            ASSERT_EQ(line.back(), ',') << line;
            line.pop_back();
        }
        Value one;
        ASSERT_TRUE(qv::json::Parse(line, one)) << line;
        std::string written, again;
        qv::json::Write(written, one);
        EXPECT_EQ(written, line) << "no spaces between tokens";
        qv::json::Write(again, tool);
        EXPECT_EQ(again, line);

        // This stops the test before an index past the end of the bridge's list.
        ASSERT_LT(n, listed.items.size());
        const Value& bridge = listed.items[n++];
        EXPECT_EQ(tool.GetString("name"), bridge.GetString("name"));
        EXPECT_EQ(tool.GetString("title"), bridge.GetString("title"));
        EXPECT_EQ(tool.GetString("description"), bridge.GetString("description"));
        std::string a, b;
        qv::json::Write(a, tool.GetExact("inputSchema"));
        qv::json::Write(b, bridge.GetExact("inputSchema"));
        EXPECT_EQ(a, b) << tool.GetString("name");
        bool question = bridge.GetExact("annotations").GetExact("readOnlyHint").AsString() == "true";
        if (question) {
            EXPECT_EQ(tool.GetExact("annotations").GetExact("readOnlyHint").AsString(), "true");
        } else {
            // The key must be missing altogether for a command that changes something, not present
            // with false.
            EXPECT_EQ(tool.FindExact("annotations"), nullptr) << tool.GetString("name");
        }
    }
    // The pairs match from the front, so the bridge's extras can only come after the commands.
    EXPECT_EQ(n, listed.items.size() - server.tools.size()) << "the bridge's extra tools aren't commands";
    for (const qv::cmd::Command& c : commands.registry.commands) {
        if (c.opensWindow) {
            // The quotes keep a name that is part of a longer one from matching.
            EXPECT_EQ(text.find("\"" + qv::mcp::ToolName(c.name) + "\""), std::string::npos) << c.name;
        }
    }

    EXPECT_EQ(qv::mcp::CommandsJson(qv::cmd::Registry()), "[\n\n]\n");
}
