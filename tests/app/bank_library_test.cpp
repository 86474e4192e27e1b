// The statement bank library read from the two banks folders: the teacher's
// own banks replacing downloaded ones of the same name and kind, the
// demonstration banks when there are none, and only the folders' own files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/app.h"
#include "platform/folders.h"
#include "school/demo_school.h"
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

namespace {

// The demonstration class with the banks of the folders: Mathematics in two
// kinds, English plain.
class SectionBanks : public BankLibrary {
protected:
    void SetUp() override
    {
        BankLibrary::SetUp();
        Write("Local", "Mathematics.txt", "S\tplain");
        Write("Local", "Mathematics _Levels-.txt", "S\tlevels");
        Write("Local", "English.txt", "S\tenglish");
        app.view = qv::MakeDemoReportSetView();
        app.LoadBanks();
    }
    std::string Bank(int section)
    {
        const qv::banks::Bank* bank = app.BankForSection(section);
        return bank ? bank->name + "|" + std::to_string(bank->kind) : "none";
    }
};

} // namespace

TEST_F(SectionBanks, TheKindFollowsTheSettingAndAnOwnChoiceThatIsGoneFallsBack)
{
    const int maths = 2;
    EXPECT_EQ(Bank(maths), "Mathematics|0");
    app.settings.bank_type = 1;
    EXPECT_EQ(Bank(maths), "Mathematics|1");
    app.settings.bank_type = 2;
    EXPECT_EQ(app.BankForSection(maths)->name, "Mathematics") << "no full bank: the first of that name, either kind";
    app.settings.bank_type = 1;

    EXPECT_EQ(app.SectionSubjectKey(maths), "t:Mathematics");
    app.settings.subject_bank["t:Mathematics"] = "English|0";
    EXPECT_EQ(Bank(maths), "English|0");
    app.settings.subject_bank["t:Mathematics"] = "Mathematics|2";
    EXPECT_EQ(Bank(maths), "Mathematics|1") << "a choice that doesn't exist isn't used";
    EXPECT_EQ(Bank(99), "none");
}

// Signed in, only the banks the school offers: its banks text and its
// subjects' banks, less those taken away with "!", names compared without case.
TEST_F(SectionBanks, SignedInOnlyTheSchoolsOfferedBanksAreUsed)
{
    app.signedIn = true;
    qv::legacy::Subject maths;
    maths.id = 3;
    maths.name = "Maths";
    maths.bank = "Mathematics, Number";
    app.schoolData.subjects = {maths};
    EXPECT_EQ(Bank(2), "Mathematics|0");
    EXPECT_EQ(Bank(1), "none") << "English isn't offered";

    app.schoolData.details.banks = "ENGLISH\r\n!Mathematics";
    EXPECT_EQ(Bank(1), "English|0");
    EXPECT_EQ(Bank(2), "none") << "taken away";
    app.settings.subject_bank["t:English"] = "Mathematics|1";
    EXPECT_EQ(Bank(1), "English|0") << "an own choice the school doesn't offer isn't used";
}
