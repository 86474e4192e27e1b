// The statement bank library read from the two banks folders: the teacher's
// own banks replacing downloaded ones of the same name and kind, the
// demonstration banks when there are none, and only the folders' own files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/app.h"
#include "platform/folders.h"
#include "tests/support/support.h"

namespace fs = std::filesystem;

namespace {

class BankLibrary : public ::testing::Test {
protected:
    void SetUp() override { qv::platform::SetDataFolderOverride(folder.Path()); }
    void TearDown() override { qv::platform::SetDataFolderOverride({}); }
    void Write(const char* where, const std::string& file, const std::string& text)
    {
        qv::test::WriteWholeFile(folder / where / "banks" / file, text);
    }
    std::vector<std::string> Labels()
    {
        std::vector<std::string> labels;
        for (const qv::banks::Bank& b : app.banks.list)
            labels.push_back(b.name + "|" + std::to_string(b.kind) + "|" + b.tabs.at(0).groups.at(0).items.at(0).text);
        std::sort(labels.begin(), labels.end()); // banks of one name come in no set order
        return labels;
    }

    qv::test::TempFolder folder{"qv_bank_library"};
    qv::App app;
};

TEST_F(BankLibrary, OwnBanksReplaceDownloadedOnesOfTheSameNameAndKind)
{
    Write("Local", "Maths.txt", "S\tdownloaded plain");
    Write("Local", "Maths _Levels-.txt", "S\tdownloaded levels");
    Write("Local", "W Art.TXT", "S\tart");
    Write("Local", "notes.md", "S\tnot a bank");
    Write("Settings", "Maths.txt", "S\tmine");
    app.LoadBanks();
    EXPECT_FALSE(app.banks.demonstration);
    EXPECT_EQ(app.banks.ownCount, 1);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Art|0|art", "Maths|0|mine", "Maths|1|downloaded levels"}));
}

TEST_F(BankLibrary, NoBankFileGivesTheFourDemonstrationBanks)
{
    app.LoadBanks();
    EXPECT_TRUE(app.banks.demonstration);
    std::vector<std::string> names;
    for (const qv::banks::Bank& b : app.banks.list)
        names.push_back(b.name);
    EXPECT_EQ(names, (std::vector<std::string>{"English", "General Comments", "Mathematics", "Science"}));
}

// A link in a banks folder could lead anywhere on the computer: it is never
// followed, so no bank is read from outside the two folders.
TEST_F(BankLibrary, LinksInABanksFolderAreNotFollowed)
{
    qv::test::WriteWholeFile(folder / "elsewhere" / "secret.txt", "S\tnot for the banks");
    Write("Local", "English.txt", "S\treal");
    std::error_code ec;
    fs::create_symlink(folder / "elsewhere" / "secret.txt", folder / "Local" / "banks" / "Secret.txt", ec);
    if (ec)
        GTEST_SKIP() << "this file system makes no links: " << ec.message();
    app.LoadBanks();
    EXPECT_EQ(Labels(), std::vector<std::string>{"English|0|real"});
    EXPECT_EQ(app.banks.ownCount, 0);
}

} // namespace
