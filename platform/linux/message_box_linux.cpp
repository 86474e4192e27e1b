#include "platform/message_box.h"
#include <SDL.h>
#include <cstdio>
#include <cstdlib>

namespace qv::platform {

void ShowErrorBox(const std::string& caption, const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    // Without a display SDL says so and returns; standard error has the text.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr);
}

std::string NoDisplayReason()
{
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    if (set("DISPLAY") || set("WAYLAND_DISPLAY"))
        return "";
    return "There's no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set).";
}

} // namespace qv::platform
