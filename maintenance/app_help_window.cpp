#include "app/app.h"

namespace qv {

void App::ShowContextHelp() {}
void App::ShowHelp(const std::string&) {}
void App::DrawHelpWindow() {}
void App::DrawHelpButtons() {}

} // namespace qv
