// Line markers and squiggles: lines and glyphs refer to them by number (the
// entry's place in the editor's list plus one).
#pragma once
#include <cstdint>
#include <string>

namespace qv::texteditor {

// Highlights a whole line. Colours are Dear ImGui packed (alpha in the top byte).
struct Marker {
    uint32_t lineNumberColour = 0;
    uint32_t textColour = 0;
    std::string lineNumberTooltip; // none when empty
    std::string textTooltip;
};

enum class SquiggleStyle { wave };

// Underlines a range of glyphs.
struct Squiggle {
    uint32_t colour = 0;
    std::string message; // tooltip; none when empty
    SquiggleStyle style = SquiggleStyle::wave;
};

} // namespace qv::texteditor
