/*
 * Covers the cleaning of names, the merging of key=value settings text and the entries a new
 * layout starts with. Merged text is read back through ReadSettingsText, so both sides must agree
 * on keys and line ends.
 */
#include <gtest/gtest.h>

#include "layout/layout_text.h"
#include "layout/new_layout.h"
#include "layout/page_settings.h"

using namespace qv::layout;

TEST(LayoutText, CleanNameKeepsWhatAFileNameCanHold)
{
    EXPECT_EQ(CleanName("  KS2: Summer/Autumn_2027 (final)*  "), "KS2 Summer/Autumn_2027 final");
    // Each accented letter is two bytes in UTF-8 and both go, so no broken character is left
    // behind.
    EXPECT_EQ(CleanName("Caf\xC3\xA9 r\xC3\xA9sum\xC3\xA9"), "Caf rsum");
    EXPECT_EQ(CleanName("..."), "");
    EXPECT_EQ(CleanName("a-b"), "a-b");
}

TEST(LayoutText, MergeVariablesReplacesKeysInPlaceAndAppendsNewOnes)
{
    const std::string vars = "smtpserver=old.example\r\n\r\nSMTPPort = 25\nother=kept\r\nsmtpport=26";
    const std::string merged = qv::MergeVariables(vars, {{"smtpport", "587"}, {"smtpssl", "1"}, {"smtpserver", "a=b"}});
    // Keys match without regard to case or spaces, and the line is rewritten with the new key. The
    // blank line and the second smtpport go, smtpssl is appended as it was not there, and no line
    // end follows the last line.
    EXPECT_EQ(merged, "smtpserver=a=b\r\nsmtpport=587\r\nother=kept\r\nsmtpssl=1");
    // What was merged reads back: the later duplicate of a key can't win.
    EXPECT_EQ(qv::page::ReadSettingsText(merged).at("smtpport"), "587");
    EXPECT_EQ(qv::MergeVariables("", {{"a", "1"}}), "a=1");
    EXPECT_EQ(qv::MergeVariables("a=1", {}), "a=1");
}

TEST(LayoutText, MergeVariablesKeepsAValueOnItsOwnLine)
{
    // A line break in a value can't add a setting of its own.
    const std::string merged = qv::MergeVariables("x=1", {{"smtpfrom", "me\r\nsmtpserver=evil"}});
    // CR and LF each become a space, hence the two spaces.
    EXPECT_EQ(merged, "x=1\r\nsmtpfrom=me  smtpserver=evil");
    EXPECT_EQ(qv::page::ReadSettingsText(merged).count("smtpserver"), 0u);
}

TEST(LayoutText, NewLayoutsStartWithAFrontPageAndOnePage)
{
    EXPECT_EQ(FormatDefinition(NewNormalLayout()), "1F,1:B");
    std::vector<Entry> entries = NewAdvancedLayout();
    std::vector<std::string> kinds;
    for (const Entry& e : entries)
        kinds.push_back(e.Code());
    // The check below relies on this order: it takes entry 1, the "11", as the surface.
    EXPECT_EQ(kinds, (std::vector<std::string>{"1", "11", "2", "8", "1", "2"}));
    qv::page::Part surface;
    ASSERT_TRUE(EntryToPart(entries[1], surface));
    EXPECT_EQ(surface.height, 2500);
    EXPECT_EQ(surface.text, FrontPageTemplates().front());
}
