#include "platform/window_class.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

namespace qv::platform {

// The window or, a level or two down (a window manager's frames hold the
// program's own window), one of its children has the class.
static bool HasClass(Display* display, Window window, const std::string& name, int depth)
{
    XClassHint hint{};
    if (XGetClassHint(display, window, &hint)) {
        bool match = hint.res_class && name == hint.res_class;
        if (hint.res_name)
            XFree(hint.res_name);
        if (hint.res_class)
            XFree(hint.res_class);
        if (match)
            return true;
    }
    if (depth == 0)
        return false;
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    bool found = false;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; i++)
            found = HasClass(display, children[i], name, depth - 1);
        if (children)
            XFree(children);
    }
    return found;
}

bool ProgramWindowExists()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    bool found = HasClass(display, DefaultRootWindow(display), MainWindowClass(), 3);
    XCloseDisplay(display);
    return found;
}

} // namespace qv::platform
