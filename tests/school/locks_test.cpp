/*
 * Checks two layers of permission: the rights worked out from a Standing, a teacher record and the
 * school's details, and the locks on single sections of a built view. The rights come first; the
 * section tests then start from LockedView, which returns a fresh view by value, so a case can
 * change its mode, past flag or rows without touching the next. There the lock fields are set by
 * hand, and SetSectionLocks, which fills those same fields from a teacher's subjects, is tested on
 * its own at the end. The tables print a label or the inputs when a case fails.
 */
#include "school/locks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "school/report_set_view.h"
#include "school/rights.h"
#include "view_fixture.h"

namespace qv {
namespace {

using namespace qv::testing;

// The flags are given by position: signed in, offline, administrator. A field inserted ahead of
// these in Standing would shift their meaning without a compile error.
const Standing kNotSignedIn{};
const Standing kSignedIn{true, false, false};
const Standing kOffline{true, true, false};
const Standing kAdministrator{true, false, true};

TEST(RightsTest, WithoutASignInEveryRightIsGranted)
{
    // Both records are left unfilled, so no id, bit, flag or access text could grant anything. The
    // missing sign-in alone gives the rights.
    legacy::User nobody;
    SchoolData data;
    EXPECT_TRUE(IsHeadOrAdministrator(kNotSignedIn, nobody, data.details));
    EXPECT_TRUE(MayEditPupils(kNotSignedIn, nobody, data.details, PupilEdit::Add));
    EXPECT_TRUE(MayEditPupils(kNotSignedIn, nobody, data.details, PupilEdit::Change));
    // The data holds no classes and no report set 55, so the answer can't depend on finding
    // either.
    EXPECT_TRUE(MayOpenClass(kNotSignedIn, nobody, data, kNotInAClass, 0));
    EXPECT_TRUE(MayOpenClass(kNotSignedIn, nobody, data, kNotInAClass, 55));
    EXPECT_TRUE(MayOpenClass(kNotSignedIn, nobody, data, 4, 0));
}

TEST(RightsTest, HeadOrDeputyIsMatchedByTheExactIdText)
{
    struct Case {
        int32_t id;
        const char* head;
        const char* deputy;
        bool want;
    };
    // The id is compared as text: 12 matches "12" but neither " 12" nor "012", which a number
    // comparison would accept. Id 0 is refused even where both fields hold "0", yet -3 matches, so
    // zero is the special case and not everything below 1. MakeSchoolInfo reads the same fields as
    // numbers, so the head it names and the head given rights here can differ.
    const Case cases[] = {
        {12, "12", "", true},   {12, " 12", "", false}, {12, "012", "", false}, {12, "", "12", true},
        {12, "13", "14", false}, {0, "0", "0", false},   {-3, "-3", "", true},
    };
    for (const Case& c : cases) {
        legacy::User teacher = MakeUser(c.id, "t", "T");
        legacy::School details;
        details.headteacher = c.head;
        details.deputyhead = c.deputy;
        EXPECT_EQ(IsHeadOrAdministrator(kSignedIn, teacher, details), c.want) << c.id << " '" << c.head << "'";
    }
    // Teacher 5 is named nowhere in an empty School, so the right comes from the standing.
    legacy::User teacher = MakeUser(5, "school", "S");
    EXPECT_TRUE(IsHeadOrAdministrator(kAdministrator, teacher, legacy::School{}));
}

TEST(RightsTest, SchoolFlagIsSetByAnythingButEmptyOrZero)
{
    struct Case {
        const char* value; // null: absent
        bool want;
    };
    // Only the exact text "0" and the empty text count as off. "00" is on, so the value is not
    // read as a number.
    const Case cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}, {"00", true}};
    for (const Case& c : cases) {
        legacy::School details;
        // A null leaves the key out of the map altogether, which keeps "absent" apart from
        // "present but empty".
        if (c.value != nullptr)
            details.variables["studentadd"] = c.value;
        EXPECT_EQ(SchoolFlag(details, "studentadd"), c.want) << (c.value ? c.value : "absent");
    }
}

TEST(RightsTest, MayEditPupilsFollowsBitsThenTheSchoolsFlags)
{
    struct Case {
        const char* what;
        Standing standing;
        bool head;
        // Bit 1 allows adding pupils and bit 2 allows changing them, as the "add bit" and "change
        // bit" cases show.
        int32_t bits;
        const char* add; // "studentadd"; null absent
        const char* edit; // "studentedit"
        PupilEdit kind;
        bool want;
    };
    // The cases fix an order. Offline refuses first, even a head with both bits and both flags;
    // then head or administrator is enough; then the teacher's bit or the school's flag for that
    // kind of edit. A bit outweighs a flag of "0": bits 1 with "studentadd" at "0" may still add.
    // A kind that is neither Add nor Change is refused to an ordinary teacher whatever the bits
    // and flags say.
    const Case cases[] = {
        {"offline head", kOffline, true, 3, "1", "1", PupilEdit::Add, false},
        {"head", kSignedIn, true, 0, nullptr, nullptr, PupilEdit::Add, true},
        {"administrator", kAdministrator, false, 0, nullptr, nullptr, PupilEdit::Change, true},
        {"add bit", kSignedIn, false, 1, "0", nullptr, PupilEdit::Add, true},
        {"add bit only", kSignedIn, false, 1, nullptr, nullptr, PupilEdit::Change, false},
        {"change bit", kSignedIn, false, 2, nullptr, nullptr, PupilEdit::Change, true},
        {"flag zero", kSignedIn, false, 0, "0", nullptr, PupilEdit::Add, false},
        {"flag empty", kSignedIn, false, 0, "", nullptr, PupilEdit::Add, false},
        {"flag absent", kSignedIn, false, 0, nullptr, nullptr, PupilEdit::Add, false},
        {"flag set", kSignedIn, false, 0, "on", nullptr, PupilEdit::Add, true},
        {"edit flag", kSignedIn, false, 0, nullptr, "1", PupilEdit::Change, true},
        {"add flag doesn't change", kSignedIn, false, 0, "1", nullptr, PupilEdit::Change, false},
        {"other kind", kSignedIn, false, 7, "1", "1", static_cast<PupilEdit>(3), false},
    };
    for (const Case& c : cases) {
        legacy::User teacher = MakeUser(12, "t", "T");
        teacher.students = c.bits;
        legacy::School details;
        // The teacher's id is 12, so "99" makes someone else the head.
        details.headteacher = c.head ? "12" : "99";
        if (c.add != nullptr)
            details.variables["studentadd"] = c.add;
        if (c.edit != nullptr)
            details.variables["studentedit"] = c.edit;
        EXPECT_EQ(MayEditPupils(c.standing, teacher, details, c.kind), c.want) << c.what;
    }
}

TEST(RightsTest, MayOpenClassAsksTheAccessTextWithTheClassNames)
{
    SchoolData data;
    // Set 30 is the current one, so the cases that ask about set 20 are asking about a past set.
    data.details.report = 30;
    data.details.headteacher = "1";
    data.forms = {MakeForm(4, "Old Oak", 0), MakeForm(4, "Oak", 0), MakeForm(5, "Ash", 0), MakeForm(6, "Elm", 0)};
    legacy::User head = MakeUser(1, "h", "Head");
    // The part before the bar is for the current set and the part after it for past sets: this
    // teacher opens Elm (6) in set 30 and Ash (5) in set 20. The teacher's own class 4 is added
    // for the current set only.
    legacy::User own = MakeUser(2, "o", "Own", 4, "Elm|Ash");
    legacy::User star = MakeUser(3, "s", "Star", 0, "*");
    legacy::User none = MakeUser(4, "n", "None", 0, "");
    struct Case {
        const char* what;
        Standing standing;
        const legacy::User* teacher;
        int32_t form;
        int32_t report;
        bool want;
    };
    // Pupils in no class are open to the administrator but refused to the head, while the list of
    // all classes opens even for a teacher with no access text. A text without a bar leaves past
    // sets open: the teacher with an empty text gets class 6 in set 20 but not in set 30. Class 77
    // has no record, so it has no name to be matched.
    const Case cases[] = {
        {"no class, teacher", kSignedIn, &star, kNotInAClass, 30, false},
        {"no class, head", kSignedIn, &head, kNotInAClass, 30, false},
        {"no class, administrator", kAdministrator, &none, kNotInAClass, 30, true},
        {"all classes", kSignedIn, &none, kAllClasses, 30, true},
        {"head", kSignedIn, &head, 5, 30, true},
        {"own class, by its last record's name", kSignedIn, &own, 4, 30, true},
        {"listed", kSignedIn, &own, 6, 30, true},
        {"not listed", kSignedIn, &own, 5, 30, false},
        {"past set: after the bar", kSignedIn, &own, 5, 20, true},
        {"past set: own class not added", kSignedIn, &own, 4, 20, false},
        {"star", kSignedIn, &star, 6, 30, true},
        {"star in the past, no bar", kSignedIn, &none, 6, 20, true},
        {"nothing", kSignedIn, &none, 6, 30, false},
        {"unknown class", kSignedIn, &own, 77, 30, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MayOpenClass(c.standing, *c.teacher, data, c.form, c.report), c.want) << c.what;
}

// Class 1 uses layout 5 (English, Maths, Science, Behaviour grid); the
// second layout puts a report before any Title.
ReportSetView LockedView()
{
    SchoolData data = SmallSchool();
    data.forms.push_back(MakeForm(2, "Year 5", 6));
    // In this layout both reports are for subject 102, but only the second follows a Title, which
    // lets a test tell the Title's subject from the report's own.
    data.profiles.push_back(AdvancedLayout(6, "Loose", {ReportEntry(102), TitleEntry(102), ReportEntry(102)}));
    // One pupil in each class gives a tie between layouts 5 and 6. The smaller id becomes the main
    // layout, so Amy's row 0 has four sections and Ben's row 1 has the two of "Loose".
    data.students = {MakeStudent(1, 1, "Amy"), MakeStudent(2, 2, "Ben")};
    ReportSetView view = MakeReportSetView(data, kAllClasses, 30);
    view.lockedSubjects = {102, 104};
    view.lockMode = 1;
    return view;
}

TEST(LocksTest, OnlySectionsAfterALockedSubjectsTitleAreLocked)
{
    ReportSetView view = LockedView();
    // The row 0 cases depend on exactly four sections: 3 is the last one and 4 is just past the
    // end.
    ASSERT_EQ(view.layout.sections.size(), 4u);
    struct Case {
        int row, section;
        bool locked;
    };
    // The subject that counts is that of the Title part before a section, so Ben's section 0 stays
    // free although its own entry is for locked subject 102. Indexes outside the row are not
    // others' sections here, whereas LockOfSection reports them as locked.
    const Case cases[] = {
        {0, 0, false}, {0, 1, true}, {0, 2, false}, {0, 3, true}, {0, 4, false}, {0, -1, false},
        {1, 0, false}, // before any Title part
        {1, 1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(view.IsOthersSection(c.row, c.section), c.locked) << c.row << "," << c.section;
}

TEST(LocksTest, NoLockModeOrNoSubjectsLocksNothing)
{
    ReportSetView view = LockedView();
    // Each half is tested with the other still in force: mode 0 with the subjects listed, then
    // mode 2 with the list empty.
    view.lockMode = 0;
    EXPECT_FALSE(view.IsOthersSection(0, 1));
    view.lockMode = 2;
    view.lockedSubjects.clear();
    EXPECT_FALSE(view.IsOthersSection(0, 1));
}

TEST(LocksTest, PupilsOfTheTeachersOwnClassAreExempt)
{
    ReportSetView view = LockedView();
    view.lockMode = 2;
    // Class 1 is Amy's. Her row reads as mode 0 while the view's own mode stays 2, which is why
    // callers need LockModeForRow and not the field.
    view.ownForm = 1;
    EXPECT_EQ(view.LockModeForRow(0), 0);
    EXPECT_FALSE(view.IsOthersSection(0, 1));
    EXPECT_EQ(view.LockModeForRow(1), 2);
    EXPECT_TRUE(view.IsOthersSection(1, 1));
    EXPECT_EQ(view.LockModeForRow(7), 2); // no such pupil: the view's mode
    EXPECT_EQ(LockOfSection(view, 0, 1).locked, false);
}

TEST(LocksTest, LockOfSectionGivesTheFirstReasonThatApplies)
{
    struct Case {
        const char* what;
        bool past;
        int32_t mode;
        bool unreadable;
        int row, section;
        bool locked;
        const char* reason;
    };
    // The reasons are tried in order: past set, other teachers' subject, unreadable. "past before
    // others" meets all three and gets the first; "others, hidden" is unreadable too but gets the
    // subject reason, whose wording depends on mode 1 or 2. A position outside the view is locked
    // with an empty reason. The range is the row's own: section 2 exists for Amy but not for Ben.
    const Case cases[] = {
        {"free", false, 1, false, 0, 0, false, ""},
        {"past", true, 0, false, 0, 0, true, "Past report sets are read-only."},
        {"past before others", true, 2, true, 0, 1, true, "Past report sets are read-only."},
        {"others, read-only", false, 1, false, 0, 1, true, "Only the teachers of this subject can change this section."},
        {"others, hidden", false, 2, true, 0, 1, true, "Only the teachers of this subject can see this section."},
        {"unreadable", false, 1, true, 0, 0, true,
         "This section is stored in a form this version can't read yet, so it can't be changed here."},
        {"section out of range", false, 0, false, 0, 9, true, ""},
        {"section of a shorter layout", false, 0, false, 1, 2, true, ""},
        {"row out of range", false, 0, false, 2, 0, true, ""},
        {"negative", false, 0, false, -1, 0, true, ""},
    };
    for (const Case& c : cases) {
        ReportSetView view = LockedView();
        view.past = c.past;
        view.lockMode = c.mode;
        // Marking every section spares the case from naming which one is unreadable.
        for (ReportRow& row : view.rows)
            for (Section& s : row.sections)
                s.unreadable = c.unreadable;
        SectionLock lock = LockOfSection(view, c.row, c.section);
        EXPECT_EQ(lock.locked, c.locked) << c.what;
        // EXPECT_STREQ tells null from "", so the reason has to be a real string even when nothing
        // is locked.
        EXPECT_STREQ(lock.reason, c.reason) << c.what;
    }
}

TEST(LocksTest, APastSetLocksEverySectionEvenWithoutSubjectLocks)
{
    ReportSetView view = LockedView();
    view.past = true;
    view.lockMode = 0;
    view.lockedSubjects.clear();
    for (int r = 0; r < 2; r++)
        for (int n = 0; n < int(view.LayoutForRow(r).sections.size()); n++)
            EXPECT_TRUE(LockOfSection(view, r, n).locked) << r << "," << n;
}

TEST(SetSectionLocksTest, LocksTheSubjectsTheTeacherDoesNotTeach)
{
    // Subject -1 is treated like the others: it is locked unless the teacher's list names it.
    std::vector<legacy::Subject> subjects = {MakeSubject(-1, "Communication"), MakeSubject(101, "Core>English"),
                                             MakeSubject(102, "Maths [c]"), MakeSubject(103, "Science")};
    struct Case {
        const char* what;
        const char* taught;
        int32_t censor;
        bool lockable;
        int32_t form;
        std::vector<int32_t> locked;
        int32_t mode;
        int32_t ownForm;
    };
    // Names match with case and spaces ignored and without a bracketed ending: "core > english,
    // MATHS" frees 101 and "Maths [c]", leaving -1 and 103. Censor 0 gives mode 1 and censor 1
    // gives mode 2. A teacher who teaches nothing listed gets all four subjects in the list but
    // mode 0, so nothing is locked. The own class is kept in ownForm only when all classes are
    // shown; opened by itself, it clears the locks.
    const Case cases[] = {
        {"read-only", "core > english, MATHS", 0, true, 2, {-1, 103}, 1, 0},
        {"hidden", "Core>English", 1, true, 2, {-1, 102, 103}, 2, 0},
        {"all classes keep the own class free", "Science", 0, true, kAllClasses, {-1, 101, 102}, 1, 3},
        {"teaches nothing listed", "", 1, true, 2, {-1, 101, 102, 103}, 0, 0},
        {"teaches everything", "communication,core>english,maths,science", 1, true, 2, {}, 0, 0},
        {"own class", "Science", 0, true, 3, {}, 0, 0},
        {"head or administrator", "Science", 0, false, 2, {}, 0, 0},
    };
    for (const Case& c : cases) {
        ReportSetView view;
        // These leftovers match none of the expected results, so a field that SetSectionLocks
        // failed to write would show up.
        view.lockedSubjects = {999};
        view.lockMode = 2;
        view.ownForm = 8;
        legacy::User teacher = MakeUser(5, "t", "T", 3);
        teacher.subjects = c.taught;
        teacher.censor = c.censor;
        SetSectionLocks(view, subjects, teacher, c.lockable, c.form);
        EXPECT_EQ(view.lockedSubjects, c.locked) << c.what;
        EXPECT_EQ(view.lockMode, c.mode) << c.what;
        EXPECT_EQ(view.ownForm, c.ownForm) << c.what;
    }
}

} // namespace
} // namespace qv
