#include "platform/picture_decoder.h"

#include <windows.h>
#include <wincodec.h>

#include <new>

namespace qv::platform {

namespace {

template <class T> void Release(T*& p)
{
    if (p)
        p->Release();
    p = nullptr;
}

} // namespace

bool DecodePictureWic(const std::string& bytes, int& width, int& height, std::vector<uint8_t>& pixels,
    render::DecodeRefusal* refusal)
{
    width = height = 0;
    if (bytes.empty() || bytes.size() >= size_t(2147483648u))
        return false;
    const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const bool uninit = SUCCEEDED(init); // S_FALSE too: it must be balanced
    IWICImagingFactory* factory = nullptr;
    IWICStream* stream = nullptr;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICFormatConverter* converter = nullptr;
    bool ok = false;
    UINT w = 0, h = 0;
    // The size comes from the frame's header: nothing is decoded before CopyPixels.
    if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
            reinterpret_cast<void**>(&factory)))
        && SUCCEEDED(factory->CreateStream(&stream))
        && SUCCEEDED(stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())), DWORD(bytes.size())))
        && SUCCEEDED(factory->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand, &decoder))
        && SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(factory->CreateFormatConverter(&converter))
        && SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat32bppRGBA, WICBitmapDitherTypeNone, nullptr, 0.0,
            WICBitmapPaletteTypeCustom))
        && SUCCEEDED(converter->GetSize(&w, &h)) && w > 0 && h > 0 && !render::RefusedAsTooLarge(w, h, refusal)) {
        try {
            std::vector<uint8_t> out(size_t(w) * size_t(h) * 4);
            const HRESULT copied = converter->CopyPixels(nullptr, w * 4, UINT(out.size()), out.data());
            if (SUCCEEDED(copied)) {
                pixels = std::move(out);
                width = int(w);
                height = int(h);
                ok = true;
            } else if (copied == E_OUTOFMEMORY && refusal) {
                refusal->outOfMemory = true;
            }
        } catch (const std::bad_alloc&) {
            if (refusal)
                refusal->outOfMemory = true;
        }
    }
    Release(converter);
    Release(frame);
    Release(decoder);
    Release(stream);
    Release(factory);
    if (uninit)
        CoUninitialize();
    return ok;
}

} // namespace qv::platform
