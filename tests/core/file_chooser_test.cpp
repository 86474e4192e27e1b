// The rules of the program's own file chooser, on real folders.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/file_chooser.h"
#include "core/file_names.h"
#include "tests/support/support.h"

namespace fs = std::filesystem;
using namespace qv::ui;
using qv::test::TempFolder;
using qv::test::WriteWholeFile;

namespace {

// Folders get a trailing slash, so one comparison of plain strings checks the kind of each entry
// as well as its name and place.
std::vector<std::string> Names(const std::vector<ChooserEntry>& entries)
{
    std::vector<std::string> names;
    for (const ChooserEntry& e : entries)
        names.push_back(e.folder ? e.name + "/" : e.name);
    return names;
}

// Each test runs on its own set of real files. Two folders and four visible files make six
// entries, and .hidden.csv is a seventh that listings must leave out. The mixed case in the names
// and in .CSV is there for the sorting and the filter to deal with.
class Chooser : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WriteWholeFile(folder / "Year 10.csv", "a"));
        ASSERT_TRUE(WriteWholeFile(folder / "year 2.CSV", "b"));
        ASSERT_TRUE(WriteWholeFile(folder / "notes.txt", "c"));
        ASSERT_TRUE(WriteWholeFile(folder / "old.pdf", "kept"));
        ASSERT_TRUE(WriteWholeFile(folder / ".hidden.csv", "d"));
        ASSERT_TRUE(WriteWholeFile(folder / "Reports" / "inner.pdf", "e"));
        fs::create_directories(folder / "archive");
    }

    // An empty extension list means no filter, and a name left out gives an empty name box. Both
    // are taken by value so that they can be moved into the request.
    ChooserRequest Request(ChooserMode mode, std::vector<std::string> extensions, std::string name = {})
    {
        ChooserRequest r;
        r.mode = mode;
        r.title = "Choose";
        r.filterLabel = "Files";
        r.extensions = std::move(extensions);
        r.name = std::move(name);
        r.folder = folder.Path();
        return r;
    }

    TempFolder folder{"qv_chooser"};
};

} // namespace

TEST(ChooserOrder, NaturalLessIgnoresCaseAndReadsNumbersAsNumbers)
{
    std::vector<std::string> names = {"Year 10", "year 2", "Year 1", "apple", "Banana", "Year 02", "x9y", "x10y"};
    // The input has "year 2" before "Year 02" but the result has them the other way round, so
    // NaturalLess itself must settle names whose numbers are equal. std::sort promises no order
    // for items that compare equal.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return NaturalLess(a, b); });
    EXPECT_EQ(names, (std::vector<std::string>{"apple", "Banana", "x9y", "x10y", "Year 1", "Year 02", "year 2",
                         "Year 10"}));
    // A name must not come before itself: std::sort needs a strict ordering and has undefined
    // behaviour without one.
    EXPECT_FALSE(NaturalLess("same", "same"));
}

TEST_F(Chooser, ListsFoldersFirstThenMatchingFilesWithoutHiddenOnes)
{
    std::vector<ChooserEntry> entries;
    // The filter ignores case, so "csv" also takes year 2.CSV. Folders pass whatever the filter
    // is, since they are the way to reach other files.
    ASSERT_TRUE(ListFolder(folder.Path(), {"csv"}, false, entries));
    EXPECT_EQ(Names(entries), (std::vector<std::string>{"archive/", "Reports/", "year 2.CSV", "Year 10.csv"}));
    ASSERT_TRUE(ListFolder(folder.Path(), {}, false, entries));
    EXPECT_EQ(entries.size(), 6u);
    // The third argument asks for folders alone, and no file is listed even where its extension
    // matches.
    ASSERT_TRUE(ListFolder(folder.Path(), {"csv"}, true, entries));
    EXPECT_EQ(Names(entries), (std::vector<std::string>{"archive/", "Reports/"}));
    // A folder that can't be read gives false, which keeps it apart from an empty folder that
    // lists nothing.
    EXPECT_FALSE(ListFolder(folder / "missing", {}, false, entries));
}

TEST_F(Chooser, OpeningAFileByClickOrByTypedName)
{
    FileChooser open(Request(ChooserMode::Open, {"csv", "txt"}));
    EXPECT_EQ(Names(open.Entries()),
        (std::vector<std::string>{"archive/", "Reports/", "notes.txt", "year 2.CSV", "Year 10.csv"}));
    // Entries are chosen by their index in Entries(), folders included: archive is 0 and Reports
    // 1, so 2 is the first file.
    open.Select(2);
    EXPECT_EQ(open.name, "notes.txt");
    open.Accept();
    ASSERT_TRUE(open.Finished());
    EXPECT_EQ(open.Result(), folder / "notes.txt");

    FileChooser typed(Request(ChooserMode::Open, {"csv"}));
    typed.name = "nothing.csv";
    // A refused name leaves the chooser open with a message, so the same object can take a
    // corrected name and accept again.
    typed.Accept();
    EXPECT_FALSE(typed.Finished());
    EXPECT_EQ(typed.message, "There's no file called nothing.csv here. Check the name and try again.");
    typed.name = "Reports/inner.pdf"; // any file can be typed, as in any dialog
    typed.Accept();
    ASSERT_TRUE(typed.Finished());
    EXPECT_EQ(typed.Result(), folder / "Reports" / "inner.pdf");
}

TEST_F(Chooser, FoldersOpenByDoubleClickByTypedNameAndUp)
{
    FileChooser chooser(Request(ChooserMode::Open, {"pdf"}));
    chooser.Activate(1); // Reports
    EXPECT_EQ(chooser.Folder(), folder / "Reports");
    EXPECT_EQ(Names(chooser.Entries()), (std::vector<std::string>{"inner.pdf"}));
    chooser.Up();
    EXPECT_EQ(chooser.Folder(), folder.Path());
    chooser.name = "archive";
    // In Open mode a typed folder name moves into that folder and doesn't finish. The name box is
    // emptied, or the next Accept would look for "archive" inside archive.
    chooser.Accept();
    EXPECT_FALSE(chooser.Finished());
    EXPECT_EQ(chooser.Folder(), folder / "archive");
    EXPECT_EQ(chooser.name, "");
    chooser.Activate(0); // nothing there: no harm
    EXPECT_FALSE(chooser.Finished());
}

TEST_F(Chooser, AllFilesShowsWhatTheFilterHides)
{
    FileChooser chooser(Request(ChooserMode::Open, {"pdf"}));
    EXPECT_EQ(Names(chooser.Entries()), (std::vector<std::string>{"archive/", "Reports/", "old.pdf"}));
    // Filter 1 shows all files and filter 0 goes back to the request's extensions. The counts are
    // the six visible entries, then two folders and old.pdf.
    chooser.SetFilter(1);
    EXPECT_EQ(chooser.Entries().size(), 6u);
    chooser.SetFilter(0);
    EXPECT_EQ(chooser.Entries().size(), 3u);
}

TEST_F(Chooser, SavingAddsTheExtensionAndAsksBeforeReplacing)
{
    FileChooser fresh(Request(ChooserMode::Save, {"pdf"}, "Class report"));
    EXPECT_EQ(fresh.name, "Class report");
    // The name box keeps the name as it was given, and the extension is added only when the result
    // is made.
    fresh.Accept();
    ASSERT_TRUE(fresh.Finished());
    EXPECT_EQ(fresh.Result(), folder / "Class report.pdf");

    FileChooser existing(Request(ChooserMode::Save, {"pdf"}, "old"));
    // The extension is added before the check for an existing file: "old" matches nothing in the
    // folder, but old.pdf does, and that raises the question.
    existing.Accept();
    EXPECT_FALSE(existing.Finished());
    EXPECT_EQ(existing.question, "old.pdf already exists.\nDo you want to replace it?");
    existing.Answer(false);
    EXPECT_FALSE(existing.Finished());
    EXPECT_EQ(existing.question, "");
    // Answering no cleared the question and left the name, so accepting again must ask again
    // before there is anything to answer yes to.
    existing.Accept();
    existing.Answer(true);
    ASSERT_TRUE(existing.Finished());
    EXPECT_EQ(existing.Result(), folder / "old.pdf");
    EXPECT_EQ(qv::test::FileText(folder / "old.pdf"), "kept"); // choosing writes nothing
}

TEST_F(Chooser, SavingRefusesNamesThatCantBeFiles)
{
    FileChooser chooser(Request(ChooserMode::Save, {"pdf"}));
    chooser.name = "why?";
    chooser.Accept();
    EXPECT_EQ(chooser.message, "A file name can't hold any of these characters: \\ / : * ? \" < > |");
    // The slash is in the list of refused characters, but here it divides folder from name, so the
    // complaint is about the missing folder.
    chooser.name = "missing/report";
    chooser.Accept();
    EXPECT_EQ(chooser.message, "The folder " + qv::Utf8FromPath(folder / "missing") + " doesn't exist.");
    // This folder is made after the chooser was built, so the name has to be checked against the
    // disk at Accept, with the extension already added.
    fs::create_directories(folder / "taken.pdf");
    chooser.name = "taken";
    chooser.Accept();
    EXPECT_EQ(chooser.message, "taken.pdf is a folder. Choose another name.");
    // A name of spaces counts as no name: nothing is chosen, and the message from the last attempt
    // goes away.
    chooser.name = "  ";
    chooser.Accept();
    EXPECT_FALSE(chooser.Finished());
    EXPECT_EQ(chooser.message, "");
}

TEST_F(Chooser, ChoosingAFolderTakesTheSelectionOrTheFolderShown)
{
    FileChooser chooser(Request(ChooserMode::Folder, {}));
    EXPECT_EQ(Names(chooser.Entries()), (std::vector<std::string>{"archive/", "Reports/"}));
    chooser.Select(1);
    EXPECT_EQ(chooser.name, "Reports");
    chooser.Accept();
    ASSERT_TRUE(chooser.Finished());
    EXPECT_EQ(chooser.Result(), folder / "Reports");

    FileChooser shown(Request(ChooserMode::Folder, {}));
    // With the name box empty, accepting takes the folder on show. In Save mode a blank name
    // finishes nothing.
    shown.name.clear();
    shown.Accept();
    ASSERT_TRUE(shown.Finished());
    EXPECT_EQ(shown.Result(), folder.Path());

    FileChooser typed(Request(ChooserMode::Folder, {}));
    typed.name = "nowhere";
    typed.Accept();
    EXPECT_EQ(typed.message, "There's no folder called nowhere here.");
}

TEST_F(Chooser, CancellingChoosesNothing)
{
    FileChooser chooser(Request(ChooserMode::Save, {"pdf"}, "report"));
    chooser.Cancel();
    // Cancelling finishes the chooser too, so a caller must look for an empty Result() to tell it
    // from a choice.
    EXPECT_TRUE(chooser.Finished());
    EXPECT_TRUE(chooser.Result().empty());
}

TEST_F(Chooser, AnUnreadableStartFolderFallsBackToAPlace)
{
    ChooserRequest r = Request(ChooserMode::Open, {});
    // The start folder doesn't exist, so the chooser opens the place in the list. A later Open of
    // the same missing folder only fails with a message and stays where it was.
    r.folder = folder / "gone";
    r.places = {{"Reports", folder / "Reports"}};
    FileChooser chooser(r);
    EXPECT_EQ(chooser.Folder(), folder / "Reports");
    EXPECT_FALSE(chooser.Open(folder / "gone"));
    EXPECT_EQ(chooser.message, "That folder couldn't be opened.");
    EXPECT_EQ(chooser.Folder(), folder / "Reports");
}
