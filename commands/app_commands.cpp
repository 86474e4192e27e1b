// The command registry's application side: the built-in commands and the
// palette. None are registered yet.
#include "app/app.h"

namespace qv {

void App::RegisterCommands() {}
void App::DrawCommandPalette() {}

} // namespace qv
