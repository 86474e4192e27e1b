/*
 * Draws ImGui frames with OpenGL into an SDL window, either directly or through an offscreen
 * picture that can also be read back. Create comes first, and CreateCaptureTargets before
 * PresentCaptured, which renders into the capture framebuffer, hands its pixels to the callback
 * and then scales the picture into the window. Both ways of presenting end in Swap, which applies
 * the vsync setting. The GL calls go to whichever context is current, so the one made here must be
 * current on the calling thread.
 */
#include "platform/linux/gl_context.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <cmath>
#include "imgui.h"
#include "imgui_impl_opengl3.h"
#include "platform/letterbox.h"

namespace qv {

bool GlContext::Create(SDL_Window* sdlWindow)
{
    Destroy();
    window = sdlWindow;
    context = SDL_GL_CreateContext(window);
    if (!context)
        return false;
    if (SDL_GL_MakeCurrent(window, context) != 0) {
        Destroy();
        return false;
    }
    // Swap compares against this, so -1 makes the first swap on the new context set its interval.
    swapInterval = -1;
    return true;
}

void GlContext::Destroy()
{
    if (!context)
        return;
    // The GL objects go first, while their context still exists to delete them.
    ReleaseCaptureTargets();
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_DeleteContext(context);
    context = nullptr;
}

bool GlContext::CreateCaptureTargets(int w, int h)
{
    ReleaseCaptureTargets();
    if (!context || w <= 0 || h <= 0)
        return false;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (w > maxSize || h > maxSize)
        return false;
    // Errors left by earlier calls are drained here, so the check further down doesn't blame them
    // on this function.
    while (glGetError() != GL_NO_ERROR) {}

    GLint lastTexture = 0, lastRenderbuffer = 0, lastFramebuffer = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &lastTexture);
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &lastRenderbuffer);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &lastFramebuffer);

    glGenTextures(1, &captureTexture);
    glBindTexture(GL_TEXTURE_2D, captureTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &captureFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, captureFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, captureTexture, 0);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    glGenRenderbuffers(1, &stagingRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, stagingRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glGenFramebuffers(1, &stagingFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, stagingFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, stagingRenderbuffer);
    ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    glGenBuffers(1, &pixelBuffer);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, pixelBuffer);
    // Four bytes a pixel: 1920 x 1080 takes 8,294,400. The cast comes before the product, so it
    // isn't computed in int.
    glBufferData(GL_PIXEL_PACK_BUFFER, GLsizeiptr(w) * h * 4, nullptr, GL_STREAM_READ);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    ok = ok && glGetError() == GL_NO_ERROR;

    // The earlier bindings come back on failure as well, so the caller's drawing doesn't end up in
    // these targets.
    glBindTexture(GL_TEXTURE_2D, GLuint(lastTexture));
    glBindRenderbuffer(GL_RENDERBUFFER, GLuint(lastRenderbuffer));
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(lastFramebuffer));
    if (!ok) {
        ReleaseCaptureTargets();
        return false;
    }
    // Set only once everything succeeded, so Capturing() stays false when creation fails.
    captureWidth = w;
    captureHeight = h;
    return true;
}

void GlContext::ReleaseCaptureTargets()
{
    if (context) {
        if (pixelBuffer) glDeleteBuffers(1, &pixelBuffer);
        if (stagingFramebuffer) glDeleteFramebuffers(1, &stagingFramebuffer);
        if (stagingRenderbuffer) glDeleteRenderbuffers(1, &stagingRenderbuffer);
        if (captureFramebuffer) glDeleteFramebuffers(1, &captureFramebuffer);
        if (captureTexture) glDeleteTextures(1, &captureTexture);
    }
    pixelBuffer = stagingFramebuffer = stagingRenderbuffer = captureFramebuffer = captureTexture = 0;
    captureWidth = captureHeight = 0;
}

static void ClearBound(const float clear[4])
{
    // glClear obeys the scissor box, so one left enabled would leave part of the target uncleared.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GlContext::Present(const float clear[4], ImDrawData* drawData)
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    ClearBound(clear);
    if (drawData)
        ImGui_ImplOpenGL3_RenderDrawData(drawData);
    Swap();
}

void GlContext::PresentCaptured(const float clear[4], ImDrawData* drawData,
    const std::function<void(const unsigned char*, int)>& callback)
{
    // The capture targets must exist: with a framebuffer name of 0 this would draw to the window
    // instead.
    glBindFramebuffer(GL_FRAMEBUFFER, captureFramebuffer);
    glViewport(0, 0, captureWidth, captureHeight);
    ClearBound(clear);
    if (drawData)
        ImGui_ImplOpenGL3_RenderDrawData(drawData);

    if (callback) {
        // GL keeps rows bottom-up; turn the picture over on the way into the
        // staging target so the pixels read back come top row first.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, captureFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, stagingFramebuffer);
        // The destination's y runs from captureHeight to 0: at height 1080, row 1079 lands in row
        // 0, which glReadPixels returns first.
        glBlitFramebuffer(0, 0, captureWidth, captureHeight, 0, captureHeight, captureWidth, 0,
            GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, stagingFramebuffer);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, pixelBuffer);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glReadPixels(0, 0, captureWidth, captureHeight, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        auto size = GLsizeiptr(captureWidth) * captureHeight * 4;
        // Mapping waits for the read to finish. The pixels are valid only until the unmap, so the
        // callback must copy what it keeps; if mapping fails it isn't called and the frame is
        // still shown.
        if (auto* pixels = static_cast<const unsigned char*>(
                glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, size, GL_MAP_READ_BIT))) {
            callback(pixels, captureWidth * 4);
            glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
        }
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    }
    PresentCapture();
}

// The captured frame, scaled to fit and centred, with grey bars.
void GlContext::PresentCapture()
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    const float grey[4] = {0.12f, 0.12f, 0.13f, 1.0f};
    ClearBound(grey);
    FitRect fit = FitCentred(captureWidth, captureHeight, w, h);
    if (fit.w > 0 && fit.h > 0) {
        // Both pictures are bottom-up here, so the top bar is at GL's top.
        auto x0 = GLint(std::lround(fit.x));
        auto x1 = GLint(std::lround(fit.x + fit.w));
        // Turns y from the top into y from the bottom: h 1080, fit.y 100 and fit.h 800 give 180 to
        // 980, leaving 100 rows above.
        auto y0 = GLint(std::lround(float(h) - (fit.y + fit.h)));
        auto y1 = GLint(std::lround(float(h) - fit.y));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, captureFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, captureWidth, captureHeight, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    Swap();
}

void GlContext::Swap()
{
    int interval = vsync ? 1 : 0;
    // Set on a change only, and remembered whether or not the call succeeded, so a refusal isn't
    // retried every frame.
    if (interval != swapInterval) {
        SDL_GL_SetSwapInterval(interval);
        swapInterval = interval;
    }
    SDL_GL_SwapWindow(window);
}

} // namespace qv
