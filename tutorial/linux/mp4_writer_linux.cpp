// The MP4 writer on FFmpeg's libraries: H.264 High from our own NV12
// conversion, AAC through libavcodec's encoder. The movie box is written
// last (no fast start) so that chapters can be added to it afterwards.
#include "tutorial/video_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace qv::platform {

namespace {

// FFmpeg's error codes are negative ints; the cast hands WriterError the same 32 bits unsigned.
std::string Failed(const char* text, int code) { return WriterError(text, static_cast<uint32_t>(code)); }

// The encoders by name; tests name missing ones to reach the fall-backs.
const char* EncoderName(const char* variable, const char* fallback)
{
    const char* name = std::getenv(variable);
    return name && *name ? name : fallback;
}

// Calls go in this order: Open, AddFrame for each picture, AddSound once if sound was asked for,
// then Finish. Everything is written to tempPath, and only a successful Finish renames it to
// finalPath, so a half-written video never appears under the final name.
class Mp4Writer : public VideoWriter {
public:
    ~Mp4Writer() override
    {
        // The file is closed before it is removed. finished is set only after the rename, so a
        // failed or abandoned video has its temporary file deleted here.
        Close();
        std::error_code ec;
        if (!finished && !tempPath.empty())
            std::filesystem::remove(tempPath, ec);
    }

    // FFmpeg fixes the order of the steps: an encoder is opened, its settings are copied to its
    // stream, and the header is written once both streams exist. On failure the caller drops the
    // writer, whose destructor frees whatever was made.
    bool Open(const std::filesystem::path& path, int32_t w, int32_t h, int32_t rate, bool sound, std::string& error)
    {
        width = w;
        height = h;
        fps = rate;
        finalPath = path;
        tempPath = UnfinishedVideoPath(path);
        av_log_set_level(AV_LOG_ERROR); // the encoders' statistics aren't for the teacher
        std::string temp = tempPath.string();
        // Naming the format keeps it from being guessed from the temporary file's extension.
        int r = avformat_alloc_output_context2(&format, nullptr, "mp4", temp.c_str());
        if (r < 0 || !format) {
            error = Failed("the video file couldn't be made", r < 0 ? r : AVERROR(ENOMEM));
            return false;
        }
        const AVCodec* h264 = avcodec_find_encoder_by_name(EncoderName("QV_H264_ENCODER", "libx264"));
        if (!h264) {
            error = Failed("this computer's H.264 encoder isn't available", AVERROR_ENCODER_NOT_FOUND);
            return false;
        }
        bool nv12 = false;
        for (const AVPixelFormat* f = h264->pix_fmts; f && *f != AV_PIX_FMT_NONE; f++)
            nv12 = nv12 || *f == AV_PIX_FMT_NV12;
        if (!nv12) {
            error = Failed("the encoder won't take the program's frames", AVERROR(EINVAL));
            return false;
        }
        videoStream = avformat_new_stream(format, nullptr);
        video = avcodec_alloc_context3(h264);
        if (!videoStream || !video) {
            error = Failed("this computer's H.264 encoder isn't available", AVERROR(ENOMEM));
            return false;
        }
        video->width = width;
        video->height = height;
        // One tick is one frame, so a frame's pts is simply its number: at 30 fps, frame 45 is at
        // 1.5 s.
        video->time_base = AVRational{1, fps};
        video->framerate = AVRational{fps, 1};
        video->sample_aspect_ratio = AVRational{1, 1};
        video->pix_fmt = AV_PIX_FMT_NV12;
        video->bit_rate = VideoBitrate(width, height, fps);
        video->profile = FF_PROFILE_H264_HIGH;
        // A key frame at least every two seconds limits how much a player has to decode when
        // seeking.
        video->gop_size = fps * 2;
        // These are labels that tell a player how to turn the picture back to RGB. They convert
        // nothing, so they must agree with what ConvertToNv12 writes.
        video->color_primaries = AVCOL_PRI_BT709;
        video->color_trc = AVCOL_TRC_BT709;
        video->colorspace = AVCOL_SPC_BT709;
        video->color_range = AVCOL_RANGE_MPEG;
        // MP4 keeps the codec's parameter sets in its header rather than in the packets, so the
        // flag must be set before the encoder opens.
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        av_opt_set(video->priv_data, "profile", "high", 0);
        av_opt_set(video->priv_data, "preset", "veryfast", 0);
        if ((r = avcodec_open2(video, h264, nullptr)) < 0) {
            error = Failed("this computer's H.264 encoder isn't available", r);
            return false;
        }
        // Copied only now, because opening the encoder fills in the extradata that the header
        // needs.
        avcodec_parameters_from_context(videoStream->codecpar, video);
        videoStream->time_base = video->time_base;
        frame = av_frame_alloc();
        packet = av_packet_alloc();
        if (!frame || !packet) {
            error = Failed("the encoder won't take the program's frames", AVERROR(ENOMEM));
            return false;
        }
        frame->format = AV_PIX_FMT_NV12;
        frame->width = width;
        frame->height = height;
        if ((r = av_frame_get_buffer(frame, 0)) < 0) {
            error = Failed("the encoder won't take the program's frames", r);
            return false;
        }
        // The sound stream has to be added before avformat_write_header, which fixes the set of
        // streams, even though its samples come later.
        if (sound && !OpenSound(error))
            return false;
        if ((r = avio_open(&format->pb, temp.c_str(), AVIO_FLAG_WRITE)) < 0) {
            error = Failed("the video file couldn't be made", r);
            return false;
        }
        if ((r = avformat_write_header(format, nullptr)) < 0) {
            error = Failed("the video couldn't start", r);
            return false;
        }
        open = true;
        return true;
    }

    bool AddFrame(const uint8_t* pixels, int32_t stride) override
    {
        // The encoder may still hold the last picture's buffer. This gives frame one of its own,
        // so that converting the new picture doesn't alter one still waiting to be encoded.
        if (!open || av_frame_make_writable(frame) < 0)
            return false;
        ConvertToNv12(pixels, stride, width, height, frame->data[0], frame->linesize[0], frame->data[1],
            frame->linesize[1]);
        frame->pts = framesWritten;
        if (avcodec_send_frame(video, frame) < 0 || !Drain(video, videoStream))
            return false;
        framesWritten++;
        return true;
    }

    // Takes the whole soundtrack in one call: it ends by flushing the encoder, which then accepts
    // no more, so a second call fails. The clip goes through in pieces of 4800 samples, a tenth of
    // a second each, and pending carries what doesn't fill an encoder frame on to the next piece.
    bool AddSound(const tts::Clip& clip) override
    {
        if (!open || !audio)
            return false;
        tts::Clip at48 = tts::Resample(clip, 48000);
        const size_t n = at48.samples.size();
        std::vector<float> pending;
        for (size_t o = 0; o < n; o += 4800) {
            int count = static_cast<int>(std::min<size_t>(4800, n - o));
            std::vector<float> converted(static_cast<size_t>(count));
            const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(at48.samples.data() + o)};
            uint8_t* out[1] = {reinterpret_cast<uint8_t*>(converted.data())};
            int got = swr_convert(resampler, out, count, in, count);
            if (got < 0)
                return false;
            pending.insert(pending.end(), converted.begin(), converted.begin() + got);
            if (!SendAudio(pending, false))
                return false;
        }
        if (!SendAudio(pending, true))
            return false;
        if (avcodec_send_frame(audio, nullptr) < 0 || !Drain(audio, audioStream))
            return false;
        audioFlushed = true;
        return true;
    }

    bool Finish(std::string& error) override
    {
        if (!open)
            return false;
        // Cleared first, so no more frames or sound and no second Finish get through, whatever
        // happens below.
        open = false;
        int r = avcodec_send_frame(video, nullptr);
        bool ok = r >= 0 && Drain(video, videoStream);
        // AddSound has already flushed the encoder if it ran to its end, and flushing again would
        // return an error.
        if (ok && audio && !audioFlushed) {
            ok = avcodec_send_frame(audio, nullptr) >= 0 && Drain(audio, audioStream);
            audioFlushed = true;
        }
        if (ok && (r = av_write_trailer(format)) < 0)
            ok = false;
        if (ok) {
            // Closing writes out the last buffered bytes, so a full disk may show only here, and
            // it must be known before the rename.
            if ((r = avio_closep(&format->pb)) < 0)
                ok = false;
        }
        Close();
        std::error_code ec;
        if (ok) {
            std::filesystem::rename(tempPath, finalPath, ec);
            ok = !ec;
            if (ec)
                r = AVERROR(ec.value());
        }
        if (!ok) {
            // Drain reports only true or false, so r may hold no error code when it was Drain that
            // failed.
            error = Failed("the video couldn't be finished", r < 0 ? r : AVERROR_UNKNOWN);
            return false;
        }
        finished = true;
        return true;
    }

    int32_t FramesWritten() override { return framesWritten; }

private:
    bool OpenSound(std::string& error)
    {
        const AVCodec* aac = avcodec_find_encoder_by_name(EncoderName("QV_AAC_ENCODER", "aac"));
        if (!aac) {
            error = Failed("this computer's AAC encoder isn't available", AVERROR_ENCODER_NOT_FOUND);
            return false;
        }
        audioStream = avformat_new_stream(format, nullptr);
        audio = avcodec_alloc_context3(aac);
        if (!audioStream || !audio) {
            error = Failed("this computer's AAC encoder isn't available", AVERROR(ENOMEM));
            return false;
        }
        audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
        audio->sample_rate = 48000;
        audio->bit_rate = 128000;
        audio->time_base = AVRational{1, 48000};
        av_channel_layout_default(&audio->ch_layout, 1);
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        int r = avcodec_open2(audio, aac, nullptr);
        if (r < 0) {
            error = Failed("this computer's AAC encoder isn't available", r);
            return false;
        }
        avcodec_parameters_from_context(audioStream->codecpar, audio);
        audioStream->time_base = audio->time_base;
        AVChannelLayout mono;
        av_channel_layout_default(&mono, 1);
        // Both sides are mono at 48 kHz, as AddSound has already resampled the clip, so only the
        // sample format changes, from 16-bit integers to the encoder's floats.
        r = swr_alloc_set_opts2(&resampler, &mono, AV_SAMPLE_FMT_FLTP, 48000, &mono, AV_SAMPLE_FMT_S16, 48000, 0, nullptr);
        if (r >= 0)
            r = swr_init(resampler);
        audioFrame = av_frame_alloc();
        if (r < 0 || !audioFrame) {
            error = Failed("the AAC encoder won't take the sound", r < 0 ? r : AVERROR(ENOMEM));
            return false;
        }
        return true;
    }

    // Whole encoder frames of the pending samples; the rest stays pending
    // unless last.
    bool SendAudio(std::vector<float>& pending, bool last)
    {
        const size_t frameSize = audio->frame_size > 0 ? static_cast<size_t>(audio->frame_size) : 1024;
        size_t used = 0;
        // With frames of 1024, the first 4800 samples give four frames and leave 704; the next
        // piece makes that 5504, so five go out and 384 stay. Only the last call may send a
        // shorter frame.
        while (pending.size() - used >= frameSize || (last && used < pending.size())) {
            size_t count = std::min(frameSize, pending.size() - used);
            // Unref clears the frame's fields as well as its buffer, so they are all set anew each
            // time.
            av_frame_unref(audioFrame);
            audioFrame->format = AV_SAMPLE_FMT_FLTP;
            audioFrame->sample_rate = 48000;
            audioFrame->nb_samples = static_cast<int>(count);
            av_channel_layout_default(&audioFrame->ch_layout, 1);
            if (av_frame_get_buffer(audioFrame, 0) < 0)
                return false;
            std::copy(pending.begin() + static_cast<ptrdiff_t>(used),
                pending.begin() + static_cast<ptrdiff_t>(used + count), reinterpret_cast<float*>(audioFrame->data[0]));
            // Counted in samples, which matches the encoder's time base of 1/48000 s.
            audioFrame->pts = audioSamples;
            audioSamples += static_cast<int64_t>(count);
            used += count;
            if (avcodec_send_frame(audio, audioFrame) < 0 || !Drain(audio, audioStream))
                return false;
        }
        pending.erase(pending.begin(), pending.begin() + static_cast<ptrdiff_t>(used));
        return true;
    }

    // Every packet the encoder has ready, written as it comes: the sound
    // arrives after the last frame, so interleaving would hold all the video.
    bool Drain(AVCodecContext* codec, AVStream* stream)
    {
        for (;;) {
            int r = avcodec_receive_packet(codec, packet);
            // EAGAIN means that the encoder wants more input, EOF that it is fully flushed; both
            // are a normal end here. One frame sent may yield no packet or several.
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                return true;
            if (r < 0)
                return false;
            // avformat_write_header may change a stream's time base, so packet times are converted
            // from the encoder's.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            r = av_write_frame(format, packet);
            av_packet_unref(packet);
            if (r < 0)
                return false;
        }
    }

    // May run twice, from Finish and again from the destructor: FFmpeg's free functions set their
    // pointers to null, and format is cleared by hand.
    void Close()
    {
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        av_frame_free(&frame);
        av_frame_free(&audioFrame);
        av_packet_free(&packet);
        swr_free(&resampler);
        if (format) {
            // avformat_free_context doesn't close the file, so that comes first.
            if (format->pb)
                avio_closep(&format->pb);
            avformat_free_context(format);
            format = nullptr;
        }
        open = false;
    }

    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    // Both streams are owned by format and freed with it, so they aren't valid after Close.
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* audioFrame = nullptr;
    AVPacket* packet = nullptr;
    SwrContext* resampler = nullptr;
    int64_t audioSamples = 0;
    bool audioFlushed = false;
    int32_t width = 0, height = 0, fps = 30;
    int32_t framesWritten = 0;
    bool open = false, finished = false;
    std::filesystem::path finalPath, tempPath;
};

} // namespace

// Null means failure, with the reason in error; the local writer's destructor then cleans up.
std::unique_ptr<VideoWriter> OpenMp4Writer(const std::filesystem::path& path, int32_t width, int32_t height,
    int32_t fps, bool sound, std::string& error)
{
    auto writer = std::make_unique<Mp4Writer>();
    if (!writer->Open(path, width, height, fps, sound, error))
        return nullptr;
    return writer;
}

} // namespace qv::platform
