// The main window on SDL2 with an OpenGL 3.3 core context. Private to
// platform/linux: the rest of the program sees qv::Host and qv::MainWindow.
#pragma once
#include <SDL.h>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>
#include "platform/linux/gl_context.h"
#include "platform/main_window.h"
#include "platform/release_hold.h"
#include "platform/window_animation.h"

namespace qv {

class SdlHost final : public MainWindow {
public:
    SdlHost() = default;
    ~SdlHost() override { Close(); }

    // qv::Host
    bool InitBackends() override;
    void ShutdownBackends() override;
    void BeginFrame() override;
    void Present(const float clear[4]) override;
    float DpiScale() override { return dpiScale; }
    void SetDarkTitleBar(bool) override {}                // the window manager draws the frame
    void SetTitleBarColours(int, int, int) override {}
    void SetTitle(const std::string& utf8) override;
    void RequestClose() override;
    HostRect CenteredRect(int w, int h) override;
    HostRect WindowRect() override;
    HostRect RestoreRect() override;
    bool WasMaximised() override;
    void AnimateTo(const HostRect& to, float seconds, bool maximiseAtEnd) override;
    bool IsAnimating() override { return animation.running; }
    void SetResizable(bool on) override;
    bool ReducedMotion() override;
    void Wake() override;
    void DropQueuedKeys() override;
    ImTextureID CreateTexture(const unsigned char* rgba, int w, int h) override;
    void ReleaseTexture(ImTextureID id) override;
    bool BeginCapture(int w, int h, std::function<void(const unsigned char*, int)> callback) override;
    void EndCapture() override;

    // qv::MainWindow
    bool Open(int w, int h, const std::string& title) override;
    // Neither DISPLAY nor WAYLAND_DISPLAY: SDL would open the window on a
    // driver that shows nothing.
    std::string NoDisplayReason() override;
    bool StartGraphics() override;
    void SetCallbacks(WindowCallbacks c) override { callbacks = std::move(c); }
    const WindowCallbacks& Callbacks() const override { return callbacks; }
    void Show(bool maximised) override;
    bool IsMaximised() override;
    HostRect NormalRect() override;
    void WaitEvents(int timeoutMs) override;
    void WaitFrameLatency() override {}   // a GL swap has no latency handle to wait on
    DrainResult DrainEvents() override;
    bool IsMinimised() override;
    void WaitWhileMinimised() override;
    void Close() override;
    const char* GraphicsFailedMessage() override;

private:
    enum WakeCode { WakeOnly = 0, CloseAsked = 1 };

    bool MakeWindow(const HostRect& rect);
    static bool BackendsStarted();
    void HandleEvent(const SDL_Event& e, DrainResult& result);
    // While a tutorial plays the real mouse and keys go to it, not the UI.
    bool TakeTutorialInput(const SDL_Event& e);
    void HandleClose(DrainResult& result);
    void HandleSessionEnd(DrainResult& result);
    void Leave(DrainResult& result); // the close goes ahead
    void DeliverDrop();
    void NoteNormalRect();
    void ApplyMinimumSize();
    void StepAnimation();
    SDL_Rect WorkArea();
    void PushWake(WakeCode code);

    SDL_Window* window = nullptr;
    GlContext gl;
    float dpiScale = 1.0f;
    std::function<void(const unsigned char*, int)> captureCallback;

    WindowAnimation animation;

    WindowCallbacks callbacks;
    std::string title;
    bool sdlStarted = false;
    bool closed = false;      // the close was accepted; the window is gone from view
    bool dropping = false;
    bool cursorHidden = false; // by a playing tutorial
    SDL_Event held{};         // the event a wait took off the queue, or a release kept for the next frame
    bool heldEvent = false;
    ReleaseHold releaseHold;
    std::vector<std::string> dropFiles;
    HostRect normalRect;
    int minW = 0, minH = 0;   // the minimum size last applied
    std::unordered_set<unsigned> textures;
    std::atomic<uint32_t> wakeEvent{0};  // SDL's event number for Wake; 0 until SDL runs
};

// The desktop's scale: the X resource Xft.dpi over 96, 1 when unset.
float DesktopScale();

} // namespace qv
