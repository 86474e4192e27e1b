// The close request: save, then close at once or once the sections are sent.
#include "app/app.h"

#include "platform/host.h"

namespace qv {

bool App::RequestClose()
{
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

} // namespace qv
