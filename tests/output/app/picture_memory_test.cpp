// Pictures far larger than their files, loaded into the signature tidying
// window by a copy of this test program whose address space is capped
// (setrlimit): a 14000 x 14000 PNG of 220 KB, a scanned PDF of the same and
// a 16382 x 12000 WebP of a few dozen bytes are refused from their headers, a picture at the limit that memory can't
// hold is said in a sentence and leaves the window's picture as it was, and
// one that fits opens. Linux only: Windows has no address-space cap.
#ifndef _WIN32
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/app.h"
#include "core/decode_picture.h"
#include "core/out_of_memory.h"
#include "tests/support/child_process.h"
#include "tests/support/large_pictures.h"
#include "tests/support/sanitizer.h"
#include "tests/support/support.h"

namespace {

// What the child is to do, from the parent: the picture, the memory it may
// take beyond what it has already, and a small picture to load first.
const char* const kPictureVariable = "QV_PICTURE_MEMORY_FILE";
const char* const kBudgetVariable = "QV_PICTURE_MEMORY_MB";
const char* const kFirstVariable = "QV_PICTURE_MEMORY_FIRST";

// The address space this process has mapped.
long long MappedBytes()
{
    long long pages = 0;
    std::ifstream statm("/proc/self/statm");
    statm >> pages;
    return pages * sysconf(_SC_PAGESIZE);
}

struct Outcome {
    int exitCode = -1;
    std::string line; // "imported" or the error text, and whether the first picture stayed
    std::string output;
};

Outcome RunChild(const std::filesystem::path& picture, int budgetMb, const std::filesystem::path& first = {})
{
    qv::test::ScopedEnv file(kPictureVariable, picture.string().c_str());
    qv::test::ScopedEnv budget(kBudgetVariable, std::to_string(budgetMb).c_str());
    qv::test::ScopedEnv before(kFirstVariable, first.string().c_str());
    Outcome o;
    o.exitCode = qv::test::RunProgram({"/proc/self/exe", "--gtest_filter=PictureMemory.Child"}, o.output);
    const size_t at = o.output.find("RESULT ");
    if (at != std::string::npos)
        o.line = o.output.substr(at + 7, o.output.find('\n', at) - at - 7);
    return o;
}

} // namespace

// The child's part: only runs when the parent starts it.
TEST(PictureMemory, Child)
{
    const char* path = std::getenv(kPictureVariable);
    const char* budget = std::getenv(kBudgetVariable);
    if (!path || !budget || !*path)
        GTEST_SKIP() << "run by PictureMemory.HugePicturesAreRefusedAndMemoryRunningOutIsSaid";
    qv::App app;
    app.OpenSignatureTidy(0, 7, "Signature - Ann");
    const char* first = std::getenv(kFirstVariable);
    if (first && *first) {
        ASSERT_TRUE(app.ImportPictureFile(first)) << app.signatureTidy.error;
    }
    const std::vector<uint8_t> before = app.signatureTidy.working.pixels;
    const rlimit cap{rlim_t(MappedBytes() + std::atoll(budget) * 1024 * 1024), RLIM_INFINITY};
    ASSERT_EQ(setrlimit(RLIMIT_AS, &cap), 0);
    const bool imported = app.ImportPictureFile(path);
    std::printf("RESULT %s|%s\n", imported ? "imported" : app.signatureTidy.error.c_str(),
        app.signatureTidy.working.pixels == before ? "kept" : "changed");
    std::fflush(stdout);
}

TEST(PictureMemory, HugePicturesAreRefusedAndMemoryRunningOutIsSaid)
{
    if (qv::test::kSanitizerAllocator)
        GTEST_SKIP() << "AddressSanitizer's shadow memory takes no address-space cap";
    qv::test::TempFolder folder{"qv_picture_memory"};
    ASSERT_TRUE(qv::test::WriteWholeFile(folder / "huge.png", qv::test::WhitePng(14000, 14000)));
    ASSERT_TRUE(qv::test::WriteWholeFile(folder / "huge.pdf", qv::test::WhiteScanPdf(14000, 14000)));
    ASSERT_TRUE(qv::test::WriteWholeFile(folder / "huge.webp", qv::test::WhiteWebp(16382, 12000)));
    ASSERT_TRUE(qv::test::WriteWholeFile(folder / "limit.png", qv::test::WhitePng(10000, 10000)));
    ASSERT_TRUE(qv::test::WriteWholeFile(folder / "small.png", qv::test::WhitePng(300, 200)));
    const std::string tooLarge = qv::render::RefusalText({14000, 14000, false});
    ASSERT_NE(tooLarge.find("too large"), std::string::npos);
    struct Case {
        const char* picture;
        int budgetMb;
        std::string line;
    } cases[] = {
        {"huge.png", 1024, tooLarge + "|kept"},
        {"huge.pdf", 1024, tooLarge + "|kept"},
        {"huge.webp", 1024, qv::render::RefusalText({16382, 12000, false}) + "|kept"},
        // 400 MB of pixels at the limit: in a sentence where they don't fit,
        // the picture before still there.
        {"limit.png", 200, std::string(qv::kOutOfMemoryText) + "|kept"},
        {"limit.png", 1024, "imported|changed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " in " + std::to_string(c.budgetMb) + " MB");
        const Outcome o = RunChild(folder / c.picture, c.budgetMb, folder / "small.png");
        EXPECT_EQ(o.exitCode, 0) << o.output;
        EXPECT_EQ(o.line, c.line) << o.output;
    }
}
#endif
