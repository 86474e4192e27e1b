// Where the interface's font files are on this computer. Names follow the
// Windows fonts folder; other systems answer with the nearest installed face.
#pragma once
#include <string>
#include <vector>

namespace qv::platform {

// The interface face, regular or bold, as a UTF-8 path; "" when there is none.
// Bold falls back to the regular faces.
std::string UiFontFile(bool bold);

// The first of the font files that exists: absolute names as given, others
// among the installed fonts. "" when none does.
std::string FindFontFile(const std::vector<std::string>& names);

// The system menu font's height in pixels at 96 DPI, signed the Windows way
// (negative for a character height); 0 when the system doesn't say.
int MenuFontHeight();

} // namespace qv::platform
