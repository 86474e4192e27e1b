// The desktop's own "open" action, for a web page, a mail address or a file.
#pragma once
#include <string>

namespace qv::platform {

// Hands target (UTF-8: an address such as "https://..." or "mailto:...", or
// a path) to the desktop, which opens it in the program the user chose for
// it. Never waits for that program; false when it couldn't be handed over.
bool OpenWithShell(const std::string& target);

} // namespace qv::platform
