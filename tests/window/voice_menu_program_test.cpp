// A teacher's own voice-service account in the real program, by real input:
// added in More voices, its voices fetched from the stand-in service, one
// picked in Help > Tutorials > Voice, and its preview heard, as SDL's disk
// audio driver writes what the program plays.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <string>
#include <vector>

#include "core/json.h"
#include "core/today.h"
#include "program_session.h"
#include "screen_words.h"
#include "tests/support/sound_tools.h"
#include "tests/support/support.h"
#include "tests/support/voice_service.h"

namespace qvtest {
namespace {

class VoiceProgram : public ProgramTest {
protected:
    bool ClickControl(unsigned long window, const std::string& name)
    {
        int x = 0, y = 0;
        return ControlCentre(name, x, y) && Click(screen.Display(), window, x, y);
    }
    // A field clicked, drawn with its cursor, then typed into.
    bool TypeInto(unsigned long window, const std::string& name, const std::string& text)
    {
        if (!ClickControl(window, name))
            return false;
        qv::test::SteadyPicture(Reader(window), Pause);
        return TypeText(screen.Display(), window, text);
    }
    std::string Controls() const { return qv::test::FileText(dir / "data/Local/controls.txt"); }
};

TEST_F(VoiceProgram, AnAccountsVoiceIsPickedInTheMenuAndItsPreviewHeard)
{
    if (qv::test::VoiceService().empty())
        GTEST_SKIP() << "the stand-in voice service isn't running";
    // Before the program starts: it inherits the driver and plays into the file.
    qv::test::DiskAudio audio;
    qv::test::VoiceScript script;
    // Every request gets 1.5 s of the stand-in's 440 Hz tone (the voice list ignores it).
    qv::json::Value answer = qv::json::MakeObject();
    answer.Set("samples", qv::json::MakeNumber(33075));
    ASSERT_TRUE(script.Answer(answer));

    std::filesystem::create_directories(dir / "data/Settings");
    std::string settings = "fit_width=false\n";
    for (const char* check : {"banks", "icons", "dictionary", "layouts", "ai_models", "updates"})
        settings += std::string(check) + "_checked=" + qv::Today() + "\n";
    ASSERT_TRUE(qv::test::WriteWholeFile(dir / "data/Settings/settings.ini", settings));
    Child child;
    ASSERT_TRUE(Start(child, {"-demo"},
        {{"QV_CONTROLS_EVERY", "0.5"}, {"QV_VOICE_SERVICES_URL", qv::test::VoiceService()}}));
    unsigned long window = WaitForWindow(screen.Display(), kTitle, 60);
    ASSERT_NE(window, 0u) << Stderr();
    ASSERT_TRUE(WaitForPicture(window, [](const Picture& p) { return p.w > 800 && p.h > 500; }));

    // Help > Tutorials > Voice > More voices...
    ASSERT_TRUE(ClickControl(window, "toolbar/Help")) << Controls();
    ASSERT_TRUE(ClickControl(window, "menu/Tutorials")) << Controls();
    ASSERT_TRUE(ClickControl(window, "menu/Voice")) << Controls();
    ASSERT_TRUE(ClickControl(window, "menu/More voices...")) << Controls();

    ASSERT_TRUE(ClickControl(window, "voiceswindow/Add an account...")) << Controls();
    ASSERT_TRUE(ClickControl(window, "voiceswindow/svc")) << Controls();
    ASSERT_TRUE(ClickControl(window, "list/ElevenLabs")) << Controls();
    ASSERT_TRUE(TypeInto(window, "voiceswindow/vname", "School voices")) << Controls();
    ASSERT_TRUE(TypeInto(window, "voiceswindow/vkey", script.Key())) << Controls();
    // The account's Add button sits below the window's first view.
    int kx = 0, ky = 0;
    ASSERT_TRUE(ControlCentre("voiceswindow/vkey", kx, ky));
    ASSERT_TRUE(Scroll(screen.Display(), window, kx, ky, 10));
    ASSERT_TRUE(ClickControl(window, "voiceswindow/Add")) << Controls();
    ASSERT_TRUE(ClickControl(window, "voiceswindow/fetch")) << Controls();
    // The window alone (780 x 640): what shows behind it muddles the reading.
    int cx = 0, cy = 0;
    ASSERT_TRUE(ControlCentre("voiceswindow/window", cx, cy));
    std::string text;
    for (int i = 0; i < 100 && text.find("voices from School voices.") == std::string::npos; i++) {
        Shot(window, "voices-fetched");
        text = WordsText(ReadWords("voices-fetched", cx - 390, cy - 320, cx + 390, cy + 320));
        Pause();
    }
    EXPECT_NE(text.find("2 voices from School voices."), std::string::npos) << text;

    // Help > Tutorials > Voice > George, under the account's heading.
    ASSERT_TRUE(ClickControl(window, "toolbar/Help")) << Controls();
    ASSERT_TRUE(ClickControl(window, "menu/Tutorials")) << Controls();
    ASSERT_TRUE(ClickControl(window, "menu/Voice")) << Controls();
    ASSERT_TRUE(ClickControl(window, "menu/George  (en)")) << Controls();

    // Heard: the preview's tone, whole, in what the program played.
    qv::test::DiskAudio::Span span;
    ASSERT_TRUE(audio.WaitForSpan(0, 0.3, span)) << "nothing was played\n" << Stderr();
    EXPECT_NEAR(span.Seconds(), 1.5, 0.05);
    EXPECT_NEAR(audio.Stats(span.first, span.end).hertz, 440, 20);
    // What was said: the preview sentence, in the voice picked.
    bool said = false;
    for (const qv::json::Value& r : script.Requests())
        said = said
            || (r.GetString("path").starts_with("/v1/text-to-speech/JBFqnCBsd6RMkjVDRZzb")
                && r.GetString("body").find("This is how tutorials will sound.") != std::string::npos);
    EXPECT_TRUE(said) << script.Requests().size() << " requests";
    EXPECT_NE(qv::test::FileText(dir / "data/Settings/settings.ini")
                  .find("tutorial_voice=elevenlabs:School voices/JBFqnCBsd6RMkjVDRZzb"),
        std::string::npos);
}

} // namespace
} // namespace qvtest
