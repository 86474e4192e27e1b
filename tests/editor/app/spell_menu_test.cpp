// The spelling menu of a right click on the page: suggestions for a misspelt
// word, a quick-replace word's group, adding a word, and a choice written
// only where its word still is.
#include <gtest/gtest.h>

#include "editor/word_lists.h"
#include "tests/editor/app/page_fixture.h"
#include "tests/support/support.h"
#include "tests/support/ui_input.h"

namespace qv {
namespace {

class SpellMenu : public test::PageFixture {
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        menus = true;
        spelling::LoadWordList(app.dictionary, test::FileText(test::FixturePath("dictionaries/English.TXT")));
        app.dictionary.words.insert("good");
    }
    static std::string Popup() { return test::PopupWindowName(test::ItemId("Page", {"SpellMenu"})); }
    void RightClick(ImVec2 at) { Click(at, false, 1); }
    // The menu's choice of that index.
    void Choose(int index, const std::string& label)
    {
        ASSERT_TRUE(test::WindowShown(Popup()));
        test::PressItem(test::ItemId(Popup(), {index, std::string_view(label)}));
        Frames(3);
    }
};

TEST_F(SpellMenu, ARightClickOnAMisspeltWordOffersSuggestionsAndTheChoiceIsOneSpellingStep)
{
    app.settings.spelling = false; // the red marks off: the menu is still there
    Text() = "this wrok shows care";
    Frame();
    RightClick(PointOf(6));
    ASSERT_TRUE(test::WindowShown(Popup()));
    EXPECT_FALSE(test::WindowShown(test::PopupWindowName(test::ItemId("Page", {"EditMenu"}))));
    EXPECT_EQ(app.spellMenu.word, "wrok");
    EXPECT_FALSE(app.spellMenu.alternatives);
    ASSERT_FALSE(app.spellMenu.choices.empty());
    EXPECT_EQ(app.spellMenu.choices[0], "work");
    EXPECT_TRUE(app.pageEditor.writing);
    EXPECT_EQ(Caret(), 9u) << "the caret at the word's end";

    const size_t steps = Steps();
    Choose(0, "work");
    EXPECT_EQ(Text(), "this work shows care");
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(LastStep(), "Spelling");
    EXPECT_EQ(Caret(), 9u);
    EXPECT_FALSE(test::WindowShown(Popup()));
}

TEST_F(SpellMenu, AChoiceWhoseWordChangedMeanwhileWritesNothing)
{
    Text() = "this wrok shows care";
    Frame();
    RightClick(PointOf(6));
    ASSERT_TRUE(app.pageEditor.writing);
    Text() = "a wrok"; // the word moved: its remembered bytes now hold something else
    const size_t steps = Steps();
    app.ApplySpellChoice("work");
    EXPECT_EQ(Text(), "a wrok");
    EXPECT_EQ(Steps(), steps);
    Text() = "this";   // shorter than the word's end
    app.ApplySpellChoice("work");
    EXPECT_EQ(Text(), "this");
}

TEST_F(SpellMenu, GoodListsItsGroupWithQuickReplaceOnAndNothingOpensWithItOff)
{
    const std::string text = "good";
    app.settings.quick_replace = true;
    ASSERT_TRUE(app.PrepareSpellMenu(text, 0, 4));
    EXPECT_TRUE(app.spellMenu.alternatives);
    const std::vector<std::string> others = {"extraordinary", "amazing", "excellent", "exceptional", "exemplary",
        "outstanding", "satisfactory", "okay", "reasonable", "average", "appalling", "awful", "disappointing",
        "poor", "unexceptional", "unremarkable", "ordinary", "unsual"};
    EXPECT_EQ(app.spellMenu.choices, others);

    app.spellMenu = {};
    app.settings.quick_replace = false;
    EXPECT_FALSE(app.PrepareSpellMenu(text, 0, 4)) << "a known word gets no spelling menu";
    EXPECT_FALSE(app.spellMenu.open);
    EXPECT_FALSE(app.PrepareSpellMenu(text, 2, 2)) << "no word at all";

    // The page: the group's menu says what it replaces.
    app.settings.quick_replace = true;
    Text() = "good work";
    Frame();
    RightClick(PointOf(1));
    ASSERT_TRUE(test::WindowShown(Popup()));
    Choose(2, "excellent");
    EXPECT_EQ(Text(), "excellent work");
}

TEST_F(SpellMenu, AWordWithoutSuggestionsCanBeAddedAndAnEmptyDictionaryOffersNothing)
{
    Text() = "this Zyxwq";
    Frame();
    RightClick(PointOf(6));
    ASSERT_TRUE(test::WindowShown(Popup()));
    EXPECT_TRUE(app.spellMenu.choices.empty());
    test::PressItem(test::ItemId(Popup(), {"Add \"Zyxwq\" to your words"}));
    Frames(3);
    EXPECT_EQ(app.ownWords.words.count("Zyxwq"), 1u);
    EXPECT_EQ(app.statusText, "\"Zyxwq\" added to your words.");
    EXPECT_FALSE(test::WindowShown(Popup()));
    EXPECT_EQ(Text(), "this Zyxwq");

    // Known now: a right click on it opens the edit menu.
    RightClick(PointOf(6));
    EXPECT_FALSE(test::WindowShown(Popup()));
    EXPECT_TRUE(test::WindowShown(test::PopupWindowName(test::ItemId("Page", {"EditMenu"}))));

    app.dictionary = {};
    EXPECT_FALSE(app.PrepareSpellMenu("wrok", 0, 4));
}

} // namespace
} // namespace qv
