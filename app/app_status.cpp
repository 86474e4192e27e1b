// The status bar's message.
#include "app/app.h"

namespace qv {

void App::SetStatus(std::string text)
{
    statusText = std::move(text);
    statusTime = SteadySeconds();
}

} // namespace qv
