// The page fonts of the user-interface thread, which can also hand each page
// font to the user-interface library, so that pages on screen show the faces
// they print with.
#pragma once
#include <vector>

#include "output/font_library.h"

struct ImFont;

namespace qv {

class PageFonts : public render::FontLibrary {
public:
    using FontLibrary::FontLibrary;

    // The user-interface font of a page font (an id out of range is font 0),
    // added to the current context's atlas on first use; null when no font
    // can be loaded. The atlas reads the bytes this library keeps.
    ImFont* ImGuiFont(int font);

private:
    std::vector<ImFont*> uiFonts_;
};

} // namespace qv
