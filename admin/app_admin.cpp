// The Support menu, still to come.
#include "app/app.h"
#include "imgui.h"

namespace qv {

void App::DrawSupportQuestions() {}
void App::DrawSupportMenu() { ImGui::MenuItem("Support", nullptr, false, false); }

} // namespace qv
