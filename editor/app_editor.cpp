// The report editor's panes and windows, typing, banks and dictionaries.
// Until they are filled, the docked panels are empty windows in their places.
#include "app/app.h"
#include "core/widgets.h"

namespace qv {

void App::DrawHistoryWindow() {}
void App::OpenHistoryWindow(int32_t, int32_t, int32_t)
{
    SetStatus("The history kept on this computer isn't in this version of the program yet.");
}

} // namespace qv
