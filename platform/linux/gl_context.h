// The OpenGL 3.3 core objects of the main window: the context, and the
// offscreen targets that frame capture renders into and reads back from.
#pragma once
#include <SDL.h>
#include <functional>

struct ImDrawData;

namespace qv {

class GlContext {
public:
    GlContext() = default;
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;
    ~GlContext() { Destroy(); }

    bool Create(SDL_Window* window);
    void Destroy();
    bool Exists() const { return context != nullptr; }
    SDL_GLContext Handle() const { return context; }

    bool CreateCaptureTargets(int w, int h);
    void ReleaseCaptureTargets();
    bool Capturing() const { return captureWidth > 0; }

    // Renders the draw data over clear into the window and shows it.
    void Present(const float clear[4], ImDrawData* drawData);
    // Renders offscreen at the capture size, hands the pixels (BGRA, rows
    // top-down) to callback, then shows the picture letterboxed in the window.
    void PresentCaptured(const float clear[4], ImDrawData* drawData,
        const std::function<void(const unsigned char*, int)>& callback);

    bool vsync = true;

private:
    void PresentCapture();
    void Swap();

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    unsigned captureFramebuffer = 0;   // rendered into, rows bottom-up as GL has them
    unsigned captureTexture = 0;
    unsigned stagingFramebuffer = 0;   // the same picture turned the right way up
    unsigned stagingRenderbuffer = 0;
    unsigned pixelBuffer = 0;          // read back into, mapped for the callback
    int captureWidth = 0;
    int captureHeight = 0;
    int swapInterval = -1;             // the interval last set, -1 before any
};

} // namespace qv
