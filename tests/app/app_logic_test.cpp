// The application object's logic that needs no window: deferred calls, the
// status line, the title, the automatic save, pupil order and selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"

namespace {

TEST(AppDeferred, CallsRunInOrderAtTheNextPumpAndTheirOwnCallsOneLater)
{
    qv::App app;
    std::vector<std::string> ran;
    app.RunLater([&] { ran.push_back("first"); });
    app.RunLater([&] {
        ran.push_back("second");
        // Queued while the pump is running, so it waits for the next pump instead of lengthening
        // this one; a call that always queued itself again would otherwise never let the pump
        // return. It runs after the lambda that queued it has finished, which works because it
        // refers to the test's own ran.
        app.RunLater([&] { ran.push_back("queued by second"); });
    });
    EXPECT_TRUE(ran.empty());

    app.PumpBackground();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(app.deferred.size(), 1u);

    app.PumpBackground();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "queued by second"}));
    EXPECT_TRUE(app.deferred.empty());
}

TEST(AppStatus, SetStatusKeepsTheTextAndWhenItWasSet)
{
    qv::App app;
    // The clock is read on both sides of the call, so the stored time can be checked without
    // knowing it exactly.
    double before = qv::SteadySeconds();
    app.SetStatus("Saved.");
    EXPECT_EQ(app.statusText, "Saved.");
    EXPECT_GE(app.statusTime, before);
    EXPECT_LE(app.statusTime, qv::SteadySeconds());
}

TEST(AppTitle, NamesTheSchoolAndTeacherOnlyOnceSignedIn)
{
    qv::App app;
    app.school.licence = "Demonstration school";
    app.userName = "Mrs Amy Jones";
    // The school and the user are already set here, so it is the sign-in screen alone that keeps
    // them out of the title.
    EXPECT_EQ(app.MakeTitle(), "Quorvale (release 0.1.0)");
    app.signInScreen = qv::SignInScreen::SignedIn;
    EXPECT_EQ(app.MakeTitle(), "Quorvale (release 0.1.0) - Demonstration school - Logged in as Mrs Amy Jones");
    app.startOptions.guest = true;
    EXPECT_EQ(app.MakeTitle(),
        "Quorvale (release 0.1.0) - Demonstration school - Logged in as Mrs Amy Jones"
        " - tutorial window (nothing here is kept)");
}

TEST(AppTitle, IsLeftAloneWhileAVideoIsMade)
{
    qv::App app;
    app.title = "earlier";
    app.video.making = true;
    app.UpdateTitle();
    EXPECT_EQ(app.title, "earlier");
    app.video.making = false;
    app.UpdateTitle();
    EXPECT_EQ(app.title, "Quorvale (release 0.1.0)");
}

TEST(AppAutoSave, IsDueOnlyAfterMoreThanSixtySecondsWhileSignedInAndNotSaving)
{
    struct Case {
        const char* what;
        double elapsed;
        bool signedIn;
        qv::SignInScreen screen;
        bool saving;
        bool due;
    };
    const qv::SignInScreen in = qv::SignInScreen::SignedIn;
    // Each row after the first differs from it in one value, so a wrong answer points at the
    // condition that was missed. The signedIn flag and the screen are separate conditions: the
    // demonstration school shows the signed-in screen with the flag false.
    const Case cases[] = {
        {"61 s", 61, true, in, false, true},
        {"exactly 60 s", 60, true, in, false, false},
        {"30 s", 30, true, in, false, false},
        {"a save under way", 61, true, in, true, false},
        {"the demonstration school", 61, false, in, false, false},
        {"a sign-in screen", 61, true, qv::SignInScreen::TeacherLogin, false, false},
    };
    for (const Case& c : cases) {
        qv::App app;
        app.lastSaveTime = 1000;
        app.signedIn = c.signedIn;
        app.signInScreen = c.screen;
        app.saving = c.saving;
        // With the last save at 1000, a time of 1061 is due and 1060 is not: the limit itself
        // doesn't count.
        EXPECT_EQ(app.AutoSaveDue(1000 + c.elapsed), c.due) << c.what;
    }
}

TEST(AppIdle, WaitsLongestWhenNothingIsGoingOn)
{
    qv::App app;
    EXPECT_EQ(app.IdleTimeoutMs(), 500);
    app.typing.open = true;
    EXPECT_EQ(app.IdleTimeoutMs(), 100);
    app.scripts.engine = std::make_unique<qv::script::Engine>();
    // The typing flag is still set, so this also shows that a script task's 30 ms wins over
    // typing's 100 ms.
    app.scripts.engine->tasks.push_back({});
    EXPECT_EQ(app.IdleTimeoutMs(), 30);
}

TEST(AppIdle, AnythingRunningKeepsTheLoopAwake)
{
    qv::App idle;
    // The variable counts as set even when it is empty, and the skip leaves the whole test, the
    // table below included.
    if (std::getenv("QV_CONTROLS_EVERY"))
        GTEST_SKIP() << "QV_CONTROLS_EVERY is set";
    EXPECT_FALSE(idle.IsBusy());

    struct Case {
        const char* what;
        // A plain function pointer takes only lambdas that capture nothing, so each row can change
        // only the App it is handed.
        void (*set)(qv::App&);
    };
    const Case cases[] = {
        {"continuous redraw", [](qv::App& a) { a.settings.continuous_redraw = true; }},
        {"busy this frame", [](qv::App& a) { a.busyThisFrame = true; }},
        {"signing in", [](qv::App& a) { a.signingIn = true; }},
        {"fetching users", [](qv::App& a) { a.fetchingUsers = true; }},
        {"tutorial", [](qv::App& a) { a.tutorial.playing = true; }},
        {"video", [](qv::App& a) { a.video.making = true; }},
        {"presenter", [](qv::App& a) { a.presenter.running = true; }},
        {"follow-along", [](qv::App& a) { a.followAlong.active = true; }},
        {"controls map", [](qv::App& a) { a.controlsEvery = 1; }},
        {"frame handler", [](qv::App& a) {
             a.scripts.engine = std::make_unique<qv::script::Engine>();
             // The frame handler comes second, so looking at the first handler alone would miss
             // it.
             a.scripts.engine->handlers = {{1, "script:", "pupil", 0}, {2, "script:", "frame", 0}};
         }},
    };
    for (const Case& c : cases) {
        // A new App for each row, so that one row's reason for being busy can't hide the failure
        // of the next.
        qv::App app;
        c.set(app);
        EXPECT_TRUE(app.IsBusy()) << c.what;
    }
}

TEST(AppUndoKey, IsRowAndSectionJoinedByAColon)
{
    // The colon keeps pairs apart that would run together without it: row 1, section 12 is "1:12"
    // and row 11, section 2 is "11:2".
    EXPECT_EQ(qv::SectionUndoKey(3, 12), "3:12");
    EXPECT_EQ(qv::SectionUndoKey(0, 0), "0:0");
}

// A class of pupils on the main layout of three subjects; some pupils may use
// a second layout that puts the subjects in another order.
class AppPupils : public ::testing::Test {
protected:
    static qv::ReportSection Subject(int32_t id) { qv::ReportSection s; s.subject = id; return s; }

    void SetUp() override
    {
        // The tests below count on these positions: subject 30 is box 2 here and box 0 in the
        // second layout, and subject 10 is box 0 here and box 1 there.
        app.view.layout.sections = {Subject(10), Subject(20), Subject(30)};
        qv::ReportLayout other;
        other.sections = {Subject(30), Subject(10)}; // no subject 20
        app.view.layouts = {other};
    }
    // Adds the pupil and the row together, so one index serves for both. A layout of -1 means the
    // main one, and 0 or more is an index into view.layouts. The row gets as many sections as its
    // layout has, three or two, and the two must stay in step.
    void AddPupil(const std::string& forename, const std::string& surname, int layout = -1)
    {
        qv::ReportPupil p;
        p.forename = forename;
        p.surname = surname;
        app.view.pupils.push_back(p);
        qv::ReportRow row;
        row.layout = layout;
        row.sections.resize(layout < 0 ? 3 : 2);
        app.view.rows.push_back(row);
    }
    // Returns indices into view.pupils in display order, not the pupils themselves.
    std::vector<int> Order(int sort)
    {
        app.settings.pupil_sort = sort;
        return app.PupilOrder();
    }

    qv::App app;
};

TEST_F(AppPupils, NameOrdersIgnoreCaseAndPutForenameOrSurnameFirst)
{
    AddPupil("Amy", "Zed");
    AddPupil("zoe", "Abel");
    // Sort 0 compares forenames first, Amy before zoe; sort 1 compares surnames first, Abel before
    // Zed.
    EXPECT_EQ(Order(0), (std::vector<int>{0, 1}));
    EXPECT_EQ(Order(1), (std::vector<int>{1, 0}));
}

TEST_F(AppPupils, AKnownAsNameReplacesTheForename)
{
    AddPupil("Benjamin", "Smith");
    AddPupil("Alan", "Smith");
    // The surnames are equal, so the forenames decide: Alan would come before Benjamin, but Aaron
    // comes before Alan.
    app.view.pupils[0].knownAs = "Aaron";
    EXPECT_EQ(Order(1), (std::vector<int>{0, 1}));
}

TEST_F(AppPupils, FreeTextOrderPutsEmptyTextFirstThenByTextThenByName)
{
    AddPupil("Cara", "One");
    AddPupil("Bea", "Two");
    AddPupil("Abe", "Three");
    // This app is the pupil's own array of free texts, not the application object. Sort 2 reads
    // element 0.
    app.view.pupils[0].app[0] = "b";
    app.view.pupils[1].app[0] = "a";
    EXPECT_EQ(Order(2), (std::vector<int>{2, 1, 0}));
    app.view.pupils[2].app[1] = "z"; // the second free text doesn't count for sort 2
    EXPECT_EQ(Order(2), (std::vector<int>{2, 1, 0}));
}

TEST_F(AppPupils, ClassOrderPutsPupilsWithoutAClassLast)
{
    AddPupil("Ann", "Adams");
    AddPupil("Ben", "Brown");
    AddPupil("Cat", "Cole");
    app.view.pupils[1].form = 7;
    app.view.pupils[1].classOrder = 2;
    app.view.pupils[2].form = 8;
    app.view.pupils[2].classOrder = 1;
    // Cat's class order 1 comes before Ben's 2 although her class number is the higher, and Ann,
    // first by name, goes last for want of a class.
    EXPECT_EQ(Order(10), (std::vector<int>{2, 1, 0}));
}

TEST_F(AppPupils, YearOrderTakesTheClassYearFromTheClassesTable)
{
    AddPupil("Ann", "Adams");
    AddPupil("Ben", "Brown");
    AddPupil("Cat", "Cole");
    app.view.pupils[0].form = 7; // class 7 is year 5 in the table, whatever the pupil says
    app.view.pupils[0].year = 1;
    app.view.pupils[1].form = 9; // not in the table: the pupil's own year
    app.view.pupils[1].year = 3;
    qv::legacy::Form form;
    form.id = 7;
    form.year = 5;
    app.schoolData.forms = {form};
    // The years compared are 3 for Ben and 5 for Ann, so Ben leads; Ann's own year 1 would have
    // put her first. Cat has neither a class nor a year and goes last.
    EXPECT_EQ(Order(12), (std::vector<int>{1, 0, 2}));
}

TEST_F(AppPupils, EqualKeysKeepTheSchoolsOrderAndSortsOutOfRangeAreClamped)
{
    AddPupil("Sam", "Lee");
    AddPupil("sam", "lee");
    AddPupil("Al", "Lee");
    // Sam and sam compare as equal, so they stay in the order they were added, after Al.
    EXPECT_EQ(Order(0), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(Order(-5), Order(0));
    EXPECT_EQ(Order(99), Order(13));
}

TEST_F(AppPupils, SelectPupilWrapsAroundTheClass)
{
    AddPupil("A", "A");
    AddPupil("B", "B");
    AddPupil("C", "C");
    app.SelectPupil(-1);
    EXPECT_EQ(app.pupil, 2);
    app.SelectPupil(3);
    EXPECT_EQ(app.pupil, 0);
    // More than a whole class below zero: -4 plus 3 is still -1, so adding the number of pupils
    // once would not be enough.
    app.SelectPupil(-4);
    EXPECT_EQ(app.pupil, 2);
}

TEST_F(AppPupils, SelectPupilWithNoPupilsDoesNothing)
{
    // Cleared first, so that a true afterwards could come only from SelectPupil. An empty class
    // must be turned away before any wrapping, as a remainder by zero pupils is undefined.
    app.pupilChanged = false;
    app.SelectPupil(2);
    EXPECT_EQ(app.pupil, 0);
    EXPECT_FALSE(app.pupilChanged);
}

TEST_F(AppPupils, SelectPupilStaysOnTheSubjectWhereTheNewLayoutPutsIt)
{
    AddPupil("Main", "Layout");
    AddPupil("Other", "Layout", 0);
    app.section = 2; // subject 30 of the main layout
    app.SelectPupil(1);
    EXPECT_EQ(app.section, 0); // subject 30 comes first in the other layout
    EXPECT_TRUE(app.pageFlag);
    EXPECT_TRUE(app.pupilChanged);

    // The way back looks the subject up again: box 0 of the second layout is subject 30, which is
    // box 2 of the main one. Keeping the number would have landed on subject 10.
    app.SelectPupil(0);
    EXPECT_EQ(app.section, 2);
}

TEST_F(AppPupils, SelectPupilLackingTheSubjectKeepsTheBoxNumberClamped)
{
    AddPupil("Main", "Layout");
    AddPupil("Other", "Layout", 0);
    app.section = 1; // subject 20, which the other layout lacks
    app.SelectPupil(1);
    EXPECT_EQ(app.section, 1);
    // Section and pupil are set directly, because going back through SelectPupil could move the
    // section. The second layout and its row then shrink together to one box, so box 1 no longer
    // exists and the number is clamped to 0.
    app.section = 1;
    app.pupil = 0;
    app.view.layouts[0].sections.resize(1);
    app.view.rows[1].sections.resize(1);
    app.SelectPupil(1);
    EXPECT_EQ(app.section, 0);
}

TEST_F(AppPupils, SelectPupilEndsAMergeAndDropsAChoiceThatLeavesTheNewPupilOut)
{
    AddPupil("A", "A");
    AddPupil("B", "B");
    AddPupil("C", "C");
    app.undo.canMerge = true;
    app.selectedPupils = {0, 1};
    app.SelectPupil(1);
    EXPECT_FALSE(app.undo.canMerge);
    // Pupil 1 belongs to the choice, so it survives; pupil 2 doesn't, and the whole choice goes,
    // not just a part of it.
    EXPECT_EQ(app.selectedPupils, (std::vector<int>{0, 1}));
    app.SelectPupil(2);
    EXPECT_TRUE(app.selectedPupils.empty());
}

TEST_F(AppPupils, ClickPupilChoosesARangeAndMakesTheClickedPupilCurrent)
{
    for (const char* name : {"A", "B", "C", "D", "E"})
        AddPupil(name, name);
    // A plain click sets the anchor. The last argument asks for the range from the anchor to the
    // clicked pupil, and leaves the anchor at 1, so a further range would be measured from there
    // too.
    app.ClickPupil(1, false, false);
    app.ClickPupil(3, false, true);
    EXPECT_EQ(app.selectedPupils, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(app.pupil, 3);
    EXPECT_EQ(app.pupilAnchor, 1);
}

// The anchor's pupil gone from the display order: only the current pupil
// changes, and the choice stays although it leaves the new pupil out.
TEST_F(AppPupils, AShiftClickWithTheAnchorOutOfTheOrderKeepsTheChoice)
{
    for (const char* name : {"A", "B", "C", "D", "E"})
        AddPupil(name, name);
    app.ClickPupil(0, false, false);
    // The second argument adds the one clicked pupil to the choice, which builds up to three here.
    app.ClickPupil(1, true, false);
    app.ClickPupil(2, true, false);
    ASSERT_EQ(app.selectedPupils, (std::vector<int>{0, 1, 2}));
    // Only indices 0 to 4 exist, so 9 can't be found in the display order and there is no range to
    // choose.
    app.pupilAnchor = 9;
    app.ClickPupil(4, false, true);
    EXPECT_EQ(app.pupil, 4);
    EXPECT_EQ(app.selectedPupils, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(app.pupilAnchor, 9);
}

TEST_F(AppPupils, HasSectionAndReportSectionIndexFollowEachRowsLayout)
{
    AddPupil("Main", "Layout");
    AddPupil("Other", "Layout", 0);
    // The section number counts within that row's own layout: box 2 exists in the three of row 0
    // but not in the two of row 1. Negative numbers and a row past the end answer false, so
    // callers needn't check first.
    EXPECT_TRUE(app.HasSection(0, 2));
    EXPECT_FALSE(app.HasSection(1, 2));
    EXPECT_FALSE(app.HasSection(-1, 0));
    EXPECT_FALSE(app.HasSection(0, -1));
    EXPECT_FALSE(app.HasSection(2, 0));

    // Turns a box of that row into the main layout's box for the same subject, or -1 when the row
    // has no such box. For a row on the main layout the number comes back unchanged.
    EXPECT_EQ(app.ReportSectionIndex(0, 1), 1);
    EXPECT_EQ(app.ReportSectionIndex(0, 3), -1);
    EXPECT_EQ(app.ReportSectionIndex(1, 0), 2);  // subject 30
    EXPECT_EQ(app.ReportSectionIndex(1, 1), 0);  // subject 10
    EXPECT_EQ(app.ReportSectionIndex(1, 2), -1);
}

} // namespace
