// The output windows still to come.
#include "app/app.h"

namespace qv {

void App::DrawPreview() {}
void App::DrawBookletPopup() {}
void App::DrawPagesToPrint() {}
void App::DrawEmailWindow() {}
void App::DrawSignatureTidy() {}

} // namespace qv
