// Keys as scripts read them, at this moment rather than through events.
#pragma once

namespace qv::platform {

// True only while the key (a Windows virtual-key code: 'A', VK_SPACE,
// VK_LBUTTON ...) is down and a window of this program is in front, so keys
// pressed for another program are never seen.
bool KeyDownInOwnWindow(int virtualKey);

} // namespace qv::platform
