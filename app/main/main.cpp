// The program's entry: set how memory is kept, read the command line, then
// run the window.
#include <memory>

#include "app/app.h"
#include "app/main_loop.h"
#include "platform/linux/memory_policy.h"
#include "platform/main_window.h"

// The application object lives for the whole process, like its window.
static qv::App app;

int main()
{
    qv::platform::SetMemoryPolicy();
    qv::StartOptions options = qv::ReadStartOptions();
    std::unique_ptr<qv::MainWindow> window = qv::MakeMainWindow();
    return qv::RunProgram(app, *window, options);
}
