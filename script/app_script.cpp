// Scripting as the frame sees it: the engine, its events and windows.
#include "app/app.h"

namespace qv {

void App::InitScripting() {}
void App::DispatchScriptEvents() {}
void App::DrawScriptConsole() {}
void App::DrawPluginPanels() {}
void App::DrawPluginsWindow() {}

} // namespace qv
