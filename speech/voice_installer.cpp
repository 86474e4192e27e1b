/*
 * Installs an offline voice on a worker thread, fetching the speech program before the model when
 * it's missing. Start resets the shared state and launches Run, which for each missing part calls
 * Fetch, unpacks the archive and writes a marker. The caller's side follows along through the
 * atomics and, under the lock, the texts; the host is woken when there's something new to show.
 * Stop works through a flag and the cancel handle of the current request, and the destructor uses
 * it before joining the thread.
 */
#include "speech/voice_installer.h"

#include <fstream>
#include <system_error>

#include "core/sha.h"
#include "platform/host.h"
#include "platform/process.h"

namespace qv {

namespace tts {

namespace {

constexpr std::string_view kReleaseBase = "https://github.com/k2-fsa/sherpa-onnx/releases/download/";

// The part of path after the first "/<folder>/", or false when none.
bool After(const std::string& path, std::string_view folder, std::string& rest)
{
    const size_t at = path.find(folder);
    if (at == std::string::npos) return false;
    rest = path.substr(at + folder.size());
    return true;
}

} // namespace

// A path without a scheme is put after the release base, and a full url is kept. The mirror
// replaces only that base: "a/b.tar.bz2" with mirror M becomes "M/a/b.tar.bz2", while a url from
// elsewhere ignores the mirror.
std::string DownloadUrl(const Download& download)
{
    std::string url = download.path.find("://") == std::string::npos ? std::string(kReleaseBase) : std::string();
    url += download.path;
    std::string mirror = platform::EnvironmentVariable("QV_VOICES_URL");
    if (mirror.empty() || !url.starts_with(kReleaseBase)) return url;
    if (!mirror.ends_with('/')) mirror += '/';
    mirror += url.substr(kReleaseBase.size());
    return mirror;
}

bool WindowsProgramMember(const std::string& path)
{
    std::string rest;
    if (path.size() < 5 || !After(path, "/bin/", rest)) return false;
    return rest == "sherpa-onnx-offline-tts.exe" || (rest.size() > 4 && rest.ends_with(".dll"));
}

bool LinuxProgramMember(const std::string& path)
{
    std::string rest;
    if (path.size() < 5) return false;
    if (After(path, "/bin/", rest) && rest == "sherpa-onnx-offline-tts") return true;
    if (!After(path, "/lib/", rest) || rest.empty() || rest.find('/') != std::string::npos) return false;
    // Versioned libraries are kept too: "x/lib/liba.so" and "x/lib/liba.so.1" pass, while
    // "x/lib/sub/liba.so" was turned down above for its second slash.
    return (rest.size() > 3 && rest.ends_with(".so")) || rest.find(".so.") != std::string::npos;
}

} // namespace tts

namespace {

// Errors are dropped, so a folder that's missing or can't be removed doesn't throw on the worker
// thread.
void RemoveAll(const std::filesystem::path& path)
{
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

std::string Utf8(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

bool ProgramMember(const std::string& path)
{
#ifdef _WIN32
    return tts::WindowsProgramMember(path);
#else
    return tts::LinuxProgramMember(path);
#endif
}

void WriteMarker(const std::filesystem::path& path, const std::string& sha256)
{
    std::ofstream out(path);
    out << sha256 << '\n';
}

} // namespace

VoiceInstaller::~VoiceInstaller()
{
    Stop();
    if (thread.joinable()) thread.join();
}

void VoiceInstaller::Stop()
{
    // The flag is set before the handle is read, while Fetch stores the handle before it reads the
    // flag. Whichever thread comes first, at least one of them sees the other's write and cancels
    // the request.
    stop = true;
    std::shared_ptr<platform::HttpCancel> request;
    {
        std::lock_guard<std::mutex> hold(lock);
        request = cancel_;
    }
    // Cancel is called on a copy of the pointer after the lock is released, so the handle stays
    // alive even if Fetch drops its own, and the worker isn't held up.
    if (request) request->Cancel();
}

bool VoiceInstaller::Start(Host* wake, const std::filesystem::path& folder, const platform::HttpProxy& proxy,
    const tts::OfflineModel& model)
{
    if (running) return false;
    // A finished run leaves its thread joinable, and assigning a new thread over a joinable one
    // would end the program. The wait is short, as running is cleared near the end of Run.
    if (thread.joinable()) thread.join();
    host = wake;
    // These are reset before the thread exists, so the new run can't have its own progress or a
    // later Stop overwritten by them.
    running = true;
    stop = false;
    finished = false;
    done = 0;
    unpacked.bytesRead = 0;
    {
        std::lock_guard<std::mutex> hold(lock);
        modelId = model.id;
        status = "Starting...";
        message.clear();
    }
    total = (tts::SpeechProgramInstalled(folder) ? 0 : tts::SpeechProgramDownload().size) + model.download.size;
    // The thread gets its own copies of the folder, proxy and model, so the caller's may go away.
    // The host is only a pointer and must outlive the run.
    thread = std::thread(&VoiceInstaller::Run, this, folder, proxy, model);
    return true;
}

void VoiceInstaller::SetStatus(const std::string& text)
{
    {
        std::lock_guard<std::mutex> hold(lock);
        status = text;
    }
    // Woken after the lock is released, so a host that reads the status at once doesn't wait for
    // this thread.
    if (host) host->Wake();
}

bool VoiceInstaller::Fetch(const tts::Download& download, const std::filesystem::path& destination,
    const platform::HttpProxy& proxy, const std::string& what, std::string& error)
{
    std::ofstream file(destination, std::ios::binary | std::ios::trunc);
    if (!file.is_open()) {
        error = "The download couldn't be saved (" + Utf8(destination) + ").";
        return false;
    }
    Sha256 sha;
    int64_t received = 0;
    // Starting at -1 makes the first chunk show "0 of ...". After that the text changes, and the
    // host is woken, only when another whole megabyte is reached: 5000000 bytes count as 4.
    int64_t lastShown = -1;
    platform::HttpClientRequest request;
    request.method = "GET";
    request.url = tts::DownloadUrl(download);
    request.timeoutMs = 1800000;
    request.proxy = proxy;
    request.cancel = std::make_shared<platform::HttpCancel>();
    request.onData = [&](const char* bytes, size_t count) {
        if (stop) return false;
        file.write(bytes, static_cast<std::streamsize>(count));
        sha.Update(bytes, count);
        received += static_cast<int64_t>(count);
        done += static_cast<int64_t>(count);
        const int64_t mb = received / 1048576;
        if (mb != lastShown) {
            lastShown = mb;
            std::string line = "Downloading ";
            line += what;
            line += " (";
            line += std::to_string(mb);
            line += " of ";
            line += std::to_string(download.size / 1048576);
            line += " MB)";
            SetStatus(line);
        }
        return file.good();
    };
    {
        std::lock_guard<std::mutex> hold(lock);
        cancel_ = request.cancel;
    }
    // A Stop that came before the handle was shared still ends the request.
    if (stop) request.cancel->Cancel();
    const platform::HttpClientResult result = platform::HttpSend(request);
    {
        std::lock_guard<std::mutex> hold(lock);
        cancel_.reset();
    }
    // Closed before the result is judged, so the buffered bytes are written out before Run opens
    // the archive to unpack it.
    file.close();
    // Checked ahead of the result, so a cancelled request is reported as stopped and not as a
    // failed download.
    if (stop) {
        error = "Stopped.";
        return false;
    }
    if (result.status == 200) {
        // The hash was built up chunk by chunk as the data came, so the file isn't read again. A
        // wrong length fails without finishing the hash.
        if (received == download.size && sha.FinishHex() == download.sha256) return true;
        error = "The download of " + what + " wasn't what was expected (it may have been changed or cut short), so it "
                                            "wasn't used.";
        return false;
    }
    if (result.status != 0) {
        error = "The download failed (the server said " + std::to_string(result.status) + ").";
        return false;
    }
    error = "The download failed: " + result.error;
    return false;
}

void VoiceInstaller::Run(std::filesystem::path folder, platform::HttpProxy proxy, tts::OfflineModel model)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path part = folder / "download.part";
    std::string error;
    bool success = false;
    // Whatever one archive makes, within what the largest model needs.
    archive::TarLimits limits;
    limits.bytes = 4ull << 30;
    // The loop runs once; it's there so that a break from any failed step lands on the shared
    // cleanup below with error filled in. When both parts are already installed nothing is
    // fetched, and the run still succeeds.
    do {
        if (!tts::SpeechProgramInstalled(folder)) {
            const tts::Download& program = tts::SpeechProgramDownload();
            if (!Fetch(program, part, proxy, "the voice program", error)) break;
            SetStatus("Unpacking the voice program...");
            const std::filesystem::path release = folder / tts::SpeechReleaseFolder();
            // The old folder goes first, so files of an earlier unpack don't mix with the new ones
            // and its marker doesn't outlive them.
            RemoveAll(release);
            if (!archive::ExtractTarBz2(part, folder, ProgramMember, limits, error, &unpacked, &stop)) break;
            // The program must be runnable by its owner, whatever the archive said.
            std::filesystem::permissions(tts::SpeechProgramPath(folder), std::filesystem::perms::owner_exec,
                std::filesystem::perm_options::add, ec);
            // Written last, so an unpack that failed or was stopped leaves no marker from this
            // run.
            WriteMarker(release / ".installed", program.sha256);
        }
        if (!tts::OfflineModelInstalled(folder, model)) {
            if (!Fetch(model.download, part, proxy, "the voice", error)) break;
            SetStatus("Unpacking the voice...");
            RemoveAll(folder / model.folder);
            if (!archive::ExtractTarBz2(part, folder, archive::NameFilter(), limits, error, &unpacked, &stop)) break;
            WriteMarker(folder / model.folder / ".installed", model.download.sha256);
        }
        success = true;
    } while (false);
    std::filesystem::remove(part, ec);
    // A failed run clears away a half-unpacked model, but not one that was already installed.
    if (!success && !tts::OfflineModelInstalled(folder, model)) RemoveAll(folder / model.folder);
    {
        std::lock_guard<std::mutex> hold(lock);
        ok = success;
        message = success ? std::string("The voice is ready.") : error;
        status.clear();
    }
    // Set after the outcome and its message are stored, so a reader that sees finished finds both
    // complete.
    finished = true;
    running = false;
    if (host) host->Wake();
}

} // namespace qv
