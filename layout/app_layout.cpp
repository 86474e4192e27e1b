// The layout windows and the layout library's daily check.
#include "app/app.h"
#include "core/text.h"

namespace qv {

// The school's own account, signed in and online.
bool App::IsAdministrator() const
{
    return signedIn && !offline && !credentials.login.empty()
        && ToLower(credentials.login) == ToLower(credentials.licence);
}

void App::CheckLayoutLibrary(bool) {}
void App::DrawLayoutsWindow() {}
void App::DrawLayoutEditor() {}
void App::DrawStyleWindow() {}
void App::DrawLayoutLibrary() {}

} // namespace qv
