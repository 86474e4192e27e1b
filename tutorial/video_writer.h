// The writers a tutorial video is saved through: an MP4 file (H.264 video,
// with AAC sound when asked), or a folder of numbered PNG frames. They know
// nothing of tutorials: frames of one size at one rate, one sound track, and
// a last call that closes the output.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "speech/clip.h"

namespace qv::platform {

class VideoWriter {
public:
    // Releases everything; an output never finished is not left behind.
    virtual ~VideoWriter() = default;
    // One frame: BGRA (alpha ignored), top row first, rows stride bytes apart.
    virtual bool AddFrame(const uint8_t* pixels, int32_t stride) = 0;
    // The whole sound track, from time 0, after the last frame.
    virtual bool AddSound(const tts::Clip& clip) = 0;
    // Closes the output; on false error holds a lower-case reason.
    virtual bool Finish(std::string& error) = 0;
    virtual int32_t FramesWritten() = 0;
};

// An MP4 writer for a path ending in ".mp4" (in any case), else a folder of
// frames made at path, which mustn't be there yet. Null on failure with error
// set. Either is written beside path and moved there only when finished, so
// a file that was there is never lost to a video that wasn't made.
std::unique_ptr<VideoWriter> MakeVideoWriter(const std::filesystem::path& path, int32_t width, int32_t height,
    int32_t fps, bool sound, std::string& error);

// The MP4 writer of this computer (the MP4 writer's own file).
std::unique_ptr<VideoWriter> OpenMp4Writer(const std::filesystem::path& path, int32_t width, int32_t height,
    int32_t fps, bool sound, std::string& error);

// The H.264 bitrate for a size and rate: 0.12 bits a pixel, 4 to 60 Mbit/s.
int64_t VideoBitrate(int32_t width, int32_t height, int32_t fps);

// BGRA to NV12 (BT.709, limited range) in integer arithmetic: the luma rows
// at y, the interleaved U and V rows at uv. Width and height are even.
void ConvertToNv12(const uint8_t* pixels, int32_t stride, int32_t width, int32_t height, uint8_t* y,
    int32_t yStride, uint8_t* uv, int32_t uvStride);

// A writer's reason with the failing code: "text (0x%08lX)".
std::string WriterError(const char* text, uint32_t code);

// Where a video is written until it is finished: a name beside path.
std::filesystem::path UnfinishedVideoPath(const std::filesystem::path& path);

// A name the folder writer gives a frame: "frame_" + at least five digits + ".png".
bool IsFrameFileName(const std::string& name);

} // namespace qv::platform
