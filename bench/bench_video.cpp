// 300 frames of the program's window at 1920 x 1080 (the tour, drawn by the
// real program under a virtual screen and kept as PNG frames), encoded by
// our MP4 writer (our NV12 conversion, H.264 through libavcodec at the
// writer's bitrate) beside the same frames piped to the ffmpeg program
// (BGRA in, libx264 High at the same bitrate and preset), in one run.
// Aim: at least 0.9 times ffmpeg's rate, and faster than real time (30 frames
// a second) for the writer alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "stb_image.h"
#include "bench/run_recorder.h"
#include "tutorial/video_writer.h"

namespace {

constexpr int kW = 1920, kH = 1080, kFrames = 300;

// Keeps the frames decoded in memory, so that neither benchmark times the reading of PNG files.
// One frame takes 1920 * 1080 * 4 = 8,294,400 bytes, and all 300 about 2.3 GiB.
struct Frames {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "qv_bench_video";
    std::vector<std::vector<uint8_t>> bgra;

    Frames()
    {
        std::error_code ec;
        // Frames left by an earlier run would end the wait below at once.
        std::filesystem::remove_all(folder, ec);
        std::filesystem::create_directories(folder / "data/Settings");
        // The unnamed stream closes at the end of this statement, so the settings are on file
        // before the program starts.
        std::ofstream(folder / "data/Settings/settings.ini") << "tutorial_voice=off\n";
        const std::filesystem::path frames = folder / "frames";
        // The & lets std::system return while the program still draws, and $! is the process id of
        // that background job.
        const std::string command = "cd " + folder.string() + " && QV_DATA_DIR=" + folder.string() + "/data HOME="
            + folder.string() + " LIBGL_ALWAYS_SOFTWARE=1 DBUS_SESSION_BUS_ADDRESS=disabled: "
            "QV_RUN_COMMAND='tutorial.video name=tour size=1080p cards=false voice=off out=" + frames.string()
            + "' timeout 900 xvfb-run -a -s '-screen 0 1920x1200x24' " QV_PROGRAM " -demo >/dev/null 2>&1 & echo $! > " + (folder / "pid").string();
        std::system(command.c_str());
        char last[32];
        // Waits for one frame more than is used, frame_00301.png, so that the file that has only
        // just appeared is not among those loaded.
        std::snprintf(last, sizeof last, "frame_%05d.png", kFrames + 1);
        // At most 9000 waits of 100 ms, 15 minutes, the same as the 900 seconds given to timeout.
        // Running out is no error here: the loading below then comes up short.
        for (int i = 0; i < 9000 && !std::filesystem::exists(frames / last); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::ifstream pidFile(folder / "pid");
        long pid = 0;
        // Only a positive id is passed on, as kill takes 0 and negative numbers to mean process
        // groups.
        if (pidFile >> pid && pid > 0)
            std::system(("kill " + std::to_string(pid)).c_str());
        // Stops at the first frame that is absent or of another size. bgra then holds fewer than
        // kFrames, which both benchmarks check.
        for (int n = 1; n <= kFrames; n++) {
            char name[32];
            std::snprintf(name, sizeof name, "frame_%05d.png", n);
            int w = 0, h = 0, c = 0;
            // The 4 asks for four channels whatever the file has, so the pixel count below holds.
            // c only receives the file's own number.
            unsigned char* rgba = stbi_load((frames / name).string().c_str(), &w, &h, &c, 4);
            if (!rgba || w != kW || h != kH) {
                stbi_image_free(rgba);
                break;
            }
            std::vector<uint8_t> pixels(rgba, rgba + static_cast<size_t>(kW) * kH * 4);
            for (size_t i = 0; i < pixels.size(); i += 4)
                std::swap(pixels[i], pixels[i + 2]); // RGBA to the host's BGRA
            stbi_image_free(rgba);
            bgra.push_back(std::move(pixels));
        }
    }
    ~Frames()
    {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

// The first call does all the drawing and loading, so it must stay ahead of the timed loop.
Frames& Shared()
{
    static Frames frames;
    return frames;
}

void BM_OurMp4Writer(benchmark::State& state)
{
    Frames& f = Shared();
    if (f.bgra.size() != kFrames) {
        state.SkipWithError("the program didn't draw 300 frames (xvfb-run is needed)");
        return;
    }
    for (auto _ : state) {
        std::string error;
        auto writer = qv::platform::MakeVideoWriter(f.folder / "ours.mp4", kW, kH, 30, false, error);
        if (!writer) {
            state.SkipWithError(error.c_str());
            return;
        }
        for (const auto& frame : f.bgra)
            writer->AddFrame(frame.data(), kW * 4);
        // Inside the loop, so that completing the file counts as part of the encoding.
        writer->Finish(error);
    }
    // kIsRate divides by the elapsed time: 3 passes are 900 frames, and 30 seconds for them would
    // give 30.
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(kFrames) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_FfmpegProgram(benchmark::State& state)
{
    Frames& f = Shared();
    if (f.bgra.size() != kFrames) {
        state.SkipWithError("the program didn't draw 300 frames (xvfb-run is needed)");
        return;
    }
    // Raw video has no header, so the size, pixel format and rate given here must match the frames
    // in memory. VideoBitrate keeps the bitrate that of a 30 frames a second video of this size.
    const std::string command = "ffmpeg -v error -y -f rawvideo -pix_fmt bgra -s 1920x1080 -r 30 -i - -c:v libx264 "
        "-profile:v high -preset veryfast -pix_fmt yuv420p -b:v "
        + std::to_string(qv::platform::VideoBitrate(kW, kH, 30)) + " " + (f.folder / "ffmpeg.mp4").string();
    for (auto _ : state) {
        FILE* pipe = popen(command.c_str(), "w");
        for (const auto& frame : f.bgra)
            std::fwrite(frame.data(), 1, frame.size(), pipe);
        // pclose waits for ffmpeg to end, so frames still being encoded after the last write are
        // timed too.
        pclose(pipe);
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(kFrames) * state.iterations(), benchmark::Counter::kIsRate);
}

// UseRealTime bases the rates on the wall clock. Processor time would leave out the work done in
// the ffmpeg process. It also adds the "/real_time" that main looks up.
BENCHMARK(BM_OurMp4Writer)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FfmpegProgram)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithAims(argc, argv, [](const RunRecorder& runs, bench::Aims& aims) {
        const double ours = runs.Counter("BM_OurMp4Writer/iterations:3/real_time", "frames_per_second");
        aims.AtLeast("the MP4 writer's rate beside the ffmpeg program's",
                     ours / runs.Counter("BM_FfmpegProgram/iterations:3/real_time", "frames_per_second"), 0.9, "times");
        aims.AtLeast("the MP4 writer's rate", ours, 30, "frames a second");
    });
}
