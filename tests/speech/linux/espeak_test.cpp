// The computer's voices on Linux against espeak-ng's own command line: the
// same voices, and the same sound for the same words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <thread>

#include "core/text.h"
#include "speech/computer_voices.h"
#include "speech/voice_id.h"
#include "speech/wav.h"
#include "tests/support/sound_tools.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/support.h"

using qv::tts::Clip;

namespace {

bool HaveEspeak() { return !qv::test::ToolPath("espeak-ng").empty(); }

Clip Say(const std::string& text, const std::string& voice = "", double speed = 1.0)
{
    Clip clip;
    std::string error;
    EXPECT_TRUE(qv::platform::SapiSpeak(text, voice, speed, clip, error)) << text << " in " << voice << ": " << error;
    return clip;
}

} // namespace

TEST(Espeak, NamesTheComputersVoices)
{
    EXPECT_EQ(qv::platform::ComputerVoicesName(), "This computer");
    EXPECT_EQ(qv::tts::EngineName(qv::tts::Engine::Computer), "This computer");
}

// Without espeak-ng's data the computer has no voices, and says so in
// words that don't name Windows. In a child program of its own, as the
// library starts once a process.
TEST(Espeak, WithoutItsDataSaysSpeechIsUnavailable)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            qv::test::TempFolder empty("qv_no_espeak_data");
            setenv("ESPEAK_DATA_PATH", empty.Utf8().c_str(), 1);
            unsetenv("QV_TEST_VOICE");
            Clip clip;
            std::string error;
            const bool spoke = qv::platform::SapiSpeak("Hello", "", 1.0, clip, error);
            const bool listed = !qv::platform::SapiVoices().empty();
            std::fprintf(stderr, "[%s]\n", error.c_str());
            std::exit(spoke || listed ? 1 : 0);
        },
        testing::ExitedWithCode(0), "\\[This computer's speech \\(espeak-ng\\) isn't available\\]");
}

TEST(Espeak, SpeaksHelloLikeTheCommandLine)
{
    if (!HaveEspeak())
        GTEST_SKIP() << "espeak-ng isn't installed (scripts/setup installs it)";
    qv::test::TempFolder folder("qv_espeak");
    const auto ref = folder / "ref.wav";
    int code = 0;
    const std::string said = qv::test::Shell("espeak-ng -v en-gb -w " + qv::test::ShellQuote(ref.string()) + " Hello", &code);
    ASSERT_EQ(code, 0) << said;
    Clip theirs;
    std::string error;
    ASSERT_TRUE(qv::tts::ReadWav(qv::test::FileText(ref), theirs, error)) << error;

    for (const char* voice : {"", "gmw/en"}) {
        const Clip ours = Say("Hello", voice);
        EXPECT_EQ(ours.rate, 22050) << voice;
        EXPECT_NEAR(ours.Seconds(), theirs.Seconds(), 0.1 * theirs.Seconds()) << voice;
        EXPECT_NEAR(qv::test::Rms(ours), qv::test::Rms(theirs), 0.2 * qv::test::Rms(theirs)) << voice;
    }
}

TEST(Espeak, ListsTheVoicesTheCommandLineLists)
{
    if (!HaveEspeak())
        GTEST_SKIP() << "espeak-ng isn't installed (scripts/setup installs it)";
    qv::test::ScopedEnv off("QV_TEST_VOICE", nullptr);
    // Pty Language Age/Gender VoiceName File Other-languages, spaces in names as '_'.
    std::istringstream lines(qv::test::Shell("espeak-ng --voices"));
    std::string line;
    std::getline(lines, line);
    std::map<std::string, qv::platform::SapiVoice> theirs;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string priority, language, gender, name, file;
        if (!(words >> priority >> language >> gender >> name >> file))
            continue;
        std::replace(name.begin(), name.end(), '_', ' ');
        theirs[file] = {file, name, language};
    }
    ASSERT_GT(theirs.size(), 50u);
    const std::vector<qv::platform::SapiVoice> ours = qv::platform::SapiVoices();
    ASSERT_EQ(ours.size(), theirs.size());
    for (const qv::platform::SapiVoice& v : ours) {
        ASSERT_EQ(theirs.count(v.id), 1u) << v.id;
        const qv::platform::SapiVoice& t = theirs[v.id];
        EXPECT_EQ(v.name, t.name) << v.id;
        EXPECT_EQ(qv::ToLower(v.language), qv::ToLower(t.language)) << v.id;
        EXPECT_EQ(v.id.find(':'), std::string::npos) << "a computer voice's id is engine 0's: " << v.id;
    }
    auto language = [&](const std::string& id) {
        for (const qv::platform::SapiVoice& v : ours)
            if (v.id == id)
                return v.language;
        return std::string("(not listed)");
    };
    EXPECT_EQ(language("gmw/en"), "en-GB");
    EXPECT_EQ(language("gmw/en-GB-x-rp"), "en-GB-x-rp");
    EXPECT_EQ(language("roa/fr-BE"), "fr-BE");
    EXPECT_EQ(language("gmw/en-029"), "en-029");
}

TEST(Espeak, UnknownIdsSpeakInTheDefaultVoice)
{
    if (!HaveEspeak())
        GTEST_SKIP() << "espeak-ng isn't installed (scripts/setup installs it)";
    // espeak-ng's noise and its pauses vary a little from call to call (what
    // was said before counts), so voices are told apart by length: French
    // reads the number in far fewer samples than English.
    const std::string text = "Hello 1234";
    const double english = Say(text).Seconds();
    EXPECT_NEAR(Say(text, "gmw/en").Seconds(), english, 0.05 * english);
    // An id is never a path into the voices folder.
    for (const char* voice : {"no/such-voice", "../../../../etc/hostname", "/etc/passwd", "en+f3", "windows:abc"})
        EXPECT_NEAR(Say(text, voice).Seconds(), english, 0.05 * english) << voice;
    EXPECT_LT(Say(text, "roa/fr").Seconds(), 0.8 * english);
    // The default voice comes back after another.
    EXPECT_NEAR(Say(text).Seconds(), english, 0.05 * english);
}

TEST(Espeak, SpeedsAndMarkup)
{
    if (!HaveEspeak())
        GTEST_SKIP() << "espeak-ng isn't installed (scripts/setup installs it)";
    const std::string sentence = "Click the green button to save the report.";
    const double normal = Say(sentence).Seconds();
    EXPECT_LT(Say(sentence, "", 2.0).Seconds(), 0.75 * normal);
    EXPECT_GT(Say(sentence, "", 0.5).Seconds(), 1.3 * normal);
    EXPECT_NEAR(Say(sentence, "", 0.0).Seconds(), normal, 0.05 * normal) << "a speed of 0 is normal speed";
    // Angle brackets are read out, never obeyed as markup.
    EXPECT_GT(Say("<b>Hello</b>").Seconds(), 1.5 * Say("Hello").Seconds());

    Clip clip;
    std::string error;
    for (const char* blank : {"", "   "}) {
        EXPECT_FALSE(qv::platform::SapiSpeak(blank, "", 1.0, clip, error));
        EXPECT_EQ(error, "the voice said nothing");
        EXPECT_EQ(clip.rate, 0);
    }
}

TEST(Espeak, SpeakersOnSeveralThreadsAtOnce)
{
    if (!HaveEspeak())
        GTEST_SKIP() << "espeak-ng isn't installed (scripts/setup installs it)";
    const std::string texts[] = {"First caption.", "The second caption is longer.", "Hello 1234"};
    const std::string voices[] = {"", "gmw/en-GB-x-rp", "roa/fr"};
    std::vector<Clip> alone;
    for (size_t i = 0; i < 3; i++)
        alone.push_back(Say(texts[i], voices[i]));
    std::vector<Clip> together(12);
    std::vector<std::string> errors(together.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < together.size(); i++)
        threads.emplace_back([&, i] {
            if (i % 4 == 3)
                qv::platform::SapiVoices(); // the list is read while others speak
            qv::platform::SapiSpeak(texts[i % 3], voices[i % 3], 1.0, together[i], errors[i]);
        });
    for (std::thread& t : threads)
        t.join();
    // Each in its own voice and whole, as if it had spoken alone.
    for (size_t i = 0; i < together.size(); i++) {
        EXPECT_EQ(errors[i], "") << i;
        EXPECT_NEAR(together[i].Seconds(), alone[i % 3].Seconds(), 0.05 * alone[i % 3].Seconds()) << i;
        EXPECT_NEAR(qv::test::Rms(together[i]), qv::test::Rms(alone[i % 3]), 0.1 * qv::test::Rms(alone[i % 3])) << i;
    }
}
