// A click on a pupil in the Pupils pane or the multi-pupil report window.
#include "app/app.h"
#include "editor/pupil_click.h"

namespace qv {

void App::ClickPupil(int row, bool ctrl, bool shift)
{
    editor::PupilChoice choice{selectedPupils, pupilAnchor, pupil};
    int next = editor::ApplyPupilClick(PupilOrder(), static_cast<int>(view.pupils.size()), choice, row, ctrl, shift);
    pupilAnchor = choice.anchor;
    if (next >= 0)
        SelectPupil(next);
    // After SelectPupil, which empties a choice that leaves the new pupil out:
    // a Shift+click whose anchor is no longer shown keeps the choice as it was.
    selectedPupils = std::move(choice.chosen);
}

} // namespace qv
