/*
 * Makes a local folder match a published list, fetching just the files whose contents hash
 * differently. Start resets the shared state and gives Run its own copies of the arguments on a
 * new thread. Run checks the address, reads the list, compares it with the disk, downloads,
 * deletes and saves the list, and calls Finish before it returns. Finish stores the result under
 * lock_, clears busy and wakes the window; Poll then takes the result on the caller's thread. The
 * progress counters are atomics and need no lock.
 */
#include "maintenance/asset_downloader.h"

#include <system_error>
#include <vector>

#include "core/file_names.h"
#include "core/sha.h"
#include "maintenance/asset_manifest.h"
#include "platform/files.h"
#include "platform/process.h"
#include "server/address.h"

#ifndef QV_BANKS_SITE
#define QV_BANKS_SITE ""
#endif
#ifndef QV_ICONS_SITE
#define QV_ICONS_SITE ""
#endif
#ifndef QV_DICTIONARIES_SITE
#define QV_DICTIONARIES_SITE ""
#endif

namespace qv {

namespace {

constexpr int kListTimeoutMs = 20000;
constexpr int kFileTimeoutMs = 30000;
// The whole list: a site that answers a byte at a time is never quiet.
constexpr int kListDeadlineMs = 60000;
const std::string kZeroDigest(64, '0');

// The digest of a file in the folder; empty when it can't be read.
std::string LocalDigest(const std::filesystem::path& path)
{
    std::string bytes;
    // An unreadable file gives an empty digest, which no real one equals, so Run fetches it again.
    if (platform::ReadFileUpTo(path, AssetManifest::kMostBytes, bytes) != platform::ReadOutcome::Read)
        return {};
    return Sha256Hex(bytes);
}

} // namespace

const char* BuiltInBanksSite() { return QV_BANKS_SITE; }
const char* BuiltInIconsSite() { return QV_ICONS_SITE; }
const char* BuiltInDictionariesSite() { return QV_DICTIONARIES_SITE; }
const char* BuiltInLayoutsSite() { return QV_LAYOUTS_SITE; }

std::string DownloadBase(const std::string& builtIn, const char* environmentVariable)
{
    std::string base = platform::EnvironmentVariable(environmentVariable);
    if (base.empty())
        base = builtIn;
    // Run appends file names directly, so without the slash the last folder would run into
    // "manifest.json".
    if (!base.empty() && base.back() != '/')
        base += '/';
    return base;
}

bool IsAllowedDownloadAddress(const std::string& url)
{
    if (url.starts_with("https://"))
        return url.size() > 8;
    // The ':' or '/' is part of each prefix, so a longer host name that merely begins with
    // "localhost" doesn't match.
    for (const char* local : {"http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:", "http://localhost/"})
        if (url.starts_with(local))
            return true;
    return false;
}

AssetDownloader::~AssetDownloader()
{
    // Cancelled first, or the join would wait for the remaining downloads; a std::thread destroyed
    // while joinable terminates the program.
    Stop();
    if (thread_.joinable())
        thread_.join();
}

void AssetDownloader::Stop() { cancel_->Cancel(); }

void AssetDownloader::Join()
{
    if (thread_.joinable())
        thread_.join();
}

void AssetDownloader::Start(const WakeHandle& wake, const std::string& baseUrl, const std::filesystem::path& folder,
    const platform::HttpProxy& proxy, const std::string& labelText)
{
    if (busy)
        return;
    label = labelText;
    // A finished run's thread is still joinable, and assigning over it would terminate the
    // program.
    if (thread_.joinable())
        thread_.join();
    wake_ = wake;
    cancel_ = std::make_shared<platform::HttpCancel>(); // set before the thread, read by it only
    // Set before the thread starts: a very short run could otherwise finish first and leave busy
    // true for good.
    busy = true;
    done = 0;
    total = 0;
    {
        std::lock_guard<std::mutex> hold(lock_);
        result_ = Result();
    }
    thread_ = std::thread(&AssetDownloader::Run, this, baseUrl, folder, proxy, labelText);
}

AssetDownloader::Result AssetDownloader::Poll()
{
    std::lock_guard<std::mutex> hold(lock_);
    Result out = result_;
    if (out.done)
        result_ = Result();
    return out;
}

void AssetDownloader::Finish(Result result)
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        result.done = true;
        result_ = std::move(result);
    }
    // Cleared after the result is stored, so whoever sees busy false can find the outcome with
    // Poll.
    busy = false;
    wake_.Wake();
}

void AssetDownloader::Run(std::string base, std::filesystem::path folder, platform::HttpProxy proxy,
    std::string noun)
{
    Result result;
    const std::string checked = "The " + noun + " couldn't be checked: ";
    // The address may come from the environment: nothing is fetched in the
    // clear from anywhere but this computer.
    if (!IsAllowedDownloadAddress(base)) {
        result.message = checked + platform::kHttpBadAddress + base;
        Finish(result);
        return;
    }
    platform::HttpClientResult list =
        platform::HttpGet(base + "manifest.json", kListTimeoutMs, proxy, cancel_, kListDeadlineMs);
    if (list.status != 200) {
        result.message = checked + list.error;
        Finish(result);
        return;
    }
    AssetManifest published;
    std::string error;
    // Nothing in the folder has been touched yet; going on without a readable list could make
    // files kept locally look dropped.
    if (!AssetManifest::Read(list.body, published, error)) {
        result.message = "The website's list of " + noun + " couldn't be read (" + error + ").";
        Finish(result);
        return;
    }
    result.detail = published.version;

    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    AssetManifest local;
    std::string localText;
    if (platform::ReadFile(folder / "manifest.json", localText))
        AssetManifest::Read(localText, local, error); // what it yields counts, even on a fault

    // Contents decide what is fetched; only the local list decides what goes.
    std::vector<const AssetManifest::Entry*> fetch;
    // The pointers in fetch lead into published.files, so that list must stay unchanged until the
    // downloads are over.
    for (const AssetManifest::Entry& entry : published.files)
        if (LocalDigest(folder / PathFromUtf8(entry.file)) != entry.sha256)
            fetch.push_back(&entry);
    std::vector<std::string> drop;
    // With A and B in the local list and B and C published, A goes and C is fetched; a file in
    // neither list stays.
    for (const AssetManifest::Entry& kept : local.files) {
        bool listed = false;
        for (const AssetManifest::Entry& entry : published.files)
            listed = listed || entry.file == kept.file;
        if (!listed)
            drop.push_back(kept.file);
    }
    total = static_cast<int>(fetch.size());

    int written = 0, failed = 0;
    for (const AssetManifest::Entry* entry : fetch) {
        platform::HttpClientResult file =
            platform::HttpGet(base + legacy::EscapePathSegment(entry->file), kFileTimeoutMs, proxy, cancel_, 0);
        // The write comes last in the chain, so a body with the wrong size or digest never
        // replaces the file on disk.
        bool good = file.status == 200 && static_cast<int64_t>(file.body.size()) == entry->size
            && Sha256Hex(file.body) == entry->sha256
            && platform::WriteFileSafely(folder / PathFromUtf8(entry->file), file.body);
        // Failures count as done too, so the progress still reaches total.
        good ? written++ : failed++;
        done++;
    }
    // A file already gone makes remove return false and isn't counted; 3 downloads and 1 deletion
    // report 4 files.
    for (const std::string& name : drop)
        if (std::filesystem::remove(folder / PathFromUtf8(name), ignored))
            written++;
    result.files = written;

    // After failures, files that don't match stay listed by name, so a later run can still drop
    // them, but with the zero digest instead of one the disk doesn't bear out.
    AssetManifest kept = published;
    if (failed > 0)
        for (AssetManifest::Entry& entry : kept.files)
            if (LocalDigest(folder / PathFromUtf8(entry.file)) != entry.sha256)
                entry.sha256 = kZeroDigest;
    // A list that isn't kept would let the next run forget what this one
    // fetched, and never delete it.
    bool saved = platform::WriteFileSafely(folder / "manifest.json", AssetManifest::Write(kept));

    if (!saved) {
        result.message = "The " + noun + " couldn't be saved in " + Utf8FromPath(folder) + ".";
    } else if (failed > 0) {
        result.message = std::to_string(failed) + " file(s) of the " + noun
            + " couldn't be downloaded; they'll be tried again next time.";
    } else {
        std::string Label = noun;
        if (!Label.empty() && Label[0] >= 'a' && Label[0] <= 'z')
            Label[0] = static_cast<char>(Label[0] - 'a' + 'A');
        // Reached when no download failed and the list was saved; PollIconsDownload records
        // today's date only on ok, so a failed run doesn't use up the day.
        result.ok = true;
        result.message = written > 0
            ? Label + " updated (" + std::to_string(written) + " file" + (written > 1 ? "s" : "") + ")."
            : Label + " are up to date.";
    }
    Finish(result);
}

} // namespace qv
