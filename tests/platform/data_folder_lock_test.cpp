// The data folder's lock, within one process: a second hold is refused
// while the first holds it, and once let go the folder is free again and can
// be removed.
#include <gtest/gtest.h>

#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "platform/data_folder_lock.h"
#include "tests/support/support.h"

namespace fs = std::filesystem;

TEST(DataFolderLock, IsHeldUntilLetGoAndThenFreeAgain)
{
    qv::test::TempFolder folder("qv_folder_lock");
    const fs::path local = folder / "Local";
#ifdef _WIN32
    const int32_t self = int32_t(GetCurrentProcessId());
#else
    const int32_t self = int32_t(getpid());
#endif
    ASSERT_TRUE(qv::platform::HoldDataFolder(local)); // the folder made on the way
    EXPECT_EQ(qv::platform::DataFolderHolder(local), self);
    // A second hold opens the file afresh, as another copy would.
    EXPECT_FALSE(qv::platform::HoldDataFolder(local));

    qv::platform::LetGoOfDataFolder();
    ASSERT_TRUE(qv::platform::HoldDataFolder(local));
    qv::platform::LetGoOfDataFolder();
    qv::platform::LetGoOfDataFolder(); // twice is harmless
    std::error_code ec;
    fs::remove_all(local, ec);
    EXPECT_FALSE(ec) << ec.message();
    EXPECT_FALSE(fs::exists(local));
}
