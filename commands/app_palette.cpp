// The command palette. Not drawn yet.
#include "app/app.h"

namespace qv {

void App::DrawCommandPalette() {}

} // namespace qv
