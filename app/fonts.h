// The three interface fonts, loaded once at start-up at 96-DPI sizes. DPI and
// the text-size setting act through the style's font scales, so neither needs
// the fonts reloaded.
#pragma once
#include <string>

#include "imgui.h"

namespace qv {

struct UiFonts {
    ImFont* regular = nullptr;
    ImFont* bold = nullptr; // regular when there is no bold face
    ImFont* mono = nullptr; // regular when there is no monospace face
};

// The interface font size in pixels at 96 DPI, 12 to 32.
extern float uiFontSize;

// The size for a system menu font of this height (Windows' signed pixels; 0
// when unknown): its magnitude, or 12, times 1.33, kept within 12 to 32.
float UiFontSizeForMenuHeight(int height);

// The font files to load; an empty name means that face is missing. The
// icons are built into the program.
struct UiFontFiles {
    std::string regular;
    std::string bold;
    std::string mono;
};

// The files this computer has for the interface.
UiFontFiles FindUiFontFiles();

// Starts FindUiFontFiles on a thread of its own, so that the font library
// reads its configuration while the window opens; LoadUiFonts takes the
// answer.
void StartFindingUiFontFiles();

// Loads the system's fonts at the system menu font's size into the current
// context's atlas. Called once, after the backends started.
void LoadUiFonts(UiFonts& fonts);

// The same with given files and size. A regular face that can't be loaded
// becomes the UI library's built-in font; the icons join regular and bold.
void LoadUiFonts(UiFonts& fonts, const UiFontFiles& files, float size);

} // namespace qv
