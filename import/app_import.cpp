// The data-protection windows (the pupil import and attendance have their own files).
#include "app/app.h"

namespace qv {

void App::DrawGdprWindow() {}
void App::DrawGdprImportWindow() {}

void App::GdprExport(bool)
{
    SetStatus(IsAdministrator() ? "The data-protection export isn't in this version of the program yet."
                                : "Only the school's administrator can do that.");
}

void App::OpenGdprImport() { SetStatus("The data-protection import isn't in this version of the program yet."); }

} // namespace qv
