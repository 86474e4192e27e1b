// The desktop's scale on X: desktops set the resource Xft.dpi when the user
// scales the screen (the monitor's physical size says nothing about that).
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <cstdlib>
#include <cstring>
#include "platform/linux/sdl_host.h"

namespace qv {

float DesktopScale()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 1.0f;
    float scale = 1.0f;
    if (const char* resources = XResourceManagerString(display)) {
        XrmInitialize();
        if (XrmDatabase db = XrmGetStringDatabase(resources)) {
            char* type = nullptr;
            XrmValue value{};
            if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && type
                && std::strcmp(type, "String") == 0 && value.addr) {
                double dpi = std::strtod(value.addr, nullptr);
                if (dpi >= 48 && dpi <= 960)
                    scale = float(dpi / 96.0);
            }
            XrmDestroyDatabase(db);
        }
    }
    XCloseDisplay(display);
    return scale;
}

} // namespace qv
