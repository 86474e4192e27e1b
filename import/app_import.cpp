// The import, attendance and data-protection windows.
#include "app/app.h"

namespace qv {

void App::DrawAttendanceWindow() {}
void App::DrawImportPupils() {}
void App::DrawCsvWizard() {}
void App::DrawGdprWindow() {}
void App::DrawGdprImportWindow() {}

} // namespace qv
