// Crash reports as the frame sees them, until they are built.
#include "app/app.h"

namespace qv {

void App::DrawCrashReportsMenu() {}
void App::DrawCrashReportPopup() {}

} // namespace qv
