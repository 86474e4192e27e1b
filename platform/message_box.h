// The start-up error box, shown before (or instead of) the main window.
#pragma once
#include <string>

namespace qv::platform {

// An error box with no owner; it returns when the user dismisses it. The text
// also goes to standard error, for a machine with no one to see the box.
void ShowErrorBox(const std::string& caption, const std::string& text);

} // namespace qv::platform
