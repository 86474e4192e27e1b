// The device, the swap chain and the back buffer; presenting.
#include "platform/windows/d3d_context.h"

#include <dxgi1_2.h>
#include <algorithm>

namespace qv {

// Drops what an earlier attempt left, so Create can call it again with another driver type.
bool D3DContext::CreateDevice(D3D_DRIVER_TYPE type)
{
    SafeRelease(context);
    SafeRelease(device);
    const D3D_FEATURE_LEVEL levels[] = {D3D_FEATURE_LEVEL_11_1, D3D_FEATURE_LEVEL_11_0};
    HRESULT hr = D3D11CreateDevice(nullptr, type, nullptr, D3D11_CREATE_DEVICE_BGRA_SUPPORT, levels, 2,
        D3D11_SDK_VERSION, &device, nullptr, &context);
    return SUCCEEDED(hr) && device && context;
}

// The factory is reached through the device's own adapter, because a swap chain has to come from
// the factory that the device belongs to.
bool D3DContext::CreateSwapChain(HWND hwnd)
{
    IDXGIDevice* dxgiDevice = nullptr;
    IDXGIAdapter* adapter = nullptr;
    IDXGIFactory2* factory = nullptr;
    bool found = SUCCEEDED(device->QueryInterface(IID_PPV_ARGS(&dxgiDevice)))
        && SUCCEEDED(dxgiDevice->GetAdapter(&adapter))
        && SUCCEEDED(adapter->GetParent(IID_PPV_ARGS(&factory)));
    SafeRelease(adapter);
    SafeRelease(dxgiDevice);
    if (!found) {
        SafeRelease(factory);
        return false;
    }

    // Most wanted first: the latency handle with no scaling; older systems
    // lack one or the other.
    struct Choice {
        UINT flags;
        DXGI_SCALING scaling;
    };
    const Choice choices[] = {
        {DXGI_SWAP_CHAIN_FLAG_FRAME_LATENCY_WAITABLE_OBJECT, DXGI_SCALING_NONE},
        {DXGI_SWAP_CHAIN_FLAG_FRAME_LATENCY_WAITABLE_OBJECT, DXGI_SCALING_STRETCH},
        {0, DXGI_SCALING_STRETCH},
    };
    for (const Choice& choice : choices) {
        DXGI_SWAP_CHAIN_DESC1 desc{};
        desc.Width = UINT(width);
        desc.Height = UINT(height);
        desc.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
        desc.Stereo = FALSE;
        // Flip-model chains allow no multisampling and need at least two buffers.
        desc.SampleDesc.Count = 1;
        desc.SampleDesc.Quality = 0;
        desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
        desc.BufferCount = 2;
        desc.Scaling = choice.scaling;
        desc.SwapEffect = DXGI_SWAP_EFFECT_FLIP_DISCARD;
        desc.AlphaMode = DXGI_ALPHA_MODE_IGNORE;
        desc.Flags = choice.flags;
        if (SUCCEEDED(factory->CreateSwapChainForHwnd(device, hwnd, &desc, nullptr, nullptr, &swapChain))) {
            // Kept for Resize: ResizeBuffers can't add or remove the waitable flag, so it must get
            // the flags the chain was made with.
            swapChainFlags = choice.flags;
            break;
        }
        swapChain = nullptr;
    }
    if (!swapChain) {
        SafeRelease(factory);
        return false;
    }

    if (swapChainFlags & DXGI_SWAP_CHAIN_FLAG_FRAME_LATENCY_WAITABLE_OBJECT) {
        IDXGISwapChain2* chain2 = nullptr;
        if (SUCCEEDED(swapChain->QueryInterface(IID_PPV_ARGS(&chain2)))) {
            chain2->SetMaximumFrameLatency(1);
            // The handle is this object's own; Release closes it.
            latencyHandle = chain2->GetFrameLatencyWaitableObject();
            chain2->Release();
        }
    }
    // Without a waitable handle, because the flag was refused or the query failed, the limit of
    // one queued frame is set on the device instead.
    if (!latencyHandle) {
        IDXGIDevice1* device1 = nullptr;
        if (SUCCEEDED(device->QueryInterface(IID_PPV_ARGS(&device1)))) {
            device1->SetMaximumFrameLatency(1);
            device1->Release();
        }
    }
    // Alt+Enter never switches to full screen.
    factory->MakeWindowAssociation(hwnd, DXGI_MWA_NO_ALT_ENTER);
    factory->Release();
    return true;
}

bool D3DContext::Create(HWND hwnd)
{
    RECT client{};
    GetClientRect(hwnd, &client);
    // At least 1 each way: an empty client area gives a 1 by 1 chain, where a 0 would tell DXGI to
    // pick the size itself.
    width = std::max<int32_t>(1, client.right - client.left);
    height = std::max<int32_t>(1, client.bottom - client.top);

    // WARP, the software rasteriser, is tried only after the hardware device fails.
    if (!CreateDevice(D3D_DRIVER_TYPE_HARDWARE) && !CreateDevice(D3D_DRIVER_TYPE_WARP)) {
        Release();
        return false;
    }
    if (!CreateSwapChain(hwnd)) {
        Release();
        return false;
    }
    CreateRenderTarget();
    return true;
}

// Leaves backBufferView null when the buffer can't be had. The view keeps its own reference to the
// buffer, so the local one is released at once.
void D3DContext::CreateRenderTarget()
{
    SafeRelease(backBufferView);
    ID3D11Texture2D* buffer = nullptr;
    if (swapChain && SUCCEEDED(swapChain->GetBuffer(0, IID_PPV_ARGS(&buffer)))) {
        device->CreateRenderTargetView(buffer, nullptr, &backBufferView);
        buffer->Release();
    }
}

void D3DContext::Resize(int w, int h)
{
    // A zero size, as a minimised window reports, keeps the present buffers.
    if (!swapChain || w <= 0 || h <= 0 || (w == width && h == height))
        return;
    // ResizeBuffers fails while anything still refers to a back buffer. The context's binding and
    // our view both do, and the flush carries out releases that Direct3D has put off.
    context->OMSetRenderTargets(0, nullptr, nullptr);
    SafeRelease(backBufferView);
    context->Flush();
    // A count of 0 and the unknown format keep the chain's present ones.
    if (FAILED(swapChain->ResizeBuffers(0, UINT(w), UINT(h), DXGI_FORMAT_UNKNOWN, swapChainFlags)))
        return; // the buffers keep the old size; no view until a resize succeeds
    width = w;
    height = h;
    CreateRenderTarget();
}

void D3DContext::Present()
{
    HRESULT hr = swapChain->Present(vsync ? 1 : 0, 0);
    // Set anew by each present, so the first one that isn't reported as occluded clears it.
    occluded = hr == DXGI_STATUS_OCCLUDED;
}

// Also the clean-up after a half-finished Create, and run again by the destructor: pointers and
// handle are nulled, so a second call finds nothing to release.
void D3DContext::Release()
{
    ReleaseCaptureTargets();
    if (context) {
        // The context holds references to whatever is bound; unbinding lets the views and the swap
        // chain really go.
        context->ClearState();
        context->Flush();
    }
    SafeRelease(backBufferView);
    SafeRelease(swapChain);
    if (latencyHandle) {
        CloseHandle(latencyHandle);
        latencyHandle = nullptr;
    }
    SafeRelease(context);
    SafeRelease(device);
    swapChainFlags = 0;
    occluded = false;
}

} // namespace qv
