/*
 * Gives tests files, environment variables and pixels in a form that behaves alike on Linux and
 * Windows. Text files and binary files take the same path through ReadWholeFile and
 * WriteWholeFile, byte for byte. TempFolder and ScopedEnv undo their work in their destructors.
 * Pixels in any channel order come out of PixelAt as Rgb, which is what Near compares and
 * KeepScreenshot writes.
 */
#include "tests/support/support.h"

#include <stb_image_write.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace qv::test {

TempFolder::TempFolder(const std::string& prefix)
{
    std::random_device device;
    // random_device gives 32 bits a call, so two calls fill the 64-bit seed.
    std::mt19937_64 random((uint64_t(device()) << 32) ^ device());
    for (;;) {
        fs::path candidate = fs::temp_directory_path() / (prefix + "_" + std::to_string(random()));
        std::error_code ec;
        // create_directory returns false without an error when the folder already exists; the loop
        // then draws another name, so an existing folder is never taken over. A real error ends
        // the loop with an exception.
        if (fs::create_directory(candidate, ec)) {
            path_ = candidate;
            return;
        }
        if (ec) throw fs::filesystem_error("The test folder couldn't be made", candidate, ec);
    }
}

TempFolder::~TempFolder()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string TempFolder::Utf8() const
{
    // u8string holds char8_t, which doesn't convert to std::string, so the bytes are copied one by
    // one.
    std::u8string text = path_.u8string();
    return std::string(text.begin(), text.end());
}

fs::path Utf8Path(const std::string& utf8)
{
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::optional<std::string> ReadWholeFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) return std::nullopt;
    return bytes;
}

std::string FileText(const fs::path& path)
{
    // An empty file and an unreadable one look the same here; ReadWholeFile tells them apart.
    return ReadWholeFile(path).value_or("");
}

bool WriteWholeFile(const fs::path& path, const std::string& bytes)
{
    std::error_code ec;
    // An error here is ignored because opening the file then fails, and the result reports that.
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    // The flush pushes buffered bytes out before the answer, so a write that fails late still
    // returns false.
    return bool(file.flush());
}

std::string RandomBytes(size_t count, uint32_t seed)
{
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    // The standard fixes mt19937's sequence, but not that of its distributions; taking the low
    // byte directly gives the same bytes on every platform.
    for (char& c : bytes) c = char(random() & 0xFF);
    return bytes;
}

static void SetVariable(const std::string& name, const char* value)
{
#ifdef _WIN32
    _putenv_s(name.c_str(), value ? value : ""); // an empty value removes it
#else
    if (value) ::setenv(name.c_str(), value, 1);
    else ::unsetenv(name.c_str());
#endif
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name)
{
    // The value is copied before the change, since setting the variable may invalidate getenv's
    // pointer. Nested objects for one name must end in reverse order to bring the first value
    // back.
    if (const char* old = std::getenv(name)) old_ = old;
    SetVariable(name_, value);
}

ScopedEnv::~ScopedEnv()
{
    SetVariable(name_, old_ ? old_->c_str() : nullptr);
}

fs::path FixturePath(const std::string& relative)
{
    return fs::path(QV_FIXTURES) / relative;
}

fs::path SystemFontPath(const std::string& relative)
{
#ifdef _WIN32
    return fs::path("Z:/usr/share/fonts") / relative;
#else
    return fs::path("/usr/share/fonts") / relative;
#endif
}

Rgb PixelAt(const uint8_t* pixels, int pitch, int x, int y, Channels order)
{
    const int size = order == Channels::RGB ? 3 : 4;
    // With a pitch of 16 and 4-byte pixels, (2, 1) starts at byte 16 + 8 = 24. Nothing checks the
    // bounds, so x and y must lie inside the picture.
    const uint8_t* p = pixels + size_t(y) * size_t(pitch) + size_t(x) * size_t(size);
    if (order == Channels::BGRA) return {p[2], p[1], p[0]};
    return {p[0], p[1], p[2]};
}

std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

testing::AssertionResult Near(Rgb got, Rgb expected, int tolerance)
{
    // The limits are inclusive: for 100 with a tolerance of 2, 98 to 102 pass.
    if (std::abs(got.r - expected.r) <= tolerance && std::abs(got.g - expected.g) <= tolerance
        && std::abs(got.b - expected.b) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the colour is " << got << ", not within " << tolerance << " of "
                                       << expected;
}

std::function<void(const unsigned char*, int)> KeepCapture(Picture& into, int w, int h)
{
    // into is held by reference and must outlive the callback. The pixels are copied, row padding
    // included, so the source buffer must hold pitch * h bytes.
    return [&into, w, h](const unsigned char* pixels, int pitch) {
        into.w = w;
        into.h = h;
        into.pitch = pitch;
        into.order = Channels::BGRA;
        into.bytes.assign(pixels, pixels + size_t(pitch) * size_t(h));
    };
}

bool KeepScreenshot(const Picture& picture, const std::string& name)
{
    if (picture.w <= 0 || picture.h <= 0)
        return false;
    std::vector<uint8_t> rgb(size_t(picture.w) * size_t(picture.h) * 3);
    for (int y = 0; y < picture.h; y++)
        for (int x = 0; x < picture.w; x++) {
            Rgb c = picture.At(x, y);
            // The PNG rows are packed without padding: in a picture 10 wide, (3, 2) goes to byte
            // (2 * 10 + 3) * 3 = 69.
            uint8_t* p = rgb.data() + (size_t(y) * size_t(picture.w) + size_t(x)) * 3;
            p[0] = uint8_t(c.r);
            p[1] = uint8_t(c.g);
            p[2] = uint8_t(c.b);
        }
    std::error_code ignored;
    fs::create_directories("screenshots", ignored);
    std::string path = (fs::path("screenshots") / (name + ".png")).string();
    return stbi_write_png(path.c_str(), picture.w, picture.h, 3, rgb.data(), picture.w * 3) != 0;
}

} // namespace qv::test
