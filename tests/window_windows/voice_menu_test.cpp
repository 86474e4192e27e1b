// A teacher's own voice-service account in the real program under Wine, by
// input events: added in More voices, its voices fetched from the stand-in
// service, one picked in Help > Tutorials > Voice, and its preview asked
// for in that voice. Where the controls stand comes from the program's own
// controls list.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "core/json.h"
#include "core/today.h"
#include "program_session.h"
#include "tests/support/controls_file.h"
#include "tests/support/support.h"
#include "tests/support/voice_service.h"

using namespace qvtest;

namespace {

// Drives the program by the names in its controls list instead of fixed positions: a name is
// looked up in the list file for its centre, the centre is clicked, and text is typed once the
// click has taken effect. The list has to be switched on through QV_CONTROLS_EVERY before the
// program starts, and each helper returns false when a step fails, so a test can stop there.
class VoiceMenuTest : public ProgramTest {
protected:
    bool ControlCentre(const std::string& name, int& x, int& y)
    {
        return qv::test::ControlCentre(Data() / "Local" / "controls.txt", name, x, y, Pause);
    }
    bool ClickControl(HWND window, const std::string& name)
    {
        int x = 0, y = 0;
        // A name that isn't found stops here, so the starting 0, 0 is never clicked.
        return ControlCentre(name, x, y) && ClickClient(window, x, y);
    }
    bool TypeInto(HWND window, const std::string& name, const std::string& text)
    {
        if (!ClickControl(window, name))
            return false;
        // The keys carry no control's name and go to whatever has the keyboard, so the click's
        // effect has to be drawn first.
        qv::test::SteadyPicture(Reader(window), Pause);
        return TypeText(window, Wide(text));
    }
    std::string Controls() const { return qv::test::FileText(Data() / "Local" / "controls.txt"); }
};

} // namespace

TEST_F(VoiceMenuTest, AnAccountsVoiceIsPickedInTheMenuAndItsPreviewAsked)
{
    if (qv::test::VoiceService().empty())
        GTEST_SKIP() << "the stand-in voice service isn't running";
    qv::test::VoiceScript script;
    qv::json::Value answer = qv::json::MakeObject();
    answer.Set("samples", qv::json::MakeNumber(22050));
    ASSERT_TRUE(script.Answer(answer));
    std::filesystem::create_directories(Data() / "Settings");
    const std::string settings = "fit_width=false\n" + TodaysChecksDone();
    ASSERT_TRUE(qv::test::WriteWholeFile(Data() / "Settings" / "settings.ini", settings));
    // Both variables are set before the start because a process receives its environment when it
    // is created.
    qv::test::ScopedEnv every("QV_CONTROLS_EVERY", "0.5");
    qv::test::ScopedEnv services("QV_VOICE_SERVICES_URL", qv::test::VoiceService().c_str());
    Child quorvale;
    HWND first = StartAndDraw(quorvale);
    ASSERT_NE(first, nullptr) << Output();
    HWND window = OpenDemonstrationSchool(first);
    ASSERT_NE(window, nullptr) << Output();

    // Order matters from here: each click opens what holds the next control. A failure prints the
    // list as it stood.
    ASSERT_TRUE(ClickControl(window, "toolbar/Help")) << Controls();
    ASSERT_TRUE(ClickControl(window, "menu/Tutorials")) << Controls();
    ASSERT_TRUE(ClickControl(window, "menu/Voice")) << Controls();
    ASSERT_TRUE(ClickControl(window, "menu/More voices...")) << Controls();
    ASSERT_TRUE(ClickControl(window, "voiceswindow/Add an account...")) << Controls();
    ASSERT_TRUE(ClickControl(window, "voiceswindow/svc")) << Controls();
    ASSERT_TRUE(ClickControl(window, "list/ElevenLabs")) << Controls();
    ASSERT_TRUE(TypeInto(window, "voiceswindow/vname", "School voices")) << Controls();
    ASSERT_TRUE(TypeInto(window, "voiceswindow/vkey", script.Key())) << Controls();
    ASSERT_TRUE(ClickControl(window, "voiceswindow/Add")) << Controls();
    ASSERT_TRUE(ClickControl(window, "voiceswindow/fetch")) << Controls();
    // The fetched voices are kept, and offered in the menu.
    const std::filesystem::path kept = Data() / "Local" / "voices" / "cloud-voices.json";
    // The fetch runs in the other process, so its file is polled, for 300 pauses at most; the
    // assertion after the loop tells success from running out of tries.
    for (int i = 0; i < 300 && qv::test::FileText(kept).find("George") == std::string::npos; i++)
        Pause();
    ASSERT_NE(qv::test::FileText(kept).find("George"), std::string::npos) << Output();

    ASSERT_TRUE(ClickControl(window, "toolbar/Help")) << Controls();
    ASSERT_TRUE(ClickControl(window, "menu/Tutorials")) << Controls();
    ASSERT_TRUE(ClickControl(window, "menu/Voice")) << Controls();
    ASSERT_TRUE(ClickControl(window, "menu/George  (en)")) << Controls();
    bool said = false;
    for (int i = 0; i < 300 && !said; i++) {
        // Fetching the voices makes requests too, so the whole record is searched on each pass for
        // one request matching in both path and body.
        for (const qv::json::Value& r : script.Requests())
            said = said
                || (r.GetString("path").starts_with("/v1/text-to-speech/JBFqnCBsd6RMkjVDRZzb")
                    && r.GetString("body").find("This is how tutorials will sound.") != std::string::npos);
        if (!said)
            Pause();
    }
    EXPECT_TRUE(said) << script.Requests().size() << " requests";
    // Read while the program is still running, so the choice must be saved when picked, not on
    // closing. The value joins the service, the account name typed above and the voice id seen in
    // the request's path.
    EXPECT_NE(qv::test::FileText(Data() / "Settings" / "settings.ini")
                  .find("tutorial_voice=elevenlabs:School voices/JBFqnCBsd6RMkjVDRZzb"),
        std::string::npos);
}
