// The e-mail settings as the school's variables keep them, and the send
// list's rows from the open class and the pupils' records.
#include <gtest/gtest.h>

#include "core/base64.h"
#include "output/email_settings.h"
#include "school/demo_school.h"

using namespace qv;

// Checks the step between the school's stored key and value texts and the e-mail window's state,
// in both directions, and then the send list. LoadSettings fills a whole state, putting defaults
// where a key is missing or its value can't be used, and ChangedSettings compares a state with the
// same stored variables to find what has to be written. RecipientRows joins the class's pupils to
// their records by student id and picks the addresses out of free text.
TEST(EmailSettings, StoredFormsReadAsTheWindowShowsThem)
{
    EmailWindowState s;
    email::LoadSettings({}, s);
    EXPECT_EQ(s.security, 2);
    EXPECT_EQ(s.port, 587);
    EXPECT_EQ(s.subject, kEmailDefaultSubject);
    EXPECT_EQ(s.message, kEmailDefaultMessage);
    EXPECT_FALSE(s.attachPdf);

    // The same state is loaded again and again, so each load has to replace what the last one
    // left. A security of 7 ends as 2 and, further down, -3 ends as 0; text that doesn't decode
    // gives an empty sender, and "yes" doesn't count as a set flag.
    email::LoadSettings({{"smtpssl", "7"}, {"smtpport", "0"}, {"smtpserver", Base64Url("mail.example.org")},
                         {"smtpfrom", "!!not base64"}, {"smtpsubject", ""}, {"smtppdf", "1"}, {"smtpemailhq", "yes"}},
                        s);
    EXPECT_EQ(s.security, 2);
    EXPECT_EQ(s.port, 0); // the window pulls it to 1
    EXPECT_EQ(s.server, "mail.example.org");
    EXPECT_EQ(s.from, "");
    EXPECT_EQ(s.subject, kEmailDefaultSubject);
    EXPECT_TRUE(s.attachPdf);
    EXPECT_FALSE(s.higherQuality);
    // With no port stored the port follows the security: 25 for 0, 587 for 2. A port that is
    // stored but unreadable gives 0, not that default.
    email::LoadSettings({{"smtpssl", "-3"}}, s);
    EXPECT_EQ(s.security, 0);
    EXPECT_EQ(s.port, 25);
    email::LoadSettings({{"smtpssl", "1"}, {"smtpport", "abc"}}, s);
    EXPECT_EQ(s.port, 0);
}

TEST(EmailSettings, OnlyChangedKeysAreWrittenEncodedWithoutPadding)
{
    EmailWindowState s;
    const email::Variables stored = {{"smtpserver", Base64("mail.example.org")}, {"smtpport", "587"}, {"smtpssl", "2"}};
    email::LoadSettings(stored, s);
    s.from = "Oak <office@oak.example.org>";
    const auto changes = email::ChangedSettings(stored, s);
    // The server decodes to the same text in the other alphabet: unchanged.
    std::vector<std::string> keys;
    for (const auto& c : changes)
        keys.push_back(c.first);
    // Only the sender was edited, but the subject, message and two flags have no stored value to
    // equal, so they are listed too.
    EXPECT_EQ(keys, (std::vector<std::string>{"smtpfrom", "smtpsubject", "smtpcomment", "smtpemailhq", "smtppdf"}));
    EXPECT_EQ(changes[0].second, Base64Url("Oak <office@oak.example.org>"));
    // The sender is 28 bytes, one over a multiple of three, so padded base64 would end in two
    // equals signs.
    EXPECT_EQ(changes[0].second.find('='), std::string::npos);
    s.server.clear();
    EXPECT_EQ(email::ChangedSettings(stored, s)[0], (std::pair<std::string, std::string>{"smtpserver", ""}));
}

TEST(EmailSettings, RowsKeepOnlyUsableAddresses)
{
    ReportSetView view = MakeDemoReportSetView();
    ASSERT_GE(view.pupils.size(), 3u);
    view.pupils[0].student = 7;
    view.pupils[0].knownAs = "Kit";
    view.pupils[1].student = 8;
    view.pupils[2].student = 0;
    view.teachers = {"Ms Lee", "Mr Cole", "Mrs Day"};
    std::vector<legacy::Student> students(3);
    students[0].id = 7;
    students[0].email = "Mum <mum@home.example.com>; not an address,\r\ndad@home.example.com";
    students[1].id = 8;
    students[1].email = "broken@; ";
    students[2].id = 0;
    students[2].email = "zero@home.example.com"; // an id of 0 matches nothing
    // Positions 99 and -1 have no pupil and give no row, while a pupil without a usable address
    // keeps an empty one.
    const auto rows = email::RecipientRows(view, students, "Dr Head", {0, 1, 2, 99, -1});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].addresses, (std::vector<std::string>{"Mum <mum@home.example.com>", "dad@home.example.com"}));
    EXPECT_EQ(rows[0].name, view.pupils[0].surname + ", Kit");
    EXPECT_EQ(rows[0].fields.forename, "Kit");
    EXPECT_EQ(rows[0].fields.teacher, "Ms Lee, Mr Cole and Mrs Day");
    EXPECT_EQ(rows[0].fields.head, "Dr Head");
    EXPECT_TRUE(rows[1].addresses.empty());
    EXPECT_TRUE(rows[2].addresses.empty());

    EXPECT_TRUE(email::IsUsableFrom("\"Oak School\" <office@oak.example.org>"));
    EXPECT_FALSE(email::IsUsableFrom("office at oak"));
    // A line break inside the sender would begin another header line, so the whole text is
    // refused.
    EXPECT_FALSE(email::IsUsableFrom("Oak\r\nBcc: x@y.example.org <office@oak.example.org>"));
}
