#include "platform/window_class.h"

#include <X11/Xatom.h>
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

// The window of the class that the process owns, searched as HasClass
// searches; SDL notes each window's process id in _NET_WM_PID.
static Window FindOwnedWindow(Display* display, Window window, const std::string& name, Atom pidAtom, long id,
    int depth)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* value = nullptr;
    bool owned = XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                     &after, &value) == Success
        && value && format == 32 && count == 1 && *reinterpret_cast<long*>(value) == id;
    if (value)
        XFree(value);
    if (owned && HasClass(display, window, name, 0))
        return window;
    if (depth == 0)
        return None;
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    Window found = None;
    if (XQueryTree(display, window, &root, &parent, &children, &n)) {
        for (unsigned i = 0; i < n && found == None; i++)
            found = FindOwnedWindow(display, children[i], name, pidAtom, id, depth - 1);
        if (children)
            XFree(children);
    }
    return found;
}

void BringProgramWindowForward(int32_t processId)
{
    if (processId <= 0)
        return;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    const Window root = DefaultRootWindow(display);
    Window window = FindOwnedWindow(display, root, MainWindowClass(), XInternAtom(display, "_NET_WM_PID", False),
        processId, 3);
    if (window != None) {
        // A window manager is asked to show it, restored, and give it the
        // keyboard; as a task bar asks, which isn't refused as stealing the
        // focus. Without one, the window is raised here.
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = window;
        e.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = 2;
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XMapRaised(display, window);
        XSync(display, False);
    }
    XCloseDisplay(display);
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
