// The tutorial voice inside the application object: the job that speaks a
// run's captions ahead through the cache, the commands, and the previews'
// hand-back. The test-tones voice speaks, so every machine can run them.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "app/app.h"
#include "platform/credentials.h"
#include "platform/folders.h"
#include "platform/headless_host.h"
#include "speech/caption_worker.h"
#include "speech/wav.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/sound_tools.h"
#include "tests/support/support.h"
#include "tests/support/voice_service.h"

namespace qv {
namespace {

// Waits for a worker's result, frame by frame as the program would.
template <typename Done>
bool WaitFor(Done done, App& app)
{
    // At most 3000 rounds of 10 ms, about 30 seconds, and then false. The results are taken before
    // the question is asked, because what a worker has finished reaches the application only
    // through TakeSpeechResults.
    for (int i = 0; i < 3000; i++) {
        app.TakeSpeechResults();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class TutorialVoiceApp : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Init is never called in this fixture, so these tests run the speech parts without a
        // host.
        platform::SetDataFolderOverride(data.Path());
        app.settings.tutorial_voice = "test:tones";
    }
    void TearDown() override { platform::SetDataFolderOverride({}); }

    // Makes a caption and a wait for each text. The wait is the same event with its kind changed,
    // so it carries the caption's text as well.
    tutorial::Run MakeRun(const std::vector<std::string>& captions)
    {
        tutorial::Run run;
        for (const std::string& c : captions) {
            tutorial::Event e;
            e.kind = tutorial::KindCaption;
            e.text = c;
            run.events.push_back(e);
            e.kind = tutorial::KindWait;
            run.events.push_back(e);
        }
        return run;
    }
    // The worker shares this job, so the count is read under the job's lock. A job must have been
    // started first, or there is no work to look into.
    int64_t Total()
    {
        std::lock_guard<std::mutex> hold(app.tutorialVoice.work->lock);
        return app.tutorialVoice.work->total;
    }

    // Declared before the application, so the variable and the folder are there when it is built
    // and are still there when it is destroyed.
    test::ScopedEnv tones{"QV_TEST_VOICE", "1"};
    test::TempFolder data{"qv_tutorial_voice"};
    App app;
};

TEST_F(TutorialVoiceApp, CaptionsAreSpokenOnceThenComeFromTheCache)
{
    // Four captions, one said twice and one empty, leave two to speak.
    const tutorial::Run run = MakeRun({"One two", "Three", "One two", ""});
    app.StartTutorialVoice(run, "");
    ASSERT_TRUE(app.tutorialVoice.on);
    EXPECT_EQ(app.tutorialVoice.voiceId, "test:tones");
    EXPECT_EQ(Total(), 2) << "distinct captions, empty ones left out";
    ASSERT_TRUE(WaitFor([&] { return app.TutorialVoiceReady(); }, app));
    tts::Clip clip;
    ASSERT_TRUE(app.TutorialClip("One two", clip));
    EXPECT_GT(clip.samples.size(), 0u);
    // False means that the job has no answer for this text, which differs from true with an empty
    // clip.
    EXPECT_FALSE(app.TutorialClip("Never asked", clip));

    const std::filesystem::path cache = platform::LocalFolder() / "voices";
    const std::filesystem::path one = tts::CaptionCachePath(cache, "test:tones", 1.0, "One two");
    const std::filesystem::path three = tts::CaptionCachePath(cache, "test:tones", 1.0, "Three");
    // Pins the file's name: the key is made with "sapi" as its first part although the test voice
    // speaks, and a change to the key would leave the files already cached unused.
    EXPECT_EQ(one, cache / (tts::ClipCacheKey("sapi", "test:tones", 1.0, "One two") + ".wav"));
    ASSERT_TRUE(std::filesystem::exists(one));
    ASSERT_TRUE(std::filesystem::exists(three));
    if (!test::ToolPath("sox").empty()) {
        // sox gives rate, channels, bits and sample count. Only the first three are fixed here, as
        // the count depends on how long the caption takes to say.
        EXPECT_EQ(test::SoxInfo(one).rfind("22050 1 16 ", 0), 0u) << test::SoxInfo(one);
        EXPECT_EQ(test::SoxInfo(three).rfind("22050 1 16 ", 0), 0u) << test::SoxInfo(three);
    }

    // A marked clip in the cache shows the second play reads, never speaks.
    tts::Clip marked;
    // Three samples at 8000 can't be mistaken for the voice's own clip, which has a rate of 22050.
    marked.rate = 8000;
    marked.samples = {1, 2, 3};
    ASSERT_TRUE(test::WriteWholeFile(one, tts::WavBytes(marked)));
    // Starting again with the same run, voice and speed leads to the same file names, so the
    // marked file is what has to come back.
    app.StartTutorialVoice(run, "");
    ASSERT_TRUE(WaitFor([&] { return app.TutorialVoiceReady(); }, app));
    ASSERT_TRUE(app.TutorialClip("One two", clip));
    EXPECT_EQ(clip.samples, marked.samples);
    EXPECT_EQ(clip.rate, 8000);

    // Another speed is another key: spoken anew.
    app.settings.tutorial_voice_speed = 125;
    // The setting is in percent, so 125 becomes 1.25. The speed is part of the cache key, so the
    // marked file no longer matches.
    app.StartTutorialVoice(run, "");
    EXPECT_DOUBLE_EQ(app.tutorialVoice.speed, 1.25);
    ASSERT_TRUE(WaitFor([&] { return app.TutorialVoiceReady(); }, app));
    ASSERT_TRUE(app.TutorialClip("One two", clip));
    EXPECT_NE(clip.samples, marked.samples);

    // One more caption: counted at once, done when its worker ends.
    app.PrepareSpokenCaption("Three");
    // "Three" was already spoken by this job, so the total stays at 2; the new text below raises
    // it to 3 before its worker has ended.
    EXPECT_EQ(Total(), 2) << "a caption with a clip asks for nothing";
    app.PrepareSpokenCaption("Four five six");
    EXPECT_EQ(Total(), 3);
    ASSERT_TRUE(WaitFor([&] { return app.TutorialVoiceReady(); }, app));
    ASSERT_TRUE(app.TutorialClip("Four five six", clip));
    EXPECT_GT(clip.samples.size(), 0u);

    // After the stop, any text is answered at once with true and an untouched clip, so a caller
    // that waits for a clip goes on.
    app.StopTutorialVoice();
    EXPECT_FALSE(app.tutorialVoice.on);
    tts::Clip untouched;
    EXPECT_TRUE(app.TutorialClip("Never asked", untouched)) << "no job: nothing to wait for";
    EXPECT_TRUE(untouched.samples.empty());
}

TEST_F(TutorialVoiceApp, OffAndVoicesThatCantSpeak)
{
    app.settings.tutorial_voice = "off";
    app.StartTutorialVoice(MakeRun({"Hello"}), "");
    EXPECT_FALSE(app.tutorialVoice.on);
    // With the voice off there is no job, so it counts as ready and each caption gets an empty
    // clip at once.
    EXPECT_TRUE(app.TutorialVoiceReady());
    tts::Clip clip;
    EXPECT_TRUE(app.TutorialClip("Hello", clip));
    EXPECT_TRUE(clip.samples.empty());

    // An offline voice not downloaded is still tried; its captions fail
    // silently and the job still finishes.
    app.settings.tutorial_voice = "piper:en_GB-alba-medium";
    app.StartTutorialVoice(MakeRun({"Hello", "There"}), "");
    // The chosen voice isn't swapped for another one when it can't speak.
    EXPECT_EQ(app.tutorialVoice.voiceId, "piper:en_GB-alba-medium");
    ASSERT_TRUE(WaitFor([&] { return app.TutorialVoiceReady(); }, app));
    // True with no samples: the caption is finished but silent, so playing goes on without sound
    // instead of waiting for ever.
    ASSERT_TRUE(app.TutorialClip("There", clip));
    EXPECT_TRUE(clip.samples.empty());
    app.StopTutorialVoice();
}

TEST_F(TutorialVoiceApp, Commands)
{
    app.RegisterVoiceCommands();
    const cmd::Result voices = app.commands.Run("tutorial.voices", {});
    ASSERT_TRUE(voices.ok) << voices.text;
    const tts::Voice& first = app.TutorialVoices().front();
    // Each voice is a line of name, language in brackets, a tab and the id. The test voice is
    // expected at the front.
    EXPECT_EQ(voices.text.rfind(first.name + " (" + first.language + ")\ttest:tones\n", 0), 0u) << voices.text;
    EXPECT_TRUE(voices.text.ends_with("\n"));

    const cmd::Result said = app.commands.Run("tutorial.say", {{"text", "Hello there"}});
    ASSERT_TRUE(said.ok) << said.text;
    EXPECT_EQ(said.text.rfind("Said (", 0), 0u) << said.text;
    EXPECT_TRUE(said.text.ends_with(" s).")) << said.text;
    // A text of spaces only counts as nothing to say, and the command fails with a reason.
    const cmd::Result nothing = app.commands.Run("tutorial.say", {{"text", " "}});
    EXPECT_FALSE(nothing.ok);
    EXPECT_EQ(nothing.text.rfind("It couldn't be said: ", 0), 0u) << nothing.text;
    EXPECT_TRUE(nothing.text.ends_with(".")) << nothing.text;
    // The command's own voice goes before the one in the settings, which is still the test voice.
    const cmd::Result offline =
        app.commands.Run("tutorial.say", {{"text", "Hi"}, {"voice", "piper:en_GB-alba-medium"}});
    EXPECT_EQ(offline.text, "It couldn't be said: The voice isn't downloaded (Help > Tutorials > Voice > More voices).");
}

// A service's refusal that already ends in a full stop gets no second one.
TEST_F(TutorialVoiceApp, SayingEndsTheServicesSentenceOnce)
{
    if (test::VoiceService().empty()) GTEST_SKIP() << "the stand-in voice service isn't running";
    test::ScopedEnv services("QV_VOICE_SERVICES_URL", test::VoiceService().c_str());
    app.RegisterVoiceCommands();
    // A name of this run's own, since the credential store is shared with other runs.
    const std::string name = "Say " + std::to_string(std::random_device{}());
    // Engine and name are enough for an account; the fields that aren't there are read as empty.
    app.settings.voice_account = {"openai|" + name};
    const std::vector<tts::Account> accounts = app.VoiceAccounts();
    ASSERT_EQ(accounts.size(), 1u);
    test::VoiceScript script;
    ASSERT_TRUE(platform::SaveCredential(tts::CredentialName(accounts[0]), script.Key()));
    // The first reason comes without a stop of its own from the service's answer, the second ends
    // with the service's own stop; both sentences must close with exactly one.
    const struct {
        const char* answer;
        std::string said;
    } cases[] = {
        {R"({"samples":0})", "It couldn't be said: The voice service sent no sound."},
        {R"({"status":401,"json":{"error":{"message":"Incorrect API key provided."}}})",
            "It couldn't be said: The key wasn't accepted (check it, and that the account can use speech): Incorrect "
            "API key provided."},
    };
    for (const auto& c : cases) {
        json::Value answer;
        ASSERT_TRUE(json::Parse(c.answer, answer));
        // The answer has to be set before the command runs, because the command asks the service
        // for the sound while it runs.
        ASSERT_TRUE(script.Answer(answer));
        const cmd::Result r = app.commands.Run("tutorial.say", {{"text", "Hi"}, {"voice", "openai:" + name + "/v"}});
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.text, c.said);
    }
    // The stored key isn't in the temporary folder and wouldn't go away with it.
    platform::DeleteCredential(tts::CredentialName(accounts[0]));
}

TEST_F(TutorialVoiceApp, PreviewFailuresReachTheStatusAndTheWindow)
{
    // StartSay only starts a worker; the failure reaches the application when WaitFor takes the
    // results.
    app.StartSay("piper:en_GB-alba-medium", "Hi");
    ASSERT_TRUE(WaitFor([&] { return !app.voices.voiceServiceMessage.empty(); }, app));
    // The same failure is told twice with different openings: "It couldn't be said" in the status
    // and "The voice couldn't speak" in the window.
    EXPECT_EQ(app.statusText, "It couldn't be said: The voice isn't downloaded (Help > Tutorials > Voice > More voices).");
    EXPECT_EQ(app.voices.voiceServiceMessage,
        "The voice couldn't speak: The voice isn't downloaded (Help > Tutorials > Voice > More voices).");

    // Only the latest preview is taken, even when the earlier one ends later.
    app.voices.voiceServiceMessage.clear();
    // Both texts are emptied, so that anything found in them at the end must come from the two
    // previews below.
    app.statusText.clear();
    // The first preview is sure to fail, as its voice isn't downloaded. The second replaces it at
    // once, so that failure must show up nowhere.
    app.StartSay("piper:en_GB-alba-medium", "Hi");
    app.StartSay("test:tones", "Hello");
    const std::shared_ptr<SayWork> latest = app.voices.sayWork;
    ASSERT_TRUE(WaitFor(
        [&] {
            // The worker writes to this object from its own thread, hence the lock. The wait is
            // for a clip that has sound and isn't marked done, read here as a preview already
            // handed over.
            std::lock_guard<std::mutex> hold(latest->lock);
            return !latest->clip.samples.empty() && !latest->done;
        },
        app));
    EXPECT_EQ(app.voices.voiceServiceMessage, "");
    EXPECT_EQ(app.statusText, "");
}

// The speaking worker is detached and may still be speaking when the window
// closes: once the application has shut down it must wake nothing, as the
// host it was started with may be gone.
TEST(TutorialVoiceShutdown, AWorkerStillSpeakingWakesNothingOnceTheProgramHasShutDown)
{
    // Set up by hand without the fixture, because the application has to be destroyed inside the
    // test while the host lives on.
    test::ScopedEnv tones{"QV_TEST_VOICE", "1"};
    test::TempFolder data{"qv_tutorial_voice_shutdown"};
    platform::SetDataFolderOverride(data.Path());
    // Declared outside the inner block, so its wakes can still be counted after the application is
    // gone.
    HeadlessHost host;
    std::shared_ptr<VoiceWork> work;
    int wakesAtShutdown = 0;
    {
        App app;
        app.Init(&host);
        app.settings.tutorial_voice = "test:tones";
        tutorial::Run run;
        // Forty different texts, so none is dropped as a repeat and the worker is likely to have
        // plenty left when Shutdown comes.
        for (int i = 0; i < 40; i++) {
            tutorial::Event e;
            e.kind = tutorial::KindCaption;
            e.text = "Caption number " + std::to_string(i) + " is spoken ahead";
            run.events.push_back(e);
        }
        app.StartTutorialVoice(run, "");
        // This copy keeps the job alive after the application is destroyed, and its use count
        // later tells whether the worker still holds it.
        work = app.tutorialVoice.work;
        ASSERT_TRUE(work);
        app.Shutdown();
        // Counted straight after Shutdown; any wake beyond this number came too late.
        wakesAtShutdown = host.Wakes();
    }
    // The worker lets go of the job as its thread ends.
    for (int i = 0; i < 3000 && work.use_count() > 1; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // One holder left means this test alone, so the thread has let go of the job. Only then does
    // the next check prove that no wake came while it was finishing.
    EXPECT_EQ(work.use_count(), 1) << "the worker didn't finish";
    EXPECT_EQ(host.Wakes(), wakesAtShutdown);
    platform::SetDataFolderOverride({});
}

} // namespace
} // namespace qv
