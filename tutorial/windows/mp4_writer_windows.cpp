// The MP4 writer on Media Foundation's sink writer: H.264 High from our own
// NV12 conversion, and AAC sound when asked.
#include "tutorial/video_writer.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <system_error>

#include <windows.h>
#include <mfapi.h>
#include <mferror.h>
#include <mfidl.h>
#include <mfreadwrite.h>

namespace qv::platform {

namespace {

// Encodes BGRA frames and one mono sound track into an MP4 through a Media Foundation sink writer.
// OpenMp4Writer makes the object and calls Open, which sets up the streams; AddFrame and AddSound
// then fill memory buffers and pass them to Write, which gives each its time. Finish completes the
// file and moves it to its final path, and the destructor undoes whatever was left half done. The
// writer pointer is the shared state: it is null before Open and after Finish, and calls made then
// return false. In the HRESULT chains a step runs only if the last succeeded, so the first failing
// code reaches the message.
template <class T> void Release(T*& p)
{
    if (p)
        p->Release();
    p = nullptr;
}

std::string Failed(const char* text, HRESULT hr) { return WriterError(text, static_cast<uint32_t>(hr)); }

// Media Foundation keeps a size or a ratio in one 64-bit attribute, the first number in the upper
// half: 1920 by 1080 becomes 0x0000078000000438.
UINT64 Pack(UINT32 high, UINT32 low) { return static_cast<UINT64>(high) << 32 | low; }

// Describes both the H.264 output and the NV12 input, so that size, rate and colour can't differ
// between what goes in and what the file says.
HRESULT SetVideoType(IMFMediaType* t, const GUID& subtype, int32_t width, int32_t height, int32_t fps)
{
    HRESULT hr = t->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Video);
    if (SUCCEEDED(hr)) hr = t->SetGUID(MF_MT_SUBTYPE, subtype);
    if (SUCCEEDED(hr)) hr = t->SetUINT32(MF_MT_INTERLACE_MODE, 2);
    if (SUCCEEDED(hr)) hr = t->SetUINT64(MF_MT_FRAME_SIZE, Pack(width, height));
    if (SUCCEEDED(hr)) hr = t->SetUINT64(MF_MT_FRAME_RATE, Pack(fps, 1));
    if (SUCCEEDED(hr)) hr = t->SetUINT64(MF_MT_PIXEL_ASPECT_RATIO, Pack(1, 1));
    // The four colour attributes have to agree with what ConvertToNv12 writes (BT.709, limited
    // range); otherwise a player would turn the frames back into the wrong colours.
    if (SUCCEEDED(hr)) hr = t->SetUINT32(MF_MT_YUV_MATRIX, 1);
    if (SUCCEEDED(hr)) hr = t->SetUINT32(MF_MT_VIDEO_PRIMARIES, 2);
    if (SUCCEEDED(hr)) hr = t->SetUINT32(MF_MT_TRANSFER_FUNCTION, 5);
    if (SUCCEEDED(hr)) hr = t->SetUINT32(MF_MT_VIDEO_NOMINAL_RANGE, 2);
    return hr;
}

// Sound is 16-bit mono at 48 kHz on both sides of the encoder. Only PCM gets a block alignment: 2
// bytes, one sample.
HRESULT SetAudioType(IMFMediaType* t, const GUID& subtype, UINT32 bytesPerSecond, bool pcm)
{
    HRESULT hr = t->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Audio);
    if (SUCCEEDED(hr)) hr = t->SetGUID(MF_MT_SUBTYPE, subtype);
    if (SUCCEEDED(hr)) hr = t->SetUINT32(MF_MT_AUDIO_BITS_PER_SAMPLE, 16);
    if (SUCCEEDED(hr)) hr = t->SetUINT32(MF_MT_AUDIO_SAMPLES_PER_SECOND, 48000);
    if (SUCCEEDED(hr)) hr = t->SetUINT32(MF_MT_AUDIO_NUM_CHANNELS, 1);
    if (SUCCEEDED(hr) && pcm) hr = t->SetUINT32(MF_MT_AUDIO_BLOCK_ALIGNMENT, 2);
    if (SUCCEEDED(hr)) hr = t->SetUINT32(MF_MT_AUDIO_AVG_BYTES_PER_SECOND, bytesPerSecond);
    return hr;
}

class Mp4Writer : public VideoWriter {
public:
    // The order matters: the writer goes first, as it needs Media Foundation running and holds the
    // file open, and only then can the file be removed. The error_code overload keeps a failed
    // removal from throwing out of a destructor.
    ~Mp4Writer() override
    {
        Release(writer);
        if (started)
            MFShutdown();
        std::error_code ec;
        if (!finished && !tempPath.empty())
            std::filesystem::remove(tempPath, ec);
    }

    // On failure this returns at once and leaves what it has made to the destructor. Streams and
    // their input types must all be set before BeginWriting, which is why the sound is set up here
    // and not in AddSound.
    bool Open(const std::filesystem::path& path, int32_t w, int32_t h, int32_t rate, bool sound, std::string& error)
    {
        width = w;
        height = h;
        fps = rate;
        finalPath = path;
        tempPath = UnfinishedVideoPath(path);
        HRESULT hr = MFStartup(MF_VERSION, MFSTARTUP_LITE);
        if (FAILED(hr)) {
            error = Failed("Media Foundation couldn't start", hr);
            return false;
        }
        // Set only after MFStartup succeeded, so that the destructor's MFShutdown always has a
        // startup to match.
        started = true;
        IMFAttributes* attributes = nullptr;
        hr = MFCreateAttributes(&attributes, 2);
        if (SUCCEEDED(hr)) hr = attributes->SetUINT32(MF_READWRITE_ENABLE_HARDWARE_TRANSFORMS, 1);
        // By default WriteSample blocks a caller that delivers samples too quickly; this turns
        // that off.
        if (SUCCEEDED(hr)) hr = attributes->SetUINT32(MF_SINK_WRITER_DISABLE_THROTTLING, 1);
        Release(writer);
        if (SUCCEEDED(hr)) hr = MFCreateSinkWriterFromURL(tempPath.wstring().c_str(), nullptr, attributes, &writer);
        Release(attributes);
        if (FAILED(hr)) {
            error = Failed("the video file couldn't be made", hr);
            return false;
        }
        IMFMediaType* type = nullptr;
        hr = MFCreateMediaType(&type);
        if (SUCCEEDED(hr)) hr = SetVideoType(type, MFVideoFormat_H264, width, height, fps);
        if (SUCCEEDED(hr)) hr = type->SetUINT32(MF_MT_AVG_BITRATE, static_cast<UINT32>(VideoBitrate(width, height, fps)));
        if (SUCCEEDED(hr)) hr = type->SetUINT32(MF_MT_MPEG2_PROFILE, 100);
        if (SUCCEEDED(hr)) hr = writer->AddStream(type, &videoStream);
        // Release also sets type to null, so the same variable can take the next media type.
        Release(type);
        if (FAILED(hr)) {
            error = Failed("this computer's H.264 encoder isn't available", hr);
            return false;
        }
        // The stream's own type says what the file holds; this one says what AddFrame hands over.
        // As the two differ, the sink writer puts an encoder between them.
        hr = MFCreateMediaType(&type);
        if (SUCCEEDED(hr)) hr = SetVideoType(type, MFVideoFormat_NV12, width, height, fps);
        // Rows of width bytes without padding, just as AddFrame has them written.
        if (SUCCEEDED(hr)) hr = type->SetUINT32(MF_MT_DEFAULT_STRIDE, static_cast<UINT32>(width));
        if (SUCCEEDED(hr)) hr = writer->SetInputMediaType(videoStream, type, nullptr);
        Release(type);
        if (FAILED(hr)) {
            error = Failed("the encoder won't take the program's frames", hr);
            return false;
        }
        if (sound) {
            hr = MFCreateMediaType(&type);
            if (SUCCEEDED(hr)) hr = SetAudioType(type, MFAudioFormat_AAC, 16000, false);
            if (SUCCEEDED(hr)) hr = writer->AddStream(type, &audioStream);
            Release(type);
            if (FAILED(hr)) {
                error = Failed("this computer's AAC encoder isn't available", hr);
                return false;
            }
            hr = MFCreateMediaType(&type);
            // 48000 samples of 2 bytes make 96000 bytes a second.
            if (SUCCEEDED(hr)) hr = SetAudioType(type, MFAudioFormat_PCM, 96000, true);
            if (SUCCEEDED(hr)) hr = writer->SetInputMediaType(audioStream, type, nullptr);
            Release(type);
            if (FAILED(hr)) {
                error = Failed("the AAC encoder won't take the sound", hr);
                return false;
            }
            hasAudio = true;
        }
        hr = writer->BeginWriting();
        if (FAILED(hr)) {
            error = Failed("the video couldn't start", hr);
            return false;
        }
        return true;
    }

    // Converts the frame into a new buffer and sends it as the next in order. The count grows only
    // when the write succeeded, so it is also the next frame's place in time.
    bool AddFrame(const uint8_t* pixels, int32_t stride) override
    {
        if (!writer)
            return false;
        // NV12 has a byte of luma for each pixel and half as many of colour: 1920 by 1080 takes
        // 2073600 + 1036800 = 3110400 bytes. The colour rows start right after the luma.
        const DWORD size = static_cast<DWORD>(static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * 3u / 2u);
        IMFMediaBuffer* buffer = nullptr;
        BYTE* data = nullptr;
        if (FAILED(MFCreateMemoryBuffer(size, &buffer)))
            return false;
        if (FAILED(buffer->Lock(&data, nullptr, nullptr))) {
            Release(buffer);
            return false;
        }
        ConvertToNv12(pixels, stride, width, height, data, width, data + static_cast<size_t>(width) * height, width);
        buffer->Unlock();
        // A new buffer's current length is 0; without this the sample would count as empty.
        buffer->SetCurrentLength(size);
        const double n = framesWritten;
        // Times are in units of 100 ns. Both ends are worked out from the frame number, so
        // rounding never adds up and frames meet without gaps: at 30 fps they start at 0, 333333,
        // 666667 and 1000000.
        const LONGLONG start = std::llround(n * 10000000.0 / fps), end = std::llround((n + 1) * 10000000.0 / fps);
        bool ok = Write(videoStream, buffer, start, end - start);
        Release(buffer);
        if (ok)
            framesWritten++;
        return ok;
    }

    // Sends the track in pieces of 4800 samples, a tenth of a second each, the last one perhaps
    // shorter. No samples means nothing is written and true; a failure midway leaves the earlier
    // pieces written.
    bool AddSound(const tts::Clip& clip) override
    {
        if (!writer || !hasAudio)
            return false;
        const tts::Clip at48 = tts::Resample(clip, 48000);
        const size_t total = at48.samples.size();
        for (size_t o = 0; o < total; o += 4800) {
            const size_t n = std::min<size_t>(4800, total - o);
            IMFMediaBuffer* buffer = nullptr;
            BYTE* data = nullptr;
            if (FAILED(MFCreateMemoryBuffer(static_cast<DWORD>(2 * n), &buffer)))
                return false;
            if (FAILED(buffer->Lock(&data, nullptr, nullptr))) {
                Release(buffer);
                return false;
            }
            for (size_t i = 0; i < n; i++) {
                // The cast keeps the bits of a negative sample, which then go low byte first: -2
                // is 0xFFFE, stored as FE FF.
                const uint16_t s = static_cast<uint16_t>(at48.samples[o + i]);
                data[2 * i] = static_cast<BYTE>(s & 0xFF);
                data[2 * i + 1] = static_cast<BYTE>(s >> 8);
            }
            buffer->Unlock();
            buffer->SetCurrentLength(static_cast<DWORD>(2 * n));
            // Widened to 64 bits and multiplied before dividing, so nothing overflows or is cut
            // early: the second piece starts at 4800 * 10000000 / 48000 = 1000000, or 0.1 s.
            const LONGLONG start = static_cast<LONGLONG>(o) * 10000000 / 48000;
            const LONGLONG duration = static_cast<LONGLONG>(n) * 10000000 / 48000;
            const bool ok = Write(audioStream, buffer, start, duration);
            Release(buffer);
            if (!ok)
                return false;
        }
        return true;
    }

    bool Finish(std::string& error) override
    {
        if (!writer)
            return false;
        HRESULT hr = writer->Finalize();
        // Lets go of the file before the move, which would fail while the writer still had it
        // open.
        Release(writer);
        if (SUCCEEDED(hr)) {
            // The file was asked for: it replaces whatever stood there.
            if (!MoveFileExW(tempPath.wstring().c_str(), finalPath.wstring().c_str(), MOVEFILE_REPLACE_EXISTING))
                hr = HRESULT_FROM_WIN32(GetLastError());
        }
        if (FAILED(hr)) {
            error = Failed("the video couldn't be finished", hr);
            return false;
        }
        // Set only once the file is in its place. After a failed Finalize or move it stays false,
        // and the destructor removes the unfinished file.
        finished = true;
        return true;
    }

    int32_t FramesWritten() override { return framesWritten; }

private:
    // The sample takes its own reference to the buffer, so callers release theirs straight after.
    // They also check that writer isn't null, as this doesn't.
    bool Write(DWORD stream, IMFMediaBuffer* buffer, LONGLONG start, LONGLONG duration)
    {
        IMFSample* sample = nullptr;
        HRESULT hr = MFCreateSample(&sample);
        if (SUCCEEDED(hr)) hr = sample->AddBuffer(buffer);
        if (SUCCEEDED(hr)) hr = sample->SetSampleTime(start);
        if (SUCCEEDED(hr)) hr = sample->SetSampleDuration(duration);
        if (SUCCEEDED(hr)) hr = writer->WriteSample(stream, sample);
        Release(sample);
        return SUCCEEDED(hr);
    }

    IMFSinkWriter* writer = nullptr;
    DWORD videoStream = 0, audioStream = 0;
    bool hasAudio = false;
    int32_t width = 0, height = 0, fps = 30;
    int32_t framesWritten = 0;
    bool started = false, finished = false;
    std::filesystem::path finalPath, tempPath;
};

} // namespace

// When Open fails, the half-opened writer is destroyed on return, which shuts Media Foundation
// down and removes the unfinished file; error already holds Open's reason.
std::unique_ptr<VideoWriter> OpenMp4Writer(const std::filesystem::path& path, int32_t width, int32_t height,
    int32_t fps, bool sound, std::string& error)
{
    auto writer = std::make_unique<Mp4Writer>();
    if (!writer->Open(path, width, height, fps, sound, error))
        return nullptr;
    return writer;
}

} // namespace qv::platform
