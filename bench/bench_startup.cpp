// Start-up time to the first presented frame, beside the least any SDL and
// OpenGL program needs for one frame, and the frame rate of the idle program.
// Needs an X display: run it under xvfb-run. An argument sets the number of
// starts counted on each side (25).
#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/app.h"
#include "bench/aims.h"
#include "app/main_loop.h"
#include "imgui.h"
#include "platform/folders.h"
#include "platform/main_window.h"

static double Seconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The yardstick: a window, a context, one cleared frame.
static double BareFrameSeconds()
{
    double start = Seconds();
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return -1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_Window* window = SDL_CreateWindow("bare", 0, 0, 382, 432, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    double took = -1;
    if (context) {
        auto clear = reinterpret_cast<void (*)(unsigned)>(SDL_GL_GetProcAddress("glClear"));
        clear(0x4000); // GL_COLOR_BUFFER_BIT
        SDL_GL_SwapWindow(window);
        took = Seconds() - start;
        SDL_GL_DeleteContext(context);
    }
    if (window)
        SDL_DestroyWindow(window);
    SDL_Quit();
    return took;
}

static Uint32 AskToEnd(Uint32, void*)
{
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    return 0;
}

// One start of the program to its first presented frame. The last start
// also measures the idle frame rate.
static double OursFrameSeconds(const std::filesystem::path& data, double* idleFps)
{
    std::filesystem::remove_all(data);
    auto app = std::make_unique<qv::App>();
    std::unique_ptr<qv::MainWindow> window = qv::MakeMainWindow();
    double start = Seconds();
    if (qv::StartProgram(*app, *window, qv::StartOptions{}))
        return -1;
    app->Frame();
    double took = Seconds() - start;

    if (idleFps) {
        // Idle: after the three quiet frames the loop sleeps between frames.
        const double idleSeconds = 4;
        uint64_t before = app->frameCount;
        SDL_AddTimer(Uint32(idleSeconds * 1000), AskToEnd, nullptr);
        qv::RunMainLoop(*app, *window);
        *idleFps = double(app->frameCount - before - 3) / idleSeconds;
    } else {
        window->RequestClose();
        qv::RunMainLoop(*app, *window);
    }
    qv::EndProgram(*app, *window);
    return took;
}

static double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int main(int argc, char** argv)
{
    bench::Aims aims(argc, argv);
    const char* aim = "the first frame beside a bare SDL and OpenGL window's";
    if (!std::getenv("DISPLAY")) {
        aims.NotMeasured(aim, "no X display: run it under xvfb-run, as scripts/bench does");
        return aims.ExitCode();
    }
    namespace fs = std::filesystem;
    fs::path data = fs::temp_directory_path() / "qv_bench_startup";
    qv::platform::SetDataFolderOverride(data);

    // Pairs taken in turns, the side that goes first alternating, so that a
    // busy spell on a shared machine falls on both sides of the ratio. The
    // first pair loads the libraries and fills the driver's shader cache: it
    // is left out, so every counted start is a warm one.
    int pairs = 25;
    if (argc > 1)
        pairs = std::max(1, std::atoi(argv[1]));
    std::vector<double> bare, ours, ratios;
    double idleFps = 0;
    for (int i = 0; i <= pairs; i++) {
        double b = -1, o = -1;
        double* idle = i == pairs ? &idleFps : nullptr;
        if (i % 2 == 0) {
            b = BareFrameSeconds();
            o = OursFrameSeconds(data, idle);
        } else {
            o = OursFrameSeconds(data, idle);
            b = BareFrameSeconds();
        }
        if (o < 0) {
            aims.NotMeasured(aim, "the program didn't start");
            return aims.ExitCode();
        }
        if (b < 0) {
            aims.NotMeasured(aim, std::string("the bare window didn't start: ") + SDL_GetError());
            return aims.ExitCode();
        }
        if (i == 0)
            continue;
        bare.push_back(b);
        ours.push_back(o);
        ratios.push_back(o / b);
    }
    fs::remove_all(data);

    auto [loRatio, hiRatio] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("first frame: ours %.1f ms, bare SDL + OpenGL %.1f ms (medians of %d warm starts in turns; best %.1f / %.1f ms)\n",
        Median(ours) * 1000, Median(bare) * 1000, pairs,
        *std::min_element(ours.begin(), ours.end()) * 1000, *std::min_element(bare.begin(), bare.end()) * 1000);
    double ratio = Median(ratios);
    std::printf("the pairs' ratios: %.2f to %.2f\n", *loRatio, *hiRatio);
    aims.AtMost(std::string(aim) + " (the median of the pairs' ratios)", ratio, 1.3, "times");
    aims.AtMost("the idle program's frames", idleFps, 2, "a second");
    return aims.ExitCode();
}
