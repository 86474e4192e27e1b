// The administration frame's rules that need no application object: fresh
// forms, year-group names, how the status line shows a message, and the
// Admin menu's items.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "admin/admin_state.h"
#include "server/banks.h"

namespace qv {

// A fresh form holding page; School details also takes a copy of the
// school's details and exactly ten grade rows read from their grades text.
AdminForm NewAdminForm(AdminPage page, const legacy::School& details, uint64_t generation);

// -2 "Nursery 1", -1 "Nursery 2", 0 "Reception", else "Year " and the number.
std::string YearGroupName(int32_t year);

// How a status line shows its message.
enum class StatusLook { Empty, Plain, Red, Dimmed };
// The admin pages' line: neutral prefixes plainly, any other message in red,
// else "Saving..." dimmed while busy. text is what to print.
StatusLook AdminStatusLook(const std::string& message, bool busy, std::string& text);

// A page's words after its write was taken but the tables couldn't be read
// back: "Saved." (and what follows it) becomes "Saved, but the school's data
// couldn't be loaded again." (and the same), other words keep a sentence
// saying so after them.
std::string NotReloadedMessage(const std::string& message);

// What the Admin menu shows, in order.
enum class AdminAction {
    None, Page, ImportPupils, Layouts, Style, Gdpr, Pictures, Banks, Email, SchoolAi, AiActions, Wizard, WebApp
};
struct AdminMenuItem {
    enum Kind { Item, Separator, Note } kind = Item;
    std::string label{};
    bool enabled = false;
    bool checked = false;
    std::string tooltip{};
    AdminAction action = AdminAction::None;
    AdminPage page = AdminPage::None;
};
struct AdminMenuFacts {
    bool signedIn = false;
    bool offline = false;
    bool webSchool = false;
    bool administrator = false;
    bool mayImportPupils = false; // head, deputy, administrator, add rights or "studentadd"
    bool classHasPupils = false;
    bool noReportSets = false;
    AdminPage page = AdminPage::None;
    bool layoutsOpen = false, styleOpen = false, gdprOpen = false, picturesOpen = false, banksOpen = false;
    bool importOpen = false, emailOpen = false, schoolAiOpen = false, aiActionsOpen = false, wizardOpen = false;
};
std::vector<AdminMenuItem> AdminMenuItems(const AdminMenuFacts& facts);

} // namespace qv

namespace qv {

// The grade rows School details sends: trailing rows that are off, unnamed
// and without values dropped; every row before a used one kept.
std::vector<GradeScale> GradesToSend(std::vector<GradeScale> rows);

// The Classes window's line of a class's teachers: "Teacher: " and the one,
// "Teachers: " and several joined by ", ", or "none (set in Teachers)".
std::string ClassTeachersLine(const std::vector<legacy::User>& users, int32_t form);

// The delete popup's words on the pupils still in a class (n above 0).
std::string PupilsInClassText(int n);

// The banks of this computer (their names in the loaded order) that aren't
// offered: each name once, under its first spelling, sorted without case.
std::vector<std::string> BanksNotOffered(const std::vector<legacy::OfferedBank>& offered,
    const std::vector<std::string>& loaded);

// The record chosen again after a save reloaded its table: the saved one by
// its id when it had one and is still there, else the highest id of those
// with the saved name (a new one is the latest made); 0 for none.
template <class Record>
int32_t SavedRecordId(const std::vector<Record>& records, int32_t savedId, const std::string& name)
{
    int32_t found = 0;
    for (const Record& r : records) {
        if (savedId != 0 && r.id == savedId)
            return r.id;
        if (savedId == 0 && r.name == name && r.id > found)
            found = r.id;
    }
    return found;
}

} // namespace qv
