// Tutorials and videos: the per-frame steps and their bars and windows.
#include "app/app.h"
#include "imgui.h"

namespace qv {

void App::TutorialInput(void*, TakenInput, float, float, int) {}
void App::StepTutorial() {}
void App::StepTutorialPresenter() {}
void App::DumpControls() {}
void App::RecordTutorialInput() {}
void App::StepFollowAlong() {}
void App::CaptureVideoFrame() {}
void App::DrawTutorialForeground(ImDrawData*) {}
void App::DrawTutorialBar() {}
void App::DrawFollowBar() {}
void App::DrawRecorderBar() {}
void App::DrawVideoCards() {}
void App::DrawMakeVideoWindow() {}
void App::DrawWatchTutorialWindow() {}
void App::DrawTutorialsMenu() { ImGui::TextDisabled("Tutorials aren't in this version of the program yet."); }

} // namespace qv
