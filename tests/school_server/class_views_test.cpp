// The class-wide views against the school server of tests/school_server, on a
// host with no window: refreshing brings another teacher's work into the
// Manager after the teacher's own saves, and waits a minute; refusals are
// told in the server's words; the administrator gives pupils another layout
// one request at a time, each built from the pupil as just fetched, and
// forces the layout kept with a past set's reports.
#include <gtest/gtest.h>

#include <memory>

#include "editor/manager_table.h"
#include "platform/folders.h"
#include "platform/http.h"
#include "school/report_set_view.h"
#include "server/fields.h"
#include "server/request.h"
#include "tests/support/app_program.h"
#include "tests/support/child_process.h"
#include "tests/support/school_server.h"
#include "tests/support/support.h"
#include "tests/support/ui_input.h"

namespace {

using qv::test::Program;
using qv::test::SchoolServer;

// From tests/school_server/school.json, and the pupil and layouts added here.
constexpr int32_t kTom = 100, kZoe = 101, kAda = 103, kMaths = 20, kEnglish = 17;
// Two kinds of number share the value 1 here. kInfants and kMainReport are layout ids, sent to the
// server as "profile", while kPastReport is the id of a report set and is matched against
// "report_id".
constexpr int32_t kInfants = 2, kMainReport = 1, kPastReport = 1;

// Builds a JSON object from key and value pairs. The values are JSON themselves, so one Row can
// sit inside another, as the control messages to the test server need.
qv::json::Value Row(std::initializer_list<std::pair<const char*, qv::json::Value>> members)
{
    qv::json::Value row = qv::json::MakeObject();
    for (const auto& [key, value] : members)
        row.Set(key, value);
    return row;
}
qv::json::Value Int(int64_t n) { return qv::json::MakeInt(n); }
qv::json::Value Str(const std::string& s) { return qv::json::MakeString(s); }

// Gives a test its own made-up school on the shared test server, a temporary data folder and, once
// Start is called, a running program. What the program did is then checked from two sides: its own
// state, and the log and stored records the server gives for the school's code.
class ClassViews : public ::testing::Test {
protected:
    // The order counts: the school is on the server, and the data folder and QV_SERVER are set,
    // before a test body can create the Program.
    void SetUp() override
    {
        // A skip here leaves out the test body, but TearDown still runs, so it has to cope with a
        // server and program that were never made.
        if (SchoolServer().http.empty())
            GTEST_SKIP() << "no school server (run the tests through ctest)";
        // The log and state are asked for by this code, so a code of its own keeps one test's
        // requests out of another's counts.
        code = qv::test::FreshSchoolCode("views");
        // A third pupil in Owls, two more layouts (one hidden), and reports
        // in the past set for Tom and Zoë.
        qv::json::Value school = qv::test::MadeUpSchool(code);
        // Ada is in form 1 like Tom and Zoë, which makes three pupils in the class, and she is
        // given no layout of her own.
        school.Find("students")->Push(Row({{"id", Int(kAda)}, {"forename", Str("Ada")}, {"knownas", Str("")},
            {"surname", Str("Lovelace")}, {"upn", Str("A103")}, {"dob", Str("2016-02-02")}, {"gender", Int(1)},
            {"form_id", Int(1)}, {"year_id", Int(3)}}));
        school.Find("profiles")->Push(Row({{"id", Int(kInfants)}, {"name", Str("Infants")},
            {"sectionlist", Str("1S,20,4:S,17,4")}, {"advanced", Int(0)}, {"orientation", Int(0)}}));
        school.Find("profiles")->Push(Row({{"id", Int(3)}, {"name", Str("!Old report")},
            {"sectionlist", Str("1S,20,4")}, {"advanced", Int(0)}, {"orientation", Int(0)}}));
        // The document's id is 600 plus the pupil's id: 700 for Tom and 701 for Zoë. The past-set
        // test works out the ids it expects in the same way. Ada gets no document, so that set
        // shows two pupils.
        for (int32_t id : {kTom, kZoe})
            school.Find("documents")->Push(Row({{"id", Int(600 + id)}, {"student_id", Int(id)}, {"form_id", Int(1)},
                {"report_id", Int(kPastReport)}, {"profile_id", Int(0)}, {"year", Int(3)}}));
        ASSERT_TRUE(qv::test::LoadSchool(school));
        // Start gives the program a settings.ini inside this folder, so the folder is made first.
        std::filesystem::create_directories(data / "Settings");
        qv::platform::SetDataFolderOverride(data.Path());
        server = std::make_unique<qv::test::ScopedEnv>("QV_SERVER", SchoolServer().http.c_str());
    }
    // The program goes first, while the server address and data folder it was started with still
    // stand.
    void TearDown() override
    {
        program.reset();
        server.reset();
        qv::platform::SetDataFolderOverride({});
    }

    // The reference returned points into the Program held by the fixture. It is good until
    // TearDown or another call of Start, which replaces that Program.
    qv::App& Start()
    {
        program = std::make_unique<Program>(data / "Settings" / "settings.ini", code);
        return program->app;
    }
    // Signed in as the school's administrator, whose login is the school's code.
    qv::App& StartAsAdministrator()
    {
        // EXPECT is used because the fatal ASSERT forms need a function returning void. A failed
        // sign-in is therefore reported, with the program's message, and the test carries on.
        qv::App& app = Start();
        EXPECT_TRUE(program->SignIn(code, "office-pass")) << app.signInMessage;
        EXPECT_TRUE(app.IsAdministrator());
        return app;
    }
    // Fetches the school's log from the server afresh on each call, so its size can serve as a
    // mark: take the size before an action, then pass it as "from" to Names or Bodies.
    std::vector<qv::json::Value> Log() const { return qv::test::ServerLog(code).items; }
    // The names of the requests logged since the mark, oldest first. With 12 entries at the mark
    // and 16 now, entries 12 to 15 are returned.
    std::vector<std::string> Names(size_t from) const
    {
        std::vector<std::string> names;
        std::vector<qv::json::Value> log = Log();
        for (size_t i = from; i < log.size(); i++)
            names.push_back(log[i].GetString("name"));
        return names;
    }
    // The bodies of the requests of one name since the mark, in the order they were logged. They
    // are returned by value, so they stay good after the log is gone.
    std::vector<qv::json::Value> Bodies(size_t from, const std::string& name) const
    {
        std::vector<qv::json::Value> bodies;
        std::vector<qv::json::Value> log = Log();
        for (size_t i = from; i < log.size(); i++)
            if (log[i].GetString("name") == name)
                bodies.push_back(log[i].Get("body"));
        return bodies;
    }
    // The pointer leads into the state passed in, so that state must be kept in a variable for as
    // long as the pupil is used. An unknown id gives nullptr.
    const qv::json::Value* ServerStudent(const qv::json::Value& state, int32_t id) const
    {
        for (const qv::json::Value& s : state.Get("students").items)
            if (s.GetInt("id", 0) == id)
                return &s;
        return nullptr;
    }
    // The layout the server holds for a pupil: -1 when there is no such pupil, and 0 both for the
    // class's layout and for a record without the member.
    int64_t ServerProfile(int32_t student) const
    {
        qv::json::Value state = qv::test::ServerState(code);
        const qv::json::Value* s = ServerStudent(state, student);
        return s ? s->GetInt("profile_id", 0) : -1;
    }
    // Another teacher saves a section from their own computer, with a
    // client of the protocol that shares nothing with ours (Python's urllib).
    // Under Wine the test can't wait for a program of this computer's own, so
    // there the same requests go through the test's HTTP client.
    void AnotherTeacherSaves(const std::string& who, const std::string& password, int32_t student,
        int32_t subject, int state, const std::string& text) const
    {
        const std::string login = qv::test::SchoolLogin(who, code);
#ifndef _WIN32
        std::string out;
        int rc = qv::test::RunProgram({"/usr/bin/python3", QV_SOURCE_DIR "/tests/school_server/another_teacher.py",
                                          SchoolServer().http, login, password, std::to_string(student),
                                          std::to_string(subject), std::to_string(state), text},
            out);
        // A failure here ends this helper but not the test that called it, so the checks after the
        // call still run and may fail as a result.
        ASSERT_EQ(rc, 0) << out;
#else
        // Sends one request and returns its reply. A reply that can't be parsed or isn't "ok" is
        // reported as a failure with the server's text, yet still returned.
        auto post = [&](const std::string& name, const qv::legacy::Request& body) {
            qv::platform::HttpClientResult r = qv::platform::HttpPost(SchoolServer().http + "/live/" + name,
                body.Body(), "application/json", 10000, {});
            qv::json::Value reply;
            EXPECT_TRUE(qv::json::Parse(r.body, reply) && reply.GetString("status") == "ok") << name << ": " << r.body;
            return reply;
        };
        // Adding a field changes the request it is added to, so each request begins from a new one
        // instead of sharing one.
        auto signedIn = [&] { return qv::legacy::Request::WithLogin(login, password); };
        // The set being written isn't fixed here: the server says which report set is the current
        // one.
        const int64_t report = post("getdetails", signedIn()).GetInt("report", 0);
        // The form and year are those of the pupils in Owls, so this helper suits pupils of that
        // class. What is wanted from the reply is the document's id, which the save below must
        // name.
        qv::json::Value document = post("downloaddocument", signedIn().AddText("idonly", "1")
            .AddNumber("student", student).AddNumber("form", 1).AddNumber("report", report)
            .AddNumber("profile", 0).AddNumber("year", 3));
        // Points into "paragraphs", which therefore has to outlive the building of the save. It
        // stays null when the pupil has no text yet in this subject.
        const qv::json::Value* old = nullptr;
        qv::json::Value paragraphs = post("getparagraphs", signedIn().AddNumber("report", report));
        for (const qv::json::Value& p : paragraphs.Get("paragraphs").items)
            if (p.GetInt("student_id", 0) == student && p.GetInt("subject_id", 0) == subject)
                old = &p;
        qv::legacy::Request save = signedIn();
        // The checksum is taken from the plain text, while the body travels encoded.
        save.AddText("newcheck", qv::legacy::TextChecksum(text)).AddText("body", qv::legacy::EncodeField(text))
            .AddNumber("report", report).AddNumber("state", state).AddNumber("assessment", 0)
            .AddText("assesstext", "").AddNumber("words", 0).AddText("scaler", "0").AddText("grade", "")
            .AddNumber("document", document.Get("document").items.at(0).GetInt("id", 0))
            .AddNumber("subject", subject).AddNumber("student", student);
        // An existing section is named by its id and the checksum of the version this save starts
        // from. For a new one the id is left out and the old checksum is "0".
        if (old)
            save.AddNumber("paragraph", old->GetInt("id", 0));
        save.AddText("oldcheck", old ? old->GetString("checksum") : "0");
        post("saveparagraph", save);
#endif
    }
    // The layout change confirmed in the question window.
    void ConfirmLayout(int32_t layout, bool past, const std::string& description, std::vector<int> pupils)
    {
        // The pending change is put straight into the program's state, as if the user had already
        // chosen it, and the question window is then answered with a click. The pupils are row
        // numbers in the present view, not pupil ids.
        program->app.layoutChange = {true, layout, past, description, std::move(pupils)};
        ASSERT_TRUE(program->Shows("Change the layout?"));
        program->Click("Change the layout?", 0, {110, 110});
    }
    // Runs the program until the status begins with these words; rfind with position 0 looks at
    // the very start and nowhere else. A status left by an earlier step matches too, so a repeated
    // message needs another condition beside it.
    bool WaitForStatus(const std::string& start)
    {
        qv::App& app = program->app;
        return program->Run([&] { return app.statusText.rfind(start, 0) == 0; });
    }
    // Turns pupil ids into rows of the class as now shown. Rows belong to the view, so call this
    // after a change of report set, not before.
    std::vector<int> Rows(std::initializer_list<int32_t> students) const
    {
        std::vector<int> rows;
        for (int32_t s : students)
            rows.push_back(qv::FindPupilRow(program->app.view, s));
        return rows;
    }

    // Declared first, so destroyed last: the folder outlives the program that keeps its files
    // there.
    qv::test::TempFolder data{"qv_class_views"};
    std::string code;
    std::unique_ptr<qv::test::ScopedEnv> server;
    std::unique_ptr<Program> program;
};

} // namespace

TEST_F(ClassViews, ARefreshSavesFirstThenShowsAnotherTeachersWorkInTheManagerAndWaitsAMinute)
{
    qv::App& app = StartAsAdministrator();
    // The program reads its time from this variable, so the minute's wait can be tested without
    // waiting. It moves when the test adds to it.
    double now = 5000;
    app.clock = [&now] { return now; };
    ASSERT_EQ(app.view.className, "Owls");
    // Left unsaved on purpose: the refresh has to save it before it reads anything.
    program->Edit(kTom, kEnglish, "[forename] reads every day.");
    // This reaches the server after the program loaded the class, so the program can't know of it
    // until it refreshes.
    AnotherTeacherSaves("bjones", "teacher-pass", kZoe, kMaths, 3, "[forename] knows her times tables.");
    ASSERT_TRUE(app.RunCommand("window.manager", {}).ok);
    program->Frames(2);

    size_t from = Log().size();
    ASSERT_TRUE(app.RunCommand("reports.refresh", {}).ok);
    ASSERT_TRUE(WaitForStatus("Up to date at ")) << app.statusText;
    EXPECT_EQ(app.statusText, "Up to date at " + app.refreshedAt + ".");
    // The whole list is compared, so order and number both count. If the texts were read before
    // the save, the program would be given an English section older than the one just typed.
    EXPECT_EQ(Names(from),
        (std::vector<std::string>{"saveparagraph", "getreports", "getdocuments", "getparagraphs"}));
    EXPECT_FALSE(app.HasUnsavedSections());

    // The Manager's cell for Zoë's Mathematics, as it draws it.
    const int zoe = qv::FindPupilRow(app.view, kZoe);
    const bool surnameFirst = app.settings.surname_first;
    // The table is asked for one row, so Zoë is rows[0] in it whatever her row in the class view.
    // The callback supplies the words for each cell.
    qv::editor::ManagerTable table = qv::editor::MakeManagerTable(app.view, {zoe}, surnameFirst,
        [&](int row, int box) { return qv::editor::SectionWords(app.view, app.school, row, box, surnameFirst); });
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.rows[0].cells[0].words, 5) << "Zoë knows her times tables.";
    // The other teacher saved with state 3, which comes back here as Finished.
    EXPECT_EQ(table.rows[0].cells[0].state, qv::SectionState::Finished);
    // The section keeps its placeholder; the name is filled in for showing, not in the stored
    // text.
    EXPECT_EQ(program->At(kZoe, kMaths).text, "[forename] knows her times tables.");
    program->Frames(2); // and the window draws it

    // 10.4 of the 60 seconds have gone, leaving 49.6, which the message gives as 50.
    now += 10.4;
    from = Log().size();
    app.RunCommand("reports.refresh", {});
    program->Frames(3);
    EXPECT_EQ(app.statusText, "Refreshed less than a minute ago: try again in 50 seconds.");
    // Turned down by the program itself: the server sees no request.
    EXPECT_TRUE(Names(from).empty());
}

TEST_F(ClassViews, ARefusedRefreshSaysWhyInTheServersWordsAndAFailedLoadLeavesTheClass)
{
    qv::App& app = StartAsAdministrator();
    double now = 5000;
    app.clock = [&now] { return now; };
    // Kept to show later that a failed load left this text alone.
    const std::string before = program->At(kTom, kMaths).text;

    qv::json::Value control = Row({{"school", Str(code)}});
    // "fail" pairs a request's name with the sentence to refuse it with, and it stays in force
    // until the control is sent again without it.
    control.Set("fail", Row({{"getreports", Str("The school server is being looked after: try again after six.")}}));
    ASSERT_TRUE(qv::test::ServerControl(control));
    app.RunCommand("reports.refresh", {});
    ASSERT_TRUE(WaitForStatus("The school server is being looked after")) << app.statusText;
    // A refused refresh leaves no time behind, so it can't be taken for a successful one.
    EXPECT_TRUE(app.refreshedAt.empty());

    // The report sets arrive; the section texts are refused once.
    control.Set("fail", qv::json::MakeObject());
    ASSERT_TRUE(qv::test::ServerControl(control));
    // Without a change on the server the check of Tom's text at the end would pass even if the
    // class had been reloaded.
    AnotherTeacherSaves("bjones", "teacher-pass", kTom, kMaths, 2, "Changed meanwhile.");
    // Unlike "fail", this refuses a single request: "nth" 1 is the first getparagraphs to come.
    qv::json::Value once = qv::json::MakeArray();
    once.Push(Row({{"name", Str("getparagraphs")}, {"nth", Int(1)}, {"message", Str("Those reports are locked.")}}));
    control.Set("refuse_once", once);
    ASSERT_TRUE(qv::test::ServerControl(control));
    // More than a minute on, so the wait between refreshes can't be what stops this one.
    now += 61;
    app.RunCommand("reports.refresh", {});
    ASSERT_TRUE(WaitForStatus("Those reports are locked.")) << app.statusText;
    // Gives a late "Up to date" the chance to replace the refusal before the status is checked
    // again.
    program->Frames(5);
    EXPECT_EQ(app.statusText, "Those reports are locked.") << "no \"Up to date\" after it";
    EXPECT_TRUE(app.refreshedAt.empty());
    EXPECT_EQ(program->At(kTom, kMaths).text, before);
    EXPECT_EQ(app.view.pupils.size(), 3u);
}

TEST_F(ClassViews, SettingALayoutSendsEachPupilInTurnAndGoesOnAfterARefusal)
{
    qv::App& app = StartAsAdministrator();
    ASSERT_EQ(app.view.pupils.size(), 3u);
    // Someone changes Ada's surname after this computer loaded the pupils.
    qv::legacy::Student ada;
    // The upload carries the pupil's whole record, and the id says which pupil is meant. In the
    // client's own test a pupil without an id is added as a new one.
    ada.id = kAda;
    ada.forename = "Ada";
    ada.surname = "King";
    ada.form_id = 1;
    ada.year_id = 3;
    ada.gender = 1;
    ada.upn = "A103";
    ada.dob = "2016-02-02";
    // Sent outside the program and under another login, so the program's own copy of Ada still
    // says Lovelace.
    qv::platform::HttpClientResult changed = qv::platform::HttpPost(SchoolServer().http + "/live/uploadstudent",
        qv::legacy::Request::WithLogin(qv::test::SchoolLogin("aclark", code), "head-pass").AddStudent(ada).Body(),
        "application/json", 10000, {});
    ASSERT_EQ(changed.status, 200) << changed.body;

    qv::json::Value control = Row({{"school", Str(code)}});
    qv::json::Value once = qv::json::MakeArray();
    // The second upload from here on is Zoë's, as the pupils go in the order Tom, Zoë, Ada. Ada's
    // change above isn't counted, since the control is sent after it.
    once.Push(Row({{"name", Str("uploadstudent")}, {"nth", Int(2)},
        {"message", Str("That pupil is being changed on another computer.")}}));
    control.Set("refuse_once", once);
    ASSERT_TRUE(qv::test::ServerControl(control));

    // Marked after Ada's change, which is an uploadstudent too and would otherwise be counted
    // among the program's.
    size_t from = Log().size();
    std::vector<int> rows = Rows({kTom, kZoe, kAda});
    ConfirmLayout(kInfants, false, "\"Infants\"", rows);
    ASSERT_TRUE(WaitForStatus("Not every pupil's layout was set: ")) << app.statusText;
    EXPECT_EQ(app.statusText, "Not every pupil's layout was set: That pupil is being changed on another computer.");
    // One fetch serves the three pupils, and the refusal in the middle doesn't stop the third from
    // being sent.
    EXPECT_EQ(Names(from), (std::vector<std::string>{"getstudents", "uploadstudent", "uploadstudent", "uploadstudent"}));

    std::vector<qv::json::Value> bodies = Bodies(from, "uploadstudent");
    ASSERT_EQ(bodies.size(), 3u);
    const int32_t order[] = {kTom, kZoe, kAda};
    for (size_t i = 0; i < bodies.size(); i++) {
        // Numbers travel as text in these requests, which is why ids are compared as strings
        // below.
        for (const qv::json::Value& member : bodies[i].items)
            EXPECT_EQ(member.type, qv::json::TypeString) << i;
        // "old" carries the id of the pupil being changed.
        EXPECT_EQ(bodies[i].GetString("old"), std::to_string(order[i]));
        EXPECT_EQ(bodies[i].GetString("profile"), std::to_string(kInfants));
    }
    // Built from the record fetched just now: the other change stays.
    EXPECT_EQ(qv::legacy::DecodeField(bodies[2].GetString("surname")), "King");
    qv::json::Value state = qv::test::ServerState(code);
    EXPECT_EQ(ServerStudent(state, kAda)->GetString("surname"), "King");
    EXPECT_EQ(ServerProfile(kTom), kInfants);
    EXPECT_EQ(ServerProfile(kZoe), 0) << "refused";
    EXPECT_EQ(ServerProfile(kAda), kInfants);
    // The tables on this computer follow only what was accepted; the pane shows it.
    const int tom = qv::FindPupilRow(app.view, kTom), zoe = qv::FindPupilRow(app.view, kZoe);
    EXPECT_EQ(app.view.pupils[size_t(tom)].layoutName, "Infants");
    EXPECT_NE(app.view.pupils[size_t(zoe)].layoutName, "Infants");

    // Back on the class's layout: "0", and a clean ending.
    from = Log().size();
    ConfirmLayout(0, false, "their class's", Rows({kTom}));
    ASSERT_TRUE(WaitForStatus("The layout is set.")) << app.statusText;
    bodies = Bodies(from, "uploadstudent");
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0].GetString("profile"), "0");
    EXPECT_EQ(ServerProfile(kTom), 0);
}

TEST_F(ClassViews, ALayoutChangeWaitsForSavingAndASecondOneRunsAfterIt)
{
    qv::App& app = StartAsAdministrator();
    program->Edit(kTom, kEnglish, "Saved before the layouts change.");
    size_t from = Log().size();
    // Called directly, without the question window. The call returns with the work still to do:
    // the status already says so, while the edit above has yet to be saved.
    app.SetPupilsLayout(Rows({kTom}), kInfants);
    EXPECT_EQ(app.statusText, "Setting the layout...");
    // Asked for before a single frame has run, so the first change is still waiting. This one must
    // queue behind it, neither replacing it nor being dropped.
    app.SetPupilsLayout(Rows({kZoe}), kMainReport);
    // Both changes end with "The layout is set.", so that status could come from the first alone.
    // Counting two uploads in the server's log makes sure the second was sent.
    ASSERT_TRUE(program->Run([&] { return Bodies(from, "uploadstudent").size() == 2 && !app.saving; }));
    ASSERT_TRUE(WaitForStatus("The layout is set."));
    std::vector<std::string> names = Names(from);
    ASSERT_FALSE(names.empty());
    // The typed text goes out ahead of the layouts.
    EXPECT_EQ(names.front(), "saveparagraph");
    std::vector<qv::json::Value> bodies = Bodies(from, "uploadstudent");
    EXPECT_EQ(bodies[0].GetString("old"), std::to_string(kTom));
    EXPECT_EQ(bodies[1].GetString("old"), std::to_string(kZoe));
    EXPECT_EQ(ServerProfile(kTom), kInfants);
    EXPECT_EQ(ServerProfile(kZoe), kMainReport);

    // When the pupils can't be fetched afresh, nothing is sent.
    qv::json::Value control = Row({{"school", Str(code)}});
    // The change is built from pupils just fetched, so refusing the fetch takes away what the
    // uploads would be made from.
    control.Set("fail", Row({{"getstudents", Str("The pupils list is being rebuilt.")}}));
    ASSERT_TRUE(qv::test::ServerControl(control));
    from = Log().size();
    app.SetPupilsLayout(Rows({kAda}), kInfants);
    ASSERT_TRUE(WaitForStatus("Not every pupil's layout was set: ")) << app.statusText;
    EXPECT_EQ(app.statusText, "Not every pupil's layout was set: The pupils list is being rebuilt.");
    // The fetch was tried and no uploadstudent followed, so Ada's record is left as it was.
    EXPECT_EQ(Names(from), std::vector<std::string>{"getstudents"});
}

TEST_F(ClassViews, APastSetsReportsTakeTheForcedLayout)
{
    qv::App& app = StartAsAdministrator();
    // The past set arrives over later frames, so the test waits for the view to name it before
    // using its rows.
    app.ChooseReportSet(kPastReport);
    ASSERT_TRUE(program->Run([&] { return app.view.report == kPastReport; }));
    ASSERT_TRUE(app.view.past);
    // Tom and Zoë; Ada has no document in the past set.
    ASSERT_EQ(app.view.pupils.size(), 2u);

    size_t from = Log().size();
    // For a past set the layout is stored with the reports and not with the pupils, so the
    // requests are updatedocument and name documents.
    ConfirmLayout(kInfants, true, "\"Infants\"", Rows({kTom, kZoe}));
    ASSERT_TRUE(WaitForStatus("The past report's layout is set.")) << app.statusText;
    std::vector<qv::json::Value> bodies = Bodies(from, "updatedocument");
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(Names(from).size(), 2u) << "nothing saved or fetched first";
    for (size_t i = 0; i < bodies.size(); i++) {
        // The exact list of members: the sign-in, the document, its set and the layout, with no
        // pupil details sent along.
        EXPECT_EQ(bodies[i].keys, (std::vector<std::string>{"username", "password", "check", "doc", "report", "profile"}));
        // Document 700 for Tom comes first, then 701 for Zoë.
        EXPECT_EQ(bodies[i].GetString("doc"), std::to_string(600 + (i == 0 ? kTom : kZoe)));
        EXPECT_EQ(bodies[i].GetString("report"), std::to_string(kPastReport));
        EXPECT_EQ(bodies[i].GetString("profile"), std::to_string(kInfants));
    }
    qv::json::Value state = qv::test::ServerState(code);
    for (const qv::json::Value& d : state.Get("documents").items)
        if (d.GetInt("report_id", 0) == kPastReport) {
            EXPECT_EQ(d.GetInt("profile_id", 0), kInfants) << d.GetInt("id", 0);
        }
    EXPECT_EQ(app.view.pupils[0].layoutName, "Infants");
}

// The administrator judges Mathematics for the whole class in the
// Assessments view and writes one sentence for the boys with GroupWriter;
// both are saved like any change.
TEST_F(ClassViews, TheAssessmentsViewAndGroupWriterChangeTheClassOnTheServer)
{
    qv::App& app = StartAsAdministrator();
    ASSERT_TRUE(app.RunCommand("window.assessment", {}).ok);
    program->Frames(3);
    // One press for each pupil in the first subject's column, with frames between so that a press
    // is dealt with before the next one begins.
    for (int row = 0; row < int(app.view.pupils.size()); row++) {
        qv::test::PressItem(qv::test::ItemId("Assessments", {"##assess", row, 0, "cell"}));
        program->Frames(3);
    }
    // Column 0 needn't be the same box in each pupil's layout, so LayoutBoxFor finds the section.
    // A press moves the judgement up one step: nothing becomes Below, and At becomes Above.
    for (int row = 0; row < int(app.view.pupils.size()); row++)
        EXPECT_EQ(app.view.rows[size_t(row)].sections[size_t(app.view.LayoutBoxFor(row, 0))].assessment,
            row == qv::FindPupilRow(app.view, kTom) ? qv::Assessment::Above : qv::Assessment::Below)
            << "Tom was judged at: one more click takes him above";

    ASSERT_TRUE(app.RunCommand("window.groupwriter", {}).ok);
    program->Frames(3);
    // The list of pupils is a child window within GroupWriter, so the button's id is built from
    // the child's name. Tom is the one boy, hence the "1 pupil" in the button and the status
    // below.
    qv::test::PressItem(qv::test::ItemId(qv::test::ChildWindowName("GroupWriter", "##gwpupils"), {"Boys"}));
    program->Frames(3);
    // The subject and sentence are put straight into the window's state instead of being typed.
    app.groupWriter.column = 0;
    app.groupWriter.text = "[He/She] has worked hard.";
    program->Frames(2);
    qv::test::PressItem(qv::test::ItemId("GroupWriter", {"Write for 1 pupil###gwwrite"}));
    program->Frames(3);
    EXPECT_EQ(app.statusText, "Written for 1 pupil.");

    // Until now both changes are in the program alone; the checks below read what the server
    // stored.
    ASSERT_TRUE(program->Save()) << app.saveError;
    qv::json::Value state = qv::test::ServerState(code);
    int judged = 0;
    for (const qv::json::Value& p : state.Get("paragraphs").items) {
        // Set 2 is the current one, and the school's other sections don't matter here.
        if (p.GetInt("report_id", 0) != 2 || p.GetInt("subject_id", 0) != kMaths)
            continue;
        if (p.GetInt("student_id", 0) == kTom) {
            // The sentence is added after the text Tom already had, two spaces on, with its
            // placeholders still unfilled.
            EXPECT_EQ(p.GetString("body"), "[forename] works hard in mathematics.  [He/She] has worked hard.");
            EXPECT_EQ(p.GetInt("assessment_id", 0), 3); // above
        } else {
            // The comparison counts as 1 or 0, so this adds up the other pupils judged below.
            judged += p.GetInt("assessment_id", 0) == 1; // below
        }
    }
    EXPECT_EQ(judged, 2) << "Zoë and Ada";
}
