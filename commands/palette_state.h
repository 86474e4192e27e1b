// The command palette's state held by the application object.
#pragma once
#include <array>
#include <map>
#include <string>

namespace qv {

struct PaletteState {
    bool open = false;
    float x = -1.0f; // the window's last position, for this run only; x below 0: not placed yet
    float y = -1.0f;
    std::array<char, 96> filter{};
    int selected = 0;                          // the highlighted row of the matches
    std::map<std::string, std::string> values; // typed into the form; only non-empty values stay
    std::string result;                        // the message of the last run
    bool shown = false;    // drawn in the last frame: the next frame isn't its first
    bool refocus = false;  // the filter box takes the keyboard again
};

} // namespace qv
