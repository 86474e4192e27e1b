#include "platform/message_box.h"
#include <SDL.h>
#include <cstdio>

namespace qv::platform {

void ShowErrorBox(const std::string& caption, const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    // Without a display SDL says so and returns; standard error has the text.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr);
}

} // namespace qv::platform
