// The process from start to end: start-up in a fixed order, the main loop
// with its idle policy, and the ordered shut-down.
#pragma once
#include <filesystem>
#include <optional>
#include "app/start_options.h"

namespace qv {

class App;
class MainWindow;

// Set once the application object has started and cleared just before it
// shuts down; until then the window hands it nothing (no drops, no redraws).
extern bool appRunning;

// Copies the command line into the application object, reads the settings
// from settingsPath, merges the command line's sign-in details into them
// (nothing is saved here) and picks the first sign-in screen.
void ApplyStartOptions(App& app, const StartOptions& options, const std::filesystem::path& settingsPath);

struct WindowSize {
    int w = 0;
    int h = 0;
};
// The first window's size at 96 DPI, for the sign-in screen chosen.
WindowSize FirstWindowSize(const App& app);

// Routes the window's close requests, drops and changes to the application.
void ConnectWindow(App& app, MainWindow& window);

// Runs until the window is closed. After any event at least three more frames
// are drawn, counted from the frame that takes the last input the UI library
// held back; then, unless something is busy, the loop sleeps until an event
// or the application's idle timeout, drawing one frame per wait.
void RunMainLoop(App& app, MainWindow& window);

// Start-up after the command line is read: nothing when the program is
// running (the loop comes next), else the exit code to end with.
std::optional<int> StartProgram(App& app, MainWindow& window, const StartOptions& options);
// Shut-down after the loop; the exit code.
int EndProgram(App& app, MainWindow& window);
// Start-up, the loop and shut-down; the exit code.
int RunProgram(App& app, MainWindow& window, const StartOptions& options);

} // namespace qv
