// The program's entry: set how memory is kept, read the command line, then
// run the window; or, started by a crash, show the crash's message box.
#include <memory>

#include "app/app.h"
#include "app/main_loop.h"
#include "maintenance/crash.h"
#include "platform/linux/memory_policy.h"
#include "platform/main_window.h"

// The application object lives for the whole process, like its window.
static qv::App app;

int main(int argc, char** argv)
{
    if (qv::crash::ShowBoxIfAsked(argc, argv))
        return 0;
    qv::platform::SetMemoryPolicy();
    qv::StartOptions options = qv::ReadStartOptions();
    std::unique_ptr<qv::MainWindow> window = qv::MakeMainWindow();
    return qv::RunProgram(app, *window, options);
}
