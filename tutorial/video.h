// What a tutorial video is asked for, and the rules of making one that need
// no application object: sizes by name, file names, the sound track and the
// cards' colours.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "speech/clip.h"

namespace qv::tutorial {

struct VideoSettings {
    int width = 1920, height = 1080;
    int fps = 30;
    std::string captions = "both"; // both, burn, file or none
    bool showPointer = true;
    bool cards = true;
    std::filesystem::path path; // an .mp4, or any other name for a folder of PNG frames
    std::string voice;          // "": the Voice menu's; "off": none; else a voice id
    // The files of path's set that are there may be replaced, once the new
    // video is whole; otherwise it goes under a free name beside them.
    bool replace = false;
};

// "720p", "4K", "1920 x 1080"...: false for anything else, or a size
// outside 160..4096 (each side is then made even).
bool ParseVideoSize(const std::string& text, int& width, int& height);

// A title as a file name: no characters Windows refuses in names, no
// trailing blanks or full stops; "Tutorial" when nothing is left.
std::string SafeFileName(const std::string& text);

// Every file a video at path is made with: the video, its subtitles (.srt,
// .vtt), chapters (.chapters.txt, .chapters.vtt) and sound (.wav).
std::vector<std::filesystem::path> VideoSet(const std::filesystem::path& path);
// The first of the set that is there already; empty when none is.
std::filesystem::path TakenVideoFile(const std::filesystem::path& path);
// path itself when no file of its set is there, else "name (2).mp4",
// "name (3).mp4"... whose set is free.
std::filesystem::path FreeVideoPath(const std::filesystem::path& path);
// Every file of the set that is there, in the set's order.
std::vector<std::filesystem::path> TakenVideoFiles(const std::filesystem::path& path);
// Moves a whole video made at from, with the files beside it, over the set
// at to: each of from's files replaces its namesake, and to's files the new
// video has none of go, being the old video's. Into a folder that is there
// only the frames go, and only its old frames are removed. False when the
// video itself couldn't be moved there: what wasn't moved stays where it was
// made, and a folder is never removed for a file.
bool ReplaceVideoSet(const std::filesystem::path& from, const std::filesystem::path& to);

// One caption the player would have said aloud, at its video time.
struct SoundPiece {
    double time = 0;
    tts::Clip clip;
};
// The video's sound track at 48,000 Hz: the pieces mixed at their times on
// silence as long as the video, clipped at the 16-bit limits.
tts::Clip MixSoundTrack(const std::vector<SoundPiece>& pieces, double duration);

// a + (b - a) x t for each 8-bit channel of two packed colours.
uint32_t MixColour(uint32_t a, uint32_t b, float t);

// The note under the Make a video window's voice: what the voice's licence
// or terms ask of a published video; "" for "off" and the computer's voices.
std::string VoiceLicenceNote(const std::string& voiceId);

// One tutorial the Make a video window lists: a built-in run, or a .run file.
struct VideoTutorial {
    std::string title;
    std::string text; // a built-in run's text
    std::string path; // a file's path (UTF-8)
};
// The built-in runs, then the .run files of the tutorials folder.
std::vector<VideoTutorial> ListVideoTutorials();

// The Make a video window's choices as the tutorial.video command's
// arguments. voice: 0 the Voice menu's (no argument), 1 none ("off"),
// 2 and on voiceIds[voice - 2].
struct VideoChoices {
    std::string size = "1080p", fps = "30", captions = "both";
    bool showPointer = true, cards = true;
    std::string file;
    int voice = 0;
    bool replace = false; // the teacher agreed to replace what is there
};
// The Make a video window's question before it replaces the files named
// (their names without folders): which are there, and what its buttons do.
std::string ReplaceQuestion(const std::vector<std::string>& names);

std::map<std::string, std::string> VideoCommandArgs(const VideoChoices& choices, const VideoTutorial& tutorial,
    const std::vector<std::string>& voiceIds);

} // namespace qv::tutorial
