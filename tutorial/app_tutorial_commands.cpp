// The tutorial commands: playing, filming, recording, following and watching
// tutorials; none of them is recorded into macros.
#include "app/app.h"

#include <algorithm>

#include "imgui.h"
#include "platform/folders.h"
#include "tutorial/built_in_runs.h"
#include "tutorial/player_rules.h"

namespace qv {

namespace {

// Registers the tutorial commands, each a name, help texts, parameters and a handler. The handlers
// check or look up their input, hand the work to an App method and turn its outcome into a Result,
// passing on the reason when it fails. Playing and recording run on after their command has
// returned, and so does the list of controls, which DumpControls writes in a later frame.
cmd::Param Text(const char* name, std::string description) { return cmd::TextParam(name, std::move(description), false, ""); }

cmd::Result Fail(const char* text) { return cmd::Result::Fail(text); }

} // namespace

// The handlers hold on to this, so the App has to outlive any use of the commands. Their
// conditions, such as being signed in, are tested when a command runs and not here.
void App::RegisterTutorialCommands()
{
    // Built once and shared by the play and video commands, so both list the same names.
    std::string runName = "A built-in tutorial's name: " + tutorial::BuiltInRunNames() + ".";
    // Sets opensWindow before the command is moved into the list, so it can't be forgotten for one
    // of them.
    auto add = [this](cmd::Command c, bool window) {
        c.opensWindow = window;
        commands.Add(std::move(c));
    };
    add(cmd::MakeCommand("window.make_video", "Make a video of a tutorial...",
            "Opens Make a video (in the demonstration school).", {},
            [this](const cmd::Args&) {
                if (signedIn)
                    return Fail("Videos are made in the demonstration school.");
                makeVideoForm.open = true;
                return cmd::Result::Ok();
            }),
        true);
    add(cmd::MakeCommand("tutorial.play", "Play a tutorial",
            "Plays a tutorial run: a built-in one by name (\"tour\"), or a .run file. In the demonstration school only.",
            {Text("name", runName), Text("file", "A .run file to play instead."),
                Text("fixed", "Frames a second to step by exactly, whatever the clock says (for making videos); empty: live.")},
            [this](const cmd::Args& a) {
                std::string text, error;
                bool fromFile = a.Has("file");
                // A file, when given, decides where the run comes from; the name is for the
                // built-in ones.
                if (!tutorial::FindRunText(fromFile, a.Get("file"), a.Get("name"), text, error))
                    return cmd::Result::Fail(error);
                // A run from disk is not ours: it may not reach files, scripts, macros or plugins.
                if (!PlayTutorial(text, error, !fromFile))
                    return cmd::Result::Fail(error);
                if (a.Has("fixed")) {
                    // Set once the run has started, so a refused run leaves the step alone. "25"
                    // gives a step of 0.04 seconds; zero or less keeps to the clock.
                    double fps = tutorial::LeadingNumber(a.Get("fixed"));
                    if (fps > 0)
                        tutorial.fixedStep = 1.0 / fps;
                }
                return cmd::Result::Ok();
            }),
        true);
    add(cmd::MakeCommand("tutorial.video", "Make a video of a tutorial",
            "Plays a tutorial run at a video's size, a frame at a time, and saves it as an MP4 (or a folder of PNG "
            "frames), with subtitles and chapters beside it. In the demonstration school only; Esc stops.",
            {Text("name", runName), Text("file", "A .run file instead."),
                Text("out", "The .mp4 to make (a name without .mp4: a folder of PNG frames). Empty: the Videos folder."),
                Text("replace", "true to replace a video of that name, with its subtitles, chapters and sound, once "
                                "the new one is whole (otherwise one that is there is never touched)."),
                Text("size", "720p, 1080p (the default), 1440p, 4k, square, vertical, or WIDTHxHEIGHT."),
                Text("fps", "Frames a second: 30 (the default) or 60."),
                Text("captions", "both (in the picture and as .srt / .vtt; the default), burn, file or none."),
                Text("pointer", "Show the cursor and click rings (true, the default, or false)."),
                Text("cards", "The title and closing cards (true, the default, or false)."),
                Text("voice", "Who speaks the captions: off, a voice's id (tutorial.voices), or empty for Help > "
                              "Tutorials > Voice.")},
            [this](const cmd::Args& a) { return RunVideoCommand(a); }),
        true);
    add(cmd::MakeCommand("tutorial.record", "Record a tutorial",
            "Starts recording what you do as a tutorial run (in the demonstration school); tutorial.record_stop "
            "saves it.",
            {},
            [this](const cmd::Args&) {
                std::string error;
                if (!StartRecording(error))
                    return cmd::Result::Fail(error);
                return cmd::Result::Ok();
            }),
        true);
    add(cmd::MakeCommand("tutorial.record_stop", "Stop recording the tutorial",
            "Stops recording and saves the run in the tutorials folder (save=false throws it away).",
            {cmd::BoolParam("save", "Keep it (true) or throw it away.", "true")},
            [this](const cmd::Args& a) {
                // StopRecording also returns an empty path for a run thrown away, so the case of
                // no recording has to be told apart first.
                if (!tutorialRecorder.recording)
                    return Fail("Nothing is being recorded.");
                std::string path = StopRecording(a.Flag("save"));
                return cmd::Result::Ok(path.empty() ? std::string("Thrown away.") : "Saved as " + path + ".");
            }),
        true);
    add(cmd::MakeCommand("tutorial.stop", "Stop the tutorial", "Stops the tutorial that's playing (what it did stays).",
            {},
            [this](const cmd::Args&) {
                StopTutorial("Tutorial stopped.");
                return cmd::Result::Ok();
            }),
        false);
    // Filled in field by field because it is a number, unlike the text parameters made by Text.
    cmd::Param delay;
    delay.name = "delay";
    delay.kind = cmd::ParamKind::Number;
    delay.description = "Seconds to wait first (to open a menu or window meanwhile).";
    delay.defaultText = std::string("0"); // moved in: GCC 12 at -O3 warns falsely (restrict) of the plain copy
    add(cmd::MakeCommand("tutorial.controls", "List the controls on screen",
            "For writing tutorials: the name of every control on screen now (as a run names them), saved to "
            "controls.txt in the program's data folder.",
            {delay},
            [this](const cmd::Args& a) {
                // DumpControls takes one off per call once the time is due and writes at zero, so
                // two calls are needed: 2, 1, then 0 and the file. The first gives the newly
                // started map a frame in which to fill.
                controlsCountdown = 2;
                // A negative delay counts as none.
                controlsDue = std::max(a.Number("delay"), 0.0) + ImGui::GetTime();
                tutorial::StartControlsMap();
                std::u8string path = (platform::LocalFolder() / "controls.txt").u8string();
                // Says "will be", because the command returns before the file is written.
                return cmd::Result::Ok(
                    "The controls on screen will be in " + std::string(path.begin(), path.end()) + ".");
            }),
        false);
}

// Kept apart from the other commands, and without their add helper, so both set opensWindow
// themselves before the command is moved into the list.
void App::RegisterWatchCommands()
{
    cmd::Command window = cmd::MakeCommand("window.watch_tutorial", "Watch an AI present a tutorial...",
        "Opens Watch an AI present one (in the demonstration school).", {}, [this](const cmd::Args&) {
            // The window refuses to open for a signed-in user here, before any plan or account is
            // chosen.
            if (signedIn)
                return Fail("AI tutorials are presented in the demonstration school.");
            watchTutorial.open = true;
            return cmd::Result::Ok();
        });
    window.opensWindow = true;
    commands.Add(std::move(window));
    cmd::Command watch = cmd::MakeCommand("tutorial.watch", "Watch an AI present a tutorial",
        "An AI presents a tutorial plan by working the program (with your AI account), in the demonstration school. "
        "What it does is saved as a run.",
        {Text("name", "A built-in plan's id (tour)."), Text("file", "A .tutorial file instead."),
            Text("account", "The AI account to use (empty: the default).")},
        [this](const cmd::Args& a) {
            std::string text, error;
            std::filesystem::path folder;
            // Fills text and folder together, and both go on to the presenter; on failure error
            // holds the reason.
            if (!tutorial::FindPlanText(a.Has("file"), a.Get("file"), a.Get("name"), text, folder, error))
                return cmd::Result::Fail(error);
            // The account is the one named in the command, else the default from the settings,
            // else the first usable one. If there is none either, the name goes on empty and
            // StartPresenter gives the answer.
            std::string account = a.Get("account");
            if (account.empty())
                account = settings.ai_default;
            if (account.empty()) {
                std::vector<ai::Account> accounts = UsableAiAccounts();
                if (!accounts.empty())
                    account = accounts.front().name;
            }
            // Success means the presenter has started, not that the tutorial is over.
            if (!StartPresenter(text, folder, account, error))
                return cmd::Result::Fail(error);
            return cmd::Result::Ok();
        });
    watch.opensWindow = true;
    commands.Add(std::move(watch));
}

} // namespace qv
