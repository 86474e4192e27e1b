// The application object signing in, saving and working offline against the
// school server of tests/school_server, on a host with no window: the real
// client and HTTP client, the copy on this computer in a temporary folder,
// and the server's log of what it received.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "app/app.h"
#include "core/text.h"
#include "platform/folders.h"
#include "platform/headless_host.h"
#include "platform/http.h"
#include "platform/protect.h"
#include "school/load_steps.h"
#include "school/offline_files.h"
#include "school/save_walk.h"
#include "server/fields.h"
#include "server/readers.h"
#include "server/request.h"
#include "tests/support/app_program.h"
#include "tests/support/popup_clicks.h"
#include "tests/support/school_server.h"
#include "tests/support/support.h"
#include "tests/support/ui_input.h"

namespace {

using qv::test::Program;
using qv::test::SchoolServer;

// From tests/school_server/school.json.
constexpr int32_t kTom = 100, kZoe = 101, kMaths = 20, kEnglish = 17, kReport = 2;
// The text Tom's maths section has when a test begins. The tests compare it with its placeholder
// still in place, both in the program's memory and on the server, because "[forename]" is stored
// as typed and the name is filled in elsewhere. Tests in which a save must fail look for this same
// text on the server afterwards.
constexpr const char* kTomsMaths = "[forename] works hard in mathematics.";

using qv::test::Program;

// The fixture gives a test its own school code, school and data folder, so the server's log and
// state, which are looked up by code, hold nothing from another test. Start() opens the program on
// that folder. The helpers below then look at the school from the server's side, through its log
// and its stored paragraphs, so a test can compare what the program shows with what really
// arrived.
class Session : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping returns from SetUp here, so `server` and `program` stay null. TearDown still
        // runs after a skip, and its resets do nothing on null pointers.
        if (SchoolServer().http.empty())
            GTEST_SKIP() << "no school server (run the tests through ctest)";
        code = qv::test::FreshSchoolCode("session");
        ASSERT_TRUE(qv::test::LoadSchool(qv::test::MadeUpSchool(code)));
        // Start() gives the program a settings.ini path inside this folder, so the folder has to
        // be there before the program is.
        std::filesystem::create_directories(data / "Settings");
        qv::platform::SetDataFolderOverride(data.Path());
        // Kept behind a pointer, not as a local, so that the setting outlasts SetUp and TearDown
        // can choose the moment it ends. It must be in place before Start(), because the program
        // is meant to find the test's server and not its usual one.
        server = std::make_unique<qv::test::ScopedEnv>("QV_SERVER", SchoolServer().http.c_str());
    }
    void TearDown() override
    {
        // The program goes first, while its server address and data folder still stand: closing
        // can finish a write of copy.dat that is still waiting. With the folder override taken
        // away earlier, that last write could look for its place outside the temporary folder.
        program.reset();
        server.reset();
        qv::platform::SetDataFolderOverride({});
    }

    // The program started afresh, as the teacher starts it each morning.
    qv::App& Start()
    {
        // The old program is destroyed before the new one is built. A plain assignment would build
        // the new one first, and for a moment two programs would share one data folder. References
        // from an earlier Start() are dead after this line, so tests that restart take the new
        // one.
        program.reset();
        program = std::make_unique<Program>(data / "Settings" / "settings.ini", code);
        return program->app;
    }
    std::string Login(const std::string& who) const { return qv::test::SchoolLogin(who, code); }

    // Fetches the whole log afresh, as a copy. A test notes Log().size() before a step and later
    // looks from that index on, which works because entries are added at the end. Reading the log
    // adds no entry itself; the checks that nothing was sent rely on that.
    std::vector<qv::json::Value> Log() const { return qv::test::ServerLog(code).items; }
    // The names of the requests logged from entry `from` on.
    std::vector<std::string> Names(size_t from) const
    {
        // An index at the end of the log gives an empty list, which is how a test shows that a
        // step sent nothing.
        std::vector<std::string> names;
        std::vector<qv::json::Value> log = Log();
        for (size_t i = from; i < log.size(); i++)
            names.push_back(log[i].GetString("name"));
        return names;
    }
    // Looks only at report set kReport; the same pupil and subject in another set is passed over.
    // Null means the server has no such paragraph, and with several matches the last one counts.
    // The result points into `state`, so the caller has to keep that value alive while using it.
    const qv::json::Value* ServerParagraph(const qv::json::Value& state, int32_t student, int32_t subject) const
    {
        const qv::json::Value* found = nullptr;
        for (const qv::json::Value& p : state.Get("paragraphs").items)
            if (p.GetInt("student_id", 0) == student && p.GetInt("subject_id", 0) == subject
                && p.GetInt("report_id", 0) == kReport)
                found = &p;
        return found;
    }
    std::string ServerText(int32_t student, int32_t subject) const
    {
        qv::json::Value state = qv::test::ServerState(code);
        const qv::json::Value* p = ServerParagraph(state, student, subject);
        // "(none)" tells a paragraph the server has never had from one that was emptied. Zoë's
        // English gives "(none)" until a first save, while a section another teacher has cleared
        // gives "".
        return p ? p->GetString("body") : "(none)";
    }
    // Sends a request straight to the server, past the program under test, to change the school
    // behind its back. The checks are EXPECTs because a function that returns a value can't use
    // ASSERT; a refused request is reported with its name and reply, and the test goes on.
    qv::json::Value Live(const std::string& name, const qv::legacy::Request& body) const
    {
        qv::platform::HttpClientResult r = qv::platform::HttpPost(SchoolServer().http + "/live/" + name, body.Body(),
                                                                  "application/json", 10000, {});
        qv::json::Value reply;
        EXPECT_TRUE(qv::json::Parse(r.body, reply)) << r.body;
        EXPECT_EQ(reply.GetString("status"), "ok") << name << ": " << r.body;
        return reply;
    }
    // The head, Ann Clark, saves the section from another computer.
    void HeadSaves(int32_t student, int32_t subject, const std::string& text) const
    {
        // The second check makes sure the other teacher's text is stored before the program saves,
        // or a conflict test could pass or fail by timing. A failed ASSERT here leaves this helper
        // only: the test is marked as failed but its body carries on.
        ASSERT_TRUE(qv::test::SaveAsAnotherTeacher(code, Login("aclark"), "head-pass", kReport, student, subject, text));
        ASSERT_EQ(ServerText(student, subject), text);
    }

    // Declared first and so destroyed last: the folder outlives the program even if TearDown
    // hasn't reset it.
    qv::test::TempFolder data{"qv_session"};
    std::string code;
    std::unique_ptr<qv::test::ScopedEnv> server;
    std::unique_ptr<Program> program;
};

} // namespace

// The sign-in is checked from both ends: first the order and fields of the requests in the
// server's log, then the state they leave in the program. The expected lists are exact, so a
// request added, dropped or moved fails here.
TEST_F(Session, ASignInAsksInOrderAndOpensTheTeachersClass)
{
    qv::App& app = Start();
    size_t from = Log().size();
    EXPECT_EQ(app.ServerHostName(), "school1.quorvale.invalid"); // until a server has answered
    ASSERT_TRUE(program->SignIn(Login("bjones"), "teacher-pass")) << app.signInMessage;
    EXPECT_EQ(app.ServerHostName(), SchoolServer().http.substr(std::string("http://").size()));
    EXPECT_EQ(Names(from), (std::vector<std::string>{"getusernames", "validate", "getdetails", "getusers", "getforms",
                                                     "getprofiles", "getstudents", "getsubjects", "getreports",
                                                     "getimages", "getdocuments", "getparagraphs"}));
    std::vector<qv::json::Value> log = Log();
    // Entries count from the mark: `from` is getusernames, `from + 1` validate, `from + 4`
    // getforms, and the last is getparagraphs. `validate` refers into the local `log`, which is
    // why the log is kept in a variable and not read again for each line.
    const qv::json::Value& validate = log[from + 1].Get("body");
    // The keys are compared as a list, so their order in the body counts as well as their names.
    EXPECT_EQ(validate.keys, (std::vector<std::string>{"username", "password", "licence", "check", "version",
                                                       "sysuser", "sysname", "sysdesk", "sysos"}));
    EXPECT_EQ(validate.GetString("licence"), code);
    EXPECT_EQ(validate.GetString("version"), "cpp-0.1.0");
    EXPECT_EQ(log[from + 4].Get("body").keys, (std::vector<std::string>{"username", "password", "check"}));
    EXPECT_EQ(log.back().Get("body").GetString("report"), "2");

    EXPECT_EQ(app.signInScreen, qv::SignInScreen::SignedIn);
    EXPECT_EQ(app.userName, Login("bjones"));
    EXPECT_EQ(app.settings.last_user, Login("bjones"));
    EXPECT_EQ(app.teacher.fullname, "Ben Jones");
    EXPECT_EQ(app.school.schoolName, "Oakfield Primary School");
    EXPECT_EQ(app.view.className, "Owls");
    EXPECT_EQ(app.view.report, kReport);
    ASSERT_EQ(app.view.pupils.size(), 2u);
    EXPECT_EQ(program->At(kTom, kMaths).text, kTomsMaths);
    EXPECT_EQ(app.view.lockMode, qv::kLockNone); // the teacher's own class
    // The copy is written in the background after the class has opened. Without this wait the file
    // check below could run before copy.dat is there.
    app.WaitForOfflineCopy();
    EXPECT_TRUE(std::filesystem::exists(app.UserFolder() / "copy.dat"));
    EXPECT_EQ(app.client->InFlight(), 0);
}

// A copy still being written when the class opens: the window went on
// drawing meanwhile, and what is read back is what was in memory.
// The tutorial window opens beside the program on its data folder: signing in
// there, online or from the copy on this computer, is refused, for two
// copies with one school would write over each other's unsaved changes.
TEST_F(Session, TheTutorialWindowBesideTheProgramOpensNoSchool)
{
    qv::App& app = Start();
    // Set between starting and signing in, since the sign-in is what has to look at it.
    app.dataFolderShared = true; // as the program's entry finds it for a tutorial window
    const size_t from = Log().size();
    EXPECT_FALSE(program->SignIn(Login("bjones"), "teacher-pass"));
    const std::string refused = "Quorvale is open in another window on this computer: sign in to your school there.";
    EXPECT_EQ(app.signInMessage, refused);
    // Cleared so that the same message after StartOffline() must come from that call and can't be
    // left over from the refused online sign-in.
    app.signInMessage.clear();
    program->TypePassword("teacher-pass");
    app.StartOffline();
    EXPECT_EQ(app.signInMessage, refused);
    EXPECT_FALSE(app.signedIn);
    // The loop also passes when nothing at all was logged. What it rules out is a validate, or any
    // table request, after the mark.
    for (const std::string& name : Names(from))
        EXPECT_EQ(name, "getusernames"); // the names to choose from, and nothing of a sign-in
}

TEST_F(Session, TheCopyIsWrittenWhileTheWindowDrawsAndReadsBackAsItWas)
{
    qv::App& app = Start();
    // The hold is set before the sign-in, so the write that the sign-in starts stays in the queue.
    // The class opening below with at least one write waiting and no copy.dat shows that the
    // sign-in doesn't wait for the disk.
    app.copyWriter.Hold(true); // a disk slower than the whole sign-in
    ASSERT_TRUE(program->SignIn(Login("bjones"), "teacher-pass"));
    EXPECT_EQ(app.view.className, "Owls");
    EXPECT_GE(app.copyWriter.Waiting(), 1);
    EXPECT_FALSE(std::filesystem::exists(app.UserFolder() / "copy.dat"));
    program->Frames(5);

    // Parses a text and writes it out again, so that two texts with the same content but different
    // spacing compare equal. The copy may be laid out differently on disk than the replies were
    // when they arrived.
    auto compact = [](const std::string& text) {
        qv::json::Value v;
        EXPECT_TRUE(qv::json::Parse(text, v)) << text.substr(0, 200);
        return qv::json::ToText(v);
    };
    // The replies in memory are set aside now, because ReadOfflineCopy() below refills the same
    // app.offlineCopy from the file. For the same reason `written` is a copy of the report set,
    // while `read` may be a reference to what was read back.
    std::map<std::string, std::string> replies;
    for (const auto& [name, text] : app.offlineCopy.replies)
        replies[name] = compact(text);
    ASSERT_EQ(app.offlineCopy.sets.count(kReport), 1u);
    const qv::ReportSetCopy written = app.offlineCopy.sets[kReport];

    app.copyWriter.Hold(false);
    ASSERT_TRUE(app.ReadOfflineCopy()); // waits for the write first
    EXPECT_EQ(app.copyWriter.Waiting(), 0);
    // The sizes are compared first so that a lost reply is noticed. The loop after it walks only
    // what was read back, and would pass over one that is missing.
    ASSERT_EQ(app.offlineCopy.replies.size(), replies.size());
    for (const auto& [name, text] : app.offlineCopy.replies)
        EXPECT_EQ(compact(text), replies[name]) << name;
    ASSERT_EQ(app.offlineCopy.sets.count(kReport), 1u);
    const qv::ReportSetCopy& read = app.offlineCopy.sets[kReport];
    EXPECT_EQ(read.stamp, written.stamp);
    EXPECT_EQ(compact(read.documents), compact(written.documents));
    EXPECT_EQ(compact(read.paragraphs), compact(written.paragraphs));
    qv::json::Value paragraphs;
    ASSERT_TRUE(qv::json::Parse(read.paragraphs, paragraphs));
    // Two equal but empty texts would have passed the comparisons above. Finding Tom's maths
    // through the normal reader shows that the copy holds real section texts.
    bool toms = false;
    for (const qv::legacy::Paragraph& p : qv::legacy::ReadParagraphs(paragraphs))
        toms = toms || (p.student_id == kTom && p.subject_id == kMaths && p.body == kTomsMaths);
    EXPECT_TRUE(toms);
}

// Signing out, the desktop's session ending and closing, each with a write
// still held back as on a slow disk: the copy is on disk after, whole.
TEST_F(Session, SigningOutAndClosingWaitForTheCopy)
{
    qv::App& app = Start();
    ASSERT_TRUE(program->SignIn(Login("bjones"), "teacher-pass"));
    // Path and entropy depend on who is signed in, so both are taken as values now. They are still
    // good after signing out and after the program object itself is gone.
    const std::filesystem::path copy = app.UserFolder() / "copy.dat";
    const std::string entropy = app.UserDataEntropy();
    // Leaves exactly one write waiting and no file on disk. The first wait lets an earlier write
    // finish, so it can't put the file back after the removal or add to the count. With the old
    // file gone, a copy.dat found later must come from the held write.
    auto writeHeldBack = [&] {
        app.WaitForOfflineCopy();
        ASSERT_TRUE(std::filesystem::remove(copy));
        app.copyWriter.Hold(true);
        app.WriteOfflineCopy();
        ASSERT_EQ(app.copyWriter.Waiting(), 1);
    };
    std::string text;

    writeHeldBack();
    // The test doesn't call Hold(false) anywhere: signing out has to get the held write onto the
    // disk by itself before it is done. Reading the file back with its entropy then shows that it
    // is whole, where checking that it exists would not.
    ASSERT_TRUE(program->SignOut());
    EXPECT_EQ(app.copyWriter.Waiting(), 0);
    EXPECT_TRUE(qv::platform::ReadProtectedFile(copy, entropy, text));

    ASSERT_TRUE(program->SignIn(Login("bjones"), "teacher-pass"));
    writeHeldBack();
    app.CloseForSessionEnd(); // the process may be ended as soon as this returns
    EXPECT_EQ(app.copyWriter.Waiting(), 0);
    EXPECT_TRUE(qv::platform::ReadProtectedFile(copy, entropy, text));

    qv::App& again = Start();
    ASSERT_TRUE(program->SignIn(Login("bjones"), "teacher-pass"));
    ASSERT_EQ(again.UserFolder() / "copy.dat", copy);
    // The steps of writeHeldBack are written out here because that lambda refers to `app`, the
    // program that Start() has just destroyed.
    again.WaitForOfflineCopy();
    ASSERT_TRUE(std::filesystem::remove(copy));
    again.copyWriter.Hold(true);
    again.WriteOfflineCopy();
    // From here `app` and `again` both refer to programs that are gone. The checks below use just
    // the path and entropy taken earlier.
    program.reset(); // the program closes
    EXPECT_TRUE(qv::platform::ReadProtectedFile(copy, entropy, text));
    // Nothing may stay behind under the name copy.dat.new once copy.dat itself is complete.
    EXPECT_FALSE(std::filesystem::exists(copy.string() + ".new"));
}

// The copy on this computer and the section texts are read on the request
// worker; cancelling the sign-in, closing, or signing out while it reads
// drops the read: nothing of it is taken or kept, and the next sign-in
// reads them afresh.
TEST_F(Session, StoppingWhileTheCopyOrTheSectionTextsAreReadDropsTheRead)
{
    // A pointer and not a reference, because the test restarts the program twice. The lambdas
    // below capture the pointer by reference, so after `app = &Start()` they work on the new
    // program.
    qv::App* app = &Start();
    const auto holdTheRead = [&](const char* request) { app->client->HoldPreparations(request); };
    // Until the read is held, or the sign-in ends without reaching it.
    const auto whileReading = [&](bool signingIn = true) -> ::testing::AssertionResult {
        // The client is tested first because the program may have none at that moment.
        const auto held = [&] { return app->client && app->client->PreparationHeld(); };
        // With signingIn true the wait also ends when the sign-in does, so a sign-in that failed
        // early is reported with its own message and not as a read that was never reached.
        // Choosing a report set happens after signing in, when app->signingIn is already false;
        // that caller passes false, or the wait would end at once.
        if (!program->Run([&] { return held() || (signingIn && !app->signingIn); }))
            return ::testing::AssertionFailure() << "the read was never reached: " << app->signInProgress;
        if (!held())
            return ::testing::AssertionFailure() << "the sign-in ended first: " << app->signInMessage;
        return ::testing::AssertionSuccess();
    };
    // Starts a sign-in and returns once the read after `request` is held: "getparagraphs" for the
    // section texts, "validate" for the copy. The hold is placed before LogIn() so the read can't
    // slip past it. The outcome comes back as an AssertionResult so that the ASSERT_TRUE around
    // the call stops the whole test, with the reason.
    const auto signInHeld = [&](const char* request) -> ::testing::AssertionResult {
        if (!program->ChooseTeacher(Login("bjones")))
            return ::testing::AssertionFailure() << "no teacher list: " << app->userListMessage;
        program->TypePassword("teacher-pass");
        holdTheRead(request);
        app->LogIn();
        return whileReading();
    };
    // Run after each stop. A full sign-in with Tom's text and the right report set shows that no
    // hold, half-read table or busy worker was left behind.
    const auto signInAgain = [&] {
        ASSERT_TRUE(program->SignIn(Login("bjones"), "teacher-pass")) << app->signInMessage;
        EXPECT_EQ(program->At(kTom, kMaths).text, kTomsMaths);
        EXPECT_EQ(app->schoolData.loadedReport, kReport);
    };

    ASSERT_TRUE(signInHeld("getparagraphs"));
    app->CancelSignIn();
    EXPECT_FALSE(app->signingIn);
    EXPECT_FALSE(app->signedIn);
    EXPECT_EQ(app->signInMessage, "Signing in was cancelled.");
    // A few frames give a late result the chance to be delivered. Checked straight after the
    // cancel, the lists could be empty merely because nothing had arrived yet.
    program->Frames(3);
    EXPECT_TRUE(app->schoolData.paragraphs.empty());
    EXPECT_EQ(app->offlineCopy.sets.count(kReport), 0u);
    // Waits out any queued write before looking, so that a missing copy.dat means none was made,
    // and not that it is still to come.
    app->WaitForOfflineCopy();
    EXPECT_FALSE(std::filesystem::exists(app->UserFolder() / "copy.dat"));
    signInAgain();

    // Closing while it reads: the program ends, and starts again as ever.
    ASSERT_TRUE(program->SignOut());
    ASSERT_TRUE(signInHeld("getparagraphs"));
    // Start() destroys the program while its worker is still held in the read, so this line also
    // checks that closing ends and doesn't hang.
    app = &Start();
    signInAgain();

    // Cancelled while the copy is read: it is read then, so working offline
    // is offered from it; closing while it is read.
    ASSERT_TRUE(program->SignOut());
    ASSERT_TRUE(signInHeld("validate"));
    // Shows that the copy is on disk from the last sign-in but hasn't been read yet. The replies
    // found after CancelSignIn() must therefore have been read by the cancel itself.
    EXPECT_TRUE(app->offlineCopy.replies.empty());
    app->CancelSignIn();
    EXPECT_TRUE(app->offerOffline);
    EXPECT_FALSE(app->offlineCopy.replies.empty());
    ASSERT_TRUE(signInHeld("validate"));
    app = &Start();
    signInAgain();

    // Another report set chosen, and the teacher signs out while it is read.
    holdTheRead("getparagraphs");
    // Set 2 is open, so choosing set 1 makes the program ask for section texts again, and the hold
    // placed before it catches that read.
    app->ChooseReportSet(1);
    ASSERT_TRUE(whileReading(false));
    ASSERT_TRUE(program->SignOut());
    EXPECT_TRUE(app->schoolData.paragraphs.empty());
    EXPECT_TRUE(app->offlineCopy.sets.empty());
    signInAgain();
    EXPECT_EQ(app->offlineCopy.sets.count(1), 0u); // the dropped read wasn't kept in the copy either
}

TEST_F(Session, ASecondSignInTakesUnchangedTablesFromTheCopy)
{
    qv::App& app = Start();
    ASSERT_TRUE(program->SignIn(Login("bjones"), "teacher-pass"));
    ASSERT_TRUE(program->SignOut());
    EXPECT_FALSE(app.signedIn);
    EXPECT_EQ(app.view.form, 0); // the demonstration school again
    EXPECT_FALSE(app.userList.empty()); // the login screen keeps its list

    size_t from = Log().size();
    ASSERT_TRUE(program->SignIn(Login("bjones"), "teacher-pass"));
    // Three requests where a first sign-in makes twelve. The names aren't asked for because the
    // login screen kept its list, and the tables come from copy.dat.
    EXPECT_EQ(Names(from), (std::vector<std::string>{"validate", "getdetails", "getparagraphs"}));
    EXPECT_EQ(app.view.pupils.size(), 2u);
    EXPECT_EQ(app.schoolData.forms.size(), 2u);

    // The head adds a pupil: the pupils are asked for again, nothing else.
    qv::legacy::Student pupil;
    pupil.forename = "Ada";
    pupil.surname = "Lovelace";
    pupil.form_id = 1;
    // Sent while the teacher is still signed in, so both the program's memory and copy.dat hold
    // two pupils at this point. Only the next sign-in can find out about the third.
    Live("uploadstudent", qv::legacy::Request::WithLogin(Login("aclark"), "head-pass").AddStudent(pupil));
    ASSERT_TRUE(program->SignOut());
    from = Log().size();
    ASSERT_TRUE(program->SignIn(Login("bjones"), "teacher-pass"));
    // The section texts are asked for before the tables are looked at, so
    // they come and are read while the copy is.
    EXPECT_EQ(Names(from), (std::vector<std::string>{"validate", "getdetails", "getparagraphs", "getstudents"}));
    EXPECT_EQ(app.view.pupils.size(), 3u);
    // copy.dat, put together beside the texts from the copy as it was, is
    // made again with the pupils as they are now.
    app.WaitForOfflineCopy();
    std::string text;
    ASSERT_TRUE(qv::platform::ReadProtectedFile(app.UserFolder() / "copy.dat", app.UserDataEntropy(), text));
    // The file is opened and filled into a SchoolData of its own, so the pupils counted come from
    // disk and not from the program's memory. A copy made from the older tables would have one
    // pupil too few.
    qv::OfflineCopy written;
    ASSERT_TRUE(qv::ParseOfflineCopy(text, written));
    qv::SchoolData fromCopy;
    qv::FillFromCopy(written, fromCopy);
    EXPECT_EQ(fromCopy.students.size(), app.schoolData.students.size());
    EXPECT_EQ(written.sets.count(kReport), 1u);
}

// The next sign-in puts copy.dat together beside reading the section texts:
// another report set the copy held is in it still, whole.
TEST_F(Session, TheNextSignInKeepsTheCopysOtherReportSets)
{
    qv::App* app = &Start();
    ASSERT_TRUE(program->SignIn(Login("bjones"), "teacher-pass"));
    // The sign-in opened set 2, so after this the copy holds two report sets, and the one chosen
    // here is not the one the next sign-in opens.
    app->ChooseReportSet(1);
    ASSERT_TRUE(program->Run([&] { return app->schoolData.loadedReport == 1; }));
    ASSERT_TRUE(app->ReadOfflineCopy());
    ASSERT_EQ(app->offlineCopy.sets.count(1), 1u);
    // Kept by value because the restart below destroys the program that holds it. The check that
    // follows makes sure there is text in it, or two empty sets would compare as equal later.
    const qv::ReportSetCopy other = app->offlineCopy.sets[1];
    ASSERT_FALSE(other.paragraphs.empty());
    ASSERT_TRUE(program->SignOut());

    app = &Start();
    ASSERT_TRUE(program->SignIn(Login("bjones"), "teacher-pass"));
    // This sign-in loaded set 2 and didn't open set 1. Set 1 in the new copy.dat can therefore
    // only have been carried over from the old file.
    EXPECT_EQ(app->schoolData.loadedReport, kReport);
    ASSERT_TRUE(app->ReadOfflineCopy()); // as this sign-in wrote it
    ASSERT_EQ(app->offlineCopy.sets.count(1), 1u);
    EXPECT_EQ(app->offlineCopy.sets[1].stamp, other.stamp);
    EXPECT_EQ(app->offlineCopy.sets[1].documents, other.documents);
    EXPECT_EQ(app->offlineCopy.sets[1].paragraphs, other.paragraphs);
    EXPECT_EQ(app->offlineCopy.sets.count(kReport), 1u);
}

TEST_F(Session, AnEditIsSavedWithItsExactFields)
{
    qv::App& app = Start();
    ASSERT_TRUE(program->SignIn(Login("bjones"), "teacher-pass"));
    // Taken before the edit, because a successful save gives the section a new checksum. The
    // request has to carry the checksum the section had when it was read.
    std::string oldcheck = program->At(kTom, kMaths).checksum;
    int row = 0, column = 0;
    ASSERT_TRUE(qv::LocateSection(app.view, kTom, kMaths, row, column));
    app.SetSectionText(row, column, "[forename] counts to a hundred.", "Typing");
    app.SetSectionState(row, column, qv::SectionState::Finished);
    app.SetAssessment(row, column, qv::Assessment::At);
    app.WaitForOfflineCopy();
    EXPECT_TRUE(std::filesystem::exists(app.UserFolder() / "copy.dat"));

    size_t from = Log().size();
    EXPECT_EQ(app.RunCommand("file.save", {}).text, "Saving...");
    // Both conditions are needed: `saving` is also false after a save that failed, and then the
    // section would still be unsaved.
    ASSERT_TRUE(program->Run([&] { return !app.saving && !app.HasUnsavedSections(); }));
    // Text, state and assessment were changed by three calls, yet they go out in a single request
    // for the section.
    ASSERT_EQ(Names(from), (std::vector<std::string>{"saveparagraph"}));
    const qv::json::Value body = Log()[from].Get("body");
    EXPECT_EQ(body.keys, (std::vector<std::string>{"username", "password", "check", "newcheck", "body", "report",
                                                   "state", "assessment", "assesstext", "words", "scaler", "grade",
                                                   "document", "subject", "student", "paragraph", "oldcheck"}));
    EXPECT_EQ(body.GetString("username"), Login("bjones"));
    // The body travels encoded and is decoded before comparing, while newcheck is the checksum of
    // the plain text and not of its encoded form.
    EXPECT_EQ(qv::legacy::DecodeField(body.GetString("body")), "[forename] counts to a hundred.");
    EXPECT_EQ(body.GetString("newcheck"), qv::legacy::TextChecksum("[forename] counts to a hundred."));
    EXPECT_EQ(body.GetString("report"), "2");
    EXPECT_EQ(body.GetString("state"), "3");
    EXPECT_EQ(body.GetString("assessment"), "2");
    EXPECT_EQ(body.GetString("words"), "5"); // "Tom counts to a hundred."
    EXPECT_EQ(body.GetString("scaler"), "0");
    EXPECT_EQ(body.GetString("document"), "500");
    EXPECT_EQ(body.GetString("subject"), "20");
    EXPECT_EQ(body.GetString("student"), "100");
    // The two cases of this test differ here. Tom's section exists on the server, so its paragraph
    // number and old checksum are sent. Zoë's has not been stored before, so `paragraph` is left
    // out altogether and oldcheck is "0".
    EXPECT_EQ(body.GetString("paragraph"), "900");
    EXPECT_EQ(body.GetString("oldcheck"), oldcheck);
    EXPECT_EQ(ServerText(kTom, kMaths), "[forename] counts to a hundred.");
    EXPECT_EQ(program->At(kTom, kMaths).checksum, qv::legacy::TextChecksum("[forename] counts to a hundred."));
    EXPECT_EQ(app.RunCommand("file.save", {}).text, "Everything is saved.");

    // A pupil without a report document on the server gets one first.
    program->Edit(kZoe, kEnglish, "Zoë reads widely.");
    from = Log().size();
    ASSERT_TRUE(program->Save());
    ASSERT_EQ(Names(from), (std::vector<std::string>{"downloaddocument", "saveparagraph"}));
    std::vector<qv::json::Value> log = Log();
    EXPECT_EQ(log[from].Get("body").GetString("student"), "101");
    EXPECT_EQ(log[from].Get("body").GetString("form"), "1");
    EXPECT_NE(log[from + 1].Get("body").GetString("document"), "0");
    EXPECT_EQ(log[from + 1].Get("body").Find("paragraph"), nullptr);
    EXPECT_EQ(log[from + 1].Get("body").GetString("oldcheck"), "0");
    EXPECT_EQ(ServerText(kZoe, kEnglish), "Zoë reads widely.");
    // After the save the section has taken on the number the server gave it, where before it had
    // none to send.
    EXPECT_NE(program->At(kZoe, kEnglish).paragraph, 0);
}

TEST_F(Session, AConflictAsksWhichVersionToKeep)
{
    qv::App& app = Start();
    ASSERT_TRUE(program->SignIn(Login("bjones"), "teacher-pass"));
    const std::vector<float> buttons = {140, 140};

    program->Edit(kTom, kMaths, "Mine, the first time.");
    HeadSaves(kTom, kMaths, "The head's first version.");
    // Save() being true means that the save came to an end, not that the text was stored. A
    // conflict and a refused section end it too, so the tests look at `conflict`, `saveError` or
    // the server's text next.
    ASSERT_TRUE(program->Save());
    ASSERT_TRUE(app.conflict);
    EXPECT_EQ(app.theirUser, "Ann Clark");
    EXPECT_EQ(app.theirText, "The head's first version.");
    program->Click("Changed by someone else", 0, buttons); // Keep mine
    // Keeping one's own version sends the section again, so the result is there only after more
    // frames have gone by.
    ASSERT_TRUE(program->Run([&] { return !app.saving && !app.HasUnsavedSections(); }));
    EXPECT_FALSE(app.conflict);
    EXPECT_EQ(ServerText(kTom, kMaths), "Mine, the first time.");

    // A second round from a clean start: the section has just been saved, so the conflict comes
    // from the head's new text and not from anything left of the first.
    program->Edit(kTom, kMaths, "Mine, the second time.");
    HeadSaves(kTom, kMaths, "The head's second version.");
    ASSERT_TRUE(program->Save());
    ASSERT_TRUE(app.conflict);
    // Counted with the question open, after the edit has added its own step. Taking the other
    // version must not add another undo step. It must not send anything either, since their text
    // already came with the conflict.
    size_t undoSteps = app.undo.undoGroups.size();
    size_t from = Log().size();
    program->Click("Changed by someone else", 1, buttons); // Use theirs
    EXPECT_FALSE(app.conflict);
    EXPECT_FALSE(app.HasUnsavedSections());
    EXPECT_EQ(program->At(kTom, kMaths).text, "The head's second version.");
    EXPECT_EQ(app.undo.undoGroups.size(), undoSteps);
    EXPECT_TRUE(Names(from).empty());
    EXPECT_EQ(ServerText(kTom, kMaths), "The head's second version.");
    EXPECT_FALSE(program->Shows("Changed by someone else"));
}

TEST_F(Session, ASectionEmptiedByAnotherTeacherIsAConflictToo)
{
    qv::App& app = Start();
    ASSERT_TRUE(program->SignIn(Login("bjones"), "teacher-pass"));
    program->Edit(kTom, kMaths, "Tom counts carefully.");
    HeadSaves(kTom, kMaths, "");
    ASSERT_TRUE(program->Save());
    // An empty text is a version like any other. The `conflict` flag tells that there is something
    // to ask; theirText being "" doesn't mean that there is none.
    ASSERT_TRUE(app.conflict) << "saved over the emptied section without asking";
    EXPECT_EQ(app.theirText, "");
    EXPECT_TRUE(program->Shows("Changed by someone else"));
    EXPECT_EQ(ServerText(kTom, kMaths), "");
    app.KeepMyVersion();
    ASSERT_TRUE(program->Run([&] { return !app.saving && !app.HasUnsavedSections(); }));
    EXPECT_EQ(ServerText(kTom, kMaths), "Tom counts carefully.");
}

TEST_F(Session, ASecondSendAgainInARowIsAFailureAndTheNextSaveStartsAfresh)
{
    qv::App& app = Start();
    ASSERT_TRUE(program->SignIn(Login("bjones"), "teacher-pass"));
    program->Edit(kTom, kMaths, "Tom counts in twos.");
    ASSERT_TRUE(qv::test::ServerControl(qv::json::Value(qv::json::MakeObject())
        .Set("school", qv::json::MakeString(code)).Set("send_again", qv::json::MakeInt(2))));
    size_t from = Log().size();
    ASSERT_TRUE(program->Save());
    // One save makes two tries: the server answers "send again" to the first, the section goes
    // once more, and a second "send again" ends the save as failed. The section stays unsaved in
    // memory and the server keeps its old text.
    EXPECT_EQ(Names(from), (std::vector<std::string>{"saveparagraph", "saveparagraph"}));
    EXPECT_EQ(app.statusText, "Not saved: the section didn't reach the school server whole, twice in a row.");
    EXPECT_TRUE(program->At(kTom, kMaths).IsDirty());
    EXPECT_EQ(ServerText(kTom, kMaths), kTomsMaths);
    EXPECT_FALSE(app.showNotSaved); // nothing waited for it

    // One "send again" now: the section goes once more and is saved.
    ASSERT_TRUE(qv::test::ServerControl(qv::json::Value(qv::json::MakeObject())
        .Set("school", qv::json::MakeString(code)).Set("send_again", qv::json::MakeInt(1))));
    from = Log().size();
    ASSERT_TRUE(program->Save());
    // The server asks for one repeat this time, so the first try is turned back and the second is
    // stored. If the count of the failed save had carried over, that first answer would already
    // have ended this one.
    EXPECT_EQ(Names(from), (std::vector<std::string>{"saveparagraph", "saveparagraph"}));
    EXPECT_FALSE(app.HasUnsavedSections());
    EXPECT_EQ(app.saveError, "");
    EXPECT_EQ(ServerText(kTom, kMaths), "Tom counts in twos.");
}

TEST_F(Session, ActionsThatWaitForSavingAllGoAheadInTurn)
{
    qv::App& app = Start();
    ASSERT_TRUE(program->SignIn(Login("aclark"), "head-pass"));
    program->Edit(kTom, kMaths, "Seen by the head.");
    std::vector<std::string> ran;
    // Three actions wait for the same save: two that note when they ran, then the sign-out. The
    // second notes whether the teacher is still signed in, which shows that the sign-out, asked
    // for last, hasn't overtaken it.
    app.SaveThen([&] { ran.push_back("first"); });
    app.SaveThen([&] { ran.push_back(app.signedIn ? "second, signed in" : "second, signed out"); });
    app.SignOut();
    // Reaching the login screen is the end of the last action in the queue, so by then the two
    // before it have run.
    ASSERT_TRUE(program->Run([&] { return app.signInScreen == qv::SignInScreen::TeacherLogin; }));
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second, signed in"}));
    EXPECT_FALSE(app.signedIn);
    EXPECT_EQ(ServerText(kTom, kMaths), "Seen by the head.");
}

TEST_F(Session, ChangesKeptWhenTheServerStoppedAreSentAtTheNextSignIn)
{
    qv::App& app = Start();
    ASSERT_TRUE(program->SignIn(Login("bjones"), "teacher-pass"));
    {
        // The school server goes away: nothing listens there any more.
        qv::test::ScopedEnv stopped("QV_SERVER", "http://127.0.0.1:9");
        // The program takes up the dead address here, while the variable is set. When the block
        // ends the variable is back to the real server, but this program goes on with the dead
        // one; the program started later in the test finds the real one again.
        app.StartServer();
    }
    program->Edit(kTom, kMaths, "Written while the server was away.");
    // False means not yet: the unsaved section is sent first. It turns true further down, after
    // the teacher has chosen to keep the changes and closeNow is set.
    EXPECT_FALSE(app.RequestClose());
    EXPECT_EQ(app.statusText, "Saving before closing...");
    ASSERT_TRUE(program->Run([&] { return app.showNotSaved; }));
    EXPECT_TRUE(app.closingSave);
    program->Click("Not saved", 1, {130, 200, 100}); // Keep them for later
    ASSERT_TRUE(program->Run([&] { return app.closeNow; }));
    EXPECT_TRUE(app.RequestClose());
    std::filesystem::path pending = app.UserFolder() / "pending.dat";
    program.reset(); // the program closes
    ASSERT_TRUE(std::filesystem::exists(pending));
    EXPECT_EQ(ServerText(kTom, kMaths), kTomsMaths);

    qv::App& again = Start();
    ASSERT_TRUE(program->SignIn(Login("bjones"), "teacher-pass"));
    // The test doesn't call Save() here. The change kept in pending.dat is put back and sent by
    // the sign-in itself, and the file is gone once nothing in it is unsent.
    ASSERT_TRUE(program->Run([&] { return !again.saving && !again.HasUnsavedSections(); }));
    EXPECT_EQ(ServerText(kTom, kMaths), "Written while the server was away.");
    EXPECT_FALSE(std::filesystem::exists(pending));
}

TEST_F(Session, WorkingOfflineKeepsChangesUntilTheProgramGoesBackOnline)
{
    qv::App& app = Start();
    ASSERT_TRUE(program->SignIn(Login("bjones"), "teacher-pass"));
    ASSERT_TRUE(program->SignOut());

    size_t from = Log().size();
    ASSERT_TRUE(program->ChooseTeacher(Login("bjones")));
    program->TypePassword("teacher-pass");
    app.StartOffline();
    ASSERT_TRUE(app.signedIn) << app.signInMessage;
    EXPECT_TRUE(app.offline);
    EXPECT_EQ(app.signInScreen, qv::SignInScreen::SignedIn);
    EXPECT_EQ(app.statusText, "Working offline from the copy saved " + app.offlineCopy.saved
        + ". Changes are kept on this computer.");
    EXPECT_EQ(app.view.className, "Owls");
    EXPECT_TRUE(app.schoolData.images.empty());
    program->Edit(kZoe, kEnglish, "Written offline.");
    app.SaveNext();
    program->Frames(3);
    // Checked after an edit, a request to save and a few frames, so a save that was merely put off
    // to the next frame would show up too.
    EXPECT_TRUE(Names(from).empty()); // nothing reaches the server while offline
    EXPECT_TRUE(std::filesystem::exists(app.UserFolder() / "pending.dat"));

    HeadSaves(kTom, kMaths, "Changed at school meanwhile.");
    app.GoOnline();
    // `offline` has to be part of the condition. Going online begins at a later frame, so right
    // after the call neither `reconnecting` nor `signingIn` need be set, and the wait would end
    // before anything had happened.
    ASSERT_TRUE(program->Run([&] { return !app.reconnecting && !app.signingIn && !app.offline; }));
    EXPECT_EQ(app.statusText, "Back online.");
    // The copy holds what the server sent now, not what it held before.
    std::string text;
    app.WaitForOfflineCopy();
    ASSERT_TRUE(qv::platform::ReadProtectedFile(app.UserFolder() / "copy.dat", app.UserDataEntropy(), text));
    qv::OfflineCopy copy;
    ASSERT_TRUE(qv::ParseOfflineCopy(text, copy));
    qv::json::Value paragraphs;
    ASSERT_TRUE(qv::json::Parse(copy.sets[kReport].paragraphs, paragraphs));
    bool fresh = false;
    for (const qv::legacy::Paragraph& p : qv::legacy::ReadParagraphs(paragraphs))
        fresh = fresh || (p.student_id == kTom && p.subject_id == kMaths && p.body == "Changed at school meanwhile.");
    EXPECT_TRUE(fresh);

    ASSERT_TRUE(program->Run([&] { return !app.saving && !app.HasUnsavedSections(); }));
    EXPECT_EQ(ServerText(kZoe, kEnglish), "Written offline.");
    // The two sections show how the return is merged. Tom's had no change here, so the head's
    // newer text is taken. Zoë's was changed offline, so that text stays and is sent to the
    // server.
    EXPECT_EQ(program->At(kTom, kMaths).text, "Changed at school meanwhile.");
    EXPECT_EQ(program->At(kZoe, kEnglish).text, "Written offline.");
    EXPECT_TRUE(app.pending.empty());
}

TEST_F(Session, AFailedReturnOnlineLeavesTheSchoolAsItWas)
{
    qv::App& app = Start();
    ASSERT_TRUE(program->SignIn(Login("bjones"), "teacher-pass"));
    ASSERT_TRUE(program->SignOut());
    ASSERT_TRUE(program->ChooseTeacher(Login("bjones")));
    program->TypePassword("teacher-pass");
    app.StartOffline();
    ASSERT_TRUE(app.offline);
    program->Edit(kTom, kMaths, "Written offline.");

    // The school renames the teacher, then refuses the section texts, which
    // come after the teachers.
    Live("updateuser", qv::legacy::Request::WithLogin(code, "office-pass")
        .AddText("new", Login("bjones")).AddText("fullname", qv::legacy::EncodeField("Benjamin Jones")));
    // The refusal falls on the section texts on purpose. By then the renamed teacher has already
    // arrived, so a program that filled its tables as the replies came in would be left with a mix
    // of old and new.
    ASSERT_TRUE(qv::test::ServerControl(qv::json::Value(qv::json::MakeObject())
        .Set("school", qv::json::MakeString(code))
        .Set("fail", qv::json::Value(qv::json::MakeObject()).Set("getparagraphs", qv::json::MakeString("Too busy.")))));
    app.GoOnline();
    // Without this frame `reconnecting` would still be false, and the wait below would be over
    // before the attempt had begun.
    program->Frames(1); // it starts at the next frame
    ASSERT_TRUE(app.reconnecting);
    ASSERT_TRUE(program->Run([&] { return !app.reconnecting && !app.signingIn; }));
    EXPECT_TRUE(app.offline);
    // The server's own words follow the colon, so the teacher sees why it failed.
    EXPECT_EQ(app.statusText, "Still offline: Too busy.");
    std::string name;
    for (const qv::legacy::User& u : app.schoolData.users)
        if (u.id == 3)
            name = u.fullname;
    EXPECT_EQ(name, "Ben Jones"); // not the server's half-loaded tables
    EXPECT_EQ(program->At(kTom, kMaths).text, "Written offline.");
    EXPECT_EQ(ServerText(kTom, kMaths), kTomsMaths);

    // An empty "fail" object lifts the refusal, and the same call then goes through. The name is
    // looked up once more to show that the new tables are taken when all of them have come.
    ASSERT_TRUE(qv::test::ServerControl(qv::json::Value(qv::json::MakeObject())
        .Set("school", qv::json::MakeString(code)).Set("fail", qv::json::MakeObject())));
    app.GoOnline();
    ASSERT_TRUE(program->Run([&] { return !app.offline && !app.saving && !app.HasUnsavedSections(); }));
    EXPECT_EQ(ServerText(kTom, kMaths), "Written offline.");
    for (const qv::legacy::User& u : app.schoolData.users)
        if (u.id == 3)
            name = u.fullname;
    EXPECT_EQ(name, "Benjamin Jones");
}

TEST_F(Session, AnOfflineStartWithoutTheReportSetEndsOnTheLoginScreen)
{
    qv::App& app = Start();
    ASSERT_TRUE(program->SignIn(Login("bjones"), "teacher-pass"));
    ASSERT_TRUE(program->SignOut());

    // A copy that holds the tables but not the school's report set.
    app.credentials = {code, Login("bjones"), "teacher-pass", false};
    // Folder and entropy come from the credentials, so these are set by hand to open the copy
    // while nobody is signed in.
    ASSERT_TRUE(app.ReadOfflineCopy());
    app.offlineCopy.sets.clear();
    ASSERT_TRUE(qv::platform::WriteProtectedFile(app.UserFolder() / "copy.dat", app.UserDataEntropy(),
                                                 qv::FormatOfflineCopy(app.offlineCopy, "01/09/2025 08:00")));
    // Puts the program back as it was before the file was changed, so that what StartOffline()
    // finds comes from the disk and not from memory.
    app.credentials = {};
    app.offlineCopy = {};

    ASSERT_TRUE(program->ChooseTeacher(Login("bjones")));
    program->TypePassword("teacher-pass");
    app.StartOffline();
    EXPECT_EQ(app.signInMessage, "The copy on this computer doesn't have this report set.");
    EXPECT_FALSE(app.offline);
    EXPECT_FALSE(app.signedIn);
    EXPECT_FALSE(app.signingIn);
    // The tables in the copy could be read, so by the time the missing report set is noticed there
    // may be something to undo. Tables, copy and password must all be gone again, or the login
    // screen would stand over a half-open school.
    EXPECT_TRUE(app.schoolData.forms.empty());
    EXPECT_TRUE(app.offlineCopy.replies.empty());
    EXPECT_EQ(app.credentials.password, "");
    EXPECT_EQ(app.signInScreen, qv::SignInScreen::TeacherLogin);

    // An online sign-in after it is an ordinary one.
    ASSERT_TRUE(program->SignIn(Login("bjones"), "teacher-pass"));
    EXPECT_FALSE(app.offline);
    EXPECT_EQ(app.view.className, "Owls");
}

// A server that answers a byte a second keeps the sign-in going for minutes:
// the teacher's Cancel ends it at once, and the next sign-in starts afresh.
TEST_F(Session, ATeacherCancelsASignInTheServerIsSlowToAnswer)
{
    qv::App& app = Start();
    app.signInScreen = qv::SignInScreen::TeacherLogin; // as the entry shows it with a school code saved
    auto slow = [&](int ms) {
        qv::json::Value names = qv::json::MakeObject();
        names.Set("validate", qv::json::MakeInt(ms));
        return qv::test::ServerControl(
            qv::json::Value(qv::json::MakeObject()).Set("school", qv::json::MakeString(code)).Set("slow", names));
    };
    ASSERT_TRUE(slow(1000));
    ASSERT_TRUE(program->ChooseTeacher(Login("bjones")));
    program->TypePassword("teacher-pass");
    app.LogIn();
    // Waits until the server has the request, so the cancel meets a sign-in that is really waiting
    // for an answer and not one that is yet to begin.
    ASSERT_TRUE(program->Run([&] { return qv::test::ServerHad(code, "validate"); }));
    program->Frames(2);
    ASSERT_TRUE(app.signingIn);
    qv::test::PressItem(qv::test::ItemId("##signin", {"cancelsignin", "##b"}));
    ASSERT_TRUE(program->Run([&] { return !app.signingIn; }, 10));
    EXPECT_EQ(app.signInMessage, "Signing in was cancelled.");
    EXPECT_FALSE(app.signedIn);
    // The cancelled request has to be given up altogether. Hiding its answer isn't enough: it
    // would still keep the client busy when the next sign-in starts.
    EXPECT_EQ(app.client->InFlight(), 0);

    ASSERT_TRUE(slow(0));
    EXPECT_TRUE(program->SignIn(Login("bjones"), "teacher-pass")) << app.signInMessage;
}

TEST_F(Session, AWrongPasswordOpensNoCopy)
{
    qv::App& app = Start();
    ASSERT_TRUE(program->SignIn(Login("bjones"), "teacher-pass"));
    ASSERT_TRUE(program->SignOut());
    ASSERT_TRUE(program->ChooseTeacher(Login("bjones")));
    program->TypePassword("not-my-pass");
    app.StartOffline();
    // The message names both user and password because a copy that doesn't open with this password
    // is reported just like one that isn't there.
    EXPECT_EQ(app.signInMessage,
              "There's no copy of this school on this computer for that user and password. Sign in online once first.");
    EXPECT_FALSE(app.signedIn);
    EXPECT_FALSE(app.offline);
}

TEST_F(Session, ASchoolThatMovedToTheWebServiceIsAskedThere)
{
    qv::json::Value school = qv::test::MadeUpSchool(code);
    school.Set("web", qv::json::MakeBool(true));
    qv::json::Value credits;
    ASSERT_TRUE(qv::json::Parse(R"({"ai_banned":"false","balances":{"included":120,"purchased":5,"gifted":"7"},)"
                                R"("allowed_tiers":["fast","careful"],"costs":{"fast":1,"careful":"4"}})",
                                credits));
    school.Set("ai_credits", credits);
    // Loads the school a second time under the same code, in place of the one from SetUp, now
    // marked as moved and with AI credits. This and the web address below come before Start(), so
    // the program meets the moved school from its first request.
    ASSERT_TRUE(qv::test::LoadSchool(school));
    qv::test::ScopedEnv web("QV_WEB_SERVER", (SchoolServer().http + "/v1").c_str());
    qv::App& app = Start();
    size_t from = Log().size();
    ASSERT_TRUE(program->SignIn(Login("bjones"), "teacher-pass")) << app.signInMessage;
    EXPECT_TRUE(app.webSchool);
    EXPECT_EQ(app.settings.web_school, std::vector<std::string>{code});
    std::vector<std::string> paths;
    std::vector<qv::json::Value> log = Log();
    // Collects the first five requests only. They show the change of service: the names are asked
    // for at the old address, then at the new one, and a session is opened there before the tables
    // are fetched.
    for (size_t i = from; i < log.size() && paths.size() < 5; i++)
        paths.push_back(log[i].GetString("method") + " " + log[i].GetString("path"));
    EXPECT_EQ(paths, (std::vector<std::string>{"POST /live/getusernames", "GET /v1/schools/" + code + "/users",
                                               "GET /v1/schools/" + code + "/users", "POST /v1/sessions",
                                               "POST /v1/legacy/getdetails"}));
    EXPECT_EQ(app.view.className, "Owls");
    // The school's AI credits are asked for once the school is open.
    ASSERT_TRUE(program->Run([&] { return app.credits.known; })) << app.credits.error;
    // The server sent the text "false" here and not a JSON false, and it must not count as a ban.
    // Numbers sent as text are taken in the costs, where "4" becomes 4, but not in the balances,
    // where "7" leaves 0.
    EXPECT_FALSE(app.credits.banned);
    EXPECT_EQ(app.credits.included, 120);
    EXPECT_EQ(app.credits.purchased, 5);
    EXPECT_EQ(app.credits.gifted, 0); // not a number
    EXPECT_EQ(app.credits.allowedTiers, (std::vector<std::string>{"fast", "careful"}));
    EXPECT_EQ(app.credits.costs, (std::map<std::string, int32_t>{{"fast", 1}, {"careful", 4}}));
    program->Edit(kTom, kMaths, "Saved through the web service.");
    ASSERT_TRUE(program->Save());
    EXPECT_EQ(ServerText(kTom, kMaths), "Saved through the web service.");

    ASSERT_TRUE(program->SignOut());
    log = Log();
    ASSERT_FALSE(log.empty());
    // Signing out of a moved school also ends its session on the server, and that is the last
    // request sent.
    EXPECT_EQ(log.back().GetString("method") + " " + log.back().GetString("path"), "DELETE /v1/sessions/current");
    EXPECT_FALSE(app.credits.known); // nothing of the school's AI stays
    EXPECT_TRUE(app.credits.allowedTiers.empty());
}

namespace {

// What pending.dat of a teacher holds now, unsealed.
std::vector<qv::PendingChange> KeptChanges(const qv::App& app)
{
    // A file that is missing or doesn't open gives an empty list, the same as one with no changes
    // in it. The callers ask for a particular change, so either case fails their check.
    std::string text;
    if (!qv::platform::ReadProtectedFile(app.UserFolder() / "pending.dat", app.UserDataEntropy(), text))
        return {};
    return qv::ParsePending(text);
}

// Pupil, subject and text must all match within one entry; an older text kept for the same section
// doesn't count.
bool Kept(const qv::App& app, int32_t student, int32_t subject, const std::string& text)
{
    for (const qv::PendingChange& c : KeptChanges(app))
        if (c.student == student && c.subject == subject && c.text == text)
            return true;
    return false;
}

} // namespace

TEST_F(Session, AFailedSaveIsKeptOnThisComputerAtOnceWhateverTheServerAnswered)
{
    qv::App& app = Start();
    ASSERT_TRUE(program->SignIn(Login("bjones"), "teacher-pass"));
    ASSERT_FALSE(std::filesystem::exists(app.UserFolder() / "pending.dat"));
    const char* answers[] = {"garbage", "cut", "empty", "html", "redirect"};
    for (const char* answer : answers) {
        SCOPED_TRACE(answer);
        ASSERT_TRUE(qv::test::GarbleAnswers(code, "saveparagraph", answer));
        // The text names the answer, so it differs in each round. An entry left from the round
        // before can't satisfy the check that this one was kept.
        const std::string text = std::string("Written while the server answered ") + answer + ".";
        program->Edit(kTom, kMaths, text);
        ASSERT_TRUE(program->Save());
        EXPECT_FALSE(app.saveError.empty());
        EXPECT_TRUE(app.statusText.starts_with("Not saved: ")) << app.statusText;
        EXPECT_TRUE(program->At(kTom, kMaths).IsDirty());
        // In pending.dat before anything else happens: a crash now loses nothing.
        EXPECT_TRUE(Kept(app, kTom, kMaths, text));
    }
    EXPECT_EQ(ServerText(kTom, kMaths), kTomsMaths);

    // The desktop ends the session: a change made since is kept too, nothing
    // more is sent and nothing asks.
    program->Edit(kZoe, kEnglish, "Written just before the computer was shut down.");
    size_t from = Log().size();
    app.CloseForSessionEnd();
    EXPECT_TRUE(app.closeNow);
    EXPECT_TRUE(app.RequestClose());
    EXPECT_TRUE(Kept(app, kZoe, kEnglish, "Written just before the computer was shut down."));
    // "redirect" is the last answer in the list, so this is the text Tom's section was left with.
    // It stays in the file beside Zoë's new change and isn't replaced by it.
    EXPECT_TRUE(Kept(app, kTom, kMaths, "Written while the server answered redirect."));
    program->Frames(3);
    EXPECT_FALSE(program->Shows("Not saved"));
    EXPECT_FALSE(program->Shows("Close the program?"));
    EXPECT_TRUE(Names(from).empty());

    // Sent at the next sign-in, once the server answers properly.
    ASSERT_TRUE(qv::test::GarbleAnswers(code, "saveparagraph", ""));
    qv::App& again = Start();
    ASSERT_TRUE(program->SignIn(Login("bjones"), "teacher-pass"));
    ASSERT_TRUE(program->Run([&] { return !again.saving && !again.HasUnsavedSections(); }));
    EXPECT_EQ(ServerText(kTom, kMaths), "Written while the server answered redirect.");
    EXPECT_EQ(ServerText(kZoe, kEnglish), "Written just before the computer was shut down.");
}

// Twelve ways pending.dat can come to be unreadable: each is set aside under
// a name of its own, the teacher is told, and nothing says all is saved.
TEST_F(Session, ADamagedPendingFileIsSetAsideAndSaidToBeUnreadable)
{
    qv::App& first = Start();
    ASSERT_TRUE(program->SignIn(Login("bjones"), "teacher-pass"));
    const std::filesystem::path folder = first.UserFolder(), pending = folder / "pending.dat";
    const std::string entropy = first.UserDataEntropy();
    ASSERT_TRUE(program->SignOut());

    // A whole list as the program writes it: Zoë's English, changed offline.
    qv::PendingChange zoe;
    zoe.report = kReport;
    zoe.student = kZoe;
    zoe.subject = kEnglish;
    zoe.state = 1;
    zoe.text = "Kept on this computer.";
    const std::string list = qv::FormatPending({zoe});
    // Seals a text the way the cases below need it. With the right entropy and a wrong text the
    // file opens but can't be understood; with another entropy it doesn't open at all.
    auto seal = [&](const std::string& text, const std::string& with) {
        std::string sealed;
        EXPECT_TRUE(qv::platform::ProtectData(text, with, sealed));
        return sealed;
    };
    const std::string sealed = seal(list, entropy);
    std::string flipped = sealed;
    flipped[flipped.size() - 3] ^= 0x20; // near the end: Wine checks no more than that

    struct Damage {
        const char* name;
        std::string bytes; // what pending.dat holds; a folder when folder is set
        bool folder = false;
        bool someRead = false; // Zoë's change is still read from it
    };
    // The cases go from files that don't open to files that open but hold no usable list. In the
    // last one, `list` is "[" + change + "]"; dropping its first and last character and adding two
    // strangers gives [change,7,"x"], one change that can be read between brackets with two
    // elements that can't.
    const Damage damages[] = {
        {"empty", ""},
        {"random bytes", qv::test::RandomBytes(200, 27)},
        {"cut in half", sealed.substr(0, sealed.size() / 2)},
        {"a byte changed", flipped},
        {"sealed for another password", seal(list, qv::TeacherEntropy(code, Login("bjones"), "old-pass"))},
        {"not sealed", list},
        {"sealed words, not JSON", seal("These are not the changes.", entropy)},
        {"sealed JSON cut short", seal(list.substr(0, list.size() - 9), entropy)},
        {"sealed object", seal(R"({"report":2,"student":101})", entropy)},
        {"sealed number", seal("42", entropy)},
        {"a folder", "", true},
        // Last: the change that can be read reaches the server.
        {"an element that isn't a change", seal("[" + list.substr(1, list.size() - 2) + ",7,\"x\"]", entropy), false, true},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        // Removes pending.dat and what earlier rounds set aside, so that exactly one file is
        // expected below. The case with a folder leaves a directory behind, which is why
        // remove_all is used and not remove.
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string().starts_with("pending"))
                std::filesystem::remove_all(entry.path());
        if (d.folder)
            ASSERT_TRUE(std::filesystem::create_directory(pending));
        else
            ASSERT_TRUE(qv::test::WriteWholeFile(pending, d.bytes));

        qv::App& app = Start();
        ASSERT_TRUE(program->SignIn(Login("bjones"), "teacher-pass"));
        // In the last case the change that was read is sent after signing in, so the server's text
        // is looked at only once that save is over.
        ASSERT_TRUE(program->Run([&] { return !app.saving; }));
        const std::string said = d.someRead ? "Some of the changes kept on this computer couldn't be read"
                                            : "The changes kept on this computer couldn't be read";
        // Partly readable and wholly unreadable files are told apart by the start of the message.
        // The rest of it must contain the name of the file set aside, which is checked below.
        EXPECT_TRUE(app.pendingUnreadable.starts_with(said)) << app.pendingUnreadable;
        EXPECT_EQ(app.statusText, app.pendingUnreadable);
        // The program may have nothing unsaved in memory at this point, yet changes may be lost in
        // the unreadable file, so saving must not answer that all is well.
        EXPECT_NE(app.RunCommand("file.save", {}).text, "Everything is saved.");

        // Set aside whole, under a name the program never writes over.
        std::vector<std::filesystem::path> aside;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string().starts_with("pending-unreadable-"))
                aside.push_back(entry.path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_NE(app.pendingUnreadable.find(aside[0].filename().string()), std::string::npos);
        if (d.folder)
            EXPECT_TRUE(std::filesystem::is_directory(aside[0]));
        else
            EXPECT_EQ(qv::test::FileText(aside[0]), d.bytes);
        // What could be read is put back and sent as usual.
        EXPECT_EQ(ServerText(kZoe, kEnglish), d.someRead ? "Kept on this computer." : "(none)");
        ASSERT_TRUE(program->SignOut());
    }
}

TEST_F(Session, ADamagedCopyIsSaidToBeOneWhenTheServerCantBeReached)
{
    qv::App& app = Start();
    ASSERT_TRUE(program->SignIn(Login("bjones"), "teacher-pass"));
    const std::filesystem::path copy = app.UserFolder() / "copy.dat";
    const std::string entropy = app.UserDataEntropy();
    ASSERT_TRUE(program->SignOut());
    std::string sealed = qv::test::FileText(copy);
    ASSERT_FALSE(sealed.empty());
    std::string flipped = sealed;
    flipped[flipped.size() - 3] ^= 0x20;
    std::string words, noReplies;
    ASSERT_TRUE(qv::platform::ProtectData("Not a copy of anything.", entropy, words));
    ASSERT_TRUE(qv::platform::ProtectData(R"({"v":1,"saved":"01/09/2025 08:00","replies":{},"sets":{}})", entropy,
                                          noReplies));

    // A changed byte means that the seal doesn't open, which can't be told from a wrong password,
    // and the message says so. The other two open but hold no usable copy and are called damaged.
    // The last of them is valid JSON of the right form: having no replies is enough to make it
    // one.
    const struct {
        const char* name;
        std::string bytes;
        const char* online;  // what a sign-in that got no answer adds
        std::string offline; // what working offline says
    } cases[] = {
        {"a byte changed", flipped, " The copy of this school on this computer doesn't open with that password, so "
                                    "working offline isn't possible either.",
         "There's no copy of this school on this computer for that user and password. Sign in online once first."},
        {"sealed words", words, " The copy of this school on this computer couldn't be read (it's damaged), so "
                                "working offline isn't possible either.", qv::kDamagedCopyMessage},
        {"no replies", noReplies, " The copy of this school on this computer couldn't be read (it's damaged), so "
                                  "working offline isn't possible either.", qv::kDamagedCopyMessage},
    };
    qv::test::ScopedEnv stopped("QV_SERVER", "http://127.0.0.1:9");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(qv::test::WriteWholeFile(copy, c.bytes));
        EXPECT_FALSE(program->SignIn(Login("bjones"), "teacher-pass"));
        // The message is the reason for the failure followed by what is known of the copy, so
        // `online` in the table begins with a space.
        EXPECT_EQ(app.signInMessage, std::string("Couldn't connect to the school server.") + c.online);
        EXPECT_FALSE(app.offerOffline);

        // The password is typed again because the sign-in before it has failed; the same broken
        // file is then tried from the offline side, which has its own message.
        program->TypePassword("teacher-pass");
        app.StartOffline();
        EXPECT_FALSE(app.signedIn);
        EXPECT_EQ(app.signInMessage, c.offline);
    }
    // With no copy at all, the reason stands alone.
    std::filesystem::remove(copy);
    EXPECT_FALSE(program->SignIn(Login("bjones"), "teacher-pass"));
    EXPECT_EQ(app.signInMessage, "Couldn't connect to the school server.");
}
