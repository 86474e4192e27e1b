// The dictionary and the title translations read from the two dictionaries
// folders: the downloaded one, then the teacher's own one.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/app.h"
#include "output/output_request.h"
#include "platform/folders.h"
#include "tests/support/support.h"

namespace fs = std::filesystem;

namespace {

class Dictionaries : public ::testing::Test {
protected:
    void SetUp() override { qv::platform::SetDataFolderOverride(folder.Path()); }
    void TearDown() override { qv::platform::SetDataFolderOverride({}); }
    // The small list of the spelling tests as the downloaded dictionaries.
    void Download()
    {
        fs::create_directories(folder / "Local");
        fs::copy(qv::test::FixturePath("dictionaries"), folder / "Local" / "dictionaries");
    }
    void WriteOwn(const std::string& file, const std::string& text)
    {
        qv::test::WriteWholeFile(folder / "Settings" / "dictionaries" / file, text);
    }
    bool Knows(const char* word) const { return app.dictionary.words.count(word) > 0; }

    qv::test::TempFolder folder{"qv_dictionaries"};
    qv::App app;
};

} // namespace

TEST_F(Dictionaries, NoFolderLeavesTheDictionaryEmpty)
{
    app.LoadDictionaries();
    EXPECT_TRUE(app.dictionary.words.empty());
    EXPECT_TRUE(app.titleTranslations.empty());
}

TEST_F(Dictionaries, WordListsAndPackedListsOfBothFoldersMakeOneDictionary)
{
    Download();
    WriteOwn("Mine.txt", "colour\nneighbour");
    // Never a word list, in any letter case; the same table as the downloaded
    // one, since Windows reads it as the own table where Linux doesn't.
    WriteOwn("Translate.TXT", "Maths\tMathemateg\r\nEnglish\tSaesneg\tAnglais\r\n");
    WriteOwn("sub/deep.txt", "deepword");
    app.LoadDictionaries();
    for (const char* word : {"London", "definitely", "talk", "talked", "talking", "talk's", "caf\xC3\xA9",
                             "caf\xC3\xA9s", "colour", "neighbour"})
        EXPECT_TRUE(Knows(word)) << word;
    for (const char* word : {"notaword", "Science", "Maths\tMathemateg", "deepword", "ignored"})
        EXPECT_FALSE(Knows(word)) << word;
    const qv::spelling::TitleTranslations downloaded = {{"English", {"Saesneg", "Anglais"}},
                                                        {"Maths", {"Mathemateg"}}};
    EXPECT_EQ(app.titleTranslations, downloaded);

    // Loading again starts afresh: a list taken away takes its words.
    fs::remove(folder / "Settings" / "dictionaries" / "Mine.txt");
    app.LoadDictionaries();
    EXPECT_FALSE(Knows("colour"));
    EXPECT_TRUE(Knows("London"));
    EXPECT_EQ(app.titleTranslations, downloaded);
}

TEST_F(Dictionaries, TheTeachersOwnTitlesTableReplacesTheDownloadedOneWhole)
{
    Download();
    WriteOwn("translate.txt", "Art\tCelf");
    app.LoadDictionaries();
    EXPECT_EQ(app.titleTranslations, (qv::spelling::TitleTranslations{{"Art", {"Celf"}}}));
    EXPECT_FALSE(Knows("Art"));
    // Printing and PDFs translate titles with the same table.
    EXPECT_EQ(app.MakeOutputRequest(true).translations, app.titleTranslations);
}
