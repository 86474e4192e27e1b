// Presenting, with or without offscreen frame capture.
#include "platform/linux/sdl_host.h"
#include "imgui.h"

namespace qv {

void SdlHost::Present(const float clear[4])
{
    if (!gl.Exists())
        return;
    ImDrawData* drawData = ImGui::GetCurrentContext() ? ImGui::GetDrawData() : nullptr;
    if (gl.Capturing())
        gl.PresentCaptured(clear, drawData, captureCallback);
    else
        gl.Present(clear, drawData);
}

bool SdlHost::BeginCapture(int w, int h, std::function<void(const unsigned char*, int)> callback)
{
    if (!gl.CreateCaptureTargets(w, h)) {
        captureCallback = nullptr;
        return false;
    }
    captureCallback = std::move(callback);
    gl.vsync = false; // a video is made as fast as frames can be drawn
    return true;
}

void SdlHost::EndCapture()
{
    gl.ReleaseCaptureTargets();
    captureCallback = nullptr;
    gl.vsync = true;
}

} // namespace qv
