/*
 * Turns school records and state flags, passed in as arguments, into fresh forms, menu items,
 * message texts and trimmed or filtered lists. The functions keep no state between calls and touch
 * neither the screen nor the server, so drawing code can call them again each frame.
 * App::DrawAdminMenu draws and acts on what AdminMenuItems returns, App::DrawAdminStatus follows
 * AdminStatusLook, and the Statement banks window fills its right-hand list from BanksNotOffered.
 */
#include "admin/admin_rules.h"

#include <algorithm>
#include <array>
#include <set>

#include "core/text.h"
#include "server/text_helpers.h"

namespace qv {

AdminForm NewAdminForm(AdminPage page, const legacy::School& details, uint64_t generation)
{
    AdminForm form;
    form.page = page;
    form.generation = generation;
    if (page == AdminPage::SchoolDetails) {
        form.details = details;
        form.grades = legacy::ParseFlaggedLines(details.grades);
        // Pads or cuts to ten rows whatever the text held: four parsed rows gain six default ones,
        // twelve lose the last two. GradesToSend drops the blank tail again.
        form.grades.resize(10);
    }
    return form;
}

std::string YearGroupName(int32_t year)
{
    switch (year) {
    case -2: return "Nursery 1";
    case -1: return "Nursery 2";
    case 0: return "Reception";
    default: return "Year " + std::to_string(year);
    }
}

StatusLook AdminStatusLook(const std::string& message, bool busy, std::string& text)
{
    // Matched from the first letter and with case, so "Saved, but the school's data couldn't be
    // loaded again." is plain too, while "It wasn't saved" turns red. A new success message needs
    // its opening words here, and the array size raised, or it shows in red.
    static constexpr std::array<const char*, 8> kNeutral = {"Saved", "Removed", "The logo is in",
        "The class photo is in", "The signature is in", "The tidied signature is in", "The portrait is in", "Sending"};
    text = message;
    for (const char* prefix : kNeutral)
        if (message.starts_with(prefix))
            return StatusLook::Plain;
    // A message wins over busy: "Saving..." appears only once the previous message has been
    // cleared.
    if (!message.empty())
        return StatusLook::Red;
    if (busy) {
        text = "Saving...";
        return StatusLook::Dimmed;
    }
    return StatusLook::Empty;
}

std::string NotReloadedMessage(const std::string& message)
{
    static const std::string kSaved = "Saved.";
    static const std::string kNotReloaded = "Saved, but the school's data couldn't be loaded again.";
    // The full stop is part of the match. "Saved. Two moved." loses its first six characters and
    // becomes the longer sentence plus " Two moved.". For an empty message the min keeps the
    // substr position at 0, since a position past the end would throw.
    if (message.empty() || message.starts_with(kSaved))
        return kNotReloaded + message.substr(std::min(message.size(), kSaved.size()));
    // Makes a second call harmless: the replaced text starts with "Saved," and so slips past the
    // test above, and is returned here unchanged.
    if (message.starts_with(kNotReloaded) || message.ends_with("The school's data couldn't be loaded again."))
        return message;
    return message + " The school's data couldn't be loaded again.";
}

std::vector<AdminMenuItem> AdminMenuItems(const AdminMenuFacts& f)
{
    std::vector<AdminMenuItem> items;
    auto item = [&](const char* label, bool enabled, bool checked, AdminAction action, const char* tooltip = "") {
        AdminMenuItem it;
        it.label = label;
        it.enabled = enabled;
        it.checked = checked;
        it.action = action;
        it.tooltip = tooltip;
        items.push_back(std::move(it));
    };
    auto separator = [&] { items.push_back({AdminMenuItem::Separator}); };

    // Tested before any right is looked at, so a signed-in web school gets this one entry even for
    // its administrator.
    if (f.signedIn && f.webSchool) {
        item("Manage the school in the web app...", true, false, AdminAction::WebApp,
            "Teachers, classes, pupils, layouts, report sets, pictures and the school's details are managed in the web "
            "app for schools on the new platform, by its administrators. Changes there reach this program the next "
            "time you sign in.");
        return items;
    }
    const bool admin = f.administrator;
    struct PageRow {
        const char* label;
        AdminPage page;
    };
    for (PageRow row : {PageRow{"School details", AdminPage::SchoolDetails}, PageRow{"Report sets", AdminPage::ReportSets},
             PageRow{"Classes", AdminPage::Classes}, PageRow{"Teachers", AdminPage::Teachers},
             PageRow{"Pupils", AdminPage::Pupils}, PageRow{"Subjects", AdminPage::Subjects}}) {
        item(row.label, admin, f.page == row.page, AdminAction::Page);
        // item() doesn't set the page, so it is filled in on the entry just pushed; nothing may be
        // pushed between the two calls.
        items.back().page = row.page;
    }
    // Has its own condition instead of admin: a teacher who may add pupils can import while the
    // entries around it are greyed, but only when signed in and online.
    item("Import pupils...", f.signedIn && !f.offline && f.mayImportPupils, f.importOpen, AdminAction::ImportPupils);
    separator();
    item("Layouts", admin, f.layoutsOpen, AdminAction::Layouts);
    item("Fonts, colours and page settings", admin, f.styleOpen, AdminAction::Style);
    if (!admin) {
        separator();
        AdminMenuItem note{AdminMenuItem::Note};
        note.label = f.signedIn ? "Only the school's administrator can change these."
                                : "Sign in to the school to change these.";
        items.push_back(note);
    }
    separator();
    item("GDPR information", admin, f.gdprOpen, AdminAction::Gdpr);
    item("Pictures", admin, f.picturesOpen, AdminAction::Pictures);
    item("Statement banks", admin, f.banksOpen, AdminAction::Banks);
    item("E-Mail Documents...", admin && f.classHasPupils, f.emailOpen, AdminAction::Email,
        "Email each pupil's report to the addresses in their record (a parent's), straight from the school's mail "
        "server.");
    // webSchool can be true here only while signed out, as the signed-in case returned above.
    item("School AI...", admin && !f.webSchool, f.schoolAiOpen, AdminAction::SchoolAi,
        f.webSchool ? "A school on the web platform uses its AI credits: set them up in the web app."
                    : "The school's AI account, which every teacher uses, and how much of the AI each teacher may use.");
    item("AI actions", admin, f.aiActionsOpen, AdminAction::AiActions);
    item(f.noReportSets ? "Quickstart wizard" : "New set of reports wizard", admin, f.wizardOpen, AdminAction::Wizard);
    return items;
}

} // namespace qv

namespace qv {

std::vector<GradeScale> GradesToSend(std::vector<GradeScale> rows)
{
    // Stops at the last row in use, so gaps before it survive and later grades keep their
    // positions: used, blank, used, blank, blank gives three rows. A row that is off but still has
    // a name or values counts as used, and an all-blank list comes back empty.
    while (!rows.empty() && !rows.back().on && rows.back().name.empty() && rows.back().values.empty())
        rows.pop_back();
    return rows;
}

std::string ClassTeachersLine(const std::vector<legacy::User>& users, int32_t form)
{
    std::string names;
    for (const legacy::User& user : users) {
        // Form 0 matches nobody, not even users whose own form_id is 0, so the line then says
        // "none".
        if (user.form_id != form || form == 0)
            continue;
        if (!names.empty())
            names += ", ";
        names += user.fullname.empty() ? user.login : user.fullname;
    }
    if (names.empty())
        names = "none (set in Teachers)";
    std::string line = names.find(',') != std::string::npos ? "Teachers: " : "Teacher: ";
    line += names;
    return line;
}

std::string PupilsInClassText(int n)
{
    std::string text = std::to_string(n);
    text += n == 1 ? " pupil is" : " pupils are";
    text += " in this class: move them to another class first, or hide it.";
    return text;
}

} // namespace qv

namespace qv {

std::vector<std::string> BanksNotOffered(const std::vector<legacy::OfferedBank>& offered,
    const std::vector<std::string>& loaded)
{
    std::set<std::string> seen;
    for (const legacy::OfferedBank& bank : offered)
        seen.insert(ToLower(bank.name));
    std::vector<std::string> names;
    // One set does both jobs: insert fails for a name already offered and for one already taken
    // from this list. With "Maths" offered and "maths", "Art", "ART" loaded, only "Art" is kept.
    for (const std::string& name : loaded)
        if (seen.insert(ToLower(name)).second)
            names.push_back(name);
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return legacy::LessNoCase(a, b); });
    return names;
}

} // namespace qv
