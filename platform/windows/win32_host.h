// The main window on Win32 with Direct3D 11. The rest of the program sees
// qv::Host and qv::MainWindow; only the Windows entry names this class.
#pragma once
#include <windows.h>
#include <shellapi.h>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include "platform/main_window.h"
#include "platform/release_hold.h"
#include "platform/window_animation.h"
#include "platform/windows/d3d_context.h"

namespace qv {

class Win32Host final : public MainWindow {
public:
    Win32Host() = default;
    ~Win32Host() override { Close(); }

    // The show command the process was started with (WinMain's nCmdShow),
    // used when the sign-in window is first shown.
    void SetShowCommand(int command) { showCommand = command; }

    // qv::Host
    bool InitBackends() override;
    void ShutdownBackends() override;
    void BeginFrame() override;
    void Present(const float clear[4]) override;
    float DpiScale() override { return dpiScale; }
    void SetDarkTitleBar(bool dark) override;
    void SetTitleBarColours(int caption, int text, int border) override;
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
    bool StartGraphics() override;
    void SetCallbacks(WindowCallbacks c) override { callbacks = std::move(c); }
    const WindowCallbacks& Callbacks() const override { return callbacks; }
    void Show(bool maximised) override;
    bool IsMaximised() override;
    HostRect NormalRect() override;
    void WaitEvents(int timeoutMs) override;
    void WaitFrameLatency() override;
    DrainResult DrainEvents() override;
    bool IsMinimised() override;
    void WaitWhileMinimised() override;
    void Close() override;
    const char* GraphicsFailedMessage() override;

    HWND Window() const { return hwnd; }

private:
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
    LRESULT HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam);
    bool TakeTutorialInput(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT& result);
    void OnSize(WPARAM wparam, LPARAM lparam);
    void OnDropFiles(HDROP drop);
    void StepAnimation();
    void FrameChanged();
    RECT WorkArea();

    HWND hwnd = nullptr;
    D3DContext d3d;
    float dpiScale = 1.0f;
    std::function<void(const unsigned char*, int)> captureCallback;

    WindowAnimation animation;

    WindowCallbacks callbacks;
    int showCommand = SW_SHOWNORMAL;
    bool inSizeMove = false;
    bool backendsStarted = false;
    bool closing = false; // Close() is destroying the window: no quit message for the loop
    ReleaseHold releaseHold;
    bool sessionEnded = false; // the loop ends at its next drain, even if a dialog's loop took the quit message
    std::unordered_set<ID3D11ShaderResourceView*> textures; // ours, so a stray id is never released
    std::atomic<HWND> wakeTarget{nullptr}; // the window as Wake, on any thread, reads it
};

} // namespace qv
