// What the Banks and Statements panes list: searching the banks, the tabs
// shown under Curriculum and General, and the level buttons.
#include <gtest/gtest.h>

#include "editor/bank_lists.h"
#include "school/demo_school.h"

using namespace qv;
using qv::editor::SearchBanks;

namespace {

// Searches the demonstration banks and checks the small rules that decide which tabs and level
// buttons are shown. DemoBanks parses each text and names the bank from its file name, since the
// search asks its filter about banks by name. The tab and level tests parse short banks of their
// own instead.
std::vector<banks::Bank> DemoBanks()
{
    std::vector<banks::Bank> list;
    for (const auto& [name, text] : MakeDemoBanks()) {
        banks::Bank bank;
        banks::ParseBank(text, bank);
        banks::NameFromFile(name, bank);
        list.push_back(bank);
    }
    return list;
}

// The filter that offers every bank, whatever its name.
const auto kEvery = [](const std::string&) { return true; };

} // namespace

TEST(BankSearch, FindsStatementsOfTheDemonstrationBanksWithoutCase)
{
    std::vector<banks::Bank> list = DemoBanks();
    // Capitals in the search find small letters in the statement; the result keeps the statement's
    // own case.
    EXPECT_EQ(SearchBanks(list, "PHONICS", kEvery),
        std::vector<std::string>{"[He/She] is beginning to use phonics to read unfamiliar words."});
    // The whole text is one piece, headings aren't searched, and results
    // come sorted by bytes.
    EXPECT_TRUE(SearchBanks(list, "phonics words", kEvery).empty());
    EXPECT_TRUE(SearchBanks(list, "Attitude to learning", kEvery).empty());
    // Brackets and slash are matched as plain text, not as a pattern.
    EXPECT_EQ(SearchBanks(list, "[HIS/her]", kEvery),
        (std::vector<std::string>{"[He/She] explains [his/her] reasoning clearly.",
            "[He/She] is growing in confidence when sharing [his/her] ideas.",
            "[He/She] organises [his/her] writing into paragraphs."}));
    // A match may end inside a word: "table" finds "tables". The leading star stays in the result.
    EXPECT_EQ(SearchBanks(list, "table", kEvery), std::vector<std::string>{"*Practise recording results in tables"});
    // An empty search lists nothing rather than everything.
    EXPECT_TRUE(SearchBanks(list, "", kEvery).empty());
}

TEST(BankSearch, KeepsOneOfEachTextAndOnlyTheBanksOffered)
{
    std::vector<banks::Bank> list = DemoBanks();
    list.push_back(list[1]); // a second English with the same statements
    std::vector<std::string> found = SearchBanks(list, "punctuation", kEvery);
    // Each statement stands in two banks but is listed once; "*" sorts before "[" by byte value.
    EXPECT_EQ(found, (std::vector<std::string>{"*Read work through to check spelling and punctuation",
                         "[He/She] uses a range of punctuation accurately."}));
    // The copy has the same name, so refusing "English" leaves out both.
    EXPECT_TRUE(SearchBanks(list, "punctuation", [](const std::string& name) { return name != "English"; }).empty());
}

TEST(BankLists, TabsOfTheButtonsSortFallBackToAllAndLevelButtonsNeedANameOrTwo)
{
    banks::Bank mixed;
    ASSERT_TRUE(banks::ParseBank("T\tReading\nS\ta\nt\tGeneral\nS\tb\nT\tWriting\nS\tc\n", mixed));
    // The results are indexes into the bank's tabs, not positions among those shown: "T" tabs are
    // 0 and 2, the "t" tab is 1.
    EXPECT_EQ(editor::ShownTabs(mixed, false), (std::vector<int>{0, 2}));
    EXPECT_EQ(editor::ShownTabs(mixed, true), (std::vector<int>{1}));
    banks::Bank general;
    ASSERT_TRUE(banks::ParseBank("t\tOne\nS\ta\nt\tTwo\nS\tb\n", general));
    EXPECT_EQ(editor::ShownTabs(general, false), (std::vector<int>{0, 1})) << "none of that sort: all of them";
    EXPECT_TRUE(editor::ShownTabs(banks::Bank{}, false).empty());

    EXPECT_FALSE(editor::ShowsLevels(mixed.tabs[0])) << "one unnamed level";
    banks::Bank levels;
    ASSERT_TRUE(banks::ParseBank("T\tx\nL\tExpected|At the standard\nS\ta\n", levels));
    EXPECT_TRUE(editor::ShowsLevels(levels.tabs[0])) << "one named level";
    ASSERT_TRUE(banks::ParseBank("T\tx\nL\t\nS\ta\nL\t\nS\tb\n", levels));
    EXPECT_TRUE(editor::ShowsLevels(levels.tabs[0])) << "two unnamed levels";

    EXPECT_EQ(editor::BankKey(nullptr), "");
    // A bank with no name still has a key that differs from the empty key of no bank.
    EXPECT_EQ(editor::BankKey(&levels), "|0");
    EXPECT_EQ(editor::ClampIndex(5, 3), 2);
    EXPECT_EQ(editor::ClampIndex(-1, 3), 0);
    // With no items the answer is 0, not -1, so a caller must still check for an empty list before
    // indexing.
    EXPECT_EQ(editor::ClampIndex(4, 0), 0);
}
