/*
 * Checks how a CTF file becomes a list of pupils, and the XML parser tried on its own beside it.
 * ReadCtf takes the bytes and the school's classes and returns the pupils with counts of what was
 * guessed or missing; a failure comes back as a sentence in message, with no pupils. ParseXml
 * fills a tree of XmlNode, which Child searches by lower-case name. The classes are passed in
 * because a pupil's class is matched against them.
 */
#include <gtest/gtest.h>

#include "import/ctf.h"
#include "tests/support/support.h"

namespace qv::imports {
namespace {

// One class in each year, so that a year alone is enough to settle a class: year 4 can only be
// Oak, id 8.
std::vector<legacy::Form> Classes()
{
    std::vector<legacy::Form> out(2);
    out[0].id = 7;
    out[0].name = "3B";
    out[0].year = 3;
    out[1].id = 8;
    out[1].name = "Oak";
    out[1].year = 4;
    return out;
}

TEST(ReadCtf, Fixture)
{
    std::string bytes = test::FileText(test::FixturePath("import/pupils.ctf.xml"));
    ImportedPupils r = ReadCtf(bytes, Classes());
    ASSERT_EQ(r.message, "");
    ASSERT_EQ(r.pupils.size(), 3u);
    const ImportedPupil& renee = r.pupils[0];
    EXPECT_EQ(renee.upn, "A123456789012");
    EXPECT_EQ(renee.forename, "Ren\xC3\xA9" "e");
    EXPECT_EQ(renee.surname, "O'Brien & Sons");
    EXPECT_EQ(renee.knownAs, "Rae");
    EXPECT_EQ(renee.gender, 1);
    EXPECT_EQ(renee.dob, "2015-09-01");
    EXPECT_EQ(renee.email, "rae@example.org");
    EXPECT_EQ(renee.classId, 8); // the only class of year 4
    EXPECT_TRUE(renee.classGuessed);

    const ImportedPupil& harry = r.pupils[1];
    EXPECT_EQ(harry.upn, "B123456789012");
    EXPECT_EQ(harry.forename, "Harry");
    EXPECT_EQ(harry.surname, "Smith <the elder>");
    EXPECT_EQ(harry.knownAs, "H");
    EXPECT_EQ(harry.gender, 0);
    EXPECT_FALSE(harry.genderGuessed);
    EXPECT_EQ(harry.classId, 7);

    const ImportedPupil& olivia = r.pupils[2]; // the same UPN again is kept
    EXPECT_EQ(olivia.upn, "B123456789012");
    EXPECT_EQ(olivia.knownAs, "Olivia");
    EXPECT_EQ(olivia.surname, "\xF0\x9F\x98\x80");
    EXPECT_EQ(olivia.gender, 1);
    EXPECT_TRUE(olivia.genderGuessed);
    EXPECT_EQ(olivia.classId, 0);
    EXPECT_EQ(r.withoutUpn, 0);
    EXPECT_EQ(r.classesGuessed, 1);
    EXPECT_EQ(r.withoutClass, 1);
    EXPECT_EQ(r.pronounsGuessed, 1);
}

TEST(ReadCtf, Failures)
{
    struct Case {
        const char* xml;
        const char* message;
    } cases[] = {
        {"<CTfile><CTFpupilData><Pupil>", "The CTF file couldn't be read: a tag isn't closed."},
        {"<CTfile><CTFpupilData", "The CTF file couldn't be read: the file ends part way through a tag."},
        {"</CTfile>", "The CTF file couldn't be read: a closing tag doesn't match."},
        {"<Other/>", "This isn't a CTF file (it has no CTfile section)."},
        {"<CTFile><Header/></CTFile>", "The CTF file has no pupils in it."},
        {"<CTfile><CTFpupilData/></CTfile><!-- unclosed <Pupil>", ""},
    };
    for (const Case& c : cases) {
        // The last case has an empty message: its pupil section is there but empty, and the Pupil
        // inside the unclosed comment isn't counted.
        ImportedPupils r = ReadCtf(c.xml, {});
        EXPECT_EQ(r.message, c.message) << c.xml;
        EXPECT_TRUE(r.pupils.empty());
    }
}

TEST(ReadCtf, DeepNestingIsNoDanger)
{
    // With 200000 levels, code that called itself once for each level could run out of stack, in
    // reading, copying or destroying the tree.
    std::string deep = "<CTfile><CTFpupilData><Pupil><Forename>Ada</Forename>";
    for (int i = 0; i < 200000; i++) deep += "<x>";
    for (int i = 0; i < 200000; i++) deep += "</x>";
    deep += "</Pupil></CTFpupilData></CTfile>";
    ImportedPupils r = ReadCtf(deep, {});
    ASSERT_EQ(r.pupils.size(), 1u);
    EXPECT_EQ(r.pupils[0].forename, "Ada");

    XmlNode root;
    std::string error;
    EXPECT_TRUE(ParseXml(deep, root, error));
    XmlNode copy = root; // copied and destroyed without recursion
    EXPECT_NE(Child(copy, "ctfile"), nullptr);
}

TEST(ParseXml, NamesLowerCasedAndReferences)
{
    XmlNode root;
    std::string error;
    // 1114112 is 0x110000, one past the last Unicode character. 65 and x41 are both A, in decimal
    // and hex. XML itself doesn't define nbsp, so that reference stays as written. The prefix of
    // A:Top is dropped, which is why Child finds it as top.
    ASSERT_TRUE(ParseXml("<A:Top><MiXed>&#0;&#1114112;&#65;&#x41;&nbsp;</MiXed></A:Top>", root, error));
    const XmlNode* top = Child(root, "top");
    ASSERT_NE(top, nullptr);
    const XmlNode* mixed = Child(*top, "mixed");
    ASSERT_NE(mixed, nullptr);
    // A reference that names no character is U+FFFD, never broken UTF-8.
    EXPECT_EQ(mixed->text, "\xEF\xBF\xBD\xEF\xBF\xBD" "AA&nbsp;");
}

} // namespace
} // namespace qv::imports
