// The command palette's state held by the application object.
#pragma once
#include <string>
#include <vector>

namespace qv {

struct PaletteState {
    bool open = false;
    float width = -1.0f;  // remembered size, -1 until set
    float height = -1.0f;
    std::vector<int> list;
    int selected = 0;
    std::string filter;
};

} // namespace qv
