/*
 * Runs sox through a shell and turns its output into plain values, and reads the 16-bit frames
 * that SDL's disk driver wrote. Each command goes through Shell, with file paths quoted by
 * ShellQuote first. DiskAudio owns the folder and the two environment variables the driver needs;
 * its waits poll Frames, which reads the whole file again on each call, and Stats cuts a slice of
 * that file for SoxStatsOfRaw.
 */
#include "tests/support/sound_tools.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <sys/wait.h>
#include <thread>

#include "tests/support/support.h"

namespace qv::test {

std::string Shell(const std::string& command, int* code)
{
    std::string out;
    // popen passes on standard output alone; SoxStatsOfRaw needs the redirection, as sox's stat
    // effect reports on standard error.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        if (code != nullptr)
            *code = -1;
        return out;
    }
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        out.append(buffer.data(), n);
    const int status = pclose(pipe);
    // A command ended by a signal has no exit code of its own and gives -1, as a failed popen
    // does.
    if (code != nullptr)
        *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

std::string ShellQuote(const std::string& text)
{
    // Nothing is special to the shell inside single quotes except the quote itself, so each one
    // closes the text, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    std::string q = "'";
    for (char c : text)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::vector<double> SoxSamples(const std::filesystem::path& file)
{
    int code = 0;
    const std::string raw = Shell("sox " + ShellQuote(file.string()) + " -t raw -e floating-point -b 64 - 2>/dev/null", &code);
    // The division drops an incomplete last value: 20 bytes give 2 doubles.
    std::vector<double> values(code == 0 ? raw.size() / sizeof(double) : 0);
    if (!values.empty())
        std::memcpy(values.data(), raw.data(), values.size() * sizeof(double));
    return values;
}

std::string SoxInfo(const std::filesystem::path& file)
{
    const std::string f = ShellQuote(file.string());
    std::string line;
    for (const char* what : {"-r", "-c", "-b", "-s"}) {
        std::string v = Shell(std::string("sox --i ") + what + " " + f);
        while (!v.empty() && (v.back() == '\n' || v.back() == ' '))
            v.pop_back();
        line += (line.empty() ? "" : " ") + v;
    }
    return line;
}

RawStats SoxStatsOfRaw(const std::filesystem::path& file, int rate, int channels)
{
    const std::string out = Shell("sox -t raw -r " + std::to_string(rate) + " -e signed -b 16 -c " + std::to_string(channels)
        + " " + ShellQuote(file.string()) + " -n remix 1 stat");
    RawStats stats;
    std::istringstream lines(out);
    std::string line;
    // Names must match the start of sox's line, inner spaces included. atof skips the padding
    // after the colon; a measure whose line never comes stays 0.
    auto value = [&](const char* name, double& into) {
        if (line.rfind(name, 0) == 0)
            into = std::atof(line.substr(line.find(':') + 1).c_str());
    };
    while (std::getline(lines, line)) {
        value("Length (seconds)", stats.seconds);
        value("RMS     amplitude", stats.rms);
        value("Rough   frequency", stats.hertz);
    }
    return stats;
}

double Rms(const tts::Clip& clip)
{
    double sum = 0;
    // Full scale is 32768, so a clip of samples at 16384 and -16384 gives 0.5.
    for (int16_t s : clip.samples)
        sum += (s / 32768.0) * (s / 32768.0);
    return clip.samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(clip.samples.size()));
}

// The members are built in the order the class declares them, so folder_ exists when file_ needs
// its path. They go in reverse: both variables are put back before the folder is removed.
DiskAudio::DiskAudio()
    : folder_(std::make_unique<TempFolder>("qv_disk_audio")),
      driver_(std::make_unique<ScopedEnv>("SDL_AUDIODRIVER", "disk")),
      file_(std::make_unique<ScopedEnv>("SDL_DISKAUDIOFILE", (*folder_ / "played.raw").c_str()))
{
}

// Defined here because the header only forward-declares TempFolder and ScopedEnv, and unique_ptr
// needs the whole type to delete it.
DiskAudio::~DiskAudio() = default;

std::vector<int16_t> DiskAudio::Frames() const
{
    const std::string bytes = FileText(*folder_ / "played.raw");
    // The driver may still be writing: a missing file gives no frames, and half a frame at the end
    // is dropped.
    std::vector<int16_t> frames(bytes.size() / (2 * kChannels));
    if (!frames.empty())
        std::memcpy(frames.data(), bytes.data(), frames.size() * 2 * kChannels);
    return frames;
}

namespace {

// Calls test every 10 ms until it holds; false after 30 seconds.
template <class Test> bool WaitFor(Test test)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (test())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace

bool DiskAudio::WaitForSound(size_t from, double seconds) const
{
    return WaitFor([&] {
        const std::vector<int16_t> f = Frames();
        size_t first = from;
        while (first < f.size() && f[first] == 0)
            first++;
        // Silence after the first sound counts too: 0.5 seconds needs 11025 frames from the first
        // nonzero one on, whatever they hold.
        return first < f.size() && static_cast<double>(f.size() - first) >= seconds * kRate;
    });
}

bool DiskAudio::WaitForSpan(size_t from, double quiet, Span& span) const
{
    return WaitFor([&] {
        const std::vector<int16_t> f = Frames();
        // first at f.size() means that no sound was found.
        size_t first = f.size(), last = 0;
        for (size_t i = from; i < f.size(); i++)
            if (f[i] != 0) {
                first = std::min(first, i);
                last = i;
            }
        // The difference counts the last sounding frame itself, hence <=: a quiet of 0.5 needs at
        // least 11025 zero frames after it. Shorter pauses inside the sound stay part of the span.
        if (first == f.size() || static_cast<double>(f.size() - last) <= quiet * kRate)
            return false;
        span = {first, last + 1};
        return true;
    });
}

RawStats DiskAudio::Stats(size_t first, size_t end) const
{
    const std::string bytes = FileText(*folder_ / "played.raw");
    const auto slice = *folder_ / "slice.raw";
    // Frames become byte offsets: [100, 300) is 400 bytes from byte 200. Each call overwrites the
    // slice; first must not lie past the end of the file, or substr throws.
    EXPECT_TRUE(WriteWholeFile(slice, bytes.substr(first * 2 * kChannels, (end - first) * 2 * kChannels)));
    return SoxStatsOfRaw(slice, kRate, kChannels);
}

} // namespace qv::test
