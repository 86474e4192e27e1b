/*
 * Decodes the first frame of an in-memory picture to 32-bit RGBA through WIC. A chain of COM
 * objects is built link by link, the size is checked, and the pixels are then copied in one call.
 * Each path after COM is initialised runs through the same cleanup at the end.
 */
#include "platform/picture_decoder.h"

#include <windows.h>
#include <wincodec.h>

#include "core/out_of_memory.h"

namespace qv::platform {

namespace {

template <class T> void Release(T*& p)
{
    if (p)
        p->Release();
    // Nulling the pointer makes a second call harmless, and the null test covers links of the
    // chain that were never made.
    p = nullptr;
}

} // namespace

// On failure width and height are 0 and pixels keeps its old content. The refusal pointer may be
// null.
bool DecodePictureWic(const std::string& bytes, int& width, int& height, std::vector<uint8_t>& pixels,
    render::DecodeRefusal* refusal)
{
    width = height = 0;
    if (bytes.empty() || bytes.size() >= size_t(2147483648u))
        return false;
    // Fails if the thread already uses COM in the multithreaded mode. Decoding still goes on then,
    // but CoUninitialize must not be called for it.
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
        // Stays E_FAIL if the allocation below fails before CopyPixels is reached.
        HRESULT copied = E_FAIL;
        std::string sentence; // the caller's own
        // The interfaces are let go of below whatever happens here.
        const bool within = ReadWithinMemory(
            [&] {
                // Rows are packed at 4 bytes a pixel: 100 by 50 gives a stride of 400 and 20000
                // bytes. The size_t casts keep the product from wrapping in 32 bits.
                std::vector<uint8_t> out(size_t(w) * size_t(h) * 4);
                copied = converter->CopyPixels(nullptr, w * 4, UINT(out.size()), out.data());
                if (SUCCEEDED(copied))
                    pixels = std::move(out);
            },
            sentence);
        if (within && SUCCEEDED(copied)) {
            width = int(w);
            height = int(h);
            ok = true;
        } else if (refusal && (!within || copied == E_OUTOFMEMORY)) {
            refusal->outOfMemory = true;
        }
    }
    // The stream reads the caller's bytes in place, so it must not outlive this call. All
    // interfaces go before CoUninitialize, which may unload the code behind them.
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
