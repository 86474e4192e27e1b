// A main window with no window: the UI library runs its frames with no
// renderer, events come from a script, and nothing sleeps. Tests drive the
// application and the main loop through it.
#pragma once
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>
#include "platform/main_window.h"

namespace qv {

class HeadlessHost final : public MainWindow {
public:
    enum class Event { Input, Close, FilesDropped };

    explicit HeadlessHost(int w = 1280, int h = 800) : size{0, 0, w, h} {}

    // qv::Host
    bool InitBackends() override;
    void ShutdownBackends() override;
    void BeginFrame() override;
    void Present(const float clear[4]) override;
    float DpiScale() override { return scale; }
    void SetDarkTitleBar(bool dark) override { darkTitleBar = dark; }
    void SetTitleBarColours(int, int, int) override {}
    void SetTitle(const std::string& utf8) override { title = utf8; }
    void RequestClose() override { Queue(Event::Close); }
    HostRect CenteredRect(int w, int h) override;
    HostRect WindowRect() override { return size; }
    HostRect RestoreRect() override;
    bool WasMaximised() override;
    void AnimateTo(const HostRect& to, float seconds, bool maximiseAtEnd) override;
    bool IsAnimating() override { return animationFrames > 0; }
    void SetResizable(bool on) override { resizable = on; }
    bool ReducedMotion() override { return reducedMotion; }
    void Wake() override;
    ImTextureID CreateTexture(const unsigned char* rgba, int w, int h) override;
    void ReleaseTexture(ImTextureID id) override;
    bool BeginCapture(int w, int h, std::function<void(const unsigned char*, int)> callback) override;
    void EndCapture() override;

    // qv::MainWindow
    bool Open(int w, int h, const std::string& windowTitle) override;
    bool StartGraphics() override { return true; }
    void SetCallbacks(WindowCallbacks c) override { callbacks = std::move(c); }
    const WindowCallbacks& Callbacks() const override { return callbacks; }
    void Show(bool maximised) override { shown = true; this->maximised = maximised; }
    bool IsMaximised() override { return maximised; }
    HostRect NormalRect() override { return size; }
    // Records the wait and runs onWait; it never sleeps.
    void WaitEvents(int timeoutMs) override;
    void WaitFrameLatency() override {}
    DrainResult DrainEvents() override;
    bool IsMinimised() override { return minimised; }
    void WaitWhileMinimised() override;
    void Close() override {}
    const char* GraphicsFailedMessage() override { return "The graphics couldn't start."; }

    // The script. Queue is safe from any thread, as Wake is.
    void Queue(Event e, std::vector<std::string> files = {});
    int Wakes(); // wakes received so far, from any thread
    std::function<void(int timeoutMs)> onWait;   // called for every idle wait
    std::function<void()> onMinimisedWait;       // called for every wait while minimised
    std::function<void()> onPresent;             // called after every presented frame

    // What happened.
    int frames = 0;                 // presented frames
    std::vector<int> waits;         // timeouts of the idle waits, in order
    int minimisedWaits = 0;
    std::string title;
    bool shown = false;
    bool maximised = false;
    bool minimised = false;
    bool resizable = false;
    bool darkTitleBar = false;
    bool reducedMotion = false;
    bool closed = false;            // a close was accepted
    float scale = 1.0f;
    float lastClear[4] = {0, 0, 0, 0};
    int animationFrames = 0;        // frames the current animation still runs
    std::set<ImTextureID> liveTextures;
    WindowCallbacks callbacks;

private:
    struct Queued {
        Event event;
        std::vector<std::string> files;
    };
    HostRect size;
    HostRect animTo;
    bool animMaximise = false;
    int capture[2] = {0, 0};
    std::function<void(const unsigned char*, int)> captureCallback;
    ImTextureID nextTexture = 1;
    std::mutex lock;
    std::deque<Queued> queue;
    int wakes = 0;
};

} // namespace qv
