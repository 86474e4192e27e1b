// Making a video: the tutorial.video command's settings, the start with its
// fall-backs, the step at the start of every frame, and the end with the
// sound track, the files beside the video and the message.
#include "app/app.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "imgui.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "speech/caption_worker.h"
#include "speech/wav.h"
#include "tutorial/mp4_chapters.h"
#include "tutorial/player_rules.h"

namespace qv {

namespace {

// Turns a tutorial run into a video: the command's settings are checked, StartVideo opens a
// writer, and from then on the state in video drives the work. CaptureVideoFrame moves that state
// on at each frame, through the wait for the voice, the title card, the tutorial and the closing
// card, while the callback set by BeginVideoCapture hands the drawn pixels to the writer. Time in
// the video is counted in frames written, not by the clock. FinishVideo ends the capture,
// completes the file and reports how it went.
std::string Lower(std::string text)
{
    // std::tolower needs a value that fits an unsigned char, so each byte is cast first: a byte
    // above 127 may be a negative char, which would be undefined behaviour.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Goes through u8string because path::string() uses the platform's narrow encoding, which on
// Windows may have no place for some letters of a file name.
std::string Utf8(const std::filesystem::path& path)
{
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The way back from Utf8: a u8string tells the path that the bytes are UTF-8, where a plain
// std::string would be read in the platform's narrow encoding.
std::filesystem::path FromUtf8(const std::string& text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// The path with its extension (from the name's last dot) replaced.
std::filesystem::path WithExtension(std::filesystem::path path, const char* extension)
{
    return path.replace_extension(extension);
}

} // namespace

// Answers with the first argument that is wrong; nothing is started until StartVideo at the end,
// which has refusals of its own.
cmd::Result App::RunVideoCommand(const cmd::Args& a)
{
    std::string text, error;
    if (!tutorial::FindRunText(a.Has("file"), a.Get("file"), a.Get("name"), text, error))
        return cmd::Result::Fail(error);
    tutorial::VideoSettings s;
    if (a.Has("size") && !tutorial::ParseVideoSize(a.Get("size"), s.width, s.height))
        return cmd::Result::Fail("The size \"" + a.Get("size")
            + "\" isn't one this program knows (1080p, 720p, 4k, square, 1280x720...).");
    // Reads an optional sign and then digits, stopping at the first other character: "60" gives
    // 60, "-30" gives -30 and is refused, and an empty value gives 0 and is refused. Stopping once
    // n reaches 1000000 keeps a long row of digits within an int, so it fails the range check
    // instead of wrapping round into it.
    if (a.Has("fps")) {
        const std::string fps = a.Get("fps");
        size_t i = 0;
        bool negative = false;
        if (i < fps.size() && (fps[i] == '+' || fps[i] == '-'))
            negative = fps[i++] == '-';
        long long n = 0;
        for (; i < fps.size() && std::isdigit(static_cast<unsigned char>(fps[i])) && n < 1000000; i++)
            n = n * 10 + (fps[i] - '0');
        s.fps = static_cast<int>(negative ? -n : n);
        if (s.fps < 10 || s.fps > 120)
            return cmd::Result::Fail("Frames a second should be between 10 and 120 (30 or 60 are usual).");
    }
    if (a.Has("captions")) {
        s.captions = a.Get("captions");
        if (s.captions != "both" && s.captions != "burn" && s.captions != "file" && s.captions != "none")
            return cmd::Result::Fail("Captions are both, burn, file or none.");
    }
    // Only the exact word false turns the pointer or the cards off.
    s.showPointer = a.Get("pointer") != "false";
    s.cards = a.Get("cards") != "false";
    s.voice = a.Get("voice");
    if (a.Has("out") && !a.Get("out").empty()) {
        s.path = FromUtf8(a.Get("out"));
        // Files this program didn't make this time are the teacher's.
        const std::filesystem::path taken = tutorial::TakenVideoFile(s.path);
        // Without replace=true a taken name ends the command here; with it, StartVideo still
        // writes under a free name first.
        s.replace = a.Get("replace") == "true";
        if (!taken.empty() && !s.replace)
            return cmd::Result::Fail("There's a file called " + Utf8(taken.filename()) + " there already, so no video "
                                     "was made: choose another name, or add replace=true to replace it.");
    } else {
        tutorial::Run run;
        // A run that can't be read isn't reported here: StartVideo reads it again and gives the
        // error. This reading is only for the title that names the file.
        std::string ignored;
        tutorial::ReadRun(text, run, ignored);
        const std::string name = tutorial::SafeFileName(run.title.empty() ? "Tutorial" : run.title);
        // A video of the same name already there is kept: this one is "(2)".
        s.path = tutorial::FreeVideoPath(platform::KnownFolderPath(platform::KnownFolder::Videos) / FromUtf8(name + ".mp4"));
    }
    if (!StartVideo(text, s, error))
        return cmd::Result::Fail(error);
    // When an old video is to be replaced, video.path is only the name used meanwhile, so the
    // message gives the name the teacher asked for.
    return cmd::Result::Ok("Making " + Utf8(video.replaces.empty() ? video.path : video.replaces) + ".");
}

// The refusals come before StopTutorial and the reset of video, so a refused start leaves a
// playing tutorial and a video in the making as they were. After that, making stays false until
// all has worked, and a failure on the way needs no FinishVideo.
bool App::StartVideo(const std::string& runText, const tutorial::VideoSettings& s, std::string& error)
{
    if (video.making) {
        error = "A video is being made already.";
        return false;
    }
    if (signedIn) {
        error = "Videos are made in the demonstration school, so they never change reports on the school's server. "
                "Sign out (Help > Sign out), choose Demonstration mode, then make it.";
        return false;
    }
    tutorial::Run run;
    if (!tutorial::ReadRun(runText, run, error))
        return false;
    if (s.path.empty()) {
        error = "Where should the video go?";
        return false;
    }
    StopTutorial("");
    video = VideoState{};
    VideoState& v = video;
    v.width = s.width;
    v.height = s.height;
    // Clamped again for callers other than the command, since fps is later a divisor and must not
    // be 0.
    v.fps = std::clamp(s.fps, 10, 120);
    v.captions = s.captions;
    v.showPointer = s.showPointer;
    v.cards = s.cards;
    // What is there is replaced only when asked, and only once the new video
    // is whole: until then, and for good otherwise, it has a free name.
    v.path = tutorial::FreeVideoPath(s.path);
    // A free name that equals the asked one means there was nothing to replace, and replaces stays
    // empty.
    if (s.replace && v.path != s.path)
        v.replaces = s.path;
    v.voice = s.voice;
    v.runText = runText;
    v.title = run.title.empty() ? "Tutorial" : run.title;
    v.description = run.description;
    std::error_code ec;
    // With an error_code create_directories doesn't throw when the system refuses; the start goes
    // on, and opening the writer decides.
    if (s.path.has_parent_path())
        std::filesystem::create_directories(s.path.parent_path(), ec);

    // The voice comes before the writer because the writer is told when it is made whether there
    // will be sound.
    StartTutorialVoice(run, s.voice);
    const bool voiceOn = tutorialVoice.on;
    const bool mp4 = Lower(s.path.extension().string()) == ".mp4";
    // The frames folder below overwrites both paths, so they are kept for the third try.
    const std::filesystem::path mp4Path = v.path, mp4Replaces = v.replaces;
    v.writer = platform::MakeVideoWriter(v.path, v.width, v.height, v.fps, voiceOn, error);
    if (!v.writer && mp4) {
        // No MP4 here: a folder of frames beside it, named for it. Nobody was
        // asked about a folder, so one that is there is kept.
        v.encoderNote = error;
        v.askedPath = s.path;
        // "Tour.mp4" gives a folder called "Tour frames". Clearing replaces keeps FinishVideo from
        // putting the folder in place of an old video.
        std::filesystem::path frames = s.path.parent_path() / s.path.stem();
        frames += " frames";
        v.path = tutorial::FreeVideoPath(frames);
        v.replaces.clear();
        error.clear();
        v.writer = platform::MakeVideoWriter(v.path, v.width, v.height, v.fps, voiceOn, error);
    }
    if (!v.writer && voiceOn && mp4) {
        // Nor a folder: the MP4 once more without its sound, under its own name.
        error.clear();
        // A filled encoderNote would make FinishVideo say that the frames are PNG pictures, which
        // isn't so for this MP4.
        v.encoderNote.clear();
        v.askedPath.clear();
        v.path = mp4Path;
        v.replaces = mp4Replaces;
        v.writer = platform::MakeVideoWriter(v.path, v.width, v.height, v.fps, false, error);
    }
    if (!v.writer) {
        StopTutorialVoice();
        error = "The video couldn't be started: " + error + ".";
        return false;
    }
    // The phases are -1 waiting for the voice, 0 title card, 1 tutorial and 2 closing card. The
    // capture starts at once only if the voice is ready; otherwise CaptureVideoFrame starts it
    // later, so the wait isn't filmed.
    v.phase = TutorialVoiceReady() ? 0 : -1;
    if (v.phase == 0 && !BeginVideoCapture()) {
        v.writer.reset();
        StopTutorialVoice();
        error = "The graphics card couldn't make a picture that size.";
        return false;
    }
    // At 30 frames a second the title lasts 105 frames and the closing card 120. Without cards
    // both are 0, and their phases pass without a frame.
    v.titleFrames = v.cards ? static_cast<int>(std::lround(v.fps * 3.5)) : 0;
    v.closingFrames = v.cards ? static_cast<int>(std::lround(v.fps * 4.0)) : 0;
    v.making = true;
    SetStatus("");
    return true;
}

// 45 frames written at 30 a second make 1.5 seconds, however long they took to draw.
double App::VideoSeconds() const
{
    return video.writer ? static_cast<double>(video.writer->FramesWritten()) / video.fps : 0;
}

bool App::BeginVideoCapture()
{
    if (!host)
        return false;
    // AddFrame stands before the test of frameError, so later frames are still tried after one
    // fails, while only the first failure is noted.
    return host->BeginCapture(video.width, video.height, [this](const unsigned char* pixels, int stride) {
        if (video.writer && !video.writer->AddFrame(pixels, stride) && video.frameError.empty())
            video.frameError = "a frame couldn't be written";
    });
}

// The phase tests follow one another without else, so one call can pass through several phases:
// without cards the tutorial starts and phase 1 begins in the same call.
void App::CaptureVideoFrame()
{
    VideoState& v = video;
    if (!v.making)
        return;
    if (v.phase == -1) {
        if (!TutorialVoiceReady()) {
            // The copied pointer keeps the work alive while it is read, and the lock is held just
            // long enough to take both counts together.
            if (const std::shared_ptr<VoiceWork> work = tutorialVoice.work) {
                int64_t done = 0, total = 0;
                {
                    std::lock_guard<std::mutex> hold(work->lock);
                    done = work->done;
                    total = work->total;
                }
                SetStatus("Preparing the voice for the video: " + std::to_string(done) + " of "
                    + std::to_string(total) + " captions (Esc stops).");
            }
            return;
        }
        if (!BeginVideoCapture()) {
            // The reason is stored before FinishVideo, which builds its message from it.
            v.stopReason = "the graphics card couldn't make a picture that size";
            StopTutorial("");
            FinishVideo();
            return;
        }
        SetStatus("");
        v.phase = 0;
    }
    // ImGui takes these values at NewFrame. Each frame counts as exactly 1/fps of a second at the
    // video's own size, so a slow computer gives the same video as a fast one.
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(v.width), static_cast<float>(v.height));
    io.DisplayFramebufferScale = ImVec2(1, 1);
    io.DeltaTime = 1.0f / static_cast<float>(v.fps);

    const int lead = static_cast<int>(std::lround(v.fps * 0.6));
    // The tutorial starts 0.6 seconds before the title ends, under the fading card: at 30 frames a
    // second the lead is 18, so it starts at frame 87 of 105. Without cards the max gives 0, the
    // first frame.
    if (v.phase == 0 && !v.tutorialStarted && v.frameInPhase >= std::max(0, v.titleFrames - lead)) {
        std::string error;
        if (!PlayTutorial(v.runText, error)) {
            v.stopReason = error;
            StopTutorial("");
            FinishVideo();
            return;
        }
        tutorial.fixedStep = 1.0 / v.fps;
        v.tutorialStarted = true;
    }
    if (v.phase == 0 && v.frameInPhase >= v.titleFrames) {
        v.phase = 1;
        v.frameInPhase = 0;
    }
    if (v.phase == 1 && v.tutorialStarted && !tutorial.playing) {
        v.tutorialCompleted = tutorial.finished;
        if (!v.tutorialCompleted)
            v.stopReason = tutorial.result;
        v.phase = 2;
        v.frameInPhase = 0;
    }
    // A tutorial that didn't reach its end gets no closing card.
    if (v.phase == 2 && (v.frameInPhase >= v.closingFrames || !v.tutorialCompleted)) {
        FinishVideo();
        return;
    }
    // Counted before the cards are drawn, so DrawVideoCards sees 1 on the first frame of a phase.
    v.frameInPhase++;
    const int written = v.writer ? v.writer->FramesWritten() : 0;
    // Renews the window's title once for each second of video.
    if (written % v.fps == 0 && host)
        host->SetTitle("Making a video of \"" + v.title + "\": "
            + tutorial::FormatDuration(static_cast<double>(written) / v.fps) + " so far (Esc stops)");
}

void App::FinishVideo()
{
    VideoState& v = video;
    if (!v.making)
        return;
    // Cleared first, so a second call returns at once.
    v.making = false;
    // The capture's callback uses the writer, so the capture ends before the writer is let go.
    if (host)
        host->EndCapture();
    const double duration = v.writer ? static_cast<double>(v.writer->FramesWritten()) / v.fps : 0;
    // Ends the last caption and chapter where the video ends, before they are written out.
    v.captionTrack.Close(duration);
    v.chapterTrack.Close(duration);
    tts::Clip track;
    if (!v.soundPieces.empty())
        track = tutorial::MixSoundTrack(v.soundPieces, duration);
    StopTutorialVoice();
    // Sound has to go in before Finish completes the file.
    const bool soundIn = v.writer && !track.samples.empty() && v.writer->AddSound(track);
    std::string finishError;
    const bool finished = v.writer && v.writer->Finish(finishError);
    v.writer.reset();
    title.clear();
    UpdateTitle();

    std::vector<tutorial::Caption> chapters;
    for (const tutorial::Caption& c : v.chapterTrack.items)
        if (!c.text.empty())
            chapters.push_back(c);
    std::string extra;
    // The first extra starts with ", with" and later ones are joined by "and", as in ", with the
    // voice-over and subtitles and chapters".
    auto addExtra = [&extra](const char* first, const char* more) { extra += extra.empty() ? first : more; };
    if (finished && !track.samples.empty()) {
        if (soundIn) {
            extra = ", with the voice-over";
        } else {
            platform::WriteFileSafely(WithExtension(v.path, ".wav"), tts::WavBytes(track));
            extra = ", with its sound as a WAV";
        }
    }
    if (finished) {
        if ((v.captions == "both" || v.captions == "file") && !v.captionTrack.items.empty()) {
            platform::WriteFileSafely(WithExtension(v.path, ".srt"), tutorial::WriteSrt(v.captionTrack.items));
            platform::WriteFileSafely(WithExtension(v.path, ".vtt"), tutorial::WriteWebVtt(v.captionTrack.items));
            addExtra(", with subtitles", " and subtitles");
        }
        if (!chapters.empty()) {
            const std::string first = v.cards ? std::string("Introduction") : v.title;
            platform::WriteFileSafely(WithExtension(v.path, ".chapters.txt"), tutorial::WriteChapterList(chapters, first));
            platform::WriteFileSafely(WithExtension(v.path, ".chapters.vtt"), tutorial::WriteWebVtt(chapters));
            // Tests the path really written: a frames folder gets the chapter files beside it, but
            // has no movie to hold chapters.
            if (Lower(v.path.extension().string()) == ".mp4") {
                // Only the movie box at the end is rewritten; a refusal leaves the video as it was.
                std::string ignored;
                tutorial::AddMp4ChaptersToFile(v.path, chapters, ignored);
            }
            addExtra(", with chapters", " and chapters");
        }
    }
    // Only a whole video replaces the old one; one stopped early or missing
    // frames stays under its own name, beside the old one as it was.
    if (finished && v.stopReason.empty() && v.frameError.empty() && !v.replaces.empty()
        && tutorial::ReplaceVideoSet(v.path, v.replaces))
        v.path = v.replaces;
    const std::string d = tutorial::FormatDuration(duration), p = Utf8(v.path);
    std::string message;
    // The order matters: a failure outranks an early stop, which outranks the note about PNG
    // pictures. Lost frames, tested last, overwrite any of these but a failure.
    if (!finished)
        message = "The video couldn't be finished: " + (finishError.empty() ? v.frameError : finishError) + ".";
    else if (!v.stopReason.empty())
        message = "The video stopped early (" + v.stopReason + "); what was made is in " + p + ".";
    else if (!v.encoderNote.empty())
        message = "This computer's video encoder isn't available (" + v.encoderNote + "), so the frames are PNG pictures in "
            + p + " (" + d + extra + ").";
    else
        message = "Video made: " + p + " (" + d + extra + ").";
    if (finished && !v.frameError.empty())
        message = "Some frames couldn't be written; the video in " + p + " may be incomplete.";
    SetStatus(message);
    if (std::getenv("QV_RUN_COMMAND"))
        WriteTutorialResult(message);
}

} // namespace qv
