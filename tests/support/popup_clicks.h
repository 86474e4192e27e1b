// Clicking the buttons of a popup as a teacher would, with the mouse, on a
// UI that runs its frames without a screen.
#pragma once
#include <cstddef>
#include <functional>
#include <vector>

namespace qv::test {

// The popup (a window of that name) showed in the last frame.
bool PopupShows(const char* title);
// Clicks button `index` of the popup's last row, whose buttons are `widths`
// wide (at scale 1), running frames with frame; false when it isn't shown.
bool ClickPopupButton(const char* title, size_t index, const std::vector<float>& widths,
    const std::function<void()>& frame);

} // namespace qv::test
