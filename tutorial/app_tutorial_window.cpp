// The throw-away tutorial window, and the start command and test drop that
// a tutorial window or a test harness hands the program.
#include "app/app.h"

#include <cstdlib>
#include <filesystem>

#include "commands/command_line.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "tutorial/run.h"

namespace qv {

bool App::OpenTutorialWindow(const std::string& command, const std::map<std::string, std::string>& args)
{
    if (!IsGuest())
        settings.Save(settingsPath);
    // An argument vector: nothing in the command line is read by a shell.
    std::vector<std::string> arguments = startOptions.LocationArgs();
    for (const char* option : {"-demo", "-guest", "-run"})
        arguments.push_back(option);
    arguments.push_back(cmd::FormatLine(command, args));
    if (!platform::StartProcess(platform::ExePath(), arguments)) {
        SetStatus("The tutorial window couldn't be opened.");
        return false;
    }
    SetStatus("Opening the tutorial in a window of its own, in the demonstration school (your work here stays as it "
              "is)...");
    return true;
}

void App::RunTutorialStartHooks()
{
    tutorial::StartHooks& h = tutorialStart;
    if (!h.read) {
        h.read = true;
        const char* env = std::getenv("QV_RUN_COMMAND");
        h.resultFile = env != nullptr;
        h.command = !startOptions.run.empty() ? startOptions.run : (env ? env : "");
        h.countdown = h.command.empty() ? -1 : 40;
    }
    bool mainWindow = signInScreen == SignInScreen::SignedIn;

    // The test drop, once, when the harness makes the marker.
    const char* dropEnv = std::getenv("QV_TEST_DROP");
    if (dropEnv && mainWindow && !h.dropDone && !signedIn) {
        std::filesystem::path marker = platform::LocalFolder() / "drop-now";
        std::error_code ignored;
        if (std::filesystem::exists(marker, ignored)) {
            h.dropDone = true;
            std::filesystem::remove(marker, ignored);
            std::string value = dropEnv;
            size_t first = value.find(',');
            size_t second = first == std::string::npos ? std::string::npos : value.find(',', first + 1);
            this->drop.files = {second == std::string::npos ? std::string() : value.substr(second + 1)};
            this->drop.x = static_cast<float>(tutorial::LeadingNumber(value.substr(0, first)));
            this->drop.y = static_cast<float>(
                first == std::string::npos ? 0 : tutorial::LeadingNumber(value.substr(first + 1, second - first - 1)));
            this->drop.frames = 0;
            if (host)
                host->Wake();
        }
    }

    if (h.countdown > 0 && mainWindow) {
        if (--h.countdown > 0)
            return;
        cmd::Result r;
        if (signedIn) {
            // A school's real reports are never the harness's to change.
            r = cmd::Result::Fail("The start command runs only in the demonstration school.");
        } else {
            r = commands.RunLine(h.command);
        }
        if (!r.ok) {
            SetStatus(r.text);
            if (h.resultFile)
                WriteTutorialResult("Failed: " + r.text);
        }
    }
}

} // namespace qv
