// Searching text for what the user typed in a filter box.
#pragma once
#include <string>

namespace qv {

// part occurs in text, ASCII letters folded (other bytes compare as they
// are); true for a null or empty part.
bool ContainsNoCase(const std::string& text, const char* part);

} // namespace qv
