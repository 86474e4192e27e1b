// Textures the application draws with: RGBA, full mip chains.
#include "platform/windows/win32_host.h"

#include <cstdint>

namespace qv {

ImTextureID Win32Host::CreateTexture(const unsigned char* rgba, int w, int h)
{
    if (!d3d.device || !rgba || w <= 0 || h <= 0)
        return ImTextureID_Invalid;
    D3D11_TEXTURE2D_DESC desc{};
    desc.Width = UINT(w);
    desc.Height = UINT(h);
    desc.MipLevels = 0; // the full chain
    desc.ArraySize = 1;
    desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.SampleDesc.Count = 1;
    desc.Usage = D3D11_USAGE_DEFAULT;
    // Generating mips needs the texture bound as a render target too.
    desc.BindFlags = D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET;
    desc.MiscFlags = D3D11_RESOURCE_MISC_GENERATE_MIPS;
    ID3D11Texture2D* texture = nullptr;
    if (FAILED(d3d.device->CreateTexture2D(&desc, nullptr, &texture)))
        return ImTextureID_Invalid;
    // Row 0 of the pixels is the top of the picture, where the UI library puts v = 0.
    d3d.context->UpdateSubresource(texture, 0, nullptr, rgba, UINT(w) * 4, 0);
    ID3D11ShaderResourceView* view = nullptr;
    HRESULT hr = d3d.device->CreateShaderResourceView(texture, nullptr, &view);
    texture->Release(); // the view keeps it
    if (FAILED(hr) || !view)
        return ImTextureID_Invalid;
    d3d.context->GenerateMips(view);
    textures.insert(view);
    return ImTextureID(reinterpret_cast<uintptr_t>(view));
}

void Win32Host::ReleaseTexture(ImTextureID id)
{
    auto* view = reinterpret_cast<ID3D11ShaderResourceView*>(uintptr_t(id));
    // Only ours: a stray id must not release the UI library's own textures.
    if (id == ImTextureID_Invalid || !textures.erase(view))
        return;
    view->Release();
}

} // namespace qv
