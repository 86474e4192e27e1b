#include "maintenance/updater.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <system_error>
#include <vector>

#include "core/file_names.h"
#include "core/product.h"
#include "core/sha.h"
#include "maintenance/asset_downloader.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "platform/self_update.h"

#ifndef QV_UPDATE_SITE
#define QV_UPDATE_SITE ""
#endif
#ifndef QV_BUILTIN_UPDATE_KEY
#define QV_BUILTIN_UPDATE_KEY ""
#endif

namespace qv {

namespace fs = std::filesystem;

namespace {

constexpr int kCheckTimeoutMs = 30000;
constexpr int kDownloadTimeoutMs = 1800000;
constexpr size_t kReadBlock = 65536;

const char* kNotTheFile = "The download wasn't the file the signed update information lists (it may have been changed "
                          "or cut short), so it was thrown away.";

// A fresh SHA-256 of a file, read a block at a time; empty when unreadable.
std::string FileDigest(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {};
    Sha256 hash;
    std::vector<char> block(kReadBlock);
    while (in) {
        in.read(block.data(), (std::streamsize)block.size());
        if (in.gcount() > 0)
            hash.Update(block.data(), (size_t)in.gcount());
    }
    if (in.bad())
        return {};
    return hash.FinishHex();
}

std::string Quoted(const std::string& text)
{
    std::string quoted = "\"";
    quoted += text;
    quoted += '"';
    return quoted;
}

} // namespace

bool FileMatches(const fs::path& file, int64_t size, const std::string& sha256)
{
    std::error_code ec;
    uintmax_t length = fs::file_size(file, ec);
    if (ec || size <= 0 || length != (uintmax_t)size)
        return false;
    return FileDigest(file) == sha256;
}

Updater::~Updater()
{
    Stop();
    if (thread.joinable())
        thread.join();
}

void Updater::Stop()
{
    stop.exchange(true);
    std::shared_ptr<platform::HttpCancel> request;
    {
        std::lock_guard<std::mutex> hold(lock);
        request = cancel_;
    }
    if (request)
        request->Cancel();
}

platform::HttpClientResult Updater::Send(platform::HttpClientRequest request)
{
    request.cancel = std::make_shared<platform::HttpCancel>();
    {
        std::lock_guard<std::mutex> hold(lock);
        cancel_ = request.cancel;
    }
    // A Stop that came before the handle was shared still ends the request.
    if (stop.load())
        request.cancel->Cancel();
    platform::HttpClientResult result = platform::HttpSend(request);
    std::lock_guard<std::mutex> hold(lock);
    cancel_.reset();
    return result;
}

std::string Updater::BaseUrl() { return DownloadBase(QV_UPDATE_SITE, "QV_UPDATE_URL"); }

std::string Updater::Key()
{
    std::string builtIn = QV_BUILTIN_UPDATE_KEY;
    if (!builtIn.empty())
        return builtIn;
    return platform::EnvironmentVariable("QV_UPDATE_KEY");
}

fs::path Updater::UpdatesFolder() { return platform::LocalFolder() / "updates"; }

fs::path Updater::ReleaseFile(const std::string& version)
{
    return UpdatesFolder() / platform::ReleaseFileName(kProductName, version);
}

bool Updater::StartCheck(const WakeHandle& window, const platform::HttpProxy& proxy)
{
    int now = state.load();
    if (now == Checking || now == Downloading || BaseUrl().empty() || Key().empty())
        return false;
    if (thread.joinable())
        thread.join();
    wake = window;
    stop.exchange(false);
    state.exchange(Checking);
    thread = std::thread(&Updater::Check, this, proxy);
    return true;
}

bool Updater::StartDownload(const WakeHandle& window, const platform::HttpProxy& proxy)
{
    if (state.load() != Available)
        return false;
    if (thread.joinable())
        thread.join();
    wake = window;
    stop.exchange(false);
    downloaded.exchange(0);
    total.exchange(std::max<int64_t>(GetRelease().size, 1));
    state.exchange(Downloading);
    thread = std::thread(&Updater::RunDownload, this, proxy);
    return true;
}

Updater::Release Updater::GetRelease() const
{
    std::lock_guard<std::mutex> hold(lock);
    return release;
}

std::string Updater::Message() const
{
    std::lock_guard<std::mutex> hold(lock);
    return message;
}

fs::path Updater::DownloadedFile() const
{
    std::lock_guard<std::mutex> hold(lock);
    return downloadedFile;
}

void Updater::SetState(State next, std::string text)
{
    {
        std::lock_guard<std::mutex> hold(lock);
        message = std::move(text);
    }
    state.exchange(next);
    changed.exchange(true);
    wake.Wake();
}

std::string Updater::FetchError(const platform::HttpClientResult& result, const std::string& what)
{
    std::string sentence = "The ";
    sentence += what;
    if (result.status != 0) {
        sentence += " couldn't be fetched (the website said ";
        sentence += std::to_string(result.status);
        sentence += ").";
    } else {
        sentence += " couldn't be fetched: ";
        sentence += result.error;
    }
    return sentence;
}

std::string Updater::CheckSigner(const fs::path& file)
{
    std::string ownSigner, newSigner;
    int own = platform::VerifyAuthenticode(platform::ExePath(), ownSigner);
    int fresh = platform::VerifyAuthenticode(file, newSigner);
    if (fresh == 2)
        return "The new release's code signature isn't valid, so it was thrown away.";
    if (own != 1)
        return {};
    if (fresh == 1) {
        if (newSigner == ownSigner)
            return {};
        std::string sentence = "The new release is signed by ";
        sentence += Quoted(newSigner);
        sentence += ", not ";
        sentence += Quoted(ownSigner);
        sentence += " as this one is, so it was thrown away.";
        return sentence;
    }
    return "The new release isn't code-signed (this one is), so it was thrown away.";
}

void Updater::Check(platform::HttpProxy proxy)
{
    std::string base = BaseUrl();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(checkDeadlineMs);
    auto get = [&](const std::string& name) {
        platform::HttpClientRequest request;
        request.method = "GET";
        request.url = base + name;
        request.timeoutMs = kCheckTimeoutMs;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        request.deadlineMs = std::max(1, int(left.count()));
        request.proxy = proxy;
        return Send(request);
    };
    platform::HttpClientResult manifest = get("manifest.json");
    if (stop.load())
        return SetState(Failed, platform::kHttpStopped);
    if (manifest.status != 200)
        return SetState(Failed, FetchError(manifest, "update information"));
    platform::HttpClientResult signature = get("manifest.sig");
    if (stop.load())
        return SetState(Failed, platform::kHttpStopped);
    if (signature.status != 200)
        return SetState(Failed, FetchError(signature, "update information's signature"));

    Release listed;
    std::string error;
    int reading = ReadUpdateInfo(manifest.body, signature.body, Key(), kProductName, kRelease,
        platform::UpdatePlatform(), listed, error);
    {
        std::lock_guard<std::mutex> hold(lock);
        release = listed;
    }
    if (reading == kUpdateRefused)
        return SetState(Failed, error);
    if (reading == kUpdateNotNewer)
        return SetState(UpToDate, listed.version);

    // A release downloaded earlier is known by its length, then its digest.
    fs::path file = ReleaseFile(listed.version);
    if (FileMatches(file, listed.size, listed.sha256)) {
        std::lock_guard<std::mutex> hold(lock);
        downloadedFile = file;
    }
    if (!DownloadedFile().empty()) {
        if (CheckSigner(file).empty())
            return SetState(Downloaded, {});
        std::lock_guard<std::mutex> hold(lock);
        downloadedFile.clear();
    }
    SetState(Available, {});
}

void Updater::RunDownload(platform::HttpProxy proxy)
{
    Release listed = GetRelease();
    fs::path folder = UpdatesFolder();
    std::error_code ec;
    fs::create_directories(folder, ec);
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ignored;
        fs::remove(it->path(), ignored);
    }

    fs::path part = folder / "download.part";
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    if (!out) {
        std::string sentence = "The download couldn't be saved (";
        sentence += Utf8FromPath(part);
        sentence += ").";
        return SetState(Failed, sentence);
    }

    Sha256 hash;
    int64_t received = 0;
    platform::HttpClientRequest request;
    request.method = "GET";
    request.url = listed.url;
    request.timeoutMs = kDownloadTimeoutMs;
    request.proxy = proxy;
    request.onData = [&](const char* bytes, size_t count) {
        if (stop.load())
            return false;
        received += (int64_t)count;
        if (received > listed.size)
            return false; // more than was signed for: not the file
        out.write(bytes, (std::streamsize)count);
        hash.Update(bytes, count);
        downloaded.exchange(received);
        wake.Wake();
        return out.good();
    };
    platform::HttpClientResult result = Send(request);
    out.close();

    std::string error;
    if (stop.load())
        error = platform::kHttpStopped;
    else if (result.status != 200 && received <= listed.size)
        error = FetchError(result, "new release");
    else if (received != listed.size || hash.FinishHex() != listed.sha256)
        error = kNotTheFile;
    if (!error.empty()) {
        std::error_code ignored;
        fs::remove(part, ignored);
        return SetState(Failed, error);
    }

    fs::path file = ReleaseFile(listed.version);
    fs::rename(part, file, ec);
    if (ec)
        return SetState(Failed, "The download couldn't be kept: " + ec.message());
    if (std::string refusal = CheckSigner(file); !refusal.empty()) {
        std::error_code ignored;
        fs::remove(file, ignored);
        return SetState(Failed, refusal);
    }
    {
        std::lock_guard<std::mutex> hold(lock);
        downloadedFile = file;
    }
    SetState(Downloaded, {});
}

} // namespace qv
