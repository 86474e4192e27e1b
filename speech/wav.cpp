/*
 * Turns a clip into the bytes of a mono 16-bit WAV file, and WAV bytes of several layouts back
 * into a clip. Writing appends a fixed header and then the samples, low byte first. Reading walks
 * the chunks after the 12-byte RIFF header: the format chunk fills local variables, then the data
 * chunk checks them, decodes each channel to a double, averages the frame and rounds it to 16
 * bits. So the format chunk has to come before the data chunk, and reading ends at the first data
 * chunk.
 */
#include "speech/wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace qv::tts {

namespace {

void Put16(std::string& out, uint32_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

uint32_t Get16(const unsigned char* p) { return p[0] | (uint32_t(p[1]) << 8); }
uint32_t Get32(const unsigned char* p) { return Get16(p) | (Get16(p + 2) << 16); }

constexpr uint32_t kFormatPcm = 1;
constexpr uint32_t kFormatFloat = 3;
constexpr uint32_t kFormatExtensible = 0xFFFE;

// One sample of b bytes at p as a value from -1 to 1.
double SampleValue(const unsigned char* p, uint32_t format, uint32_t b)
{
    // The bits are copied because p may be unaligned for a float. Values beyond 1 pass through
    // here and are limited in ToSample.
    if (format == kFormatFloat) {
        uint32_t raw = Get32(p);
        float f;
        std::memcpy(&f, &raw, sizeof f);
        return f;
    }
    if (b == 1)
        return (static_cast<int>(p[0]) - 128) / 128.0; // 8-bit WAV samples are unsigned
    uint32_t v = 0;
    for (uint32_t k = 0; k < b; k++)
        v |= uint32_t(p[k]) << (8 * k);
    // Moves the sample's sign bit to bit 31, so one signed cast and one divisor serve 16, 24 and
    // 32 bits: 16-bit 0x4000 becomes 0x40000000, which is 0.5.
    v <<= 32 - 8 * b;
    return static_cast<int32_t>(v) * (1.0 / 2147483648.0);
}

int16_t ToSample(double v)
{
    double x = std::round(v * 32767.0); // halves away from zero
    if (!(x == x))
        return 0; // a float file's NaN is silence, not undefined behaviour
    // The limits come before the cast, since casting a double that int16_t can't hold is
    // undefined.
    if (x > 32767.0)
        return 32767;
    if (x < -32768.0)
        return -32768;
    return static_cast<int16_t>(x);
}

} // namespace

std::string WavBytes(const Clip& clip)
{
    const uint32_t dataSize = static_cast<uint32_t>(clip.samples.size() * 2);
    const uint32_t rate = static_cast<uint32_t>(clip.rate);
    std::string out;
    out.reserve(44 + clip.samples.size() * 2);
    out += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, so ten samples give 36 + 20 =
    // 56.
    Put32(out, 36 + dataSize);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, kFormatPcm);
    Put16(out, 1);
    Put32(out, rate);
    Put32(out, rate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out += "data";
    Put32(out, dataSize);
    for (int16_t s : clip.samples)
        Put16(out, static_cast<uint16_t>(s));
    return out;
}

bool ReadWav(std::string_view bytes, Clip& out, std::string& error)
{
    out = Clip{};
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    if (n < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
        error = "not a WAV file";
        return false;
    }
    uint32_t format = 0, channels = 0, rate = 0, bits = 0;
    size_t p = 12;
    // Room for an id and a size is needed, which also keeps n - data from wrapping below zero.
    while (p + 8 <= n) {
        const std::string_view id = bytes.substr(p, 4);
        const size_t data = p + 8;
        const size_t size = std::min<size_t>(Get32(b + p + 4), n - data); // a chunk never reaches past the file
        if (id == "fmt " && size >= 16) {
            format = Get16(b + data);
            channels = Get16(b + data + 2);
            rate = Get32(b + data + 4);
            bits = Get16(b + data + 14);
            if (format == kFormatExtensible && size >= 26)
                format = Get16(b + data + 24); // the sub-format GUID's first two bytes
        } else if (id == "data") {
            // The clip's rate is a signed 32-bit number, so larger rates are
            // as unreadable as none.
            if (channels == 0 || rate == 0 || rate > uint32_t(std::numeric_limits<int32_t>::max())
                || (format != kFormatPcm && format != kFormatFloat)) {
                error = "a kind of WAV this program can't read";
                return false;
            }
            // Only whole-byte sizes: other depths name no layout any
            // producer writes.
            if ((bits != 8 && bits != 16 && bits != 24 && bits != 32) || (format == kFormatFloat && bits != 32)) {
                error = "a sample size this program can't read";
                return false;
            }
            const uint32_t sampleBytes = bits / 8;
            const size_t frame = size_t(channels) * sampleBytes;
            // A cut-off last frame is dropped: 20 bytes of 24-bit stereo, 6 bytes a frame, give 3
            // frames.
            const size_t frames = size / frame;
            out.rate = static_cast<int32_t>(rate);
            out.samples.resize(frames);
            for (size_t i = 0; i < frames; i++) {
                const unsigned char* f = b + data + i * frame;
                double sum = 0;
                for (uint32_t c = 0; c < channels; c++)
                    sum += SampleValue(f + c * sampleBytes, format, sampleBytes);
                out.samples[i] = ToSample(sum / channels);
            }
            return true;
        }
        // A 5-byte chunk at 12 has its data at 20, so the next one starts at 26.
        p = data + size + (size & 1); // odd chunks carry a pad byte
    }
    error = "the WAV file has no sound in it";
    return false;
}

} // namespace qv::tts
