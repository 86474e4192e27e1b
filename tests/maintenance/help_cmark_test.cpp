// The built-in help pages as cmark-gfm, an independent Markdown reader,
// reads them: the same blocks, in the same order, with the same texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "maintenance/help_pages.h"
#include "tests/support/child_process.h"
#include "tests/support/support.h"

namespace qv::help {
namespace {

#ifndef _WIN32
// Writes the built-in pages to a temporary folder, lets a Python script read them and compares its
// output with the blocks from ParsePage, line by line. This function gives a block the one-line
// form the script prints, so a change to the wording here needs the same change in
// cmark_blocks.py. Where cmark-gfm cannot run or is not installed, the test is skipped.
std::string Line(const Block& b)
{
    switch (b.kind) {
    case Block::Heading: return "heading " + std::to_string(b.level) + " " + SpanText(b.spans);
    case Block::Paragraph: return "paragraph " + SpanText(b.spans);
    // The 0 stands where an ordered item has its number. The nesting level is not written, so this
    // test does not compare it.
    case Block::Bullet: return "item bullet 0 " + SpanText(b.spans);
    case Block::Numbered: return "item ordered " + std::to_string(b.number) + " " + SpanText(b.spans);
    case Block::Quote: return "quote " + SpanText(b.spans);
    case Block::Rule: return "rule";
    case Block::Code: {
        std::string text = b.text;
        // Line breaks at the end of a code block are dropped, so a difference in their number does
        // not count.
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        std::string escaped;
        // A code block has to stay on one line, because the comparison goes by lines.
        for (char c : text)
            escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
        return "code " + escaped;
    }
    case Block::TableRow: {
        std::string row = b.header ? "row header " : "row ";
        for (size_t i = 0; i < b.cells.size(); i++)
            row += (i ? "|" : "") + SpanText(b.cells[i]);
        return row;
    }
    }
    return "unknown";
}
#endif

TEST(HelpCmark, EveryBuiltInPageReadsTheSameInCmarkGfm)
{
#ifdef _WIN32
    GTEST_SKIP() << "cmark-gfm runs on Linux";
#else
    if (!std::filesystem::exists("/usr/bin/cmark-gfm"))
        GTEST_SKIP() << "cmark-gfm (scripts/setup installs it)";
    test::TempFolder folder("qv_help_cmark");
    std::vector<std::string> args = {"/usr/bin/python3", QV_SOURCE_DIR "/tests/maintenance/cmark_blocks.py"};
    std::string ours;
    for (size_t i = 0; i < kSourceCount; i++) {
        std::filesystem::path file = folder / (std::string(kSources[i].id) + ".md");
        ASSERT_TRUE(test::WriteWholeFile(file, kSources[i].text));
        // The files are passed in the order in which our own lines are built, and the FILE lines
        // keep the two in step.
        args.push_back(file.string());
        ours += "FILE " + std::string(kSources[i].id) + "\n";
        for (const Block& b : ParsePage(kSources[i].id, kSources[i].text).blocks)
            ours += Line(b) + "\n";
    }
    std::string theirs;
    ASSERT_EQ(test::RunProgram(args, theirs), 0) << theirs;
    std::istringstream a(ours), b(theirs);
    std::string mine, cmark;
    int line = 0;
    // The loop ends with the shorter of the two texts, so blocks left over on one side show up
    // only in the comparison of sizes after it.
    while (std::getline(a, mine) && std::getline(b, cmark)) {
        line++;
        ASSERT_EQ(mine, cmark) << "block line " << line;
    }
    EXPECT_EQ(ours.size(), theirs.size()) << "the same number of blocks";
#endif
}

} // namespace
} // namespace qv::help
