/*
 * Replies from fixture files and from JSON written in the tests go through the readers, and the
 * records that come out are compared member by member or whole. The later tests run the other way
 * too: records are written as reply text, read back, and held against text built from JSON values.
 * Rows can be read from parsed values or straight from the text, and both ways must agree, even on
 * broken input. The field key is state shared by the whole program, so a test that reads
 * enciphered bodies sets it before reading, and the fixture class clears it around each test.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "server/fields.h"
#include "server/readers.h"
#include "tests/support/support.h"

using namespace qv::legacy;

namespace {

// The checks here are EXPECTs, because ASSERT can't be used in a function that returns a value. A
// missing file therefore reports its name and carries on with empty text, and the caller's own
// size check usually stops the test next.
qv::json::Value Fixture(const std::string& name)
{
    std::optional<std::string> text = qv::test::ReadWholeFile(qv::test::FixturePath("server/" + name));
    EXPECT_TRUE(text) << name;
    qv::json::Value value;
    EXPECT_TRUE(qv::json::Parse(text.value_or(""), value)) << name;
    return value;
}

// Encrypted fields need the school's key; every test starts and ends without one.
class Readers : public ::testing::Test {
protected:
    void SetUp() override { SetFieldKey(""); }
    // This runs even when an ASSERT leaves the test early, so a key set there can't reach the next
    // test.
    void TearDown() override { SetFieldKey(""); }
};

} // namespace

TEST_F(Readers, UserNamesDecodeNamesAndSkipDeletedRows)
{
    std::vector<UserName> names = ReadUserNames(Fixture("usernames.json"));
    // ASSERT and not EXPECT, here and before other indexing: with fewer rows the lines below would
    // read past the end of the vector.
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], (UserName{3, "ajones", "Mrs Amy Jones"}));
    EXPECT_EQ(names[1], (UserName{5, "oakfield", ""})); // "null" reads as no name
}

TEST_F(Readers, AccountTakesIdAndDataProtectionContact)
{
    Account a = ReadAccount(Fixture("validate.json"));
    EXPECT_EQ(a.id, 42);
    EXPECT_EQ(a.gdpr.date, "2021-03-04 05:06:07");
    EXPECT_EQ(a.gdpr.name, "Ann Lee|Bursar");
    // The all-zero date stays as text here, whereas a student's unset date of birth reads as
    // empty.
    EXPECT_EQ(a.gdpr.deleteDate, "0000-00-00 00:00:00");
    EXPECT_EQ(a.gdpr.deleteName, "");
    EXPECT_EQ(a.gdpr.backupDate, "2022-01-01 00:00:00");
}

TEST_F(Readers, SchoolDetails)
{
    School s = ReadSchool(Fixture("details.json"));
    EXPECT_EQ(s.report, 7);
    EXPECT_EQ(s.name, "Oakfield Primary"); // from "name2" when "name" is empty
    EXPECT_EQ(s.headteacher, "12");
    EXPECT_EQ(s.deputyhead, "15"); // a number's text
    EXPECT_EQ(s.image, 3);
    // Rows are joined by CR LF with nothing after the last, and a grade set without values keeps
    // its equals sign.
    EXPECT_EQ(s.grades, "1Effort=1,2,3\r\n0Spare=");
    // A row without a third part ends after its second, with no tab left hanging.
    EXPECT_EQ(s.vsubjects, "5\tNumber\tFoundation - Number\r\n1\tTalking");
    EXPECT_EQ(s.banks, "English|Reading\r\nScience");
    std::map<std::string, std::string> variables = {{"studentadd", "1"}, {"foo", "later"}};
    // The whole map is compared, so a variable too many fails as surely as one missing.
    EXPECT_EQ(s.variables, variables);
}

TEST_F(Readers, UsersSkipOnlyRowsWithADeletionMark)
{
    std::vector<User> users = ReadUsers(Fixture("users.json"));
    ASSERT_EQ(users.size(), 3u);
    const User& u = users[0];
    EXPECT_EQ(u.id, 12);
    EXPECT_EQ(u.form_id, 2);
    EXPECT_EQ(u.image_id, 8);
    EXPECT_EQ(u.login, "ajones");
    EXPECT_EQ(u.fullname, "Mrs Amy Jones");
    EXPECT_EQ(u.access, "Year 3,*Year 4|*");
    EXPECT_EQ(u.subjects, "English, Maths");
    EXPECT_EQ(u.students, 3);
    EXPECT_EQ(u.censor, 1);
    // Each favourite ends in a carriage return, the last one too, while the spelling list below
    // has them only between words.
    EXPECT_EQ(u.favourites, "T\tGeneral\rL\tGood\rS\tWell done.\r");
    EXPECT_EQ(u.spelling, "colour\rneighbour");
    EXPECT_EQ(users[1].login, "kept");     // deleted_id "0"
    EXPECT_EQ(users[2].login, "alsokept"); // deleted_id ""
}

TEST_F(Readers, FormsAndReportsTakeTheHiddenMarkOffTheName)
{
    std::vector<Form> forms = ReadForms(Fixture("forms.json"));
    ASSERT_EQ(forms.size(), 2u);
    // The values follow the order in which Form declares its members. Several neighbours are plain
    // numbers, so swapping two of them in the struct would still compile and change what this line
    // checks. The records built like this further down depend on their order in the same way.
    EXPECT_EQ(forms[0], (Form{2, 5, 6, 0, -1, 9, "Robins", false}));
    // The mark comes off the name and lives on only in the flag, so code that shows or sorts names
    // needn't strip it.
    EXPECT_EQ(forms[1].name, "Old class");
    EXPECT_TRUE(forms[1].hidden);
    EXPECT_EQ(forms[1].year, 4);

    std::vector<Report> reports = ReadReports(Fixture("reports.json"));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], (Report{7, 1, "Summer 2024", false, "2024-06-01 12:00:00.123"}));
    EXPECT_EQ(reports[1], (Report{6, 2, "Autumn 2023", true, ""}));
}

TEST_F(Readers, ProfilesTakeTheHiddenMarkOffAndSubjectsKeepIt)
{
    std::vector<Profile> profiles = ReadProfiles(Fixture("profiles.json"));
    ASSERT_EQ(profiles.size(), 2u);
    // Members left off the end of the list take their defaults, so this also checks that the
    // profile isn't hidden.
    EXPECT_EQ(profiles[0], (Profile{5, "KS2", 0, "1S,20,3:B"}));
    EXPECT_EQ(profiles[1], (Profile{6, "Spare", 1, "", 0, true}));

    std::vector<Subject> subjects = ReadSubjects(Fixture("subjects.json"));
    ASSERT_EQ(subjects.size(), 2u);
    EXPECT_EQ(subjects[0], (Subject{20, "Maths", "Maths KS2"}));
    // Subject names come back with the "!" still in front, so callers have to deal with it
    // themselves.
    EXPECT_EQ(subjects[1], (Subject{21, "!Art", ""}));
}

TEST_F(Readers, StudentsDecodeNamesAndFallBackToGender1)
{
    std::vector<Student> students = ReadStudents(Fixture("students.json"));
    ASSERT_EQ(students.size(), 6u);
    EXPECT_EQ(students[0], (Student{100, 2, 5, 3, 0, 0, "A123", "Tom", "Thomas", "Brown", "2016-05-04", "", 2}));
    EXPECT_EQ(students[1].forename, "Zoë");
    EXPECT_EQ(students[1].dob, ""); // a date not set
    EXPECT_EQ(students[2].dob, "");
    // Each case names a row of the fixture and the gender it must read as. Text holding a number
    // counts as that number, so "2" gives 2, while a missing, unreadable or unknown value falls
    // back to 1.
    struct Case {
        size_t row;
        int32_t gender;
    } cases[] = {{1, 1} /* missing */, {2, 1} /* 7 */, {3, 2} /* "2" */, {4, 1} /* "x" */, {5, 1} /* -1 */};
    for (const Case& c : cases) EXPECT_EQ(students[c.row].gender, c.gender) << "row " << c.row;
}

TEST_F(Readers, Images)
{
    std::vector<Image> images = ReadImages(Fixture("images.json"));
    ASSERT_EQ(images.size(), 1u);
    // The negative number is kept as it is, not turned into 0.
    EXPECT_EQ(images[0], (Image{3, 1, -5, 6, 700, 800, "Logo", "12345"}));
}

TEST_F(Readers, DocumentsFromTheNamedMember)
{
    qv::json::Value reply = Fixture("documents.json");
    // The caller names the member that holds the rows, since the same records arrive under
    // "documents" in one place and "document" in another.
    std::vector<Document> documents = ReadDocuments(reply, "documents");
    ASSERT_EQ(documents.size(), 2u);
    const Document& d = documents[0];
    EXPECT_EQ(d.id, 50);
    EXPECT_EQ(d.student_id, 100);
    EXPECT_EQ(d.form_id, 2);
    EXPECT_EQ(d.report_id, 7);
    EXPECT_EQ(d.profile_id, 0);
    EXPECT_EQ(d.year, 3); // "year" wins over "year_id"
    EXPECT_EQ(d.attended, 180);
    EXPECT_EQ(d.late, 2);
    EXPECT_EQ(d.unauthorised, 1);
    EXPECT_EQ(d.total, 190);
    // The empty third text keeps its place, so "d" stays fourth and doesn't move up.
    EXPECT_EQ(d.app, (std::array<std::string, 4>{"a", "b", "", "d"}));
    EXPECT_EQ(documents[1].year, 4);

    std::vector<Document> created = ReadDocuments(reply, "document");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].id, 60);
    // A member that isn't there gives an empty list, not an error, so a caller can't tell it from
    // a reply without rows.
    EXPECT_TRUE(ReadDocuments(reply, "missing").empty());
}

TEST_F(Readers, ParagraphsDecodeBodiesAndKeepUnreadableOnes)
{
    // The key must be in place before the read, because bodies are deciphered while the rows are
    // read. Without it row 1 would come back unreadable, as the next test shows.
    SetFieldKey(" Oakfield ");
    std::vector<Paragraph> paragraphs = ReadParagraphs(Fixture("paragraphs.json"));
    // All six rows come back, the unreadable ones included. Dropping those would hide from the
    // caller that the server holds text there.
    ASSERT_EQ(paragraphs.size(), 6u);

    const Paragraph& p = paragraphs[0];
    EXPECT_EQ(p.id, 1);
    EXPECT_EQ(p.report_id, 7);
    EXPECT_EQ(p.student_id, 100);
    EXPECT_EQ(p.subject_id, 20);
    EXPECT_EQ(p.document_id, 50);
    EXPECT_EQ(p.user_id, 12);
    EXPECT_EQ(p.state_id, 3);
    EXPECT_EQ(p.assessment_id, 2);
    EXPECT_EQ(p.body, "Tom chose colour well.\r\nGood.");
    EXPECT_EQ(p.grade, "B");
    EXPECT_EQ(p.assesstext, "At");
    EXPECT_EQ(p.checksum, "123");
    EXPECT_EQ(p.scaler, "5");
    // The count is the one in the row and isn't worked out from the body, which has five words.
    EXPECT_EQ(p.words, 4);
    EXPECT_EQ(p.updated_on, "2024-06-01 12:00:00");
    EXPECT_FALSE(p.unreadable);

    // Enciphered by an independent implementation of the field cipher.
    EXPECT_EQ(paragraphs[1].body, "Enciphered Zoë text that runs past one keystream block of 32 bytes.");
    EXPECT_FALSE(paragraphs[1].unreadable);
    EXPECT_EQ(paragraphs[1].checksum, "0"); // missing
    EXPECT_EQ(paragraphs[1].scaler, "0");
    EXPECT_EQ(paragraphs[1].grade, "");

    // An empty body alone doesn't say whether there was any text. The flag does: row 4 holds
    // "null" and is simply empty, while rows 2, 3 and 5 hold something that couldn't be turned
    // into text.
    struct Case {
        size_t row;
        bool unreadable;
        const char* why;
    } cases[] = {{2, true, "enciphered text whose tag doesn't match"},
                 {3, true, "a control character"},
                 {4, false, "\"null\""},
                 {5, true, "not base64"}};
    for (const Case& c : cases) {
        EXPECT_EQ(paragraphs[c.row].unreadable, c.unreadable) << c.why;
        EXPECT_EQ(paragraphs[c.row].body, "") << c.why;
    }
    EXPECT_EQ(paragraphs[4].checksum, "0"); // null
}

TEST_F(Readers, EncipheredBodiesAreUnreadableWithoutTheSchoolsKey)
{
    SetFieldKey("another school");
    std::vector<Paragraph> paragraphs = ReadParagraphs(Fixture("paragraphs.json"));
    ASSERT_GE(paragraphs.size(), 2u);
    // A wrong key is noticed and reported through the flag; it doesn't yield garbled text.
    EXPECT_TRUE(paragraphs[1].unreadable);
    EXPECT_EQ(paragraphs[1].body, "");
    SetFieldKey("");
    // The fixture is read afresh because the key counts at the time of reading, and the list read
    // earlier wouldn't change. Indexing is fine without a new size check, as the same file gave at
    // least two rows above.
    EXPECT_TRUE(ReadParagraphs(Fixture("paragraphs.json"))[1].unreadable);
}

TEST_F(Readers, MissingOrMalformedTablesGiveNothing)
{
    qv::json::Value reply;
    // Here "users" is an object where an array belongs, and "forms" mixes a number, a text and a
    // null with one proper row.
    ASSERT_TRUE(qv::json::Parse(R"({"status":"ok","users":{"id":1},"forms":[1,"x",null,{"id":2}]})", reply));
    EXPECT_TRUE(ReadUsers(reply).empty());
    EXPECT_EQ(ReadForms(reply).size(), 1u); // only the object row
    EXPECT_TRUE(ReadStudents(qv::json::Value::Null()).empty());
    // Readers of a single record have no empty list to return, so they give one with its defaults.
    EXPECT_EQ(ReadSchool(qv::json::Value::Null()), School{});
    EXPECT_EQ(ReadAccount(qv::json::Value::Null()), Account{});
}

TEST_F(Readers, MemberNamesIgnoreCaseAndOutOfRangeNumbersReadAsZero)
{
    qv::json::Value reply;
    ASSERT_TRUE(qv::json::Parse(R"({"Users":[{"ID":"7","Login":"x","form_id":99999999999}]})", reply));
    std::vector<User> users = ReadUsers(reply);
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].id, 7);
    EXPECT_EQ(users[0].login, "x");
    // The number is dropped, not cut to its low 32 bits, which would have given 1215752191, a
    // believable id for some other form.
    EXPECT_EQ(users[0].form_id, 0);
}

TEST_F(Readers, DocumentsReplyReadsBackTheSame)
{
    std::vector<Document> documents = ReadDocuments(Fixture("documents.json"), "documents");
    std::string text = WriteDocumentsReply(documents);
    qv::json::Value reply;
    ASSERT_TRUE(qv::json::Parse(text, reply));
    EXPECT_EQ(reply.GetString("status"), "ok");
    // Whole records are compared, so a member that the writer forgets or the reader takes from the
    // wrong name shows up here.
    EXPECT_EQ(ReadDocuments(reply, "documents"), documents);
    // An empty list still writes its array, so the reply keeps its shape.
    EXPECT_EQ(WriteDocumentsReply({}), R"({"status":"ok","documents":[]})");
}

TEST_F(Readers, ParagraphsReplyReadsBackTheSameAndKeepsWhatItCantRead)
{
    SetFieldKey("oakfield");
    std::vector<Paragraph> paragraphs = ReadParagraphs(Fixture("paragraphs.json"));
    // Only the body changes; storedBody keeps the text that was loaded. The writer has to notice
    // the difference and encode the new body, or the edit would be lost.
    paragraphs[0].body = "Changed since [?it] was loaded."; // as saving leaves it
    paragraphs[0].grade = "A*";

    qv::json::Value reply;
    ASSERT_TRUE(qv::json::Parse(WriteParagraphsReply(paragraphs), reply));
    EXPECT_EQ(reply.GetString("status"), "ok");
    const qv::json::Value& rows = reply.Get("paragraphs");
    ASSERT_EQ(rows.items.size(), paragraphs.size());
    // The expected text comes from EncodeField under the same key, so this line tells which body
    // was written and not whether the encoding is right.
    EXPECT_EQ(rows.items[0].GetString("body"), EncodeField("Changed since [?it] was loaded."));
    // Unchanged bodies, enciphered and unreadable ones included, go back as they came.
    for (size_t i = 1; i < paragraphs.size(); i++)
        EXPECT_EQ(rows.items[i].GetString("body"), paragraphs[i].storedBody) << "row " << i;

    std::vector<Paragraph> again = ReadParagraphs(reply);
    ASSERT_EQ(again.size(), paragraphs.size());
    EXPECT_EQ(again[0].body, "Changed since it was loaded."); // marks are unwrapped on every read
    EXPECT_EQ(again[0].grade, "A*");
    // Row 0 is left out because its body reads back without the marks, "[?it]" having become "it".
    // The others must match whole, unreadable ones included.
    for (size_t i = 1; i < paragraphs.size(); i++) EXPECT_EQ(again[i], paragraphs[i]) << "row " << i;
}

namespace {

// The two replies as they were first made, from values (the copy file holds
// them, so the text written straight must be these bytes).
std::string TreeParagraphsReply(const std::vector<Paragraph>& paragraphs, const std::vector<std::string>& bodies)
{
    // The body texts come in as a separate list because the right one depends on the row: the
    // stored text when nothing changed, a fresh encoding when it did. The caller decides, which
    // keeps that choice out of the expected result.
    qv::json::Value rows = qv::json::MakeArray();
    for (size_t i = 0; i < paragraphs.size(); i++) {
        const Paragraph& p = paragraphs[i];
        qv::json::Value row = qv::json::MakeObject();
        // The order of this list is the order of the members in the reply, so it matters byte for
        // byte. The element type is deduced from the one pair that spells it out, and the rest
        // convert to it, so at least one must stay typed.
        for (auto [key, n] : {std::pair<const char*, int32_t>{"id", p.id}, {"report_id", p.report_id},
                              {"student_id", p.student_id}, {"subject_id", p.subject_id},
                              {"document_id", p.document_id}, {"user_id", p.user_id}, {"state_id", p.state_id},
                              {"assessment_id", p.assessment_id}})
            row.Set(key, qv::json::MakeInt(n));
        row.Set("body", qv::json::MakeString(bodies[i]));
        // Grade and assesstext are encoded on the way out, whereas checksum, scaler and updated_on
        // go as plain text.
        row.Set("grade", qv::json::MakeString(EncodeField(p.grade)));
        row.Set("assesstext", qv::json::MakeString(EncodeField(p.assesstext)));
        row.Set("checksum", qv::json::MakeString(p.checksum));
        row.Set("scaler", qv::json::MakeString(p.scaler));
        row.Set("words", qv::json::MakeInt(p.words));
        row.Set("updated_on", qv::json::MakeString(p.updated_on));
        rows.Push(std::move(row));
    }
    qv::json::Value reply = qv::json::MakeObject();
    reply.Set("status", qv::json::MakeString("ok"));
    reply.Set("paragraphs", std::move(rows));
    return qv::json::ToText(reply);
}

} // namespace

TEST_F(Readers, RepliesAreWrittenByteForByteAsFromValues)
{
    SetFieldKey("oakfield");
    std::vector<Paragraph> paragraphs = ReadParagraphs(Fixture("paragraphs.json"));
    ASSERT_FALSE(paragraphs.empty());
    Paragraph odd = paragraphs[0];
    // Written as a subtraction because 2147483648 doesn't fit an int, so the literal would be a
    // wider type. This and the next line cover both ends of the 32-bit range.
    odd.id = -2147483647 - 1;
    odd.words = 2147483647;
    // Quotes, a backslash, control characters and a two-byte letter pass through EncodeField here,
    // while the checksum below carries a quote that the writer itself must escape.
    odd.body = "Quotes \" and \\ and\ttabs\n\x01 and caf\xC3\xA9";
    odd.checksum = "a\"b";
    odd.updated_on = "";
    paragraphs.push_back(odd);
    std::vector<std::string> bodies;
    // The odd row is last, and being a copy it still has the stored text of row 0. Its body
    // therefore has to be encoded afresh, while the others are expected just as they were loaded.
    for (size_t i = 0; i < paragraphs.size(); i++)
        bodies.push_back(i + 1 == paragraphs.size() ? EncodeField(odd.body) : paragraphs[i].storedBody);
    EXPECT_EQ(WriteParagraphsReply(paragraphs), TreeParagraphsReply(paragraphs, bodies));
    EXPECT_EQ(WriteParagraphsReply({}), R"({"status":"ok","paragraphs":[]})");

    Document d;
    d.id = 7;
    d.year = -3;
    d.app[0] = "\"x\"";
    d.app[3] = "caf\xC3\xA9\n";
    qv::json::Value row = qv::json::MakeObject();
    // The members not set above are expected as zeros, since the writer puts out every member and
    // doesn't leave out the empty ones.
    for (auto [key, n] : {std::pair<const char*, int32_t>{"id", 7}, {"student_id", 0}, {"form_id", 0}, {"report_id", 0},
                          {"profile_id", 0}, {"year", -3}, {"state_id", 0}, {"attended", 0}, {"late", 0},
                          {"unauthorised", 0}, {"total", 0}})
        row.Set(key, qv::json::MakeInt(n));
    // The array counts from 0 but the names from 1, so app[0] is written as "app1" and app[3] as
    // "app4".
    for (size_t k = 0; k < d.app.size(); k++) row.Set("app" + std::to_string(k + 1), qv::json::MakeString(d.app[k]));
    qv::json::Value reply = qv::json::MakeObject();
    reply.Set("status", qv::json::MakeString("ok"));
    // The same row twice also checks the comma between rows.
    reply.Set("documents", qv::json::MakeArray().Push(row).Push(row));
    EXPECT_EQ(WriteDocumentsReply({d, d}), qv::json::ToText(reply));
}

TEST_F(Readers, RowsOfMixedShapesReadAsEachAlone)
{
    // Members in other orders, other cases, repeated, missing or deleted,
    // one row after another: each row reads as it would on its own.
    qv::json::Value rows;
    // The bodies and grades decode to different letters, QQ to A and Qg to B for instance, so a
    // value carried over from a neighbouring row can't go unnoticed.
    ASSERT_TRUE(qv::json::Parse(R"([
        {"id":1,"student_id":5,"body":"QQ","grade":"Qg"},
        {"id":2,"student_id":6,"body":"Qw","grade":"RA"},
        {"student_id":7,"id":3,"body":"RQ","grade":"Rg"},
        {"ID":4,"Student_Id":8,"body":"Rw","grade":"SA"},
        {"id":5,"id":50,"student_id":9,"body":"SQ"},
        {"id":6,"student_id":10,"body":"Sg","grade":"Sw","deleted_id":"1"},
        {"id":7,"student_id":11,"body":"TA","grade":"TQ"},
        {"id":8},
        "not a row",
        {"id":9,"student_id":12,"body":"Tg","grade":"Tw"}])", rows));
    qv::json::Value reply = qv::json::MakeObject().Set("paragraphs", rows);
    std::vector<Paragraph> all = ReadParagraphs(reply);
    std::vector<Paragraph> alone;
    // Each row gets a reply of its own, so nothing learnt from one row's member order can help or
    // mislead the next. The deleted row and the plain text add nothing to the list.
    for (const qv::json::Value& row : rows.items) {
        qv::json::Value one = qv::json::MakeObject().Set("paragraphs", qv::json::MakeArray().Push(row));
        for (Paragraph& p : ReadParagraphs(one)) alone.push_back(p);
    }
    // Ten entries less the deleted row and the text leave eight; the row with nothing but an id
    // still counts.
    ASSERT_EQ(all.size(), 8u);
    EXPECT_EQ(all, alone);
    EXPECT_EQ(all[3].id, 4);
    EXPECT_EQ(all[4].id, 5); // the first of repeated members
}

// The readers that take the reply's text build no values: whatever the text,
// they give what reading its values gives.
TEST_F(Readers, RowsReadFromTheTextAreThoseReadFromValues)
{
    SetFieldKey("oakfield");
    std::vector<std::string> texts;
    // The fixtures go in first, and the checks after the loop count on it: texts[0] is the
    // paragraphs file, texts[1] the documents file and texts[2] the first of the odd texts.
    for (const char* name : {"paragraphs.json", "documents.json"})
        texts.push_back(qv::test::ReadWholeFile(qv::test::FixturePath(std::string("server/") + name)).value_or(""));
    const char* odd[] = {
        // Members in other cases, orders and forms, repeated, escaped, missing.
        R"({"status":"ok","Paragraphs":[
            {"ID":"+12","Student_Id":" 7","subject_id":"12.7","report_id":1e5,"state_id":true,"user_id":null,
             "document_id":[3],"assessment_id":{"a":1},"body":"Q\u0051","bo\u0064y":"later","grade":["x"],
             "assesstext":{"k":"v"},"checksum":"","scaler":null,"words":"-2147483649","updated_on":"a\"b\n"},
            {"id":2,"id":20,"body":"QQ","deleted_id":"0"},
            {"id":3,"body":"QQ","deleted_id":"1"},
            "not a row", 4, [], {},
            {"subject_id":9,"id":5} ],
          "paragraphs":[{"id":99}],"documents":[{"id":"8","year_id":"3","app1":"\u00e9","APP2":7}]})",
        "\xEF\xBB\xBF {\"paragraphs\" : [ {\"id\" : 1 , \"body\" : \"QQ\" } ] , \"documents\" : [ ] } ",
        // Not rows at all.
        R"({"paragraphs":{"id":1},"documents":"none"})",
        R"([{"paragraphs":[{"id":1}]}])",
        R"("paragraphs")",
        "",
        // Cut short or broken: what a reader of values had read by then.
        R"({"paragraphs":[{"id":1,"body":"QQ"},{"id":2,"bo)",
        R"({"documents":[{"id":1},{"id":2,}],"paragraphs":[{"id":3}]})",
        R"({"paragraphs":[{"id":1}]} trailing)",
    };
    texts.insert(texts.end(), std::begin(odd), std::end(odd));
    for (const std::string& text : texts) {
        // Names the text by its first 80 characters in any failure below, since the line number is
        // the same for all of them.
        SCOPED_TRACE(text.substr(0, 80));
        qv::json::Value reply;
        // The result is ignored on purpose. Broken texts fail to parse but leave what was read up
        // to the break, and the text readers must give the same rows.
        qv::json::Parse(text, reply);
        // The cast picks the overload that reads the text itself, while the right-hand side reads
        // the parsed values.
        EXPECT_EQ(ReadParagraphs(std::string_view(text)), ReadParagraphs(reply));
        EXPECT_EQ(ReadDocuments(std::string_view(text), "documents"), ReadDocuments(reply, "documents"));
        // Asks for the member in another case. The first odd text has both "Paragraphs" and
        // "paragraphs", so the two readers must also agree on which one they take.
        EXPECT_EQ(ReadDocuments(std::string_view(text), "Paragraphs"), ReadDocuments(reply, "Paragraphs"));
    }
    std::vector<Paragraph> read = ReadParagraphs(std::string_view(texts[2]));
    ASSERT_EQ(read.size(), 4u); // the deleted row and those that aren't objects left out
    EXPECT_EQ(read[0].id, 12);
    EXPECT_EQ(read[0].student_id, 7);
    // The text "12.7" is cut to 12, not rounded.
    EXPECT_EQ(read[0].subject_id, 12);
    // The row says 1e5, yet this reads as 1 and not 100000: reading stops at the "e" as it stops
    // at the point in 12.7.
    EXPECT_EQ(read[0].report_id, 1);
    EXPECT_EQ(read[0].document_id, 0);
    EXPECT_EQ(read[0].words, 0); // beyond a 32-bit number
    EXPECT_EQ(read[0].storedBody, "QQ");
    // An empty checksum reads as "0", just like a missing or null one.
    EXPECT_EQ(read[0].checksum, "0");
    EXPECT_EQ(read[0].updated_on, "a\"b\n");
    EXPECT_EQ(read[1].id, 2);
    EXPECT_EQ(read[2], Paragraph{}); // an empty object is a row of nothing
    EXPECT_EQ(read[3].id, 5);
    // Two empty lists would also be equal, so these lines make sure the loop compared real rows.
    EXPECT_FALSE(ReadParagraphs(std::string_view(texts[0])).empty());
    EXPECT_FALSE(ReadDocuments(std::string_view(texts[1]), "documents").empty());

    // Asked to stop, a long read ends early with the rows it read, in order;
    // a stop never asked for reads them all.
    std::vector<Paragraph> many(2000);
    // Numbering from 1 lets the check below tell that the rows kept are the first ones, in order
    // and without gaps.
    for (size_t i = 0; i < many.size(); i++) many[i].id = int32_t(i + 1);
    const std::string manyText = WriteParagraphsReply(many);
    int asked = 0;
    // Answers no the first time and yes the second, so the read gets some way before it has to
    // stop.
    std::vector<Paragraph> stopped = ReadParagraphs(manyText, [&] { return ++asked >= 2; });
    // After a yes the reader must not ask again; a third call would make this 3.
    EXPECT_EQ(asked, 2);
    ASSERT_LT(stopped.size(), many.size());
    EXPECT_GT(stopped.size(), 0u);
    for (size_t i = 0; i < stopped.size(); i++) EXPECT_EQ(stopped[i].id, many[i].id);
    EXPECT_EQ(ReadParagraphs(manyText, [] { return false; }).size(), many.size());
}
