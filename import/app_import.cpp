// The attendance and data-protection windows (the pupil import has its own files).
#include "app/app.h"

namespace qv {

void App::DrawAttendanceWindow() {}
void App::DrawGdprWindow() {}
void App::DrawGdprImportWindow() {}

void App::GdprExport(bool)
{
    SetStatus(IsAdministrator() ? "The data-protection export isn't in this version of the program yet."
                                : "Only the school's administrator can do that.");
}

void App::OpenGdprImport() { SetStatus("The data-protection import isn't in this version of the program yet."); }

// The Assessments view's "Import..." hands over here at the next frame.
void App::ImportAssessments()
{
    RunLater([this] { SetStatus("The assessments import isn't in this version of the program yet."); });
}

void App::OpenAttendance()
{
    if (!signedIn)
        SetStatus("Attendance is kept on the school server: sign in to the school.");
    else if (view.past)
        SetStatus("Attendance can only be changed for the current report set.");
    else
        attendance.open = true;
}

} // namespace qv
