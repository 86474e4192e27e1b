/*
 * Decodes picture files held in memory, PNG through the png functions and the rest through
 * stb_image, under one pixel limit. A picture is measured from its header, checked against the
 * limit and only then decoded. ReadDecoded lends the pixels to a callback; DecodeToRgba copies
 * them out through it, except for a PNG, which it decodes straight into the caller's vector. What
 * stopped a decode travels in a DecodeRefusal, which RefusalText and RefusalReason put into words.
 */
#include "core/decode_picture.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "core/out_of_memory.h"
#include "core/png_decoder.h"
#include "stb_image.h"

namespace qv::render {

namespace {

// Runs decode; false, with refusal told, when memory ran out.
template <class Decode>
bool DecodeWithinMemory(Decode&& decode, DecodeRefusal* refusal)
{
    // Set only once decode has returned, so it stays false when decode throws part-way.
    bool decoded = false;
    std::string sentence; // the caller's own
    if (!ReadWithinMemory([&] { decoded = decode(); }, sentence) && refusal)
        refusal->outOfMemory = true;
    return decoded;
}

std::string SizeOf(const DecodeRefusal& refusal)
{
    return std::to_string(refusal.width) + " by " + std::to_string(refusal.height) + " pixels, and at most "
        + std::to_string(kMaxDecodedPixels / 1'000'000) + " million can be read";
}

} // namespace

std::string RefusalText(const DecodeRefusal& refusal)
{
    if (!refusal.Any())
        return "";
    // Tested before the size: when memory ran out on a picture within the limit, SizeOf would have
    // only 0 by 0 to tell.
    if (refusal.outOfMemory)
        return kOutOfMemoryText;
    return "That picture is too large to open (" + SizeOf(refusal) + "): save or scan it smaller, and try again.";
}

std::string RefusalReason(const DecodeRefusal& refusal)
{
    if (!refusal.Any())
        return "";
    if (refusal.outOfMemory)
        return "there isn't enough memory to read it";
    return "it is too large (" + SizeOf(refusal) + ")";
}

// A picture of 10000 by 10000 is exactly at the limit and passes; 20000 by 6000 makes 120 million
// pixels and is refused.
bool RefusedAsTooLarge(int64_t width, int64_t height, DecodeRefusal* refusal)
{
    // Each side is at most the limit, so the product can't overflow.
    if (width <= kMaxDecodedPixels && height <= kMaxDecodedPixels && width * height <= kMaxDecodedPixels)
        return false;
    if (refusal) {
        refusal->width = width;
        refusal->height = height;
    }
    return true;
}

bool MeasurePicture(std::string_view bytes, int& width, int& height)
{
    // stb_image takes the length as an int, so a longer buffer can't be handed to it.
    if (bytes.empty() || bytes.size() > size_t(INT_MAX))
        return false;
    if (png::IsPng(bytes))
        return png::Measure(bytes, width, height);
    int channels = 0;
    return stbi_info_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()), &width,
               &height, &channels)
        && width >= 1 && height >= 1;
}

bool ReadDecoded(std::string_view bytes, const std::function<void(const uint8_t* rgba, int width, int height)>& read,
    DecodeRefusal* refusal)
{
    // Measured first: a file claiming a vast size is refused before any
    // pixel memory is taken.
    int w = 0, h = 0;
    if (!MeasurePicture(bytes, w, h) || RefusedAsTooLarge(w, h, refusal))
        return false;
    return DecodeWithinMemory(
        [&] {
            if (png::IsPng(bytes)) {
                std::vector<uint8_t> rgba;
                if (!png::DecodeRgba(bytes, w, h, rgba, kMaxDecodedPixels))
                    return false;
                read(rgba.data(), w, h);
                return true;
            }
            int channels = 0;
            // Four channels are asked for whatever the file holds, and the pointer frees the
            // pixels even when read throws.
            const std::unique_ptr<unsigned char, void (*)(void*)> pixels(
                stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()), &w, &h,
                                      &channels, 4),
                stbi_image_free);
            if (!pixels) {
                // stb_image says so when its memory ran out.
                const char* why = stbi_failure_reason();
                // Thrown so that it reaches DecodeWithinMemory like a failed allocation and is
                // told as a lack of memory, not as a bad file.
                if (why && (std::strcmp(why, "outofmem") == 0 || std::strcmp(why, "Out of memory") == 0))
                    throw std::bad_alloc();
                return false;
            }
            read(pixels.get(), w, h);
            return true;
        },
        refusal);
}

bool DecodeToRgba(std::string_view bytes, int& width, int& height, std::vector<uint8_t>& rgba, DecodeRefusal* refusal)
{
    // Kept here even when the caller gave no refusal, since the clean-up below depends on it.
    DecodeRefusal why;
    bool decoded = false;
    // A PNG longer than INT_MAX goes to ReadDecoded instead, where MeasurePicture turns it down.
    if (png::IsPng(bytes) && bytes.size() <= size_t(INT_MAX)) {
        // A PNG is read straight into rgba.
        int w = 0, h = 0;
        decoded = png::Measure(bytes, w, h) && !RefusedAsTooLarge(w, h, &why)
            && DecodeWithinMemory([&] { return png::DecodeRgba(bytes, width, height, rgba, kMaxDecodedPixels); }, &why);
    } else {
        decoded = ReadDecoded(bytes, [&](const uint8_t* pixels, int w, int h) {
            width = w;
            height = h;
            rgba.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
        }, &why);
    }
    // Part of a picture is no use, and its memory is wanted.
    if (why.outOfMemory)
        std::vector<uint8_t>().swap(rgba);
    // A success leaves the caller's refusal untouched.
    if (refusal && !decoded)
        *refusal = why;
    return decoded;
}

} // namespace qv::render
