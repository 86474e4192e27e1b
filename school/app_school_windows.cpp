// Signing out closes every window that holds the school's or one teacher's
// data, and with them every flag that waits on the school server: the
// stopped client never answers, and the next teacher to sign in on this
// computer must find nothing of the last one's and nothing left busy.
#include "app/app.h"

namespace qv {

void App::CloseSchoolWindows()
{
    if (host) {
        for (ImTextureID* texture :
             {&picturesAdmin.loadedTexture, &signatureTidy.previewTexture, &signatureTidy.resultTexture})
            if (*texture != ImTextureID_Invalid)
                host->ReleaseTexture(*texture);
    }
    // Administration: a fresh form, numbered on so that nothing meant for
    // the old one could touch it.
    const uint64_t generation = admin.generation + 1;
    admin = AdminForm();
    admin.generation = generation;
    const uint64_t picturesGeneration = picturesAdmin.generation + 1;
    picturesAdmin = PicturesAdminState();
    picturesAdmin.generation = picturesGeneration;
    banksAdmin = BanksAdminState();
    quickstart = QuickstartState();
    pupilDialog = PupilDialogState();
    pupilForm = ReportPupil();
    tableReload = TableReload();
    support = SupportState();
    // Imports and data protection
    gdpr = GdprState();
    gdprImport = GdprImportState();
    csvWizard = CsvWizard();
    pupilImport = PupilImport();
    // Layouts, styles and Word templates
    wordTemplate = WordTemplateWindow();
    layoutImport = LayoutImportState();
    styleWindow = StyleWindowState();
    layoutLibrary.open = false; // the library's files are this computer's, not the school's
    layoutChange = LayoutChange();
    // Pictures and signatures
    signatureTidy = SignatureTidyState();
    // E-mail: a run under way finishes on its own; the window and what it
    // showed of the pupils go.
    email.open = false;
    email.showResults = false;
    email.lastResults.clear();
    email.log.clear();
    email.notice.clear();
    // The teacher's own local history
    history = HistoryWindowState();
}

} // namespace qv
