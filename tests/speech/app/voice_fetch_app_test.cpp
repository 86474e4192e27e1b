// Fetching an account's voices from the stand-in service into the
// application's lists and voices/cloud-voices.json, which Python reads back.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "app/app.h"
#include "platform/credentials.h"
#include "platform/folders.h"
#include "speech/tutorial_voice.h"
#include "tests/support/sound_tools.h"
#include "tests/support/support.h"
#include "tests/support/voice_service.h"

namespace qv {
namespace {

// One App asks first for an account that has no key, then for one that has, and closes. The file
// it wrote is compared with Python's own formatting, and a second App then reads it.
TEST(VoiceFetch, ListsReachTheFileTheMenuAndANewRun)
{
    if (test::VoiceService().empty()) GTEST_SKIP() << "the stand-in voice service isn't running";
    test::TempFolder data("qv_voice_fetch");
    platform::SetDataFolderOverride(data.Path());
    test::ScopedEnv services("QV_VOICE_SERVICES_URL", test::VoiceService().c_str());
    test::VoiceScript script;
    // The credential is saved under a name made from the account, so a random number keeps this
    // run's entry apart from those of other runs.
    const std::string name = "School voices " + std::to_string(std::random_device{}());
    {
        App app;
        app.settings.voice_account = {"elevenlabs|" + name, "azure|Nobody " + name + "|uksouth"};
        const std::vector<tts::Account> accounts = app.VoiceAccounts();
        ASSERT_TRUE(platform::SaveCredential(tts::CredentialName(accounts[0]), script.Key()));
        app.TakeSpeechResults(); // the first frame reads the (missing) file

        app.StartVoiceFetch(accounts[1]);
        // At 10 ms a turn, 3000 turns allow at least 30 seconds. If the time runs out, the loop
        // ends and the message check fails instead of the test hanging.
        for (int i = 0; i < 3000 && app.voices.fetchingVoices; i++) {
            app.TakeSpeechResults();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(app.voices.voiceServiceMessage, "There's no key for Nobody " + name);

        app.StartVoiceFetch(accounts[0]);
        // The flag must be up as soon as the call returns. Otherwise the loop below would end at
        // once and the checks would read the previous fetch's message.
        EXPECT_TRUE(app.voices.fetchingVoices);
        for (int i = 0; i < 3000 && app.voices.fetchingVoices; i++) {
            app.TakeSpeechResults();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(app.voices.voiceServiceMessage, "2 voices from " + name + ".");
        const std::vector<json::Value> requests = script.Requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].GetString("path"), "/v1/voices");
        EXPECT_EQ(requests[0].GetString("method"), "GET");

        const std::vector<tts::Voice>& voices = app.TutorialVoices();
        ASSERT_GE(voices.size(), 2u);
        // The fetched voices come last, so counting back from the end finds the first of the two
        // however many voices the computer lists before them.
        EXPECT_EQ(voices[voices.size() - 2].id, "elevenlabs:" + name + "/JBFqnCBsd6RMkjVDRZzb");
        EXPECT_EQ(voices[voices.size() - 2].group, name + ", british, male");
        platform::DeleteCredential(tts::CredentialName(accounts[0]));
    }
    const std::filesystem::path file = platform::LocalFolder() / "voices" / "cloud-voices.json";
    const std::string text = test::FileText(file);
    int code = 0;
    const std::string again = test::Shell("python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); "
                                          "sys.stdout.write(json.dumps(d, indent=2, ensure_ascii=False) + \"\\n\")' "
            + test::ShellQuote(file.string()),
        &code);
    ASSERT_EQ(code, 0) << again;
    EXPECT_EQ(again, text) << "two-space indent, members in file order, a final line feed";

    // A later run has the list without fetching.
    App later;
    // The key was deleted above and nothing here starts a fetch, so the two voices have to come
    // from the file.
    later.settings.voice_account = {"elevenlabs|" + name};
    later.TakeSpeechResults();
    ASSERT_EQ(later.voices.cloudVoices.count(name), 1u);
    EXPECT_EQ(later.voices.cloudVoices[name].size(), 2u);
    platform::SetDataFolderOverride({});
}

} // namespace
} // namespace qv
