/*
 * Checks the helpers that turn typed text into file names: replacing refused characters, splitting
 * and matching extensions, adding a default one, and converting between UTF-8 and paths. They are
 * called here on plain strings, so no test needs a file or a set order.
 */
#include <gtest/gtest.h>

#include "core/file_names.h"

using namespace qv;

TEST(FileNames, CleanFileNamePutsAHyphenForEachCharacterWindowsRefuses)
{
    EXPECT_EQ(CleanFileName("Year 5: Smith/Jones"), "Year 5- Smith-Jones");
    EXPECT_EQ(CleanFileName("a\\b*c?d\"e<f>g|h"), "a-b-c-d-e-f-g-h");
    // Bytes above 0x7F are left alone, so the two bytes of an accented letter stay together.
    EXPECT_EQ(CleanFileName("Zo\xC3\xAB's report.pdf"), "Zo\xC3\xAB's report.pdf");
    EXPECT_TRUE(IsCleanFileName("Zo\xC3\xAB's report.pdf"));
    EXPECT_FALSE(IsCleanFileName("a:b"));
    // Control characters too, a zero byte among them.
    EXPECT_EQ(CleanFileName(std::string("a\tb\nc\x01" "d\x7F" "e\0f", 11)), "a-b-c-d-e-f");
    EXPECT_FALSE(IsCleanFileName("Ann\rLee"));
}

TEST(FileNames, ExtensionsSplitAtSemicolonsIntoOnePattern)
{
    EXPECT_EQ(SplitExtensions("png;jpg"), (std::vector<std::string>{"png", "jpg"}));
    // Empty pieces between, before or after semicolons are dropped, as they would give a bare "*."
    // in the pattern.
    EXPECT_EQ(SplitExtensions(";pdf;;png;"), (std::vector<std::string>{"pdf", "png"}));
    EXPECT_TRUE(SplitExtensions("").empty());
    EXPECT_EQ(ExtensionPattern({"pdf", "png"}), "*.pdf;*.png");
    EXPECT_EQ(ExtensionPattern({"csv"}), "*.csv");
}

TEST(FileNames, TheDefaultExtensionIsAddedOnlyWhenTheNameLacksIt)
{
    struct Case {
        const char* typed;
        const char* saved;
    };
    const Case cases[] = {
        {"report", "report.pdf"},
        {"report.pdf", "report.pdf"},
        {"REPORT.PDF", "REPORT.PDF"},
        {"report.", "report.pdf"},
        {"Mr. Smith", "Mr. Smith.pdf"},
        {"notes.txt", "notes.txt.pdf"}, // the file is a PDF all the same
        {".pdf", ".pdf.pdf"},           // a dot file, not an extension
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithExtension(c.typed, "pdf"), c.saved) << c.typed;
    // With no default extension the name stays as typed, without a trailing dot.
    EXPECT_EQ(WithExtension("report", ""), "report");
    EXPECT_TRUE(HasExtension("photo.JPG", {"png", "jpg"}));
    EXPECT_FALSE(HasExtension("photo.jpgx", {"jpg"}));
}

TEST(FileNames, PathsKeepUtf8BothWays)
{
    std::string name = "Zo\xC3\xAB \xE2\x80\x93 Year 5.pdf";
    EXPECT_EQ(Utf8FromPath(PathFromUtf8(name)), name);
}
