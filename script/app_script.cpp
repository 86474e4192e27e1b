// Scripting as the frame sees it: the engine, its events and windows.
#include "app/app.h"
#include "imgui.h"

namespace qv {

void App::InitScripting() {}
void App::DispatchScriptEvents() {}
void App::DrawScriptConsole() {}
void App::DrawPluginPanels() {}
void App::DrawPluginsWindow() {}
void App::DrawScriptsMenu() { ImGui::TextDisabled("Scripts aren't in this version of the program yet."); }
void App::DrawPluginsMenu() {}
float App::DrawRunningScripts(bool) { return 0; }

} // namespace qv
