// The Spellchecker on the demonstration class: the order it searches pupils
// and sections in, what Check, Change, Skip and Add to my words do, the own
// words list, and the window with no dictionary.
#include <gtest/gtest.h>

#include <cstdio>

#include "editor/word_lists.h"
#include "platform/folders.h"
#include "tests/editor/app/page_fixture.h"
#include "tests/support/support.h"
#include "tests/support/ui_input.h"

namespace qv {
namespace {

// Runs the Spellchecker over demonstration pupils whose non-grid texts are blanked first, so a
// search can find only what the test has written. Some tests call FindNextMisspelling directly,
// where true starts from the top and false goes on from the selection; others open the window and
// press its buttons. A find selects the word on the page, which moves the pupil, section and
// typing range that Found reads back. Change, Skip and the next search all work from that
// selection, so the order of the calls matters. Later tests cover the teacher's own words and
// their file.
class Spellchecker : public test::PageFixture {
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        spelling::LoadWordList(app.dictionary, test::FileText(test::FixturePath("dictionaries/English.TXT")));
        // Only the words each test writes.
        for (size_t r = 0; r < app.view.rows.size(); r++)
            for (size_t s = 0; s < app.view.rows[r].sections.size(); s++)
                if (!app.view.IsGridSection(int(r), int(s)))
                    app.view.rows[r].sections[s].text.clear();
        // Taken after the texts are cleared; tests index pupils through this list, because the
        // listed order need not be the row order.
        order = app.PupilOrder();
        // Tests reach order[3] and written[3], so fewer than four would index past the end; a
        // fatal failure in SetUp also keeps the test body from running.
        ASSERT_GE(order.size(), 4u);
        for (int s = 0; s < int(app.view.rows[0].sections.size()); s++)
            if (app.HasSection(0, s) && !app.view.IsGridSection(0, s))
                written.push_back(s);
        ASSERT_GE(written.size(), 4u);
        spellchecker = true;
    }
    std::string& At(int row, int s) { return app.view.rows[size_t(row)].sections[size_t(s)].text; }
    // The found word's place: pupil row, section, begin.
    std::tuple<int, int, int> Found() const { return {app.pupil, app.section, app.typing.anchor}; }
    // The flag only asks for the window, so frames must be drawn before it can be looked up or
    // pressed.
    void Open()
    {
        app.spellchecker.open = true;
        Frames(2);
        ASSERT_TRUE(test::WindowShown("Spellchecker"));
    }
    // The same label gives another ID in another window, so the child must be named: Check and
    // Download now sit in the window itself, Skip, Change and Add in "##check", Delete in "##own".
    // A failed assertion here returns from Press alone, and the test goes on.
    void Press(std::initializer_list<test::IdPart> path, const char* child = nullptr)
    {
        const std::string window = child ? test::ChildWindowName("Spellchecker", child) : "Spellchecker";
        ASSERT_FALSE(window.empty()) << child;
        test::PressItem(test::ItemId(window, path));
        Frames(3);
    }

    std::vector<int> order;   // pupil rows as listed
    std::vector<int> written; // pupil 0's written sections
};

TEST_F(Spellchecker, ThisPupilGoesOnFromTheSelectionAndOnlyCheckStartsAtTheTop)
{
    const int a = written[0], c = written[2], d = written[3];
    At(0, a) = "wrok";
    At(0, c) = "wrok this wrok";
    At(0, d) = "hte";
    app.pupil = 0;
    // Offset 6 is inside "this" (bytes 5 to 9), so the first "wrok" is already behind and the next
    // find is the one at 10 to 14.
    editor::StartEditing(app, c, 6);
    app.spellchecker.scope = 1;

    ASSERT_TRUE(app.FindNextMisspelling(false));
    EXPECT_EQ(Found(), std::make_tuple(0, c, 10));
    EXPECT_EQ(app.typing.caret, 14);
    EXPECT_TRUE(app.pageEditor.writing);
    EXPECT_EQ(app.pageScrollToSection, c);
    EXPECT_EQ(app.spellchecker.word, "wrok");
    // A find with suggestions chooses the first at once and copies it into the change field, so
    // Change works without a choice being made.
    EXPECT_EQ(app.spellchecker.chosen, 0);
    EXPECT_EQ(std::string(app.spellchecker.changeTo.data()), app.spellchecker.suggestions[0]);
    ASSERT_TRUE(app.FindNextMisspelling(false));
    EXPECT_EQ(Found(), std::make_tuple(0, d, 0));
    // Section a still holds "wrok", but a search that goes on within one pupil doesn't wrap;
    // failing also clears the last word and its suggestions.
    EXPECT_FALSE(app.FindNextMisspelling(false)) << "the sections before are left to Check";
    EXPECT_TRUE(app.spellchecker.word.empty());
    EXPECT_TRUE(app.spellchecker.suggestions.empty());

    // Starting at the top ignores the selection in d and finds the word in a.
    ASSERT_TRUE(app.FindNextMisspelling(true));
    EXPECT_EQ(Found(), std::make_tuple(0, a, 0));

    app.spellchecker.scope = 0; // this section alone
    editor::StartEditing(app, d, 0);
    ASSERT_TRUE(app.FindNextMisspelling(true));
    EXPECT_EQ(Found(), std::make_tuple(0, d, 0));
    EXPECT_FALSE(app.FindNextMisspelling(false));
}

TEST_F(Spellchecker, AllListedPupilsGoesOnToTheLastAndWrapsToTheFirst)
{
    const int s = written[0];
    At(order[0], s) = "this wrok";
    At(order[3], s) = "hte";
    // Starts at the third listed pupil, with one mistake ahead at order[3] and one behind at
    // order[0], so reaching both needs the wrap.
    app.SelectPupil(order[2]);
    app.section = s;
    app.spellchecker.scope = 1;
    EXPECT_FALSE(app.FindNextMisspelling(false)) << "this pupil alone has none";

    app.spellchecker.scope = 2;
    ASSERT_TRUE(app.FindNextMisspelling(false));
    EXPECT_EQ(Found(), std::make_tuple(order[3], s, 0));
    ASSERT_TRUE(app.FindNextMisspelling(false));
    EXPECT_EQ(Found(), std::make_tuple(order[0], s, 5));
}

TEST_F(Spellchecker, SkipLastsTheRunChangeIsOneSpellingStepAndGridsAreNeverSearched)
{
    const int s = written[0], t = written[1];
    At(order[0], s) = "wrok";
    At(order[0], t) = "hte work";
    At(order[1], s) = "has wrok";
    for (int g = 0; g < int(app.view.rows[size_t(order[1])].sections.size()); g++)
        if (app.view.IsGridSection(order[1], g))
            At(order[1], g) = "wrok hte zzyzx"; // a grid's text: never searched
    app.SelectPupil(order[0]);
    Open();
    app.spellchecker.scope = 2;

    // Check starts at the top of the listed pupils; from here each button both acts on the found
    // word and searches on.
    Press({"Check"});
    EXPECT_EQ(Found(), std::make_tuple(order[0], s, 0));
    EXPECT_EQ(app.spellchecker.word, "wrok");
    Press({"Skip"}, "##check");
    EXPECT_EQ(Found(), std::make_tuple(order[0], t, 0)) << "the other wrok is passed over";
    EXPECT_EQ(app.spellchecker.word, "hte");
    EXPECT_EQ(std::string(app.spellchecker.changeTo.data()), "the");

    const size_t steps = Steps();
    // Replaces the three bytes of "hte" and searches on. What is left is the skipped "wrok" of two
    // pupils and the grid text, so the search ends with "No more".
    Press({"Change"}, "##check");
    EXPECT_EQ(At(order[0], t), "the work");
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(LastStep(), "Spelling");
    EXPECT_TRUE(app.spellchecker.word.empty());
    EXPECT_EQ(app.statusText, "No more spelling mistakes.");

    // Cleared so that the next message can only come from this Check, which words a search from
    // the top differently from one that went on.
    app.statusText.clear();
    Press({"Check"});
    EXPECT_EQ(app.statusText, "No spelling mistakes found.") << "skipped words stay skipped";
    EXPECT_EQ(At(order[0], s), "wrok");
}

TEST_F(Spellchecker, ChangeWritesOnlyWhereTheWordWasFoundWhileItIsStillThere)
{
    const int s = written[0], t = written[1];
    At(0, s) = "this wrok";
    At(0, t) = "hte";
    app.pupil = 0;
    Open();
    Press({"Check"});
    ASSERT_EQ(Found(), std::make_tuple(0, s, 5));

    // The find covered bytes 5 to 9, but the text is now 4 bytes long, so Change has to test the
    // range against the length before comparing. It writes nothing and adds no step, yet still
    // moves on to t.
    At(0, s) = "wrok"; // changed under the Spellchecker: the found bytes are gone
    const size_t steps = Steps();
    Press({"Change"}, "##check");
    EXPECT_EQ(At(0, s), "wrok");
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(Found(), std::make_tuple(0, t, 0)) << "the search goes on";

    // With no section written in, Change does nothing at all.
    app.StopEditing();
    // Unlike the changed text above, this doesn't search on either: the found word stays "hte".
    Press({"Change"}, "##check");
    EXPECT_EQ(At(0, t), "hte");
    EXPECT_EQ(app.spellchecker.word, "hte");
}

TEST_F(Spellchecker, AWordWithoutSuggestionsIsItsOwnChangeCutAtACharacter)
{
    // 126 letters, then a two-byte one across the field's last byte.
    const std::string word = std::string(126, 'X') + "\xC3\x89" + "XX";
    At(0, written[0]) = word;
    app.pupil = 0;
    app.spellchecker.scope = 1;
    ASSERT_TRUE(app.FindNextMisspelling(true));
    // The word is kept whole at 130 bytes; only the copy in the change field is cut.
    EXPECT_EQ(app.spellchecker.word, word);
    EXPECT_TRUE(app.spellchecker.suggestions.empty());
    EXPECT_EQ(app.spellchecker.chosen, -1);
    // The two-byte character starts at offset 126 and only its first byte would fit, so both are
    // dropped and the field stays valid UTF-8.
    EXPECT_EQ(std::string(app.spellchecker.changeTo.data()), std::string(126, 'X'));
}

TEST_F(Spellchecker, AddAndDeleteKeepTheDemonstrationTeachersWordsFile)
{
    At(0, written[0]) = "Zoya has hte";
    app.pupil = 0;
    Open();
    Press({"Check"});
    ASSERT_EQ(app.spellchecker.word, "Zoya");
    Press({"Add to my words"}, "##check");
    EXPECT_EQ(app.spellchecker.word, "hte");
    EXPECT_EQ(app.statusText, "\"Zoya\" added to your words.");
    // The command trims the spaces round the word before storing it.
    ASSERT_TRUE(app.RunCommand("spelling.add_word", {{"word", "  Anwen "}}).ok);
    const std::filesystem::path file = platform::SettingsFolder() / "spelling" / "demo.txt";
    // Zoya was added first but Anwen comes first in the file; a carriage return separates the
    // words and none follows the last.
    EXPECT_EQ(test::FileText(file), "Anwen\rZoya");

    const std::string own = test::ChildWindowName("Spellchecker", "##own");
    char id[16];
    std::snprintf(id, sizeof id, "%08X", test::ItemId(own, {"##ownwords"}));
    const std::string list = own + "/" + id; // a list box's child is named by its id alone
    ASSERT_TRUE(test::WindowShown(list)) << list;
    test::PressItem(test::ItemId(list, {"Zoya"}));
    Frames(3);
    EXPECT_EQ(app.spellchecker.ownSelected, "Zoya");
    // Deleting takes the word from memory and from the file at once, and clears the selection so
    // it can't name a word that is gone.
    Press({"Delete"}, "##own");
    EXPECT_EQ(app.ownWords.words.count("Zoya"), 0u);
    EXPECT_TRUE(app.spellchecker.ownSelected.empty());
    EXPECT_EQ(test::FileText(file), "Anwen");

    // Read back as the next sign-in would.
    app.ownWords = {};
    // The list in memory was emptied just before, so Anwen can only have come from the file.
    app.LoadOwnWords();
    EXPECT_EQ(app.ownWords.words.count("Anwen"), 1u);
}

TEST_F(Spellchecker, AddingAWordSaysWhyItWasNot)
{
    // Three spaces are trimmed to nothing, so they get the same answer as no word.
    const std::pair<const char*, const char*> refused[] = {
        {"   ", "Give the word to add."},
        {"#hash", "A word can't start with #."},
    };
    for (const auto& [word, why] : refused) {
        const cmd::Result r = app.RunCommand("spelling.add_word", {{"word", word}});
        EXPECT_FALSE(r.ok) << word;
        EXPECT_EQ(r.text, why) << word;
    }
    ASSERT_TRUE(app.RunCommand("spelling.add_word", {{"word", "colour"}}).ok);
    // Trimming comes before the comparison, so the leading space doesn't make this a new word.
    const cmd::Result again = app.RunCommand("spelling.add_word", {{"word", " colour"}});
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.text, "\"colour\" is already in your words.");
    EXPECT_TRUE(app.RunCommand("spelling.add_word", {{"word", "Colour"}}).ok) << "letter case counts";
    EXPECT_EQ(app.ownWords.words.size(), 2u);
}

TEST_F(Spellchecker, WithNoDictionaryTheWindowOffersTheDownloadAndNoCheck)
{
    // Points the download at this machine for the length of the test, and must be set before the
    // button is pressed.
    test::ScopedEnv nowhere("QV_DICTIONARIES_URL", "http://127.0.0.1:9/");
    app.dictionary = {};
    At(0, written[0]) = "wrok";
    app.pupil = 0;
    Open();
    Press({"Check"});
    EXPECT_EQ(app.statusText, "") << "there is no Check to press";
    // With no words to compare against, "wrok" isn't reported: an empty dictionary means no
    // search, not that every word is wrong.
    EXPECT_FALSE(app.FindNextMisspelling(true));
    Press({"Download now"});
    // Tells only that the download was asked for, not that a dictionary arrived.
    EXPECT_TRUE(app.dictionariesAsked);
}

} // namespace
} // namespace qv
