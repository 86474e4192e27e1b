// Tutorials and videos state held by the application object.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ai/ai_job.h"
#include "ai/conversation.h"
#include "tutorial/camera.h"
#include "tutorial/captions.h"
#include "tutorial/plan.h"
#include "tutorial/run.h"
#include "tutorial/video.h"
#include "tutorial/video_writer.h"

namespace qv {

namespace tutorial {

struct Ripple {
    float x = 0, y = 0;
    double age = 0;
    int button = 0;
};

// The player's state, rebuilt whole when a run starts.
struct PlayerState {
    bool playing = false;
    bool paused = false;
    Run run;
    size_t eventIndex = 0;
    int phase = 0;
    int pressCount = 0;
    int button = 0;
    int chaptersSeen = 0;
    double clock = 0;
    double lastFrameTime = 0;
    double phaseTime = 0;
    double pauseLeft = 0;
    double moveDuration = 0;
    double controlWait = 0;
    double nextCharDelay = 0;
    float pointerX = 0, pointerY = 0;
    float moveFromX = 0, moveFromY = 0, moveToX = 0, moveToY = 0;
    bool buttonDown = false;
    bool reaimed = false;
    size_t typedBytes = 0;
    uint32_t typingSeed = 12345;
    std::vector<int> heldKeys; // ImGuiKey values
    std::string caption;
    std::string chapter;
    std::string highlightText;
    std::string chordText;
    std::string result;
    std::string lastControl;
    std::vector<std::string> highlighted;
    double chordAge = -1;
    double finishedAt = 0;
    std::vector<Ripple> ripples;
    bool anchorOn = false;
    float anchorX = 0, anchorY = 0;
    double anchorTime = 0;
    double graceStart = 0;
    Camera camera;
    std::string cameraShot;
    bool cameraOn = true;
    double fixedStep = 0;
    bool finished = false;
    bool collectFailures = false;
    int stepTotal = 0;
    std::map<size_t, std::string> failures;
    // Runs from disk may not reach files, scripts, macros or plugins.
    bool trusted = true;
    bool stepFailed = false; // the current event failed while collecting failures
};

// The start command and the test drop of a tutorial window or a harness.
struct StartHooks {
    bool read = false;       // the start command is fixed on the first frame
    std::string command;
    int countdown = -1;
    bool resultFile = false; // QV_RUN_COMMAND is set
    bool dropDone = false;
};

// Follow-along: the plan being done step by step, and what the user did
// since the step began.
struct FollowState {
    bool active = false;
    bool showing = false; // a "Show me" demonstration plays
    bool hintShown = false;
    bool spoken = false;
    bool trustedRun = false; // the fallback run is one of ours, not a file's
    Plan plan;
    size_t stepIndex = 0;
    std::vector<std::vector<Event>> demonstrations;
    std::vector<std::string> done;
    double stepStart = 0;
    double lastCheck = -1;
    double doneAt = -1;
    double finishAt = -1;
    std::string message;
};

// How far an AI presenting a plan has got.
struct PresenterState {
    int turnLimit = 8;    // replies one step may take
    int checkRetries = 1; // failed checks a step may have before it is given up
    Plan plan;
    bool hasFallback = false; // the fallback run has a chapter
    uint64_t step = 0;        // the number of steps once the last is over
    int turnsOnStep = 0;
    int failedChecks = 0;
    int stepsPassed = 0;
    int stepsFromFallback = 0;

    enum : int { CarryOn = 0, GivenUpWithFallback = 3, GivenUp = 4, NoStep = 5 };
    bool HasStep() const { return step < plan.steps.size(); }
    // One more reply spent on the current step: the step is given up on the
    // turnLimit-th.
    int CountTurn();
};

} // namespace tutorial

// What the recorder has made of the user's actions so far.
struct TutorialRecorder {
    bool recording = false;
    tutorial::Run run;
    double lastEventTime = 0;
    std::string typing;      // typed since the last event, not yet an event
    bool typingSecret = false; // some of it went into a password field
    std::string lastControl; // the one typing goes into
    std::string caption;     // the bar's "Say" field
    std::string pressedControl[3]; // per mouse button: left, right, middle
    float pressX[3] = {}, pressY[3] = {};
    bool pressWasDouble[3] = {};
    bool placed = false; // the bar has been put in its corner
};

// The video being made: what was asked, the writer, the phase and what was
// collected for the files beside it.
struct VideoState {
    bool making = false; // a video is being made
    int width = 1920;
    int height = 1080;
    int fps = 30;
    std::string captions = "both";
    bool showPointer = true;
    bool cards = true;
    std::filesystem::path path; // after a fall-back, the folder of frames
    // The video this one replaces once it is whole ("" for none): until then
    // it is made under a free name beside it.
    std::filesystem::path replaces;
    std::string voice;
    std::string runText;
    std::string title;
    std::string description;
    std::string frameError;
    std::unique_ptr<platform::VideoWriter> writer;
    int phase = 0; // -1 preparing the voice, 0 title card, 1 the tutorial, 2 closing card
    std::vector<tutorial::SoundPiece> soundPieces;
    int frameInPhase = 0;
    int titleFrames = 0, closingFrames = 0;
    bool tutorialStarted = false, tutorialCompleted = false;
    tutorial::CaptionTrack captionTrack, chapterTrack;
    std::string stopReason;
    std::string encoderNote;     // the MP4 writer's error when frames were made instead
    std::filesystem::path askedPath; // the .mp4 that couldn't be made then
};

// An AI presenting a tutorial: the App's side of it, with the conversation
// and the request in flight.
struct AiPresenter {
    bool running = false; // presenting
    bool begun = false;   // the first step has been sent
    bool finished = false; // the AI has been told the last step is over
    bool closing = false;  // it stopped calling tools after the end
    std::unique_ptr<tutorial::PresenterState> state;
    std::unique_ptr<ai::Conversation> conversation;
    std::shared_ptr<AiJob> job;
    std::vector<ai::ToolCall> calls; // the last reply's
    size_t nextCall = 0;
    std::vector<ai::ToolResult> results;
    bool waiting = false; // on the player, for the events of an action call
    size_t firstEvent = 0, endEvent = 0;
    int playedFrame = -1; // the frame the player reached endEvent in
    std::vector<std::string> refusals; // commands refused while waiting
    std::vector<std::vector<tutorial::Event>> fallbackGroups;
    std::string accountName;
    std::string title;
    int64_t inputTokens = 0, outputTokens = 0;
    int turns = 0;
    // Requests abandoned by a stop, let finish so that their tokens are
    // still counted, each with the conversation that reads its answer.
    std::vector<std::pair<std::shared_ptr<AiJob>, ai::Conversation>> late;
};

// The Make a video window's choices, kept while the program runs.
struct MakeVideoForm {
    bool open = false;
    bool placed = false; // centred once each time it opens
    int tutorialIndex = 0;
    int size = 1;     // 1080p
    int frames = 0;   // 30 a second
    int captions = 0; // both
    int voice = 0;    // 0 the Voice menu's, 1 none, 2 on the tutorial voices
    bool showPointer = true;
    bool cards = true;
    std::string file;                // UTF-8
    std::vector<std::string> agreed; // files already there that the teacher agreed to replace
    std::vector<std::string> asking; // the files the open question names
    std::string refusal;             // why the last press made no video, shown whole in the window
    bool escapeTaken = false;        // last frame a list, the question or the field had Escape's press
};

// The Watch an AI present a tutorial window's choices, kept while the program runs.
struct WatchTutorialForm {
    bool open = false;
    bool placed = false; // centred once each time it opens
    int plan = 0;        // into tutorial::ListPlans()
    int account = 0;     // into UsableAiAccounts()
};

} // namespace qv
