/*
 * Makes a clip by the route that the voice id's engine calls for. Speaker::Speak parses the id and
 * hands over to the computer's voices, to the downloaded program, or to a cloud service. The
 * offline route has the program write a WAV file, reads it back and deletes it; the cloud route
 * finds the account and its key, sends one request and wipes the secrets it copied. Speaking
 * leaves the Speaker unchanged, and what separate Speakers share here is the generator of clip
 * file names.
 */
#include "speech/speaker.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <random>
#include <system_error>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "speech/cloud_reply.h"
#include "speech/cloud_request.h"
#include "speech/computer_voices.h"
#include "speech/offline_voices.h"
#include "speech/wav.h"

namespace qv::tts {

namespace {

constexpr const char* kStoppedUnexpectedly = "The voice program stopped unexpectedly";

// One generator names every clip file; a lock keeps draws from meeting.
std::string ClipFileName()
{
    static std::mutex lock;
    static std::mt19937_64 generator = [] {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        const auto ns = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
        // The clock is mixed in so that two runs differ even where random_device repeats itself.
        return std::mt19937_64(std::random_device{}() ^ ns);
    }();
    uint64_t n = 0;
    {
        std::lock_guard<std::mutex> hold(lock);
        n = generator();
    }
    char name[40];
    // Sixteen digits with leading zeros give names of equal length: 255 becomes
    // clip-00000000000000ff.wav. That is 25 characters, well within the buffer.
    std::snprintf(name, sizeof name, "clip-%016llx.wav", static_cast<unsigned long long>(n));
    return name;
}

// The folder for clip files, made private to this user; empty (so the bare
// file name is used) when it can't be made.
std::filesystem::path PrivateSpeakingFolder()
{
    const std::filesystem::path folder = SpeakingFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Asked separately because create_directories also returns false when the folder is already
    // there.
    if (!std::filesystem::is_directory(folder, ec)) return {};
    // Replace sets the rights to exactly the owner's, taking away whatever the group and others
    // had.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, ec);
    return folder;
}

// The arguments are UTF-8, while path.string() on Windows would use the system's code page.
// u8string gives char8_t, hence the copy.
std::string Utf8(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Whether the runner's exit code says the program was ended by a signal
// (Linux gives 128 and the signal's number) rather than by itself.
bool EndedBySignal(int code)
{
#ifdef _WIN32
    (void)code;
    return false;
#else
    // Signal 9 arrives as 137 and signal 11 as 139; 128 itself still counts as an ordinary exit
    // code.
    return code > 128 && code <= 128 + 64;
#endif
}

bool SpeakOffline(const Speaker& speaker, const VoiceId& id, const std::string& text, double speed, Clip& out,
    std::string& error)
{
    const std::optional<OfflineModel> model = FindOfflineModel(id);
    if (!model) {
        error = "That voice isn't one this version knows";
        return false;
    }
    // Asked of the disk before each clip, so a voice removed while the program runs gets this
    // message instead of a failed start.
    if (!SpeechProgramInstalled(speaker.offlineFolder) || !OfflineModelInstalled(speaker.offlineFolder, *model)) {
        error = "The voice isn't downloaded (Help > Tutorials > Voice > More voices)";
        return false;
    }
    const std::filesystem::path output = PrivateSpeakingFolder() / ClipFileName();
    const std::vector<std::string> args =
        OfflineArguments(id, Utf8(speaker.offlineFolder), text, speed, Utf8(output));
    std::string said, runError;
    const int code = platform::RunProcess(SpeechProgramPath(speaker.offlineFolder), args, said, runError,
        platform::kRunTimeLimitMs, SpeechProgramEnvironment(speaker.offlineFolder));
    bool ok = false;
    if (code == 0) {
        std::string bytes;
        platform::ReadFile(output, bytes);
        // Exit code 0 isn't enough: the clip counts as made when ReadWav accepts what was written.
        ok = ReadWav(bytes, out, error);
    } else if (code > 0 && !EndedBySignal(code)) {
        while (!said.empty() && (said.back() == '\n' || said.back() == '\r' || said.back() == ' ')) said.pop_back();
        const size_t lf = said.rfind('\n');
        error = "The voice program failed: ";
        error += lf == std::string::npos ? said : said.substr(lf + 1);
    } else {
        // A crash gives no text of the runner's own: never an empty sentence.
        error = code < 0 && !runError.empty() ? runError : kStoppedUnexpectedly;
    }
    // Reached after success and failure alike, so no clip file is left behind. With the error
    // code, a file that was never written raises no exception.
    std::error_code ec;
    std::filesystem::remove(output, ec);
    return ok;
}

bool SpeakCloud(const Speaker& speaker, const VoiceId& id, const std::string& text, double speed, Clip& out,
    std::string& error)
{
    const Account* account = nullptr;
    // The first account of that name wins. The pointer goes into the Speaker's own list, which
    // doesn't change during the call.
    for (const Account& a : speaker.accounts)
        if (a.name == id.account) {
            account = &a;
            break;
        }
    if (!account) {
        error = "The voice's account (";
        error += id.account;
        error += ") isn't set up on this computer";
        return false;
    }
    const auto key = speaker.keys.find(account->name);
    // An empty key counts as none, so no request goes out without one.
    if (key == speaker.keys.end() || key->second.empty()) {
        error = "There's no key for ";
        error += account->name;
        return false;
    }
    if (!RegionUsable(*account, error)) return false;
    CloudRequest built = BuildSpeechRequest(*account, key->second, id.voice, text, speed, AwsTimestamp());
    platform::HttpClientRequest request;
    request.method = built.method;
    request.url = built.url;
    request.body = std::move(built.body);
    // Moved, not copied, so that no second set of headers is left where the wipe after sending
    // wouldn't reach it.
    request.headers = std::move(built.headers);
    request.timeoutMs = 60000;
    request.proxy = speaker.proxy;
    request.cancel = speaker.cancel;
    platform::HttpClientResult result = platform::HttpSend(request);
    // The headers can carry the key, and the request holds its own copy of the proxy password.
    // Both are wiped before any of the returns below; the Speaker keeps its originals for the next
    // clip.
    for (auto& [name, value] : request.headers) Wipe(value);
    Wipe(request.proxy.password);
    // Tested before the status, so that a request the user stopped isn't reported as a lost
    // connection.
    if (result.error == platform::kHttpStopped) {
        error = "Stopped";
        return false;
    }
    if (result.status == 0) {
        error = "Couldn't reach ";
        error += EngineName(account->engine);
        error += ": is the computer online?";
        return false;
    }
    // Any HTTP status comes here, refusals included, so the reader can take the reason from the
    // service's reply.
    return ReadSpeechReply(*account, result.status, result.body, out, error, result.contentType);
}

} // namespace

std::filesystem::path SpeakingFolder() { return platform::LocalFolder() / "speaking"; }

void Wipe(std::string& secret)
{
    // Volatile keeps the compiler from dropping writes to memory that isn't read again. The loop
    // comes before clear(), which would set the size to 0.
    volatile char* bytes = secret.data();
    for (size_t i = 0; i < secret.size(); i++) bytes[i] = 0;
    secret.clear();
}

// Speakers can be copied, and each copy wipes its own keys and password.
Speaker::~Speaker()
{
    for (auto& [name, key] : keys) Wipe(key);
    Wipe(proxy.password);
}

bool Speaker::Speak(const std::string& voiceId, const std::string& text, double speed, Clip& out,
    std::string& error) const
{
    const VoiceId id = ParseVoiceId(voiceId);
    if (id.engine == Engine::Computer) return platform::SapiSpeak(text, id.voice, speed, out, error);
    if (IsOffline(id.engine)) return SpeakOffline(*this, id, text, speed, out, error);
    // Whatever is neither the computer's nor offline is taken as a cloud voice, and fails there if
    // its account isn't found.
    return SpeakCloud(*this, id, text, speed, out, error);
}

} // namespace qv::tts
