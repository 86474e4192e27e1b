// The close request: save, then close at once or once the sections are sent
// or kept, asking first when closing would lose them; and the end of the
// desktop's session, which can't wait for either.
#include "app/app.h"

#include "platform/host.h"

namespace qv {

bool App::RequestClose()
{
    CommitTyping(); // the run being typed is an undo step of its own, kept with the others
    SaveSettings();
    SaveKeptUndo();
    if (closeNow)
        return true;
    if (!HasUnsavedSections() && !saving)
        return CloseUnlessUnkept(); // changes of other classes may be in memory alone
    if (closingSave) {
        // One save before closing is enough; the close dialog offers the rest.
        closeAskedAgain = true;
        return false;
    }
    closingSave = true;
    closingSaveStart = SteadySeconds();
    SetStatus("Saving before closing...");
    SaveThen(
        [this] {
            if (!CloseUnlessUnkept())
                return;
            closeNow = true;
            if (host)
                host->RequestClose();
        },
        true);
    return false;
}

bool App::CloseUnlessUnkept()
{
    if (KeepUnkeptChanges())
        return true;
    closingSave = true;
    closeAskedAgain = true; // asked at once: there's nothing to wait for but room
    closeWhenKept = true;
    return false;
}

int App::ExitCode() const
{
    return HasUnkeptChanges() ? 1 : 0;
}

void App::CloseForSessionEnd()
{
    CommitTyping();
    SaveSettings();
    SaveKeptUndo();
    // Nothing is sent now: a reply may never come, and the desktop ends the
    // program a few seconds after asking. What isn't saved waits here.
    RebuildPending();
    WaitForOfflineCopy(); // a write under way is on disk before the desktop ends the process
    afterSave.clear();
    showNotSaved = false;
    closeAskedAgain = false;
    closeNow = true;
}

} // namespace qv
