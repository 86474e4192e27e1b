// The Direct3D 11 objects of the main window: the device, the flip-model swap
// chain with its frame-latency handle, the back-buffer target, and the
// offscreen targets that frame capture renders into and reads back from.
// Private to platform/windows.
#pragma once
#include <windows.h>
#include <d3d11.h>
#include <dxgi1_3.h>
#include <cstdint>

namespace qv {

class D3DContext {
public:
    D3DContext() = default;
    D3DContext(const D3DContext&) = delete;
    D3DContext& operator=(const D3DContext&) = delete;
    ~D3DContext() { Release(); }

    // Everything the window needs: a hardware device (else the software
    // rasteriser), the swap chain and the back-buffer view.
    bool Create(HWND hwnd);
    // (Re)makes backBufferView from buffer 0 of the swap chain.
    void CreateRenderTarget();
    // After the window's client size changed. On failure the buffers keep
    // their old size, with no view, and the next resize tries again.
    void Resize(int w, int h);

    bool CreateCaptureTargets(int w, int h);
    void ReleaseCaptureTargets();
    // Shows the captured frame scaled to fit the window, with grey bars, and presents.
    void PresentCapture();
    // Presents the back buffer with the sync interval vsync asks for.
    void Present();

    // The ordered release at shut-down: capture targets, the context's state,
    // the back-buffer view, the swap chain and its handle, the context, the device.
    void Release();

    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* context = nullptr;
    IDXGISwapChain1* swapChain = nullptr;
    ID3D11RenderTargetView* backBufferView = nullptr;
    ID3D11Texture2D* captureTexture = nullptr;
    ID3D11Texture2D* stagingTexture = nullptr;
    ID3D11RenderTargetView* captureView = nullptr;
    ID3D11ShaderResourceView* captureResource = nullptr;
    ID3D11VertexShader* blitVertexShader = nullptr;
    ID3D11PixelShader* blitPixelShader = nullptr;
    ID3D11SamplerState* sampler = nullptr;
    int32_t captureWidth = 0;
    int32_t captureHeight = 0;
    HANDLE latencyHandle = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t swapChainFlags = 0;
    bool occluded = false;
    bool vsync = true;

private:
    bool CreateDevice(D3D_DRIVER_TYPE type);
    bool CreateSwapChain(HWND hwnd);
    void CompileBlitShaders();
};

// A COM pointer's one reference, dropped and nulled.
template <typename T>
void SafeRelease(T*& p)
{
    if (p) {
        p->Release();
        p = nullptr;
    }
}

} // namespace qv
