// The status bar's message.
#include "app/app.h"

namespace qv {

void App::SetStatus(std::string text)
{
    statusText = std::move(text);
    statusTime = SteadySeconds();
    statusKept = false;
}

void App::KeepStatus(std::string text)
{
    SetStatus(std::move(text));
    statusKept = true;
}

} // namespace qv
