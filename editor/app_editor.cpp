// The report editor's panes and windows, typing, banks and dictionaries.
// Until they are filled, the docked panels are empty windows in their places.
#include "app/app.h"
#include "core/widgets.h"

namespace qv {

void App::DrawSpellchecker() {}
void App::DownloadDictionaries(bool) {}

} // namespace qv
