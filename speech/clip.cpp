/*
 * Clips are turned into other clips, and captions into cache names, from the arguments alone, with
 * nothing kept between calls. Resample and MakeTone work in doubles and hand each result to
 * Clamp16, so a value beyond 16 bits stops at the limit instead of wrapping round to the other
 * sign.
 */
#include "speech/clip.h"

#include <algorithm>
#include <cmath>

#include "core/sha.h"

namespace qv::tts {

namespace {

constexpr int32_t kToneRate = 22050;
constexpr int kFade = 176; // about 8 ms at 22050 Hz

int16_t Clamp16(double v) { return static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0)); }

} // namespace

Clip Resample(const Clip& clip, int32_t rate)
{
    const int32_t q = clip.rate;
    if (rate == q || clip.samples.empty() || q < 1 || rate < 1) {
        Clip copy = clip;
        if (copy.rate < 1)
            copy.rate = rate;
        return copy;
    }
    const size_t n = clip.samples.size();
    // Three samples going from 22050 to 44100 become six, read at steps of 0.5. The last falls at
    // x = 2.5, where i0 and i1 are both held at 2, so the final sample repeats instead of reading
    // past the end.
    const auto m = static_cast<size_t>(std::round(static_cast<double>(n) * rate / q));
    const double step = static_cast<double>(q) / rate;
    Clip out;
    out.rate = rate;
    out.samples.resize(m);
    for (size_t i = 0; i < m; i++) {
        const double x = static_cast<double>(i) * step;
        const size_t i0 = std::min(static_cast<size_t>(x), n - 1);
        const size_t i1 = std::min(i0 + 1, n - 1);
        const double f = x - static_cast<double>(i0);
        out.samples[i] = Clamp16(std::round(clip.samples[i0] * (1 - f) + clip.samples[i1] * f));
    }
    return out;
}

Clip MakeTone(double hertz, int milliseconds, double amplitude)
{
    Clip out;
    out.rate = kToneRate;
    const long long k = static_cast<long long>(milliseconds) * kToneRate / 1000;
    if (k <= 0)
        return out;
    out.samples.resize(static_cast<size_t>(k));
    const double pi = std::acos(-1.0);
    for (long long i = 0; i < k; i++) {
        double e = 1.0;
        if (i < kFade)
            e = static_cast<double>(i) / kFade;
        else if (k - i < kFade)
            e = static_cast<double>(k - i) / kFade;
        const double v = amplitude * 32767.0 * e * std::sin(2 * pi * hertz * static_cast<double>(i) / kToneRate);
        out.samples[static_cast<size_t>(i)] = Clamp16(std::trunc(v));
    }
    return out;
}

// The line feeds keep neighbouring fields apart. A change to the order, the separators or the
// rounding of the speed gives other names, so clips already cached would no longer be found.
std::string ClipCacheKey(std::string_view engine, std::string_view voice, double speed, std::string_view text)
{
    std::string hashed;
    hashed.reserve(engine.size() + voice.size() + text.size() + 16);
    hashed.append(engine).append("\n").append(voice).append("\n");
    hashed += std::to_string(std::llround(speed * 100)); // halves away from zero: 1.125 gives 113
    hashed.append("\n").append(text);
    return Sha256Hex(hashed).substr(0, 32);
}

} // namespace qv::tts
