// The speaking context the application gives each speech worker.
#include <gtest/gtest.h>

#include <random>

#include "app/app.h"
#include "platform/credentials.h"
#include "platform/folders.h"
#include "speech/offline_voices.h"
#include "tests/support/support.h"

namespace qv {
namespace {

TEST(MakeSpeaker, AccountsKeysFolderAndProxy)
{
    test::TempFolder data("qv_make_speaker");
    platform::SetDataFolderOverride(data.Path());
    App app;
    // Names of this run's own, so runs at once never share a credential.
    const std::string mine = "Mine " + std::to_string(std::random_device{}());
    const std::string gone = "Gone " + std::to_string(std::random_device{}());
    // The fields are engine, name, region, model and key id. The offline engine takes no account,
    // so three lines give two accounts, and accounts[1] is the one named by "gone".
    app.settings.voice_account = {"openai|" + mine + "||tts-1|", "piper|Offline", "POLLY|" + gone + "|eu-west-1||AKID"};
    const std::vector<tts::Account> accounts = app.VoiceAccounts();
    ASSERT_EQ(accounts.size(), 2u);
    ASSERT_TRUE(platform::SaveCredential(tts::CredentialName(accounts[0]), "sk-secret"));
    ASSERT_TRUE(platform::SaveCredential(tts::CredentialName(accounts[1]), "aws-secret"));
    // Deleted outside the program: the account stays, without its key.
    ASSERT_TRUE(platform::DeleteCredential(tts::CredentialName(accounts[1])));

    app.settings.proxy_on = true;
    app.settings.proxy_host = "proxy.school.example";
    app.settings.proxy_port = 3128;
    app.settings.proxy_user = "teacher";
    // The password comes from the input box's fixed buffer, not from the settings; snprintf keeps
    // it within the buffer and ends it with a zero.
    std::snprintf(app.proxyPasswordInput.data(), app.proxyPasswordInput.size(), "%s", "typed");
    {
        // Built after the settings are filled in, as the speaker holds the values that the checks
        // below read.
        const tts::Speaker speaker = app.MakeSpeaker();
        ASSERT_EQ(speaker.accounts.size(), 2u);
        EXPECT_EQ(speaker.accounts[1].name, gone);
        // Keys are held by account name. The account whose credential was deleted is still in the
        // list but has no entry here.
        EXPECT_EQ(speaker.keys, (std::map<std::string, std::string>{{mine, "sk-secret"}}));
        EXPECT_EQ(speaker.offlineFolder, tts::OfflineFolder());
        EXPECT_EQ(speaker.offlineFolder, platform::LocalFolder() / "voices" / "offline");
        EXPECT_EQ(speaker.proxy.host, "proxy.school.example");
        EXPECT_EQ(speaker.proxy.port, 3128);
        EXPECT_EQ(speaker.proxy.user, "teacher");
        EXPECT_EQ(speaker.proxy.password, "typed");
        tts::Clip clip;
        std::string error;
        // The missing key is reported by the account's name, and no clip is made.
        EXPECT_FALSE(speaker.Speak("polly:" + gone + "/Amy", "Hi", 1, clip, error));
        EXPECT_EQ(error, "There's no key for " + gone);
    }
    // Each round spoils one condition and keeps the other two: the type in round 0, the host in
    // round 1, the switch in round 2. Any one of them is enough for no proxy at all, so the port
    // is 80 although the settings still say 3128.
    for (int variant = 0; variant < 3; variant++) {
        app.settings.proxy_type = variant == 0 ? 1 : 0;
        app.settings.proxy_host = variant == 1 ? "" : "proxy.school.example";
        app.settings.proxy_on = variant != 2;
        const tts::Speaker speaker = app.MakeSpeaker();
        EXPECT_EQ(speaker.proxy.host, "") << variant;
        EXPECT_EQ(speaker.proxy.port, 80) << variant;
        EXPECT_EQ(speaker.proxy.password, "") << variant;
    }
    // The credential store outlives the temporary folder, so the key has to be deleted by hand.
    platform::DeleteCredential(tts::CredentialName(accounts[0]));
    platform::SetDataFolderOverride({});
}

} // namespace
} // namespace qv
