// The MIME text of an e-mail and the address helpers, checked against the
// forms mail readers expect; Python's email package reads whole messages in
// the e-mail job's tests.
#include <gtest/gtest.h>

#include "core/base64.h"
#include "output/mime_message.h"

using namespace qv::smtp;

TEST(MimeAddresses, ExtractAndValidateAsTheWindowFiltersThem)
{
    EXPECT_EQ(ExtractAddress("  Oakfield School <office@school.example.org> "), "office@school.example.org");
    EXPECT_EQ(ExtractAddress("a <b> c <d>"), "b> c <d"); // the first "<" and the last ">"
    // The ">" comes before the "<", so there is no pair and the text comes back whole.
    EXPECT_EQ(ExtractAddress("> x@y.z <"), "> x@y.z <");
    // IsValidAddress first takes the address out of its brackets, so a display name doesn't
    // matter. What is left needs one "@" with something before it and a dot inside the domain with
    // something on both sides. Spaces, separators, quotes and control characters are refused. In
    // the bracketed cases with a line break, the last ">" comes after it, so the break is part of
    // the address tested.
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"a@b.c", true},
        {"Parent <parent@home.example.com>", true},
        {"@b.c", false},
        {"a@.c", false},
        {"a@b.", false},
        {"a@b", false},
        {"a@b@c.d", false},
        {"a b@c.d", false},
        {"a;b@c.d", false},
        {"\"a\"@c.d", false},
        {"", false},
        {"<a@b.c\r\nRCPT TO:x@y.z>", false}, // no address may carry another command
        {"a\x7f@b.c", false},
        {"a\x01@b.c", false},
        {"<a@b.c\nX: y>", false},
    };
    // Adds the text to a failure, as the table has no names.
    for (const Case& c : cases)
        EXPECT_EQ(IsValidAddress(c.text), c.valid) << c.text;
}

TEST(MimeAddresses, SplitKeepsOrderAndDropsEmptyEntries)
{
    EXPECT_EQ(SplitAddresses("a@b.c; ,\r\nd@e.f,"), (std::vector<std::string>{"a@b.c", "d@e.f"}));
    EXPECT_EQ(SplitAddresses(" one ;two\nthree"), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_TRUE(SplitAddresses(" ; \r\n").empty());
}

TEST(MimeHeaders, EncodedWordsNeverSplitACharacter)
{
    // Plain ASCII stays as it is, and so do a tab and the byte 0x7f.
    EXPECT_EQ(EncodeWords("Plain\tASCII ~\x7f"), "Plain\tASCII ~\x7f");
    EXPECT_EQ(EncodeWords("Zo\xC3\xAB"), "=?UTF-8?B?Wm/Dqw==?=");
    // 46 bytes: 44 ASCII then a two-byte letter, which must not be cut at 45.
    const std::string subject = std::string(44, 'a') + "\xC3\xAB";
    const std::string words = EncodeWords(subject);
    const size_t fold = words.find("\r\n ");
    ASSERT_NE(fold, std::string::npos);
    std::string first, second;
    // Skips the 10 characters of "=?UTF-8?B?" and leaves off the closing "?=". The second word
    // starts 3 later still, after the line break and its space.
    ASSERT_TRUE(qv::Base64Decode(words.substr(10, fold - 12), first));
    ASSERT_TRUE(qv::Base64Decode(words.substr(fold + 13, words.size() - fold - 15), second));
    EXPECT_EQ(first, std::string(44, 'a'));
    EXPECT_EQ(second, "\xC3\xAB");
    // Steps over the "\r\n " between words. After the last word, next is the full size, so adding
    // 3 ends the loop.
    for (size_t at = 0, next; at < words.size(); at = next + 3) {
        next = words.find("\r\n ", at);
        if (next == std::string::npos)
            next = words.size();
        // 10 + 60 + 2 = 72, within the 75 characters that RFC 2047 allows an encoded word.
        EXPECT_LE(next - at, 72u);
    }
    // Control bytes are encoded too, so they can't start a header line.
    EXPECT_EQ(EncodeWords("a\r\nBcc: x").find('\n'), std::string::npos);
    // A run of continuation bytes still makes progress.
    EXPECT_FALSE(EncodeWords(std::string(100, '\x80')).empty());
}

// Quotes, backslashes and line breaks are dropped, not escaped. A name with other letters becomes
// an encoded word inside the quotes.
TEST(MimeHeaders, QuotedNamesLoseWhatWouldBreakTheirQuotes)
{
    EXPECT_EQ(QuotedName("report.pdf"), "\"report.pdf\"");
    EXPECT_EQ(QuotedName("a\"b\\c\r\nd.pdf"), "\"abcd.pdf\"");
    EXPECT_EQ(QuotedName("Zo\xC3\xAB.pdf"), "\"=?UTF-8?B?Wm/Dqy5wZGY=?=\"");
}

TEST(MimeBody, Base64LinesOf76)
{
    // No input gives no line at all, not an empty one.
    EXPECT_EQ(Base64Lines(""), "");
    // 57 bytes make exactly 76 characters, and the line break brings that to 78. The 58th byte
    // starts a second line of 4 characters and its break.
    const std::string one = Base64Lines(std::string(57, 'x'));
    EXPECT_EQ(one.size(), 78u);
    EXPECT_EQ(one.substr(76), "\r\n");
    const std::string two = Base64Lines(std::string(58, 'x'));
    EXPECT_EQ(two.size(), 78u + 6u);
    EXPECT_EQ(two.substr(78), "eA==\r\n");
}

TEST(MimeMessage, FromForms)
{
    // Returns the From line's value by cutting from after "From: ", 6 characters, to the line's
    // end.
    auto fromLine = [](const std::string& from) {
        Message m;
        m.from = from;
        const std::string text = BuildMessage(m, "D", "B", "I");
        const size_t at = text.find("From: ") + 6;
        return text.substr(at, text.find("\r\n", at) - at);
    };
    EXPECT_EQ(fromLine("Oak School <office@oak.example.org>"), "\"Oak School\" <office@oak.example.org>");
    // Quotes already around the name are taken off before new ones are added, so they don't
    // double.
    EXPECT_EQ(fromLine("\"Oak School\" <office@oak.example.org>"), "\"Oak School\" <office@oak.example.org>");
    EXPECT_EQ(fromLine("<office@oak.example.org>"), "<office@oak.example.org>");
    EXPECT_EQ(fromLine("office@oak.example.org"), "office@oak.example.org");
    // A single quote isn't a pair, so it stays as the name and is escaped.
    EXPECT_EQ(fromLine("\" <office@oak.example.org>"), "\"\\\"\" <office@oak.example.org>");
    EXPECT_EQ(fromLine("St \"Mary\\s <office@oak.example.org>"), "\"St \\\"Mary\\\\s\" <office@oak.example.org>");
    EXPECT_EQ(fromLine("Zo\xC3\xAB <z@oak.example.org>"), "=?UTF-8?B?Wm/Dqw==?= <z@oak.example.org>");
}

TEST(MimeMessage, WholeMessageWithAndWithoutAttachments)
{
    Message m;
    m.from = "office@oak.example.org";
    // The To line carries the bare addresses; the display name is left out.
    m.to = {"Mum <mum@home.example.com>", "dad@home.example.com"};
    m.subject = "Report";
    // A lone "\n" becomes "\r\n", while the "\r\n" at the end isn't doubled. Base64 has no ".", so
    // the line that starts with a dot can't be mistaken for the end of the mail in SMTP.
    m.text = "Line one\n.dot\r\n";
    // The date, boundary and message id are passed in, which makes the whole text predictable.
    // Without attachments the boundary isn't used.
    const std::string plain = BuildMessage(m, "Tue, 05 Mar 2026 09:05:07 +0000", "qv-b", "id@oak.example.org");
    EXPECT_EQ(plain,
        "Date: Tue, 05 Mar 2026 09:05:07 +0000\r\nFrom: office@oak.example.org\r\n"
        "To: mum@home.example.com, dad@home.example.com\r\nSubject: Report\r\n"
        "Message-ID: <id@oak.example.org>\r\nMIME-Version: 1.0\r\n"
        "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n"
        + Base64Lines("Line one\r\n.dot\r\n"));

    // With no text, the text part is still written: its headers, a blank line, then the next
    // boundary. An attachment without a type is sent as application/octet-stream.
    m.text.clear();
    m.attachments = {{"page1of1.png", "image/png", "PNG"}, {"x", "", "y"}};
    const std::string mixed = BuildMessage(m, "D", "qv-b", "I");
    EXPECT_NE(mixed.find("Content-Type: multipart/mixed; boundary=\"qv-b\"\r\n\r\nThis is a message in MIME format.\r\n"
                         "--qv-b\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n"
                         "--qv-b\r\nContent-Type: image/png; name=\"page1of1.png\"\r\n"
                         "Content-Transfer-Encoding: base64\r\n"
                         "Content-Disposition: attachment; filename=\"page1of1.png\"\r\n\r\nUE5H\r\n"
                         "--qv-b\r\nContent-Type: application/octet-stream; name=\"x\"\r\n"),
        std::string::npos);
    // The two dashes after the boundary close the message; without them a reader would expect
    // another part.
    EXPECT_EQ(mixed.substr(mixed.size() - 10), "--qv-b--\r\n");
    // With no recipients the To line is still there, but empty.
    EXPECT_EQ(BuildMessage(Message(), "D", "B", "I").find("To: \r\n") != std::string::npos, true);
}
