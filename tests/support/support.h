// What the tests share: temporary folders, whole files, random bytes, scoped
// environment variables, a UI context with no window, pixels read in a stated
// channel order, and the paths of fixtures and the machine's fonts. One place,
// so that a fix to any of them reaches every test.
#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace qv::test {

// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes. The name starts with prefix and ends with a
// random part, so parallel test programs never share one.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "qv_test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }
    std::string Utf8() const; // the path as UTF-8 text

private:
    std::filesystem::path path_;
};

// The path of a UTF-8 text (std::filesystem takes narrow text in the local
// code page on Windows).
std::filesystem::path Utf8Path(const std::string& utf8);

// A whole file's bytes; nullopt when it can't be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);
// The bytes, or "" when the file can't be read (for comparisons).
std::string FileText(const std::filesystem::path& path);
// Writes bytes as they are, making the folders on the way; false on failure.
bool WriteWholeFile(const std::filesystem::path& path, const std::string& bytes);

// count bytes from a seeded generator: the same seed gives the same bytes.
std::string RandomBytes(size_t count, uint32_t seed);

// Sets (or, with null, removes) an environment variable for one scope and
// puts the old value back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// A fixture file under tests/fixtures: FixturePath("server/details.json").
std::filesystem::path FixturePath(const std::string& relative);

// A font file of the machine's Debian packages by its path under
// /usr/share/fonts ("truetype/dejavu/DejaVuSans.ttf"); under Wine the same
// file is reached through drive Z:.
std::filesystem::path SystemFontPath(const std::string& relative);

// The order of the channels in a picture's bytes.
enum class Channels { RGB, RGBA, BGRA };

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgb& c); // "(r, g, b)"

// The colour of pixel (x, y) of a picture whose rows are pitch bytes apart
// (top row first), read in the stated order.
Rgb PixelAt(const uint8_t* pixels, int pitch, int x, int y, Channels order);
// Every channel within tolerance of the expected colour; a failure names both.
testing::AssertionResult Near(Rgb got, Rgb expected, int tolerance = 2);

// A picture read back from a window or a frame capture, rows top-down.
struct Picture {
    int w = 0;
    int h = 0;
    int pitch = 0; // bytes from one row to the next
    Channels order = Channels::RGB;
    std::vector<uint8_t> bytes;
    Rgb At(int x, int y) const { return PixelAt(bytes.data(), pitch, x, y, order); }
};

// A frame-capture callback (BGRA pixels and their row pitch, as a host hands
// them over) that keeps the w x h frame in into.
std::function<void(const unsigned char* pixels, int pitch)> KeepCapture(Picture& into, int w, int h);

// Keeps a picture for a person to look at: a PNG named name under
// "screenshots" in the folder the test runs in (the build folder's). Never
// compared pixel by pixel: fonts differ between machines. False when it
// couldn't be written.
bool KeepScreenshot(const Picture& picture, const std::string& name);

} // namespace qv::test
