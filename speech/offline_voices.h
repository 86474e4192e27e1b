// Offline voices: the speech program and its voice models, downloaded into
// the local folder's voices/offline, and the exact command line that speaks
// one clip. Whether something is installed is asked of the disk every time.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "speech/voice_id.h"

namespace qv::tts {

// One archive to fetch: its path under the release download base (or a whole
// address, which no mirror replaces), its size
// and its SHA-256 (64 lower-case hexadecimal digits).
struct Download {
    std::string path;
    int64_t size = 0;
    std::string sha256;
};

struct OfflineModel {
    Engine engine = Engine::Piper;
    std::string id;     // Piper: the voice's model id; Kokoro: the model's
    std::string folder; // its folder in the offline voices folder
    Download download;
    std::string licence;
};

// The local folder's voices/offline.
std::filesystem::path OfflineFolder();
// The folder the speech program's release unpacks into, and its program.
std::string SpeechReleaseFolder();
std::filesystem::path SpeechProgramPath(const std::filesystem::path& folder);
// The program's own libraries, where it needs to be told (Linux): the
// "NAME=value" entries to run it with; empty where it needs none.
std::vector<std::string> SpeechProgramEnvironment(const std::filesystem::path& folder);
// Both the release's marker and the program are there.
bool SpeechProgramInstalled(const std::filesystem::path& folder);
// The model's marker is there.
bool OfflineModelInstalled(const std::filesystem::path& folder, const OfflineModel& model);

const Download& SpeechProgramDownload();
// Its size and SHA-256 are known, so what arrives can be checked before use.
bool CanBeChecked(const Download& download);
// A voice can be downloaded: the speech program is there already, or its
// archive can be checked.
bool OfflineVoicesDownloadable(const std::filesystem::path& folder);
const std::vector<OfflineModel>& OfflineModels();
// Piper: the model whose id is the voice exactly; Kokoro: the Kokoro model,
// whatever the speaker. None for other engines.
std::optional<OfflineModel> FindOfflineModel(const VoiceId& id);

// The voice id's text, the inverse of ParseVoiceId.
std::string VoiceIdText(const VoiceId& id);
// Every offline voice, installed or not: four Piper voices, then eleven
// Kokoro speakers.
std::vector<Voice> OfflineVoices();

// The text reduced to ASCII as the speech program is given it: spaces for
// line breaks, words for currency signs, base letters for accented ones.
std::string SpeakableText(std::string_view text);

// The speech program's arguments for one clip; empty when no model speaks
// the voice. folder, text and output are UTF-8.
std::vector<std::string> OfflineArguments(const VoiceId& id, std::string_view folder, std::string_view text,
    double speed, std::string_view output);

} // namespace qv::tts
