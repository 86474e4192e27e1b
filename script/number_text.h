// How numbers become text: the one rule scripts and the command registry
// share for settings, and the rule Luau's own tostring follows.
#pragma once
#include <string>

namespace qv::script {

// "%.0f" for whole numbers below 1e15 in size, else "%.17g": 3 -> "3",
// 0.25 -> "0.25", 0.1 -> "0.10000000000000001", 1e15 -> "1000000000000000".
std::string NumberText(double x);

// Luau's tostring of a number: the shortest digits that read back the same,
// written plainly for decimal exponents from -6 to 20 and as d.ddde+XX
// otherwise; "inf", "-inf", "nan".
std::string LuauNumberText(double x);

} // namespace qv::script
