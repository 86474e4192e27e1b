// The window host in this process, on a virtual X screen: what it presents,
// what frame capture reads back, textures, waking and closing.
#include <SDL.h>
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>
#include "imgui.h"
#include "platform/key_state.h"
#include "platform/main_window.h"
#include "platform/modal_frames.h"
#include "platform/own_file_chooser.h"
#include "tests/support/host_frame.h"
#include "tests/support/support.h"
#include "tests/support/ui_context.h"
#include "x_session.h"

using namespace qvtest;
using qv::test::Near;
using qv::test::Rgb;

namespace {

constexpr const char* kTitle = "host test";

class SdlHostTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        screen = new XScreen;
        ASSERT_TRUE(screen->Start());
        display = new qv::test::ScopedEnv("DISPLAY", screen->Display().c_str());
        software = new qv::test::ScopedEnv("LIBGL_ALWAYS_SOFTWARE", "1");
    }
    static void TearDownTestSuite()
    {
        delete software;
        delete display;
        delete screen;
        software = display = nullptr;
        screen = nullptr;
    }
    void SetUp() override
    {
        host = qv::MakeMainWindow();
        ASSERT_TRUE(host->Open(382, 432, kTitle));
        ASSERT_TRUE(host->StartGraphics());
        ui.emplace();
        ASSERT_TRUE(host->InitBackends());
        host->Show(false);
        window = WaitForWindow(screen->Display(), kTitle, 10);
        ASSERT_NE(window, 0u);
    }
    void TearDown() override
    {
        if (ui) {
            host->ShutdownBackends();
            ui.reset();
        }
        host->Close();
    }

    void Frame(const float clear[4], const std::function<void(ImDrawList*)>& draw = {}, ImVec2 displaySize = {})
    {
        qv::test::DrawHostFrame(*host, clear, draw, displaySize);
    }
    // Until SDL's queue holds an event of that type, sent from outside and
    // not yet drained.
    static bool WaitQueued(Uint32 type)
    {
        for (int i = 0; i < 1000; i++) {
            SDL_PumpEvents();
            if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, type, type) > 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    static XScreen* screen;
    static qv::test::ScopedEnv* display;
    static qv::test::ScopedEnv* software;
    std::unique_ptr<qv::MainWindow> host;
    std::optional<qv::test::UiContext> ui;
    unsigned long window = 0;
};
XScreen* SdlHostTest::screen = nullptr;
qv::test::ScopedEnv* SdlHostTest::display = nullptr;
qv::test::ScopedEnv* SdlHostTest::software = nullptr;

} // namespace

TEST_F(SdlHostTest, PresentsTheDrawDataOverTheClearColour)
{
    const float clear[4] = {0, 0, 1, 1};
    Frame(clear);
    Picture shown;
    ASSERT_TRUE(ReadWindowPicture(screen->Display(), window, shown));
    ASSERT_EQ(shown.w, 382);
    ASSERT_EQ(shown.h, 432);
    EXPECT_TRUE(Near(shown.At(5, 5), {255, 0, 0})) << "the bar, top left";
    EXPECT_TRUE(Near(shown.At(5, 425), {0, 0, 255})) << "clear, bottom left";
}

TEST_F(SdlHostTest, CaptureReadsTheFrameTopDownAsTheWindowShowsIt)
{
    Picture got;
    ASSERT_TRUE(host->BeginCapture(382, 432, qv::test::KeepCapture(got, 382, 432)));
    const float clear[4] = {0, 1, 0, 1};
    Frame(clear);
    ASSERT_EQ(got.pitch, 382 * 4);
    // Top row first: the bar is at the top.
    EXPECT_EQ(got.At(5, 5), (Rgb{255, 0, 0}));
    EXPECT_EQ(got.At(5, 425).g, 255);

    // Captured at the window's size it is shown one to one: the X server
    // holds the very same pixels.
    Picture shown;
    ASSERT_TRUE(ReadWindowPicture(screen->Display(), window, shown));
    int differing = 0;
    for (int y = 0; y < 432; y++)
        for (int x = 0; x < 382; x++)
            differing += got.At(x, y) != shown.At(x, y);
    EXPECT_EQ(differing, 0);
    host->EndCapture();
}

TEST_F(SdlHostTest, ACaptureOfAnotherShapeIsLetterboxedWithGreyBars)
{
    // 191 x 108 in 382 x 432 is drawn twice the size, 216 high, 108 from the top.
    Picture got;
    ASSERT_TRUE(host->BeginCapture(191, 108, qv::test::KeepCapture(got, 191, 108)));
    const float clear[4] = {1, 1, 1, 1};
    Frame(clear, {}, ImVec2(191, 108));
    ASSERT_EQ(got.w, 191);
    EXPECT_EQ(got.At(5, 5).r, 255);     // the bar, top left of the picture
    EXPECT_EQ(got.At(150, 100).b, 255); // clear, bottom right
    Picture shown;
    ASSERT_TRUE(ReadWindowPicture(screen->Display(), window, shown));
    EXPECT_TRUE(Near(shown.At(190, 50), {31, 31, 33})) << "bar above";
    EXPECT_TRUE(Near(shown.At(190, 380), {31, 31, 33})) << "bar below";
    EXPECT_TRUE(Near(shown.At(10, 115), {255, 0, 0})) << "the bar, scaled";
    EXPECT_TRUE(Near(shown.At(300, 300), {255, 255, 255})) << "clear, scaled";
    host->EndCapture();

    // After the capture the window shows frames directly again.
    Frame(clear);
    ASSERT_TRUE(ReadWindowPicture(screen->Display(), window, shown));
    EXPECT_TRUE(Near(shown.At(190, 50), {255, 255, 255})) << "no bar once capture ends";
}

TEST_F(SdlHostTest, ACaptureTooLargeForTheDeviceIsRefused)
{
    bool called = false;
    EXPECT_FALSE(host->BeginCapture(1 << 20, 16, [&](const unsigned char*, int) { called = true; }));
    const float clear[4] = {0, 0, 0, 1};
    Frame(clear);
    EXPECT_FALSE(called);
}

TEST_F(SdlHostTest, TexturesDrawWithTheirFirstRowAtTheTop)
{
    // 2 x 2: red, green over blue, white.
    const unsigned char rgba[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    ImTextureID tex = host->CreateTexture(rgba, 2, 2);
    ASSERT_NE(tex, ImTextureID_Invalid);
    Picture got;
    ASSERT_TRUE(host->BeginCapture(382, 432, qv::test::KeepCapture(got, 382, 432)));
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
}

TEST_F(SdlHostTest, ATextureDrawnSmallShowsTheMeanOfItsPixels)
{
    // 64 x 64 of black with every eighth column white: drawn at 8 x 8 each
    // pixel covers eight columns, one of them white. Without the smaller
    // levels the samples fall between black columns, or the texture is
    // incomplete and draws black.
    struct Case {
        int w, h;
    };
    for (Case c : {Case{64, 64}, Case{72, 40}}) {
        std::vector<unsigned char> rgba(size_t(c.w) * size_t(c.h) * 4);
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++) {
                unsigned char* p = &rgba[(size_t(y) * size_t(c.w) + size_t(x)) * 4];
                p[0] = p[1] = p[2] = x % 8 == 0 ? 255 : 0;
                p[3] = 255;
            }
        ImTextureID tex = host->CreateTexture(rgba.data(), c.w, c.h);
        ASSERT_NE(tex, ImTextureID_Invalid) << c.w << " x " << c.h;
        Picture got;
        ASSERT_TRUE(host->BeginCapture(382, 432, qv::test::KeepCapture(got, 382, 432)));
        const float clear[4] = {0, 0, 1, 1};
        const float side = float(c.w) / 8, tall = float(c.h) / 8;
        Frame(clear, [&](ImDrawList* list) { list->AddImage(tex, ImVec2(100, 100), ImVec2(100 + side, 100 + tall)); });
        host->EndCapture();
        EXPECT_TRUE(Near(got.At(100 + int(side / 2), 100 + int(tall / 2)), {32, 32, 32}, 10)) << c.w << " x " << c.h;
        host->ReleaseTexture(tex);
    }
}

TEST_F(SdlHostTest, WakeFromAnotherThreadEndsTheWait)
{
    host->DrainEvents();
    std::thread other([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        host->Wake();
    });
    host->WaitEvents(20000);
    qv::DrainResult pass = host->DrainEvents();
    other.join();
    EXPECT_TRUE(pass.sawEvent);
    EXPECT_FALSE(pass.quit);
}

TEST_F(SdlHostTest, CloseRequestsAskTheApplication)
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
    ASSERT_TRUE(SendClose(screen->Display(), window));
    qv::DrainResult pass;
    for (int i = 0; i < 600 && asked == 0; i++) {
        host->WaitEvents(100);
        pass = host->DrainEvents();
    }
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(pass.quit);
    EXPECT_NE(FindWindow(screen->Display(), kTitle), 0u);

    // Allowed, through the host's own request this time: the loop ends.
    allow = true;
    host->RequestClose();
    pass = host->DrainEvents();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(pass.quit);
}

TEST_F(SdlHostTest, AnimationOfZeroSecondsMovesAtOnce)
{
    host->SetResizable(true);
    qv::HostRect to = host->CenteredRect(600, 500);
    host->AnimateTo(to, 0, false);
    EXPECT_FALSE(host->IsAnimating());
    EXPECT_EQ(host->WindowRect().w, 600);
    EXPECT_EQ(host->WindowRect().h, 500);

    // The whole work area at most.
    qv::HostRect huge = host->CenteredRect(5000, 5000);
    EXPECT_EQ(huge.w, 1280);
    EXPECT_EQ(huge.h, 1024);
}

// Signing out goes from the main window, held to 800 x 500 at least, back
// to the smaller sign-in window in one move.
TEST_F(SdlHostTest, AMoveToTheSignInSizeIsNotHeldToTheMainWindowsMinimum)
{
    bool mainShown = true;
    qv::WindowCallbacks callbacks;
    callbacks.mainWindowShown = [&] { return mainShown; };
    host->SetCallbacks(callbacks);
    host->SetResizable(true);
    const float clear[4] = {0, 0, 0, 1};
    Frame(clear); // the main window's minimum is in force
    host->AnimateTo(host->CenteredRect(1000, 700), 0, false);
    ASSERT_EQ(host->WindowRect().w, 1000);

    mainShown = false;
    host->SetResizable(false);
    host->AnimateTo(host->CenteredRect(664, 606), 0, false);
    EXPECT_EQ(host->WindowRect().w, 664);
    EXPECT_EQ(host->WindowRect().h, 606);
}

TEST_F(SdlHostTest, RestoreRectFallsBackWhenTheSavedOneIsOffEveryScreen)
{
    qv::WindowCallbacks callbacks;
    qv::WindowPlacement saved{{100, 50, 900, 700}, true};
    callbacks.savedPlacement = [&] { return saved; };
    host->SetCallbacks(callbacks);
    EXPECT_EQ(host->RestoreRect(), (qv::HostRect{100, 50, 900, 700}));
    EXPECT_TRUE(host->WasMaximised());

    qv::HostRect fallback = host->CenteredRect(1400, 900); // cut to the 1280 x 1024 screen
    EXPECT_EQ(fallback, (qv::HostRect{0, 62, 1280, 900}));
    saved.rect = {5000, 5000, 900, 700};
    EXPECT_EQ(host->RestoreRect(), fallback);
    saved.rect = {100, 50, 0, 700};
    EXPECT_EQ(host->RestoreRect(), fallback);
}

// The program's own file chooser runs frames of its own context on this
// window, with the backends started a second time for it; a real close from
// the window manager cancels it and reaches the application afterwards.
TEST_F(SdlHostTest, TheOwnFileChooserDrawsOverTheWindowAndAWindowCloseCancelsIt)
{
    const float green[4] = {0, 1, 0, 1};
    Frame(green);
    qv::platform::SetModalWindow(host.get());
    bool closeReached = false;
    qv::WindowCallbacks callbacks;
    callbacks.closeRequested = [&] {
        closeReached = true;
        return false;
    };
    host->SetCallbacks(callbacks);

    // The chooser's active title bar, near the top left, shows it is up.
    ImVec4 title = ImGui::GetStyle().Colors[ImGuiCol_TitleBgActive];
    std::atomic<bool> shown{false};
    std::thread user([&] {
        for (int i = 0; i < 200 && !shown; i++) {
            Picture now;
            if (ReadWindowPicture(screen->Display(), window, now) && now.w > 60) {
                shown = bool(Near(now.At(60, 20), {int(title.x * 255), int(title.y * 255), int(title.z * 255)}, 7));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        SendClose(screen->Display(), window);
    });

    host->BeginFrame();
    ImGui::NewFrame();
    qv::ui::ChooserRequest request;
    request.mode = qv::ui::ChooserMode::Open;
    request.title = "Choose a file";
    request.folder = "/";
    std::string chosen = qv::platform::RunOwnFileChooser(request);
    ImGui::Render();
    host->Present(green);
    user.join();
    qv::platform::SetModalWindow(nullptr);

    EXPECT_TRUE(shown);
    EXPECT_EQ(chosen, "");
    EXPECT_FALSE(closeReached); // not while the chooser ran
    host->DrainEvents();
    EXPECT_TRUE(closeReached);

    // The main context still draws.
    Frame(green);
    Picture after;
    ASSERT_TRUE(ReadWindowPicture(screen->Display(), window, after));
    EXPECT_TRUE(Near(after.At(5, 5), {255, 0, 0})) << "the bar, top left";
    EXPECT_TRUE(Near(after.At(200, 300), {0, 255, 0})) << "clear, middle";
}

// Scripts read keys only while the program's window has the keyboard.
TEST_F(SdlHostTest, KeysReadAsDownOnlyWhileOurWindowHasTheKeyboard)
{
    auto pump = [&] {
        for (int i = 0; i < 20; i++) {
            host->DrainEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    ASSERT_TRUE(SendKey(screen->Display(), window, 'q', true));
    pump();
    EXPECT_TRUE(qv::platform::KeyDownInOwnWindow('Q'));
    EXPECT_FALSE(qv::platform::KeyDownInOwnWindow('W'));
    ASSERT_TRUE(SendKey(screen->Display(), window, 'q', false));
    pump();
    EXPECT_FALSE(qv::platform::KeyDownInOwnWindow('Q'));
}

// While a script runs no frame drains the events, and the stop key must
// still be seen.
TEST_F(SdlHostTest, KeysReadAsDownWithoutTheFrameLoop)
{
    ASSERT_TRUE(SendKey(screen->Display(), window, 0xff1b /* Escape */, true));
    bool seen = false;
    for (int i = 0; i < 500 && !seen; i++) {
        seen = qv::platform::KeyDownInOwnWindow(27);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(seen);
    ASSERT_TRUE(SendKey(screen->Display(), window, 0xff1b /* Escape */, false));
    host->DrainEvents();
}

// Keys pressed while a script ran, without frames (Escape, to stop it), are
// dropped, so the first frame after it doesn't act on them; without the drop
// it would.
TEST_F(SdlHostTest, KeysQueuedWhileNoFrameRanAreDroppedAndReleasesKept)
{
    const float clear[4] = {0, 0, 0, 1};
    for (bool drop : {false, true}) {
        ASSERT_TRUE(SendKey(screen->Display(), window, 0xff1b /* Escape */, true));
        ASSERT_TRUE(SendKey(screen->Display(), window, 0xff1b, false));
        ASSERT_TRUE(WaitQueued(SDL_KEYUP));
        if (drop)
            host->DropQueuedKeys();
        EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN) > 0, !drop);
        bool pressed = false;
        for (int i = 0; i < 3; i++) {
            host->DrainEvents();
            Frame(clear, [&](ImDrawList*) { pressed |= ImGui::IsKeyPressed(ImGuiKey_Escape, false); });
        }
        EXPECT_EQ(pressed, !drop) << (drop ? "dropped" : "kept");
        EXPECT_FALSE(ImGui::IsKeyDown(ImGuiKey_Escape));
    }
}

// A drag let go in the same moment as its last move, all queued before a
// frame drains them (a quick hand, or a frame slowed by a loaded machine):
// the window lands where the button was let go, not where the move before
// it left it.
TEST_F(SdlHostTest, AWindowDraggedAndLetGoAtOnceLandsWhereItWasLetGo)
{
    qv::test::MovableWindowFrame f = qv::test::DrawMovableWindowFrame(*host);
    ASSERT_TRUE(QuickDrag(screen->Display(), window, 150, 105, 250, 185));
    // Every event of the drag waits in SDL's queue before a frame runs.
    ASSERT_TRUE(WaitQueued(SDL_MOUSEBUTTONUP));
    for (int i = 0; i < 6; i++)
        f = qv::test::DrawMovableWindowFrame(*host);
    EXPECT_FALSE(f.down) << "the release was kept for ever";
    EXPECT_EQ(f.pos.x, 150);
    EXPECT_EQ(f.pos.y, 180);
}
