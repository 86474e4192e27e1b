// The downloader against the stand-in site of tests/download_site: real
// HTTP on loopback, lists made by the site with hashlib.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "core/sha.h"
#include "maintenance/asset_downloader.h"
#include "maintenance/asset_manifest.h"
#include "tests/support/download_site.h"
#include "tests/support/support.h"

namespace qv {
namespace {

using test::SiteFolder;

// Wraps one value under one key, the form in which these tests hand the site a list's extra fields
// and a file's fault: One("status", 500) becomes {"status":500}.
json::Value One(const char* key, json::Value value)
{
    json::Value object = json::MakeObject();
    object.Set(key, std::move(value));
    return object;
}

// Each test gets its own fixture object, so it starts with a fresh site folder and a fresh local
// folder. What happens between two runs in a test therefore comes from those two folders alone.
class AssetDownloads : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (test::DownloadSite().empty())
            GTEST_SKIP() << "no download site";
    }
    // One run to its end.
    AssetDownloader::Result Run(const std::string& base, const std::string& label = "statement banks")
    {
        // A new downloader for each run: a later run can know of an earlier one only through what
        // is in the local folder, as after a restart of the program.
        AssetDownloader downloader;
        downloader.Start({}, base, local.Path(), {}, label);
        return Finish(downloader);
    }
    // Polls until the run reports its end and returns that very result. A finished result is
    // handed out once, so a caller that polled again would get one with done false. The wait has a
    // limit, so a run that hangs fails its test and doesn't stall the whole suite.
    static AssetDownloader::Result Finish(AssetDownloader& downloader)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < deadline) {
            AssetDownloader::Result result = downloader.Poll();
            if (result.done)
                return result;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ADD_FAILURE() << "the run never ended";
        return {};
    }
    // Reads the list that a run left in the local folder. The check is an EXPECT because an ASSERT
    // can't be used in a function that returns a value; after a failure the caller still gets the
    // manifest, as far as it was read.
    AssetManifest LocalList() const
    {
        AssetManifest manifest;
        std::string error;
        EXPECT_TRUE(AssetManifest::Read(test::FileText(local / "manifest.json"), manifest, error)) << error;
        return manifest;
    }

    SiteFolder site{"banks"};
    test::TempFolder local{"qv_assets"};
};

// Three runs over the same pair of folders: everything is fetched, then nothing, then the single
// file that changed.
TEST_F(AssetDownloads, FetchesWhatDiffersAndThenNothing)
{
    ASSERT_TRUE(site.Put("Maths.txt", "maths bank"));
    ASSERT_TRUE(site.Put("Art and design.txt", "art bank"));
    // The version goes into the list as a number and comes back as the text "3", both in the
    // result's detail and in the kept list.
    ASSERT_TRUE(site.List(One("version", json::MakeInt(3))));

    AssetDownloader::Result first = Run(site.Url());
    EXPECT_TRUE(first.ok);
    EXPECT_EQ(first.files, 2);
    EXPECT_EQ(first.message, "Statement banks updated (2 files).");
    EXPECT_EQ(first.detail, "3");
    EXPECT_EQ(test::FileText(local / "Maths.txt"), "maths bank");
    EXPECT_EQ(test::FileText(local / "Art and design.txt"), "art bank");
    // The list has to come first, since it decides what else is asked for. Art precedes Maths
    // although Maths was put on the site first, and the names are compared as sent, with each
    // space as %20.
    EXPECT_EQ(site.Requested(true),
        (std::vector<std::string>{"manifest.json", "Art%20and%20design.txt", "Maths.txt"}));
    // The folder keeps the list in its own form: the version as a string.
    EXPECT_NE(test::FileText(local / "manifest.json").find("\"version\":\"3\""), std::string::npos);

    AssetDownloader::Result second = Run(site.Url());
    EXPECT_TRUE(second.ok);
    EXPECT_EQ(second.files, 0);
    EXPECT_EQ(second.message, "Statement banks are up to date.");
    // Requests add up over the runs: three from the first and one from the second make four.
    EXPECT_EQ(site.Requested().size(), 4u) << "only the list again";

    // One changed file, and the singular.
    ASSERT_TRUE(site.Put("Maths.txt", "maths bank, second edition"));
    // The list is made again after the file changes. Otherwise the new text wouldn't match the
    // listed digest and the file would count as damaged.
    ASSERT_TRUE(site.List());
    // The label only words the message, with its first letter raised at the start of a sentence;
    // the folders, and so the files compared, are the same as before.
    AssetDownloader::Result third = Run(site.Url(), "icons");
    EXPECT_EQ(third.message, "Icons updated (1 file).");
    EXPECT_EQ(site.Requested().back(), "Maths.txt");
}

TEST_F(AssetDownloads, DeletesOnlyWhatAListNamedAndKeepsTheTeachersFiles)
{
    ASSERT_TRUE(site.Put("a.txt", "a"));
    ASSERT_TRUE(site.Put("b.txt", "b"));
    ASSERT_TRUE(site.List());
    ASSERT_TRUE(Run(site.Url()).ok);
    // Written after the first run and named in no list, so the next run has no ground to delete
    // it.
    ASSERT_TRUE(test::WriteWholeFile(local / "mine.txt", "a teacher's own"));

    ASSERT_TRUE(site.Remove("b.txt"));
    ASSERT_TRUE(site.List());
    AssetDownloader::Result result = Run(site.Url());
    EXPECT_TRUE(result.ok);
    // A deletion counts as a changed file: a.txt is unchanged and nothing is fetched, so the 1
    // here is b.txt going.
    EXPECT_EQ(result.files, 1);
    EXPECT_EQ(result.message, "Statement banks updated (1 file).");
    EXPECT_FALSE(std::filesystem::exists(local / "b.txt"));
    EXPECT_EQ(test::FileText(local / "mine.txt"), "a teacher's own");
    EXPECT_EQ(LocalList().files.size(), 1u);
}

// Every fault must end the same way: the good file arrives, the old copy of the bad one survives,
// and the kept list remembers that it's still owed.
TEST_F(AssetDownloads, AFileThatFailsIsMarkedAndFetchedAgainNextTime)
{
    // Each way a file can come wrong; an older copy stays as it was.
    const std::pair<const char*, json::Value> faults[] = {
        {"a corrupted file", json::Value()},
        {"a status", One("status", json::MakeInt(500))},
        {"extra bytes", One("extra", json::MakeInt(3))},
        {"a cut body", One("cut", json::MakeInt(4))},
        {"no answer", One("drop", json::MakeBool(true))},
    };
    // Each fault has its own site and local folders, so files and lists left by one can't hide the
    // effect of the next.
    for (const auto& [what, fault] : faults) {
        SCOPED_TRACE(what);
        SiteFolder folder("banks");
        test::TempFolder here("qv_assets_fault");
        ASSERT_TRUE(folder.Put("good.txt", "a good bank"));
        ASSERT_TRUE(folder.Put("bad.txt", "the listed bank"));
        ASSERT_TRUE(folder.List());
        // A null fault stands for damage that the server knows nothing of: the file is replaced
        // after the list was made, so it arrives with an ordinary answer and only the comparison
        // with the list can catch it.
        if (fault.type == json::TypeNull)
            ASSERT_TRUE(folder.Put("bad.txt", "the listed bank, but damaged on the site"));
        else
            ASSERT_TRUE(folder.Fault("bad.txt", fault));
        // This copy differs from the listed one, so the run must try to fetch it. It still being
        // there afterwards shows that a download doesn't replace the old file before it has been
        // found good.
        ASSERT_TRUE(test::WriteWholeFile(here / "bad.txt", "an older bank"));

        AssetDownloader downloader;
        downloader.Start({}, folder.Url(), here.Path(), {}, "statement banks");
        AssetDownloader::Result result = Finish(downloader);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message,
            "1 file(s) of the statement banks couldn't be downloaded; they'll be tried again next time.");
        // Only good.txt counts; the failed file is told of in the message.
        EXPECT_EQ(result.files, 1);
        EXPECT_EQ(test::FileText(here / "good.txt"), "a good bank");
        EXPECT_EQ(test::FileText(here / "bad.txt"), "an older bank");
        AssetManifest kept;
        std::string error;
        ASSERT_TRUE(AssetManifest::Read(test::FileText(here / "manifest.json"), kept, error));
        ASSERT_EQ(kept.files.size(), 2u);
        EXPECT_EQ(kept.files[0].file, "bad.txt");
        // The failed file stays in the list, but with 64 zeros in place of its digest. The next
        // run then finds a difference and fetches it, which the following test checks.
        EXPECT_EQ(kept.files[0].sha256, std::string(64, '0'));
        EXPECT_EQ(kept.files[1].sha256, Sha256Hex("a good bank"));
    }
}

TEST_F(AssetDownloads, TheNextRunFetchesOnlyTheFileThatFailed)
{
    ASSERT_TRUE(site.Put("good.txt", "good"));
    ASSERT_TRUE(site.Put("bad.txt", "listed"));
    ASSERT_TRUE(site.List());
    ASSERT_TRUE(site.Put("bad.txt", "damaged"));
    EXPECT_FALSE(Run(site.Url()).ok);

    // The listed text is put back without making a new list, so the same digest now fits and the
    // retry succeeds.
    ASSERT_TRUE(site.Put("bad.txt", "listed"));
    AssetDownloader::Result again = Run(site.Url());
    EXPECT_TRUE(again.ok);
    EXPECT_EQ(again.message, "Statement banks updated (1 file).");
    std::vector<std::string> requested = site.Requested();
    // The first run asks for the list and both files, the second for the list and bad.txt: 3 + 2 =
    // 5, so index 3 is where the second run begins.
    ASSERT_EQ(requested.size(), 5u);
    EXPECT_EQ(requested[3], "manifest.json");
    EXPECT_EQ(requested[4], "bad.txt");
    EXPECT_EQ(LocalList().files[0].sha256, Sha256Hex("listed"));
}

TEST_F(AssetDownloads, AListThatCantBeFetchedOrReadChangesNothing)
{
    ASSERT_TRUE(test::WriteWholeFile(local / "kept.txt", "kept"));
    // No list has been made on the site yet, so the request for it is answered with 404.
    AssetDownloader::Result missing = Run(site.Url());
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.message, "The statement banks couldn't be checked: The server answered 404.");
    EXPECT_EQ(missing.detail, "");

    ASSERT_TRUE(site.Put("manifest.json", "{\"format\":1,\"banks\":[{\"file\":\"a..b.txt\",\"size\":1,\"sha256\":\""
                                              + std::string(64, 'a') + "\"}]}"));
    // One bad name spoils the whole list: it isn't kept, and files already in the folder stay.
    AssetDownloader::Result unsafe = Run(site.Url());
    EXPECT_EQ(unsafe.message, "The website's list of statement banks couldn't be read (unsafe file name \"a..b.txt\").");
    EXPECT_FALSE(std::filesystem::exists(local / "manifest.json"));
    EXPECT_EQ(test::FileText(local / "kept.txt"), "kept");

    // Plain http anywhere but this computer is refused before anything is asked.
    AssetDownloader::Result refused = Run("http://example.invalid/banks/");
    EXPECT_FALSE(refused.ok);
    // The message speaks of the address and not of a failed connection, which shows that it was
    // turned down before any request.
    EXPECT_EQ(refused.message, "The statement banks couldn't be checked: Bad address: http://example.invalid/banks/");
}

TEST_F(AssetDownloads, ARunWhoseListCantBeKeptIsNotOk)
{
    ASSERT_TRUE(site.Put("a.txt", "a"));
    ASSERT_TRUE(site.List());
    // A folder with something in it takes the list's place, so no file can be written or moved
    // there. The run must then fail even though a.txt itself can be fetched.
    std::filesystem::create_directories(local / "manifest.json" / "in the way");
    AssetDownloader::Result result = Run(site.Url());
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "The statement banks couldn't be saved in " + local.Utf8() + ".");
}

TEST_F(AssetDownloads, AStartDuringARunChangesNothing)
{
    ASSERT_TRUE(site.Put("slow.txt", std::string(60, 's')));
    ASSERT_TRUE(site.List());
    // At 25 milliseconds a byte, the 60 bytes take about a second and a half, long enough to look
    // at the run while it's under way.
    ASSERT_TRUE(site.Fault("slow.txt", One("trickle", json::MakeInt(25))));

    AssetDownloader downloader;
    downloader.Start({}, site.Url(), local.Path(), {}, "statement banks");
    EXPECT_TRUE(downloader.busy);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The total stays 0 until the list has been read. Watching busy as well ends the wait early if
    // the run fails before that.
    while (downloader.total == 0 && downloader.busy && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(downloader.total, 1);
    EXPECT_EQ(downloader.done, 0);
    // Had this second start been taken, the label would change and the run would go to an address
    // where no site answers.
    downloader.Start({}, "http://127.0.0.1:1/", local.Path(), {}, "icons");
    EXPECT_EQ(downloader.label, "statement banks");
    EXPECT_FALSE(downloader.Poll().done);
    AssetDownloader::Result result = Finish(downloader);
    EXPECT_EQ(result.message, "Statement banks updated (1 file).");
    EXPECT_EQ(downloader.done, 1);
    EXPECT_FALSE(downloader.Poll().done) << "handed out once";
}

TEST_F(AssetDownloads, StopAndClosingEndARunWhoseSiteHasGoneQuiet)
{
    // A byte every ten minutes, of the list and then of a file: never quiet
    // for the time-out, and Stop (or the downloader's end) cuts it at once.
    ASSERT_TRUE(site.Put("slow.txt", std::string(60, 's')));
    ASSERT_TRUE(site.List());
    for (const char* stalled : {"manifest.json", "slow.txt"}) {
        for (bool closing : {false, true}) {
            SCOPED_TRACE(std::string(stalled) + (closing ? ", closing" : ", stop"));
            // Takes away the list's fault from an earlier round. With the list still stalled, the
            // rounds for slow.txt would never get as far as asking for it.
            ASSERT_TRUE(site.Fault("manifest.json", json::MakeObject()));
            ASSERT_TRUE(site.Fault(stalled, One("trickle", json::MakeInt(600000))));
            test::TempFolder folder("qv_assets_stalled");
            auto downloader = std::make_unique<AssetDownloader>();
            // Requests from earlier rounds are still recorded, and the last may already be for the
            // same name, so only a longer record proves that this round has asked.
            const size_t before = site.Requested().size();
            downloader->Start({}, site.Url(), folder.Path(), {}, "statement banks");
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            auto asked = [&] {
                const std::vector<std::string> requested = site.Requested();
                return requested.size() > before && requested.back() == stalled;
            };
            while (!asked() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // The run must be waiting on the stalled answer before it's stopped; otherwise the
            // test would only show that a run can be stopped before it asks.
            ASSERT_TRUE(asked());
            if (closing) {
                downloader.reset(); // returns: the request was cancelled
                continue;
            }
            downloader->Stop();
            // Left alone, 60 bytes at ten minutes each would take ten hours, so an end within the
            // limit of Finish can only come from the stop.
            AssetDownloader::Result result = Finish(*downloader);
            EXPECT_FALSE(result.ok);
        }
    }
}

TEST(DownloadAddress, HttpsOrThisComputerOnly)
{
    const std::pair<const char*, bool> cases[] = {
        {"https://downloads.example/banks/", true}, {"https://", false}, {"HTTPS://x/", false},
        {"http://127.0.0.1:8080/", true}, {"http://127.0.0.1/banks/", true}, {"http://localhost:99/", true},
        {"http://localhost/", true}, {"http://localhost.example/", false}, {"http://127.0.0.12/", false},
        {"http://example.com/", false}, {"ftp://127.0.0.1/", false}, {"", false},
    };
    for (const auto& [url, allowed] : cases)
        EXPECT_EQ(IsAllowedDownloadAddress(url), allowed) << url;
}

TEST(DownloadAddress, TheEnvironmentReplacesTheBuiltInAndASlashEnds)
{
    {
        // The inner block puts the variable back before the cases below set it again.
        test::ScopedEnv set("QV_TEST_SITE_URL", "http://127.0.0.1:5/icons");
        EXPECT_EQ(DownloadBase("https://built.in/x/", "QV_TEST_SITE_URL"), "http://127.0.0.1:5/icons/");
    }
    test::ScopedEnv empty("QV_TEST_SITE_URL", "");
    EXPECT_EQ(DownloadBase("https://built.in/x", "QV_TEST_SITE_URL"), "https://built.in/x/");
    EXPECT_EQ(DownloadBase("", "QV_TEST_SITE_URL"), "");
}

} // namespace
} // namespace qv
