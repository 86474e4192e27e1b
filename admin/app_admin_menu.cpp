// The Admin menu: the administration pages and the administrator's other
// windows, or, for a school on the web platform, only the way to its web app.
#include "app/app.h"

#include "admin/admin_rules.h"
#include "ai/actions.h"
#include "core/product.h"
#include "core/widgets.h"
#include "imgui.h"
#include "platform/shell.h"

namespace qv {

// Replaces the whole form, so unsaved edits go even when the same page is chosen again. The new
// generation is worked out from the old form before the assignment overwrites it.
void App::OpenAdminPage(AdminPage page)
{
    admin = NewAdminForm(page, schoolData.details, admin.generation + 1);
}

void App::OpenPicturesAdmin()
{
    // Only a closed window starts afresh; choosing the entry while it is open keeps the selection
    // and the form.
    if (!picturesAdmin.open) {
        // Called while the state still holds the loaded bytes and texture, which the assignment
        // below overwrites.
        ForgetLoadedPicture();
        // Carried across the reset, which would otherwise put the count back to 0 and let a reply
        // to an earlier state pass for a current one.
        const uint64_t generation = picturesAdmin.generation + 1;
        picturesAdmin = PicturesAdminState();
        picturesAdmin.generation = generation;
    }
    picturesAdmin.open = true;
}

void App::DrawAdminMenu()
{
    AdminMenuFacts facts;
    facts.signedIn = signedIn;
    facts.offline = offline;
    facts.webSchool = webSchool;
    facts.administrator = IsAdministrator();
    facts.mayImportPupils = IsHeadOrAdministrator() || (teacher.students & 1) != 0 || SchoolFlag("studentadd");
    facts.classHasPupils = !view.pupils.empty();
    facts.noReportSets = schoolData.reports.empty();
    facts.page = admin.page;
    facts.layoutsOpen = layoutsWindow.open;
    facts.styleOpen = styleWindow.open;
    facts.gdprOpen = gdpr.open;
    facts.picturesOpen = picturesAdmin.open;
    facts.banksOpen = banksAdmin.open;
    facts.importOpen = pupilImport.open;
    facts.emailOpen = email.open;
    facts.schoolAiOpen = schoolAiWindow.open;
    facts.aiActionsOpen = aiActionsForm.open;
    facts.wizardOpen = quickstart.open;

    // The items are built once from the copied facts, so an action that opens a window during the
    // loop doesn't alter the entries still to be drawn; the next draw shows the change.
    for (const AdminMenuItem& item : AdminMenuItems(facts)) {
        if (item.kind == AdminMenuItem::Separator) {
            ImGui::Separator();
            continue;
        }
        if (item.kind == AdminMenuItem::Note) {
            ImGui::TextDisabled("%s", item.label.c_str());
            continue;
        }
        const bool chosen = ui::IconMenuItem(nullptr, item.label.c_str(), nullptr, item.checked, item.enabled);
        // Comes before the test of chosen, or the tooltip would be skipped on every frame without
        // a click.
        if (!item.tooltip.empty())
            ui::Tooltip(item.tooltip.c_str());
        if (!chosen)
            continue;
        switch (item.action) {
        case AdminAction::Page: OpenAdminPage(item.page); break;
        case AdminAction::ImportPupils: OpenPupilImport(); break;
        case AdminAction::Layouts:
            layoutsWindow.message.clear();
            layoutsWindow.open = true;
            break;
        case AdminAction::Style: OpenSchoolStyle(); break;
        case AdminAction::Gdpr: OpenGdprWindow(false); break;
        case AdminAction::Pictures: OpenPicturesAdmin(); break;
        case AdminAction::Banks:
            // Choosing the entry with the window already open keeps the moves not yet saved;
            // otherwise the copy starts again from the school's text.
            if (!banksAdmin.open) {
                banksAdmin = BanksAdminState();
                banksAdmin.edited = schoolData.details.banks;
            }
            banksAdmin.open = true;
            break;
        case AdminAction::Email: OpenEmailWindow(); break;
        case AdminAction::SchoolAi:
            schoolAiWindow.open = true;
            schoolAiWindow.loaded = false;
            break;
        case AdminAction::AiActions:
            // Unlike the banks, this form is read again from the school's text each time, even
            // when it is already open, so edits in it are dropped.
            aiActionsForm = AiActionsForm();
            aiActionsForm.actions = ai::ParseActions(schoolData.details.actions);
            aiActionsForm.open = true;
            break;
        case AdminAction::Wizard: OpenQuickstart(); break;
        case AdminAction::WebApp: platform::OpenWithShell(kSchoolWebApp); break;
        case AdminAction::None: break;
        }
    }
}

} // namespace qv
