// The map of the program's controls on screen, which tutorials find them by.
#pragma once
#include <string>

#include "imgui.h"

namespace qv::tutorial {

// While the map is being recorded, an area drawn by hand (not an item of the
// interface) becomes a named control; a name without "/" takes the current
// window's shown name in front. Nothing otherwise.
void RecordArea(const std::string& name, ImVec2 min, ImVec2 max);

} // namespace qv::tutorial
