// The administration frame's rules: fresh forms, year groups, the status
// line's looks and the Admin menu's items for each kind of user.
#include <gtest/gtest.h>

#include "admin/admin_rules.h"

using namespace qv;

TEST(AdminForm, FreshFormsHoldOnlyTheirPage)
{
    legacy::School details;
    details.name = "Oakfield";
    details.grades = "1Effort=Poor,Fair,Good\r0=\r";
    AdminForm form = NewAdminForm(AdminPage::SchoolDetails, details, 7);
    EXPECT_EQ(form.page, AdminPage::SchoolDetails);
    EXPECT_EQ(form.generation, 7u);
    EXPECT_EQ(form.details, details);
    ASSERT_EQ(form.grades.size(), 10u);
    EXPECT_EQ(form.grades[0], (GradeScale{true, "Effort", "Poor,Fair,Good"}));
    EXPECT_EQ(form.grades[9], GradeScale{});
    EXPECT_EQ(form.access.past, "*");
    EXPECT_EQ(form.pupil.gender, 1);

    AdminForm classes = NewAdminForm(AdminPage::Classes, details, 8);
    EXPECT_TRUE(classes.details.name.empty());
    EXPECT_TRUE(classes.grades.empty());
    EXPECT_EQ(legacy::FormatFlaggedLines({{true, "Effort", "Poor,Fair,Good"}, {false, "", ""}}),
        "1Effort=Poor,Fair,Good\r0=\r");
}

TEST(AdminForm, YearGroupNames)
{
    EXPECT_EQ(YearGroupName(-2), "Nursery 1");
    EXPECT_EQ(YearGroupName(-1), "Nursery 2");
    EXPECT_EQ(YearGroupName(0), "Reception");
    EXPECT_EQ(YearGroupName(13), "Year 13");
    EXPECT_EQ(YearGroupName(-3), "Year -3");
}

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
        EXPECT_EQ(text, c.text ? c.text : c.message);
    }
}

namespace {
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
    EXPECT_EQ(Labels(items, true),
        (std::vector<std::string>{"School details", "Report sets", "Classes", "Teachers", "Pupils", "Subjects",
            "Import pupils...", "Layouts", "Fonts, colours and page settings", "GDPR information", "Pictures",
            "Statement banks", "E-Mail Documents...", "School AI...", "AI actions", "New set of reports wizard"}));
    std::vector<AdminPage> pages;
    for (const AdminMenuItem& item : items)
        if (item.action == AdminAction::Page)
            pages.push_back(item.page);
    EXPECT_EQ(pages, (std::vector<AdminPage>{AdminPage::SchoolDetails, AdminPage::ReportSets, AdminPage::Classes,
                         AdminPage::Teachers, AdminPage::Pupils, AdminPage::Subjects}));
    for (const AdminMenuItem& item : items)
        EXPECT_EQ(item.checked, item.label == "Teachers") << item.label;
    for (const AdminMenuItem& item : items)
        EXPECT_NE(item.kind, AdminMenuItem::Note);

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
    EXPECT_EQ(Labels(items).size(), 16u);
    EXPECT_TRUE(Labels(items, true).empty());
    auto note = [](const std::vector<AdminMenuItem>& list) {
        for (const AdminMenuItem& item : list)
            if (item.kind == AdminMenuItem::Note)
                return item.label;
        return std::string();
    };
    EXPECT_EQ(note(items), "Only the school's administrator can change these.");

    teacher.mayImportPupils = true; // a head, or a teacher who may add pupils
    EXPECT_EQ(Labels(AdminMenuItems(teacher), true), (std::vector<std::string>{"Import pupils..."}));
    teacher.offline = true;
    EXPECT_TRUE(Labels(AdminMenuItems(teacher), true).empty());

    EXPECT_EQ(note(AdminMenuItems(AdminMenuFacts{})), "Sign in to the school to change these.");

    AdminMenuFacts web;
    web.signedIn = true;
    web.webSchool = true;
    web.administrator = true;
    items = AdminMenuItems(web);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].label, "Manage the school in the web app...");
    EXPECT_EQ(items[0].action, AdminAction::WebApp);
}
