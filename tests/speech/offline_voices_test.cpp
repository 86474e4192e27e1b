/*
 * Checks the offline voices without speaking: the model table, id parsing and lookup, the
 * installed checks, the reduction of text to plain ASCII and the command line for the speech
 * program. Expected values are mostly written out in full, so a changed hash, path or argument
 * position fails here. Order counts as much as content, since tests pick models and voices by
 * index: the Piper models come first and Kokoro last. Only the installed check touches the disk,
 * in a temporary folder of its own.
 */
#include "speech/offline_voices.h"

#include <gtest/gtest.h>

#include "tests/support/support.h"

using namespace qv::tts;

namespace {

VoiceId Id(Engine engine, std::string voice) { return {engine, "", std::move(voice)}; }

} // namespace

TEST(OfflineVoices, TheModelTableIsThePublishersOwn)
{
    // The folder also names the archive: the loop builds the download path from it, so
    // kokoro-en-v0_19 must give tts-models/kokoro-en-v0_19.tar.bz2.
    struct Row {
        const char* id;
        const char* folder;
        int64_t size;
        const char* sha;
        const char* licence;
    } rows[] = {
        {"en_GB-alba-medium", "vits-piper-en_GB-alba-medium", 67212349,
            "fcd45962906933eec4431d3688f7d74aaac8713c87c6717f91fd3b23463aa1a1", "CC BY 4.0 (University of Edinburgh, CSTR)"},
        {"en_GB-cori-high", "vits-piper-en_GB-cori-high", 115574061,
            "42922f07738fcde2e49eed4e959635692f73b933de35a6b7c1010162ff566292", "Public domain (LibriVox)"},
        {"en_GB-northern_english_male-medium", "vits-piper-en_GB-northern_english_male-medium", 67210490,
            "2bb2c1e709f58c11f17c693b3b38f500e110e7f54f2651774ec48b8d41f12c55", "CC BY-SA 4.0 (Google, OpenSLR 83)"},
        {"en_GB-southern_english_female-low", "vits-piper-en_GB-southern_english_female-low", 67073626,
            "448e7723c66531c62004864382044b29703a2616699833ec7fe1205de9f549ce", "CC BY-SA 4.0 (Google, OpenSLR 83)"},
        {"kokoro-en-v0_19", "kokoro-en-v0_19", 319625534,
            "912804855a04745fa77a30be545b3f9a5d15c4d66db00b88cbcd4921df605ac7", "Apache 2.0 (marrowby/Kokoro-82M)"},
    };
    const std::vector<OfflineModel>& models = OfflineModels();
    // Has to stop the test on failure, because the loop runs to the models' count and would read
    // past the end of rows if the table had grown.
    ASSERT_EQ(models.size(), std::size(rows));
    for (size_t i = 0; i < models.size(); i++) {
        // Rows 0 to 3 are Piper and row 4 is Kokoro. A Piper model added to the table moves this
        // boundary too.
        EXPECT_EQ(models[i].engine, i < 4 ? Engine::Piper : Engine::Kokoro);
        EXPECT_EQ(models[i].id, rows[i].id);
        EXPECT_EQ(models[i].folder, rows[i].folder);
        EXPECT_EQ(models[i].download.path, std::string("tts-models/") + rows[i].folder + ".tar.bz2");
        EXPECT_EQ(models[i].download.size, rows[i].size);
        EXPECT_EQ(models[i].download.sha256, rows[i].sha);
        EXPECT_EQ(models[i].licence, rows[i].licence);
    }
#ifdef _WIN32
    // The release name is in both the archive's path and the folder the program is looked for in,
    // so a new release changes these together with the size and the hash.
    EXPECT_EQ(SpeechProgramDownload().path, "v1.13.6/sherpa-onnx-v1.13.6-win-x64-shared-MT-Release.tar.bz2");
    EXPECT_EQ(SpeechProgramDownload().size, 24497928);
    EXPECT_EQ(SpeechProgramDownload().sha256, "4a296ee44c0997ab9fd4d30d7196446ab77e0ef34f0ce66b5e01b3339fce4613");
    EXPECT_EQ(SpeechProgramPath("F"),
        std::filesystem::path("F") / "sherpa-onnx-v1.13.6-win-x64-shared-MT-Release" / "bin" / "sherpa-onnx-offline-tts.exe");
#else
    EXPECT_EQ(SpeechProgramPath("F"),
        std::filesystem::path("F") / "sherpa-onnx-v1.13.6-linux-x64-shared" / "bin" / "sherpa-onnx-offline-tts");
    // 58 is the length of the expected text, so only the start is compared and whatever may follow
    // the program's own lib folder is left open.
    EXPECT_EQ(SpeechProgramEnvironment("F").at(0).substr(0, 58),
        "LD_LIBRARY_PATH=F/sherpa-onnx-v1.13.6-linux-x64-shared/lib");
#endif
}

TEST(OfflineVoices, ModelsAreFoundByExactIdOrAnyKokoroSpeaker)
{
    EXPECT_EQ(FindOfflineModel(Id(Engine::Piper, "en_GB-cori-high"))->folder, "vits-piper-en_GB-cori-high");
    // Any speaker text leads to the one Kokoro model, even "abc" or nothing. The speaker number is
    // settled later, by OfflineArguments.
    for (const char* voice : {"9", "0", "abc", "12", ""})
        EXPECT_EQ(FindOfflineModel(Id(Engine::Kokoro, voice))->id, "kokoro-en-v0_19") << voice;
    // Piper ids match case and all, and a Piper voice name under another engine finds nothing.
    EXPECT_FALSE(FindOfflineModel(Id(Engine::Piper, "en_GB-Alba-medium")));
    EXPECT_FALSE(FindOfflineModel(Id(Engine::Piper, "")));
    EXPECT_FALSE(FindOfflineModel(Id(Engine::Computer, "en_GB-alba-medium")));
    EXPECT_FALSE(FindOfflineModel({Engine::OpenAi, "Mine", "en_GB-alba-medium"}));
}

TEST(OfflineVoices, VoiceIdTextsReadBackAsTheSameId)
{
    // The account ends at the slash and may hold a space. The last text has no engine word in
    // front and must still come back unchanged.
    for (const char* text : {"piper:en_GB-alba-medium", "kokoro:7", "openai:School voices/nova", "Microsoft Hazel"}) {
        const VoiceId id = ParseVoiceId(text);
        EXPECT_EQ(VoiceIdText(id), text);
    }
    EXPECT_EQ(VoiceIdText({Engine::Polly, "A", "Brian@standard"}), "polly:A/Brian@standard");
}

TEST(OfflineVoices, FifteenVoicesPiperFirst)
{
    const std::vector<Voice> voices = OfflineVoices();
    // Four Piper voices and eleven Kokoro speakers, so index 4 is the first Kokoro voice and 14
    // the last.
    ASSERT_EQ(voices.size(), 15u);
    EXPECT_EQ(voices[0].id, "piper:en_GB-alba-medium");
    EXPECT_EQ(voices[0].name, "Alba (Scottish English)");
    EXPECT_EQ(voices[0].language, "en-GB");
    EXPECT_EQ(voices[0].group, "CC BY 4.0 (University of Edinburgh, CSTR)");
    EXPECT_EQ(voices[3].name, "Southern English woman");
    // A place in the list isn't a speaker number: speaker 7 stands at index 4 and speaker 0 at
    // index 8.
    EXPECT_EQ(voices[4].id, "kokoro:7");
    EXPECT_EQ(voices[4].name, "Emma (British English)");
    EXPECT_EQ(voices[8].id, "kokoro:0");
    EXPECT_EQ(voices[8].name, "Heart (American English)");
    EXPECT_EQ(voices[8].language, "en-US");
    EXPECT_EQ(voices[14].name, "Michael (American English)");
    EXPECT_EQ(voices[14].group, "Apache 2.0 (marrowby/Kokoro-82M)");
}

TEST(OfflineVoices, InstalledMeansTheMarkersAndTheProgram)
{
    qv::test::TempFolder folder("qv_offline");
    const OfflineModel& alba = OfflineModels()[0];
    // The steps show each half missing in turn: neither, the program alone, both, then the marker
    // alone.
    EXPECT_FALSE(SpeechProgramInstalled(folder.Path()));
    EXPECT_FALSE(OfflineModelInstalled(folder.Path(), alba));
    ASSERT_TRUE(qv::test::WriteWholeFile(SpeechProgramPath(folder.Path()), "program"));
    EXPECT_FALSE(SpeechProgramInstalled(folder.Path())) << "a program without its marker";
    ASSERT_TRUE(qv::test::WriteWholeFile(folder / SpeechReleaseFolder() / ".installed", "sha\r\n"));
    EXPECT_TRUE(SpeechProgramInstalled(folder.Path()));
    std::filesystem::remove(SpeechProgramPath(folder.Path()));
    EXPECT_FALSE(SpeechProgramInstalled(folder.Path())) << "a marker without the program";
    // No model file is ever written here, so the marker alone vouches for a model's files.
    std::filesystem::create_directories(folder / alba.folder / ".installed");
    EXPECT_TRUE(OfflineModelInstalled(folder.Path(), alba)) << "the marker as anything, here a folder";
    EXPECT_FALSE(OfflineModelInstalled(folder.Path(), OfflineModels()[1]));
}

TEST(OfflineVoices, SpeakableTextIsPlainAscii)
{
    // Literals are split after an escape because "\xA35" would take the 5 as another hex digit.
    // Words put in for signs bring their own spaces, so "costs £5" ends up with two before pounds.
    // Letters with no ASCII form are dropped but the spaces round them stay, hence "smile  !". A
    // lone A3 byte, which isn't valid UTF-8, is still read as a pound sign.
    struct Case {
        const char* text;
        const char* speakable;
    } cases[] = {
        {"\xC2\xA3" "5", " pounds 5"},
        {"costs \xC2\xA3" "5", "costs  pounds 5"},
        {"\xE2\x82\xAC" "3", " euros 3"},
        {"Zoë and Renée Ŵyn", "Zoe and Renee Wyn"},
        {"Æthel ß Œuvre Łódź þ × ÷ ĳ ŉ", "AEthel ss OEuvre Lodz th x / j n"},
        {"a\tb\nc\rd", "a b c d"},
        {"smile \xF0\x9F\x98\x80 \xCE\xB1!", "smile  !"},
        {"\xE2\x80\x9CHi\xE2\x80\x9D \xE2\x80\x98o\xE2\x80\x99 \xE2\x80\x94 \xE2\x80\xA6", "\"Hi\" 'o'  -  ..."},
        {"\xA3", " pounds "},
        {"\xC2\xA0\xE2\x80\x89\xE2\x80\xAF", "   "},
        {"plain ASCII, kept.", "plain ASCII, kept."},
    };
    for (const Case& c : cases) EXPECT_EQ(SpeakableText(c.text), c.speakable) << c.text;
}

TEST(OfflineVoices, ArgumentsByteForByte)
{
    // The length scale is the inverse of the speed: 1 / 1.25 = 0.800. The folder is joined with a
    // forward slash even after backslashes.
    const std::vector<std::string> piper =
        OfflineArguments(Id(Engine::Piper, "en_GB-alba-medium"), "C:\\Data\\Local\\voices\\offline", "Hello", 1.25, "out.wav");
    const std::vector<std::string> expected = {
        "--vits-model=C:\\Data\\Local\\voices\\offline/vits-piper-en_GB-alba-medium/en_GB-alba-medium.onnx",
        "--vits-tokens=C:\\Data\\Local\\voices\\offline/vits-piper-en_GB-alba-medium/tokens.txt",
        "--vits-data-dir=C:\\Data\\Local\\voices\\offline/vits-piper-en_GB-alba-medium/espeak-ng-data",
        "--vits-length-scale=0.800",
        "--num-threads=2",
        "--output-filename=out.wav",
        "Hello",
    };
    EXPECT_EQ(piper, expected);

    // The text comes last, and one that starts with a minus gets a space in front so it can't be
    // taken for an option.
    const std::vector<std::string> kokoro = OfflineArguments(Id(Engine::Kokoro, "9"), "/v", "-5 degrees", 1, "/o.wav");
    const std::vector<std::string> expectedKokoro = {
        "--kokoro-model=/v/kokoro-en-v0_19/model.onnx",
        "--kokoro-voices=/v/kokoro-en-v0_19/voices.bin",
        "--kokoro-tokens=/v/kokoro-en-v0_19/tokens.txt",
        "--kokoro-data-dir=/v/kokoro-en-v0_19/espeak-ng-data",
        "--kokoro-length-scale=1.000",
        "--sid=9",
        "--num-threads=2",
        "--output-filename=/o.wav",
        " -5 degrees",
    };
    EXPECT_EQ(kokoro, expectedKokoro);

    // Speed is held between 0.5 and 2 before it is inverted: 3 counts as 2 and gives 0.500, 0.1
    // counts as 0.5 and gives 2.000.
    struct Speed {
        double speed;
        const char* scale;
    } speeds[] = {{3, "0.500"}, {2, "0.500"}, {1, "1.000"}, {0.5, "2.000"}, {0.1, "2.000"}};
    for (const Speed& s : speeds)
        EXPECT_EQ(OfflineArguments(Id(Engine::Piper, "en_GB-cori-high"), "f", "x", s.speed, "o")[3],
            std::string("--vits-length-scale=") + s.scale);
    // Leading digits make the speaker number and anything else gives 0, so "7x" is 7 and "abc" is
    // 0.
    struct Sid {
        const char* voice;
        const char* sid;
    } sids[] = {{"abc", "--sid=0"}, {"12", "--sid=12"}, {"", "--sid=0"}, {"7x", "--sid=7"}};
    for (const Sid& s : sids) EXPECT_EQ(OfflineArguments(Id(Engine::Kokoro, s.voice), "f", "x", 1, "o")[5], s.sid);
    EXPECT_EQ(OfflineArguments(Id(Engine::Piper, "en_GB-cori-high"), "f", "minus - inside", 1, "o").back(), "minus - inside");
    EXPECT_EQ(OfflineArguments(Id(Engine::Piper, "en_GB-cori-high"), "f", "", 1, "o").back(), "");
    // An unknown model gives no arguments at all, not a command line with gaps.
    EXPECT_TRUE(OfflineArguments(Id(Engine::Piper, "en_GB-Alba-medium"), "f", "x", 1, "o").empty());
}
