// The More voices window on frames of the windowless host: an account added
// with its key in the credential store, its voices fetched from the stand-in
// service, names refused, and the account removed again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "app/app.h"
#include "core/controls_map.h"
#include "imgui.h"
#include "imgui_internal.h"
#include "platform/credentials.h"
#include "platform/folders.h"
#include "platform/headless_host.h"
#include "speech/offline_voices.h"
#include "school/demo_school.h"
#include "tests/support/drawn_text.h"
#include "tests/support/sound_tools.h"
#include "tests/support/support.h"
#include "tests/support/ui_input.h"
#include "tests/support/voice_service.h"

namespace {

// ImGui takes the id from "###" on, so the window would keep its id even if the title before it
// changed.
constexpr const char* kWindow = "More voices###voiceswindow";

class MoreVoices : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before Init, so that what the application reads or writes in its data folder lands
        // in the temporary one.
        qv::platform::SetDataFolderOverride(data.Path());
        // A failed assertion in SetUp skips the test's body, while TearDown still runs.
        ASSERT_TRUE(app.Init(&host));
        app.demoSchool = qv::MakeDemoSchoolInfo();
        app.school = app.demoSchool;
        app.view = qv::MakeDemoReportSetView();
        app.signInScreen = qv::SignInScreen::SignedIn;
        app.voices.moreVoicesOpen = true;
        // The flag opens nothing by itself: the window exists only once frames have been drawn
        // with it set.
        Frames(2);
        ASSERT_TRUE(qv::test::WindowShown(kWindow));
    }
    void TearDown() override
    {
        // Shut down while the override still holds, so anything saved on the way out stays in the
        // temporary folder too.
        app.Shutdown();
        qv::platform::SetDataFolderOverride({});
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; i++) app.Frame();
    }
    // The path names an item by the ids it sits under, where a number is a row: {0, "Remove"} is
    // the button of the first account. The frames afterwards let the click take effect before the
    // test looks at the result.
    void Press(std::initializer_list<qv::test::IdPart> path)
    {
        qv::test::PressItem(qv::test::ItemId(kWindow, path));
        Frames(3);
    }

    // Members are destroyed in reverse order: the application goes first, then the host it points
    // to, then the folder.
    qv::test::TempFolder data{"qv_more_voices"};
    qv::HeadlessHost host{1280, 900};
    qv::App app;
};

TEST_F(MoreVoices, AnAccountIsAddedFetchedAndRemoved)
{
    if (qv::test::VoiceService().empty()) GTEST_SKIP() << "the stand-in voice service isn't running";
    qv::test::ScopedEnv services("QV_VOICE_SERVICES_URL", qv::test::VoiceService().c_str());
    qv::test::VoiceScript script;
    // The credential store lies outside the temporary folder and is shared by all runs, so a
    // random name keeps two runs from meeting on one credential.
    const std::string name = "School voices " + std::to_string(std::random_device{}() % 100000);
    ImGuiWindow* window = ImGui::FindWindowByName(kWindow);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Size.x, 780);
    EXPECT_EQ(window->Size.y, 640);

    Press({"Add an account..."});
    ASSERT_TRUE(app.voices.addingVoiceAccount);
    // The form starts out with an engine and a model already chosen, before the test replaces
    // them.
    EXPECT_EQ(app.voices.newVoiceAccount.engine, qv::tts::Engine::OpenAi);
    EXPECT_EQ(app.voices.newVoiceAccount.model, "gpt-4o-mini-tts");

    // Names with a separator, or one taken, can't be added.
    app.voices.newVoiceAccount.engine = qv::tts::Engine::ElevenLabs;
    app.voices.newVoiceAccount.model = "eleven_multilingual_v2";
    app.voices.newVoiceKey = script.Key();
    // A voice's id is written "engine:account/voice", so ":" or "/" in a name would make it
    // ambiguous, and "|" splits the fields of the saved line. A refused name leaves the form open
    // and saves nothing.
    for (const char* bad : {"a/b", "a|b", "a:b", ""}) {
        app.voices.newVoiceAccount.name = bad;
        Press({"Add"});
        EXPECT_TRUE(app.voices.addingVoiceAccount) << bad;
        EXPECT_TRUE(app.settings.voice_account.empty()) << bad;
    }
    app.voices.newVoiceAccount.name = name;
    Press({"Add"});
    EXPECT_FALSE(app.voices.addingVoiceAccount);
    EXPECT_EQ(app.voices.voiceServiceMessage, "Added: choose Fetch voices to see its voices.");
    // The typed key is cleared once the account is added; from here on it is read from the
    // credential store.
    EXPECT_TRUE(app.voices.newVoiceKey.empty());
    ASSERT_EQ(app.settings.voice_account.size(), 1u);
    // rfind from position 0 asks only whether the line starts with this text; the fields after the
    // name are left open.
    EXPECT_EQ(app.settings.voice_account[0].rfind("elevenlabs|" + name + "|", 0), 0u) << app.settings.voice_account[0];
    const qv::tts::Account account = app.VoiceAccounts().at(0);
    std::string stored;
    ASSERT_TRUE(qv::platform::LoadCredential("Quorvale voice: " + name, stored));
    EXPECT_EQ(stored, script.Key());
    // Under a real Secret Service (tests/platform/with_keyring.sh), its own tool finds it.
    const bool keyring = std::getenv("QV_EXPECT_SECRET_SERVICE") != nullptr;
    // The name has a space in it, so it has to be quoted for the shell.
    const std::string lookup = "secret-tool lookup target " + qv::test::ShellQuote("Quorvale voice: " + name);
    if (keyring) {
        EXPECT_EQ(qv::test::Shell(lookup), script.Key());
    }

    Press({0, "Fetch voices###fetch"});
    // The fetch ends on a later frame, so frames are drawn until it does. The limit of 3000 makes
    // a fetch that never ends fail the check below instead of hanging the test.
    for (int i = 0; i < 3000 && app.voices.fetchingVoices; i++) Frames(1);
    EXPECT_EQ(app.voices.voiceServiceMessage, "2 voices from " + name + ".");
    ASSERT_EQ(app.voices.cloudVoices.count(name), 1u);
    // The fetched list is also kept on disk, in the local data folder.
    EXPECT_TRUE(std::filesystem::exists(qv::platform::LocalFolder() / "voices" / "cloud-voices.json"));
    // Its voices are the tutorial's to choose now.
    const std::vector<qv::tts::Voice>& voices = app.TutorialVoices();
    EXPECT_TRUE(std::any_of(voices.begin(), voices.end(), [&](const qv::tts::Voice& v) {
        return v.id == "elevenlabs:" + name + "/JBFqnCBsd6RMkjVDRZzb";
    }));

    // Removing has to clear three places: the saved line, the fetched voices and the key in the
    // credential store.
    Press({0, "Remove"});
    EXPECT_TRUE(app.settings.voice_account.empty());
    EXPECT_EQ(app.voices.cloudVoices.count(name), 0u);
    EXPECT_FALSE(qv::platform::LoadCredential("Quorvale voice: " + name, stored));
    if (keyring) {
        EXPECT_EQ(qv::test::Shell(lookup), "");
    }
}

// The introduction promises only the downloads there will be: none where
// the speech program's archive can't be checked, and no speech program
// once it is on this computer.
TEST_F(MoreVoices, TheIntroductionPromisesOnlyTheDownloadsThereWillBe)
{
    // Whether the archive can be checked depends on the build, so the expected texts follow from
    // it: exactly one of the two sentences is shown.
    const bool checked = qv::tts::CanBeChecked(qv::tts::SpeechProgramDownload());
    const std::string program = "The first one also downloads the program that speaks them";
    const std::string refused = "These voices can't be downloaded";
    qv::test::DrawnText drawn;
    Frames(2);
    EXPECT_TRUE(drawn.Shows("Free voices that work without the internet")) << drawn.Last();
    EXPECT_EQ(drawn.Shows(program), checked) << drawn.Last();
    EXPECT_EQ(drawn.Shows(refused), !checked) << drawn.Last();

    const std::filesystem::path folder = qv::tts::OfflineFolder();
    // Two small files make the program count as installed: the marker in its release folder and
    // the program itself. Their contents are only placeholders.
    ASSERT_TRUE(qv::test::WriteWholeFile(folder / qv::tts::SpeechReleaseFolder() / ".installed", "x\n"));
    ASSERT_TRUE(qv::test::WriteWholeFile(qv::tts::SpeechProgramPath(folder), "#!/bin/sh\n"));
    Frames(2);
    EXPECT_TRUE(drawn.Shows("Natural-sounding voices made on this computer. Each is checked before it's used."))
        << drawn.Last();
    // With the program in place its archive no longer matters, so both sentences go, whichever of
    // them the build showed before.
    EXPECT_FALSE(drawn.Shows(program)) << drawn.Last();
    EXPECT_FALSE(drawn.Shows(refused)) << drawn.Last();
}

// Where the speech program's archive can't be checked (the Linux build
// without its size and checksum), no voice offers a download that would be
// fetched whole and refused; once the program is there, every model can.
TEST_F(MoreVoices, DownloadIsOfferedOnlyWhereTheArchiveCanBeChecked)
{
    // The case needs a build in which the check isn't possible; in another one the downloads would
    // be offered from the start.
    if (qv::tts::CanBeChecked(qv::tts::SpeechProgramDownload()))
        GTEST_SKIP() << "this build knows the speech program's archive";
    qv::tutorial::StartControlsMap();
    // Draws two frames first, so that the count comes from the window's present state and not from
    // controls noted earlier.
    auto downloads = [&] {
        Frames(2);
        int n = 0;
        for (const qv::tutorial::Control& c : qv::tutorial::Controls())
            if (c.name.find("/Download") != std::string::npos) n++;
        return n;
    };
    EXPECT_FALSE(qv::tts::OfflineVoicesDownloadable(qv::tts::OfflineFolder()));
    EXPECT_EQ(downloads(), 0);
    // The labels found cut short may come from any window; those starting with "voiceswindow/"
    // belong to this one.
    for (const std::string& cut : qv::tutorial::CutLabels())
        EXPECT_NE(cut.rfind("voiceswindow/", 0), 0u) << cut << ": a button of the window doesn't show its label whole";

    const std::filesystem::path folder = qv::tts::OfflineFolder();
    ASSERT_TRUE(qv::test::WriteWholeFile(folder / qv::tts::SpeechReleaseFolder() / ".installed", "x\n"));
    ASSERT_TRUE(qv::test::WriteWholeFile(qv::tts::SpeechProgramPath(folder), "#!/bin/sh\n"));
    // With the program present there is one download button for each model in the list.
    EXPECT_EQ(downloads(), static_cast<int>(qv::tts::OfflineModels().size()));
    // The map is started and stopped by free functions and isn't part of the application object,
    // so it is ended here by hand.
    qv::tutorial::StopControlsMap();
}

} // namespace
