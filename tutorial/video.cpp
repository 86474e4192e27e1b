#include "tutorial/video.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <system_error>

#include "platform/folders.h"
#include "speech/offline_voices.h"
#include "speech/voice_id.h"
#include "tutorial/built_in_runs.h"
#include "tutorial/tutorials_menu.h"

namespace qv::tutorial {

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
    for (size_t i = 0; i < t.size(); i++)
        if (i != x && !std::isdigit(static_cast<unsigned char>(t[i])))
            return false;
    if (x > 5 || t.size() - x - 1 > 5)
        return false; // well beyond 4096 either way
    int w = std::stoi(t.substr(0, x)), h = std::stoi(t.substr(x + 1));
    if (w < 160 || w > 4096 || h < 160 || h > 4096)
        return false;
    width = w & ~1;
    height = h & ~1;
    return true;
}

std::string SafeFileName(const std::string& text)
{
    std::string out = text;
    for (char& c : out) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos)
            c = '-';
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '.'))
        out.pop_back();
    return out.empty() ? std::string("Tutorial") : out;
}

std::vector<std::filesystem::path> VideoSet(const std::filesystem::path& path)
{
    std::vector<std::filesystem::path> set{path};
    for (const char* extension : {".srt", ".vtt", ".chapters.txt", ".chapters.vtt", ".wav"})
        set.push_back(std::filesystem::path(path).replace_extension(extension));
    return set;
}

std::filesystem::path TakenVideoFile(const std::filesystem::path& path)
{
    std::error_code ec;
    for (const std::filesystem::path& file : VideoSet(path))
        if (std::filesystem::exists(file, ec))
            return file;
    return {};
}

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

tts::Clip MixSoundTrack(const std::vector<SoundPiece>& pieces, double duration)
{
    const int32_t rate = 48000;
    std::vector<int32_t> sum(static_cast<size_t>(std::lround(std::max(duration, 0.0) * rate)), 0);
    for (const SoundPiece& p : pieces) {
        if (p.clip.samples.empty() || p.clip.rate <= 0)
            continue;
        tts::Clip clip = tts::Resample(p.clip, rate);
        size_t offset = static_cast<size_t>(std::lround(rate * std::max(p.time, 0.0)));
        if (sum.size() < offset + clip.samples.size())
            sum.resize(offset + clip.samples.size(), 0);
        for (size_t i = 0; i < clip.samples.size(); i++)
            sum[offset + i] += clip.samples[i];
    }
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

} // namespace qv::tutorial
