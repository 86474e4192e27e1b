/*
 * Runs programs against a virtual X server of the test's own: starts Xvfb and the program as child
 * processes, finds windows by title, feeds them input and reads back their size and pixels. The X
 * helpers open a connection by display name and close it before they return, so a caller carries
 * just that name and a window id from call to call; PlainWindow alone holds its connection. Input
 * mostly goes through XTest as if from real devices, while SendKey and SendClose send events
 * straight to a window. Waiting is done by polling against a deadline taken from Now().
 */
#include "x_session.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

// POSIX leaves it to the program to declare this; Child::Start reads the inherited environment
// from it.
extern char** environ;

namespace qvtest {

// A window can go between listing it and asking about it (the program
// replaces its windows as it starts): the call fails, and the test goes on
// to report it, instead of Xlib ending the test process with the program
// left running.
static int IgnoreXError(::Display*, XErrorEvent*) { return 0; }
// Initialising this constant is what installs the handler, before main runs and for the whole
// process. It covers errors the server reports for a request; a lost connection goes to Xlib's
// separate I/O error handler, which still ends the process.
static const auto kXErrorsHandled = XSetErrorHandler(IgnoreXError);

// Seconds on the steady clock, so a change of the system time neither stretches nor cuts a wait.
// Only the difference between two values means anything.
static double Now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Forks Xvfb, then blocks until it reports its display number through a pipe, so that clients can
// connect as soon as this returns true.
bool XScreen::Start(int width, int height)
{
    const std::string size = std::to_string(width) + "x" + std::to_string(height) + "x24";
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    pid = fork();
    if (pid == 0) {
        // The write end stays open across exec, and Xvfb is told its number with -displayfd.
        close(fds[0]);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 1);
        dup2(null, 2);
        std::string fd = std::to_string(fds[1]);
        // With -noreset the server keeps its state when the last client leaves, which happens
        // often here as the helpers connect and disconnect call by call.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", size.c_str(),
            "-nolisten", "tcp", "-noreset", (char*)nullptr);
        // Reached only when exec failed. _exit skips the exit handlers and the stdio buffers
        // copied from the test process; the pipe then closes and the parent reads end of file.
        _exit(127);
    }
    // Without this the parent would itself hold a write end, and an Xvfb that died early would not
    // show as end of file: poll would sit out its full time.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return false;
    }
    // Xvfb writes its display number when it is ready for clients.
    std::string number;
    // Up to 15 seconds for each byte. The loop ends at the newline, end of file, an error or the
    // time-out: "99" and a newline give ":99", and nothing at all counts as a failed start.
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (poll(&p, 1, 15000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty()) {
        Stop();
        return false;
    }
    display = ":" + number;
    return true;
}

// Waits for Xvfb to be gone, so no zombie is left. With pid back at -1 a second call does nothing,
// which lets the destructor follow an explicit Stop.
void XScreen::Stop()
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    pid = -1;
}

// The UTF-8 _NET_WM_NAME comes first, then the older WM_NAME; the title is empty when the window
// has neither or is gone.
static std::string WindowTitle(::Display* d, Window w)
{
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string title;
    // The length is counted in 32-bit units, so 1024 reads at most 4096 bytes of title.
    if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success
        && data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
        return title;
    }
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

// The shown children of the root, bottom first.
static std::vector<unsigned long> ShownTopLevel(::Display* d)
{
    std::vector<unsigned long> windows;
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    // XQueryTree lists children in stacking order, which gives the callers their bottom-to-top
    // order. Only direct children of the root are seen, so a window inside another one's frame
    // would not be found.
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; i++) {
            XWindowAttributes a;
            // A window destroyed since the listing makes this call return 0 and is left out.
            if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable)
                windows.push_back(children[i]);
        }
        if (children)
            XFree(children);
    }
    return windows;
}

std::vector<unsigned long> StackingOrder(const std::string& display)
{
    ::Display* d = XOpenDisplay(display.c_str());
    if (!d)
        return {};
    std::vector<unsigned long> windows = ShownTopLevel(d);
    XCloseDisplay(d);
    return windows;
}

std::vector<unsigned long> FindWindows(const std::string& display, const std::string& title)
{
    ::Display* d = XOpenDisplay(display.c_str());
    if (!d)
        return {};
    std::vector<unsigned long> found;
    for (unsigned long w : ShownTopLevel(d)) {
        // The title grows (" - Demonstration school - ...") once a school
        // is open, which may be before the window is first seen.
        std::string name = WindowTitle(d, w);
        // For the title "App" both "App" and "App - School" match, but "App settings" does not.
        if (name == title || name.starts_with(title + " - "))
            found.push_back(w);
    }
    XCloseDisplay(d);
    return found;
}

// The bottommost match when there are several. 0 can stand for none because X gives no window that
// id.
unsigned long FindWindow(const std::string& display, const std::string& title)
{
    std::vector<unsigned long> found = FindWindows(display, title);
    return found.empty() ? 0 : found.front();
}

bool PlainWindow::Open(const std::string& display, int x, int y, int w, int h)
{
    ::Display* d = XOpenDisplay(display.c_str());
    if (!d)
        return false;
    // Held until the destructor: the server destroys a client's windows when its connection
    // closes, so closing it here would take the window away at once.
    connection = d;
    id = XCreateSimpleWindow(d, DefaultRootWindow(d), x, y, unsigned(w), unsigned(h), 0, 0,
        WhitePixel(d, DefaultScreen(d)));
    XMapRaised(d, id);
    // The server has handled the mapping by the time this returns, so a StackingOrder call on
    // another connection already sees the window.
    XSync(d, False);
    return true;
}

PlainWindow::~PlainWindow()
{
    if (connection)
        XCloseDisplay(static_cast<::Display*>(connection)); // and the window goes with it
}

// Looks every 50 ms, each time over a new connection. With seconds at 0 or less it returns 0
// without looking.
unsigned long WaitForWindow(const std::string& display, const std::string& title, double seconds)
{
    double end = Now() + seconds;
    while (Now() < end) {
        if (unsigned long w = FindWindow(display, title))
            return w;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

// Only asks: the program decides whether to close, and true means the message was sent, not that
// the window went.
bool SendClose(const std::string& display, unsigned long window)
{
    ::Display* d = XOpenDisplay(display.c_str());
    if (!d)
        return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With no event mask the event goes to the client that created the window, whatever events it
    // has selected.
    Status ok = XSendEvent(d, window, False, NoEventMask, &e);
    XSync(d, False);
    XCloseDisplay(d);
    return ok != 0;
}

// Unlike FakeKey, this sends a made-up event to one window: the server's own key state does not
// change, and the event is marked as sent by another client.
bool SendKey(const std::string& display, unsigned long window, unsigned long keysym, bool down)
{
    ::Display* d = XOpenDisplay(display.c_str());
    if (!d)
        return false;
    // The keyboard goes to the window first, as a click on it would give it.
    XSetInputFocus(d, window, RevertToParent, CurrentTime);
    XEvent e{};
    e.xkey.type = down ? KeyPress : KeyRelease;
    e.xkey.display = d;
    e.xkey.window = window;
    e.xkey.root = DefaultRootWindow(d);
    e.xkey.time = CurrentTime;
    e.xkey.same_screen = True;
    e.xkey.keycode = XKeysymToKeycode(d, KeySym(keysym));
    Status ok = XSendEvent(d, window, True, down ? KeyPressMask : KeyReleaseMask, &e);
    XSync(d, False);
    XCloseDisplay(d);
    // Keycode 0 means the keyboard mapping has no key for this symbol, so the event named no real
    // key.
    return ok != 0 && e.xkey.keycode != 0;
}

namespace {

void Pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// A connection for a run of input, closed when it goes.
struct Connection {
    // d is null when the display can't be opened; users check it before their first X call.
    explicit Connection(const std::string& display) : d(XOpenDisplay(display.c_str())) {}
    ~Connection()
    {
        if (d)
            XCloseDisplay(d);
    }
    ::Display* d;
};

// Presses or releases the key that carries the symbol, without adding Shift: a caller that needs a
// shifted character holds Shift itself. The sync and pause after each key let the program take
// them one by one.
bool FakeKey(::Display* d, unsigned long keysym, bool down)
{
    KeyCode code = XKeysymToKeycode(d, KeySym(keysym));
    if (code == 0)
        return false;
    XTestFakeKeyEvent(d, code, down ? True : False, CurrentTime);
    XSync(d, False);
    Pause(30);
    return true;
}

// XTest keys go to whichever window has the focus, so this has to come before them.
void GiveKeyboard(::Display* d, unsigned long window)
{
    XSetInputFocus(d, window, RevertToParent, CurrentTime);
    XSync(d, False);
    Pause(50);
}

} // namespace

// The pointer to the point of the window, and a frame that sees it there
// before any press; unless flushed is false, when it goes out with what is
// sent next.
static bool MovePointer(::Display* d, unsigned long window, int x, int y, bool flushed = true)
{
    int rootX = 0, rootY = 0;
    Window child;
    // XTest takes positions on the screen, not in the window: point (10, 20) of a window at (100,
    // 50) becomes (110, 70). The call fails if the window is gone.
    if (!XTranslateCoordinates(d, window, DefaultRootWindow(d), x, y, &rootX, &rootY, &child))
        return false;
    XTestFakeMotionEvent(d, DefaultScreen(d), rootX, rootY, CurrentTime);
    if (flushed) {
        XSync(d, False);
        Pause(150);
    }
    return true;
}

bool Click(const std::string& display, unsigned long window, int x, int y)
{
    return ClickWith(display, window, x, y, 1, {});
}

bool ClickWith(const std::string& display, unsigned long window, int x, int y, unsigned int button,
    const std::vector<unsigned long>& held)
{
    Connection c(display);
    if (!c.d || !MovePointer(c.d, window, x, y))
        return false;
    // A plain click leaves the focus as it was; it is moved only when there are keys to hold.
    if (!held.empty())
        GiveKeyboard(c.d, window);
    for (unsigned long key : held)
        if (!FakeKey(c.d, key, true))
            return false;
    XTestFakeButtonEvent(c.d, button, True, CurrentTime);
    XSync(c.d, False);
    Pause(100);
    XTestFakeButtonEvent(c.d, button, False, CurrentTime);
    XSync(c.d, False);
    Pause(50);
    // Released in reverse order, as a hand lets go of a chord. Their results are ignored, since
    // the click has been made by now.
    for (auto key = held.rbegin(); key != held.rend(); ++key)
        FakeKey(c.d, *key, false);
    return true;
}

bool QuickClick(const std::string& display, unsigned long window, int x, int y)
{
    Connection c(display);
    if (!c.d || !MovePointer(c.d, window, x, y))
        return false;
    // No sync between the two, so both wait in Xlib's buffer and leave together.
    XTestFakeButtonEvent(c.d, 1, True, CurrentTime);
    XTestFakeButtonEvent(c.d, 1, False, CurrentTime);
    XSync(c.d, False);
    Pause(50);
    return true;
}

bool Scroll(const std::string& display, unsigned long window, int x, int y, int notches)
{
    Connection c(display);
    if (!c.d || !MovePointer(c.d, window, x, y))
        return false;
    const unsigned int button = notches > 0 ? 5 : 4; // X's wheel down and up
    // Each notch is a press and release of the wheel button. With 0 notches the pointer still
    // moves and the result is true.
    for (int i = 0; i < std::abs(notches); i++) {
        XTestFakeButtonEvent(c.d, button, True, CurrentTime);
        XTestFakeButtonEvent(c.d, button, False, CurrentTime);
        XSync(c.d, False);
        Pause(40);
    }
    return true;
}

bool DoubleClick(const std::string& display, unsigned long window, int x, int y)
{
    Connection c(display);
    if (!c.d || !MovePointer(c.d, window, x, y))
        return false;
    // Each press and release a frame apart, all well within the UI
    // library's double-click time.
    for (int i = 0; i < 2; i++) {
        XTestFakeButtonEvent(c.d, 1, True, CurrentTime);
        XSync(c.d, False);
        Pause(40);
        XTestFakeButtonEvent(c.d, 1, False, CurrentTime);
        XSync(c.d, False);
        Pause(40);
    }
    return true;
}

// The press, then the moves in steps a frame or more apart; a quick drag's
// one move goes out with the release.
static bool DragWith(const std::string& display, unsigned long window, int fromX, int fromY, int toX, int toY,
    bool quick)
{
    Connection c(display);
    if (!c.d || !MovePointer(c.d, window, fromX, fromY))
        return false;
    XTestFakeButtonEvent(c.d, 1, True, CurrentTime);
    XSync(c.d, False);
    Pause(100);
    // A quick drag must have just one step: MovePointer starts with a round trip to the server,
    // which would push out a move still waiting in the buffer. Eight steps from 100 to 180 go to
    // 110, 120 and so on; the last has i equal to steps, so it lands on the target whatever the
    // rounding before it.
    const int steps = quick ? 1 : 8;
    for (int i = 1; i <= steps; i++)
        if (!MovePointer(c.d, window, fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps, !quick))
            return false;
    XTestFakeButtonEvent(c.d, 1, False, CurrentTime);
    XSync(c.d, False);
    Pause(50);
    return true;
}

bool Drag(const std::string& display, unsigned long window, int fromX, int fromY, int toX, int toY)
{
    return DragWith(display, window, fromX, fromY, toX, toY, false);
}

bool QuickDrag(const std::string& display, unsigned long window, int fromX, int fromY, int toX, int toY)
{
    return DragWith(display, window, fromX, fromY, toX, toY, true);
}

bool MovePointerOver(const std::string& display, unsigned long window, int fromX, int fromY, int toX, int toY,
    int steps, double seconds)
{
    Connection c(display);
    if (!c.d)
        return false;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i <= steps; i++) {
        // Each move is timed from the start, not from the one before, so delays don't add up. Four
        // steps over 2 seconds make five moves, at 0, 0.5, 1, 1.5 and 2 seconds. steps must be at
        // least 1, as it is a divisor.
        std::this_thread::sleep_until(start + std::chrono::duration<double>(seconds * i / steps));
        int rootX = 0, rootY = 0;
        Window child;
        int x = fromX + (toX - fromX) * i / steps, y = fromY + (toY - fromY) * i / steps;
        if (!XTranslateCoordinates(c.d, window, DefaultRootWindow(c.d), x, y, &rootX, &rootY, &child))
            return false;
        XTestFakeMotionEvent(c.d, DefaultScreen(c.d), rootX, rootY, CurrentTime);
        XSync(c.d, False);
    }
    return true;
}

bool PressKeys(const std::string& display, unsigned long window, const std::vector<unsigned long>& keysyms)
{
    Connection c(display);
    if (!c.d)
        return false;
    GiveKeyboard(c.d, window);
    bool ok = true;
    // FakeKey stands before ok so that it runs even after an earlier failure; the other way round,
    // one unknown key would stop the releases below and leave keys held.
    for (unsigned long k : keysyms)
        ok = FakeKey(c.d, k, true) && ok;
    for (auto k = keysyms.rbegin(); k != keysyms.rend(); ++k)
        ok = FakeKey(c.d, *k, false) && ok;
    return ok;
}

bool TypeText(const std::string& display, unsigned long window, const std::string& text)
{
    Connection c(display);
    if (!c.d)
        return false;
    GiveKeyboard(c.d, window);
    bool ok = true;
    for (char ch : text) {
        // Latin-1 key symbols are the characters themselves.
        auto keysym = static_cast<unsigned long>(static_cast<unsigned char>(ch));
        // Letters are typed by their lower-case key, so 'Q' becomes Shift down, q down, q up,
        // Shift up. '_', '@' and ':' are taken as shifted, as on a US keyboard.
        bool shift = (ch >= 'A' && ch <= 'Z') || ch == '_' || ch == '@' || ch == ':';
        if (ch >= 'A' && ch <= 'Z')
            keysym = static_cast<unsigned long>(ch - 'A' + 'a');
        if (ch == '_')
            keysym = XK_minus;
        // Any other character its key gives only with Shift ('{', '"', '('):
        // the second key symbol of the key that has it.
        if (KeyCode code = XKeysymToKeycode(c.d, KeySym(keysym)); !shift && code
            && XkbKeycodeToKeysym(c.d, code, 0, 0) != KeySym(keysym)
            && XkbKeycodeToKeysym(c.d, code, 0, 1) == KeySym(keysym))
            shift = true;
        if (shift)
            ok = FakeKey(c.d, XK_Shift_L, true) && ok;
        // A key that could not be pressed is not released. ok comes last, so a character without a
        // key makes the result false but the rest is still typed.
        ok = FakeKey(c.d, keysym, true) && FakeKey(c.d, keysym, false) && ok;
        if (shift)
            ok = FakeKey(c.d, XK_Shift_L, false) && ok;
    }
    return ok;
}

// 0 by 0 when the display can't be opened or the window is gone, which WaitForSize takes as not
// there yet and goes on polling.
WindowSize SizeOf(const std::string& display, unsigned long window)
{
    Connection c(display);
    XWindowAttributes a{};
    if (!c.d || !XGetWindowAttributes(c.d, window, &a))
        return {};
    return {a.width, a.height};
}

bool WaitForSize(const std::string& display, unsigned long window, int w, int h, double seconds)
{
    double end = Now() + seconds;
    while (Now() < end) {
        WindowSize size = SizeOf(display, window);
        if (size.w == w && size.h == h)
            return true;
        Pause(50);
    }
    return false;
}

// Matches as FindWindows does, so the title followed by " - " and more counts too.
bool WaitForTitle(const std::string& display, const std::string& title, double seconds)
{
    return WaitForWindow(display, title, seconds) != 0;
}

// Reads four bytes, highest first, as xwd writes its header: 00 00 01 02 gives 258. The caller
// makes sure that at + 4 is within the data.
static uint32_t Card32(const std::string& data, size_t at)
{
    auto b = [&](size_t i) { return uint32_t(uint8_t(data[at + i])); };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

// How far a colour mask lies from bit 0: 0x00FF0000 gives 16. The test for a zero mask keeps the
// loop from running forever.
static int Shift(uint32_t mask)
{
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        s++;
    }
    return s;
}

bool ReadWindowPicture(const std::string& display, unsigned long window, Picture& out)
{
    std::string data = Output("DISPLAY=" + display + " xwd -silent -id " + std::to_string(window));
    // Also catches an xwd that failed and printed nothing. The last header field read below ends
    // at byte 80.
    if (data.size() < 100)
        return false;
    uint32_t headerSize = Card32(data, 0), format = Card32(data, 8);
    uint32_t w = Card32(data, 16), h = Card32(data, 20), byteOrder = Card32(data, 28);
    uint32_t bpp = Card32(data, 44), stride = Card32(data, 48);
    uint32_t masks[3] = {Card32(data, 56), Card32(data, 60), Card32(data, 64)};
    uint32_t colours = Card32(data, 76);
    // Format 2 is ZPixmap, whole pixels one after another; the loop below reads four bytes for
    // each.
    if (format != 2 || bpp != 32)
        return false;
    // The pixels follow the header, whose size includes the window's name, and a colour table of
    // 12 bytes an entry: a header of 107 bytes and 256 colours put them at 3179.
    size_t at = headerSize + size_t(colours) * 12;
    if (data.size() < at + size_t(stride) * h)
        return false;
    out.w = int(w);
    out.h = int(h);
    out.pitch = int(w) * 3;
    out.order = qv::test::Channels::RGB;
    out.bytes.resize(size_t(w) * h * 3);
    for (uint32_t y = 0; y < h; y++)
        for (uint32_t x = 0; x < w; x++) {
            // Rows are stepped by stride, not by width, as they may be padded at the end.
            const auto* p = reinterpret_cast<const uint8_t*>(data.data() + at + size_t(y) * stride + x * 4);
            uint32_t v = byteOrder == 0 ? (p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24)
                                        : (uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]);
            // Bytes 30 20 10 00 in low-byte-first order make 0x00102030; with the usual masks that
            // is red 0x10, green 0x20 and blue 0x30.
            for (int c = 0; c < 3; c++)
                out.bytes[(size_t(y) * w + x) * 3 + size_t(c)] = uint8_t((v & masks[c]) >> Shift(masks[c]));
        }
    return true;
}

// The command's exit status is dropped: a failure shows only as missing or short output. Zero
// bytes are kept, which the binary data from xwd needs.
std::string Output(const std::string& command)
{
    std::string out;
    if (FILE* f = popen(command.c_str(), "r")) {
        char block[65536];
        size_t n;
        while ((n = fread(block, 1, sizeof block, f)) > 0)
            out.append(block, n);
        pclose(f);
    }
    return out;
}

bool Child::Start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
    const std::string& stderrPath)
{
    // The inherited variables go in first and env over them, so each name occurs once and the
    // test's value wins. Splitting at the first '=' keeps the rest in the value: "A=b=c" is A with
    // "b=c".
    std::map<std::string, std::string> all;
    for (char** e = environ; *e; e++) {
        std::string entry = *e;
        size_t eq = entry.find('=');
        if (eq != std::string::npos)
            all[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [k, v] : env)
        all[k] = v;
    std::vector<std::string> envText;
    for (const auto& [k, v] : all)
        envText.push_back(k + "=" + v);
    // These point into envText and argCopy, so neither may change between here and the spawn.
    std::vector<char*> envp, args;
    for (auto& e : envText)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argCopy = argv;
    for (auto& a : argCopy)
        args.push_back(a.data());
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Not the test's own output: a program left behind by a test that died
    // would hold ctest's pipe open until the time-out.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // No search of PATH: argv[0] has to be there and be a path to the program.
    int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn leaves pid unspecified on failure; -1 keeps the other methods from signalling
    // some other process.
    if (rc != 0)
        pid = -1;
    return rc == 0;
}

// Returns at once; Wait then collects the exit code.
void Child::AskToEnd()
{
    if (pid > 0)
        kill(pid, SIGTERM);
}

void Child::Kill()
{
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
}

// Also collects the ended program: its status is stored for Wait, and pid goes to -1 because the
// system may give that number to another process.
bool Child::Running()
{
    if (pid <= 0)
        return false;
    int s;
    pid_t r = waitpid(pid, &s, WNOHANG);
    if (r == pid) {
        status = s;
        pid = -1;
        return false;
    }
    return true;
}

void Child::Signal(int signal)
{
    if (pid > 0)
        kill(pid, signal);
}

int Child::Wait(double seconds)
{
    double end = Now() + seconds;
    // Running is asked before the clock, so Wait(0) still notices a program that has already
    // ended.
    while (Running() && Now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
        return -1;
    }
    // Death by a signal is given as a shell gives it: SIGTERM, 15, makes 143.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A program still running when a test leaves early is ended and collected here.
Child::~Child()
{
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

int DismissUntilEnded(const std::string& display, unsigned long box, Child& program)
{
    while (program.Running()) {
        SendKey(display, box, XK_Return, true);
        SendKey(display, box, XK_Return, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Running has already stored the status, so this returns the code without waiting.
    return program.Wait(0);
}

} // namespace qvtest
