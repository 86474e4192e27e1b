// The real program when Windows ends the session (logging off, shutting
// down) with a change the school server hasn't taken: it keeps the change
// in pending.dat and ends at once, asking nothing and sending nothing.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/protect.h"
#include "program_session.h"
#include "school/offline_files.h"
#include "tests/support/pictures.h"
#include "tests/support/school_server.h"

using namespace qvtest;

namespace {

using ClosingTest = ProgramTest;

} // namespace

TEST_F(ClosingTest, WhenTheSessionEndsEveryChangeIsKeptAndTheProgramEnds)
{
    if (qv::test::SchoolServer().http.empty())
        GTEST_SKIP() << "no school server (run the tests through ctest)";
    const qv::test::ReturningTeacher teacher = qv::test::LoadSchoolForReturningTeacher("winclose");
    ASSERT_FALSE(teacher.code.empty());
    // The controls list tells the test what the program shows, however late a
    // loaded machine draws it.
    qv::test::ScopedEnv controls("QV_CONTROLS_EVERY", "0.5");
    Child quorvale;
    HWND window = StartForReturningTeacher(quorvale, teacher);
    ASSERT_NE(window, nullptr) << "no window, or the teacher list wasn't asked for: " << Output();
    const float scale = float(GetDpiForSystem()) / 96.0f;
    Shot(window, "windows_closing_login"); // the name is chosen and the password field has the keyboard
    ASSERT_TRUE(TypeText(window, L"teacher-pass"));
    ASSERT_TRUE(PressKeys(window, {VK_RETURN}));
    const std::wstring title = std::wstring(kTitle) + L" - " + Wide(teacher.code) + L" - Logged in as " + Wide(teacher.login);
    ASSERT_NE(WaitForTopWindow(kClass, title, 60), nullptr) << "not signed in: " << Output();
    ASSERT_TRUE(WaitForPicture(window, [&](const Picture& p) { return p.w > int(664 * scale); }));
    Picture main = Shot(window, "windows_closing_signed_in");

    // The current section marked finished, from the command palette.
    ASSERT_TRUE(OpenPalette(window, main)) << "no palette";
    ASSERT_TRUE(TypeText(window, L"Mark section finished"));
    // Enter once the palette lists the command typed, and the palette is gone
    // once the program's controls list no longer holds it. Under load Wine
    // can lose a key: Enter again while the palette is still listed.
    ASSERT_TRUE(WaitForControls([](const std::string& text) {
        return text.find("commandpalette/Mark section finished\t") != std::string::npos;
    })) << "the palette doesn't list the command";
    Shot(window, "windows_closing_palette");
    ASSERT_TRUE(PressUntilControls(window, {VK_RETURN},
        [](const std::string& text) { return text.find("commandpalette/") == std::string::npos; }))
        << "the palette stayed open";
    // Were anything sent now, the school server would answer with an error page.
    ASSERT_TRUE(qv::test::GarbleAnswers(teacher.code, "saveparagraph", "html"));

    // As Windows ends a session: asked whether it may end, then told it does.
    DWORD_PTR mayEnd = 0, ignored = 0;
    ASSERT_TRUE(SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_BLOCK, 5000, &mayEnd));
    EXPECT_EQ(mayEnd, TRUE);
    SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_BLOCK, 5000, &ignored);
    EXPECT_EQ(quorvale.Wait(5), 0) << "still running five seconds later: " << Output();

    std::string text;
    ASSERT_TRUE(qv::platform::ReadProtectedFile(Data() / "Local" / "schools" / qv::FolderName(teacher.code)
            / qv::FolderName(teacher.login) / "pending.dat",
        qv::TeacherEntropy(teacher.code, teacher.login, "teacher-pass"), text))
        << "the change wasn't kept on the computer";
    bool kept = false;
    for (const qv::PendingChange& c : qv::ParsePending(text))
        kept = kept || (c.student == 100 && c.subject == 20 && c.state == 2);
    EXPECT_TRUE(kept) << text;
    EXPECT_FALSE(qv::test::ServerHad(teacher.code, "saveparagraph"));
}
