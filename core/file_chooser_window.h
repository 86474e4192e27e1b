// The program's own file chooser drawn with ImGui: the window that fills
// the display while a dialog runs in the program itself.
#pragma once
#include "core/file_chooser.h"

namespace qv::ui {

// Draws chooser for one frame and acts on what the user did. Enter in the
// name field accepts, Escape cancels; the overwrite question takes Y, N and
// Escape. The caller draws frames until chooser.Finished().
void DrawFileChooser(FileChooser& chooser);

// The overwrite question alone, as a window over the display: true once it
// is answered, with replace set.
bool DrawReplaceQuestion(const std::string& question, bool& replace);

// "12 KB" as file lists show sizes; "" for 0 bytes of a folder.
std::string FileSizeText(uintmax_t bytes);

} // namespace qv::ui
