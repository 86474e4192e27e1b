// The one seam between the program and the desktop: the window, the graphics
// device, textures and offscreen frame capture are reached only through it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include "imgui.h"

namespace qv {

// A window rectangle in screen pixels; w and h are sizes, not right and bottom.
struct HostRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
    bool operator==(const HostRect&) const = default;
};

// Real input handed to a playing tutorial or a video being made, in place
// of the interface.
enum class TakenInput { MouseMove = 0, OtherMouse = 1, Key = 2 };

class Host {
public:
    virtual ~Host() = default;

    // The UI library's platform and renderer backends.
    virtual bool InitBackends() = 0;
    virtual void ShutdownBackends() = 0;
    // Steps the window animation and starts the backends' new frame; the UI
    // library's own new frame follows.
    virtual void BeginFrame() = 0;
    // Renders the UI library's draw data over clear (r, g, b, a in 0..1) and
    // shows it; while capturing, renders offscreen first and hands the pixels on.
    virtual void Present(const float clear[4]) = 0;
    virtual float DpiScale() = 0; // 1.0 = 96 DPI

    virtual void SetDarkTitleBar(bool dark) = 0;
    virtual void SetTitleBarColours(int caption, int text, int border) = 0; // each 0xRRGGBB
    virtual void SetTitle(const std::string& utf8) = 0;
    // Asks the window to close; the close sequence runs on the UI thread.
    virtual void RequestClose() = 0;

    virtual HostRect CenteredRect(int w, int h) = 0; // w, h at 96 DPI
    virtual HostRect WindowRect() = 0;
    virtual HostRect RestoreRect() = 0; // the main window's saved rectangle, or a default
    virtual bool WasMaximised() = 0;
    virtual void AnimateTo(const HostRect& to, float seconds, bool maximiseAtEnd) = 0;
    virtual bool IsAnimating() = 0;
    virtual void SetResizable(bool on) = 0;
    virtual bool ReducedMotion() = 0;

    // Ends the main loop's idle wait. The one operation any thread may call.
    virtual void Wake() = 0;

    // Drops the key presses and typed characters waiting in the window's
    // queue (releases stay, so no key is left held): after a long stretch
    // without frames, such as a script run, the keys pressed meanwhile
    // (Escape to stop it) were meant for that stretch, not for what follows.
    virtual void DropQueuedKeys() {}

    // An RGBA texture (w x h, rows top-down) the UI library can draw; 0 on failure.
    virtual ImTextureID CreateTexture(const unsigned char* rgba, int w, int h) = 0;
    virtual void ReleaseTexture(ImTextureID id) = 0; // 0 is ignored

    // While capturing, every Present renders w x h offscreen and calls
    // callback with the pixels (BGRA, rows top-down) and the bytes per row.
    virtual bool BeginCapture(int w, int h,
        std::function<void(const unsigned char* pixels, int rowPitch)> callback) = 0;
    virtual void EndCapture() = 0;
};

} // namespace qv
