// The desktop's own file dialogs, in the order Linux tries them: the
// freedesktop file-chooser portal, then zenity, then kdialog. Each gives
// nullopt when it can't run here (the next is then tried), "" when the user
// cancelled, or the chosen path in UTF-8. Saving may give a name without the
// extension; the caller adds it.
#pragma once
#include <optional>
#include <string>

#include "core/file_chooser.h"

namespace qv::platform {

std::optional<std::string> PortalDialog(const ui::ChooserRequest& request);
std::optional<std::string> ZenityDialog(const ui::ChooserRequest& request);
std::optional<std::string> KdialogDialog(const ui::ChooserRequest& request);

// What the user sees in the program's window while a desktop dialog is open.
inline constexpr const char* kDesktopDialogNote = "Choose in the dialog that opened.";

} // namespace qv::platform
