// The "AI" menu of a section and the AI button's left click, in their least
// form: AI writing comes in a later version, and the menu says so.
#include "app/app.h"
#include "imgui.h"

namespace qv {

namespace {
constexpr const char* kNotYet = "AI writing isn't in this version of the program yet.";
}

void App::DrawAiMenu()
{
    ImGui::TextDisabled("%s", kNotYet);
}

void App::AiRewriteToFitAttainment()
{
    CommitTyping();
    SetStatus(kNotYet);
}

} // namespace qv
