// The whole application on the host with no window, driven between frames
// as a user would drive it: items pressed, keys and text typed. Its files
// live in a temporary data folder.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "app/app.h"
#include "app/main_loop.h"
#include "imgui_internal.h"
#include "platform/folders.h"
#include "platform/headless_host.h"
#include "tests/support/app_frames.h"
#include "tests/support/support.h"
#include "tests/support/ui_input.h"

namespace qv::test {

class AppDriver : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetDataFolderOverride(folder.Path());
        std::filesystem::create_directories(folder / "Settings");
        app.settingsPath = folder / "Settings" / "settings.ini";
    }
    void TearDown() override
    {
        if (started)
            app.Shutdown();
        platform::SetDataFolderOverride({});
    }

    // Starts on that screen, as the entry would for those settings.
    void Start(SignInScreen screen)
    {
        ConnectWindow(app, host);
        app.signInScreen = screen;
        ASSERT_TRUE(app.Init(&host));
        started = true;
        Frames(2);
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; i++)
            app.Frame();
    }
    // Frames until done holds, a breath apart so a worker gets the processor:
    // for work on another thread (a download). False after five minutes.
    bool FramesUntil(const std::function<bool()>& done) { return qv::test::FramesUntil(app, done, 300); }
    // Presses an item of a drawn window and lets the frames after it run.
    void Press(const std::string& window, std::initializer_list<IdPart> path)
    {
        PressItem(ItemId(window, path));
        Frames(3);
    }
    // An item of a popup opened from that window under that name.
    void PressInPopup(const std::string& window, const char* popup, std::initializer_list<IdPart> path)
    {
        Press(PopupWindowName(ItemId(window, {popup})), path);
    }
    void Keys(ImGuiKeyChord chord)
    {
        QueueChord(chord);
        Frames(4);
    }
    void Type(const char* text)
    {
        QueueText(text);
        Frames(2);
    }
    std::string SavedSettings() const { return FileText(app.settingsPath); }

    TempFolder folder{"qv_app_driver"};
    HeadlessHost host{1600, 1000};
    App app;
    bool started = false;
};

} // namespace qv::test
