// The administration windows and the pupil dialog.
#include "app/app.h"
#include "imgui.h"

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
void App::DrawAdminMenu() { ImGui::TextDisabled("Administration isn't in this version of the program yet."); }
void App::DrawSupportMenu() { ImGui::MenuItem("Support", nullptr, false, false); }

} // namespace qv
