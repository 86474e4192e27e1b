#include "tutorial/controls_map.h"

namespace qv::tutorial {

// The map isn't recorded in this version of the program, so no area is kept.
void RecordArea(const std::string&, ImVec2, ImVec2) {}

} // namespace qv::tutorial
