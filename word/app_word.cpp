// The Word-template window.
#include "app/app.h"

namespace qv {

void App::DrawWordTemplateWindow() {}

} // namespace qv
