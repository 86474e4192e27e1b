// "Add to Claude Desktop" on real files: in a folder of the test's own on
// Linux, and under Wine in the prefix's roaming and local folders (made for
// the test and removed afterwards).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "core/file_names.h"
#include "core/json.h"
#include "mcp/client_config.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "tests/commands/app/command_fixture.h"

namespace {

namespace fs = std::filesystem;

const std::string kAdvice = "Quit Claude Desktop completely (from its icon by the clock) and start it again to use it.";

class ClaudeDesktop : public qv::test::CommandTest {
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
#ifdef _WIN32
        // The prefix's own folders: an ordinary install's and a packaged one's.
        const fs::path roaming = qv::platform::KnownFolderPath(qv::platform::KnownFolder::RoamingAppData);
        const fs::path local = qv::platform::KnownFolderPath(qv::platform::KnownFolder::LocalAppData);
        const fs::path package = local / "Packages" / "Claude_qvtest";
        for (const fs::path& folder : {roaming / "Claude", package})
            if (fs::exists(folder))
                GTEST_SKIP() << folder.string() << " is there already";
        // Whatever the test makes goes again: Packages too, when it wasn't there.
        made = {roaming / "Claude", fs::exists(local / "Packages") ? package : local / "Packages"};
        fs::create_directories(made[0]);
        fs::create_directories(package / "LocalCache/Roaming/Claude");
#else
        config.emplace("XDG_CONFIG_HOME", qv::Utf8FromPath(data / "config").c_str());
#endif
        app.startOptions.location = 4;
        app.startOptions.locationFolder = "/srv/qv data";
        files = qv::mcp::FindClaudeDesktopConfigs();
    }
    void TearDown() override
    {
        std::error_code ec;
        for (const fs::path& folder : made)
            fs::remove_all(folder, ec);
        CommandTest::TearDown();
    }
    static fs::path Backup(const fs::path& file) { return fs::path(file) += ".before-quorvale.json"; }

    std::optional<qv::test::ScopedEnv> config;
    std::vector<fs::path> made;
    std::vector<fs::path> files;
};

TEST_F(ClaudeDesktop, EachFileGetsTheEntryAndAPressWithNothingToDoTouchesNothing)
{
    ASSERT_FALSE(files.empty());
#ifdef _WIN32
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], made[0] / "claude_desktop_config.json");
#else
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0], data / "config/Claude/claude_desktop_config.json");
#endif
    // The last file holds a setting of its own (and a secret of another server's).
    const std::string old = "{\"theme\":\"dark\",\"mcpServers\":{\"other\":{\"env\":{\"KEY\":\"s3cret\"}}}}";
    ASSERT_TRUE(qv::test::WriteWholeFile(files.back(), old));

    app.AddToClaudeDesktop();
    std::string expected;
    for (size_t i = 0; i < files.size(); i++)
        expected += "Added \"quorvale\" in Claude Desktop's settings. ";
    EXPECT_EQ(app.mcp.message, expected + kAdvice);
    for (const fs::path& file : files) {
        qv::json::Value document;
        ASSERT_TRUE(qv::json::Parse(qv::test::FileText(file), document)) << file;
        const qv::json::Value& entry = document.GetExact("mcpServers").GetExact("quorvale");
        EXPECT_EQ(entry.GetExact("command").AsString(), qv::Utf8FromPath(qv::platform::ExePath()));
        EXPECT_EQ(qv::json::ToText(entry.GetExact("args")), "[\"--mcp\",\"--data-dir\",\"/srv/qv data\"]");
#ifndef _WIN32
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
#endif
    }
    // The file that was there kept its setting first, and its old self beside it.
    EXPECT_TRUE(qv::test::FileText(files.back()).starts_with("{\n  \"theme\": \"dark\",\n  \"mcpServers\": {\n    \"other\""));
    EXPECT_EQ(qv::test::FileText(Backup(files.back())), old);
#ifndef _WIN32
    EXPECT_EQ(fs::status(Backup(files.back())).permissions() & fs::perms::all,
        fs::perms::owner_read | fs::perms::owner_write);
#endif
    // A file that wasn't there has no backup.
    if (files.size() > 1) {
        EXPECT_FALSE(fs::exists(Backup(files[0])));
    }

    // Again: nothing to do, nothing written.
    std::vector<fs::file_time_type> times;
    std::vector<std::string> texts;
    for (const fs::path& file : files) {
        times.push_back(fs::last_write_time(file));
        texts.push_back(qv::test::FileText(file));
    }
    fs::remove(Backup(files.back()));
    app.AddToClaudeDesktop();
    expected.clear();
    for (size_t i = 0; i < files.size(); i++)
        expected += "Already set up: \"quorvale\" in Claude Desktop's settings. ";
    EXPECT_EQ(app.mcp.message, expected + kAdvice);
    for (size_t i = 0; i < files.size(); i++) {
        EXPECT_EQ(fs::last_write_time(files[i]), times[i]);
        EXPECT_EQ(qv::test::FileText(files[i]), texts[i]);
        EXPECT_FALSE(fs::exists(Backup(files[i])));
    }
}

TEST_F(ClaudeDesktop, AFileThatCantBeUsedIsLeftAloneAndSaidSo)
{
    ASSERT_FALSE(files.empty());
    const fs::path& file = files.back();
    const std::string shown = qv::Utf8FromPath(file);
    ASSERT_TRUE(qv::test::WriteWholeFile(file, "[1]"));
    app.AddToClaudeDesktop();
    std::string before = files.size() > 1 ? "Added \"quorvale\" in Claude Desktop's settings. " : "";
    // The advice to restart comes only when some file has the entry.
    EXPECT_EQ(app.mcp.message, before + "Claude Desktop's settings file isn't a JSON object, so it was left alone. (" + shown
            + ")" + (files.size() > 1 ? " " + kAdvice : ""));
    EXPECT_EQ(qv::test::FileText(file), "[1]");
    EXPECT_FALSE(fs::exists(Backup(file)));

    // A folder in the file's place can't be read.
    fs::remove(file);
    fs::create_directories(file);
    for (size_t i = 0; i + 1 < files.size(); i++)
        fs::remove(files[i]);
    app.AddToClaudeDesktop();
    EXPECT_EQ(app.mcp.message, before + "Couldn't read " + shown + "." + (files.size() > 1 ? " " + kAdvice : ""));
}

} // namespace
