#pragma once
#include <string>

namespace qv {

// The local time now in a strftime format (at most 63 bytes long).
std::string LocalTimeText(const char* format);
// Today's local date as "%Y-%m-%d", such as 2026-03-05.
std::string Today();
// The local time now as "HH:MM", such as 09:05.
std::string HourMinute();

} // namespace qv
