// The main window's toolbar, status bar, shortcuts, dock space and About
// box; until they come the signed-in window is empty.
#include "app/app.h"

namespace qv {

void App::DrawToolbar() {}
void App::DrawStatusBar() {}
void App::HandleShortcuts() {}
void App::DrawDockSpace() {}
void App::DrawAbout() {}

} // namespace qv
