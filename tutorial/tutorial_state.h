// Tutorials and videos state held by the application object.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace qv {

namespace tutorial {
// One tutorial run: its steps and how it is shown.
struct Run {
    std::string camera = "auto";
    float speed = 1.0f;
    std::vector<std::string> steps;
};
} // namespace tutorial

struct TutorialRecorder {
    bool recording = false;
    tutorial::Run run;
    std::string name;
    std::string file;
    std::string message;
};

struct TutorialPlayer {
    bool playing = false;
    bool paused = false;
    tutorial::Run run;
    float speed = 1.0f;
    int seed = 12345;
    double stepStart = -1.0;
};

struct VideoWriterHandle; // the open video writer, once videos can be made

struct VideoState {
    bool making = false;
    int width = 1920;
    int height = 1080;
    int fps = 30;
    std::string captions = "both";
    bool chapters = true;
    bool sound = true;
    std::shared_ptr<VideoWriterHandle> writer;
    float progress = 0;
};

struct PresenterState {
    bool running = false;
};

struct FollowAlongState {
    bool running = false;
    std::vector<std::string> commandsRun;
    double stepShown = -1.0;
    double stepDone = -1.0;
    double hint = -1.0;
};

struct MakeVideoForm {
    bool open = false;
    int tutorialIndex = 1;
    bool captions = true;
    bool chapters = true;
};

} // namespace qv
