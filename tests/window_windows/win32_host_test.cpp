// The window host in this process: what it presents, what frame capture
// reads back through the staging texture, textures, waking, closing, and the
// window procedure's answers to drops, DPI and colour-scheme changes.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>
#include "imgui.h"
#include "platform/main_window.h"
#include "tests/support/host_frame.h"
#include "tests/support/support.h"
#include "tests/support/ui_context.h"
#include "win_session.h"

using namespace qvtest;
using qv::test::Near;
using qv::test::Rgb;

namespace {

constexpr const wchar_t* kClass = L"QuorvaleWindow";
constexpr const char* kTitle = "host test";

class Win32HostTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string problem = DisplayProblem();
        ASSERT_TRUE(problem.empty()) << problem;
        host = qv::MakeMainWindow();
        ASSERT_TRUE(host->Open(382, 432, kTitle));
        ASSERT_TRUE(host->StartGraphics());
        ui.emplace();
        ASSERT_TRUE(host->InitBackends());
        host->Show(false);
        window = WaitForTopWindow(kClass, L"host test", 10);
        ASSERT_NE(window, nullptr);
        RECT client{};
        GetClientRect(window, &client);
        clientW = client.right;
        clientH = client.bottom;
        host->DrainEvents();
    }
    void TearDown() override
    {
        // The tests' callbacks point at the test body's locals, gone by now,
        // and closing the window still sends messages that would call them.
        if (host)
            host->SetCallbacks({});
        if (ui) {
            host->ShutdownBackends();
            ui.reset();
        }
        if (host)
            host->Close();
    }

    void Frame(const float clear[4], const std::function<void(ImDrawList*)>& draw = {}, ImVec2 displaySize = {})
    {
        qv::test::DrawHostFrame(*host, clear, draw, displaySize);
    }
    // Draws the frame until the window shows it, told by one pixel known to
    // change (the desktop may show a flip-model frame only some presents
    // later; Wine does), and returns what the window shows.
    Picture ShowFrame(const float clear[4], int probeX, int probeY, Rgb probe,
        const std::function<void(ImDrawList*)>& draw = {}, ImVec2 displaySize = {})
    {
        Picture p;
        for (int i = 0; i < 100; i++) {
            Frame(clear, draw, displaySize);
            host->DrainEvents();
            Sleep(30);
            if (ReadClientPicture(window, p) && Near(p.At(probeX, probeY), probe))
                break;
        }
        return p;
    }

    std::unique_ptr<qv::MainWindow> host;
    std::optional<qv::test::UiContext> ui;
    HWND window = nullptr;
    int clientW = 0;
    int clientH = 0;
};

} // namespace

TEST_F(Win32HostTest, OpensAFixedSizeWindowCentredInTheWorkArea)
{
    RECT r{};
    GetWindowRect(window, &r);
    UINT dpi = GetDpiForSystem();
    EXPECT_EQ(r.right - r.left, int(382.0f * float(dpi) / 96.0f));
    EXPECT_EQ(r.bottom - r.top, int(432.0f * float(dpi) / 96.0f));
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(r.left, work.left + (work.right - work.left - (r.right - r.left)) / 2);
    EXPECT_EQ(r.top, work.top + (work.bottom - work.top - (r.bottom - r.top)) / 2);
    LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_TRUE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);

    host->SetResizable(true);
    style = GetWindowLongPtrW(window, GWL_STYLE);
    EXPECT_TRUE(style & WS_THICKFRAME);
    EXPECT_TRUE(style & WS_MAXIMIZEBOX);
}

TEST_F(Win32HostTest, TitlesAreSetFromUtf8)
{
    host->SetTitle("Zo\xC3\xAB \xE2\x80\x93 \xCE\xA9");
    wchar_t text[64] = {};
    GetWindowTextW(window, text, 64);
    EXPECT_STREQ(text, L"Zo\u00EB \u2013 \u03A9");
    // The title bar's colours: Windows before 11 refuses them, and that is no failure.
    host->SetDarkTitleBar(true);
    host->SetTitleBarColours(0x202020, 0xFFFFFF, 0x005FB8);
    EXPECT_TRUE(IsWindow(window));
}

TEST_F(Win32HostTest, PresentsTheDrawDataOverTheClearColour)
{
    const float clear[4] = {0, 0, 1, 1};
    Picture shown = ShowFrame(clear, 5, clientH - 5, {0, 0, 255});
    ASSERT_EQ(shown.w, clientW);
    ASSERT_EQ(shown.h, clientH);
    EXPECT_TRUE(Near(shown.At(5, 5), {255, 0, 0})) << "the bar, top left";
    EXPECT_TRUE(Near(shown.At(5, clientH - 5), {0, 0, 255})) << "clear, bottom left";
}

TEST_F(Win32HostTest, CaptureReadsTheFrameTopDownAsTheWindowShowsIt)
{
    Picture got;
    ASSERT_TRUE(host->BeginCapture(clientW, clientH, qv::test::KeepCapture(got, clientW, clientH)));
    const float clear[4] = {0, 1, 0, 1};
    Picture shown = ShowFrame(clear, 5, clientH - 5, {0, 255, 0});
    ASSERT_GE(got.pitch, clientW * 4);
    ASSERT_EQ(got.bytes.size(), size_t(got.pitch) * size_t(clientH));
    // Top row first: the bar is at the top.
    EXPECT_EQ(got.At(5, 5), (Rgb{255, 0, 0}));
    EXPECT_EQ(got.At(5, clientH - 5).g, 255);

    // Captured at the window's size it is shown one to one.
    ASSERT_EQ(shown.w, clientW);
    int differing = 0;
    for (int y = 0; y < clientH; y++)
        for (int x = 0; x < clientW; x++)
            differing += !Near(got.At(x, y), shown.At(x, y));
    EXPECT_EQ(differing, 0);
    host->EndCapture();
}

TEST_F(Win32HostTest, ACaptureOfAnotherShapeIsLetterboxedWithGreyBars)
{
    // Wider than the window: scaled to its width, bars above and below.
    const int w = clientW / 2, h = clientH / 8;
    Picture got;
    ASSERT_TRUE(host->BeginCapture(w, h, qv::test::KeepCapture(got, w, h)));
    const float clear[4] = {1, 1, 1, 1};
    float scale = float(clientW) / float(w);
    float top = (float(clientH) - float(h) * scale) / 2;
    const Rgb grey{31, 31, 33};
    Picture shown = ShowFrame(clear, clientW / 2, int(top / 2), grey, {}, ImVec2(float(w), float(h)));
    ASSERT_EQ(shown.w, clientW);
    ASSERT_EQ(got.w, w);
    EXPECT_EQ(got.At(5, 5).r, 255);         // the bar, top left of the picture
    EXPECT_EQ(got.At(w - 5, h - 5).b, 255); // clear, bottom right
    EXPECT_TRUE(Near(shown.At(clientW / 2, int(top / 2)), grey)) << "bar above";
    EXPECT_TRUE(Near(shown.At(clientW / 2, clientH - int(top / 2)), grey)) << "bar below";
    EXPECT_TRUE(Near(shown.At(int(10 * scale), int(top + 5 * scale)), {255, 0, 0})) << "the bar, scaled";
    EXPECT_TRUE(Near(shown.At(clientW - 10, int(top + float(h) * scale) - 5), {255, 255, 255})) << "clear, scaled";
    host->EndCapture();

    // After the capture the window shows frames directly again.
    shown = ShowFrame(clear, clientW / 2, int(top / 2), {255, 255, 255});
    ASSERT_EQ(shown.w, clientW);
    EXPECT_TRUE(Near(shown.At(clientW / 2, int(top / 2)), {255, 255, 255})) << "no bar once capture ends";
}

TEST_F(Win32HostTest, ACaptureTooLargeForTheDeviceIsRefused)
{
    bool called = false;
    EXPECT_FALSE(host->BeginCapture(1 << 20, 16, [&](const unsigned char*, int) { called = true; }));
    const float clear[4] = {0, 0, 0, 1};
    Frame(clear);
    EXPECT_FALSE(called);
}

TEST_F(Win32HostTest, TexturesDrawWithTheirFirstRowAtTheTop)
{
    // 2 x 2: red, green over blue, white.
    const unsigned char rgba[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    ImTextureID tex = host->CreateTexture(rgba, 2, 2);
    ASSERT_NE(tex, ImTextureID_Invalid);
    Picture got;
    ASSERT_TRUE(host->BeginCapture(clientW, clientH, qv::test::KeepCapture(got, clientW, clientH)));
    const float clear[4] = {0, 0, 0, 1};
    Frame(clear, [tex](ImDrawList* list) { list->AddImage(tex, ImVec2(100, 100), ImVec2(180, 180)); });
    host->EndCapture();
    // Filtering blends a little of the neighbours in.
    EXPECT_TRUE(Near(got.At(120, 120), {255, 0, 0}, 8)) << "top left";
    EXPECT_TRUE(Near(got.At(160, 120), {0, 255, 0}, 8)) << "top right";
    EXPECT_TRUE(Near(got.At(120, 160), {0, 0, 255}, 8)) << "bottom left";
    EXPECT_TRUE(Near(got.At(160, 160), {255, 255, 255}, 8)) << "bottom right";
    host->ReleaseTexture(tex);
    host->ReleaseTexture(tex); // a second release is ignored
    EXPECT_EQ(host->CreateTexture(rgba, 0, 2), ImTextureID_Invalid);
    EXPECT_EQ(host->CreateTexture(nullptr, 2, 2), ImTextureID_Invalid);
}

TEST_F(Win32HostTest, WakeFromAnotherThreadEndsTheWait)
{
    host->DrainEvents();
    std::thread other([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        host->Wake();
    });
    // A message sent by another program also ends a wait, yet leaves nothing
    // in the queue: wait again until the wake's message is there.
    qv::DrainResult pass;
    for (int i = 0; i < 50 && !pass.sawEvent; i++) {
        host->WaitEvents(10000);
        pass = host->DrainEvents();
    }
    other.join();
    EXPECT_TRUE(pass.sawEvent);
    EXPECT_FALSE(pass.quit);
}

TEST_F(Win32HostTest, CloseRequestsAskTheApplication)
{
    int asked = 0;
    bool allow = false;
    qv::WindowCallbacks callbacks;
    callbacks.closeRequested = [&] {
        asked++;
        return allow;
    };
    host->SetCallbacks(callbacks);

    // Refused: the window stays.
    PostMessageW(window, WM_CLOSE, 0, 0);
    qv::DrainResult pass = host->DrainEvents();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(pass.quit);
    EXPECT_TRUE(IsWindow(window));

    // Allowed, through the host's own request this time: the window goes and the loop ends.
    allow = true;
    host->RequestClose();
    pass = host->DrainEvents();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(pass.quit);
    EXPECT_FALSE(IsWindow(window));
    // Asking again once the window is gone does nothing.
    host->RequestClose();
    host->Wake();
    EXPECT_FALSE(host->DrainEvents().quit);
}

TEST_F(Win32HostTest, AnimationOfZeroSecondsMovesAtOnceAndCanEndMaximised)
{
    host->SetResizable(true);
    qv::HostRect to = host->CenteredRect(600, 500);
    host->AnimateTo(to, 0, false);
    EXPECT_FALSE(host->IsAnimating());
    EXPECT_EQ(host->WindowRect(), to);
    EXPECT_FALSE(host->IsMaximised());

    host->AnimateTo(host->CenteredRect(700, 560), 0, true);
    EXPECT_FALSE(host->IsAnimating());
    EXPECT_TRUE(host->IsMaximised());
    // The normal rectangle is the one the animation reached.
    EXPECT_EQ(host->NormalRect().w, host->CenteredRect(700, 560).w);

    // The whole work area at most.
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(host->CenteredRect(5000, 5000), (qv::HostRect{work.left, work.top, work.right - work.left, work.bottom - work.top}));
}

TEST_F(Win32HostTest, AnAnimationRunsOverItsDurationFrameByFrame)
{
    host->SetResizable(true);
    qv::HostRect from = host->WindowRect();
    qv::HostRect to = host->CenteredRect(700, 560);
    host->AnimateTo(to, 0.3f, false);
    EXPECT_TRUE(host->IsAnimating());
    EXPECT_EQ(host->WindowRect(), from); // nothing moves until a frame steps it
    const float clear[4] = {0, 0, 0, 1};
    for (int i = 0; i < 400 && host->IsAnimating(); i++) {
        Frame(clear);
        Sleep(5);
    }
    EXPECT_FALSE(host->IsAnimating());
    EXPECT_EQ(host->WindowRect(), to);
}

TEST_F(Win32HostTest, RestoreRectFallsBackWhenTheSavedOneIsOffEveryScreen)
{
    qv::WindowCallbacks callbacks;
    qv::WindowPlacement saved{{100, 50, 900, 700}, true};
    callbacks.savedPlacement = [&] { return saved; };
    host->SetCallbacks(callbacks);
    EXPECT_EQ(host->RestoreRect(), (qv::HostRect{100, 50, 900, 700}));
    EXPECT_TRUE(host->WasMaximised());

    qv::HostRect fallback = host->CenteredRect(1400, 900);
    saved.rect = {5000, 5000, 900, 700};
    EXPECT_EQ(host->RestoreRect(), fallback);
    saved.rect = {100, 50, 0, 700};
    EXPECT_EQ(host->RestoreRect(), fallback);
}

TEST_F(Win32HostTest, TheMinimumSizeFollowsWhichWindowShows)
{
    bool mainShown = false;
    qv::WindowCallbacks callbacks;
    callbacks.mainWindowShown = [&] { return mainShown; };
    host->SetCallbacks(callbacks);
    host->SetResizable(true);
    UINT dpi = GetDpiForWindow(window);
    auto shrink = [&] {
        SetWindowPos(window, nullptr, 0, 0, 100, 100, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
        return host->WindowRect();
    };
    qv::HostRect r = shrink();
    EXPECT_EQ(r.w, MulDiv(360, int(dpi), 96));
    EXPECT_EQ(r.h, MulDiv(420, int(dpi), 96));
    mainShown = true;
    r = shrink();
    EXPECT_EQ(r.w, MulDiv(800, int(dpi), 96));
    EXPECT_EQ(r.h, MulDiv(500, int(dpi), 96));
}

// Signing out goes from the main window, held to 800 x 500 at least, back
// to the smaller sign-in window in one move.
TEST_F(Win32HostTest, AMoveToTheSignInSizeIsNotHeldToTheMainWindowsMinimum)
{
    bool mainShown = true;
    qv::WindowCallbacks callbacks;
    callbacks.mainWindowShown = [&] { return mainShown; };
    host->SetCallbacks(callbacks);
    host->SetResizable(true);
    host->AnimateTo(host->CenteredRect(1000, 700), 0, false);
    ASSERT_EQ(host->WindowRect().w, host->CenteredRect(1000, 700).w);

    mainShown = false;
    host->SetResizable(false);
    qv::HostRect signIn = host->CenteredRect(664, 606);
    host->AnimateTo(signIn, 0, false);
    EXPECT_EQ(host->WindowRect(), signIn);
}

TEST_F(Win32HostTest, DroppedFilesReachTheApplicationAsUtf8WithTheirPoint)
{
    std::vector<std::string> got;
    float gotX = -1, gotY = -1;
    qv::WindowCallbacks callbacks;
    callbacks.filesDropped = [&](std::vector<std::string> files, float x, float y) {
        got = std::move(files);
        gotX = x;
        gotY = y;
    };
    host->SetCallbacks(callbacks);

    // A drop as the shell makes one: the header, then wide names each ended by a
    // null, and one more null at the end.
    const wchar_t names[] = L"C:\\pics\\Zo\u00EB.png\0C:\\pics\\b.jpg\0";
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + sizeof(names));
    ASSERT_NE(memory, nullptr);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->pt = POINT{40, 60};
    drop->fNC = FALSE;
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names, sizeof(names));
    GlobalUnlock(memory);
    PostMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
    host->DrainEvents();

    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], "C:\\pics\\Zo\xC3\xAB.png");
    EXPECT_EQ(got[1], "C:\\pics\\b.jpg");
    EXPECT_EQ(gotX, 40);
    EXPECT_EQ(gotY, 60);
}

TEST_F(Win32HostTest, DpiAndColourSchemeChangesReachTheApplication)
{
    int changes = 0;
    qv::WindowCallbacks callbacks;
    callbacks.themeChanged = [&] { changes++; };
    host->SetCallbacks(callbacks);

    RECT suggested{50, 40, 50 + 573, 40 + 648};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_FLOAT_EQ(host->DpiScale(), 1.5f);
    EXPECT_EQ(host->WindowRect(), (qv::HostRect{50, 40, 573, 648}));
    EXPECT_EQ(changes, 1);

    SendMessageW(window, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"immersivecolorset"));
    EXPECT_EQ(changes, 2);
    SendMessageW(window, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"Environment"));
    EXPECT_EQ(changes, 2);
    SendMessageW(window, WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
    EXPECT_EQ(changes, 3);
}

TEST_F(Win32HostTest, APlayingTutorialTakesTheMouseAndKeysFromTheInterface)
{
    bool takenOver = true;
    struct Input {
        qv::TakenInput kind;
        float x, y;
        int key;
    };
    std::vector<Input> inputs;
    qv::WindowCallbacks callbacks;
    callbacks.inputTakenOver = [&] { return takenOver; };
    callbacks.takenInput = [&](qv::TakenInput kind, float x, float y, int key) { inputs.push_back({kind, x, y, key}); };
    host->SetCallbacks(callbacks);

    SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(30, 40));
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(31, 41));
    SendMessageW(window, WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(SendMessageW(window, WM_CHAR, 'a', 0), 0);
    EXPECT_EQ(SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), 1);
    ASSERT_EQ(inputs.size(), 3u);
    EXPECT_EQ(inputs[0].kind, qv::TakenInput::MouseMove);
    EXPECT_EQ(inputs[0].x, 30);
    EXPECT_EQ(inputs[0].y, 40);
    EXPECT_EQ(inputs[1].kind, qv::TakenInput::OtherMouse);
    EXPECT_EQ(inputs[2].kind, qv::TakenInput::Key);
    EXPECT_EQ(inputs[2].key, 'A');
    // The interface saw none of it.
    host->BeginFrame();
    ImGui::NewFrame();
    EXPECT_EQ(ImGui::GetIO().InputQueueCharacters.Size, 0);
    EXPECT_FALSE(ImGui::IsKeyDown(ImGuiKey_A));
    ImGui::EndFrame();

    // Once it ends, input goes to the interface again.
    takenOver = false;
    SendMessageW(window, WM_CHAR, 'b', 0);
    EXPECT_EQ(inputs.size(), 3u);
    host->BeginFrame();
    ImGui::NewFrame();
    EXPECT_EQ(ImGui::GetIO().InputQueueCharacters.Size, 1);
    ImGui::EndFrame();
}

// A drag let go in the same moment as its last move, all queued before a
// frame drains them (a quick hand, or a frame slowed by a loaded machine):
// the window lands where the button was let go, not where the move before
// it left it.
TEST_F(Win32HostTest, AWindowDraggedAndLetGoAtOnceLandsWhereItWasLetGo)
{
    qv::test::MovableWindowFrame f = qv::test::DrawMovableWindowFrame(*host);
    PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(150, 105));
    qv::test::DrawMovableWindowFrame(*host);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 105));
    PostMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(250, 185));
    PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(250, 185));
    for (int i = 0; i < 6; i++)
        f = qv::test::DrawMovableWindowFrame(*host);
    EXPECT_FALSE(f.down) << "the release was kept for ever";
    EXPECT_EQ(f.pos.x, 150);
    EXPECT_EQ(f.pos.y, 180);
}
