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

} // namespace qv
