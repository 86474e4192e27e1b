// The close request: save, then close at once or once the sections are sent;
// and the end of the desktop's session, which can't wait for either.
#include "app/app.h"

#include "platform/host.h"

namespace qv {

bool App::RequestClose()
{
    CommitTyping(); // the run being typed is an undo step of its own, kept with the others
    SaveSettings();
    SaveKeptUndo();
    if (closeNow || (!HasUnsavedSections() && !saving))
        return true;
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
            closeNow = true;
            if (host)
                host->RequestClose();
        },
        true);
    return false;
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
