// The administration windows still to come, and the pupil dialog.
#include "app/app.h"
#include "imgui.h"

namespace qv {

void App::DrawTeachersAdmin() {}
void App::DrawPupilsAdmin() {}
void App::DrawPupilDialog() {}
void App::DrawSupportQuestions() {}
void App::DrawSupportMenu() { ImGui::MenuItem("Support", nullptr, false, false); }

} // namespace qv
