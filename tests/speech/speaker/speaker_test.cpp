// Speaking in any voice, against our stand-ins for what can't be had here:
// the offline speech program (tests/voice_service/speech_program.cpp) and
// the five cloud voice services (tests/voice_service/server.py).
#include "speech/speaker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/http_cancel_group.h"
#include "platform/process.h"
#include "speech/cloud_request.h"
#include "speech/offline_voices.h"
#include "tests/support/support.h"
#include "tests/support/voice_service.h"
#ifndef _WIN32
#include <sys/stat.h>

#include "tests/support/sound_tools.h"
#endif

using namespace qv;
using namespace qv::tts;

namespace {

// Finds the built helper programs from the test program's own place, so the tests don't depend on
// the current folder.
std::filesystem::path BesideTests(const char* name) { return platform::ExePath().parent_path() / name; }

// Empty text gives no parts and a separator at the very end adds none, so a log of two lines, each
// ended by a newline, counts as two runs. An empty part in the middle is kept.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    return parts;
}

// An offline voices folder with the stand-in program installed in it, and
// the Alba and Kokoro models (their markers).
class OfflineSpeaking : public testing::Test {
protected:
    void SetUp() override
    {
        // The override holds for the whole process, so TearDown has to clear it or later tests
        // would go on using this test's folder.
        platform::SetDataFolderOverride(data.Path());
        speaker.offlineFolder = data / "offline";
        const std::filesystem::path program = SpeechProgramPath(speaker.offlineFolder);
        std::filesystem::create_directories(program.parent_path());
        std::filesystem::copy_file(BesideTests(QV_SPEECH_PROGRAM), program);
        // Indexes 0 and 4 are Alba and Kokoro. en_GB-cori-high, at index 1, gets no marker, and
        // the tests for a voice that isn't downloaded rely on that.
        for (const std::string& folder : {SpeechReleaseFolder(), OfflineModels()[0].folder, OfflineModels()[4].folder})
            ASSERT_TRUE(test::WriteWholeFile(speaker.offlineFolder / folder / ".installed", "sha\r\n"));
    }
    void TearDown() override { platform::SetDataFolderOverride({}); }

    void Mode(const std::string& mode) { ASSERT_TRUE(test::WriteWholeFile(Beside("mode.txt"), mode + "\n")); }
    std::filesystem::path Beside(const char* name) const
    {
        return SpeechProgramPath(speaker.offlineFolder).parent_path() / name;
    }
    // Each run's arguments.
    std::vector<std::vector<std::string>> Runs() const
    {
        // One line is one run, with its arguments parted by the control character 1F, because the
        // arguments themselves hold spaces.
        std::vector<std::vector<std::string>> runs;
        for (const std::string& line : Split(test::FileText(Beside("args.log")), '\n')) runs.push_back(Split(line, '\x1f'));
        return runs;
    }
    size_t ClipFilesLeft() const
    {
        size_t n = 0;
        // With an error code, a folder that doesn't exist yet counts as having no files instead of
        // throwing.
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(SpeakingFolder(), ec))
            n += e.path().filename().string().starts_with("clip-");
        return n;
    }

    test::TempFolder data{"qv_speaking"};
    Speaker speaker;
};

} // namespace

TEST_F(OfflineSpeaking, TheProgramWritesTheClipIntoAPrivateFolder)
{
    Clip clip;
    std::string error;
    ASSERT_TRUE(speaker.Speak("piper:en_GB-alba-medium", "Hello \xC2\xA3" "5", 1.25, clip, error)) << error;
    EXPECT_EQ(clip.rate, 22050);
    EXPECT_EQ(clip.samples.size(), 441u * (std::string("Hello  pounds 5").size() + 1));
    const auto runs = Runs();
    ASSERT_EQ(runs.size(), 1u);
    // The clip's name differs from run to run, so it is taken from the logged arguments (index 5
    // in Piper's list) and put into the expected ones.
    const std::string output = runs[0].at(5).substr(std::string("--output-filename=").size());
    const std::vector<std::string> expected = OfflineArguments(ParseVoiceId("piper:en_GB-alba-medium"),
        speaker.offlineFolder.string(), "Hello \xC2\xA3" "5", 1.25, output);
    EXPECT_EQ(runs[0], expected);
    const std::filesystem::path file(output);
    EXPECT_EQ(file.parent_path(), SpeakingFolder());
    EXPECT_EQ(file.filename().string().size(), std::string("clip-0123456789abcdef.wav").size());
    // The name is "clip-" and 16 hex digits. Searching from index 5, the first character that
    // isn't one must be the dot at 5 + 16 = 21.
    EXPECT_EQ(file.filename().string().find_first_not_of("0123456789abcdef", 5), 21u);
    // Speak reads the clip into memory and removes the file before it returns.
    EXPECT_EQ(ClipFilesLeft(), 0u);
#ifndef _WIN32
    struct stat st {};
    ASSERT_EQ(stat(SpeakingFolder().c_str(), &st), 0);
    // Only the user who runs the program may list or read the folder the clips pass through.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(test::FileText(Beside("library-path.txt"))
                    .starts_with((speaker.offlineFolder / SpeechReleaseFolder() / "lib").string()))
        << "the program's own libraries, for it alone";
#endif

    // An id with no speaker is accepted and speaks as speaker 0. In Kokoro's arguments index 5 is
    // the speaker, where Piper's list has the output file.
    ASSERT_TRUE(speaker.Speak("kokoro:", "-5 degrees", 1, clip, error)) << error;
    EXPECT_EQ(Runs().at(1).at(5), "--sid=0");
    EXPECT_EQ(Runs().at(1).back(), " -5 degrees");
}

TEST_F(OfflineSpeaking, EachFailureHasItsSentenceAndLeavesNoFile)
{
    // The runs field tells failures of the program itself from those found before it is started.
    // The "silent" case ends right after the colon, as there is no message from the program to
    // add.
    struct Case {
        const char* mode;
        const char* voice;
        const char* error;
        bool runs;
    } cases[] = {
        {"fail", "piper:en_GB-alba-medium", "The voice program failed: Error: bad model", true},
        {"silent", "kokoro:9", "The voice program failed: ", true},
        {"nothing", "kokoro:9", "not a WAV file", true},
        {"crash", "kokoro:9", "The voice program stopped unexpectedly", true},
        {"speak", "piper:en_GB-Alba-medium", "That voice isn't one this version knows", false},
        {"speak", "piper:en_GB-cori-high", "The voice isn't downloaded (Help > Tutorials > Voice > More voices)", false},
    };
    for (const Case& c : cases) {
        Mode(c.mode);
        // The log keeps growing over the loop, so each case compares with the count just before
        // it.
        const size_t before = Runs().size();
        Clip clip;
        std::string error;
        EXPECT_FALSE(speaker.Speak(c.voice, "Hello", 1, clip, error)) << c.mode;
        EXPECT_EQ(error, c.error) << c.mode;
        EXPECT_EQ(Runs().size(), before + (c.runs ? 1 : 0)) << c.mode;
        EXPECT_TRUE(clip.samples.empty());
        EXPECT_EQ(ClipFilesLeft(), 0u) << c.mode;
    }
    // The markers are still there, but without the program no voice can speak, and the user gets
    // the same sentence as for a missing model.
    std::filesystem::remove(SpeechProgramPath(speaker.offlineFolder));
    Clip clip;
    std::string error;
    EXPECT_FALSE(speaker.Speak("kokoro:7", "Hello", 1, clip, error));
    EXPECT_EQ(error, "The voice isn't downloaded (Help > Tutorials > Voice > More voices)");
}

TEST_F(OfflineSpeaking, TwoWorkersAtOnceWriteDifferentFiles)
{
    // Each worker writes only its own slot, and the slots are read after both joins, so no lock is
    // needed.
    bool ok[2] = {};
    std::string errors[2];
    std::thread workers[2];
    for (int i = 0; i < 2; i++)
        workers[i] = std::thread([&, i] {
            // Each worker speaks through its own copy of the speaker. The index is captured by
            // value because the loop changes it while the threads run.
            Speaker own = speaker;
            Clip clip;
            ok[i] = own.Speak(i ? "kokoro:7" : "piper:en_GB-alba-medium", i ? "one" : "two words", 1, clip, errors[i]);
        });
    for (std::thread& w : workers) w.join();
    EXPECT_TRUE(ok[0]) << errors[0];
    EXPECT_TRUE(ok[1]) << errors[1];
    const auto runs = Runs();
    ASSERT_EQ(runs.size(), 2u);
    // Finds the file by its prefix, since its index differs between Piper (5) and Kokoro (7) and
    // either run may be logged first. Should neither have one, the two empty strings would be
    // equal and fail the test.
    auto output = [](const std::vector<std::string>& run) {
        for (const std::string& a : run)
            if (a.starts_with("--output-filename=")) return a;
        return std::string();
    };
    EXPECT_NE(output(runs[0]), output(runs[1]));
    EXPECT_EQ(ClipFilesLeft(), 0u);
}

namespace {

// The five services reached through the stand-in, each account's key (or
// Polly's access key ID) naming this test's script.
class CloudSpeaking : public testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test's body from running, so the tests below can count on
        // the address being set.
        if (test::VoiceService().empty()) GTEST_SKIP() << "no stand-in voice services";
        // Held by pointer so that the variable is set only once there is a service to name, and
        // stays set until the fixture goes.
        address = std::make_unique<test::ScopedEnv>("QV_VOICE_SERVICES_URL", test::VoiceService().c_str());
    }
    // An account named Mine of the engine, keyed to script.
    void Use(Engine engine, const test::VoiceScript& script, std::string region = "")
    {
        Account a{"Mine", engine, std::move(region), "", ""};
        // Polly has a key in two parts. The ID travels with the request, so it can name the
        // script, while the secret only signs. The other services are sent the key itself.
        if (engine == Engine::Polly) {
            a.keyId = script.Key();
            speaker.keys["Mine"] = "polly secret";
        } else {
            speaker.keys["Mine"] = script.Key();
        }
        // Replaces the accounts instead of adding one, so a loop can call this for one engine
        // after another and Mine stays unambiguous.
        speaker.accounts = {a};
    }

    std::unique_ptr<test::ScopedEnv> address;
    Speaker speaker;
};

json::Value Json(const char* text)
{
    json::Value v;
    json::Parse(text, v);
    return v;
}

} // namespace

TEST_F(CloudSpeaking, EachServiceSpeaksAtItsOwnRate)
{
    // The path shows what each service was really asked. The space in "JBF qn" must arrive as %20,
    // and ElevenLabs is asked for its rate in the address.
    struct Case {
        Engine engine;
        const char* voice;
        int32_t rate;
        const char* path;
    } cases[] = {
        {Engine::OpenAi, "openai:Mine/nova", 24000, "/v1/audio/speech"},
        {Engine::ElevenLabs, "elevenlabs:Mine/JBF qn", 22050, "/v1/text-to-speech/JBF%20qn?output_format=pcm_22050"},
        {Engine::Azure, "azure:Mine/en-GB-SoniaNeural", 24000, "/cognitiveservices/v1"},
        {Engine::Google, "google:Mine/en-GB-Neural2-A", 24000, "/v1/text:synthesize"},
        {Engine::Polly, "polly:Mine/Amy", 16000, "/v1/speech"},
    };
    for (const Case& c : cases) {
        // A fresh script for each engine starts with an empty request log, which the check for
        // exactly one request needs.
        test::VoiceScript script;
        ASSERT_TRUE(script.Answer(json::MakeObject(), "polly secret"));
        Use(c.engine, script);
        Clip clip;
        std::string error;
        ASSERT_TRUE(speaker.Speak(c.voice, "Hello there", 1.5, clip, error)) << EngineName(c.engine) << ": " << error;
        EXPECT_EQ(clip.rate, c.rate);
        // The reply has 4800 samples whatever the service, so the same count lasts 0.2 s at 24000
        // Hz and 0.3 s at 16000 Hz. That is why the rate is checked apart.
        EXPECT_EQ(clip.samples.size(), 4800u);
        const std::vector<json::Value> log = script.Requests();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].GetString("path"), c.path);
        // Use was given no region, so eu-west-2 is what Polly falls back on, and the signature
        // must be made for it.
        if (c.engine == Engine::Polly) {
            EXPECT_EQ(log[0].GetString("signature"), "ok");
            EXPECT_EQ(log[0].GetString("region"), "eu-west-2");
        }
    }
}

TEST_F(CloudSpeaking, TheAccountsEngineWinsOverTheIdsWord)
{
    test::VoiceScript script;
    ASSERT_TRUE(script.Answer(json::MakeObject()));
    Use(Engine::ElevenLabs, script);
    Clip clip;
    std::string error;
    // The id says openai but Mine is an ElevenLabs account. The account is looked up by name and
    // its own engine picks the service, as the 22050 Hz rate and the log confirm.
    ASSERT_TRUE(speaker.Speak("openai:Mine/George", "Hi", 1, clip, error)) << error;
    EXPECT_EQ(clip.rate, 22050);
    ASSERT_EQ(script.Requests().size(), 1u);
    EXPECT_EQ(script.Requests()[0].GetString("service"), "elevenlabs");

    // Nothing listens on port 1 of this computer.
    test::ScopedEnv offline("QV_VOICE_SERVICES_URL", "http://127.0.0.1:1");
    // The same speaker now fails, so the address is read anew for each request. The sentence names
    // the account's service, not the id's word.
    EXPECT_FALSE(speaker.Speak("openai:Mine/George", "Hi", 1, clip, error));
    EXPECT_EQ(error, "Couldn't reach ElevenLabs: is the computer online?");
}

// The program closing while the service trickles its sound a byte every
// 20 s: the speaker's request ends at once, and one made after the close
// is never sent.
TEST_F(CloudSpeaking, ClosingEndsARequestTheServiceTrickles)
{
    test::VoiceScript script;
    json::Value answer = json::MakeObject();
    answer.Set("trickle", json::MakeNumber(20000));
    ASSERT_TRUE(script.Answer(answer));
    Use(Engine::ElevenLabs, script);
    platform::HttpCancelGroup requests;
    // The speaker must have joined the group before the worker starts, or CancelAll would have no
    // hold on its request.
    speaker.cancel = requests.Join();
    // Starts as true so that the check below passes only if Speak really returned false.
    bool spoke = true;
    std::string error;
    std::thread worker([&] {
        Clip clip;
        spoke = speaker.Speak("elevenlabs:Mine/George", "Hi", 1, clip, error);
    });
    for (int i = 0; i < 600 && script.Requests().empty(); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(script.Requests().size(), 1u);
    requests.CancelAll();
    worker.join(); // the test's own time-out is the limit: the trickle never ends in it
    EXPECT_FALSE(spoke);
    // A cancelled request has a word of its own, so closing isn't reported as a network failure.
    EXPECT_EQ(error, "Stopped");

    Speaker later = speaker;
    later.cancel = requests.Join();
    Clip clip;
    EXPECT_FALSE(later.Speak("elevenlabs:Mine/George", "Hi", 1, clip, error));
    // Still the one request from before, so the second Speak failed without reaching the service.
    EXPECT_EQ(script.Requests().size(), 1u);
}

TEST_F(CloudSpeaking, WhatIsMissingIsSaidAndNothingIsSent)
{
    test::VoiceScript script;
    // The region goes into the service's address, so text with a dot and a slash must be refused
    // before any address is made from it.
    Use(Engine::Azure, script, "evil.example/x");
    // The checks run in order: account, key, region. The third case has a bad region as well but
    // reports the key. An id without a slash has no account, which leaves the brackets empty.
    struct Case {
        const char* voice;
        std::string key;
        const char* error;
    } cases[] = {
        {"openai:nova", script.Key(), "The voice's account () isn't set up on this computer"},
        {"azure:Other/v", script.Key(), "The voice's account (Other) isn't set up on this computer"},
        {"azure:Mine/v", "", "There's no key for Mine"},
        {"azure:Mine/v", script.Key(), "The account's region (evil.example/x) isn't a region name"},
    };
    for (const Case& c : cases) {
        speaker.keys["Mine"] = c.key;
        Clip clip;
        std::string error;
        EXPECT_FALSE(speaker.Speak(c.voice, "Hi", 1, clip, error));
        EXPECT_EQ(error, c.error);
    }
    // A key that is absent altogether gets the same sentence as an empty one.
    speaker.keys.clear();
    Clip clip;
    std::string error;
    EXPECT_FALSE(speaker.Speak("azure:Mine/v", "Hi", 1, clip, error));
    EXPECT_EQ(error, "There's no key for Mine");
    // Covers every call above, because they all used this one script's key or failed before
    // needing a key.
    EXPECT_TRUE(script.Requests().empty());
}

TEST_F(CloudSpeaking, TheServicesRefusalsBecomeSentences)
{
    // The service's own message follows a colon when the reply has one; an empty body leaves the
    // sentence without it. A page that isn't JSON is quoted as it stands: its tags and titles take
    // 94 characters, so 26 x's fill it to 120. Status 200 isn't enough for success, since a JSON
    // error or a reply without samples still fails.
    struct Case {
        Engine engine;
        const char* answer;
        std::string error;
    } cases[] = {
        {Engine::OpenAi, R"({"status":401,"json":{"error":{"message":"Incorrect API key provided."}}})",
            "The key wasn't accepted (check it, and that the account can use speech): Incorrect API key provided."},
        {Engine::Azure, R"({"status":403,"body":""})",
            "The key wasn't accepted (check it, and that the account can use speech)"},
        {Engine::ElevenLabs, R"({"status":429,"json":{"detail":{"status":"quota_exceeded","message":"Out of credits."}}})",
            "The account is over its limit or out of credit: Out of credits."},
        {Engine::Google, R"({"status":500,"html":120})",
            "The voice service said 500: <html><head><title>Server error</title></head><body><h1>Server error</h1><p>"
                + std::string(120 - 94, 'x') + "</p></body></html>"},
        {Engine::Polly, R"({"status":204})", "The voice service said 204"},
        {Engine::OpenAi, R"({"samples":0})", "The voice service sent no sound."},
        {Engine::Azure, R"({"status":200,"json":{"error":{"message":"Voice not found"}}})",
            "The voice service said 200: Voice not found"},
        {Engine::Google, R"({"googleBad":true})", "Google's reply had no sound in it."},
    };
    for (const Case& c : cases) {
        test::VoiceScript script;
        ASSERT_TRUE(script.Answer(Json(c.answer), "polly secret"));
        Use(c.engine, script);
        Clip clip;
        std::string error;
        EXPECT_FALSE(speaker.Speak(EngineId(c.engine) + ":Mine/v", "Hi", 1, clip, error)) << c.answer;
        EXPECT_EQ(error, c.error) << c.answer;
    }

    test::VoiceScript odd;
    ASSERT_TRUE(odd.Answer(Json(R"({"samples":3,"odd":true})")));
    Use(Engine::OpenAi, odd);
    Clip clip;
    std::string error;
    ASSERT_TRUE(speaker.Speak("openai:Mine/v", "Hi", 1, clip, error)) << error;
    EXPECT_EQ(clip.samples.size(), 3u);

    test::VoiceScript pcm;
    ASSERT_TRUE(pcm.Answer(Json(R"({"googlePcm":true,"samples":10})")));
    Use(Engine::Google, pcm);
    ASSERT_TRUE(speaker.Speak("google:Mine/en-GB-Neural2-A", "Hi", 1, clip, error)) << error;
    EXPECT_EQ(clip.rate, 24000);
    EXPECT_EQ(clip.samples.size(), 10u);

    // A wrong secret: the stand-in's signature check refuses it.
    test::VoiceScript polly;
    ASSERT_TRUE(polly.Answer(json::MakeObject(), "another secret"));
    Use(Engine::Polly, polly);
    EXPECT_FALSE(speaker.Speak("polly:Mine/Amy", "Hi", 1, clip, error));
    EXPECT_EQ(error, "The key wasn't accepted (check it, and that the account can use speech): "
                     "The request signature we calculated does not match.");
    EXPECT_EQ(polly.Requests().at(0).GetString("signature"), "mismatch");
}

TEST_F(CloudSpeaking, ASignedGetIsAcceptedToo)
{
    test::VoiceScript script;
    ASSERT_TRUE(script.Answer(json::MakeObject(), "polly secret"));
    // The region is left empty here too, so the address below names eu-west-2, the region Polly
    // then uses.
    const Account account{"Mine", Engine::Polly, "", "", script.Key()};
    CloudRequest list;
    list.method = "GET";
    list.url = ServiceAddress(Engine::Polly, "eu-west-2") + "/v1/voices";
    // The method is set before signing because an AWS signature covers it, and the headers are
    // copied afterwards because they carry the signature. The timestamp is signed too, so it is
    // taken fresh.
    list.SignAws(account, "polly secret", "/v1/voices", "", AwsTimestamp());
    platform::HttpClientRequest request;
    request.method = list.method;
    request.url = list.url;
    request.headers = list.headers;
    request.timeoutMs = 30000;
    const platform::HttpClientResult result = platform::HttpSend(request);
    EXPECT_EQ(result.status, 200) << result.body << result.error;
    ASSERT_EQ(script.Requests().size(), 1u);
    EXPECT_EQ(script.Requests()[0].GetString("signature"), "ok");
}

namespace {

int Say(const std::vector<std::string>& args, std::string& output)
{
    std::string error;
    const int code = platform::RunProcess(BesideTests(QV_SAY), args, output, error);
    // Adds the error from starting or running the tool to its output, so a failed check prints
    // both.
    output += error;
    return code;
}

} // namespace

TEST_F(OfflineSpeaking, TheSayToolSpeaksAnyVoiceIntoAWavFile)
{
    // This test needs the offline fixture as well as the services, so it makes the check that
    // CloudSpeaking makes in its SetUp.
    if (test::VoiceService().empty()) GTEST_SKIP() << "no stand-in voice services";
    test::ScopedEnv address("QV_VOICE_SERVICES_URL", test::VoiceService().c_str());
    test::VoiceScript script;
    // One script is enough for the whole loop, since only the openai case gets as far as a
    // service.
    ASSERT_TRUE(script.Answer(json::MakeObject()));
    // The tool's arguments name just the account's engine and name; the key reaches it through the
    // environment.
    test::ScopedEnv key("QV_VOICE_KEY", script.Key().c_str());
    test::ScopedEnv voices("QV_TEST_VOICE", "1");
    struct Case {
        std::string voice;
        int code;
        const char* said;
    } cases[] = {
#ifndef _WIN32
        // The computer's own voice, for real, and the test voice. Not under
        // Wine: it has no voice, and the helpers its SAPI starts keep the
        // tool's output pipe open after the tool has ended.
        {"", 0, "22050 Hz"},
        {"test:tones", 0, "22050 Hz"},
#endif
        {"piper:en_GB-alba-medium", 0, "22050 Hz"},
        {"openai:Mine/nova", 0, "24000 Hz"},
        {"piper:en_GB-cori-high", 1,
            "It couldn't be said: The voice isn't downloaded (Help > Tutorials > Voice > More voices)."},
        {"google:Nobody/x", 1, "It couldn't be said: The voice's account (Nobody) isn't set up on this computer."},
    };
    for (const Case& c : cases) {
        const std::filesystem::path wav = data / "said.wav";
        // Removes the last case's file, or a failing case would find it and seem to have written
        // sound.
        std::filesystem::remove(wav);
        std::string output;
        // The words to say come as separate arguments after the options.
        const int code = Say({"--voice", c.voice, "--account", "openai|Mine", "--offline", speaker.offlineFolder.string(),
                                 "--out", wav.string(), "Good", "morning"},
            output);
        EXPECT_EQ(code, c.code) << c.voice << ": " << output;
        EXPECT_NE(output.find(c.said), std::string::npos) << c.voice << ": " << output;
        // A run that fails must leave no WAV file behind, not even an empty one.
        EXPECT_EQ(std::filesystem::exists(wav), c.code == 0) << c.voice;
#ifndef _WIN32
        if (c.code == 0) {
            // The rate is checked twice: above as the tool reports it, and here as the file itself
            // holds it.
            const std::string rate = c.voice.starts_with("openai") ? "24000" : "22050";
            EXPECT_TRUE(test::SoxInfo(wav).starts_with(rate + " 1 16 ")) << c.voice << ": " << test::SoxInfo(wav);
        }
#endif
    }
}
