// Every command as outside callers see it: its words, flags and parameter
// schema, compared with a checked-in file. Run with QV_UPDATE_EXPECTED=1 to
// write the file afresh after a deliberate change, and read the difference.
#include "tests/commands/app/command_fixture.h"

#include <cstdlib>

#include "commands/param_schema.h"
#include "core/json.h"

using qv::test::CommandTest;

namespace {

std::string Describe(const qv::cmd::Registry& registry)
{
    std::string out;
    for (const qv::cmd::Command& c : registry.commands) {
        std::string flags;
        if (c.readOnly) flags += " read-only";
        if (c.recordable) flags += " recordable";
        if (c.opensWindow) flags += " opens-window";
        out += c.name + "\n";
        out += "  title: " + c.title + "\n";
        if (!c.shortcut.empty())
            out += "  shortcut: " + c.shortcut + "\n";
        out += "  flags:" + (flags.empty() ? std::string(" none") : flags) + "\n";
        out += "  description: " + c.description + "\n";
        out += "  schema: " + qv::cmd::ParamSchema(c.params) + "\n\n";
    }
    return out;
}

} // namespace

TEST_F(CommandTest, EveryCommandMatchesTheExpectedSchemaFile)
{
    std::filesystem::path file = qv::test::FixturePath("commands/commands.txt");
    std::string described = Describe(app.commands);
    if (const char* update = std::getenv("QV_UPDATE_EXPECTED"); update && *update == '1') {
        ASSERT_TRUE(qv::test::WriteWholeFile(file, described));
        GTEST_SKIP() << "wrote " << file.string();
    }
    std::string expected = qv::test::FileText(file);
    ASSERT_FALSE(expected.empty()) << file.string() << " is missing: run with QV_UPDATE_EXPECTED=1";
    EXPECT_EQ(described, expected);

    for (const qv::cmd::Command& c : app.commands.commands) {
        qv::json::Value schema;
        EXPECT_TRUE(qv::json::Parse(qv::cmd::ParamSchema(c.params), schema)) << c.name;
    }
}
