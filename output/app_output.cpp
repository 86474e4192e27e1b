// The output windows still to come.
#include "app/app.h"

namespace qv {

void App::DrawSignatureTidy() {}

} // namespace qv
