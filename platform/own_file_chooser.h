// The program's own file chooser and overwrite question, drawn in its window
// through platform/modal_frames.h, for desktops with no chooser to offer.
#pragma once
#include <string>

#include "core/file_chooser.h"

namespace qv::platform {

// The chosen path in UTF-8; "" when cancelled, or when there is no window
// to draw in.
std::string RunOwnFileChooser(ui::ChooserRequest request);

// Asks the overwrite question; true only when the user says to replace.
bool AskToReplace(const std::string& question);

} // namespace qv::platform
