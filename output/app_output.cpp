// The output windows still to come.
#include "app/app.h"
#include "imgui.h"
#include "platform/host.h"

namespace qv {

void App::DrawPreview() {}
void App::DrawBookletPopup() {}
void App::DrawPagesToPrint() {}
void App::DrawSignatureTidy() {}
// Until printing comes the toolbar's menus say so.
void App::DrawPrintMenu() { ImGui::TextDisabled("Printing isn't in this version of the program yet."); }
void App::DrawPdfMenu() { ImGui::TextDisabled("PDFs aren't in this version of the program yet."); }

} // namespace qv
