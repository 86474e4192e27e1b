// Attendance and the assessments import against the school server of
// tests/school_server: the changed pupils saved one request at a time in id
// order (a document made first where a pupil has none), refusals carried to
// the final message and sent again on the next Save, the reports and the
// copy for working offline taking the new figures; the assessments CSV into
// the open class's sections as one undoable step.
#include <gtest/gtest.h>

#include <memory>

#include "app/app.h"
#include "platform/folders.h"
#include "platform/http.h"
#include "tests/support/app_program.h"
#include "tests/support/child_process.h"
#include "tests/support/school_server.h"
#include "tests/support/stand_in.h"
#include "tests/support/support.h"

namespace {

using qv::test::Program;
using qv::test::SchoolServer;

// From tests/school_server/school.json, with Ada added to Owls: Tom (100)
// has a document in the current set, Zoë (101) and Ada (103) none; Sam (102)
// is in Robins, which Ben Jones may not open.
constexpr int32_t kTom = 100, kZoe = 101, kSam = 102, kAda = 103, kEnglish = 17;
// Report sets: the class opens on kCurrent, and documents in kPast can only be read.
constexpr int32_t kCurrent = 2, kPast = 1;

qv::json::Value Row(std::initializer_list<std::pair<const char*, qv::json::Value>> members)
{
    qv::json::Value row = qv::json::MakeObject();
    for (const auto& [key, value] : members) row.Set(key, value);
    return row;
}
qv::json::Value Int(int64_t n) { return qv::json::MakeInt(n); }
qv::json::Value Str(const std::string& s) { return qv::json::MakeString(s); }

// Uses EXPECT because a gtest ASSERT returns without a value, which a function returning a Value
// can't do. On bad text the failure is recorded and the caller still gets v.
qv::json::Value Json(const std::string& text)
{
    qv::json::Value v;
    EXPECT_TRUE(qv::json::Parse(text, v)) << text;
    return v;
}

std::string Fixture(const char* name) { return qv::test::FileText(qv::test::FixturePath(std::string("import/figures/") + name)); }

// Each test loads a school under its own code and runs a program on a temporary data folder. It
// signs in, acts through the app, waits with program->Run, then compares the app's state with what
// the server logged and stored for that code.
class AttendanceServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (SchoolServer().http.empty()) GTEST_SKIP() << "no school server (run the tests through ctest)";
        code = qv::test::FreshSchoolCode("attend");
        qv::json::Value school = qv::test::MadeUpSchool(code);
        // Added before LoadSchool so that the server has her from the start. Form 1 is Owls, the
        // class the tests open.
        school.Find("students")->Push(Row({{"id", Int(kAda)}, {"forename", Str("Ada")}, {"knownas", Str("")},
            {"surname", Str("Lovelace")}, {"upn", Str("A103")}, {"dob", Str("2016-02-02")}, {"gender", Int(1)},
            {"form_id", Int(1)}, {"year_id", Int(3)}}));
        // Ids are 600 plus the pupil's, so Tom's past document is 700 and Zoë's 701. A later test
        // posts to 700 to see a past set refused.
        for (int32_t id : {kTom, kZoe})
            school.Find("documents")->Push(Row({{"id", Int(600 + id)}, {"student_id", Int(id)}, {"form_id", Int(1)},
                {"report_id", Int(kPast)}, {"profile_id", Int(0)}, {"year", Int(3)}}));
        ASSERT_TRUE(qv::test::LoadSchool(school));
        std::filesystem::create_directories(data / "Settings");
        qv::platform::SetDataFolderOverride(data.Path());
        server = std::make_unique<qv::test::ScopedEnv>("QV_SERVER", SchoolServer().http.c_str());
        // Made last, once the data folder and QV_SERVER point at the test's own, so nothing it
        // reads while starting comes from elsewhere.
        program = std::make_unique<Program>(data / "Settings" / "settings.ini", code);
    }
    // Undoes SetUp in reverse, so the program is gone before the server variable and data folder
    // are put back. It also runs after a skipped SetUp, when both pointers are null and reset does
    // nothing.
    void TearDown() override
    {
        program.reset();
        server.reset();
        qv::platform::SetDataFolderOverride({});
    }

    qv::App& app() { return program->app; }
    // A failed ASSERT in a helper marks the test as failed but returns only from the helper; the
    // calling test goes on.
    void SignInAsTeacher()
    {
        ASSERT_TRUE(program->SignIn(qv::test::SchoolLogin("bjones", code), "teacher-pass")) << app().signInMessage;
        ASSERT_EQ(app().view.report, kCurrent);
    }
    // The login here is the school code by itself, and Owls has to be opened explicitly before a
    // test can use the class.
    void SignInAsAdministrator()
    {
        ASSERT_TRUE(program->SignIn(code, "office-pass")) << app().signInMessage;
        app().OpenClass(1, kCurrent);
        ASSERT_EQ(app().view.className, "Owls");
    }
    // Saves and waits for the last reply.
    void Save()
    {
        // SaveAttendance returns while requests are still out, so the wait is on the saving flag.
        app().SaveAttendance();
        ASSERT_TRUE(program->Run([&] { return !app().attendance.saving; }));
    }
    // Fetched afresh on each call. A test notes the size before a save and hands it to Sent, which
    // leaves out the sign-in and earlier saves.
    std::vector<qv::json::Value> Log() const { return qv::test::ServerLog(code).items; }
    // The requests from the log's entry from on: name and the pupil or document.
    std::vector<std::string> Sent(size_t from) const
    {
        std::vector<std::string> out;
        std::vector<qv::json::Value> log = Log();
        for (size_t i = from; i < log.size(); i++) {
            const std::string name = log[i].GetString("name");
            const qv::json::Value& body = log[i].Get("body");
            // The first request names the pupil and the second the document, so the numbers in the
            // list are of two kinds. Other requests are passed over and can't upset the expected
            // order.
            if (name == "downloaddocument") out.push_back(name + " " + body.GetString("student"));
            if (name == "updatedocument") out.push_back(name + " " + body.GetString("doc"));
        }
        return out;
    }
    // Documents of past sets are skipped. With no match the result is an empty value, whose id
    // reads as 0; the refusal test relies on that for Sam.
    qv::json::Value ServerDocument(int32_t student) const
    {
        const qv::json::Value state = qv::test::ServerState(code);
        for (const qv::json::Value& d : state.Get("documents").items)
            if (d.GetInt("student_id", 0) == student && d.GetInt("report_id", 0) == kCurrent) return d;
        return {};
    }
    // The position serves for view.pupils and view.rows alike. It is -1 for a pupil outside the
    // open class, which would turn into a huge index if cast to size_t unchecked.
    int RowOf(int32_t student)
    {
        for (size_t r = 0; r < app().view.pupils.size(); r++)
            if (app().view.pupils[r].student == student) return int(r);
        return -1;
    }

    std::string code;
    // Declared before server and program and so destroyed after them, when nothing of the program
    // is left to use the folder.
    qv::test::TempFolder data{"qv_attendance_app"};
    std::unique_ptr<qv::test::ScopedEnv> server;
    std::unique_ptr<Program> program;
};

TEST_F(AttendanceServer, OpensOnlyForTheCurrentSetSignedIn)
{
    app().OpenAttendance();
    EXPECT_FALSE(app().attendance.open);
    EXPECT_EQ(app().statusText, "Attendance is kept on the school server: sign in to the school.");
    SignInAsTeacher();
    app().OpenAttendance();
    ASSERT_TRUE(app().attendance.open);
    EXPECT_EQ(app().attendance.classFilter, 1);
    EXPECT_EQ(app().attendance.saved.size(), 1u); // Tom's document
    EXPECT_EQ(app().attendance.edited.at(kTom).attended, 180);
    std::vector<int32_t> listed;
    for (const qv::legacy::Student* s : app().AttendancePupils()) listed.push_back(s->id);
    EXPECT_EQ(listed, (std::vector<int32_t>{kTom, kAda, kZoe})); // by surname: Brown, Lovelace, Ng
    // -1 takes the class limit off, yet the count stays at three.
    app().attendance.classFilter = -1;
    EXPECT_EQ(app().AttendancePupils().size(), 3u); // Robins isn't Ben's to open

    // Closed by hand, so that finding it closed after the next OpenAttendance means the call
    // refused.
    app().attendance.open = false;
    app().ChooseReportSet(kPast);
    ASSERT_TRUE(program->Run([&] { return app().view.report == kPast; }));
    app().OpenAttendance();
    EXPECT_FALSE(app().attendance.open);
    EXPECT_EQ(app().statusText, "Attendance can only be changed for the current report set.");
}

// Follows one save from the CSV to the server, then into the open class, the report figures and
// the offline copy. The later checks use the document id that the save made for Zoë.
TEST_F(AttendanceServer, SavesInIdOrderMakingDocumentsFirst)
{
    SignInAsTeacher();
    app().OpenAttendance();
    qv::AttendanceWindow& w = app().attendance;
    // A CSV for the class: Tom's later row counts, Zoë's figures come as
    // decimals, and one UPN is nobody's.
    app().ReadAttendanceBytes(Fixture("attendance-aea.csv"));
    EXPECT_EQ(w.message, "Read 3 pupils. Check them, then Save. 1 UPN wasn't found.");
    w.edited[kAda] = {}; // drawn, never typed in: not sent
    EXPECT_EQ(qv::attendance::ChangedPupils(w), (std::vector<int32_t>{kTom, kZoe}));

    // Taken after the import and before the save, so only the save's own requests are compared.
    const size_t from = Log().size();
    Save();
    EXPECT_EQ(w.message, "Saved attendance for 2 pupils.");
    // Tom already has document 500 and needs one request. Zoë's document must be made before there
    // is an id to update, and as the test can't know that id beforehand, it is read back from the
    // server.
    EXPECT_EQ(Sent(from), (std::vector<std::string>{"updatedocument 500", "downloaddocument 101",
                              "updatedocument " + std::to_string(ServerDocument(kZoe).GetInt("id", 0))}));
    qv::json::Value tom = ServerDocument(kTom), zoe = ServerDocument(kZoe);
    EXPECT_EQ(tom.GetInt("attended", 0), 171);
    EXPECT_EQ(tom.GetInt("late", 0), 4);
    EXPECT_EQ(tom.GetInt("unauthorised", 0), 1);
    EXPECT_EQ(tom.GetInt("total", 0), 180);
    EXPECT_EQ(zoe.GetInt("attended", 0), 12);
    EXPECT_EQ(zoe.GetInt("unauthorised", 0), 0);
    EXPECT_EQ(zoe.GetInt("total", 0), 190);
    // Pupils whose figures the server accepted no longer count as changed, so another Save would
    // not send them again.
    EXPECT_TRUE(qv::attendance::ChangedPupils(w).empty());

    // The open class's rows, and so the reports, show them at once.
    const int zoeRow = RowOf(kZoe);
    ASSERT_GE(zoeRow, 0);
    // Zoë had no document in this set when the class was opened, so the row must have taken the id
    // from the save.
    EXPECT_EQ(app().view.rows[size_t(zoeRow)].document, zoe.GetInt("id", 0));
    EXPECT_EQ(app().MakeMarkupContext(RowOf(kTom), 0).attendance.attended, 171);
    EXPECT_EQ(app().MakeMarkupContext(zoeRow, 0).attendance.total, 190);

    // The copy for working offline holds the new documents.
    std::string printed;
    // A separate program opens the file next, so the copy has to be finished first.
    app().WaitForOfflineCopy();
    // The copy is sealed, so a helper program opens it with the teacher's login and prints the
    // JSON. Exit code 0 means it could.
    ASSERT_EQ(qv::test::RunProgram({QV_PRINT_SEALED, (app().UserFolder() / "copy.dat").string(), "--teacher", code,
                                       qv::test::SchoolLogin("bjones", code), "teacher-pass", "--raw"},
                  printed),
        0);
    qv::json::Value copy = Json(printed);
    // Sets are keyed by their id as text, "2" here. A missing key leaves a null pointer, which the
    // ASSERT stops before it is used.
    const qv::json::Value* set = copy.Find("sets") ? copy.Find("sets")->Find(std::to_string(kCurrent)) : nullptr;
    ASSERT_NE(set, nullptr) << printed.substr(0, 400);
    int found = 0;
    for (const qv::json::Value& d : set->Get("documents").Get("documents").items) {
        // Each comparison adds 1 when true, so 2 means both pupils are there with the new figures;
        // an old figure adds 0.
        if (d.GetInt("student_id", 0) == kTom) found += d.GetInt("attended", 0) == 171;
        if (d.GetInt("student_id", 0) == kZoe) found += d.GetInt("total", 0) == 190;
    }
    EXPECT_EQ(found, 2);
}

TEST_F(AttendanceServer, TheWindowSetsTheListedPupilsAndAsksBeforeDroppingChanges)
{
    SignInAsAdministrator();
    qv::App& a = app();
    a.OpenAttendance();
    qv::AttendanceWindow& w = a.attendance;
    ASSERT_TRUE(w.open);
    w.classFilter = 2; // Robins: Sam alone
    program->Frames(3);
    // "Set total..." changes only the pupils listed.
    w.setValue = 150; // as typed: the field opens on it
    // Mode 2 is the total, as the 150 landing there shows, and 0 means the question is closed.
    w.setMode = 2;
    ASSERT_TRUE(program->Shows("Set for every pupil listed"));
    program->Click("Set for every pupil listed", 0, {110, 110});
    EXPECT_EQ(w.setMode, 0);
    EXPECT_EQ(w.edited[kSam].total, 150);
    // Tom is outside the filter, so he keeps the server's 190.
    EXPECT_EQ(w.edited[kTom].total, 190);
    EXPECT_EQ(qv::attendance::ChangedPupils(w), std::vector<int32_t>{kSam});

    // Closing with a change asks first; Cancel keeps the window, Don't save
    // closes it, and opening again starts from the server's figures.
    w.askClose = true;
    ASSERT_TRUE(program->Shows("Close without saving?"));
    // Buttons count from 0: here 0 is Don't save and 1 is Cancel.
    program->Click("Close without saving?", 1, {110, 110});
    EXPECT_TRUE(w.open);
    w.askClose = true;
    ASSERT_TRUE(program->Shows("Close without saving?"));
    program->Click("Close without saving?", 0, {110, 110});
    EXPECT_FALSE(w.open);
    a.OpenAttendance();
    // Sam's 150 went with the closed window; opening doesn't bring back dropped edits.
    EXPECT_TRUE(qv::attendance::ChangedPupils(w).empty());

    // Signing out closes it, even in the middle of a save.
    w.edited[kTom].late = 9;
    // Called directly because the Save helper would wait for the end, and the sign-out has to come
    // while the save is under way.
    a.SaveAttendance();
    ASSERT_TRUE(program->SignOut());
    EXPECT_FALSE(w.open);
    EXPECT_FALSE(w.saving);
}

TEST_F(AttendanceServer, RefusalsEndTheSaveAndAreSentAgain)
{
    SignInAsTeacher();
    app().OpenAttendance();
    qv::AttendanceWindow& w = app().attendance;
    w.edited[kTom].attended = 100;
    w.edited[kZoe] = {150, 0, 3, 160};
    // Ben's window doesn't list Sam, so the figures go straight into the map to draw a refusal
    // from the server itself.
    w.edited[kSam] = {1, 0, 0, 2}; // Robins: the server refuses Ben

    size_t from = Log().size();
    Save();
    EXPECT_EQ(w.message, "Not everything was saved (You can't open that pupil's class.). Save again to retry.");
    // Tom and Zoë were accepted, and Sam's refusal doesn't take that back.
    EXPECT_EQ(w.savedCount, 2);
    EXPECT_EQ(qv::attendance::ChangedPupils(w), std::vector<int32_t>{kSam});
    // 0 means no document was found, so the refused request left none behind.
    EXPECT_EQ(ServerDocument(kSam).GetInt("id", 0), 0);

    // Every change refused: all stay changed, the server keeps its figures.
    ASSERT_TRUE(qv::test::ServerControl(Json(
        "{\"school\":\"" + code + "\",\"fail\":{\"updatedocument\":\"The school server is busy.\"}}")));
    // Tom's last figures were accepted, so he needs a new one to be sent again.
    w.edited[kTom].attended = 101;
    Save();
    // Two pupils are refused this time, for different reasons. Tom (100) goes before Sam (102),
    // and the message carries the later reason.
    EXPECT_EQ(w.message, "Not everything was saved (You can't open that pupil's class.). Save again to retry.");
    EXPECT_EQ(qv::attendance::ChangedPupils(w), (std::vector<int32_t>{kTom, kSam}));
    // The server still has the 100 of the first save, not the refused 101.
    EXPECT_EQ(ServerDocument(kTom).GetInt("attended", 0), 100);
    // With Sam's entry gone, Tom's is the only refusal left, so its reason reaches the message.
    w.edited.erase(kSam);
    Save();
    EXPECT_EQ(w.message, "Not everything was saved (The school server is busy.). Save again to retry.");

    // Accepted again: only Tom goes.
    ASSERT_TRUE(qv::test::ServerControl(Json("{\"school\":\"" + code + "\",\"fail\":{}}")));
    // Moved on past the refused attempts, which are in the log as well.
    from = Log().size();
    Save();
    EXPECT_EQ(w.message, "Saved attendance for 1 pupil.");
    EXPECT_EQ(Sent(from), std::vector<std::string>{"updatedocument 500"});
    EXPECT_EQ(ServerDocument(kTom).GetInt("attended", 0), 101);
}

// Posts straight to the server, past the app's own checks, so the rules tested are the server's.
TEST_F(AttendanceServer, TheServerKeepsTeachersToTheirClassesAndTheCurrentSet)
{
    SignInAsTeacher();
    auto post = [&](const std::string& doc) {
        // Starts from the signed-in user's login, so the server judges the request as Ben's.
        qv::legacy::Request body = app().LoginRequest();
        body.AddText("doc", doc).AddNumber("attended", 5);
        qv::platform::HttpClientResult r = qv::platform::HttpPost(SchoolServer().http + "/live/updatedocument",
            body.Body(), "application/json", 10000, {});
        return Json(r.body).GetString("message");
    };
    // 700 is Tom's document in the past set, added in SetUp, and 500 his current one. An empty
    // message means the change was accepted.
    EXPECT_EQ(post("700"), "Past report sets are read-only.");
    EXPECT_EQ(post("500"), "");
    EXPECT_EQ(ServerDocument(kTom).GetInt("attended", 0), 5);
}

TEST_F(AttendanceServer, AssessmentsFillTheClassAsOneStep)
{
    SignInAsAdministrator();
    qv::App& a = app();
    // Result and assessment are compared together, and the defaulted operator lets whole snapshots
    // be compared with one ==.
    struct Cell {
        std::string result;
        qv::Assessment assessment;
        bool operator==(const Cell&) const = default;
    };
    // Copies the values out, so a snapshot stays as it was while the rows change.
    auto cells = [&] {
        std::vector<Cell> out;
        for (const qv::ReportRow& row : a.view.rows)
            for (const qv::Section& s : row.sections) out.push_back({s.result, s.assessment});
        return out;
    };
    // Column is the section's place in the row: 0 is maths and 1 English. It returns a copy, and
    // the pupil must be in the open class because RowOf's result is used unchecked.
    auto at = [&](int32_t student, int column) { return a.view.rows[size_t(RowOf(student))].sections[size_t(column)]; };
    const std::vector<Cell> before = cells();
    ASSERT_EQ(at(kTom, 0).assessment, qv::Assessment::At); // Tom's maths, from the server

    a.ImportAssessmentBytes(Fixture("assessments.csv"));
    // Tom: maths and English (the file's later row); Zoë: English. Music's
    // column has no underscore, Ada no row.
    EXPECT_EQ(a.statusText, "Imported 3 assessments for 2 pupils in Owls. They're saved like any change.");
    EXPECT_EQ(at(kTom, 0).result, "101");
    EXPECT_EQ(at(kTom, 0).assessment, qv::Assessment::At);
    // An empty result still counts among the three imported, and leaves the section with no
    // assessment.
    EXPECT_EQ(at(kTom, 1).result, "");
    EXPECT_EQ(at(kTom, 1).assessment, qv::Assessment::None);
    EXPECT_EQ(at(kZoe, 1).result, "98");
    EXPECT_EQ(at(kZoe, 1).assessment, qv::Assessment::Below);
    EXPECT_TRUE(a.saving || !a.HasUnsavedSections()); // saving started at once
    // Both conditions are needed, since not saving could also mean that changed sections are still
    // waiting to be sent.
    ASSERT_TRUE(program->Run([&] { return !a.saving && !a.HasUnsavedSections(); }));
    bool saved = false;
    const qv::json::Value state = qv::test::ServerState(code);
    // One matching paragraph among all the school's is enough. The server stores Below as
    // assessment 1.
    for (const qv::json::Value& p : state.Get("paragraphs").items)
        saved |= p.GetInt("student_id", 0) == kZoe && p.GetInt("subject_id", 0) == kEnglish
            && p.GetInt("assessment_id", 0) == 1 && p.GetString("assesstext") == "98";
    EXPECT_TRUE(saved);

    // The same file again changes nothing and adds no step.
    const size_t steps = a.undo.undoGroups.size();
    const std::vector<Cell> after = cells();
    a.ImportAssessmentBytes(Fixture("assessments.csv"));
    // The count is of cells matched in the file, not of cells altered, so the message is the same
    // although nothing changed.
    EXPECT_EQ(a.statusText, "Imported 3 assessments for 2 pupils in Owls. They're saved like any change.");
    EXPECT_EQ(a.undo.undoGroups.size(), steps);
    EXPECT_TRUE(cells() == after);
    ASSERT_TRUE(a.undo.Undo());
    // One Undo brings back every cell, which shows that the whole import was a single step.
    EXPECT_TRUE(cells() == before);

    a.ImportAssessmentBytes("UPN,ResultMaths\nX9,1\n");
    EXPECT_EQ(a.statusText, "No pupil in Owls has a UPN in that file.");
    a.ImportAssessmentBytes("Name,ResultMaths\nTom,1\n");
    EXPECT_EQ(a.statusText, "Nothing imported: There's no header row with a UPN column.");
    // The Undo took the import's step away, and neither refused file added one.
    EXPECT_EQ(a.undo.undoGroups.size(), steps - 1);
}

TEST_F(AttendanceServer, AssessmentsInAPastSetAreLeftAlone)
{
    SignInAsAdministrator();
    qv::App& a = app();
    a.ChooseReportSet(kPast);
    // Waits for the pupils as well as the set, so that the import has rows to match.
    ASSERT_TRUE(program->Run([&] { return a.view.report == kPast && !a.view.pupils.empty(); }));
    ASSERT_TRUE(a.view.past);
    ASSERT_EQ(a.view.className, "Owls");
    const size_t steps = a.undo.undoGroups.size();
    a.ImportAssessmentBytes(Fixture("assessments.csv"));
    // Pupils are still matched by UPN, so two are counted, but their three cells are reported as
    // left alone and no undo step is added.
    EXPECT_EQ(a.statusText, "Imported 0 assessments for 2 pupils in Owls (3 in read-only sections left alone). "
                            "They're saved like any change.");
    EXPECT_EQ(a.undo.undoGroups.size(), steps);
}

#ifndef _WIN32
TEST_F(AttendanceServer, FilesThatCantBeRead)
{
    qv::test::StandIns standIns(true);
    SignInAsAdministrator();
    standIns.Add("zenity", (data / "missing.csv").string());
    app().ImportAssessments();
    // Busy is also false before the chooser has run, so the wait asks for both.
    ASSERT_TRUE(program->Run([&] { return standIns.Ran("zenity") && !app().importRead.Busy(); }));
    EXPECT_EQ(app().statusText, "The file couldn't be opened (is it open in Excel?).");
    app().OpenAttendance();
    app().ImportAttendanceCsv();
    ASSERT_TRUE(program->Run([&] { return !app().importRead.Busy(); }));
    // The attendance import reports in its own window's message, where the assessments import used
    // the status text.
    EXPECT_EQ(app().attendance.message, "The file couldn't be opened. Is it open in another program, such as Excel?");
    app().ReadAttendanceBytes(Fixture("attendance-no-upn.csv"));
    EXPECT_EQ(app().attendance.message, "There's no header row with a UPN column.");
}
#endif

} // namespace
