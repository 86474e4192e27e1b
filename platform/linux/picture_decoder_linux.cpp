// Picture files on Linux: FFmpeg's image decoders (BMP, GIF, TIFF with fax
// compression, WebP and the rest its image pipes probe) and libheif for
// HEIC, whose files FFmpeg can't read. Both work from memory.
#include "platform/picture_decoder.h"

#include <cstring>
#include <mutex>
#include <string_view>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}
#include <libheif/heif.h>

#include "core/out_of_memory.h"

namespace qv::platform {

namespace {

constexpr size_t kMaxBytes = size_t(1) << 31;

bool Fits(int64_t w, int64_t h) { return w > 0 && h > 0 && !render::RefusedAsTooLarge(w, h, nullptr); }

// The file as FFmpeg's input, read and sought in memory.
struct Memory {
    std::string_view bytes;
    int64_t at = 0;
};

int ReadMemory(void* opaque, uint8_t* into, int size)
{
    auto* m = static_cast<Memory*>(opaque);
    int64_t left = int64_t(m->bytes.size()) - m->at;
    if (left <= 0)
        return AVERROR_EOF;
    int n = int(std::min<int64_t>(left, size));
    std::memcpy(into, m->bytes.data() + m->at, size_t(n));
    m->at += n;
    return n;
}

int64_t SeekMemory(void* opaque, int64_t offset, int whence)
{
    auto* m = static_cast<Memory*>(opaque);
    int64_t size = int64_t(m->bytes.size());
    if (whence & AVSEEK_SIZE)
        return size;
    int64_t to = (whence & 3) == SEEK_CUR ? m->at + offset : (whence & 3) == SEEK_END ? size + offset : offset;
    if (to < 0 || to > size)
        return AVERROR(EINVAL);
    return m->at = to;
}

// Everything one decode holds, let go of in order whatever way it ends.
struct Decode {
    Memory memory;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* scale = nullptr;

    ~Decode()
    {
        sws_freeContext(scale);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        if (io)
            av_freep(&io->buffer);
        avio_context_free(&io);
    }
};

// Only still-picture demuxers: a sound or video file is no picture, and
// their demuxers are far more code to put outside input through.
bool IsPictureFormat(const char* name)
{
    std::string_view n(name);
    return n == "gif" || (n.size() > 5 && n.substr(n.size() - 5) == "_pipe");
}

// The frame's memory, asked for once the decoder has read the picture's size
// from its header and before it decodes a pixel: the program's limit is held
// here, where the size can still be told (the refusal is the codec's opaque).
int GetFrameBuffer(AVCodecContext* codec, AVFrame* frame, int flags)
{
    const int64_t w = codec->width > 0 ? codec->width : frame->width;
    const int64_t h = codec->height > 0 ? codec->height : frame->height;
    if (render::RefusedAsTooLarge(w, h, static_cast<render::DecodeRefusal*>(codec->opaque)))
        return AVERROR(EINVAL);
    return avcodec_default_get_buffer2(codec, frame, flags);
}

// 0 with the first frame in d.frame, or FFmpeg's error.
int FirstFrame(Decode& d, int stream)
{
    for (;;) {
        int got = avcodec_receive_frame(d.codec, d.frame);
        if (got != AVERROR(EAGAIN))
            return got;
        int read = av_read_frame(d.format, d.packet);
        if (read < 0) {
            if (int flushed = avcodec_send_packet(d.codec, nullptr); flushed < 0)
                return flushed;
            continue;
        }
        if (d.packet->stream_index == stream) {
            if (int sent = avcodec_send_packet(d.codec, d.packet); sent < 0) {
                av_packet_unref(d.packet);
                return sent;
            }
        }
        av_packet_unref(d.packet);
    }
}

bool DecodeWithFfmpeg(std::string_view bytes, int& width, int& height, std::vector<uint8_t>& pixels,
    render::DecodeRefusal* refusal)
{
    Decode d;
    d.memory.bytes = bytes;
    constexpr int kBuffer = 1 << 16;
    auto* buffer = static_cast<uint8_t*>(av_malloc(kBuffer));
    if (!buffer)
        return false;
    d.io = avio_alloc_context(buffer, kBuffer, 0, &d.memory, ReadMemory, nullptr, SeekMemory);
    if (!d.io) {
        av_free(buffer);
        return false;
    }
    d.format = avformat_alloc_context();
    if (!d.format)
        return false;
    d.format->pb = d.io;
    d.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (avformat_open_input(&d.format, nullptr, nullptr, nullptr) < 0)
        return false; // frees the context it was given
    if (!IsPictureFormat(d.format->iformat->name))
        return false;
    int stream = av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream < 0)
        return false;
    const AVCodecParameters* par = d.format->streams[stream]->codecpar;
    if ((par->width || par->height) && (par->width <= 0 || par->height <= 0
            || render::RefusedAsTooLarge(par->width, par->height, refusal)))
        return false;
    const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
    if (!decoder || !(d.codec = avcodec_alloc_context3(decoder))
        || avcodec_parameters_to_context(d.codec, par) < 0)
        return false;
    // FFmpeg's own check of a picture's size from its header (about a
    // quarter of a gigapixel) still stops a decoder that would take memory
    // for it before asking for its frame.
    render::DecodeRefusal tooLarge;
    d.codec->opaque = &tooLarge;
    d.codec->get_buffer2 = GetFrameBuffer;
    d.codec->thread_count = 1;
    int error = avcodec_open2(d.codec, decoder, nullptr);
    if (error == 0) {
        if (!(d.packet = av_packet_alloc()) || !(d.frame = av_frame_alloc()))
            error = AVERROR(ENOMEM);
        else
            error = FirstFrame(d, stream);
    }
    if (refusal && tooLarge.Any())
        *refusal = tooLarge;
    if (error == AVERROR(ENOMEM) && refusal)
        refusal->outOfMemory = true;
    if (error != 0)
        return false;

    const int w = d.frame->width, h = d.frame->height;
    if (!Fits(w, h))
        return false;
    d.scale = sws_getContext(w, h, AVPixelFormat(d.frame->format), w, h, AV_PIX_FMT_RGBA,
        SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
    if (!d.scale)
        return false;
    pixels.assign(size_t(w) * size_t(h) * 4, 0);
    uint8_t* planes[4] = {pixels.data(), nullptr, nullptr, nullptr};
    int strides[4] = {w * 4, 0, 0, 0};
    if (sws_scale(d.scale, d.frame->data, d.frame->linesize, 0, h, planes, strides) != h) {
        pixels.clear();
        return false;
    }
    // Formats with no alpha leave what the converter wrote there; a
    // picture without transparency is opaque.
    if (!(av_pix_fmt_desc_get(AVPixelFormat(d.frame->format))->flags & AV_PIX_FMT_FLAG_ALPHA)
        && d.frame->format != AV_PIX_FMT_PAL8)
        for (size_t i = 3; i < pixels.size(); i += 4)
            pixels[i] = 255;
    width = w;
    height = h;
    return true;
}

// The decoded HEIF picture's pixels, rows packed.
bool CopyPlane(const heif_image* image, int& width, int& height, std::vector<uint8_t>& pixels)
{
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
    const int w = heif_image_get_width(image, heif_channel_interleaved);
    const int h = heif_image_get_height(image, heif_channel_interleaved);
    if (!plane || !Fits(w, h) || stride < w * 4)
        return false;
    pixels.resize(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        std::memcpy(pixels.data() + size_t(y) * size_t(w) * 4, plane + size_t(y) * size_t(stride), size_t(w) * 4);
    width = w;
    height = h;
    return true;
}

bool DecodeWithHeif(std::string_view bytes, int& width, int& height, std::vector<uint8_t>& pixels,
    render::DecodeRefusal* refusal)
{
    static std::once_flag started;
    std::call_once(started, [] { heif_init(nullptr); });
    heif_context* context = heif_context_alloc();
    if (!context)
        return false;
    heif_image_handle* handle = nullptr;
    heif_image* image = nullptr;
    bool done = false, outOfMemory = false;
    if (heif_context_read_from_memory_without_copy(context, bytes.data(), bytes.size(), nullptr).code == heif_error_Ok
        && heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok) {
        const int64_t w = heif_image_handle_get_width(handle), h = heif_image_handle_get_height(handle);
        if (w > 0 && h > 0 && !render::RefusedAsTooLarge(w, h, refusal)) {
            const heif_error decoded = heif_decode_image(handle, &image, heif_colorspace_RGB,
                heif_chroma_interleaved_RGBA, nullptr);
            outOfMemory = decoded.code == heif_error_Memory_allocation_error;
            std::string sentence; // the caller's own
            if (decoded.code == heif_error_Ok
                && !ReadWithinMemory([&] { done = CopyPlane(image, width, height, pixels); }, sentence))
                outOfMemory = true;
        }
    }
    heif_image_release(image);
    heif_image_handle_release(handle);
    heif_context_free(context);
    if (outOfMemory && refusal)
        refusal->outOfMemory = true;
    return done;
}

} // namespace

bool DecodePictureWic(const std::string& bytes, int& width, int& height, std::vector<uint8_t>& pixels,
    render::DecodeRefusal* refusal)
{
    width = height = 0;
    if (bytes.empty() || bytes.size() >= kMaxBytes)
        return false;
    bool decoded = false;
    std::string sentence; // the caller's own
    const bool heif = heif_check_filetype(reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()))
        == heif_filetype_yes_supported;
    if (!ReadWithinMemory(
            [&] {
                decoded = heif ? DecodeWithHeif(bytes, width, height, pixels, refusal)
                               : DecodeWithFfmpeg(bytes, width, height, pixels, refusal);
            },
            sentence)
        && refusal)
        refusal->outOfMemory = true;
    if (!decoded) {
        width = height = 0;
        std::vector<uint8_t>().swap(pixels);
    }
    return decoded;
}

} // namespace qv::platform
