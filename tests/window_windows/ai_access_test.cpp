// The AI access window in the real program under Wine: opened from the
// command palette over the demonstration school while the program listens,
// drawn through Direct3D 11 with the Windows interface font (its bullets
// included), kept as a screenshot.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "mcp/local_http_server.h"
#include "program_session.h"
#include "tests/mcp/raw_client.h"
#include "tests/support/pictures.h"

using namespace qvtest;
using qv::test::ChangedPixels;

namespace {

using AiAccessTest = ProgramTest;

} // namespace

TEST_F(AiAccessTest, TheWindowOpensFromThePaletteWhileTheProgramListens)
{
    const int port = qv::test::FreePort();
    const std::string token = "0123456789abcdef0123456789abcdef0123456789abcdef";
    std::filesystem::create_directories(Data() / "Settings");
    ASSERT_TRUE(qv::test::WriteWholeFile(Data() / "Settings" / "settings.ini",
        "mcp_access=1\nmcp_port=" + std::to_string(port) + "\nmcp_token=" + token + "\n"));
    Child quorvale;
    HWND window = StartAndDraw(quorvale);
    ASSERT_NE(window, nullptr) << Output();
    const float scale = float(GetDpiForSystem()) / 96.0f;
    ASSERT_NE(OpenDemonstrationSchool(window), nullptr) << Output();
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return p.w > int(382 * scale); }));
    const Picture main = Shot(window, "windows_ai_access_before");

    int status = 0;
    std::string body, error;
    ASSERT_TRUE(qv::platform::PostToLocalServer(port, "/mcp", {{"Authorization", "Bearer " + token}},
        "{\"jsonrpc\":\"2.0\",\"id\":0,\"method\":\"ping\"}", status, body, error))
        << error;
    EXPECT_EQ(status, 200);

    // A chord can be lost under Wine on a loaded machine: sent again until the palette shows.
    bool palette = false;
    for (int i = 0; i < 3 && !palette; i++) {
        ASSERT_TRUE(PressKeys(window, {VK_LCONTROL, VK_LSHIFT, 'P'}));
        palette = qv::test::WaitForPicture(Reader(window), Pause,
            [&](const Picture& p) { return ChangedPixels(main, p) > 2000; }, 60);
    }
    ASSERT_TRUE(palette) << "no palette";
    const Picture opened = Shot(window, "windows_ai_access_palette");
    ASSERT_TRUE(TypeText(window, L"window.ai_access"));
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return ChangedPixels(opened, p) > 50; }));
    Shot(window, "windows_ai_access_palette_typed");
    // The window covers much of the main window (Enter sent again should it be lost).
    bool shown = false;
    for (int i = 0; i < 3 && !shown; i++) {
        ASSERT_TRUE(PressKeys(window, {VK_RETURN}));
        shown = qv::test::WaitForPicture(Reader(window), Pause,
            [&](const Picture& p) { return ChangedPixels(main, p) > main.w * main.h / 8; }, 60);
    }
    ASSERT_TRUE(shown) << "no AI access window";
    Shot(window, "windows_ai_access");

    ASSERT_TRUE(PostMessageW(window, WM_CLOSE, 0, 0));
    EXPECT_EQ(quorvale.Wait(60), 0) << Output();
}
