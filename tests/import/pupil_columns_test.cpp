/*
 * These tests follow a pupil list from raw text to pupils ready to import. ReadTable splits the
 * text, MatchPupilColumns decides which column holds which field, by heading or else by content,
 * and BuildPupils turns the rows into pupils, guessing a class or pronouns where it can.
 * ReadNameList does the same for pasted text, which may be bare names or a table. The CsvFormats
 * tests cover remembering a choice of columns, judging whether it fits another file, and storing
 * it as JSON.
 */
#include <gtest/gtest.h>

#include "import/csv_formats.h"
#include "import/pupil_columns.h"

namespace qv::imports {
namespace {

// Oak is the only class of year 4, so a pupil known only to be in that year can be placed in it.
// Year 5 has two classes.
std::vector<legacy::Form> Classes()
{
    std::vector<legacy::Form> out;
    auto add = [&](int id, const char* name, int year) {
        legacy::Form f;
        f.id = id;
        f.name = name;
        f.year = year;
        out.push_back(f);
    };
    add(1, "3B", 3);
    add(2, "Oak", 4);
    add(3, "5A", 5);
    add(4, "5B", 5);
    return out;
}

// The false tells ReadTable that the first row holds headings. Tests of tables without them pass
// true.
PupilColumns Match(const std::string& csv) { return MatchPupilColumns(ReadTable(csv, false), Classes()); }

TEST(MatchPupilColumns, ByHeading)
{
    // A legal forename takes the forename field, and the plain Forename beside it then becomes the
    // name the pupil is known as. Without a legal one, Forename keeps its usual place.
    PupilColumns legal = Match("Legal Forename,Forename,Surname\n");
    EXPECT_EQ(legal.column[kForename], 0);
    EXPECT_EQ(legal.column[kKnownAs], 1);
    EXPECT_EQ(legal.column[kSurname], 2);

    PupilColumns preferred = Match("Forename,Preferred Name,Surname\n");
    EXPECT_EQ(preferred.column[kForename], 0);
    EXPECT_EQ(preferred.column[kKnownAs], 1);

    // The UPN column wins although Reference stands before it.
    PupilColumns upn = Match("Reference,UPN,Name\n");
    EXPECT_EQ(upn.column[kUpn], 1);
    EXPECT_EQ(upn.column[kWholeName], 2);

    // A column called Name isn't taken as the whole name when there's a forename column as well.
    EXPECT_EQ(Match("Name,Forename\n").column[kWholeName], -1);
    EXPECT_EQ(Match("Pupil's forename,Name\n").column[kForename], -1);

    PupilColumns all = Match("Legal Forename,Preferred Name,Surname,Reg Group,DOB,Gender,NC Year,E-mail\n");
    // In the order of the PupilField values, with -1 for a field that has no column. Here those
    // are the UPN and the whole name.
    const int want[kFieldCount] = {-1, 0, 1, 2, -1, 5, 4, 3, 6, 7};
    for (int f = 0; f < kFieldCount; f++) {
        EXPECT_EQ(all.column[f], want[f]) << kFields[f].key;
        EXPECT_FALSE(all.byContent[f]);
    }
}

TEST(MatchPupilColumns, ByContent)
{
    // Headings the program doesn't know; 60 % and 80 % of the non-empty cells.
    std::string csv = "Pupil name,a,b,c,d,e,f\n";
    // Empty cells don't count, so Ann Bell's row changes nothing. The UPN column has three good
    // cells of four, 75 %, and the e-mail column two of three, about 67 %, which is enough for
    // both. The year column also has 75 % but stays unmatched, as it is under the higher share.
    const char* rows[] = {
        "Olivia Smith,A123456789012,x@y.uk,03/04/2015,F,3B,Y3",
        "Harry Jones,B12345678901C,,04/05/2015,M,Oak,Y4",
        "Sam Lee,junk,z@w.com,20150506,,5A,Y5",
        "Ann Bell,,,,,,",
        "Tom Hill,C123456789012,none,1/1/2015,girl,None,nope",
    };
    for (const char* r : rows) {
        csv += r;
        csv += '\n';
    }
    PupilColumns c = Match(csv);
    EXPECT_EQ(c.column[kWholeName], 0);
    // "Pupil name" is a heading the program knows, so this column wasn't found by content like the
    // others.
    EXPECT_FALSE(c.byContent[kWholeName]);
    struct Want {
        PupilField field;
        int column;
    } wants[] = {{kUpn, 1}, {kEmail, 2}, {kDob, 3}, {kPronouns, 4}, {kClass, 5}, {kYear, -1}};
    for (const Want& w : wants) {
        EXPECT_EQ(c.column[w.field], w.column) << kFields[w.field].key;
        EXPECT_EQ(c.byContent[w.field], w.column >= 0) << kFields[w.field].key;
    }
    // Eight-digit dates alone are never a date column.
    EXPECT_EQ(Match("Name,x\nA B,20150304\nC D,20150405\n").column[kDob], -1);
}

TEST(BuildPupils, NamesClassesAndGuesses)
{
    // Five rows for five situations: a name with a comma and only a year, an unreadable date, a
    // pupil with nothing but a known-as name, an empty row, and a whole name of one word.
    Table t = ReadTable("UPN,Name,Known as,Class,Year,Gender,DOB\n"
                        "a123,\"smith, xqzt\",,,Year 4,,31/12/2014\n"
                        "b1,Mary Ann mcdonald,,3b,,She,bad\n"
                        ",,Olivia,,,,\n"
                        ",,,,,,\n"
                        "c2,Nobody,,Elm,,x,\n",
        false);
    ImportedPupils r = BuildPupils(t, MatchPupilColumns(t, Classes()), Classes());
    ASSERT_EQ(r.pupils.size(), 3u); // the row of only a one-word whole name is dropped
    const ImportedPupil& john = r.pupils[0];
    EXPECT_EQ(john.upn, "A123");
    EXPECT_EQ(john.forename, "Xqzt");
    EXPECT_EQ(john.surname, "Smith");
    // With no known-as name in the row, the forename is used. The comma in "smith, xqzt" puts the
    // surname first.
    EXPECT_EQ(john.knownAs, "Xqzt");
    // With no class in the row, the year's text moves to the class name and the year group is left
    // empty. "Year 4" then leads to Oak, id 2, which is marked as guessed.
    EXPECT_EQ(john.className, "Year 4");
    EXPECT_EQ(john.yearGroup, "");
    EXPECT_EQ(john.classId, 2);
    EXPECT_TRUE(john.classGuessed);
    EXPECT_EQ(john.dob, "2014-12-31");
    const ImportedPupil& mary = r.pupils[1];
    EXPECT_EQ(mary.forename, "Mary");
    EXPECT_EQ(mary.surname, "Ann Mcdonald"); // the Mc rule looks at the start only
    // "3b" finds class 3B without regard to case, so this class is known and not guessed.
    EXPECT_EQ(mary.classId, 1);
    EXPECT_EQ(mary.gender, 1);
    EXPECT_FALSE(mary.genderGuessed);
    // A date that can't be read is left empty, and the pupil is kept.
    EXPECT_EQ(mary.dob, "");
    const ImportedPupil& olivia = r.pupils[2];
    // The known-as name fills the missing forename. Her pronouns come from that name, so they are
    // marked as guessed, unlike Mary's, which the file gives.
    EXPECT_EQ(olivia.forename, "Olivia");
    EXPECT_EQ(olivia.gender, 1);
    EXPECT_TRUE(olivia.genderGuessed);
    // The totals cover the three pupils kept. Olivia alone has no UPN, no class and guessed
    // pronouns, and the guessed class is the first pupil's.
    EXPECT_EQ(r.withoutUpn, 1);
    EXPECT_EQ(r.classesGuessed, 1);
    EXPECT_EQ(r.withoutClass, 1);
    EXPECT_EQ(r.pronounsGuessed, 1);
}

TEST(ReadNameList, NamesAndPastedTables)
{
    // No-break spaces are trimmed and split on like ordinary ones. The literal has to be broken
    // before "Bell", as B is a hex digit and would otherwise be read as part of the escape.
    ImportedPupils names = ReadNameList("Smith, John\r\n  Mary Ann Jones \n\nCher\n\xC2\xA0" "Olivia\xC2\xA0" "Bell\nLast,\n",
        Classes(), 2);
    ASSERT_EQ(names.pupils.size(), 5u);
    EXPECT_EQ(names.pupils[0].forename, "John");
    EXPECT_EQ(names.pupils[0].surname, "Smith");
    // In a name list the last word is the surname and the rest are forenames. A whole-name cell in
    // a table is split after the first word instead: "Mary Ann mcdonald" above gave the forename
    // Mary.
    EXPECT_EQ(names.pupils[1].forename, "Mary Ann");
    EXPECT_EQ(names.pupils[1].surname, "Jones");
    EXPECT_EQ(names.pupils[2].forename, "Cher");
    EXPECT_EQ(names.pupils[2].surname, "");
    EXPECT_EQ(names.pupils[3].forename, "Olivia");
    EXPECT_EQ(names.pupils[3].gender, 1);
    EXPECT_EQ(names.pupils[4].forename, ""); // shown as needing a forename
    // The class passed in goes to each pupil of a bare list, so none is counted as without a
    // class.
    for (const ImportedPupil& p : names.pupils) EXPECT_EQ(p.classId, 2);
    EXPECT_EQ(names.withoutUpn, 5);
    EXPECT_EQ(names.withoutClass, 0);

    // "Dobson, Harry" holds "dob" once normalised, but no cell is a heading.
    ImportedPupils dobson = ReadNameList("Dobson, Harry\nLee, Sam\n", Classes(), 0);
    EXPECT_EQ(dobson.message, "");
    ASSERT_EQ(dobson.pupils.size(), 2u);
    EXPECT_EQ(dobson.pupils[0].forename, "Harry");
    EXPECT_EQ(dobson.pupils[0].gender, 0);

    ImportedPupils table = ReadNameList("Forename\tSurname\tClass\nharry\tpotter\t3B\n", Classes(), 2);
    ASSERT_EQ(table.pupils.size(), 1u);
    EXPECT_EQ(table.pupils[0].forename, "Harry");
    // The table's own class 3B wins over the class 2 passed in.
    EXPECT_EQ(table.pupils[0].classId, 1);

    // Both headings are known, so this is taken as a table, but neither gives a name. The list is
    // refused, and the cells aren't read as names.
    ImportedPupils noHeader = ReadNameList("DOB\tClass\n1/1/2015\t3B\n", Classes(), 0);
    EXPECT_EQ(noHeader.message, "There's no header row naming the columns (UPN, Forename, Surname...).");
    EXPECT_TRUE(noHeader.pupils.empty());
}

TEST(CsvFormats, MakeFitAndColumns)
{
    Table t = ReadTable("UPN,Forename,Surname\nA1,Olivia,Bell\n", false);
    CsvFormat named;
    named.name = "Office";
    CsvFormat f = MakeCsvFormat(named, t, MatchPupilColumns(t, {}), false);
    // The headings are stored in normalised form, and the columns map a field's key to its
    // heading, not to a position. That lets a format fit a file with its columns in another order.
    EXPECT_EQ(f.headings, (std::vector<std::string>{"upn", "forename", "surname"}));
    EXPECT_EQ(f.columns,
        (std::map<std::string, std::string>{{"forename", "forename"}, {"surname", "surname"}, {"upn", "upn"}}));
    // 2 means the same headings in any order, 1 that there are others besides, and 0 that one is
    // missing. Hyphens, brackets, spaces and case make no difference, but "U.P.N" isn't taken for
    // "upn".
    struct Case {
        const char* csv;
        int fit;
    } cases[] = {
        {"Surname,U.P.N,Forename\n", 0}, {"Sur-name,(UPN),FORE NAME\n", 2}, {"UPN,Forename,Surname,Class\n", 1},
        {"UPN,Forename\n", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(f.Fit(ReadTable(c.csv, false)), c.fit) << c.csv;

    Table other = ReadTable("Surname,Forename,UPN\nBell,Olivia,A1\n", false);
    PupilColumns back = ColumnsFromFormat(f, other);
    EXPECT_EQ(back.column[kUpn], 2);
    EXPECT_EQ(back.column[kForename], 1);
    EXPECT_EQ(back.column[kKnownAs], -1);
    EXPECT_EQ(back.column[kSurname], 0);
    EXPECT_EQ(back.column[kClass], -1);

    // Without headings only the number of columns can be compared. Three against three gives 1 and
    // not 2, as nothing shows that they hold the same things.
    CsvFormat bare = MakeCsvFormat(named, ReadTable("a,b,c\n", true), PupilColumns(), true);
    EXPECT_EQ(bare.Fit(ReadTable("x,y,z\n", true)), 1);
    EXPECT_EQ(bare.Fit(ReadTable("x,y\n", true)), 0);
}

TEST(CsvFormats, FileReadAndWritten)
{
    CsvFormat a;
    a.name = "Office \"A\"";
    a.headings = {"upn", "forename"};
    a.columns = {{"upn", "upn"}, {"forename", "forename"}};
    CsvFormat b;
    b.name = "Bare";
    b.noHeadings = true;
    b.headings = {"column1"};
    std::string text = WriteCsvFormats({a, b});
    // The whole text is compared, so indents and line ends count. The columns come out sorted by
    // key because they are kept in a std::map, which puts "forename" before "upn" although it was
    // given second.
    EXPECT_EQ(text, "[\n"
                    "  {\n"
                    "    \"name\": \"Office \\\"A\\\"\",\n"
                    "    \"noHeadings\": false,\n"
                    "    \"headings\": [\n"
                    "      \"upn\",\n"
                    "      \"forename\"\n"
                    "    ],\n"
                    "    \"columns\": {\n"
                    "      \"forename\": \"forename\",\n"
                    "      \"upn\": \"upn\"\n"
                    "    }\n"
                    "  },\n"
                    "  {\n"
                    "    \"name\": \"Bare\",\n"
                    "    \"noHeadings\": true,\n"
                    "    \"headings\": [\n"
                    "      \"column1\"\n"
                    "    ],\n"
                    "    \"columns\": {}\n"
                    "  }\n"
                    "]\n");
    std::vector<CsvFormat> back = ReadCsvFormats(text);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].name, a.name);
    EXPECT_EQ(back[0].columns, a.columns);
    EXPECT_TRUE(back[1].noHeadings);

    // Reading is lenient: keys match in any case, "true" may be a string, and the later of two
    // equal keys wins, so upn is "ref". A numeric name becomes text, while the entry with an empty
    // name and the bare 5 are dropped, leaving two of four.
    std::vector<CsvFormat> loose = ReadCsvFormats(
        R"([{"NAME":"x","noheadings":"true","Columns":{"upn":12,"upn":"ref"}},{"name":""},{"name":7},5])");
    ASSERT_EQ(loose.size(), 2u);
    EXPECT_TRUE(loose[0].noHeadings);
    EXPECT_EQ(loose[0].columns.at("upn"), "ref");
    EXPECT_EQ(loose[1].name, "7");
    EXPECT_EQ(ReadCsvFormats(R"([{"name":"n","columns":{"dob":12}}])")[0].columns.at("dob"), "12");
    // JSON that isn't a list and text that isn't JSON both give an empty list, not an error.
    EXPECT_TRUE(ReadCsvFormats("{}").empty());
    EXPECT_TRUE(ReadCsvFormats("not json").empty());
}

TEST(CsvFormats, FileName)
{
    // Only letters and digits are kept, in lower case, so nothing in a licence can act as part of
    // a path. If none are left, "school" stands in and the file still has a usable name.
    EXPECT_EQ(CsvFormatsFileName("St. Mary's-42"), "csv-formats-stmarys42.json");
    EXPECT_EQ(CsvFormatsFileName("!!!"), "csv-formats-school.json");
    EXPECT_EQ(CsvFormatsFileName(""), "csv-formats-school.json");
    // The numbers are the results of Fit. Each text starts with two spaces, so it can follow a
    // format's name directly.
    EXPECT_STREQ(FitWords(0), "  (different columns)");
    EXPECT_STREQ(FitWords(1), "  (fits, other columns too)");
    EXPECT_STREQ(FitWords(2), "  (fits)");
}

} // namespace
} // namespace qv::imports
