#include "app/main_loop.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "app/app.h"
#include "app/fonts.h"
#include "maintenance/crash.h"
#include "mcp/bridge.h"
#include "platform/data_folder_lock.h"
#include "platform/folders.h"
#include "platform/main_window.h"
#include "platform/message_box.h"
#include "platform/modal_frames.h"
#include "platform/process_wait.h"
#include "platform/window_class.h"

namespace qv {

bool appRunning = false;

static constexpr const char* kOptionsSummary =
    "Options: -licence CODE  -username NAME  -password PASS  -invisible  -documents  -temp  -path FOLDER  --data-dir FOLDER  -demo";

// The compiler this copy was built with, for crash reports.
#if defined(__clang__)
static constexpr const char* kCompiler = "Clang";
#elif defined(__GNUC__)
static constexpr const char* kCompiler = "GCC";
#else
static constexpr const char* kCompiler = "MSVC";
#endif

void ApplyStartOptions(App& app, const StartOptions& options, const std::filesystem::path& settingsPath)
{
    app.startOptions = options;
    app.settingsPath = settingsPath;
    app.LoadSettings();

    Settings& s = app.settings;
    if (!options.licence.empty()) {
        auto found = std::find(s.licence.begin(), s.licence.end(), options.licence);
        if (found == s.licence.end()) {
            s.licence.push_back(options.licence);
            found = s.licence.end() - 1;
        }
        s.last_licence = int(found - s.licence.begin());
    }
    // The entry after the last code is the demonstration school.
    if (options.demo)
        s.last_licence = int(s.licence.size());
    if (!options.userName.empty())
        s.last_user = options.userName;

    app.invisible = options.invisible;
    app.signInScreen = !s.licence.empty() || options.demo ? SignInScreen::TeacherLogin : SignInScreen::First;
}

WindowSize FirstWindowSize(const App& app)
{
    if (app.signInScreen == SignInScreen::First)
        return {382, 432};
    return {664, app.showConnectionOptions ? 693 : 606};
}

void ConnectWindow(App& app, MainWindow& window)
{
    WindowCallbacks c;
    // Only the main window's placement is kept, never the sign-in window's.
    auto keepPlacement = [&app, &window] {
        if (app.signInScreen == SignInScreen::SignedIn) {
            HostRect r = window.NormalRect();
            app.settings.window_x = r.x;
            app.settings.window_y = r.y;
            app.settings.window_w = r.w;
            app.settings.window_h = r.h;
            app.settings.window_maximised = window.IsMaximised();
        }
    };
    c.closeRequested = [&app, keepPlacement] {
        keepPlacement();
        return app.RequestClose();
    };
    c.sessionEnding = [&app, keepPlacement] {
        keepPlacement();
        app.CloseForSessionEnd();
    };
    c.drawFrame = [&app] {
        if (appRunning && !app.inFrame)
            app.Frame();
    };
    c.filesDropped = [&app, &window](std::vector<std::string> files, float x, float y) {
        if (!appRunning)
            return;
        app.drop.files = std::move(files);
        app.drop.x = x;
        app.drop.y = y;
        app.drop.frames = 0;
        window.Wake();
    };
    c.themeChanged = [&app] { app.themeChanged = true; };
    c.mainWindowShown = [&app] { return app.signInScreen == SignInScreen::SignedIn; };
    c.savedPlacement = [&app] {
        const Settings& s = app.settings;
        return WindowPlacement{{s.window_x, s.window_y, s.window_w, s.window_h}, s.window_maximised};
    };
    c.inputTakenOver = [&app] {
        return appRunning && (app.video.making || (app.tutorial.playing && !app.tutorial.paused));
    };
    c.takenInput = [&app, &window](TakenInput kind, float x, float y, int key) {
        app.TutorialInput(&window, kind, x, y, key);
    };
    window.SetCallbacks(std::move(c));
}

void RunMainLoop(App& app, MainWindow& window)
{
    int idle = 0; // passes in a row that found no event
    for (;;) {
        // IsBusy counts the window's animation too.
        if (idle >= 3 && !app.IsBusy())
            window.WaitEvents(app.IdleTimeoutMs());
        if (!window.IsMinimised())
            window.WaitFrameLatency();
        DrainResult pass = window.DrainEvents();
        if (pass.quit)
            break;
        if (window.IsMinimised()) {
            // No frames, but the bridge's callers are still answered.
            app.PumpMcp();
            if (!app.mcp.pending)
                window.WaitWhileMinimised();
            continue;
        }
        // Input the UI library held back (a quick click's release, taken a
        // frame after its press) counts from the frame that takes it: the
        // loop never sleeps with it still waiting.
        const bool heldBack = app.InputHeldBack();
        app.Frame();
        idle = pass.sawEvent || heldBack ? 0 : idle + 1;
    }
}

std::optional<int> StartProgram(App& app, MainWindow& window, const StartOptions& options)
{
    if (options.mcp)
        return mcp::RunStdioBridge(options);

    // Nobody would see the window or a box: say it where it can be read.
    if (std::string why = window.NoDisplayReason(); !why.empty()) {
        if (!options.error.empty())
            std::fprintf(stderr, "%s\n\n%s\n", options.error.c_str(), kOptionsSummary);
        std::fprintf(stderr, "%s\n", why.c_str());
        return 2;
    }

    // Found while the window opens, which is mostly waiting.
    StartFindingUiFontFiles();

    if (!options.error.empty())
        platform::ShowErrorBox(kProductDisplayName, options.error + "\n\n" + kOptionsSummary);

    if (options.updatedPid != 0)
        platform::WaitForProcessEnd(options.updatedPid, 20000);

    // One copy per data folder: a second would take the first's unsaved
    // changes as its own and write over them. The tutorial window (-guest)
    // opens beside the copy that started it, and opens no school.
    if (!platform::HoldDataFolder(platform::LocalFolder())) {
        if (!options.guest) {
            platform::ShowErrorBox(kProductDisplayName,
                std::string(kProductDisplayName) + " is already open on this computer.");
            platform::BringProgramWindowForward(platform::DataFolderHolder(platform::LocalFolder()));
            return 1;
        }
        app.dataFolderShared = true;
    }

    // The copy an update left behind.
    std::filesystem::path old = platform::ExePath();
    if (!old.empty()) {
        old += ".old";
        std::error_code ignored;
        std::filesystem::remove(old, ignored);
    }

    ApplyStartOptions(app, options, platform::SettingsFolder() / kSettingsFileName);

    crash::Config crashConfig;
    crashConfig.folder = platform::LocalFolder() / "crashes";
    crashConfig.product = kProductName;
    crashConfig.displayName = kProductDisplayName;
    crashConfig.version = kRelease;
    crashConfig.build = kCompiler;
    crashConfig.build += " Release x64";
    crash::Install(crashConfig);

    WindowSize size = FirstWindowSize(app);
    if (!window.Open(size.w, size.h, kProductDisplayName))
        return 1;
    ConnectWindow(app, window);
    if (!window.StartGraphics()) {
        platform::ShowErrorBox(kProductDisplayName, window.GraphicsFailedMessage());
        return 1;
    }
    // The graphics driver's libraries are loaded now: frames in them get names.
    crash::NoteLoadedModules();
    // The program's own dialogs draw in this window.
    platform::SetModalWindow(&window);
    if (!app.Init(&window)) {
        platform::SetModalWindow(nullptr);
        platform::ShowErrorBox(kProductDisplayName, "The user interface couldn't start.");
        return 1;
    }
    appRunning = true;

    // Signed in already (the command line's automatic sign-in): as the window is now.
    window.Show(app.signInScreen == SignInScreen::SignedIn && window.IsMaximised());
    return std::nullopt;
}

int EndProgram(App& app, MainWindow& window)
{
    appRunning = false;
    app.Shutdown();
    platform::SetModalWindow(nullptr);
    window.Close();
    // Everything is written: the next copy may take the data folder, even
    // one started again in this process.
    platform::LetGoOfDataFolder();
    return app.ExitCode();
}

int RunProgram(App& app, MainWindow& window, const StartOptions& options)
{
    std::optional<int> code = StartProgram(app, window, options);
    if (!code) {
        RunMainLoop(app, window);
        code = EndProgram(app, window);
    }
    platform::LetGoOfDataFolder(); // a start that failed after taking it
    return *code;
}

} // namespace qv
