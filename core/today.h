#pragma once
#include <string>

namespace qv {

// Today's local date as "%Y-%m-%d", such as 2026-03-05.
std::string Today();

} // namespace qv
