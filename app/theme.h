// The interface style: sizes, a light or dark palette and one accent colour,
// rebuilt whenever the desktop's colours, the DPI or the theme settings change.
#pragma once
#include <cstdint>

#include "imgui.h"

namespace qv {

inline constexpr int kProductAccent = 0x005FB8; // 0xRRGGBB

// The accent colour as drawn (lightened for dark, darkened for light), alpha 1.
extern ImVec4 accentColour;
// The current style is dark. Windows that draw their own colours choose by it.
extern bool uiDark;

// The accent colour of 0xRRGGBB as drawn in a dark or light style.
ImVec4 AccentAsDrawn(uint32_t rgb, bool dark);

// theme: 0 follow the desktop, 1 light, 2 dark. accent: 0 defaultAccent,
// 1 the desktop's accent (defaultAccent when it has none). Replaces the
// current context's style and the dock layer's (dock::GetStyle, scaled the
// same); the result is whether it is dark.
bool ApplyUiStyle(int theme, int accent, int defaultAccent, float dpiScale, float uiScale);

// A style colour as 0xRRGGBB, each channel round(x * 255).
int PackRgb(const ImVec4& colour);

} // namespace qv
