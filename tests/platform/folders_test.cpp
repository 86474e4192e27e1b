/*
 * Asks for the folders the application keeps its files in and checks both the paths and that they
 * have been made. The answers depend on state shared by the whole process, a chosen data folder
 * and, outside Windows, environment variables, so the fixture resets these around each test and
 * points HOME at a temporary folder. A test then sets just the one source it is about and asks
 * again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "platform/files.h"
#include "platform/folders.h"
#include "tests/support/support.h"

namespace fs = std::filesystem;
using qv::platform::KnownFolder;

class DataFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The override outlives a single test, so it is cleared here as well as afterwards; a test
        // then doesn't depend on which one ran before it.
        qv::platform::SetDataFolderOverride({});
#ifndef _WIN32
        // Keep the user's own home out of it.
        home.emplace("HOME", root.c_str());
        // These two would win over HOME, so the user's own values are taken away and the defaults
        // apply.
        config.emplace("XDG_CONFIG_HOME", nullptr);
        data.emplace("XDG_DATA_HOME", nullptr);
#endif
    }
    void TearDown() override
    {
        qv::platform::SetDataFolderOverride({});
    }
    qv::test::TempFolder folder{"qv_folders"};
    // A reference into folder, which therefore has to be declared first.
    const fs::path& root = folder.Path();
#ifndef _WIN32
    // Optional, so that a test can put in another value: emplace first destroys the old entry,
    // which restores the variable, and then sets the new one. Declared after folder, they are
    // destroyed before it.
    std::optional<qv::test::ScopedEnv> home, config, data;
#endif
};

TEST_F(DataFolders, OverrideGivesSettingsAndLocalSubfoldersAndMakesThem)
{
    // Work doesn't exist yet, so asking for either subfolder has to make the whole path.
    const fs::path chosen = root / "Work";
    qv::platform::SetDataFolderOverride(chosen);
    EXPECT_EQ(qv::platform::SettingsFolder(), chosen / "Settings");
    EXPECT_EQ(qv::platform::LocalFolder(), chosen / "Local");
    EXPECT_TRUE(fs::is_directory(chosen / "Settings"));
    EXPECT_TRUE(fs::is_directory(chosen / "Local"));
}

TEST_F(DataFolders, WithoutOverrideTheProductFolderSitsInTheKnownFolder)
{
    for (KnownFolder known : { KnownFolder::RoamingAppData, KnownFolder::LocalAppData }) {
        fs::path base = qv::platform::KnownFolderPath(known);
        ASSERT_FALSE(base.empty());
        EXPECT_TRUE(fs::is_directory(base));
        // The name passed in must leave no trace: the result ends in the product's folder for both
        // known folders.
        fs::path app = qv::platform::AppFolder(known, "Ignored");
        EXPECT_EQ(app, base / "Quorvale");
        EXPECT_TRUE(fs::is_directory(app));
    }
    EXPECT_FALSE(qv::platform::TempFolder().empty());
}

#ifndef _WIN32
TEST_F(DataFolders, LinuxFoldersFollowXdgVariables)
{
    config.emplace("XDG_CONFIG_HOME", (root / "config").c_str());
    data.emplace("XDG_DATA_HOME", (root / "data").c_str());
    EXPECT_EQ(qv::platform::SettingsFolder(), root / "config" / "Quorvale");
    EXPECT_EQ(qv::platform::LocalFolder(), root / "data" / "Quorvale");
    EXPECT_TRUE(fs::is_directory(root / "data" / "Quorvale"));
}

TEST_F(DataFolders, LinuxFoldersDefaultBelowHome)
{
    // The XDG rules accept only absolute paths here, so this value counts as not set and the
    // default below HOME is used.
    data.emplace("XDG_DATA_HOME", "relative/is/ignored");
    EXPECT_EQ(qv::platform::KnownFolderPath(KnownFolder::RoamingAppData), root / ".config");
    EXPECT_EQ(qv::platform::KnownFolderPath(KnownFolder::LocalAppData), root / ".local/share");
    EXPECT_EQ(qv::platform::KnownFolderPath(KnownFolder::Documents), root / "Documents");
    EXPECT_EQ(qv::platform::KnownFolderPath(KnownFolder::Videos), root / "Videos");
}

TEST_F(DataFolders, LinuxDocumentsComeFromTheUserDirsFile)
{
    ASSERT_TRUE(qv::platform::WriteFileSafely(root / ".config" / "user-dirs.dirs",
                                              "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                              "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
                                              "XDG_VIDEOS_DIR=\"$HOME/Filme\"\n"));
    // $HOME is replaced by the test's home, and the comment and the desktop line are passed over.
    EXPECT_EQ(qv::platform::KnownFolderPath(KnownFolder::Documents), root / "Dokumente");
    EXPECT_EQ(qv::platform::KnownFolderPath(KnownFolder::Videos), root / "Filme");
    // Written a second time with an absolute path that has a space in it. The new answer shows
    // that the file is read again and not remembered.
    ASSERT_TRUE(qv::platform::WriteFileSafely(root / ".config" / "user-dirs.dirs",
                                              "XDG_DOCUMENTS_DIR=\"" + (root / "abs docs").string() + "\"\n"));
    EXPECT_EQ(qv::platform::KnownFolderPath(KnownFolder::Documents), root / "abs docs");
    EXPECT_TRUE(fs::is_directory(root / "abs docs"));
}
#endif
