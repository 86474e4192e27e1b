// The update check and download against the stand-in release site: real
// HTTP on loopback, update information signed by openssl, faults per file.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "core/sha.h"
#include "maintenance/updater.h"
#include "platform/folders.h"
#include "platform/self_update.h"
#include "tests/support/download_site.h"
#include "tests/support/support.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// The updater does its work on a thread and reports through its atomic state, so the tests start
// something, wait for the state to change and then look. Each test has its own data folder and its
// own folder on the site.
class Updates : public testing::Test {
protected:
    void SetUp() override
    {
        // Comes before anything is changed, so a skipped test leaves no settings behind; TearDown
        // merely clears an override that was never made.
        if (DownloadSite().empty())
            GTEST_SKIP() << "no download site";
        // Keeps the test's files out of the real data folder; TearDown takes this back.
        platform::SetDataFolderOverride(data.Path());
        key = SiteKey();
        ASSERT_EQ(key.size(), 64u);
        std::string base = site.Url();
        base.pop_back(); // the updater adds the "/"
        address.emplace("QV_UPDATE_URL", base.c_str());
        keyEnv.emplace("QV_UPDATE_KEY", key.c_str());
        // The file has to be on the site before a release that points to it is published.
        ASSERT_TRUE(site.Put(fileName, bytes));
        Publish("0.1.1", bytes);
    }
    void TearDown() override { platform::SetDataFolderOverride({}); }

    // Signed update information listing version with listed's size and digest.
    void Publish(const std::string& version, const std::string& listed)
    {
        // The address always leads to the fixture's file, while size and digest come from listed.
        // Passing other bytes than those served makes a release that is properly signed but
        // doesn't fit its file.
        std::string manifest = "{\"product\": \"Quorvale\", \"version\": \"" + version
            + "\", \"date\": \"2026-12-01\", \"notes\": \"Quicker.\", \"downloads\": {\"" + platform::UpdatePlatform()
            + "\": {\"url\": \"" + site.Url() + fileName + "\", \"size\": " + std::to_string(listed.size())
            + ", \"sha256\": \"" + Sha256Hex(listed) + "\"}}}";
        ASSERT_TRUE(site.Sign("manifest.json", manifest));
    }
    // Waits for the worker to report; its state.
    int Settle()
    {
        // The limit is only there to end a test that hangs. A worker that doesn't report is
        // recorded as a failure, and the -1 then fails the caller's comparison as well.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < deadline) {
            int state = updater.state.load();
            if (state != Updater::Checking && state != Updater::Downloading)
                return state;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ADD_FAILURE() << "the updater never settled";
        return -1;
    }
    int Check()
    {
        // The state must already be Checking when StartCheck returns, or Settle would take the
        // state left from before for the result.
        EXPECT_TRUE(updater.StartCheck({}, {}));
        return Settle();
    }
    int Download()
    {
        // A download can only follow a check that found a release, so this does both. A failed
        // check shows its own message here.
        EXPECT_EQ(Check(), Updater::Available) << updater.Message();
        EXPECT_TRUE(updater.StartDownload({}, {}));
        return Settle();
    }
    int Fetches() const
    {
        // Counts the requests for the program file alone, leaving out the manifest and its
        // signature. A comparison adds 1 or 0.
        int n = 0;
        for (const std::string& name : site.Requested())
            n += name == fileName;
        return n;
    }
    // The name a download has until it is complete and found right. The tests look for it to see
    // that no unfinished file stays.
    fs::path Part() const { return Updater::UpdatesFolder() / "download.part"; }

    TempFolder data{"qv_updates"};
    SiteFolder site{"app"};
    std::string key;
    std::string fileName = "Quorvale-0.1.1.bin";
    std::string bytes = RandomBytes(300000, 61);
    // Optional, because the values depend on the site and aren't known until SetUp.
    std::optional<ScopedEnv> address, keyEnv;
    // Declared last and so destroyed first: its worker ends while the site, the settings and the
    // data folder are still there.
    Updater updater;
};

TEST_F(Updates, AReleaseIsFoundDownloadedOnceAndKnownAgainByItsFile)
{
    EXPECT_FALSE(updater.StartDownload({}, {})); // nothing checked yet
    ASSERT_EQ(Download(), Updater::Downloaded) << updater.Message();
    // The file is named after the release, which is how a later check can find it again.
    fs::path file = Updater::ReleaseFile("0.1.1");
    EXPECT_EQ(updater.DownloadedFile(), file);
    EXPECT_EQ(FileText(file), bytes);
    EXPECT_FALSE(fs::exists(Part()));
    EXPECT_EQ(updater.downloaded.load(), (int64_t)bytes.size());
    EXPECT_EQ(updater.GetRelease().notes, "Quicker.");
    EXPECT_TRUE(updater.changed.load());

    // A later check finds the file in place and fetches nothing more.
    EXPECT_EQ(Check(), Updater::Downloaded);
    // Still the one request from the first download, although a second check has run since.
    EXPECT_EQ(Fetches(), 1);
    EXPECT_FALSE(updater.StartDownload({}, {}));

    // A file of the right length but other bytes is offered again.
    std::string changed = bytes;
    // One bit is changed and the length stays at 300000, so only the digest can show the
    // difference.
    changed[1000] ^= 1;
    ASSERT_TRUE(WriteWholeFile(file, changed));
    { std::lock_guard<std::mutex> hold(updater.lock); updater.downloadedFile.clear(); }
    // The path was cleared under the updater's lock, as after a restart, so this check has to
    // judge the file on the disk afresh.
    EXPECT_EQ(Check(), Updater::Available);
    EXPECT_TRUE(updater.DownloadedFile().empty());
}

TEST_F(Updates, AWrongDownloadIsThrownAway)
{
    const std::string notTheFile = "The download wasn't the file the signed update information lists (it may have "
                                   "been changed or cut short), so it was thrown away.";
    // The message is left empty where its wording depends on how the connection ended; the loop
    // then asks only that there is one.
    struct Case {
        const char* fault;
        int value;
        std::string message;
    } cases[] = {
        {"status", 404, "The new release couldn't be fetched (the website said 404)."},
        {"extra", 100, notTheFile},
        {"cut", 1000, ""}, // the client's own sentence for a cut connection, or the "wasn't" one
    };
    for (const Case& c : cases) {
        // The fault is set for the program file alone. The check before each download still
        // succeeds, so the failure belongs to the download.
        json::Value fault = json::MakeObject();
        fault.Set(c.fault, json::MakeInt(c.value));
        ASSERT_TRUE(site.Fault(fileName, fault));
        EXPECT_EQ(Download(), Updater::Failed) << c.fault;
        if (!c.message.empty())
            EXPECT_EQ(updater.Message(), c.message) << c.fault;
        else
            EXPECT_FALSE(updater.Message().empty());
        EXPECT_FALSE(fs::exists(Part())) << c.fault;
        EXPECT_FALSE(fs::exists(Updater::ReleaseFile("0.1.1"))) << c.fault;
        EXPECT_TRUE(updater.DownloadedFile().empty());
        // An empty object takes the fault away, so the next round starts from a working site.
        ASSERT_TRUE(site.Fault(fileName, json::MakeObject()));
    }
    // Listed with another digest.
    std::string other = bytes;
    // The same length but another digest, while the site goes on serving the old bytes. The size
    // fits, so it is the digest that must refuse the file.
    other[0] ^= 1;
    Publish("0.1.1", other);
    EXPECT_EQ(Download(), Updater::Failed);
    EXPECT_EQ(updater.Message(), notTheFile);
    EXPECT_FALSE(fs::exists(Part()));
}

TEST_F(Updates, StopEndsATrickleAndLeavesNoPart)
{
    json::Value slow = json::MakeObject();
    // A byte every 2 ms needs ten minutes for 300000 bytes, so the download can't finish before it
    // is stopped.
    slow.Set("trickle", json::MakeInt(2));
    ASSERT_TRUE(site.Fault(fileName, slow));
    ASSERT_EQ(Check(), Updater::Available);
    ASSERT_TRUE(updater.StartDownload({}, {}));
    // Known from the signed manifest, so it is there as soon as StartDownload returns, before any
    // byte has come.
    EXPECT_EQ(updater.total.load(), (int64_t)bytes.size());
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Waits for the first bytes, so that the stop falls in the middle of a transfer and there is
    // an unfinished file to remove.
    while (updater.downloaded.load() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GT(updater.downloaded.load(), 0);
    EXPECT_FALSE(updater.StartCheck({}, {})); // not while downloading
    // Sets the flag alone. The tests with stalled transfers call Stop() instead, where no byte
    // arrives for a long time.
    updater.stop.exchange(true);
    EXPECT_EQ(Settle(), Updater::Failed);
    EXPECT_EQ(updater.Message(), "Stopped.");
    EXPECT_FALSE(fs::exists(Part()));
    // Stronger than the check before it: nothing else may be left under another name either.
    EXPECT_TRUE(fs::is_empty(Updater::UpdatesFolder()));
}

namespace {

// Waits (bounded, for a loaded machine) until the site has had n requests
// for a file.
bool SiteHad(const SiteFolder& site, const std::string& file, int n = 1)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    for (;;) {
        // Counted anew from the site's whole list, so n is a total since the test began and not
        // the number since the last call.
        int had = 0;
        for (const std::string& name : site.Requested())
            had += name == file;
        if (had >= n)
            return true;
        // Looked at after the count, so the list is read at least once and a request that arrives
        // late in the wait still counts.
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

json::Value Trickle(int ms)
{
    // The number is the pause between bytes in milliseconds.
    json::Value slow = json::MakeObject();
    slow.Set("trickle", json::MakeInt(ms));
    return slow;
}

} // namespace

TEST_F(Updates, ACheckThatTricklesEndsAtItsDeadlineOrAStop)
{
    // A byte a second never leaves the connection quiet for the time-out.
    ASSERT_TRUE(site.Fault("manifest.json", Trickle(1000)));
    // At a byte a second, only a few bytes of the manifest can arrive in these two seconds, so it
    // is the deadline that ends the check.
    updater.checkDeadlineMs = 2000;
    EXPECT_EQ(Check(), Updater::Failed);
    EXPECT_TRUE(updater.Message().starts_with("The update information couldn't be fetched: ")) << updater.Message();

    // A byte every ten minutes: Stop ends it at once, and so does closing.
    updater.checkDeadlineMs = 600000;
    ASSERT_TRUE(site.Fault("manifest.json", Trickle(600000)));
    ASSERT_TRUE(updater.StartCheck({}, {}));
    // The second request, the check above having made the first. Without this wait Stop could come
    // before there is a request to end, and the test would prove less.
    ASSERT_TRUE(SiteHad(site, "manifest.json", 2));
    updater.Stop();
    EXPECT_EQ(Settle(), Updater::Failed);
    EXPECT_EQ(updater.Message(), "Stopped.");

    // An updater of its own, because it has to be destroyed in the middle of a check and the
    // fixture's can't be.
    auto closing = std::make_unique<Updater>();
    ASSERT_TRUE(closing->StartCheck({}, {}));
    ASSERT_TRUE(SiteHad(site, "manifest.json", 3));
    closing.reset(); // returns: the request was cancelled
}

TEST_F(Updates, StopAndClosingEndAStalledDownload)
{
    ASSERT_TRUE(site.Fault(fileName, Trickle(600000)));
    // The same stalled download is ended in two ways, which must both remove the unfinished file.
    for (bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "closing" : "stop");
        auto worker = std::make_unique<Updater>();
        ASSERT_TRUE(worker->StartCheck({}, {}));
        // One limit for all the waits of a round together. Settle can't be used here, as it
        // watches the fixture's updater.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (worker->state.load() == Updater::Checking && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(worker->state.load(), Updater::Available) << worker->Message();
        ASSERT_TRUE(worker->StartDownload({}, {}));
        while (worker->downloaded.load() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_GT(worker->downloaded.load(), 0); // the first byte came; the next is ten minutes off
        if (closing) {
            // The destructor has to wait for the worker. Otherwise the file might still be open or
            // not yet removed when the next line looks for it.
            worker.reset();
            EXPECT_FALSE(fs::exists(Part()));
            continue;
        }
        worker->Stop();
        while (worker->state.load() == Updater::Downloading && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(worker->state.load(), Updater::Failed);
        EXPECT_EQ(worker->Message(), "Stopped.");
        EXPECT_FALSE(fs::exists(Part()));
    }
}

TEST_F(Updates, AFailedCheckSaysWhichFileAndWhy)
{
    EXPECT_EQ(Updater::BaseUrl(), site.Url()); // "/" added
    json::Value missing = json::MakeObject();
    missing.Set("status", json::MakeInt(404));
    ASSERT_TRUE(site.Fault("manifest.sig", missing));
    EXPECT_EQ(Check(), Updater::Failed);
    EXPECT_EQ(updater.Message(), "The update information's signature couldn't be fetched (the website said 404).");
    // The signature's fault is still set, yet the message now names the manifest: it is fetched
    // first, and its failure ends the check.
    ASSERT_TRUE(site.Fault("manifest.json", missing));
    EXPECT_EQ(Check(), Updater::Failed);
    EXPECT_EQ(updater.Message(), "The update information couldn't be fetched (the website said 404).");

    json::Value drop = json::MakeObject();
    // No status comes back from a dropped connection, so the client's own reason follows the
    // colon. It can differ between systems, and only the start is compared.
    drop.Set("drop", json::MakeBool(true));
    ASSERT_TRUE(site.Fault("manifest.json", drop));
    EXPECT_EQ(Check(), Updater::Failed);
    EXPECT_TRUE(updater.Message().starts_with("The update information couldn't be fetched: ")) << updater.Message();
    ASSERT_TRUE(site.Fault("manifest.json", json::MakeObject()));
    ASSERT_TRUE(site.Fault("manifest.sig", json::MakeObject()));

    // One byte changed after signing.
    platform::HttpClientResult served = platform::HttpGet(site.Url() + "manifest.json", 10000, {});
    ASSERT_EQ(served.status, 200);
    std::string manifest = served.body;
    // A small q for the capital one leaves valid JSON of the same length, so nothing but the
    // signature can notice. Put replaces the manifest alone and leaves the old signature in place.
    manifest[manifest.find("Quicker")] = 'q';
    ASSERT_TRUE(site.Put("manifest.json", manifest));
    EXPECT_EQ(Check(), Updater::Failed);
    EXPECT_EQ(updater.Message(),
        "The update information's signature isn't right, so it was ignored (it may have been changed).");
    // Nothing from a manifest with a wrong signature may reach the release, not even its number.
    EXPECT_EQ(updater.GetRelease().version, "");
}

TEST_F(Updates, TheRunningReleaseIsUpToDateAndChecksCantOverlap)
{
    Publish("0.1.0", bytes);
    EXPECT_EQ(Check(), Updater::UpToDate);
    // In this state the message is just the release number, not a sentence.
    EXPECT_EQ(updater.Message(), "0.1.0");
    EXPECT_FALSE(updater.StartDownload({}, {}));

    json::Value slow = json::MakeObject();
    // A few hundred bytes at 5 ms each take about a second, which leaves time for the second call
    // to meet a check that is still running.
    slow.Set("trickle", json::MakeInt(5));
    ASSERT_TRUE(site.Fault("manifest.json", slow));
    ASSERT_TRUE(updater.StartCheck({}, {}));
    EXPECT_FALSE(updater.StartCheck({}, {}));
    EXPECT_EQ(updater.state.load(), Updater::Checking);
    // The refused call must not have disturbed the first check, which still comes to its proper
    // end.
    EXPECT_EQ(Settle(), Updater::UpToDate);

    // Lives in the test's body, so it ends before the fixture's own setting of the same variable,
    // and the two are undone in the right order.
    ScopedEnv noKey("QV_UPDATE_KEY", "");
    EXPECT_FALSE(updater.StartCheck({}, {}));
}

TEST(UpdatesSigner, AnUnsignedProgramAcceptsAnUnsignedRelease)
{
    TempFolder folder{"qv_signer"};
    // Plain text carries no signature on any platform. Nothing is run or installed; the file is
    // only examined.
    ASSERT_TRUE(WriteWholeFile(folder / "new", "bytes"));
    std::string signer = "left over";
    EXPECT_EQ(platform::VerifyAuthenticode(folder / "new", signer), 0);
    EXPECT_EQ(signer, "");
    // An empty answer means there is no objection. An unsigned file passes here because the
    // running program is unsigned too.
    EXPECT_EQ(Updater::CheckSigner(folder / "new"), "");
    // With a status of 0 there was no answer from a website, so the sentence gives the client's
    // error after a colon, in place of the "(the website said 404)" form used for a status.
    EXPECT_EQ(Updater::FetchError({0, "", "The connection was refused.", false, ""}, "new release"),
        "The new release couldn't be fetched: The connection was refused.");
}

} // namespace
} // namespace qv::test
