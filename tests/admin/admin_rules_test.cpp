// The administration frame's rules: fresh forms, year groups, the status
// line's looks and the Admin menu's items for each kind of user.
#include <gtest/gtest.h>

#include "admin/admin_rules.h"

using namespace qv;

TEST(AdminForm, FreshFormsHoldOnlyTheirPage)
{
    legacy::School details;
    details.name = "Oakfield";
    // Each line ends in \r and starts with its on flag, 1 or 0, followed by the name, "=" and the
    // grades. Only two lines are given, while the form is expected to hold ten rows, the last of
    // them a default one.
    details.grades = "1Effort=Poor,Fair,Good\r0=\r";
    AdminForm form = NewAdminForm(AdminPage::SchoolDetails, details, 7);
    EXPECT_EQ(form.page, AdminPage::SchoolDetails);
    EXPECT_EQ(form.generation, 7u);
    EXPECT_EQ(form.details, details);
    // An ASSERT, because the lines below index the rows and would read past a shorter vector.
    ASSERT_EQ(form.grades.size(), 10u);
    EXPECT_EQ(form.grades[0], (GradeScale{true, "Effort", "Poor,Fair,Good"}));
    EXPECT_EQ(form.grades[9], GradeScale{});
    EXPECT_EQ(form.access.past, "*");
    EXPECT_EQ(form.pupil.gender, 1);

    // The same details go in, but a form for another page is expected to leave out the name and
    // the grade rows.
    AdminForm classes = NewAdminForm(AdminPage::Classes, details, 8);
    EXPECT_TRUE(classes.details.name.empty());
    EXPECT_TRUE(classes.grades.empty());
    EXPECT_EQ(legacy::FormatFlaggedLines({{true, "Effort", "Poor,Fair,Good"}, {false, "", ""}}),
        "1Effort=Poor,Fair,Good\r0=\r");
}

// Covers both ends of the named years. A number below the nursery years still gets a text, "Year
// -3", rather than an empty one.
TEST(AdminForm, YearGroupNames)
{
    EXPECT_EQ(YearGroupName(-2), "Nursery 1");
    EXPECT_EQ(YearGroupName(-1), "Nursery 2");
    EXPECT_EQ(YearGroupName(0), "Reception");
    EXPECT_EQ(YearGroupName(13), "Year 13");
    EXPECT_EQ(YearGroupName(-3), "Year -3");
}

// The colour depends on how the message begins, and busy matters only when there is no message:
// then it decides between "Saving..." and an empty line. A busy refusal therefore still shows red.
TEST(AdminStatus, NeutralPrefixesPlainOtherMessagesRed)
{
    struct Case {
        const char* message;
        bool busy;
        StatusLook look;
        const char* text;
    } cases[] = {
        {"Saved, but the school's data couldn't be loaded again.", false, StatusLook::Plain, nullptr},
        {"The logo is in: Save to keep it.", false, StatusLook::Plain, nullptr},
        {"Sending the picture...", true, StatusLook::Plain, nullptr},
        {"Choose a class first, then drop its photo on this window.", false, StatusLook::Red, nullptr},
        {"It wasn't saved: The school server refused the request.", true, StatusLook::Red, nullptr},
        {"", true, StatusLook::Dimmed, "Saving..."},
        {"", false, StatusLook::Empty, ""},
    };
    for (const Case& c : cases) {
        std::string text;
        EXPECT_EQ(AdminStatusLook(c.message, c.busy, text), c.look) << c.message;
        // A null text in the table means the message is expected back unchanged.
        EXPECT_EQ(text, c.text ? c.text : c.message);
    }
}

namespace {
// The labels of the real items in menu order. Other kinds, such as notes, are left out, and with
// enabledOnly so are the dimmed items. Comparing both forms tells a dimmed item from a missing
// one.
std::vector<std::string> Labels(const std::vector<AdminMenuItem>& items, bool enabledOnly = false)
{
    std::vector<std::string> labels;
    for (const AdminMenuItem& item : items)
        if (item.kind == AdminMenuItem::Item && (!enabledOnly || item.enabled))
            labels.push_back(item.label);
    return labels;
}
} // namespace

TEST(AdminMenu, TheAdministratorsSixteenItemsInOrder)
{
    AdminMenuFacts facts;
    facts.signedIn = true;
    facts.administrator = true;
    facts.mayImportPupils = true;
    facts.classHasPupils = true;
    facts.page = AdminPage::Teachers;
    std::vector<AdminMenuItem> items = AdminMenuItems(facts);
    // Asks for enabled items only, so an item that is dimmed, missing or out of order fails the
    // comparison.
    EXPECT_EQ(Labels(items, true),
        (std::vector<std::string>{"School details", "Report sets", "Classes", "Teachers", "Pupils", "Subjects",
            "Import pupils...", "Layouts", "Fonts, colours and page settings", "GDPR information", "Pictures",
            "Statement banks", "E-Mail Documents...", "School AI...", "AI actions", "New set of reports wizard"}));
    // Six of the sixteen items open a page of the frame. The others have actions of their own and
    // are filtered out here.
    std::vector<AdminPage> pages;
    for (const AdminMenuItem& item : items)
        if (item.action == AdminAction::Page)
            pages.push_back(item.page);
    EXPECT_EQ(pages, (std::vector<AdminPage>{AdminPage::SchoolDetails, AdminPage::ReportSets, AdminPage::Classes,
                         AdminPage::Teachers, AdminPage::Pupils, AdminPage::Subjects}));
    // Compares two truths for each entry, so Teachers has to be ticked and nothing else may be.
    // The tick follows facts.page.
    for (const AdminMenuItem& item : items)
        EXPECT_EQ(item.checked, item.label == "Teachers") << item.label;
    for (const AdminMenuItem& item : items)
        EXPECT_NE(item.kind, AdminMenuItem::Note);

    // Changes two facts at once: without report sets the last item changes its label, and without
    // pupils one of the sixteen is dimmed, which leaves 15.
    facts.noReportSets = true;
    facts.classHasPupils = false;
    items = AdminMenuItems(facts);
    EXPECT_EQ(Labels(items).back(), "Quickstart wizard");
    EXPECT_EQ(Labels(items, true).size(), 15u); // no pupils: no e-mail
}

TEST(AdminMenu, TeachersSeeTheDimmedLineAndTheWebSchoolOneItem)
{
    AdminMenuFacts teacher;
    teacher.signedIn = true;
    std::vector<AdminMenuItem> items = AdminMenuItems(teacher);
    // A teacher is still shown all sixteen items, but none of them can be chosen.
    EXPECT_EQ(Labels(items).size(), 16u);
    EXPECT_TRUE(Labels(items, true).empty());
    // The label of the first note in the menu, or "" when it has none.
    auto note = [](const std::vector<AdminMenuItem>& list) {
        for (const AdminMenuItem& item : list)
            if (item.kind == AdminMenuItem::Note)
                return item.label;
        return std::string();
    };
    EXPECT_EQ(note(items), "Only the school's administrator can change these.");

    teacher.mayImportPupils = true; // a head, or a teacher who may add pupils
    EXPECT_EQ(Labels(AdminMenuItems(teacher), true), (std::vector<std::string>{"Import pupils..."}));
    // Kept on top of mayImportPupils: being offline takes away the one item the teacher had.
    teacher.offline = true;
    EXPECT_TRUE(Labels(AdminMenuItems(teacher), true).empty());

    // Facts left at their defaults stand for nobody signed in, which has a note of its own.
    EXPECT_EQ(note(AdminMenuItems(AdminMenuFacts{})), "Sign in to the school to change these.");

    AdminMenuFacts web;
    web.signedIn = true;
    web.webSchool = true;
    // Even an administrator gets just the one item when the school is a web school.
    web.administrator = true;
    items = AdminMenuItems(web);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].label, "Manage the school in the web app...");
    EXPECT_EQ(items[0].action, AdminAction::WebApp);
}

TEST(AdminTexts, GradeRowsDroppedFromTheEndOnly)
{
    std::vector<GradeScale> rows(10);
    // Ten rows that are all off and unnamed leave nothing to send.
    EXPECT_EQ(legacy::FormatFlaggedLines(GradesToSend(rows)), "");
    rows[2] = {true, "Effort", "Poor,Fair,Good"};
    // Rows 0 and 1 are empty but stay, because a row is known by its place: without them Effort
    // would read back as row 0. Rows 3 to 9 come after the last used one and are dropped.
    EXPECT_EQ(legacy::FormatFlaggedLines(GradesToSend(rows)), "0=\r0=\r1Effort=Poor,Fair,Good\r");
    rows[5].on = true; // on, even unnamed, is kept
    // Row 5 is now the last used one, so rows 0 to 5 are sent, six in all.
    EXPECT_EQ(GradesToSend(rows).size(), 6u);
    // What is written reads back as the same rows.
    EXPECT_EQ(legacy::ParseFlaggedLines(legacy::FormatFlaggedLines(GradesToSend(rows))), GradesToSend(rows));
}

TEST(AdminTexts, ClassTeachersAndPupilsTexts)
{
    std::vector<legacy::User> users(3);
    // Login and full name. Bob has no full name, so his login is expected in its place. The first
    // two users belong to class 7 and the third to class 8.
    const char* names[3][2] = {{"ann", "Ann Lee"}, {"bob", ""}, {"cy", "Smith, Cy"}};
    for (int i = 0; i < 3; i++) {
        users[size_t(i)].id = i + 1;
        users[size_t(i)].form_id = i < 2 ? 7 : 8;
        users[size_t(i)].login = names[i][0];
        users[size_t(i)].fullname = names[i][1];
    }
    EXPECT_EQ(ClassTeachersLine(users, 7), "Teachers: Ann Lee, bob");
    EXPECT_EQ(ClassTeachersLine({users[0]}, 7), "Teacher: Ann Lee");
    EXPECT_EQ(ClassTeachersLine(users, 8), "Teachers: Smith, Cy");
    // No user has class 9, so the line says where a teacher is set.
    EXPECT_EQ(ClassTeachersLine(users, 9), "Teacher: none (set in Teachers)");
    EXPECT_EQ(PupilsInClassText(1), "1 pupil is in this class: move them to another class first, or hide it.");
    EXPECT_EQ(PupilsInClassText(3), "3 pupils are in this class: move them to another class first, or hide it.");
}

TEST(AdminTexts, ASavedRecordIsFoundByItsIdANewOneAsTheLatestOfItsName)
{
    std::vector<legacy::Form> forms(3);
    // The higher id comes first on purpose, so that taking the last match in the list would give 4
    // instead of 9.
    forms[0].id = 9, forms[0].name = "3B";
    forms[1].id = 4, forms[1].name = "3B";
    forms[2].id = 5, forms[2].name = "4C";
    EXPECT_EQ(SavedRecordId(forms, 4, "3B"), 4); // not the later one of the same name
    EXPECT_EQ(SavedRecordId(forms, 0, "3B"), 9); // made last: the highest id
    EXPECT_EQ(SavedRecordId(forms, 0, "5D"), 0);
    // An id that isn't in the list gives 0. It doesn't fall back to the name, although two classes
    // are called 3B.
    EXPECT_EQ(SavedRecordId(forms, 12, "3B"), 0); // gone meanwhile
}

TEST(AdminTexts, BanksNotOfferedOnceEachSorted)
{
    // Case is ignored: "english" and "ENGLISH" both count as the offered English. "science" and
    // "Science" are one bank, listed in the spelling that came first.
    const std::vector<legacy::OfferedBank> offered = {{"English", "", legacy::OfferedBank::From::Listed}};
    EXPECT_EQ(BanksNotOffered(offered, {"science", "english", "Art", "Science", "ENGLISH"}),
        (std::vector<std::string>{"Art", "science"}));
    EXPECT_TRUE(BanksNotOffered(offered, {"English"}).empty());
}

TEST(AdminRules, NotReloadedKeepsThePagesWords)
{
    // An empty message and a bare "Saved." become the whole sentence. Words after "Saved." are
    // kept behind it, so a new user's password isn't lost. Any other message gets the sentence
    // added, and one that already is the sentence stays as it is, so it isn't said twice.
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {
        {"", "Saved, but the school's data couldn't be loaded again."},
        {"Saved.", "Saved, but the school's data couldn't be loaded again."},
        {"Saved. Give them their username (amy) and password (Red12).",
         "Saved, but the school's data couldn't be loaded again. Give them their username (amy) and password (Red12)."},
        {"Year group set.", "Year group set. The school's data couldn't be loaded again."},
        {"Saved, but the school's data couldn't be loaded again.", "Saved, but the school's data couldn't be loaded again."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qv::NotReloadedMessage(c.message), c.shown) << c.message;
}
