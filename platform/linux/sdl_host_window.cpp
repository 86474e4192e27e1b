// The window itself: making it, its graphics and backends, its placement and
// its animation.
#include "platform/linux/sdl_host.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include "imgui_impl_opengl3.h"
#include "imgui_impl_sdl2.h"
#include "platform/window_class.h"

namespace qv {

std::unique_ptr<MainWindow> MakeMainWindow()
{
    return std::make_unique<SdlHost>();
}

const char* SdlHost::GraphicsFailedMessage()
{
    return "OpenGL 3.3 couldn't start on this computer, so the program can't run.";
}

std::string SdlHost::NoDisplayReason()
{
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    if (set("DISPLAY") || set("WAYLAND_DISPLAY"))
        return "";
    return "There's no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set).";
}

bool SdlHost::Open(int w, int h, const std::string& windowTitle)
{
    title = windowTitle;
    // Closing the window is a request the application may refuse, not a quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    if (!sdlStarted) {
        // The X window class the "-mcp" bridge looks for, as on Windows;
        // SDL reads it when its video starts.
        SDL_setenv("SDL_VIDEO_X11_WMCLASS", platform::MainWindowClass().c_str(), 0);
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            return false;
        sdlStarted = true;
        Uint32 ev = SDL_RegisterEvents(1);
        wakeEvent = ev == Uint32(-1) ? 0 : ev;
    }
    dpiScale = DesktopScale();
    SDL_Rect work{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &work) != 0)
        SDL_GetDisplayBounds(0, &work);
    HostRect r;
    r.w = int(float(w) * dpiScale);
    r.h = int(float(h) * dpiScale);
    r.x = work.x + (work.w - r.w) / 2;
    r.y = work.y + (work.h - r.h) / 2;
    return MakeWindow(r);
}

bool SdlHost::MakeWindow(const HostRect& r)
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    // Fixed size until the application makes it resizable.
    window = SDL_CreateWindow(title.c_str(), r.x, r.y, r.w, r.h,
        SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window)
        return false;
    normalRect = r;
    closed = false;
    return true;
}

bool SdlHost::StartGraphics()
{
    if (!window)
        return false;
    if (gl.Create(window))
        return true;
    // No driver gave a 3.3 core context: try again on Mesa's software
    // rasteriser. The choice is read when the display is opened, so the
    // window and the display connection are made again.
    HostRect r = WindowRect();
    SDL_DestroyWindow(window);
    window = nullptr;
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !MakeWindow(r))
        return false;
    return gl.Create(window);
}

void SdlHost::Show(bool maximised)
{
    SDL_ShowWindow(window);
    if (maximised)
        SDL_MaximizeWindow(window);
}

void SdlHost::Close()
{
    wakeEvent = 0;
    EndCapture();
    gl.Destroy();
    if (window)
        SDL_DestroyWindow(window);
    window = nullptr;
    if (sdlStarted)
        SDL_Quit();
    sdlStarted = false;
}

bool SdlHost::InitBackends()
{
    if (!window || !gl.Exists())
        return false;
    if (!ImGui_ImplSDL2_InitForOpenGL(window, gl.Handle()))
        return false;
    if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
        ImGui_ImplSDL2_Shutdown();
        return false;
    }
    return true;
}

// The backends belong to the current UI context: a modal loop starts a
// second pair for its own context while the first stays.
bool SdlHost::BackendsStarted()
{
    return ImGui::GetCurrentContext() && ImGui::GetIO().BackendPlatformUserData;
}

void SdlHost::ShutdownBackends()
{
    if (!BackendsStarted())
        return;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
}

void SdlHost::BeginFrame()
{
    StepAnimation();
    ApplyMinimumSize();
    ImGui_ImplOpenGL3_NewFrame(); // makes its device objects when it has none yet
    ImGui_ImplSDL2_NewFrame();
}

void SdlHost::SetTitle(const std::string& utf8)
{
    title = utf8;
    if (window)
        SDL_SetWindowTitle(window, utf8.c_str());
}

SDL_Rect SdlHost::WorkArea()
{
    int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    if (display < 0)
        display = 0;
    SDL_Rect work{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(display, &work) != 0)
        SDL_GetDisplayBounds(display, &work);
    return work;
}

HostRect SdlHost::CenteredRect(int w, int h)
{
    SDL_Rect work = WorkArea();
    HostRect r;
    r.w = std::min(work.w, int(float(w) * dpiScale));
    r.h = std::min(work.h, int(float(h) * dpiScale));
    r.x = work.x + (work.w - r.w) / 2;
    r.y = work.y + (work.h - r.h) / 2;
    return r;
}

HostRect SdlHost::WindowRect()
{
    HostRect r;
    if (window) {
        SDL_GetWindowPosition(window, &r.x, &r.y);
        SDL_GetWindowSize(window, &r.w, &r.h);
    }
    return r;
}

HostRect SdlHost::RestoreRect()
{
    WindowPlacement saved = callbacks.savedPlacement ? callbacks.savedPlacement() : WindowPlacement{};
    const HostRect& s = saved.rect;
    if (s.w > 0 && s.h > 0) {
        SDL_Rect want{s.x, s.y, s.w, s.h};
        for (int i = 0; i < SDL_GetNumVideoDisplays(); i++) {
            SDL_Rect bounds, overlap;
            if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_IntersectRect(&want, &bounds, &overlap))
                return s;
        }
    }
    return CenteredRect(1400, 900);
}

bool SdlHost::WasMaximised()
{
    return callbacks.savedPlacement && callbacks.savedPlacement().maximised;
}

bool SdlHost::IsMaximised()
{
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED);
}

bool SdlHost::IsMinimised()
{
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED);
}

void SdlHost::NoteNormalRect()
{
    if (window && !(SDL_GetWindowFlags(window) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)))
        normalRect = WindowRect();
}

HostRect SdlHost::NormalRect()
{
    NoteNormalRect();
    return normalRect;
}

void SdlHost::AnimateTo(const HostRect& to, float seconds, bool atEndMaximise)
{
    animation.Start(WindowRect(), to, seconds, atEndMaximise);
    if (animation.seconds == 0)
        StepAnimation();
}

void SdlHost::StepAnimation()
{
    if (!animation.running || !window)
        return;
    // The minimum first: SDL holds a new size to the old one, and the
    // sign-in window is smaller than the main window's minimum.
    ApplyMinimumSize();
    bool done = false;
    HostRect r = animation.Step(done);
    SDL_SetWindowPosition(window, r.x, r.y);
    SDL_SetWindowSize(window, r.w, r.h);
    if (done && animation.maximiseAtEnd)
        SDL_MaximizeWindow(window);
}

void SdlHost::ApplyMinimumSize()
{
    bool mainShown = callbacks.mainWindowShown && callbacks.mainWindowShown();
    int w = int(std::lround((mainShown ? 800 : 360) * dpiScale));
    int h = int(std::lround((mainShown ? 500 : 420) * dpiScale));
    if (w != minW || h != minH) {
        SDL_SetWindowMinimumSize(window, w, h);
        minW = w;
        minH = h;
    }
}

void SdlHost::SetResizable(bool on)
{
    if (window)
        SDL_SetWindowResizable(window, on ? SDL_TRUE : SDL_FALSE);
}

bool SdlHost::ReducedMotion()
{
    // X has no desktop-wide switch for it that every desktop sets.
    return false;
}

} // namespace qv
