// Offscreen frame capture: the targets a video is rendered into and read back
// from, and the blit that shows the captured frame in the window.
#include "platform/windows/d3d_context.h"

#include <d3dcompiler.h>
#include <cfloat>
#include <cstring>
#include "platform/letterbox.h"

namespace qv {

// One triangle that covers the target, made from the vertex number alone,
// sampling the captured frame; alpha is forced to 1 for the window.
static const char kBlitSource[] =
    "Texture2D frame : register(t0);\n"
    "SamplerState linearClamp : register(s0);\n"
    "struct V { float4 pos : SV_Position; float2 uv : TEXCOORD0; };\n"
    "V vs(uint id : SV_VertexID) {\n"
    "    V v;\n"
    "    v.uv = float2((id << 1) & 2, id & 2);\n"
    "    v.pos = float4(v.uv.x * 2 - 1, v.uv.y * -2 + 1, 0, 1);\n"
    "    return v;\n"
    "}\n"
    "float4 ps(V v) : SV_Target { return float4(frame.Sample(linearClamp, v.uv).rgb, 1); }\n";

// Builds one entry point of kBlitSource. The caller owns the returned blob; a failed compile gives
// null, and the compiler's messages are dropped.
static ID3DBlob* Compile(const char* entry, const char* profile)
{
    ID3DBlob* code = nullptr;
    ID3DBlob* errors = nullptr;
    HRESULT hr = D3DCompile(kBlitSource, std::strlen(kBlitSource), nullptr, nullptr, nullptr, entry, profile,
        0, 0, &code, &errors);
    SafeRelease(errors);
    if (FAILED(hr))
        SafeRelease(code);
    return code;
}

void D3DContext::CompileBlitShaders()
{
    ID3DBlob* vs = Compile("vs", "vs_4_0");
    ID3DBlob* ps = Compile("ps", "ps_4_0");
    if (vs && ps) {
        device->CreateVertexShader(vs->GetBufferPointer(), vs->GetBufferSize(), nullptr, &blitVertexShader);
        device->CreatePixelShader(ps->GetBufferPointer(), ps->GetBufferSize(), nullptr, &blitPixelShader);
    }
    // The shader objects don't need the bytecode once they're made.
    SafeRelease(vs);
    SafeRelease(ps);
    // Without both the capture still works; the window just shows nothing of it.
    if (!blitVertexShader || !blitPixelShader) {
        // Both shaders or neither: a lone one is dropped.
        SafeRelease(blitVertexShader);
        SafeRelease(blitPixelShader);
    }
}

// The old targets go first, so a call that fails, even for a size of 0, leaves none behind.
bool D3DContext::CreateCaptureTargets(int w, int h)
{
    ReleaseCaptureTargets();
    if (!device || w <= 0 || h <= 0)
        return false;

    D3D11_TEXTURE2D_DESC desc{};
    desc.Width = UINT(w);
    desc.Height = UINT(h);
    desc.MipLevels = 1;
    desc.ArraySize = 1;
    desc.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
    desc.SampleDesc.Count = 1;
    desc.Usage = D3D11_USAGE_DEFAULT;
    // Drawn into through captureView, then sampled through captureResource by PresentCapture.
    desc.BindFlags = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
    bool ok = SUCCEEDED(device->CreateTexture2D(&desc, nullptr, &captureTexture));

    // The GPU can't render into memory the CPU maps, so the frame is copied to this twin for
    // reading. A whole-resource copy needs the same size and format, hence the shared description;
    // a staging texture may have no bind flags.
    D3D11_TEXTURE2D_DESC staging = desc;
    staging.Usage = D3D11_USAGE_STAGING;
    staging.BindFlags = 0;
    staging.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    ok = ok && SUCCEEDED(device->CreateTexture2D(&staging, nullptr, &stagingTexture));
    // Each step runs only if those before it succeeded, so no view is asked of a null texture.
    ok = ok && SUCCEEDED(device->CreateRenderTargetView(captureTexture, nullptr, &captureView));
    ok = ok && SUCCEEDED(device->CreateShaderResourceView(captureTexture, nullptr, &captureResource));
    if (!ok) {
        ReleaseCaptureTargets();
        return false;
    }

    // The results of the shaders and the sampler don't count towards success: they serve the
    // window alone, and PresentCapture checks for them.
    CompileBlitShaders();
    D3D11_SAMPLER_DESC samplerDesc{};
    samplerDesc.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
    samplerDesc.AddressU = D3D11_TEXTURE_ADDRESS_CLAMP;
    samplerDesc.AddressV = D3D11_TEXTURE_ADDRESS_CLAMP;
    samplerDesc.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
    samplerDesc.ComparisonFunc = D3D11_COMPARISON_NEVER;
    samplerDesc.MaxLOD = FLT_MAX;
    device->CreateSamplerState(&samplerDesc, &sampler);

    // Set last, so a size other than 0 means that the textures and both views exist.
    captureWidth = w;
    captureHeight = h;
    return true;
}

void D3DContext::ReleaseCaptureTargets()
{
    SafeRelease(captureTexture);
    SafeRelease(stagingTexture);
    SafeRelease(captureView);
    SafeRelease(captureResource);
    SafeRelease(blitVertexShader);
    SafeRelease(blitPixelShader);
    SafeRelease(sampler);
    captureWidth = 0;
    captureHeight = 0;
}

// Draws with its own pipeline state and doesn't put the earlier state back, so whatever draws next
// must set what it needs.
void D3DContext::PresentCapture()
{
    const float grey[4] = {0.12f, 0.12f, 0.13f, 1.0f};
    // Bound for each frame, since presenting a flip-model chain unbinds the back buffer. It also
    // takes the capture texture off the output, where it couldn't be sampled at the same time.
    context->OMSetRenderTargets(1, &backBufferView, nullptr);
    if (backBufferView)
        context->ClearRenderTargetView(backBufferView, grey);

    FitRect fit = FitCentred(captureWidth, captureHeight, width, height);
    // When something is missing or the fitted area is empty, the grey window is still presented.
    if (blitVertexShader && blitPixelShader && sampler && fit.w > 0 && fit.h > 0) {
        D3D11_VIEWPORT viewport{fit.x, fit.y, fit.w, fit.h, 0.0f, 1.0f};
        context->RSSetViewports(1, &viewport);
        // Null stands for Direct3D's defaults, here and for blending and depth: back faces are
        // culled, which the clockwise triangle passes, and pixels overwrite what's there.
        context->RSSetState(nullptr);
        const float blendFactor[4] = {0, 0, 0, 0};
        context->OMSetBlendState(nullptr, blendFactor, 0xffffffff);
        context->OMSetDepthStencilState(nullptr, 0);
        // No layout or vertex buffer: the vertex shader reads nothing but the vertex number.
        context->IASetInputLayout(nullptr);
        context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        context->VSSetShader(blitVertexShader, nullptr, 0);
        context->PSSetShader(blitPixelShader, nullptr, 0);
        context->PSSetShaderResources(0, 1, &captureResource);
        context->PSSetSamplers(0, 1, &sampler);
        // Vertices 0, 1 and 2 get uv (0,0), (2,0) and (0,2), so positions (-1,1), (3,1) and
        // (-1,-3). The part inside the viewport is exactly uv 0 to 1, the whole frame.
        context->Draw(3, 0);
        // Unbound again, so the texture can be a render target next frame.
        ID3D11ShaderResourceView* none = nullptr;
        context->PSSetShaderResources(0, 1, &none);
    }
    Present();
}

} // namespace qv
