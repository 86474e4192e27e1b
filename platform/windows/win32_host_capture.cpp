// Presenting, with or without offscreen frame capture.
#include "platform/windows/win32_host.h"

#include "imgui.h"
#include "imgui_impl_dx11.h"

namespace qv {

void Win32Host::Present(const float clear[4])
{
    if (!d3d.device || !d3d.swapChain)
        return;
    ImDrawData* drawData = ImGui::GetCurrentContext() ? ImGui::GetDrawData() : nullptr;
    auto render = [&] {
        if (drawData && backendsStarted)
            ImGui_ImplDX11_RenderDrawData(drawData);
    };
    ID3D11DeviceContext* context = d3d.context;

    if (d3d.captureView) {
        context->OMSetRenderTargets(1, &d3d.captureView, nullptr);
        context->ClearRenderTargetView(d3d.captureView, clear);
        render();
        if (captureCallback) {
            // One staging copy mapped for reading; the callback reads the mapping itself.
            context->CopyResource(d3d.stagingTexture, d3d.captureTexture);
            D3D11_MAPPED_SUBRESOURCE mapped{};
            if (SUCCEEDED(context->Map(d3d.stagingTexture, 0, D3D11_MAP_READ, 0, &mapped))) {
                captureCallback(static_cast<const unsigned char*>(mapped.pData), int(mapped.RowPitch));
                context->Unmap(d3d.stagingTexture, 0);
            }
        }
        d3d.PresentCapture();
        return;
    }

    // After a failed resize there is no view; drawing goes to whatever is bound.
    if (d3d.backBufferView) {
        context->OMSetRenderTargets(1, &d3d.backBufferView, nullptr);
        context->ClearRenderTargetView(d3d.backBufferView, clear);
    }
    render();
    d3d.Present();
}

bool Win32Host::BeginCapture(int w, int h, std::function<void(const unsigned char*, int)> callback)
{
    if (!d3d.CreateCaptureTargets(w, h)) {
        captureCallback = nullptr;
        return false;
    }
    captureCallback = std::move(callback);
    d3d.vsync = false; // a video is made as fast as frames can be drawn
    return true;
}

void Win32Host::EndCapture()
{
    d3d.ReleaseCaptureTargets();
    captureCallback = nullptr;
    d3d.vsync = true;
}

} // namespace qv
