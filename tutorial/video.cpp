/*
 * Holds the steps around making a tutorial video: reading the asked size, choosing and replacing
 * files, mixing the sound, and wording what the window shows. A video is handled as a set of files
 * sharing one stem, which VideoSet names; the checks for taken names, the search for a free one
 * and the final replacement all build on that list. ListVideoTutorials and VideoCommandArgs share
 * a convention as well: an empty path marks a built-in run. The functions keep no state, but the
 * file ones act on the disk as it is at the call.
 */
#include "tutorial/video.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <system_error>

#include "platform/files.h"
#include "platform/folders.h"
#include "speech/offline_voices.h"
#include "speech/voice_id.h"
#include "tutorial/built_in_runs.h"
#include "tutorial/tutorials_menu.h"
#include "tutorial/video_writer.h"

namespace qv::tutorial {

// Blanks go and letters become lower case before anything is compared, so "1920 X 1080" is read as
// "1920x1080". The outputs are written only on success; a caller's defaults survive a refused
// text.
bool ParseVideoSize(const std::string& text, int& width, int& height)
{
    std::string t;
    for (unsigned char c : text)
        if (!std::isspace(c))
            t += static_cast<char>(std::tolower(c));
    static const struct { const char* name; int w, h; } named[] = {{"720p", 1280, 720}, {"1080p", 1920, 1080},
        {"1440p", 2560, 1440}, {"4k", 3840, 2160}, {"2160p", 3840, 2160}, {"square", 1080, 1080},
        {"vertical", 1080, 1920}};
    for (const auto& n : named)
        if (t == n.name) {
            width = n.w;
            height = n.h;
            return true;
        }
    size_t x = t.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= t.size())
        return false;
    // A second x, a sign or a decimal point fails here, leaving only digits around the one at x.
    for (size_t i = 0; i < t.size(); i++)
        if (i != x && !std::isdigit(static_cast<unsigned char>(t[i])))
            return false;
    // Five digits at most on each side also keep std::stoi below from overflowing and throwing.
    if (x > 5 || t.size() - x - 1 > 5)
        return false; // well beyond 4096 either way
    int w = std::stoi(t.substr(0, x)), h = std::stoi(t.substr(x + 1));
    if (w < 160 || w > 4096 || h < 160 || h > 4096)
        return false;
    // Clearing the lowest bit rounds down to even: 1921x1081 becomes 1920x1080. As the lower limit
    // is even, the result can't fall below 160. ConvertToNv12 keeps one colour sample for each 2x2
    // block, which needs even sides.
    width = w & ~1;
    height = h & ~1;
    return true;
}

std::string SafeFileName(const std::string& text)
{
    std::string out = text;
    for (char& c : out) {
        // Compared as unsigned, or the bytes of UTF-8 letters beyond ASCII could count as negative
        // and be taken for control characters. "Fees: why?" becomes "Fees- why-".
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos)
            c = '-';
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '.'))
        out.pop_back();
    return out.empty() ? std::string("Tutorial") : out;
}

// The video comes first and the order is fixed: ReplaceVideoSet pairs two sets by index and starts
// at 1 to pass over the video.
std::vector<std::filesystem::path> VideoSet(const std::filesystem::path& path)
{
    std::vector<std::filesystem::path> set{path};
    for (const char* extension : {".srt", ".vtt", ".chapters.txt", ".chapters.vtt", ".wav"})
        set.push_back(std::filesystem::path(path).replace_extension(extension));
    return set;
}

std::vector<std::filesystem::path> TakenVideoFiles(const std::filesystem::path& path)
{
    std::vector<std::filesystem::path> taken;
    std::error_code ec;
    for (const std::filesystem::path& file : VideoSet(path))
        if (std::filesystem::exists(file, ec))
            taken.push_back(file);
    return taken;
}

std::filesystem::path TakenVideoFile(const std::filesystem::path& path)
{
    const std::vector<std::filesystem::path> taken = TakenVideoFiles(path);
    return taken.empty() ? std::filesystem::path() : taken.front();
}

// The whole set must be free, not just the video: a leftover "Fees.srt" alone turns "Fees.mp4"
// into "Fees (2).mp4".
std::filesystem::path FreeVideoPath(const std::filesystem::path& path)
{
    if (TakenVideoFile(path).empty())
        return path;
    for (int n = 2;; n++) {
        std::filesystem::path next = path.parent_path() / path.stem();
        next += " (" + std::to_string(n) + ")";
        next += path.extension();
        if (TakenVideoFile(next).empty())
            return next;
    }
}

namespace {

// The frames of a new folder moved into the old one; the old frames it had
// no new one for are removed, and nothing else in it is touched.
bool MoveFramesInto(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::error_code ec;
    // The names are gathered before the first rename, since a directory iterator needn't give a
    // steady listing while entries leave the folder.
    std::vector<std::filesystem::path> frames;
    for (const auto& entry : std::filesystem::directory_iterator(from, ec))
        frames.push_back(entry.path().filename());
    if (ec)
        return false;
    std::set<std::filesystem::path> moved;
    for (const std::filesystem::path& name : frames) {
        std::filesystem::rename(from / name, to / name, ec);
        if (ec)
            return false;
        moved.insert(name);
    }
    // Old frames go only after every new one is in. With 100 new frames over 150 old ones, 1 to
    // 100 are replaced by the renames and 101 to 150 are removed here.
    std::vector<std::filesystem::path> old;
    for (const auto& entry : std::filesystem::directory_iterator(to, ec)) {
        const std::filesystem::path name = entry.path().filename();
        const std::u8string text = name.u8string();
        if (platform::IsFrameFileName(std::string(text.begin(), text.end())) && !moved.count(name))
            old.push_back(entry.path());
    }
    for (const std::filesystem::path& file : old)
        std::filesystem::remove(file, ec);
    std::filesystem::remove(from, ec); // empty now
    return true;
}

} // namespace

// Moves the video first and the files beside it after, so a failure to move the video leaves the
// old subtitles, chapters and sound untouched. The result speaks for the video alone: errors with
// the other files are ignored.
bool ReplaceVideoSet(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::error_code ec;
    const bool folder = std::filesystem::is_directory(from, ec);
    if (std::filesystem::is_directory(to, ec)) {
        // A folder there is never removed: only the frames in it are the old video.
        if (!folder || !MoveFramesInto(from, to))
            return false;
    } else if (folder && std::filesystem::exists(to, ec)) {
        // A folder can't be renamed over a file: the file goes aside until the folder is in.
        const std::filesystem::path aside = platform::CopyPathFor(to, platform::RandomTag());
        std::filesystem::rename(to, aside, ec);
        if (ec)
            return false;
        std::filesystem::rename(from, to, ec);
        if (ec) {
            // The old file gets its name back, as the new folder didn't take its place.
            std::filesystem::rename(aside, to, ec);
            return false;
        }
        std::filesystem::remove(aside, ec);
    } else {
        std::filesystem::rename(from, to, ec);
        if (ec)
            return false;
    }
    const std::vector<std::filesystem::path> made = VideoSet(from), old = VideoSet(to);
    for (size_t i = 1; i < made.size(); i++) {
        // Renaming replaces a file already there. Where the new video has no such file the old one
        // is removed, or subtitles of the old video would sit beside the new one.
        if (std::filesystem::exists(made[i], ec))
            std::filesystem::rename(made[i], old[i], ec);
        else
            std::filesystem::remove(old[i], ec);
    }
    return true;
}

tts::Clip MixSoundTrack(const std::vector<SoundPiece>& pieces, double duration)
{
    const int32_t rate = 48000;
    // Summed in 32 bits so that overlapping pieces don't wrap: two samples of 30000 make 60000,
    // which is cut to 32767 only at the end.
    std::vector<int32_t> sum(static_cast<size_t>(std::lround(std::max(duration, 0.0) * rate)), 0);
    for (const SoundPiece& p : pieces) {
        if (p.clip.samples.empty() || p.clip.rate <= 0)
            continue;
        tts::Clip clip = tts::Resample(p.clip, rate);
        // A piece at 1.5 seconds starts at sample 72000; a negative time counts as 0.
        size_t offset = static_cast<size_t>(std::lround(rate * std::max(p.time, 0.0)));
        if (sum.size() < offset + clip.samples.size())
            sum.resize(offset + clip.samples.size(), 0);
        for (size_t i = 0; i < clip.samples.size(); i++)
            sum[offset + i] += clip.samples[i];
    }
    // Speech running past the end of the video is cut off. The spare sample allows for the
    // rounding of the first length: 2 seconds start as 96000 samples and may reach 96001.
    size_t most = static_cast<size_t>(rate * std::max(duration, 0.0)) + 1;
    if (sum.size() > most)
        sum.resize(most);
    tts::Clip track;
    track.rate = rate;
    track.samples.reserve(sum.size());
    for (int32_t s : sum)
        track.samples.push_back(static_cast<int16_t>(std::clamp(s, -32768, 32767)));
    return track;
}

// Works on the four bytes separately, so the order of the channels doesn't matter and alpha is
// mixed too. Fractions are dropped: halfway from 0 to 255 is 127. A t outside 0 to 1 is held at
// the channel's limits.
uint32_t MixColour(uint32_t a, uint32_t b, float t)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        float x = static_cast<float>((a >> shift) & 0xFF), y = static_cast<float>((b >> shift) & 0xFF);
        float v = std::clamp(x + (y - x) * t, 0.0f, 255.0f);
        out |= static_cast<uint32_t>(v) << shift;
    }
    return out;
}

std::string VoiceLicenceNote(const std::string& voiceId)
{
    // "off" means no voice, so it is answered before being parsed as a voice id.
    if (voiceId == "off")
        return "";
    const tts::VoiceId id = tts::ParseVoiceId(voiceId);
    switch (id.engine) {
    case tts::Engine::Piper:
    case tts::Engine::Kokoro: {
        const std::optional<tts::OfflineModel> model = tts::FindOfflineModel(id);
        return "Voice licence: " + (model ? model->licence : std::string("?"))
            + ". Credit the voice where the video is shown when the licence asks.";
    }
    case tts::Engine::ElevenLabs:
        return "ElevenLabs allows commercial use of its audio only on a paid plan.";
    case tts::Engine::OpenAi:
    case tts::Engine::Azure:
    case tts::Engine::Google:
    case tts::Engine::Polly:
        return "Check " + tts::EngineName(id.engine) + "'s terms for publishing its audio; tell viewers the voice is "
            "AI-generated.";
    default:
        return "";
    }
}

std::vector<VideoTutorial> ListVideoTutorials()
{
    // Each entry fills either text or path, never both; VideoCommandArgs tells the two kinds apart
    // by the path.
    std::vector<VideoTutorial> list;
    for (const BuiltIn& b : BuiltInRuns())
        list.push_back({b.title, b.text, ""});
    // The same files, in the same order, as Help > Tutorials lists.
    for (const UserRun& run :
        ListUserRuns(platform::AppFolder(platform::KnownFolder::RoamingAppData, "Settings") / "tutorials"))
        list.push_back({run.label, "", run.path});
    return list;
}

} // namespace qv::tutorial

namespace qv::tutorial {

std::map<std::string, std::string> VideoCommandArgs(const VideoChoices& c, const VideoTutorial& tutorial,
    const std::vector<std::string>& voiceIds)
{
    std::map<std::string, std::string> args = {{"size", c.size}, {"fps", c.fps}, {"captions", c.captions},
        {"pointer", c.showPointer ? "true" : "false"}, {"cards", c.cards ? "true" : "false"}, {"out", c.file}};
    if (c.replace)
        args["replace"] = "true";
    // Choices 0 and 1 aren't in voiceIds, hence the offset: 3 picks voiceIds[1]. An index past the
    // end adds no argument, the same as choice 0.
    if (c.voice == 1)
        args["voice"] = "off";
    else if (c.voice >= 2 && c.voice - 2 < static_cast<int>(voiceIds.size()))
        args["voice"] = voiceIds[c.voice - 2];
    if (tutorial.path.empty())
        args["name"] = tutorial.title;
    else
        args["file"] = tutorial.path;
    return args;
}

std::string ReplaceQuestion(const std::vector<std::string>& names)
{
    std::string list;
    // Gives "a", "a and b" or "a, b and c". The first name is tested before the last, so a single
    // name gets no "and".
    for (size_t i = 0; i < names.size(); i++)
        list += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    const bool one = names.size() == 1;
    return std::string(one ? "There's a file called " : "There are files called ") + list
        + " there already. Press Replace to replace " + (one ? "it" : "them")
        + " once the new video is made, or Cancel to keep " + (one ? "it" : "them")
        + " and choose another name in Save as.";
}

} // namespace qv::tutorial
