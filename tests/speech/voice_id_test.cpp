// The engines' two name tables and the voice id reader.
#include <gtest/gtest.h>

#include "speech/computer_voices.h"
#include "speech/voice_id.h"

using qv::tts::Engine;

// The engines are given as bare numbers, so the test ties each number to its name and id word.
// Renumbering the enumerators would fail here even if the tables still agreed with each other.
TEST(VoiceIds, EnginesHaveNamesAndIdWords)
{
    const struct {
        int value;
        const char* name;
        const char* id;
    } engines[] = {
        {1, "Piper", "piper"}, {2, "Kokoro", "kokoro"}, {3, "OpenAI", "openai"}, {4, "ElevenLabs", "elevenlabs"},
        {5, "Azure AI Speech", "azure"}, {6, "Google Cloud", "google"}, {7, "Amazon Polly", "polly"},
    };
    for (const auto& e : engines) {
        EXPECT_EQ(qv::tts::EngineName(static_cast<Engine>(e.value)), e.name);
        EXPECT_EQ(qv::tts::EngineId(static_cast<Engine>(e.value)), e.id);
        // Starts as the one engine the table leaves out, so a reader that returned true without
        // setting its result would be caught by the comparison below.
        Engine back = Engine::Computer;
        EXPECT_TRUE(qv::tts::EngineFromId(qv::tts::EngineId(static_cast<Engine>(e.value)), back));
        EXPECT_EQ(back, static_cast<Engine>(e.value));
    }
    // The computer's voices are named where the program runs; the id word stays.
    EXPECT_EQ(qv::tts::EngineName(Engine::Computer), qv::platform::ComputerVoicesName());
    // Numbers outside the known range, above it or negative, fall back to the computer's voices
    // instead of reading past the table.
    EXPECT_EQ(qv::tts::EngineName(static_cast<Engine>(9)), qv::platform::ComputerVoicesName());
    EXPECT_EQ(qv::tts::EngineName(static_cast<Engine>(-1)), qv::platform::ComputerVoicesName());
    EXPECT_EQ(qv::tts::EngineId(Engine::Computer), "windows");
    EXPECT_EQ(qv::tts::EngineId(static_cast<Engine>(8)), "windows");

    // Id words are read without regard to case, and each successful read must change e from what
    // it held before.
    Engine e = Engine::Polly;
    EXPECT_TRUE(qv::tts::EngineFromId("ElevenLabs", e));
    EXPECT_EQ(e, Engine::ElevenLabs);
    EXPECT_TRUE(qv::tts::EngineFromId("WINDOWS", e));
    EXPECT_EQ(e, Engine::Computer);
    EXPECT_FALSE(qv::tts::EngineFromId("", e));
    EXPECT_FALSE(qv::tts::EngineFromId("sapi", e));
}

TEST(VoiceIds, ParsesEveryEnginesForm)
{
    // The engine word ends at the first colon and the account at the last slash:
    // "polly:Our/Team/Amy" gives "Our/Team" and "Amy", and "google:a:b/c" gives "a:b" and "c".
    // Text whose first word isn't one of the other engines' ids stays whole as a computer voice,
    // its prefix included, as "windows:abc" shows.
    const struct {
        const char* text;
        Engine engine;
        const char* account;
        const char* voice;
    } cases[] = {
        {"piper:en_GB-alba-medium", Engine::Piper, "", "en_GB-alba-medium"},
        {"Azure:School voices/en-GB-SoniaNeural", Engine::Azure, "School voices", "en-GB-SoniaNeural"},
        {"polly:Our/Team/Amy", Engine::Polly, "Our/Team", "Amy"},
        {"openai:nova", Engine::OpenAi, "", "nova"},
        {"kokoro:", Engine::Kokoro, "", ""},
        {"kokoro:a/b", Engine::Kokoro, "", "a/b"}, // offline voices are never split
        {"elevenlabs:Mine/", Engine::ElevenLabs, "Mine", ""},
        {"windows:abc", Engine::Computer, "", "windows:abc"},
        {"test:tones", Engine::Computer, "", "test:tones"},
        {"abc:def", Engine::Computer, "", "abc:def"},
        {"", Engine::Computer, "", ""},
        {"gmw/en-GB-x-rp", Engine::Computer, "", "gmw/en-GB-x-rp"},
        {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Speech\\Voices\\Tokens\\X", Engine::Computer, "",
            "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Speech\\Voices\\Tokens\\X"},
        {"google:a:b/c", Engine::Google, "a:b", "c"},
    };
    for (const auto& c : cases) {
        const qv::tts::VoiceId id = qv::tts::ParseVoiceId(c.text);
        EXPECT_EQ(id.engine, c.engine) << c.text;
        EXPECT_EQ(id.account, c.account) << c.text;
        EXPECT_EQ(id.voice, c.voice) << c.text;
    }
}
