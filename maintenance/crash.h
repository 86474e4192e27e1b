// The process's crash handler: at a fatal failure on any thread it writes a
// plain-text report (and, on Windows, a minidump) into the crash folder and
// tells the user, using only buffers made ready at installation.
#pragma once
#include <filesystem>
#include <string>

namespace qv::crash {

struct Config {
    std::filesystem::path folder; // the local data folder's "crashes"
    std::string product;          // one word, "Quorvale"
    std::string displayName;      // the message box's caption
    std::string version;
    std::string build;            // toolchain, configuration, processor
};

// Installs the handlers once, before the window exists; does nothing at all
// when a debugger is attached, so failures reach the debugger.
void Install(const Config& config);
// The crash's message box, shown by a process of its own that the failing
// one starts: the program's entry calls this first. True, once the box was
// dismissed, when the arguments asked for the box; false otherwise (always
// on Windows, where the failing process shows the box itself).
bool ShowBoxIfAsked(int argc, char** argv);
// Looks at the loaded modules again (the graphics driver's come late), so
// that their frames are named by module and offset.
void NoteLoadedModules();
// Fails the calling thread as an access violation writing address 0.
[[noreturn]] void TestCrash();

} // namespace qv::crash
