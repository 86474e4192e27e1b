// The program on the windowless host, signed in, for benchmarks that time one
// window's frame: a data folder of its own, removed afterwards. Draw is what
// one frame draws between NewFrame and Render.
#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include "app/app.h"
#include "app/main_loop.h"
#include "imgui.h"
#include "platform/folders.h"
#include "platform/headless_host.h"

namespace qvbench {

struct WindowlessApp {
    explicit WindowlessApp(const std::string& name, int w = 1600, int h = 1000)
        : folder(std::filesystem::temp_directory_path() / name), host(w, h)
    {
        qv::platform::SetDataFolderOverride(folder);
        std::filesystem::create_directories(folder / "Settings");
        app.settingsPath = folder / "Settings" / "settings.ini";
        qv::ConnectWindow(app, host);
        app.signInScreen = qv::SignInScreen::SignedIn;
        app.Init(&host);
    }
    ~WindowlessApp()
    {
        app.Shutdown();
        qv::platform::SetDataFolderOverride({});
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    WindowlessApp(const WindowlessApp&) = delete;
    WindowlessApp& operator=(const WindowlessApp&) = delete;

    void Frame(const std::function<void()>& draw)
    {
        host.BeginFrame();
        ImGui::NewFrame();
        draw();
        ImGui::Render();
    }

    std::filesystem::path folder;
    qv::HeadlessHost host;
    qv::App app;
};

} // namespace qvbench
