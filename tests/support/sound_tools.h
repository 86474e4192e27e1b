// The well-kept sound tools that check the program's clips from outside
// (sox, ffprobe, Python's wave module, espeak-ng's own command line), and
// what the player played, read from SDL's disk audio driver. Linux only.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "speech/clip.h"

namespace qv::test {

// Runs a shell command line; its standard output and error, and its exit
// code in code.
std::string Shell(const std::string& command, int* code = nullptr);

// The text quoted for the shell.
std::string ShellQuote(const std::string& text);

// Every sample of a sound file as sox decodes it: each channel's values
// from -1 to 1, interleaved. Empty when sox can't read it.
std::vector<double> SoxSamples(const std::filesystem::path& file);

// What `sox --i` says of a file: "rate channels bits samples", such as
// "22050 1 16 3".
std::string SoxInfo(const std::filesystem::path& file);

// What sox's stat effect measures of a raw 16-bit signed file's first
// channel: the length in seconds, the RMS amplitude (0 to 1) and the rough
// frequency.
struct RawStats {
    double seconds = 0;
    double rms = 0;
    double hertz = 0;
};
RawStats SoxStatsOfRaw(const std::filesystem::path& file, int rate, int channels);

// The clip's RMS amplitude, 0 to 1.
double Rms(const tts::Clip& clip);

class TempFolder;
class ScopedEnv;

// SDL's disk audio driver, switched on for the rest of the process: the
// player's device writes what it plays to a file in real time, silence
// included. The player opens its device at its first clip, so this must
// come first. The device asks for 22050 Hz mono, which the driver grants.
class DiskAudio {
public:
    static constexpr int kRate = 22050;
    static constexpr int kChannels = 1;

    DiskAudio();
    ~DiskAudio();

    // A sounding stretch of the file, in frames.
    struct Span {
        size_t first = 0, end = 0;
        double Seconds() const { return static_cast<double>(end - first) / kRate; }
    };

    // Every frame written so far.
    std::vector<int16_t> Frames() const;
    // Waits until at least seconds of sound follow the first sound after
    // frame from; false after 30 seconds.
    bool WaitForSound(size_t from, double seconds) const;
    // Waits until something sounded after frame from and quiet seconds of
    // silence followed it; false after 30 seconds.
    bool WaitForSpan(size_t from, double quiet, Span& span) const;
    // sox's measures of frames [first, end).
    RawStats Stats(size_t first, size_t end) const;

private:
    std::unique_ptr<TempFolder> folder_;
    std::unique_ptr<ScopedEnv> driver_, file_;
};

} // namespace qv::test
