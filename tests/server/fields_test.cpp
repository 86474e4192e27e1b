/*
 * Checks how stored fields are read and made, along with the digests, the text checksum and the
 * unwrapping of marks. A field is base64url text, or "~" and enciphered bytes that need a school's
 * key. DecodeField uses the key set by SetFieldKey, or the thread's own while a ThreadFieldKey
 * lives; EncipherField is given the school code directly, so a test can make fields for any
 * school. Except on Windows, python3 works out some results separately for comparison.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

#include "core/base64.h"
#include "core/sha.h"
#include "server/fields.h"

using namespace qv::legacy;

namespace {

#ifndef _WIN32
// The first line python3 prints for the script, given the text as hex.
std::string Python(const std::string& script, const std::string& text)
{
    // The text travels as hex, so no byte of it can upset the shell. The script stands in double
    // quotes and so can't contain any itself. Python's errors join the output and show up in the
    // failed comparison.
    std::string command = "python3 -c \"" + script + "\" " + qv::HexLower(text) + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "(python3 didn't start)";
    std::string out;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}
#endif

class Fields : public ::testing::Test {
protected:
    // The key outlives a test, so it is reset on both sides and no test inherits another's.
    void SetUp() override { SetFieldKey(""); }
    void TearDown() override { SetFieldKey(""); }
};

// Twelve bytes, the length EncipherField needs: "short nonce" has eleven and gives an empty
// result. Being fixed, it makes the same text encipher the same way each time.
const std::string kNonce = "0123456789ab";

} // namespace

TEST_F(Fields, DecodeField)
{
    // The rows below encipher with "oakfield", so a code's capitals must make no difference to the
    // key.
    SetFieldKey("Oakfield");
    struct Case {
        std::string stored;
        std::string text;
        bool unreadable;
    } cases[] = {
        {"null", "", false},
        {"", "", false},
        {qv::Base64Url("Mrs Amy Jones"), "Mrs Amy Jones", false},
        {qv::Base64("Zoë?>>"), "Zoë?>>", false}, // the standard alphabet with padding too
        {qv::Base64Url("line\r\nbreak\ttab"), "line\r\nbreak\ttab", false},
        {EncipherField("oakfield", "Secret Zoë", kNonce), "Secret Zoë", false},
        {EncipherField("oakfield", "", kNonce), "", false},
        {qv::Base64Url(std::string("nul\0byte", 8)), "", true},
        {qv::Base64Url("bell\x07"), "", true},
        {qv::Base64Url("delete\x7f"), "", true},
        // Inside long plain runs, which are checked eight bytes at a time.
        {qv::Base64Url("A long plain sentence, then\x7f and more after it"), "", true},
        {qv::Base64Url("A long plain sentence, then \x1f and more after it"), "", true},
        {qv::Base64Url("A long plain sentence \xc3\xa9 then ~ and more after it!"),
         "A long plain sentence \xc3\xa9 then ~ and more after it!", false},
        {qv::Base64Url("c1 \xc2\x85"), "", true},         // U+0085, a control character
        {qv::Base64Url("latin1 \xe9"), "", true},          // not UTF-8
        {qv::Base64Url("overlong \xc0\xaf"), "", true},
        {qv::Base64Url("surrogate \xed\xa0\x80"), "", true},
        {"not*base64", "", true},
        {"~", "", true},
        {"~" + qv::Base64Url("too short"), "", true},
        {EncipherField("another school", "Secret", kNonce), "", true},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of what is expected, so DecodeField has to write the flag for
        // readable fields too.
        bool unreadable = !c.unreadable;
        EXPECT_EQ(DecodeField(c.stored, &unreadable), c.text) << c.stored;
        EXPECT_EQ(unreadable, c.unreadable) << c.stored;
    }
    // The flag may be left out by callers that don't need it.
    EXPECT_EQ(DecodeField(qv::Base64Url("no flag asked")), "no flag asked");
}

// Another school's file read on a thread of its own: that thread decodes
// with the file's key while the others keep the signed-in school's.
TEST_F(Fields, AThreadsOwnKeyLeavesTheOthersAlone)
{
    SetFieldKey("oakfield");
    const std::string ours = EncipherField("oakfield", "Ours", kNonce);
    const std::string theirs = EncipherField("elmwood", "Theirs", kNonce);
    std::string onThread, oursOnThread, afterOnThread;
    std::thread reader([&] {
        {
            // The capital and the trailing space are dropped, giving the same key as "elmwood". It
            // applies to this thread until the inner block ends.
            ThreadFieldKey key("Elmwood ");
            onThread = DecodeField(theirs);
            oursOnThread = DecodeField(ours);
        }
        // The thread's own key is gone by now, so it is back to the one set for all.
        afterOnThread = DecodeField(ours);
    });
    // After the join the three strings can be read without a lock.
    reader.join();
    EXPECT_EQ(onThread, "Theirs");
    EXPECT_EQ(oursOnThread, "");
    EXPECT_EQ(afterOnThread, "Ours");
    EXPECT_EQ(DecodeField(ours), "Ours");
    EXPECT_EQ(DecodeField(theirs), "");
}

TEST_F(Fields, EncipheredFieldsNeedTheKeyAndAnUntouchedTag)
{
    std::string stored = EncipherField(" OakField ", "Mrs Amy Jones", kNonce);
    ASSERT_EQ(stored[0], '~');
    bool unreadable = false;
    EXPECT_EQ(DecodeField(stored, &unreadable), "");
    EXPECT_TRUE(unreadable) << "no key set";

    SetFieldKey("oakfield");
    EXPECT_EQ(DecodeField(stored, &unreadable), "Mrs Amy Jones");
    EXPECT_FALSE(unreadable);

    std::string whole;
    ASSERT_TRUE(qv::Base64Decode(stored.substr(1), whole));
    // The layout is 12 bytes of nonce, 13 of text and 16 of tag, 41 in all. Index 12 is the first
    // byte of the text and index 40 the last of the tag.
    for (size_t at : {size_t{0}, size_t{12}, whole.size() - 1}) { // nonce, text, tag
        std::string changed = whole;
        // Changing a single bit anywhere must make the whole field unreadable, not just garble a
        // letter.
        changed[at] = (char)(changed[at] ^ 1);
        EXPECT_EQ(DecodeField("~" + qv::Base64Url(changed), &unreadable), "") << at;
        EXPECT_TRUE(unreadable) << at;
    }

    SetFieldKey("   ");
    EXPECT_EQ(DecodeField(stored, &unreadable), "");
    EXPECT_TRUE(unreadable) << "a blank code leaves no key";
    EXPECT_EQ(EncipherField("oakfield", "x", "short nonce"), "");
}

TEST_F(Fields, CipherAgreesWithAnIndependentImplementation)
{
#ifdef _WIN32
    GTEST_SKIP() << "python3 peer";
#else
    // The key is a SHA-256 of a prefix and the lower-case code. Blocks of HMAC over the nonce and
    // a counter from 0 are XORed with the text, and the tag is the first 16 bytes of an HMAC over
    // "tag", nonce and cipher text. For 32 bytes it makes two blocks, and zip drops what isn't
    // needed.
    const std::string script =
        "import sys,hashlib,hmac,base64;"
        "t=bytes.fromhex(sys.argv[1]);n=b'0123456789ab';"
        "k=hashlib.sha256(b'qv-field--oakfield').digest();"
        "s=b''.join(hmac.new(k,n+i.to_bytes(4,'big'),hashlib.sha256).digest() for i in range(len(t)//32+1));"
        "c=bytes(a^b for a,b in zip(t,s));"
        "g=hmac.new(k,b'tag'+n+c,hashlib.sha256).digest()[:16];"
        "print('~'+base64.urlsafe_b64encode(n+c+g).decode().rstrip('='))";
    // Lengths around the 32-byte block: 1 and 31 fit in one, 32 fills it exactly, and 75 needs
    // three.
    for (std::string text : {std::string("a"), std::string(31, 'x'), std::string(32, 'y'), std::string("Zoë ") + std::string(70, 'z')})
        EXPECT_EQ(EncipherField("Oakfield", text, kNonce), Python(script, text)) << text;
#endif
}

TEST_F(Fields, DigestsHaveTheServersShape)
{
    EXPECT_EQ(PasswordDigest("secret"), qv::Sha1Hex("qv-school-1-secret--"));
    EXPECT_EQ(CheckDigest("ajones"), qv::Sha1Hex("qv-check--ajones--"));
    // 20 bytes of SHA-1 as 40 hex digits, whatever the password's length.
    EXPECT_EQ(PasswordDigest("").size(), 40u);
#ifndef _WIN32
    // The script hashes the bytes it is given, so this pins the password to UTF-8 and not Latin-1.
    EXPECT_EQ(PasswordDigest("pässword"),
              Python("import sys,hashlib;print(hashlib.sha1(b'qv-school-1-'+bytes.fromhex(sys.argv[1])+b'--').hexdigest())",
                     "pässword"));
#endif
}

TEST_F(Fields, TextChecksumKnownAnswers)
{
    // The checksum is a CRC-32 written in decimal, taken over the text as Latin-1. The last three
    // rows agree because a character with no Latin-1 byte counts as one "?", even when it is three
    // bytes long in UTF-8.
    struct Case {
        std::string text;
        std::string checksum;
    } cases[] = {
        {"", "0"},
        {"abc", "891568578"},
        {"123456789", "3421780262"},
        {"caf\xc3\xa9", "2880679963"}, // "é" is one Latin-1 byte
        {"?", "1684325040"},
        {"\xe9", "1684325040"},         // invalid UTF-8: the byte counts as "?"
        {"\xe2\x82\xac", "1684325040"}, // "€" is above U+00FF
    };
    for (const Case& c : cases) EXPECT_EQ(TextChecksum(c.text), c.checksum) << c.text;
}

TEST_F(Fields, TextChecksumAgreesWithZlibOnLatin1)
{
#ifdef _WIN32
    GTEST_SKIP() << "python3 peer";
#else
    // "replace" makes Python put one "?" for each character outside Latin-1, the same rule as
    // TextChecksum's.
    const std::string script =
        "import sys,zlib;print(zlib.crc32(bytes.fromhex(sys.argv[1]).decode('utf-8').encode('latin-1','replace')))";
    for (std::string text : {std::string("Tom worked hard."), std::string("Zoë, Chloé and Søren: £5 ½ ÿ"),
                             std::string("Beyond Latin-1: € “quotes” ☃ 😀"), std::string("line\r\nbreak\ttab")})
        EXPECT_EQ(TextChecksum(text), Python(script, text)) << text;
#endif
}

TEST_F(Fields, UnwrapMarks)
{
    // One on each side of the limit: 25 characters inside a mark unwrap, and with 26 the mark
    // stays as it is.
    std::string inside25(25, 'x'), inside26(26, 'x');
    std::string accents25;
    for (int i = 0; i < 25; i++) accents25 += "é"; // 25 characters, 50 bytes
    // A mark opens with "[?" or "[!" and has to close on the same line. Anything else in brackets,
    // such as "[forename]", is left whole with its brackets.
    struct Case {
        std::string text;
        std::string unwrapped;
    } cases[] = {
        {"[?colour]", "colour"},
        {"A [!bold] and [?soft] mark.", "A bold and soft mark."},
        {"[?]", ""},
        {"[?" + inside25 + "]", inside25},
        {"[?" + inside26 + "]", "[?" + inside26 + "]"},
        {"[?" + accents25 + "]", accents25},
        {"[forename] stays", "[forename] stays"},
        {"[? not closed", "[? not closed"},
        {"[?a[?b]]", "[?ab]"},            // a "[" ends the search; the inner mark unwraps
        {"[?line\nbreak]", "[?line\nbreak]"},
        {"[?a\rb]", "[?a\rb]"},
        {"end [?", "end [?"},
        {"[", "["},
        {"[x]", "[x]"},
    };
    for (const Case& c : cases) EXPECT_EQ(UnwrapMarks(c.text), c.unwrapped) << c.text;
}
