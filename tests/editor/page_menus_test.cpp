// What the page's menus offer and the rules behind their items.
#include <gtest/gtest.h>

#include "editor/page_menus.h"
#include "editor/page_toolbar.h"
#include "editor/page_cache_key.h"

namespace {

using namespace qv::editor;

TEST(PageMenus, ClearFormattingTakesOffLowerCaseCodesOnly)
{
    EXPECT_EQ(WithoutFormatting("A [b]bold[/b] and [red]red[/red] word"), "A bold and red word");
    EXPECT_EQ(WithoutFormatting("[B]caps[/B] stay, [i][u]x[/u][/i]"), "[B]caps[/B] stay, x");
    // The search goes on from the place of each removal, so codes made by a
    // removal stay.
    EXPECT_EQ(WithoutFormatting("[[b]b]"), "[b]");
    // Colour and strike-through codes go as well, and an empty pair leaves nothing behind.
    EXPECT_EQ(WithoutFormatting("[pink][/pink][purple]p[/purple][s]s[/s][black]k[/black]"), "psk");
}

TEST(PageMenus, EachLineThatIsNotBlankBecomesAFavourite)
{
    // Spaces and tabs are trimmed at both ends first, so a line holding only spaces counts as
    // blank.
    EXPECT_EQ(FavouriteLines("  Works hard.  \n   \n\tReads well."),
        (std::vector<std::string>{"Works hard.", "Reads well."}));
    EXPECT_TRUE(FavouriteLines("\n \n").empty());
}

TEST(PageMenus, GradeScalesAsTheSubmenuListsThem)
{
    std::vector<qv::GradeScale> scales(4);
    // The leading semicolon is not part of the name the menu shows.
    scales[0] = {true, ";Effort", "A,B, C"};
    scales[1] = {false, "Off", "1,2"};   // not on: left out
    scales[2] = {true, "", "$%"};        // typed, no name
    scales[3] = {true, "Blank", "  "};   // no values: left out
    // The grades are split at commas and matched by the scale's place in the full list, not in the
    // menu: field 0 is "2", field 1 is empty and field 2 is "85". The second menu entry is scale
    // 2, so it reads "85".
    const std::vector<GradeMenuScale> menu = GradeMenuScales(scales, "2,,85,");
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[0].scale, 0);
    EXPECT_EQ(menu[0].name, "Effort");
    EXPECT_FALSE(menu[0].typed);
    EXPECT_EQ(menu[0].choices, (std::vector<std::string>{"A", "B", " C"})); // as written
    EXPECT_EQ(menu[0].value, "2");
    // A scale without a name is called by its place in the full list, counted from one, so index 2
    // gives "Grade 3" although it is second in the menu.
    EXPECT_EQ(menu[1].name, "Grade 3");
    EXPECT_TRUE(menu[1].typed);
    EXPECT_EQ(menu[1].value, "85");
    // A field past the end of the list reads as empty.
    EXPECT_EQ(GradeField("1,2", 5), "");
}

TEST(PageMenus, InsertsAndPronounModes)
{
    ASSERT_EQ(SymbolGroups().size(), 9u);
    EXPECT_EQ(SymbolGroups()[6].name, std::string("Currency"));
    EXPECT_EQ(Utf8Of(SymbolGroups()[6].codePoints.back()), "\xE2\x82\xAC"); // the euro sign
    // A two-byte character, next to the three-byte euro sign above.
    EXPECT_EQ(Utf8Of(0xE9), "\xC3\xA9");
    ASSERT_EQ(BulletNames().size(), 16u);
    // Items are indexed from zero but the codes count from one, so index 4 holds [smile,5].
    EXPECT_EQ(FaceItems()[4].label, "Smile - upset");
    EXPECT_EQ(FaceItems()[4].code, "[smile,5]");
    EXPECT_EQ(CrossItems()[1].code, "[cross,2]");
    EXPECT_EQ(Capitalised("purple"), "Purple");
    // The character after the bracket sets the mode: none is 0, "=" is 1 and "*" is 2.
    EXPECT_EQ(PronounMode("[he/she]"), 0);
    EXPECT_EQ(PronounMode("[=he/she]"), 1);
    EXPECT_EQ(PronounMode("[*He/She]"), 2);
    // The label names the form the switch would change to, not the present one, and the code's
    // capitals make no difference.
    EXPECT_EQ(PossessiveSwitchLabel("[his/her]"), "His/Hers (on its own: \"it is hers\")");
    EXPECT_EQ(PossessiveSwitchLabel("[HIS/HERS]"), "His/Her (before a noun: \"her book\")");
}

TEST(PageToolbar, ButtonsEnabledByWhatTheEditorHas)
{
    ToolbarState idle;                 // nothing written in, nothing to undo
    ToolbarState writing;
    writing.writing = writing.editedValid = true;
    writing.sectionLocked = false;
    writing.sectionExists = true;
    // This differs from the state above by the selection alone, so the cut and col buttons, which
    // change between the two, depend on it.
    ToolbarState selected = writing;
    selected.selection = true;
    struct Case {
        const char* id;
        bool idle, writing, selected;
    };
    const Case cases[] = {
        {"full", true, true, true},
        {"cut", false, false, true},
        {"col", false, false, true},
        {"paste", false, true, true},
        {"smaller", false, true, true},
        {"undo", false, false, false},
        {"fav", false, true, true},
        {"ai", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(ToolbarEnabled(c.id, idle), c.idle);
        EXPECT_EQ(ToolbarEnabled(c.id, writing), c.writing);
        EXPECT_EQ(ToolbarEnabled(c.id, selected), c.selected);
    }
    // Typing that is still open can be undone although none of the undo flags is set.
    ToolbarState typing = writing;
    typing.typingOpen = true;
    EXPECT_TRUE(ToolbarEnabled("undo", typing));
    ToolbarState older = idle; // undo steps of elsewhere, nothing in the edited section
    older.canUndo = true;
    EXPECT_TRUE(ToolbarEnabled("undo", older));
    // Once a section is being written in, only that section's own steps count, so the same canUndo
    // no longer enables the button.
    older.writing = older.editedValid = true;
    EXPECT_FALSE(ToolbarEnabled("undo", older));
    ToolbarState grid = writing;
    grid.aiAllowed = true;
    EXPECT_TRUE(ToolbarEnabled("ai", grid));
    // The grid turns off both ai, even where it is allowed, and fav, which was on for the same
    // writing state.
    grid.grid = true;
    EXPECT_FALSE(ToolbarEnabled("ai", grid));
    EXPECT_FALSE(ToolbarEnabled("fav", grid));
}

TEST(PageToolbar, UndoAndRedoSayWhatTheyTakeBackAndWhere)
{
    // In order: the section's name, its own next undo and redo, then the newest undo and redo of
    // the whole stacks.
    UndoLabels labels{"English", "Add statement", "Grade", "Mark finished", "Typing"};
    ToolbarState s;
    s.writing = s.editedValid = true;
    struct Case {
        const char* name;
        bool typing, canUndoIn, canRedoIn;
        const char* undo;
        const char* redo;
    };
    const Case cases[] = {
        {"typing", true, false, false, "Undo Typing in English (Ctrl+Z)", "Redo (Ctrl+Y)"},
        {"a step of its own", false, true, true, "Undo Add statement in English (Ctrl+Z)", "Redo Grade in English (Ctrl+Y)"},
        {"all undone", false, false, false, "Nothing more to undo in English", "Redo (Ctrl+Y)"},
    };
    // One state is reused for all cases, so each case sets all three flags and nothing carries
    // over from the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.typingOpen = c.typing;
        s.canUndoIn = c.canUndoIn;
        s.canRedoIn = c.canRedoIn;
        EXPECT_EQ(UndoTooltip(s, labels), c.undo);
        EXPECT_EQ(RedoTooltip(s, labels), c.redo);
    }
    ToolbarState none; // no section written in: the stacks' newest steps
    EXPECT_EQ(UndoTooltip(none, labels), "Undo Mark finished (Ctrl+Z)");
    EXPECT_EQ(RedoTooltip(none, labels), "Redo Typing (Ctrl+Y)");
    // While a group is open the tooltip names no step, although a label is there.
    none.groupOpen = true;
    EXPECT_EQ(UndoTooltip(none, labels), "Undo (Ctrl+Z)");
    EXPECT_EQ(RedoTooltip(none, {}), "Redo (Ctrl+Y)");
}

TEST(PageToolbar, TheTableOfButtons)
{
    const std::vector<ToolbarButton>& buttons = ToolbarButtons();
    ASSERT_EQ(buttons.size(), 20u);
    EXPECT_STREQ(buttons[0].tooltip, "Fit the page to the panel's width (and keep it fitted)");
    EXPECT_STREQ(buttons.back().icon, "favourite1");
    int separators = 0;
    for (const ToolbarButton& b : buttons)
        separators += std::string(b.id) == "|";
    EXPECT_EQ(separators, 4);
    EXPECT_EQ(ToolbarColours()[4].rgb, 0xF04080u);
}

TEST(PageCacheKey, ChangesWithWhatThePagesShow)
{
    std::vector<qv::Section> sections(2);
    sections[0].text = "Works hard.";
    const std::string key = PageCacheKey(1.0f, "sp|7|0|", sections);
    // The scale comes first in the key, written with six decimals.
    EXPECT_EQ(key.substr(0, 8), "1.000000");
    EXPECT_EQ(PageCacheKey(1.0f, "sp|7|0|", sections), key);
    // Four copies, each with one field changed: text, grade, scaler or state, spread over both
    // sections. A field left out of the key would let pages drawn before the change pass as
    // current.
    std::vector<std::vector<qv::Section>> changed(4, sections);
    changed[0][0].text = "Works hard!";
    changed[1][1].grade = "1,";
    changed[2][1].scaler = "10";
    changed[3][0].state = qv::SectionState::Finished;
    for (size_t i = 0; i < 4; i++) {
        EXPECT_NE(PageCacheKey(1.0f, "sp|7|0|", changed[i]), key) << i;
    }
    EXPECT_NE(PageCacheKey(1.25f, "sp|7|0|", sections), key);
    EXPECT_NE(PageCacheKey(1.0f, "p|7|0|", sections), key);
}

} // namespace
