// Updating the real program on a virtual X screen: a copy of it in a
// temporary folder asks the stand-in release site (through the bridge, as
// the Help menu's command), downloads release 0.1.1 with a click, installs
// it with another and comes back as a new process started with "-updated".
// tesseract reads the Updates window; the screenshots are kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "core/sha.h"
#include "core/today.h"
#include "platform/self_update.h"
#include "program_session.h"
#include "screen_words.h"
#include "tests/mcp/raw_client.h"
#include "tests/support/download_site.h"
#include "tests/support/first_screen.h"
#include "bridge_call.h"

using namespace qvtest;

namespace {

namespace fs = std::filesystem;

class UpdatesProgramTest : public ProgramTest {
protected:
    std::vector<Word> ReadUntilSaid(unsigned long window, const std::string& name, const std::string& text)
    {
        std::vector<Word> words;
        for (int i = 0; i < 40; i++) {
            Shot(window, name);
            words = ReadScreenshotWords(name);
            if (WordsText(words).find(text) != std::string::npos)
                break;
            Pause();
        }
        return words;
    }

    int port = qv::test::FreePort();
    const std::string token = "0123456789abcdef0123456789abcdef0123456789abcdef";
};

TEST_F(UpdatesProgramTest, ReleaseOfferedDownloadedInstalledAndStartedAgain)
{
    if (!HaveTesseract())
        GTEST_SKIP() << "tesseract-ocr (scripts/setup installs it)";
    if (qv::test::DownloadSite().empty())
        GTEST_SKIP() << "no download site";

    // The release file is the program itself; the copy that runs lives here.
    fs::path app = dir / "app";
    fs::create_directories(app);
    fs::path exe = app / "quorvale";
    fs::copy_file(QV_PROGRAM, exe);
    std::string bytes = qv::test::FileText(exe);
    ASSERT_FALSE(bytes.empty());

    qv::test::SiteFolder site("app");
    std::string key = qv::test::SiteKey();
    ASSERT_EQ(key.size(), 64u);
    const std::string fileName = "Quorvale-0.1.1";
    ASSERT_TRUE(site.Put(fileName, bytes));
    ASSERT_TRUE(site.Sign("manifest.json",
        "{\"product\": \"Quorvale\", \"version\": \"0.1.1\", \"date\": \"1 December 2026\", \"notes\": \"Quicker.\", "
        "\"downloads\": {\"linux-x64\": {\"url\": \"" + site.Url() + fileName + "\", \"size\": "
            + std::to_string(bytes.size()) + ", \"sha256\": \"" + qv::Sha256Hex(bytes) + "\"}}}"));

    fs::create_directories(dir / "data/Settings");
    ASSERT_TRUE(qv::test::WriteWholeFile(dir / "data/Settings/settings.ini",
        "mcp_access=2\nmcp_port=" + std::to_string(port) + "\nmcp_token=" + token + "\ncheck_updates=0\nbanks_checked="
            + qv::Today() + "\nicons_checked=" + qv::Today() + "\n"));
    std::map<std::string, std::string> env = Env();
    env["QV_UPDATE_URL"] = site.Url();
    env["QV_UPDATE_KEY"] = key;
    env["QV_CONTROLS_EVERY"] = "0.5";

    Child program;
    ASSERT_TRUE(program.Start({exe.string()}, env, (dir / "stderr.txt").string()));
    unsigned long window = WaitForWindow(screen.Display(), kTitle, 30);
    ASSERT_NE(window, 0u) << Stderr();
    Picture first;
    ASSERT_TRUE(WaitForFirstFrame(window, first));

    // The Help menu's command, as an assistant runs it.
    ToolText(port, token, 1, "help_check_updates");
    std::vector<Word> offered = ReadUntilSaid(window, "updates_available", "Release 0.1.1 is available");
    ASSERT_NE(WordsText(offered).find("Release 0.1.1 is available"), std::string::npos) << WordsText(offered);
    // The button is found by the controls map: tesseract misses its line
    // beside some sizes of the file.
    int downloadX = 0, downloadY = 0;
    ASSERT_TRUE(qv::test::ControlCentre(dir / "data/Local/controls.txt", "updates/Download", downloadX, downloadY, Pause))
        << qv::test::FileText(dir / "data/Local/controls.txt");
    ASSERT_TRUE(Click(screen.Display(), window, downloadX, downloadY));

    std::vector<Word> downloaded = ReadUntilSaid(window, "updates_downloaded", "Install and restart");
    // tesseract may take the button's edge for a quote mark before the word.
    const Word* install = nullptr;
    for (const Word& w : downloaded)
        if (!install && w.text.find("Install") != std::string::npos && LineFrom(downloaded, w).find("restart") != std::string::npos)
            install = &w;
    ASSERT_NE(install, nullptr) << WordsText(downloaded);
    int fetches = 0;
    for (const std::string& name : site.Requested())
        fetches += name == fileName;
    EXPECT_EQ(fetches, 1);

    // The old file lies at ".old" until the new process, once this one has
    // ended, deletes it.
    const fs::path old = exe.string() + ".old";
    ASSERT_TRUE(Click(screen.Display(), window, install->CentreX(), install->CentreY()));
    bool sawOld = false;
    for (int i = 0; i < 3000 && !sawOld; i++) {
        sawOld = fs::exists(old);
        if (!sawOld)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(sawOld);
    EXPECT_EQ(program.Wait(60), 0) << Stderr();
    EXPECT_TRUE(qv::test::FileText(exe) == bytes);

    // The new process: its own window, and the downloads it no longer needs gone.
    unsigned long again = WaitForWindow(screen.Display(), kTitle, 60);
    ASSERT_NE(again, 0u) << Stderr();
    Picture second;
    ASSERT_TRUE(WaitForFirstFrame(again, second));
    std::string relaunched;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        std::string line = qv::test::FileText(entry.path() / "cmdline");
        if (line.starts_with(exe.string() + '\0'))
            relaunched = line;
    }
    for (char& c : relaunched)
        c = c == '\0' ? ' ' : c;
    EXPECT_NE(relaunched.find(" -updated "), std::string::npos) << relaunched;
    bool cleared = false;
    for (int i = 0; i < 600 && !cleared; i++) {
        cleared = true;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir / "data"))
            cleared = cleared && entry.path().filename() != "updates";
        if (!cleared)
            Pause();
    }
    EXPECT_TRUE(cleared);
    for (int i = 0; i < 300 && fs::exists(old); i++)
        Pause();
    EXPECT_FALSE(fs::exists(old));
    ASSERT_TRUE(SendClose(screen.Display(), again));
    // Not our child: wait for its window to go.
    for (int i = 0; i < 300 && FindWindow(screen.Display(), kTitle) != 0; i++)
        Pause();
    EXPECT_EQ(FindWindow(screen.Display(), kTitle), 0u);
}

} // namespace
