// The AI access window in the whole program on the host with no window: its
// controls pressed as a user would press them, each change saved at once and
// applied to the local server. (Pressing by id reaches disabled items too:
// what is disabled is checked with real input in tests/window.)
#include <gtest/gtest.h>

#include <string>

#include "mcp/local_http_server.h"
#include "tests/app/app_driver.h"
#include "tests/mcp/raw_client.h"

namespace {

constexpr const char* kWindow = "AI access###aiaccess";

class AiAccessWindow : public qv::test::AppDriver {
protected:
    void SetUp() override
    {
        AppDriver::SetUp();
        port = qv::test::FreePort();
        ASSERT_TRUE(qv::test::WriteWholeFile(app.settingsPath, "mcp_access=0\nmcp_port=" + std::to_string(port) + "\n"));
        app.LoadSettings();
        Start(qv::SignInScreen::SignedIn);
        ASSERT_TRUE(app.RunCommand("window.ai_access", {}).ok);
        Frames(3);
        ASSERT_TRUE(qv::test::WindowShown(kWindow));
        contents = qv::test::ChildWindowName(kWindow, "##aiaccess");
        ASSERT_FALSE(contents.empty());
    }
    bool Listening() const { return app.mcp.server && app.mcp.server->running; }

    int port = 0;
    std::string contents;
    // Never the real desktop's settings, whatever is pressed.
    qv::test::ScopedEnv config{"XDG_CONFIG_HOME", (folder / "config").string().c_str()};
};

TEST_F(AiAccessWindow, EachControlIsSavedAndAppliedAtOnce)
{
    EXPECT_EQ(app.mcp.accessPort, port);

    // A token before access is on: made, saved, announced.
    Press(contents, {"New token"});
    const std::string first = app.settings.mcp_token;
    EXPECT_EQ(first.size(), 48u);
    EXPECT_NE(SavedSettings().find("mcp_token=" + first + "\n"), std::string::npos);
    EXPECT_EQ(app.mcp.message, "A new token: AI programs set up with the old one must be set up again (Claude Desktop "
                               "through the bridge needn't).");
    EXPECT_FALSE(Listening());

    Press(contents, {"Read"});
    EXPECT_EQ(app.settings.mcp_access, 1);
    EXPECT_NE(SavedSettings().find("mcp_access=1\n"), std::string::npos);
    EXPECT_TRUE(Listening());
    EXPECT_EQ(app.settings.mcp_token, first); // a stored token stays

    // A port the system hands out, so no other test's server holds it.
    int other = qv::test::FreePort();
    while (other == app.settings.mcp_port)
        other = qv::test::FreePort();
    app.mcp.accessPort = other;
    Frames(2);
    Press(contents, {"Use this port"});
    EXPECT_EQ(app.settings.mcp_port, other);
    EXPECT_NE(SavedSettings().find("mcp_port=" + std::to_string(other) + "\n"), std::string::npos);
    ASSERT_TRUE(Listening());
    EXPECT_EQ(app.mcp.server->port, other);

    // The Claude Code line goes on the clipboard whole, token and all.
    Press(contents, {"cc", "Copy"});
    EXPECT_EQ(app.statusText, "Copied.");
    EXPECT_EQ(std::string(ImGui::GetClipboardText()), "claude mcp add --transport http quorvale http://127.0.0.1:"
            + std::to_string(other) + "/mcp --header \"Authorization: Bearer " + first + "\"");
    Press(contents, {"other", "Copy"});
    EXPECT_EQ(std::string(ImGui::GetClipboardText()),
        "http://127.0.0.1:" + std::to_string(other) + "/mcp   Authorization: Bearer " + first);

    Press(contents, {"Show pupils' real names to AIs"});
    EXPECT_TRUE(app.settings.mcp_show_names);
    EXPECT_NE(SavedSettings().find("mcp_show_names=true\n"), std::string::npos) << SavedSettings();

    Press(contents, {"Off"});
    EXPECT_EQ(app.settings.mcp_access, 0);
    EXPECT_FALSE(Listening());
}

TEST_F(AiAccessWindow, TheLogClearsAndTheWindowClosesAndOpensWithTheSavedPort)
{
    qv::mcp::LogEntry entry;
    entry.call = "info_class";
    entry.result = "Class: Year 4 Oak";
    entry.ok = true;
    app.LogMcp(entry);
    Frames(2);
    Press(kWindow, {"Clear the log"});
    EXPECT_TRUE(app.mcp.log.empty());

    app.mcp.accessPort = 2000; // typed, never used
    Press(kWindow, {"Close"});
    EXPECT_FALSE(app.mcp.accessOpen);
    EXPECT_FALSE(qv::test::WindowShown(kWindow));
    ASSERT_TRUE(app.RunCommand("window.ai_access", {}).ok);
    EXPECT_EQ(app.mcp.accessPort, port);
}

} // namespace
