/*
 * Chooses a writer for a video by the path's extension, and supplies the PNG folder writer along
 * with frame names, bit rate, colour conversion and error text. For anything but .mp4,
 * MakeVideoWriter creates a temporary folder and hands it to PngFrames, which fills it frame by
 * frame. Finish renames it to the asked name; a writer destroyed before that removes its own
 * frames. The unfinished work therefore never stands under the final name.
 */
#include "tutorial/video_writer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <system_error>
#include <vector>

#include "core/png_encoder.h"

namespace qv::platform {

namespace {

// Numbers are padded to at least five digits, not cut to them: 1 gives frame_00001.png and 100000
// gives frame_100000.png. IsFrameFileName accepts both.
std::string FrameName(int32_t number)
{
    char name[32];
    std::snprintf(name, sizeof name, "frame_%05d.png", static_cast<int>(number));
    return name;
}

// The frames go into a folder of the writer's own beside the asked-for one,
// which takes its name when the video is finished.
class PngFrames : public VideoWriter {
public:
    // Expects temp to exist already, created for this writer alone, because the destructor deletes
    // from it. The rgb buffer is sized once and reused for each frame.
    PngFrames(std::filesystem::path folder, std::filesystem::path temp, int32_t width, int32_t height)
        : folder(std::move(folder)), temp(std::move(temp)), width(width), height(height),
          rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0)
    {
    }

    ~PngFrames() override
    {
        if (finished)
            return;
        std::error_code ec;
        // One past the count, since a frame that failed while being written may have left a file
        // that was never counted.
        for (int32_t n = 1; n <= framesWritten + 1; n++)
            std::filesystem::remove(temp / FrameName(n), ec);
        std::filesystem::remove(temp, ec); // only when nothing else was put there
    }

    bool AddFrame(const uint8_t* pixels, int32_t stride) override
    {
        if (finished)
            return false;
        for (int32_t row = 0; row < height; row++) {
            // The signed offset lets stride be negative, for images stored bottom row first. Each
            // pixel goes from four bytes, blue first, to three, red first; the fourth is dropped.
            const uint8_t* from = pixels + static_cast<ptrdiff_t>(row) * stride;
            uint8_t* to = rgb.data() + static_cast<size_t>(row) * width * 3;
            for (int32_t x = 0; x < width; x++) {
                to[3 * x] = from[4 * x + 2];
                to[3 * x + 1] = from[4 * x + 1];
                to[3 * x + 2] = from[4 * x];
            }
        }
        const std::string png = png::Encode(rgb.data(), width, height, 3, size_t(width) * 3);
        const bool encoded = !png.empty();
        std::ofstream out(temp / FrameName(framesWritten + 1), std::ios::binary | std::ios::trunc);
        out.write(png.data(), static_cast<std::streamsize>(png.size()));
        // Closed before the test, so that an error in writing out the last buffered bytes, as on a
        // full disk, is seen too.
        out.close();
        if (!encoded || !out) {
            // Stays set: later frames may succeed, but Finish then refuses the video rather than
            // deliver one with a frame missing.
            failed = true;
            return false;
        }
        framesWritten++;
        return true;
    }

    bool AddSound(const tts::Clip&) override { return false; } // the caller writes a WAV instead

    bool Finish(std::string& error) override
    {
        if (finished)
            return false;
        if (failed) {
            error = "a frame couldn't be written (is the disk full?)";
            return false;
        }
        std::error_code ec;
        // Checked again because a folder may have appeared since the writer was made, and some
        // systems let a rename replace an empty one.
        if (std::filesystem::exists(folder, ec)) {
            error = "a folder of that name is there already";
            return false;
        }
        std::filesystem::rename(temp, folder, ec);
        if (ec) {
            error = "the folder for the frames couldn't be made";
            return false;
        }
        finished = true;
        return true;
    }

    int32_t FramesWritten() override { return framesWritten; }

private:
    std::filesystem::path folder, temp;
    int32_t width, height;
    int32_t framesWritten = 0;
    bool failed = false, finished = false;
    std::vector<uint8_t> rgb;
};

} // namespace

std::unique_ptr<VideoWriter> MakeVideoWriter(const std::filesystem::path& path, int32_t width, int32_t height,
    int32_t fps, bool sound, std::string& error)
{
    std::string extension = path.filename().extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".mp4")
        return OpenMp4Writer(path, width, height, fps, sound, error);
    // A folder that is there is never written into: the caller chooses a free name.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = "a folder of that name is there already";
        return nullptr;
    }
    // A failure here isn't tested, as creating temp inside the parent then fails and reports it.
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    std::filesystem::path temp = UnfinishedVideoPath(path);
    for (int n = 2; std::filesystem::exists(temp, ec); n++) {
        // Two appends: GCC 12 at -O3 warns falsely of an overlap on " " + text.
        temp = UnfinishedVideoPath(path);
        temp += " ";
        temp += std::to_string(n);
    }
    // The first test catches an ordinary file of that name. create_directory is also false when
    // the folder exists already, so the writer never takes over one it didn't create.
    if (std::filesystem::exists(path, ec) || !std::filesystem::create_directory(temp, ec)) {
        error = "the folder for the frames couldn't be made";
        return nullptr;
    }
    return std::make_unique<PngFrames>(path, temp, width, height);
}

bool IsFrameFileName(const std::string& name)
{
    // What is left after the ten fixed characters: "frame_00001.png" has 15, so 5 digits. The min
    // keeps short names from wrapping below zero, and refusing them first keeps the compare of the
    // last four characters within the name.
    const size_t digits = name.size() - std::min(name.size(), sizeof "frame_.png" - 1);
    if (digits < 5 || name.rfind("frame_", 0) != 0 || name.compare(name.size() - 4, 4, ".png") != 0)
        return false;
    for (size_t i = 6; i < 6 + digits; i++)
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

// Allows 0.12 bits a pixel, held between 4 and 60 million a second: 1920x1080 at 30 gives
// 7,464,960, while 1280x720 at 30 would give 3,317,760 and is raised to 4,000,000. Starting from a
// double avoids integer overflow.
int64_t VideoBitrate(int32_t width, int32_t height, int32_t fps)
{
    double x = static_cast<double>(height) * width * fps * 0.12;
    return static_cast<int64_t>(std::min(60000000.0, std::max(x, 4000000.0)));
}

void ConvertToNv12(const uint8_t* pixels, int32_t stride, int32_t width, int32_t height, uint8_t* y,
    int32_t yStride, uint8_t* uv, int32_t uvStride)
{
    for (int32_t row = 0; row < height; row++) {
        const uint8_t* p = pixels + static_cast<ptrdiff_t>(row) * stride;
        uint8_t* out = y + static_cast<ptrdiff_t>(row) * yStride;
        for (int32_t x = 0; x < width; x++, p += 4)
            out[x] = static_cast<uint8_t>(((16 * p[0] + 157 * p[1] + 47 * p[2] + 128) >> 8) + 16);
    }
    for (int32_t i = 0; i < height / 2; i++) {
        const uint8_t* a = pixels + static_cast<ptrdiff_t>(2 * i) * stride;
        const uint8_t* b = a + stride;
        uint8_t* out = uv + static_cast<ptrdiff_t>(i) * uvStride;
        for (int32_t j = 0; j < width / 2; j++, a += 8, b += 8) {
            // Sums a 2x2 block, so the shift by 10 divides by 4 for the average and by 256 for the
            // weights. Pure blue gives a sum of 1020, hence u = 240 and v = 118.
            int32_t bs = a[0] + a[4] + b[0] + b[4];
            int32_t gs = a[1] + a[5] + b[1] + b[5];
            int32_t rs = a[2] + a[6] + b[2] + b[6];
            int32_t u = ((112 * bs - 87 * gs - 26 * rs + 512) >> 10) + 128;
            int32_t v = ((112 * rs - 102 * gs - 10 * bs + 512) >> 10) + 128;
            out[2 * j] = static_cast<uint8_t>(std::clamp(u, 0, 255));
            out[2 * j + 1] = static_cast<uint8_t>(std::clamp(v, 0, 255));
        }
    }
}

// The code is padded to eight hex digits: 5 ends the text with "(0x00000005)". A text over 146
// characters would push part of it out of the buffer.
std::string WriterError(const char* text, uint32_t code)
{
    char out[160];
    std::snprintf(out, sizeof out, "%s (0x%08lX)", text, static_cast<unsigned long>(code));
    return out;
}

// "Fees.mp4" becomes "Fees.unfinished.mp4" in the same folder, so PngFrames can take the final
// name by a rename alone.
std::filesystem::path UnfinishedVideoPath(const std::filesystem::path& path)
{
    // The extension stays last: some sink writers choose the container by it.
    std::filesystem::path temp = path.parent_path() / path.stem();
    temp += ".unfinished";
    temp += path.extension();
    return temp;
}

} // namespace qv::platform
