// The player inside the application object on the windowless host: runs
// from disk kept from files, scripts, macros and plugins; the start command
// only in the demonstration school; holds and the end of a run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/app.h"
#include "imgui.h"
#include "platform/folders.h"
#include "platform/headless_host.h"
#include "speech/computer_voices.h"
#include "tests/support/app_demo_school.h"
#include "tests/support/support.h"
#include "texteditor/text_editor.h"

namespace {

class Player : public qv::test::DemoSchoolApp {
protected:
    Player() : DemoSchoolApp("qv_tutorial_player") {}
    // Frames at a fixed step until the run ends; the frames it took.
    int PlayOut(int limit = 2000)
    {
        app.tutorial.fixedStep = 1.0 / 50;
        int frames = 0;
        while (app.tutorial.playing && frames < limit) {
            app.Frame();
            frames++;
        }
        return frames;
    }

};

TEST_F(Player, ARunFromDiskMayNotReachFilesScriptsMacrosOrPlugins)
{
    const char* text = "{\"wait\": 0.1}\n{\"run\": \"file.save\"}\n";
    std::string error;
    ASSERT_TRUE(app.PlayTutorial(text, error, false)) << error;
    PlayOut();
    EXPECT_EQ(app.tutorial.result.rfind("The tutorial stopped at line 2: ", 0), 0u) << app.tutorial.result;
    EXPECT_NE(app.tutorial.result.find("a tutorial from a file can't use it"), std::string::npos)
        << app.tutorial.result;

    // The same command from one of the program's own runs is simply run.
    ASSERT_TRUE(app.PlayTutorial("{\"run\": \"pupil.next\"}\n{\"check\": \"info.pupil\", \"contains\": \"Ben\"}",
        error, false));
    PlayOut();
    EXPECT_EQ(app.tutorial.result, "Tutorial finished.");
}

TEST_F(Player, CaptionsSpeakInTheTutorialVoice)
{
    qv::test::ScopedEnv tones("QV_TEST_VOICE", "1");
    app.settings.tutorial_voice = "test:tones";
    const char* first = "one two three four five six seven eight";
    qv::tts::Clip clip;
    std::string error;
    ASSERT_TRUE(qv::platform::SpeakTestTones(first, 1.0, clip, error));
    ASSERT_TRUE(app.PlayTutorial(std::string("{\"caption\": \"") + first + "\"}\n{\"caption\": \"nine\"}\n", error));
    EXPECT_TRUE(app.tutorialVoice.on);
    EXPECT_EQ(app.tutorialVoice.voiceId, "test:tones");
    const int frames = PlayOut();
    EXPECT_EQ(app.tutorial.result, "Tutorial finished.");
    // The second caption waited for the first one's clip to be heard out.
    EXPECT_GE(frames, static_cast<int>(clip.Seconds() * 50));
    EXPECT_GT(app.tutorialVoice.speechEnds, clip.Seconds());
    EXPECT_FALSE(app.tutorialVoice.on) << "the end of the run stops the voice";
}

TEST_F(Player, ARunEndsOnlyWhenItsLastClipHasBeenHeard)
{
    qv::test::ScopedEnv tones("QV_TEST_VOICE", "1");
    app.settings.tutorial_voice = "test:tones";
    const char* last = "one two three four five six seven eight nine ten";
    qv::tts::Clip clip;
    std::string error;
    ASSERT_TRUE(qv::platform::SpeakTestTones(last, 1.0, clip, error));
    ASSERT_TRUE(app.PlayTutorial(std::string("{\"caption\": \"") + last + "\"}\n", error));
    const int frames = PlayOut();
    EXPECT_EQ(app.tutorial.result, "Tutorial finished.");
    // The caption's own hold is shorter than its clip; the run waits the clip out.
    EXPECT_GE(app.tutorial.clock, clip.Seconds());
    EXPECT_GE(frames, static_cast<int>(clip.Seconds() * 50));
}

TEST_F(Player, ARunTypesOnlyIntoTheWindowOfTheControlItNames)
{
    app.settings.tutorial_voice = "off";
    std::string error;
    // The section is clicked; then the script console opens in front and takes the keyboard.
    ASSERT_TRUE(app.PlayTutorial("{\"click\": \"Report/section:English\"}\n{\"run\": \"script.console\"}\n"
                                 "{\"wait\": 0.5}\n{\"type\": \"Report/section:English\", \"text\": \"xyzzy\"}\n",
        error))
        << error;
    PlayOut();
    ASSERT_TRUE(app.scripts.editor);
    EXPECT_EQ(app.scripts.editor->getText().find("xyzzy"), std::string::npos) << "typed into the console";
    std::string section;
    const auto& boxes = app.view.LayoutForRow(app.pupil).sections;
    for (size_t i = 0; i < boxes.size(); i++)
        if (boxes[i].title == "English")
            section = app.view.rows[size_t(app.pupil)].sections[i].text;
    // Typed where it was meant to go, or stopped saying why.
    EXPECT_TRUE(section.find("xyzzy") != std::string::npos
        || app.tutorial.result.rfind("The tutorial stopped at line 4: the control \"Report/section:English\"", 0) == 0)
        << app.tutorial.result << "\n" << section;
}

TEST_F(Player, CaptionsHoldByTheirWordsAndARunEndsFinished)
{
    app.settings.tutorial_voice = "off"; // silent captions hold by their words
    std::string error;
    ASSERT_TRUE(app.PlayTutorial("{\"caption\": \"one two three four five\"}", error));
    EXPECT_EQ(app.tutorial.caption, "");
    int frames = PlayOut();
    // 1.6 s at 50 frames a second, give or take the frame that starts it.
    EXPECT_NEAR(frames, 80, 2);
    EXPECT_EQ(app.tutorial.result, "Tutorial finished.");
    EXPECT_TRUE(app.tutorial.finished);
    EXPECT_EQ(app.tutorial.caption, "");

    EXPECT_FALSE(app.PlayTutorial("{\"title\": \"only a header\"}", error));
    EXPECT_EQ(error, "There's nothing in it to play.");
}

TEST_F(Player, TheStartCommandRunsOnlyInTheDemonstrationSchool)
{
    qv::test::ScopedEnv command("QV_RUN_COMMAND", "tutorial.stop");
    app.tutorialStart = {}; // read again at the next frame, as at start-up
    app.signedIn = true; // as if a school's main window were showing
    for (int i = 0; i < 45; i++)
        app.Frame();
    EXPECT_EQ(qv::test::FileText(data.Path() / "Local" / "tutorial-result.txt"),
        "Failed: The start command runs only in the demonstration school.\n");
    app.signedIn = false;
}

TEST_F(Player, TheStartCommandsFailureIsWrittenForTheHarness)
{
    qv::test::ScopedEnv command("QV_RUN_COMMAND", "tutorial.play name=nosuch");
    app.tutorialStart = {};
    for (int i = 0; i < 45; i++)
        app.Frame();
    EXPECT_EQ(qv::test::FileText(data.Path() / "Local" / "tutorial-result.txt"),
        "Failed: There's no built-in tutorial called \"nosuch\": tour, start, banks, markup, groupwriter, progress, "
        "printing, layouts, admin.\n");
}

} // namespace
