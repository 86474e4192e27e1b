// Start-up time to the first presented frame, beside the least any SDL and
// OpenGL program needs for one frame, and the frame rate of the idle program.
// Needs an X display: run it under xvfb-run.
#include <SDL.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/app.h"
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

int main()
{
    if (!std::getenv("DISPLAY")) {
        std::printf("No X display: run under xvfb-run.\n");
        return 0;
    }
    namespace fs = std::filesystem;
    fs::path data = fs::temp_directory_path() / "qv_bench_startup";
    fs::remove_all(data);
    qv::platform::SetDataFolderOverride(data);

    // Taken in turns, so that a busy spell on the machine falls on both.
    const int runs = 8;
    double bare = 1e9;
    double ours = 1e9;
    double idleFps = 0;
    for (int i = 0; i < runs; i++) {
        if (double s = BareFrameSeconds(); s >= 0 && s < bare)
            bare = s;
        fs::remove_all(data);
        auto app = std::make_unique<qv::App>();
        std::unique_ptr<qv::MainWindow> window = qv::MakeMainWindow();
        double start = Seconds();
        if (qv::StartProgram(*app, *window, qv::StartOptions{})) {
            std::printf("The program didn't start.\n");
            return 1;
        }
        app->Frame();
        ours = std::min(ours, Seconds() - start);

        if (i == runs - 1) {
            // Idle: after the three quiet frames the loop sleeps between frames.
            const double idleSeconds = 4;
            uint64_t before = app->frameCount;
            SDL_AddTimer(Uint32(idleSeconds * 1000), AskToEnd, nullptr);
            qv::RunMainLoop(*app, *window);
            idleFps = double(app->frameCount - before - 3) / idleSeconds;
        } else {
            window->RequestClose();
            qv::RunMainLoop(*app, *window);
        }
        qv::EndProgram(*app, *window);
    }
    fs::remove_all(data);

    std::printf("first frame: ours %.1f ms, bare SDL + OpenGL %.1f ms (best of %d)\n", ours * 1000, bare * 1000, runs);
    std::printf("ratio ours/yardstick: %.2f\n", ours / bare);
    std::printf("idle frames per second: %.2f (at most 2)\n", idleFps);
    return idleFps <= 2.0 ? 0 : 1;
}
