// A sound clip, the one form every sound of the program takes between its
// makers (voices, files, the tone maker) and its users (the player, the
// caption cache, the video's sound track), with the operations on it that
// need no sound device. All of them are pure and safe from any thread.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv::tts {

// 16-bit mono samples at rate samples a second; rate 0 means no sound.
struct Clip {
    int32_t rate = 0;
    std::vector<int16_t> samples;

    double Seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0.0; }
};

// The same sound at another rate, by linear interpolation. A clip with no
// samples, or one already at that rate, comes back as it is (a rate below 1
// becomes the asked rate).
Clip Resample(const Clip& clip, int32_t rate);

// A sine tone of hertz for milliseconds at 22050 Hz, amplitude 0 to 1 of
// full scale, with 176-sample (8 ms) linear fades so it never clicks.
Clip MakeTone(double hertz, int milliseconds, double amplitude);

// The file name stem (32 lower-case hexadecimal digits) of a spoken caption
// in the cache: the engine's cache word, the voice id, the speed in
// hundredths and the text, one a line, hashed.
std::string ClipCacheKey(std::string_view engine, std::string_view voice, double speed, std::string_view text);

} // namespace qv::tts
