// The voice installer against the stand-in download site as its mirror:
// archives made here by GNU tar and bzip2, checked by sha256sum's digest.
#include "speech/voice_installer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/support/download_site.h"
#include "tests/support/sound_tools.h"
#include "tests/support/support.h"

namespace qv {
namespace {

using test::Shell;
using test::ShellQuote;

// A test first calls MakeArchive, which puts an archive on the site and sets the size and digest
// the model expects. It then starts the installer, waits in Finish and looks at the message, the
// flags and the folder. MakeArchive has to come before Start, since Start is given the model with
// those values.
class Installer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (test::DownloadSite().empty()) GTEST_SKIP() << "the stand-in download site isn't running";
        site = std::make_unique<test::SiteFolder>("voices");
        // Set before any Start, so that the download address leads to this test's own folder on
        // the site.
        mirror = std::make_unique<test::ScopedEnv>("QV_VOICES_URL", site->Url().c_str());
        // The speech program is there already.
        const std::filesystem::path release = folder / tts::SpeechReleaseFolder();
        // With the marker and the program file in place, only the model is left to fetch, so the
        // totals and the site's list of requests concern the model alone.
        ASSERT_TRUE(test::WriteWholeFile(release / ".installed", "x\n"));
        ASSERT_TRUE(test::WriteWholeFile(tts::SpeechProgramPath(folder), "#!/bin/sh\n"));
        model.engine = tts::Engine::Piper;
        model.id = "en_GB-test-medium";
        model.folder = "vits-piper-en_GB-test-medium";
        model.download.path = "tts-models/vits-piper-en_GB-test-medium.tar.bz2";
        model.licence = "test";
    }

    // A .tar.bz2 of the files under a folder made here, put on the site
    // unless told not to; the model then expects its length and digest.
    std::string MakeArchive(const std::vector<std::pair<std::string, std::string>>& files, bool put = true,
        const std::string& extra = "")
    {
        test::TempFolder work("qv_voice_archive");
        for (const auto& [name, bytes] : files) EXPECT_TRUE(test::WriteWholeFile(work / name, bytes));
        const std::filesystem::path archive = work / "a.tar.bz2";
        int code = 0;
        // The cd makes the member names relative, so they begin with the model's folder. The extra
        // text goes in unquoted, as it may hold whole tar options with quotes of their own.
        const std::string said = Shell("cd " + ShellQuote(work.Utf8()) + " && tar -cjf a.tar.bz2 " + extra
                + " $(ls | grep -v a.tar.bz2)",
            &code);
        EXPECT_EQ(code, 0) << said;
        const std::string bytes = test::FileText(archive);
        const std::string sum = Shell("sha256sum " + ShellQuote(archive.string()));
        model.download.size = static_cast<int64_t>(bytes.size());
        // sha256sum prints the digest as 64 hex digits, then the file's name; only the digits are
        // kept.
        model.download.sha256 = sum.substr(0, 64);
        if (put) {
            EXPECT_TRUE(site->Put(model.download.path, bytes));
        }
        return bytes;
    }

    // Waits until the run has reported its end and is no longer running, so the results are
    // settled and another Start is possible. It looks every 10 ms, 6000 times, and so gives up
    // after about a minute.
    bool Finish()
    {
        for (int i = 0; i < 6000; i++) {
            if (installer.finished && !installer.running) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // Copied under the installer's lock, as its thread may be writing the text meanwhile.
    std::string Message()
    {
        std::lock_guard<std::mutex> hold(installer.lock);
        return installer.message;
    }

    test::TempFolder data{"qv_voice_installer"};
    std::filesystem::path folder = data / "offline";
    std::unique_ptr<test::SiteFolder> site;
    std::unique_ptr<test::ScopedEnv> mirror;
    tts::OfflineModel model;
    // Declared last and so destroyed first, while the temporary folder, the site's folder and the
    // mirror setting still exist.
    VoiceInstaller installer;
};

TEST_F(Installer, ACheckedModelIsUnpackedAndMarked)
{
    MakeArchive({{model.folder + "/model.onnx", "weights"}, {model.folder + "/tokens.txt", "a 1\n"}});
    ASSERT_TRUE(installer.Start(nullptr, folder, {}, model));
    EXPECT_FALSE(installer.Start(nullptr, folder, {}, model)) << "one run at a time";
    ASSERT_TRUE(Finish());
    EXPECT_EQ(Message(), "The voice is ready.");
    EXPECT_TRUE(installer.ok);
    EXPECT_EQ(installer.total, model.download.size) << "the program is installed: only the model counts";
    EXPECT_EQ(installer.done, model.download.size);
    EXPECT_EQ(test::FileText(folder / model.folder / "model.onnx"), "weights");
    // The marker holds the digest of the archive that was unpacked, followed by a newline.
    EXPECT_EQ(test::FileText(folder / model.folder / ".installed"), model.download.sha256 + "\n");
    EXPECT_TRUE(tts::OfflineModelInstalled(folder, model));
    EXPECT_FALSE(std::filesystem::exists(folder / "download.part"));
    EXPECT_EQ(site->Requested(), (std::vector<std::string>{model.download.path}));

    // Installed already: nothing is fetched, the total still counts it.
    installer.finished = false;
    ASSERT_TRUE(installer.Start(nullptr, folder, {}, model));
    ASSERT_TRUE(Finish());
    EXPECT_EQ(Message(), "The voice is ready.");
    EXPECT_EQ(installer.total, model.download.size);
    // Still the one request from the first run.
    EXPECT_EQ(site->Requested().size(), 1u);
}

TEST_F(Installer, FailuresLeaveNothingBehind)
{
    const struct {
        const char* name;
        json::Value fault;
        bool wrongBytes;
        std::string message;
    } cases[] = {
        {"404", [] {
             json::Value f = json::MakeObject();
             f.Set("status", json::MakeInt(404));
             return f;
         }(),
            false, "The download failed (the server said 404)."},
        {"wrong bytes", json::MakeObject(), true,
            "The download of the voice wasn't what was expected (it may have been changed or cut short), so it "
            "wasn't used."},
    };
    for (const auto& c : cases) {
        const std::string bytes = MakeArchive({{model.folder + "/model.onnx", "weights"}});
        if (c.wrongBytes) {
            // Changed after MakeArchive took the digest. XOR with 0x55 always alters the byte and
            // the length stays the same, so a check of the size alone would let this through; the
            // digest has to catch it.
            std::string changed = bytes;
            changed[changed.size() / 2] ^= 0x55;
            ASSERT_TRUE(site->Put(model.download.path, changed));
        }
        ASSERT_TRUE(site->Fault(model.download.path, c.fault));
        // The run before left this true; cleared, it can't make Finish return early with the old
        // run's message.
        installer.finished = false;
        ASSERT_TRUE(installer.Start(nullptr, folder, {}, model)) << c.name;
        ASSERT_TRUE(Finish()) << c.name;
        EXPECT_EQ(Message(), c.message) << c.name;
        EXPECT_FALSE(installer.ok);
        EXPECT_FALSE(std::filesystem::exists(folder / "download.part")) << c.name;
        EXPECT_FALSE(std::filesystem::exists(folder / model.folder)) << c.name;
        // An empty object takes the fault away, so the next case starts from a site that answers
        // normally.
        ASSERT_TRUE(site->Fault(model.download.path, json::MakeObject()));
    }

    // Cut short: never used, whatever the client made of it.
    MakeArchive({{model.folder + "/model.onnx", std::string(5000, 'w')}});
    json::Value cut = json::MakeObject();
    cut.Set("cut", json::MakeInt(100));
    ASSERT_TRUE(site->Fault(model.download.path, cut));
    installer.finished = false;
    ASSERT_TRUE(installer.Start(nullptr, folder, {}, model));
    ASSERT_TRUE(Finish());
    // rfind from position 0 tests only the start of the text. Either refusal will do: "The
    // download failed" or "The download of the voice wasn't what was expected".
    EXPECT_EQ(Message().rfind("The download", 0), 0u) << Message();
    EXPECT_FALSE(std::filesystem::exists(folder / "download.part"));
    EXPECT_FALSE(std::filesystem::exists(folder / model.folder));
    ASSERT_TRUE(site->Fault(model.download.path, json::MakeObject()));

    // A member that climbs out of the folder fails the unpacking, and the
    // half-made model folder goes.
    MakeArchive({{model.folder + "/model.onnx", "weights"}, {"x", "outside"}}, true,
        "--transform='s,^x$," + model.folder + "/../../x,' ");
    // The digest matches this archive, so the download is accepted and the failure must come from
    // unpacking. tar is given the model's folder before x, so a good member precedes the bad one.
    installer.finished = false;
    ASSERT_TRUE(installer.Start(nullptr, folder, {}, model));
    ASSERT_TRUE(Finish());
    EXPECT_FALSE(installer.ok);
    EXPECT_NE(Message(), "The voice is ready.");
    EXPECT_FALSE(std::filesystem::exists(folder / model.folder));
    // Unpacked in data/offline, the member's path goes into the model's folder and up two levels,
    // which would land it here in data.
    EXPECT_FALSE(std::filesystem::exists(data / "x"));
    EXPECT_FALSE(std::filesystem::exists(folder / "download.part"));
    EXPECT_TRUE(tts::SpeechProgramInstalled(folder)) << "the program's marker stays";
}

TEST_F(Installer, StopEndsAStalledDownloadAtOnce)
{
    MakeArchive({{model.folder + "/model.onnx", std::string(3000, 'w')}});
    json::Value trickle = json::MakeObject();
    trickle.Set("trickle", json::MakeInt(20000)); // a byte each 20 s: stalled
    ASSERT_TRUE(site->Fault(model.download.path, trickle));
    ASSERT_TRUE(installer.Start(nullptr, folder, {}, model));
    // The first piece always shows a line.
    std::string status;
    // Waits up to about a minute for the download to be under way, so that Stop interrupts a real
    // transfer and not a run that has yet to begin. The status is copied under the lock because
    // the installer's thread changes it.
    for (int i = 0; i < 6000; i++) {
        {
            std::lock_guard<std::mutex> hold(installer.lock);
            status = installer.status;
        }
        if (status.starts_with("Downloading")) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // 3000 equal bytes pack into far less than a megabyte, so both figures show as 0.
    EXPECT_EQ(status, "Downloading the voice (0 of 0 MB)");
    installer.Stop();
    // Far sooner than the stalled request's time-out.
    ASSERT_TRUE(Finish());
    // At 20 s a byte even 100 bytes would take 2000 s, well past Finish's minute, so only Stop can
    // have ended the run.
    EXPECT_EQ(Message(), "Stopped.");
    EXPECT_FALSE(std::filesystem::exists(folder / "download.part"));
    EXPECT_FALSE(std::filesystem::exists(folder / model.folder));
}

} // namespace
} // namespace qv
