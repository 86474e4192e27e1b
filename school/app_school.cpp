// Sign-in, saving and the dialogs around them, as the application object
// runs them. Until the school server is reached nothing is sent: a call
// waiting for the saves runs at the next frame.
#include "app/app.h"

namespace qv {

void App::LogIn() {}
void App::DrawSignIn() {}
void App::SaveNext() {}
// Report sets are loaded with the sign-in, which can't reach a school yet.
void App::LoadReportSet(int32_t, std::function<void()>) {}

void App::SaveThen(std::function<void()> then)
{
    RunLater(std::move(then));
}

bool App::HasUnsavedSections() const
{
    // The demonstration school and past report sets are never saved.
    if (!signedIn || view.past)
        return false;
    for (const ReportRow& row : view.rows)
        for (const Section& s : row.sections)
            if (s.IsDirty())
                return true;
    return false;
}

void App::DrawConflictDialog() {}
void App::DrawNotSavedDialog() {}
void App::DrawCloseDialog() {}

} // namespace qv
