// The administration windows still to come, and the pupil dialog.
#include "app/app.h"
#include "imgui.h"

namespace qv {

void App::DrawSchoolDetails() {}
void App::DrawReportSetsAdmin() {}
void App::DrawClassesAdmin() {}
void App::DrawSubjectsAdmin() {}
void App::DrawBanksAdmin() {}
void App::DrawQuickstartWindow() {}
void App::DrawSupportQuestions() {}
void App::DrawSupportMenu() { ImGui::MenuItem("Support", nullptr, false, false); }

} // namespace qv
