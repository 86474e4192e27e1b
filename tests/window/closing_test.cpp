// Closing the real program with changes the school server hasn't taken, on a
// virtual X screen with input as the X server's own devices give it: the
// dialogs around saving one at a time, each answered with the mouse; a
// program killed after a failed save; one told to end by the desktop; one
// whose disk is full; and a second copy started on the same data folder.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "core/json.h"
#include "core/today.h"
#include "platform/credentials.h"
#include "platform/folders.h"
#include "platform/headless_host.h"
#include "platform/protect.h"
#include "program_session.h"
#include "school/offline_files.h"
#include "speech/accounts.h"
#include "speech/voice_lists.h"
#include "tests/support/download_site.h"
#include "tests/support/pictures.h"
#include "tests/support/school_server.h"
#include "tests/support/voice_service.h"

using namespace qvtest;

namespace {

using qv::test::ChangedPixels;
using Clock = std::chrono::steady_clock;

// From tests/school_server/school.json: Tom (first in the list) and Zoë,
// the first section Mathematics, in report set 2.
constexpr int32_t kTom = 100, kZoe = 101, kMaths = 20, kReport = 2;
constexpr const char* kTomsMaths = "[forename] works hard in mathematics.";

// Which of the dialogs around saving shows, told apart by their sizes: the
// conflict dialog is 620 wide, the other two 520, and "Not saved"'s first
// button 130 wide where the close dialog's is 150.
enum class Shown { Nothing, Conflict, NotSaved, Close };

struct Popup {
    Shown shown = Shown::Nothing;
    int left = 0;
    int buttonRow = 0; // a row through its buttons, below their words
};

bool Same(qv::test::Rgb a, qv::test::Rgb b)
{
    return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
}

// A modal popup centred in the window, found from its edges: inside its
// left padding the popup's own colour runs from the middle row down to its
// border, and outside it the dimmed window shows. Its buttons, on the last
// row, are told by their borders.
Popup FindPopup(const Picture& p)
{
    const int y = p.h / 2;
    for (int width : {620, 520}) {
        const int left = p.w / 2 - width / 2;
        const qv::test::Rgb bg = p.At(left + 8, y);
        if (!Same(p.At(left + 3, y), bg) || Same(p.At(left - 3, y), bg))
            continue;
        int bottom = y;
        while (bottom + 1 < p.h && Same(p.At(left + 8, bottom + 1), bg))
            bottom++;
        // Up from there, inside the first button, to its bottom border.
        int border = bottom;
        while (border > y && Same(p.At(left + 20, border), bg))
            border--;
        Popup found;
        found.left = left;
        found.buttonRow = border - 3;
        std::vector<int> edges; // where runs of the buttons' borders start along that row
        for (int x = left + 9; x < left + width - 9; x++)
            if (!Same(p.At(x, found.buttonRow), bg) && Same(p.At(x - 1, found.buttonRow), bg))
                edges.push_back(x);
        // From the first button's left edge to the second's: its width and the spacing.
        const int first = edges.size() >= 2 ? edges[1] - edges[0] + 1 : 0;
        found.shown = width == 620 && first >= 130 && first <= 150  ? Shown::Conflict
                    : width == 520 && first >= 120 && first <= 140 ? Shown::NotSaved
                    : width == 520 && first >= 150 && first <= 165 ? Shown::Close
                                                                   : Shown::Nothing;
        return found;
    }
    return {};
}

// As a full disk does to it, the program's files may grow no further than
// bytes: its writes fail, and nothing else. The size limit would end it with
// SIGXFSZ, but the program inherits that signal ignored from the test.
bool LimitFileSizes(pid_t program, rlim_t bytes)
{
    rlimit limit{};
    if (program <= 0 || prlimit(program, RLIMIT_FSIZE, nullptr, &limit) != 0)
        return false;
    limit.rlim_cur = std::min(bytes, limit.rlim_max);
    return prlimit(program, RLIMIT_FSIZE, &limit, nullptr) == 0;
}
// Room again.
bool LiftFileSizeLimit(pid_t program) { return LimitFileSizes(program, RLIM_INFINITY); }

class ClosingTest : public ProgramTest {
protected:
    void SetUp() override
    {
        fileSizeSignal = std::signal(SIGXFSZ, SIG_IGN);
        ProgramTest::SetUp();
        if (qv::test::SchoolServer().http.empty())
            GTEST_SKIP() << "no school server (run the tests through ctest)";
        teacher = qv::test::LoadSchoolForReturningTeacher("closing");
        ASSERT_FALSE(teacher.code.empty());
        std::filesystem::create_directories(dir / "data/Settings");
        ASSERT_TRUE(qv::test::WriteWholeFile(dir / "data/Settings/settings.ini", teacher.settings + "fit_width=false\n"));
    }

    void TearDown() override
    {
        std::signal(SIGXFSZ, fileSizeSignal);
        ProgramTest::TearDown();
    }

    // The school server refuses every save from now on.
    bool RefuseSaves()
    {
        return qv::test::RefuseRequests(teacher.code, "saveparagraph", "The school server is being mended.");
    }

    // The teacher signs in as each morning. The main window, or 0.
    unsigned long SignIn(Child& program)
    {
        unsigned long window = SignInReturning(program, teacher.code, teacher.login, "teacher-pass");
        if (window)
            main = Shot(window, "closing_signed_in");
        return window;
    }

    // The current section marked finished, from the command palette.
    bool MarkFinished(unsigned long window)
    {
        Picture before = qv::test::SteadyPicture(Reader(window), Pause);
        if (!PressKeys(screen.Display(), window, {XK_Control_L, XK_Shift_L, XK_p})
            || !WaitForPicture(window, [&](const Picture& p) { return ChangedPixels(before, p) > 2000; })
            || !TypeText(screen.Display(), window, "Mark section finished")
            || !PressKeys(screen.Display(), window, {XK_Return}))
            return false;
        // The palette has gone: its rows near the top look as before again.
        return WaitForPicture(window, [&](const Picture& p) { return qv::test::ChangedPixelsInRows(before, p, 62, 118) < 200; });
    }

    // The current section marked finished, then saved (Ctrl+S) while the
    // server's answers are garbled as kind: true once the change is kept in
    // pending.dat for the failure.
    bool ChangeAndFailToSave(unsigned long window, const char* kind)
    {
        return MarkFinished(window) && qv::test::GarbleAnswers(teacher.code, "saveparagraph", kind)
            && PressKeys(screen.Display(), window, {XK_Control_L, XK_s}) && WaitForFile(Pending(), 20);
    }

    // Quit, the toolbar's last button.
    bool Quit(unsigned long window)
    {
        std::vector<int> labels = qv::test::InkRuns(main, 3 + 37 + 3, 3 + 37 + 13, 10, 4);
        return labels.size() == 10 && Click(screen.Display(), window, labels[9], 30);
    }

    bool WaitForDialog(unsigned long window, Shown which)
    {
        if (WaitForPicture(window, [&](const Picture& p) { return FindPopup(p).shown == which; }))
            return true;
        Shot(window, "closing_no_dialog");
        return false;
    }
    // Ten seconds after the close was asked for ("Close the program?" is due
    // after eight), the dialog that showed first still shows, frame after frame.
    void ExpectStillShown(unsigned long window, Clock::time_point asked, Shown which, const std::string& shot)
    {
        std::this_thread::sleep_until(asked + std::chrono::seconds(10));
        for (int i = 0; i < 5; i++) {
            Picture p;
            ASSERT_TRUE(ReadWindowPicture(screen.Display(), window, p));
            EXPECT_EQ(int(FindPopup(p).shown), int(which)) << "read " << i;
            Pause();
        }
        Shot(window, shot);
    }
    // Clicks button index of the popup showing, whose buttons are widths wide.
    bool ClickButton(unsigned long window, size_t index, const std::vector<int>& widths)
    {
        Picture p;
        if (!ReadWindowPicture(screen.Display(), window, p))
            return false;
        Popup popup = FindPopup(p);
        if (popup.shown == Shown::Nothing)
            return false;
        int x = popup.left + 10 + widths[index] / 2;
        for (size_t i = 0; i < index; i++)
            x += widths[i] + 8;
        return Click(screen.Display(), window, x, popup.buttonRow - 5);
    }

    std::filesystem::path Pending() const
    {
        return dir / "data/Local/schools" / qv::FolderName(teacher.code) / qv::FolderName(teacher.login) / "pending.dat";
    }
    bool WaitForFile(const std::filesystem::path& path, double seconds)
    {
        for (auto until = Clock::now() + std::chrono::duration<double>(seconds); Clock::now() < until; Pause())
            if (std::filesystem::exists(path))
                return true;
        return false;
    }
    // pending.dat unsealed as the program would, with the program's own key.
    std::vector<qv::PendingChange> KeptChanges()
    {
        qv::test::ScopedEnv key("XDG_DATA_HOME", (dir / "home/.local/share").c_str());
        std::string text;
        if (!qv::platform::ReadProtectedFile(Pending(), qv::TeacherEntropy(teacher.code, teacher.login, "teacher-pass"),
                                             text))
            return {};
        return qv::ParsePending(text);
    }
    static bool Finished(const std::vector<qv::PendingChange>& kept, int32_t student)
    {
        for (const qv::PendingChange& c : kept)
            if (c.report == kReport && c.student == student && c.subject == kMaths && c.state == 2)
                return true;
        return false;
    }
    std::string ServerText(int32_t student, int32_t subject, int64_t* stateId = nullptr)
    {
        const qv::json::Value state = qv::test::ServerState(teacher.code);
        for (const qv::json::Value& p : state.Get("paragraphs").items)
            if (p.GetInt("student_id", 0) == student && p.GetInt("subject_id", 0) == subject
                && p.GetInt("report_id", 0) == kReport) {
                if (stateId)
                    *stateId = p.GetInt("state_id", 0);
                return p.GetString("body");
            }
        return "(none)";
    }
    size_t Saves()
    {
        size_t n = 0;
        for (const qv::json::Value& entry : qv::test::ServerLog(teacher.code).items)
            n += entry.GetString("name") == "saveparagraph";
        return n;
    }

    qv::test::ReturningTeacher teacher;
    Picture main;
    void (*fileSizeSignal)(int) = SIG_DFL;
};

} // namespace

TEST_F(ClosingTest, NotSavedStaysUntilAnsweredAndKeepingTheChangesCloses)
{
    Child program;
    unsigned long window = SignIn(program);
    ASSERT_NE(window, 0u) << "not signed in: " << Stderr();
    ASSERT_TRUE(MarkFinished(window));
    // The school server refuses every save from now on.
    ASSERT_TRUE(RefuseSaves());

    ASSERT_TRUE(Quit(window));
    const Clock::time_point asked = Clock::now();
    ASSERT_TRUE(WaitForDialog(window, Shown::NotSaved)) << "no \"Not saved\"";
    ExpectStillShown(window, asked, Shown::NotSaved, "closing_not_saved");

    ASSERT_TRUE(ClickButton(window, 1, {130, 200, 100})); // Keep them for later
    EXPECT_EQ(program.Wait(15), 0) << "the program didn't close: " << Stderr();
    EXPECT_TRUE(Finished(KeptChanges(), kTom));
    EXPECT_EQ(ServerText(kTom, kMaths), kTomsMaths);
}

TEST_F(ClosingTest, AConflictIsAnsweredBeforeTheCloseDialogAndThenTheProgramCloses)
{
    Child program;
    unsigned long window = SignIn(program);
    ASSERT_NE(window, 0u) << "not signed in: " << Stderr();
    ASSERT_TRUE(MarkFinished(window));
    // The head changes the same section from another computer meanwhile.
    ASSERT_TRUE(qv::test::SaveAsAnotherTeacher(teacher.code, qv::test::SchoolLogin("aclark", teacher.code), "head-pass",
                                               kReport, kTom, kMaths, "The head's version."));

    ASSERT_TRUE(Quit(window));
    const Clock::time_point asked = Clock::now();
    ASSERT_TRUE(WaitForDialog(window, Shown::Conflict)) << "no \"Changed by someone else\"";
    ExpectStillShown(window, asked, Shown::Conflict, "closing_conflict");

    // Keep mine: the teacher's version is saved over the head's, and the
    // close that waited for it goes ahead.
    ASSERT_TRUE(ClickButton(window, 0, {140, 140}));
    EXPECT_EQ(program.Wait(15), 0) << "the program didn't close: " << Stderr();
    int64_t state = 0;
    EXPECT_EQ(ServerText(kTom, kMaths, &state), kTomsMaths);
    EXPECT_EQ(state, 3); // finished
}

TEST_F(ClosingTest, KilledAfterAFailedSaveTheChangeIsThereOffline)
{
    Child program;
    unsigned long window = SignIn(program);
    ASSERT_NE(window, 0u) << "not signed in: " << Stderr();
    ASSERT_TRUE(ChangeAndFailToSave(window, "garbage")) << "the failed save's change wasn't kept on the computer";
    program.Kill(); // a crash, or the power going
    ASSERT_FALSE(program.Running());

    // The next morning the school server can't be reached: the teacher works
    // offline from the copy, and finds the change there.
    qv::test::ScopedEnv key("XDG_DATA_HOME", (dir / "home/.local/share").c_str());
    qv::test::ScopedEnv server("QV_SERVER", "http://127.0.0.1:9");
    qv::platform::SetDataFolderOverride(dir / "data");
    {
        qv::HeadlessHost host{664, 606};
        qv::App app;
        app.settingsPath = dir / "data/Settings/settings.ini";
        app.LoadSettings();
        ASSERT_TRUE(app.Init(&host));
        app.FetchUsernames();
        for (auto until = Clock::now() + std::chrono::seconds(20); app.fetchingUsers && Clock::now() < until;)
            app.Frame();
        for (size_t i = 0; i < app.userList.size(); i++)
            if (qv::FolderName(app.userList[i].login) == qv::FolderName(teacher.login))
                app.selectedTeacher = int32_t(i);
        ASSERT_GE(app.selectedTeacher, 0) << "the teacher list wasn't kept";
        app.passwordInput.fill('\0');
        const std::string password = "teacher-pass";
        std::copy(password.begin(), password.end(), app.passwordInput.begin());
        app.StartOffline();
        ASSERT_TRUE(app.signedIn) << app.signInMessage;
        ASSERT_TRUE(app.offline);
        int row = 0, column = 0;
        ASSERT_TRUE(qv::LocateSection(app.view, kTom, kMaths, row, column));
        EXPECT_EQ(app.view.rows[size_t(row)].sections[size_t(column)].state, qv::SectionState::Finished);
        EXPECT_TRUE(app.HasUnsavedSections());
        app.Shutdown();
    }
    qv::platform::SetDataFolderOverride({});
}

TEST_F(ClosingTest, ToldToEndByTheDesktopItKeepsEveryChangeAndEndsAtOnce)
{
    Child program;
    unsigned long window = SignIn(program);
    ASSERT_NE(window, 0u) << "not signed in: " << Stderr();
    // The server answers saves with a web server's error page now.
    ASSERT_TRUE(ChangeAndFailToSave(window, "html")) << "the failed save's change wasn't kept on the computer";
    // The next pupil (saving Tom fails again), whose first section is
    // marked finished too: this change has never been sent.
    const size_t before = Saves();
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Control_L, XK_Next}));
    for (int i = 0; i < 600 && Saves() == before; i++)
        Pause();
    ASSERT_TRUE(MarkFinished(window));
    const size_t sent = Saves();

    program.AskToEnd(); // SIGTERM, as the desktop sends when its session ends
    EXPECT_EQ(program.Wait(5), 0) << "still running five seconds later: " << Stderr();
    const std::vector<qv::PendingChange> kept = KeptChanges();
    EXPECT_TRUE(Finished(kept, kTom));
    EXPECT_TRUE(Finished(kept, kZoe));
    EXPECT_EQ(Saves(), sent); // nothing more was sent on the way out
    EXPECT_EQ(ServerText(kTom, kMaths), kTomsMaths);
}

// Told to end while every worker that runs a request of its own is held by a
// stand-in sending its answer a byte every 20 s (never quiet long enough to
// time out): the AI model list, a crash report, a cloud voice's preview, the
// statement banks' download and the update check. The program ends by
// itself, as soon as it would with nothing held, and keeps the change the
// school server never took.
TEST_F(ClosingTest, ToldToEndWhileEveryWorkerIsHeldByATricklingPeerItEndsByItselfAndKeepsTheChange)
{
    if (qv::test::DownloadSite().empty() || qv::test::VoiceService().empty())
        GTEST_SKIP() << "the stand-in download site and voice services aren't running";
    qv::json::Value trickle = qv::json::MakeObject();
    trickle.Set("trickle", qv::json::MakeInt(20000));

    // The AI model list and the statement banks come from the download site.
    qv::test::SiteFolder models("ai");
    ASSERT_TRUE(models.Put("models.json", std::string(2000, ' ') + "{}"));
    ASSERT_TRUE(models.Fault("models.json", trickle));
    qv::test::SiteFolder banks("banks");
    ASSERT_TRUE(banks.Put("Primary.txt", std::string(4000, 'a')));
    ASSERT_TRUE(banks.List());
    ASSERT_TRUE(banks.Fault("Primary.txt", trickle));
    // The update information, signed by the site's key.
    qv::test::SiteFolder updates("app");
    const std::string siteKey = qv::test::SiteKey();
    ASSERT_EQ(siteKey.size(), 64u);
    ASSERT_TRUE(updates.Sign("manifest.json", "{\"product\": \"Quorvale\", \"version\": \"0.1.1\"}"));
    ASSERT_TRUE(updates.Fault("manifest.json", trickle));

    // A crash report from last time, sent at the first frame as the setting says.
    const std::string tag = qv::test::FreshSchoolCode("closecrash");
    ASSERT_TRUE(qv::test::AnswerCrashReports(tag, 200, 20000));
    const std::filesystem::path crashes = dir / "data/Local/crashes";
    std::filesystem::create_directories(crashes);
    ASSERT_TRUE(qv::test::WriteWholeFile(crashes / "crash-20261229-201010.txt",
        "product: Quorvale\nversion: 0.1.0\nbuild: GCC Release x64\nos: Linux\nexe: 1/2\n"
        "time: 2026-12-29 20:10:10\nkind: abort\ncode: 0x40000015\nthread: main\nuptime: 3\n"
        "last command: " + tag + "\nstack:\n  quorvale+0x1a2b\n"));

    // The teacher's own voice account, its key and its voice list kept from before.
    qv::test::VoiceScript voice;
    ASSERT_TRUE(voice.Answer(trickle));
    {
        qv::test::ScopedEnv data("XDG_DATA_HOME", (dir / "home/.local/share").c_str());
        qv::test::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        qv::tts::Account account{"School voices", qv::tts::Engine::ElevenLabs, "", "", ""};
        ASSERT_TRUE(qv::platform::SaveCredential(qv::tts::CredentialName(account), voice.Key()));
    }
    qv::tts::CloudVoiceLists lists;
    lists["School voices"] = {{"elevenlabs:School voices/JBFqnCBsd6RMkjVDRZzb", "George", "en", "School voices"}};
    std::filesystem::create_directories(dir / "data/Local/voices");
    ASSERT_TRUE(qv::test::WriteWholeFile(dir / "data/Local/voices/cloud-voices.json", qv::tts::CloudVoicesText(lists)));

    std::string settings = teacher.settings + "fit_width=false\ncrash_reports=1\nvoice_account=elevenlabs|School voices\n"
        + BridgeSettings(2);
    for (const char* check : {"icons", "dictionary", "layouts", "updates"})
        settings += std::string(check) + "_checked=" + qv::Today() + "\n";
    ASSERT_TRUE(qv::test::WriteWholeFile(dir / "data/Settings/settings.ini", settings));
    extraEnv = {{"QV_AI_MODELS_URL", models.Url() + "models.json"}, {"QV_BANKS_URL", banks.Url()},
        {"QV_UPDATE_URL", updates.Url()}, {"QV_UPDATE_KEY", siteKey},
        {"QV_WEB_SERVER", qv::test::SchoolServer().http + "/v1"},
        {"QV_VOICE_SERVICES_URL", qv::test::VoiceService()}, {"QV_CONTROLS_EVERY", "0.5"}};

    Child program;
    unsigned long window = SignIn(program);
    ASSERT_NE(window, 0u) << "not signed in: " << Stderr();
    // The school server takes no save from now on: the change stays unsaved.
    ASSERT_TRUE(RefuseSaves());
    ASSERT_TRUE(MarkFinished(window));

    // Help > Tutorials > Voice > George: the preview is asked of the service.
    for (const char* control : {"toolbar/Help", "menu/Tutorials", "menu/Voice", "menu/George  (en)"}) {
        int x = 0, y = 0;
        ASSERT_TRUE(ControlCentre(control, x, y)) << control;
        ASSERT_TRUE(Click(screen.Display(), window, x, y)) << control;
    }
    BridgeTool("help_check_updates");
    BridgeTool("banks_update");

    // Each request has reached its stand-in, which is still answering it.
    auto asked = [](const std::vector<std::string>& requested, const std::string& name) {
        return std::find(requested.begin(), requested.end(), name) != requested.end();
    };
    for (int i = 0; i < 300; i++) {
        if (asked(models.Requested(), "models.json") && asked(banks.Requested(), "Primary.txt")
            && asked(updates.Requested(), "manifest.json") && !qv::test::ServerLog(tag).items.empty()
            && !voice.Requests().empty())
            break;
        Pause();
    }
    EXPECT_TRUE(asked(models.Requested(), "models.json"));
    EXPECT_TRUE(asked(banks.Requested(), "Primary.txt"));
    EXPECT_TRUE(asked(updates.Requested(), "manifest.json"));
    EXPECT_EQ(qv::test::ServerLog(tag).items.size(), 1u);
    EXPECT_EQ(voice.Requests().size(), 1u);

    program.AskToEnd();
    // No time of the test's own: a program still held ends only by ctest's time-out.
    EXPECT_EQ(program.Wait(std::numeric_limits<double>::infinity()), 0) << Stderr();
    EXPECT_TRUE(Finished(KeptChanges(), kTom));
    EXPECT_EQ(ServerText(kTom, kMaths), kTomsMaths);
    // The report the server never finished taking is sent again next time.
    EXPECT_TRUE(std::filesystem::exists(crashes / "crash-20261229-201010.send"));
    EXPECT_FALSE(std::filesystem::exists(dir / "data/Local/banks/Primary.txt"));
}

// On a full disk, with the school server refusing saves: the change is kept
// nowhere, and the status bar says so for as long as that lasts. Told to end
// then, the program ends, and its exit code says what was lost.
TEST_F(ClosingTest, OnAFullDiskTheStatusSaysAChangeIsKeptNowhereAndEndingThenFails)
{
    if (!HaveTesseract())
        GTEST_SKIP() << "tesseract-ocr (scripts/setup installs it)";
    Child program;
    unsigned long window = SignIn(program);
    ASSERT_NE(window, 0u) << "not signed in: " << Stderr();
    ASSERT_TRUE(RefuseSaves());
    ASSERT_TRUE(MarkFinished(window));
    ASSERT_TRUE(LimitFileSizes(program.Pid(), 1));
    ASSERT_TRUE(PressKeys(screen.Display(), window, {XK_Control_L, XK_s}));
    // The message of the moment goes after a few seconds; these words stay.
    std::string said = WordsText(ReadUntil(window, "closing_kept_nowhere", "and couldn"));
    EXPECT_NE(said.find("Not saved, and couldn"), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(Pending()));

    program.AskToEnd();
    EXPECT_EQ(program.Wait(std::numeric_limits<double>::infinity()), 1);
    EXPECT_FALSE(std::filesystem::exists(Pending()));
}

// Quitting on a full disk: "Keep them for later" can't keep the change, so
// the program doesn't close but asks; once the disk has room the change is
// kept and the close goes ahead by itself.
TEST_F(ClosingTest, OnAFullDiskQuittingAsksFirstAndClosesOnceTheChangeIsKept)
{
    Child program;
    unsigned long window = SignIn(program);
    ASSERT_NE(window, 0u) << "not signed in: " << Stderr();
    ASSERT_TRUE(RefuseSaves());
    ASSERT_TRUE(MarkFinished(window));
    ASSERT_TRUE(Quit(window));
    ASSERT_TRUE(WaitForDialog(window, Shown::NotSaved)) << "no \"Not saved\"";
    // The disk fills up now.
    ASSERT_TRUE(LimitFileSizes(program.Pid(), 1));
    std::filesystem::remove(Pending());
    ASSERT_TRUE(ClickButton(window, 1, {130, 200, 100})); // Keep them for later
    ASSERT_TRUE(WaitForDialog(window, Shown::Close)) << "the program didn't ask: " << Stderr();
    Shot(window, "closing_kept_nowhere_asks");
    EXPECT_TRUE(program.Running());
    EXPECT_FALSE(std::filesystem::exists(Pending()));

    ASSERT_TRUE(LiftFileSizeLimit(program.Pid()));
    EXPECT_EQ(program.Wait(std::numeric_limits<double>::infinity()), 0) << Stderr();
    EXPECT_TRUE(Finished(KeptChanges(), kTom));
    EXPECT_EQ(ServerText(kTom, kMaths), kTomsMaths);
}

// A second copy started on the same data folder (a double click too many)
// says the program is open already and brings the first forward; it reads
// and writes nothing of the first's, whose change waits in pending.dat.
TEST_F(ClosingTest, ASecondCopyOnTheSameDataFolderSaysTheFirstIsOpenAndLeavesItAlone)
{
    if (!BoxesCanShow())
        GTEST_SKIP() << "xfonts-75dpi isn't installed";
    Child first;
    unsigned long window = SignIn(first);
    ASSERT_NE(window, 0u) << "not signed in: " << Stderr();
    ASSERT_TRUE(ChangeAndFailToSave(window, "garbage")) << "the failed save's change wasn't kept on the computer";
    const std::string kept = qv::test::FileText(Pending());
    ASSERT_FALSE(kept.empty());
    // Another program's window over the first.
    PlainWindow cover;
    ASSERT_TRUE(cover.Open(screen.Display(), 0, 0, 1280, 1024));
    ASSERT_EQ(StackingOrder(screen.Display()).back(), cover.Id());

    std::map<std::string, std::string> env = Env();
    env["QV_SERVER"] = qv::test::SchoolServer().http;
    Child second;
    ASSERT_TRUE(second.Start({QV_PROGRAM}, WithoutLeakCheck(env), (dir / "second.txt").string()));
    // Until its box shows, it ends, or it opens a window of its own.
    unsigned long box = 0;
    for (; second.Running() && FindWindows(screen.Display(), kTitle).size() < 2; Pause())
        if ((box = FindWindow(screen.Display(), "Quorvale")) != 0)
            break;
    ASSERT_NE(box, 0u) << "the second copy said nothing: " << qv::test::FileText(dir / "second.txt");
    EXPECT_NE(qv::test::FileText(dir / "second.txt").find("Quorvale is already open on this computer."),
        std::string::npos);
    EXPECT_EQ(DismissUntilEnded(screen.Display(), box, second), 1);

    EXPECT_EQ(StackingOrder(screen.Display()).back(), window) << "the first copy wasn't brought forward";
    EXPECT_EQ(FindWindows(screen.Display(), kTitle).size(), 1u);
    EXPECT_TRUE(first.Running());
    EXPECT_EQ(qv::test::FileText(Pending()), kept);
}
