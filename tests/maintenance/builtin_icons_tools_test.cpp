// The built-in icons as other programs read them: pngcheck and Pillow.
#include <gtest/gtest.h>

#include <filesystem>

#include "maintenance/icons.h"
#include "tests/support/child_process.h"
#include "tests/support/support.h"

namespace qv {
namespace {

// Writes every built-in picture out as a file, then has two separate programs judge the whole
// folder.
TEST(BuiltinIcons, EveryPicturePassesPngcheckAndReadsInPillowAs64By64RgbaWithInk)
{
#ifdef _WIN32
    GTEST_SKIP() << "pngcheck and Pillow run on Linux";
#else
    if (!std::filesystem::exists("/usr/bin/pngcheck"))
        GTEST_SKIP() << "pngcheck (scripts/setup installs it)";
    test::TempFolder folder("qv_builtin_icons");
    std::vector<std::string> check = {"/usr/bin/pngcheck", "-q"};
    for (size_t i = 0; i < icons::kBuiltinIconCount; i++) {
        const icons::BuiltinIcon& icon = icons::kBuiltinIcons[i];
        std::filesystem::path file = folder / (std::string(icon.name) + ".png");
        // The length is passed because picture data can hold zero bytes, at which a plain C string
        // would end.
        ASSERT_TRUE(test::WriteWholeFile(file, std::string(reinterpret_cast<const char*>(icon.picture), icon.size)));
        // The paths are gathered so that one run of pngcheck covers them all.
        check.push_back(file.string());
    }
    std::string out;
    EXPECT_EQ(test::RunProgram(check, out), 0) << out; // -q: only the bad ones are named
    EXPECT_EQ(out, "");

    ASSERT_EQ(test::RunProgram({"/usr/bin/python3", QV_SOURCE_DIR "/tests/maintenance/check_icons.py", folder.Utf8()},
                  out),
        0);
    // The script must have read 167 pictures, so this number has to change whenever an icon is
    // added or removed.
    EXPECT_EQ(out, "read 167\n");
#endif
}

} // namespace
} // namespace qv
