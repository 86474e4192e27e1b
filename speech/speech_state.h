// Speech state held by the application object.
#pragma once
#include <map>
#include <memory>
#include <string>

namespace qv {

// Installs offline voices on a thread of its own.
struct VoiceInstaller {
    bool running = false;
};

struct VoicesWindowState {
    bool open = false;
    VoiceInstaller installer;
    int page = 1;
    int filter = 2;
    int selected = -1;
    int provider = 3;
};

struct TutorialVoiceState {
    bool speaking = false;
    float speed = 1.0f;
    std::map<std::string, std::string> clips;
};

} // namespace qv
