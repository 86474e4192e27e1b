/*
 * These tests pin down how an exported school archive is read, matched against the school already
 * here and checked before an import. ReadGdprArchive gets a list of named members and a licence,
 * fills a GdprArchive and returns an empty string, or a sentence saying why it refused. The
 * matching tests then pair the file's subjects, pupils, texts and teachers with the ones here,
 * where an id of 0 means that no subject was found. The last tests compare whole sentences, so a
 * change of wording in the importer has to be made here too. The field key is shared state, and a
 * test that sets it must set it again afterwards.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/base64.h"
#include "import/gdpr_archive.h"
#include "import/gdpr_matching.h"
#include "layout/layout_file.h"
#include "server/fields.h"
#include "server/subjects.h"

namespace qv::legacy {
namespace {

// The first login is in capitals with a space on each side, so finding it by "ab12cd" works only
// if logins are trimmed and compared without case. Full names are stored encoded.
const std::string kUsers = R"({"status":"ok","users":[{"id":1,"login":" AB12CD ","fullname":"QUEsRA"},)"
                           R"({"id":2,"login":"amy","fullname":"QW15"}]})";

// Puts the user list in front of the members a test adds, because an archive without users is
// refused before anything else can be checked. The given order is kept, which matters where two
// members share a name.
std::vector<GdprMember> Members(std::vector<GdprMember> more)
{
    std::vector<GdprMember> members = {{"getusers.json", kUsers}};
    members.insert(members.end(), more.begin(), more.end());
    return members;
}

TEST(GdprArchive, LicenceComesFromTheFileName)
{
    // The licence is the file's name without folder or extension, trimmed and in lower case. Both
    // kinds of slash end the folder part, and the extension may be in either case.
    EXPECT_EQ(GdprLicence("C:\\exports\\AB12CD.gdpr"), "ab12cd");
    EXPECT_EQ(GdprLicence("/tmp/ab12cd.GDPR"), "ab12cd");
    EXPECT_EQ(GdprLicence(" Oak12 .gdpr"), "oak12");

    GdprArchive a;
    EXPECT_EQ(ReadGdprArchive(Members({}), "AB12CD", a), "");
    // This has to be an ASSERT: the next line follows the pointer, and a null one would crash the
    // whole test program instead of failing one test.
    ASSERT_NE(a.FindLicenceUser(), nullptr); // its login has spaces round it
    EXPECT_EQ(a.FindLicenceUser()->id, 1);
    // The licence must equal a login as a whole. "copy of ab12cd" contains the right one and is
    // still refused.
    EXPECT_EQ(ReadGdprArchive(Members({}), "copy of ab12cd", a),
              "There's no user called 'copy of ab12cd' in the file. The file must keep the name it was exported "
              "with (the school's licence).");
    EXPECT_EQ(ReadGdprArchive({{"getsubjects.json", "{}"}}, "ab12cd", a),
              "There are no users in the file: it isn't a GDPR export.");
    // A user list that isn't valid JSON is refused with the same sentence as a missing one, not
    // listed among the archive's problems.
    EXPECT_EQ(ReadGdprArchive({{"GetUsers.JSON", "{nope"}}, "ab12cd", a),
              "There are no users in the file: it isn't a GDPR export.");
}

TEST(GdprArchive, MembersByNameIgnoringCaseAndNumber)
{
    // The number is what stands between the word and the extension, and it may be negative:
    // "image-4.json" gives -4. Without an extension, without digits, or with a letter after the
    // digits as in "paragraph1a.txt", there's no number at all, which is not the same as 0.
    struct Case {
        const char* name;
        const char* word;
        std::optional<int32_t> number;
    } cases[] = {
        {"paragraph12.txt", "paragraph", 12}, {"Paragraph12.TXT", "paragraph", 12}, {"image-4.json", "image", -4},
        {"documents7.json", "documents", 7},  {"paragraph12", "paragraph", {}},     {"paragraph.txt", "paragraph", {}},
        {"paragraph1a.txt", "paragraph", {}}, {"getusers.json", "image", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(GdprMemberNumber(c.name, c.word), c.number) << c.name;

    GdprArchive a;
    const std::string text = "Report = 3\r\nBody = " + Base64Url("Hello") + "\r\n";
    // One archive holds the awkward members together: names differing only in case, a text without
    // its extension, a single document in place of a list, and two members of broken JSON. The
    // return value is still empty, since only trouble with the users or the licence refuses the
    // archive here.
    ASSERT_EQ(ReadGdprArchive(Members({
                                  {"getforms.json", R"({"forms":[{"id":1,"name":"Old"}]})"},
                                  {"GETFORMS.JSON", R"({"forms":[{"id":2,"name":"New"}]})"},
                                  {"Paragraph12.TXT", text},
                                  {"paragraph12.txt", text},
                                  {"paragraph12", text},
                                  {"documents7.json", R"({"documents":[{"id":5,"report_id":0},{"id":6,"report_id":9}]})"},
                                  {"documents8.json", R"({"Documents":{"id":7,"student_id":4}})"},
                                  {"documents9.json", "{broken"},
                                  {"image-4.json", R"({"GRAPHIC":"abc"})"},
                                  {"image5.json", "{broken"},
                              }),
                              "ab12cd", a),
              "");
    ASSERT_EQ(a.forms.size(), 1u);
    EXPECT_EQ(a.forms[0].name, "New"); // the later of two members of one name
    // Unlike the two form lists, the two texts numbered 12 are both kept. The third member,
    // "paragraph12", has no extension and is passed over.
    ASSERT_EQ(a.paragraphs.size(), 2u);
    EXPECT_EQ(a.paragraphs[0].id, 12);
    EXPECT_EQ(a.paragraphs[1].body, "Hello");
    ASSERT_EQ(a.documents.size(), 3u);
    // A document with report_id 0 takes the number in its member's name, here 7 from
    // documents7.json. The next one names report 9 itself and keeps it, and the one in
    // documents8.json gives no report at all, so it gets 8.
    EXPECT_EQ(a.documents[0].report_id, 7);
    EXPECT_EQ(a.documents[1].report_id, 9);
    EXPECT_EQ(a.documents[2].report_id, 8);
    EXPECT_EQ(a.documents[2].student_id, 4);
    EXPECT_EQ(a.pictures.at(-4), "abc");
    // A picture that can't be read is just left out. It adds no line to the problems below, while
    // the broken documents9.json does.
    EXPECT_EQ(a.pictures.count(5), 0u);
    EXPECT_FALSE(a.hasSchool);
    // The vectors are compared in order: first the missing lists in the reader's own sequence,
    // then the members that couldn't be read. getforms.json was present, so it isn't named.
    const std::vector<std::string> problems = {
        "There's no getsubjects.json in the file.", "There's no getimages.json in the file.",
        "There's no getprofiles.json in the file.", "There's no getreports.json in the file.",
        "There's no getdetails.json in the file.",  "There's no getstudents.json in the file.",
        "documents9.json couldn't be read."};
    EXPECT_EQ(a.problems, problems);
}

TEST(GdprArchive, ReportTextsReadAsTheyAreWritten)
{
    // Each field gets a value of its own, so that two fields swapped in writing or reading would
    // show in the comparison of the whole Paragraph below.
    Paragraph p;
    p.id = 40;
    p.report_id = -3;
    p.document_id = 8;
    p.student_id = 11;
    p.subject_id = 12;
    p.state_id = 3;
    p.assessment_id = 2;
    p.words = 5;
    p.user_id = 2;
    p.grade = "B+";
    // The stored body keeps the bracketed choice "[?always]", while the body is the plain reading
    // of it, "Works hard always.". Both are set because the parser fills both from the one Body
    // line.
    p.storedBody = Base64Url("Works hard [?always].");
    p.body = "Works hard always.";
    p.updated_on = "2024-05-01 10:00:00";
    p.scaler = "1.5";
    p.checksum = "12345";
    const std::string text = FormatParagraphText(p);
    // The order of the lines, the CRLF ends and the empty Assesstext line are all part of the
    // format. Body, Grade and Scaler are written twice, the second time as Original, OGrade and
    // OScaler.
    EXPECT_EQ(text, "Report = -3\r\nDocument = 8\r\nStudent = 11\r\nSubject = 12\r\nState = 3\r\nAssessment = 2\r\n"
                    "Words = 5\r\nUser = 2\r\nAssesstext = \r\nBody = " + p.storedBody + "\r\nOriginal = " +
                        p.storedBody + "\r\nGrade = " + Base64Url("B+") + "\r\nOGrade = " + Base64Url("B+") +
                        "\r\nUpdated = 2024-05-01 10:00:00\r\nScaler = 1.5\r\nOScaler = 1.5\r\nChecksum = 12345\r\n");
    // The text doesn't hold the paragraph's id, so the caller passes it in, as the number from the
    // member's name would be.
    EXPECT_EQ(ParseParagraphText(text, 40), p);

    // LF line ends, spaces round '=', another order, an empty scaler.
    Paragraph q = ParseParagraphText("scaler=\nBODY  =  " + p.storedBody + "\n  report= 7x\nOriginal = zzz\n", 1);
    // A number is read up to the first character that isn't a digit, so "7x" gives 7. The key
    // "report" is found in spite of its lower case and the spaces before it.
    EXPECT_EQ(q.report_id, 7);
    // The Original line comes after Body and holds "zzz", yet the body stays as Body gave it.
    EXPECT_EQ(q.body, "Works hard always.");
    EXPECT_EQ(q.scaler, "0");

    // The key stays set after the call, so it is set again straight after the parse and before the
    // expectations. Left at "other", it would be in force for the tests that follow.
    SetFieldKey("other");
    const Paragraph locked = ParseParagraphText("Body = " + EncipherField("ab12cd", "Secret", "0123456789ab"), 2);
    SetFieldKey("");
    // A body enciphered under another key is flagged and left empty, so the enciphered text never
    // passes for a report.
    EXPECT_TRUE(locked.unreadable);
    EXPECT_EQ(locked.body, "");
}

TEST(GdprArchive, SubjectsAreNormalised)
{
    // Short forms become full names with or without the last dot, "(KS2)" is cut from name and
    // bank, and a leading semicolon goes while "grid" gets its capital. The bank is otherwise only
    // trimmed, but Art, Humanities and Acknowledgements lose theirs: "Art" with bank "art" ends as
    // "Art and Design" with none.
    struct Case {
        const char* name;
        const char* bank;
        const char* wantName;
        const char* wantBank;
    } cases[] = {
        {"P.E.", "pe", "Physical Education", "pe"},
        {"R.E", "Religious Education (KS2)", "Religious Education", "Religious Education"},
        {"dt", "", "Design Technology", ""},
        {";grid Science", "science", "Grid Science", "science"},
        {"; Grid Maths", "maths", "Grid Maths", "maths"},
        {"Art", "art", "Art and Design", ""},
        {"Humanities (KS2)", "hum", "Humanities", ""},
        {"Acknowledgements", "x", "Acknowledgement/Return Slip", ""},
        {"English", "  Languages  ", "English", "Languages"},
    };
    for (const Case& c : cases) {
        Subject s{1, c.name, c.bank};
        NormaliseGdprSubject(s);
        EXPECT_EQ(s.name, c.wantName) << c.name;
        EXPECT_EQ(s.bank, c.wantBank) << c.name;
    }
    GdprArchive a;
    ASSERT_EQ(ReadGdprArchive(Members({{"getsubjects.json",
                                        R"({"subjects":[{"id":0,"name":"Zero"},{"id":-3,"name":"Area"},)"
                                        R"({"id":4,"name":"P.E."}]})"}}),
                              "ab12cd", a),
              "");
    // Of the ids 0, -3 and 4 only 4 is kept. Its name shows that reading an archive also
    // normalises the subjects, with no second call needed.
    ASSERT_EQ(a.subjects.size(), 1u);
    EXPECT_EQ(a.subjects[0].name, "Physical Education");
}

TEST(GdprArchive, DetailsLeaveOutCredentials)
{
    // The variables are one string of name=value lines. In a raw literal \r\n stays as JSON
    // escapes, which become real line ends only when the reply is parsed.
    const std::string reply = R"({"status":"ok","name":"Oak","variables":"aikey=qv1:secret\r\ncolour=blue\r\n)"
                              R"(mailpassword=x\r\nApiToken = y\r\nwebhook_secret=z\r\nsmtpkey=k\r\nfont=Arial"})";
    json::Value kept;
    ASSERT_TRUE(json::Parse(GdprDetailsWithoutSecrets(reply), kept));
    // Five of the seven lines go, because their names hold "key", "password", "token" or "secret"
    // in any case and with or without spaces round the equals sign. The two that are left are
    // joined with no line end after the last.
    EXPECT_EQ(kept.GetString("variables"), "colour=blue\r\nfont=Arial");
    EXPECT_EQ(kept.GetString("name"), "Oak");
    const std::string plain = R"({"status":"ok","variables":"colour=blue"})";
    EXPECT_EQ(GdprDetailsWithoutSecrets(plain), plain); // nothing to leave out: as received
}

TEST(GdprMatching, SubjectsByNameAndBank)
{
    // A leading "!" marks a hidden subject. There's a hidden and a visible Maths, so the cases
    // below can tell whether the bank or the visibility decided.
    const std::vector<Subject> here = {
        {-3, "Communication", ""}, {10, "!maths", "languages, English,"}, {11, "Science", "science"},
        {12, "Maths", "maths"},    {13, "!History", "history"},
    };
    // The name must agree first, then a bank that is given must agree too: "Science" with bank
    // "other" gives 0 although the name is here. With no bank the name is enough, and a hidden
    // subject is taken only when no visible one has that name, as History shows.
    struct Case {
        const char* name;
        const char* bank;
        int32_t id;
    } cases[] = {
        {"Maths", "Languages", 10}, // only the hidden one has such a bank
        {" maths ", "", 12},        // visible before hidden
        {"Science", "SCIENCE", 11},
        {"Science", "other", 0},
        {"!History", "history", 13}, // the file's hidden subject finds it again
        {"History", "", 13},
        {"Geography", "", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchSubject({1, c.name, c.bank}, here), c.id) << c.name;
    // "Languages" alone is filled out to three parts, with English as the language and the United
    // Kingdom as the country.
    EXPECT_EQ(NormaliseBank("Languages"), "languages,english,united kingdom");
    // A languages bank keeps three parts at most, so "extra" is cut off. Any other bank is only
    // trimmed and put in lower case.
    EXPECT_EQ(NormaliseBank(" languages , French ,France, extra"), "languages,french,france");
    EXPECT_EQ(NormaliseBank(" Science "), "science");
}

// A school's own subjects named as the built-in areas are the ones its
// texts are filed under: a file's subject of that name finds them first.
TEST(GdprMatching, SchoolsOwnSubjectsBeforeTheBuiltInOnes)
{
    // The built list holds the four subjects given here along with built-in ones, which have
    // negative ids. That is how the Science case below can tell which kind it found.
    const std::vector<Subject> here = BuildSubjectList(
        "", {{20, "Mathematics", "", ""}, {17, "English", "", ""}, {27, "Music", "", ""}, {30, "!Art", "", ""}});
    EXPECT_EQ(MatchSubject({4, "Mathematics", ""}, here), 20);
    EXPECT_EQ(MatchSubject({5, " english ", ""}, here), 17);
    EXPECT_EQ(MatchSubject({6, "Music", ""}, here), 27);
    EXPECT_LT(MatchSubject({7, "Science", ""}, here), 0); // none of its own: the built-in one
    EXPECT_EQ(MatchSubject({8, "!Art", ""}, here), 30);
}

TEST(GdprMatching, LayoutSubjectsAreRemapped)
{
    // From the file's subject ids to the ones here. An id that isn't in the map, such as 13 below,
    // becomes 0, so that it can't point at an unrelated subject.
    const std::map<int32_t, int32_t> ids = {{12, 40}, {7, 70}, {-3, -3}};
    // Parts are split at ":" and fields at ",". In a simple list the subject is the second field;
    // in an advanced one it's the third, except in a part of kind 9, where it's the fourth:
    // "9,0,0,7,x" becomes "9,0,0,70,x". Parts of another shape, such as "abc:S" or "x6,0,12", are
    // copied, and spaces are dropped.
    struct Case {
        const char* list;
        int32_t advanced;
        const char* want;
    } cases[] = {
        {"1S,12,x:*S,13,x:B", 0, "1S,40,x:*S,0,x:B"},
        {"2 g,12,t : <,7,a:P,abc:S", 0, "2g,40,t:<,70,a:P,abc:S"},
        {"6,0,-3,0:6,0,12,1:9,0,0,7,x:12,1,7:x6,0,12", 1, "6,0,-3,0:6,0,40,1:9,0,0,70,x:12,1,70:x6,0,12"},
        // Every part that names a subject: a subject's start and end, its grades.
        {"3,0,12:0,0,12:17,0,12,,0:7,0,7:4,0,12", 1, "3,0,40:0,0,40:17,0,40,,0:7,0,70:4,0,12"},
        {"", 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(RemapLayoutSubjects(c.list, c.advanced != 0, ids), c.want) << c.list;
    // This check is stricter than the remapping. An empty list passes, but a part with nothing
    // before its letter, a line end or an empty part between two colons makes the whole list
    // unreadable.
    EXPECT_TRUE(SectionListReadable("1S,12,x:B", 0));
    EXPECT_TRUE(SectionListReadable("", 1));
    EXPECT_FALSE(SectionListReadable("S,12", 0));
    EXPECT_FALSE(SectionListReadable("1S,12\n", 0));
    EXPECT_FALSE(SectionListReadable("6,0,1::6,0,2", 1));
}

TEST(GdprMatching, PupilsByUpnElseNamesAndBirthday)
{
    Student a, b;
    a.forename = "Amy", a.surname = "Lee", a.dob = "2015-01-02";
    b = a;
    b.forename = " AMY ";
    // Names are compared trimmed and without case, but the birthday has to be the same to the day.
    EXPECT_TRUE(SamePupil(a, b));
    b.dob = "2015-01-03";
    EXPECT_FALSE(SamePupil(a, b));
    b = a;
    b.upn = "A1";
    EXPECT_FALSE(SamePupil(a, b)); // one with a UPN, one without
    a.upn = " a1 ";
    b.forename = "Someone else";
    // Once both have a UPN it decides alone: " a1 " equals "A1", and the different forename no
    // longer counts.
    EXPECT_TRUE(SamePupil(a, b));
    EXPECT_EQ(RemoveBars("Ann|Lee||"), "AnnLee");
}

TEST(GdprMatching, TextsIndexedBySetPupilAndSubject)
{
    std::vector<Paragraph> texts(3);
    // The first and third text share set, pupil and subject, so they compete for one place in the
    // index.
    const int32_t subjects[] = {4, 5, 4};
    for (int k = 0; k < 3; k++) {
        texts[size_t(k)].id = k + 1;
        texts[size_t(k)].report_id = 2;
        texts[size_t(k)].student_id = 3;
        texts[size_t(k)].subject_id = subjects[k];
    }
    const TextIndex index(texts);
    ASSERT_NE(index.Find(2, 3, 4), nullptr);
    EXPECT_EQ(index.Find(2, 3, 4)->id, 3); // the last
    EXPECT_EQ(index.Find(2, 3, 5)->id, 2);
    EXPECT_EQ(index.Find(9, 3, 4), nullptr);
}

} // namespace
} // namespace qv::legacy

namespace qv::legacy {
namespace {

TEST(GdprMatching, TheConfirmationNamesTheTeachersItChanges)
{
    GdprArchive file;
    // The user whose login is the file's licence is the school's own account. Office therefore
    // gets no line below, although its login differs from the one here.
    file.licence = "old1";
    const auto user = [](const char* login, const char* name, const char* email, const char* access, int32_t rights) {
        User u;
        u.login = login, u.fullname = name, u.email = email, u.access = access, u.students = rights;
        return u;
    };
    // Amy is found by login and has a new e-mail. Ben's login isn't here, so he is found by full
    // name, which is worth a line even with nothing else changed. Cat is the same in both and
    // stays silent. The last user differs in e-mail, access and rights but is the one signed in,
    // passed as "me" and matched without case, so no line is given.
    file.users = {user("old1", "Office", "", "*", 0), user("amy", "Amy Lee", "amy@new", "*", 0),
                  user("ben.old", "Ben Ray", "ben@x", "Owls", 1), user("cat", "Cat Fox", "c@x", "*", 0),
                  user("me", "Me", "other", "*", 3)};
    const std::vector<User> here = {user("new1", "Office", "", "*", 0), user("amy", "Amy Lee", "amy@old", "*", 0),
                                    user("bray", "Ben Ray", "ben@x", "Owls", 1), user("cat", "Cat Fox", "c@x", "*", 0),
                                    user("ME", "Me", "", "", 0)};
    const std::vector<std::string> lines = {"Amy Lee (amy): e-mail", "Ben Ray (bray): found by full name only"};
    EXPECT_EQ(TeachersOverwritten(file, here, "me"), lines);
}

} // namespace
} // namespace qv::legacy

namespace qv::legacy {
namespace {

// The file's teachers the import would add, and what stops an import before
// it writes anything, each case with the sentence it gives.
TEST(GdprMatching, WhatStopsAnImportBeforeItWrites)
{
    GdprArchive file;
    file.licence = "old1";
    const auto user = [](const char* login, const char* name) {
        User u;
        u.login = login, u.fullname = name;
        return u;
    };
    // Only two of the five are new. The licence's own user is skipped, Ben Ray is already here
    // under another login, and a user without a login can't be added. " Amy " is trimmed and put
    // in lower case, and "cat" counts even without a full name.
    file.users = {user("old1", "Office"), user(" Amy ", "Amy Lee"), user("ben.old", "Ben Ray"), user("cat", ""),
                  user("", "Nobody")};
    const std::vector<User> here = {user("new1", "Office"), user("bray", "Ben Ray")};
    EXPECT_EQ(NewGdprTeacherLogins(file, here), (std::vector<std::string>{"amy", "cat"}));

    // A state with nothing in the way. Each case changes one thing in it, so the sentence that
    // comes back can only be due to that change.
    GdprImportNeeds fine;
    fine.administrator = fine.mayAddPupils = fine.mayChangePupils = true;
    fine.newPupils = fine.changedPupils = 2;
    fine.fileLicence = "old1";
    struct Case {
        const char* what;
        std::function<void(GdprImportNeeds&)> change;
        std::string sentence;
    };
    const std::string rights = "The school server won't let this account add or change pupils, so nothing was "
                               "imported: give it the pupil rights in Admin, then import again.";
    // A missing right stops the import only if it would be used: with no pupils to add, not being
    // allowed to add them is no obstacle. The sentence on usernames changes between one and
    // several, and joins three as "amy, cat and dan".
    const Case cases[] = {
        {"nothing in the way", [](GdprImportNeeds&) {}, ""},
        {"not the administrator", [](GdprImportNeeds& n) { n.administrator = false; },
         "Only the school's administrator, signed in and online, can import a school, so nothing was imported."},
        {"may not add", [](GdprImportNeeds& n) { n.mayAddPupils = false; }, rights},
        {"may not change", [](GdprImportNeeds& n) { n.mayChangePupils = false; }, rights},
        {"may not add, adds none", [](GdprImportNeeds& n) { n.mayAddPupils = false, n.newPupils = 0; }, ""},
        {"one username held", [](GdprImportNeeds& n) { n.takenLogins = {"amy"}; },
         "Nothing was imported: the username amy is still in use at the licence 'old1' on the school server, and a "
         "username can belong to one school only. Delete that teacher there (or give them other usernames), then "
         "import again."},
        {"three held", [](GdprImportNeeds& n) { n.takenLogins = {"amy", "cat", "dan"}; },
         "Nothing was imported: the usernames amy, cat and dan are still in use at the licence 'old1' on the school "
         "server, and a username can belong to one school only. Delete those teachers there (or give them other "
         "usernames), then import again."},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, or a right taken away in one would still be missing in the
        // next.
        GdprImportNeeds needs = fine;
        c.change(needs);
        EXPECT_EQ(GdprImportRefusal(needs), c.sentence) << c.what;
    }
}

} // namespace
} // namespace qv::legacy
