// Fetching what the other teachers have written since the class was loaded:
// the teacher's own changes are saved first, then the report sets and the
// open set's documents and sections are loaded again. At most once a minute.
#include "app/app.h"

#include "core/today.h"

namespace qv {

void App::RefreshReports()
{
    CommitTyping();
    if (!signedIn || offline) {
        SetStatus("Refresh needs the school server.");
        return;
    }
    double now = ReadClock();
    double elapsed = now - refreshTime;
    if (elapsed < 60) {
        SetStatus("Refreshed less than a minute ago: try again in " + std::to_string(static_cast<int>(61 - elapsed))
            + " seconds.");
        return;
    }
    // The minute runs from here, whatever happens next.
    refreshTime = now;
    RunLater([this] {
        SaveThen([this] {
            SetStatus("Fetching everyone's latest reports...");
            ReloadTables({"getreports"}, [this](bool ok) {
                if (!ok) {
                    // A refusal in the server's own words; no answer as such.
                    SetStatus(tableReload.offline || tableReload.message.empty()
                            ? "The school server couldn't be reached."
                            : tableReload.message);
                    return;
                }
                // A set that fails to load says why and leaves the class as
                // it was: this goes on only once it has loaded.
                LoadReportSet(view.report, [this] {
                    RebuildClassLists();
                    ClearUndoForClass();
                    refreshedAt = HourMinute();
                    SetStatus("Up to date at " + refreshedAt + ".");
                });
            });
        });
    });
}

} // namespace qv
