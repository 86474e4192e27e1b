// The administration windows and the pupil dialog.
#include "app/app.h"

namespace qv {

void App::DrawSchoolDetails() {}
void App::DrawReportSetsAdmin() {}
void App::DrawClassesAdmin() {}
void App::DrawSubjectsAdmin() {}
void App::DrawTeachersAdmin() {}
void App::DrawPupilsAdmin() {}
void App::DrawPicturesAdmin() {}
void App::DrawBanksAdmin() {}
void App::DrawQuickstartWindow() {}
void App::DrawPupilDialog() {}
void App::DrawSupportQuestions() {}

// No table is fetched until the school server is reached: the caller hears
// that nothing arrived.
void App::ReloadTables(std::vector<std::string>, std::function<void(bool)> then)
{
    then(false);
}

} // namespace qv
