// The dock space between the toolbar and the status bar, which holds the
// report editor's panels; until it comes the space is empty.
#include "app/app.h"

namespace qv {

void App::DrawDockSpace() {}

} // namespace qv
