/*
 * Writes zip archives with ZipWriter, reads them back with ReadZip, and checks both against fixed
 * bytes, deliberately broken copies and, outside Windows, the zip, unzip and Python tools. A
 * writer takes entries through Add, which gathers local headers and data in out, and Finish
 * appends the central directory and the end record. Broken archives are made by patching a
 * finished one at offsets worked out from its records, mostly with Get32, Set16 and Set32.
 * CountingInflater shows whether the reader refused an archive before unpacking anything. The name
 * check and the CRC are also tested on their own.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "core/crc32.h"
#include "core/deflate.h"
#include "core/zip.h"
#include "tests/support/support.h"


using qv::archive::IsSafeEntryName;
using qv::archive::ReadZip;
using qv::archive::ZipEntry;
using qv::archive::ZipWriter;
using qv::test::RandomBytes;

namespace {

const char* const kDamaged = "The archive is damaged.";
const char* const kNotZip = "This isn't a zip archive.";
const char* const kMethod = "The archive uses a kind of compression this program can't read.";

std::string Hex(std::string_view hex)
{
    std::string s;
    // The step depends on what is found: one for a blank, two for a pair of digits. Blanks may
    // stand only between pairs, never inside one.
    for (size_t i = 0; i < hex.size();) {
        if (hex[i] == ' ') { i++; continue; }
        s += (char)std::stoi(std::string(hex.substr(i, 2)), nullptr, 16);
        i += 2;
    }
    return s;
}

std::string SomeText(size_t n)
{
    std::string s;
    // The numbered lines repeat nearly the same words, so the text shrinks well under DEFLATE, and
    // the same n gives the same text each time. The last line is cut to reach exactly n bytes.
    for (int i = 0; s.size() < n; i++) s += "Line " + std::to_string(i) + ": a steady term of good work.\n";
    s.resize(n);
    return s;
}

uint32_t Get32(const std::string& s, size_t at)
{
    // Zip numbers are stored low byte first. The cast to unsigned char comes before the widening
    // because a plain char above 7F can be negative and would then fill the higher bits.
    return (uint32_t)(unsigned char)s[at] | (uint32_t)(unsigned char)s[at + 1] << 8 |
           (uint32_t)(unsigned char)s[at + 2] << 16 | (uint32_t)(unsigned char)s[at + 3] << 24;
}

void Set16(std::string& s, size_t at, uint32_t v)
{
    // Writes the low byte first and keeps only the lower 16 bits. Set32 builds on this for each
    // half: 0x12345678 is written as 78 56 34 12.
    s[at] = (char)(v & 0xFF);
    s[at + 1] = (char)(v >> 8);
}

void Set32(std::string& s, size_t at, uint32_t v)
{
    Set16(s, at, v & 0xFFFF);
    Set16(s, at + 2, v >> 16);
}

bool Read(std::string_view archive, std::vector<ZipEntry>& out, std::string* error = nullptr)
{
    return ReadZip(archive, out, qv::archive::Inflate, error);
}

} // namespace

TEST(ZipWriter, WritesTheExactLayout)
{
    ZipWriter w;
    // Zip times count seconds in twos, so 59 is stored as 29 and means 58.
    w.year = 2024, w.month = 3, w.day = 5, w.hour = 13, w.minute = 45, w.second = 59;
    w.Add("a.txt", "hi");
    // The time is 13 * 2048 + 45 * 32 + 29 = 0x6DBD and the date 44 * 512 + 3 * 32 + 5 = 0x5865,
    // with years counted from 1980. In the end record 0x33 is the directory's size, 46 bytes plus
    // a name of 5, and 0x25 its offset, 30 + 5 + 2.
    const std::string expected = Hex(
        // local header: version 20, UTF-8 flag, stored, 13:45:58 on 2024-03-05, CRC, sizes, name length
        "504b0304 1400 0008 0000 bd6d 6558 ac2a93d8 02000000 02000000 0500 0000") + "a.txt" + "hi" +
        Hex("504b0102 1400 1400 0008 0000 bd6d 6558 ac2a93d8 02000000 02000000 0500"
            "0000 0000 0000 0000 00000000 00000000") + "a.txt" +
        Hex("504b0506 00000000 0100 0100 33000000 25000000 0000");
    std::string archive = w.Finish();
    EXPECT_EQ(archive, expected);
    // Finish gives the bytes away and leaves out empty, while the list of entries stays readable.
    EXPECT_TRUE(w.out.empty());
    ASSERT_EQ(w.entries.size(), 1u);
    EXPECT_EQ(w.entries[0].crc, 0xD8932AACu);
}

TEST(ZipWriter, CentralDirectoryTakesTheTimeAtFinish)
{
    ZipWriter w;
    w.year = 2024, w.month = 3, w.day = 5, w.hour = 13, w.minute = 45, w.second = 58;
    w.Add("a", "x");
    w.year = 2030, w.hour = 1;
    std::string archive = w.Finish();
    const size_t dir = 30 + 1 + 1;
    EXPECT_EQ(Get32(archive, 10), 0x58656DBDu) << "local header keeps the time of Add";
    // Get32 reads the time and date as one number with the date in the upper half. The directory
    // has the new year 2030 and hour 1, but still minute 45 and second 58.
    EXPECT_EQ(Get32(archive, dir + 12), (uint32_t)((2030 - 1980) * 512 + 3 * 32 + 5) << 16 | (1 * 2048 + 45 * 32 + 29));
}

TEST(ZipWriter, StoresWhatDoesNotShrink)
{
    ZipWriter w;
    w.compress = qv::archive::RawDeflate;
    // Method 0 is stored and 8 is DEFLATE. The writer keeps the compressed form only where it
    // gains: random bytes and a text of two characters stay stored, the repeated lines don't.
    const std::string noise = RandomBytes(4000, 1), text = SomeText(4000);
    w.Add("noise.bin", noise);
    w.Add("tiny.txt", "ab");
    w.Add("text.txt", text);
    ASSERT_EQ(w.entries.size(), 3u);
    EXPECT_EQ(w.entries[0].method, 0);
    EXPECT_EQ(w.entries[0].compressedSize, noise.size());
    EXPECT_EQ(w.entries[1].method, 0);
    EXPECT_EQ(w.entries[1].compressedSize, 2u);
    EXPECT_EQ(w.entries[2].method, 8);
    EXPECT_LT(w.entries[2].compressedSize, text.size() / 2);

    ZipWriter plain; // no compressor: everything stored
    plain.Add("text.txt", text);
    EXPECT_EQ(plain.entries[0].method, 0);
    EXPECT_EQ(plain.entries[0].compressedSize, text.size());
}

TEST(ZipReader, ReadsBackWhatWasWritten)
{
    ZipWriter w;
    w.compress = qv::archive::RawDeflate;
    // The repeated name and the one with ".." come back as written and in order. ReadZip doesn't
    // judge names; that is left to IsSafeEntryName.
    const std::vector<ZipEntry> entries = {
        {"report.txt", SomeText(20000)},
        {"picture.png", RandomBytes(3000, 2)},
        {"Sch\xC3\xBCler/Zo\xC3\xAB \xE2\x80\x93 Bericht.txt", SomeText(500)},
        {"empty.txt", ""},
        {"folder/", ""},
        {"report.txt", "a second entry of the same name"},
        {"../outside/as-stored.txt", "names come back unchanged"},
    };
    for (const ZipEntry& e : entries) w.Add(e.name, e.data);
    std::string archive = w.Finish();

    std::vector<ZipEntry> back;
    std::string error;
    ASSERT_TRUE(Read(archive, back, &error)) << error;
    ASSERT_EQ(back.size(), entries.size());
    for (size_t i = 0; i < entries.size(); i++) {
        EXPECT_EQ(back[i].name, entries[i].name);
        EXPECT_EQ(back[i].data, entries[i].data) << entries[i].name;
    }
}

TEST(ZipReader, ReadsStoredEntriesWithoutAnInflater)
{
    ZipWriter w;
    w.Add("a.txt", SomeText(1000));
    std::vector<ZipEntry> back;
    // An empty inflater is enough as long as no entry is deflated; one that is gives kMethod, as
    // the table of damaged archives shows.
    ASSERT_TRUE(ReadZip(w.Finish(), back, {}));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].data, SomeText(1000));
}

TEST(ZipReader, ReadsAnEmptyArchive)
{
    ZipWriter w;
    std::string archive = w.Finish();
    EXPECT_EQ(archive, Hex("504b0506 00000000 0000 0000 00000000 00000000 0000"));
    std::vector<ZipEntry> back = {{"left over", "x"}};
    EXPECT_TRUE(Read(archive, back));
    EXPECT_TRUE(back.empty());
}

TEST(ZipReader, FindsTheEndRecordBeforeAComment)
{
    ZipWriter w;
    w.Add("a.txt", "hello");
    const std::string archive = w.Finish();
    for (size_t commentLen : {1u, 1000u, 65535u}) {
        std::string withComment = archive;
        // The comment's length is the last field of the end record, hence two bytes from the end.
        // At 16 bits it can't say more than 65535.
        Set16(withComment, withComment.size() - 2, (uint32_t)commentLen);
        withComment += std::string(commentLen, 'c');
        std::vector<ZipEntry> back;
        ASSERT_TRUE(Read(withComment, back)) << commentLen;
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0].data, "hello");
    }
    // One byte more than the longest comment: the record is out of reach.
    std::vector<ZipEntry> back;
    std::string error;
    EXPECT_FALSE(Read(archive + std::string(65536, 'c'), back, &error));
    EXPECT_EQ(error, kNotZip);
}

TEST(ZipReader, RefusesDamagedArchives)
{
    ZipWriter w;
    w.compress = qv::archive::RawDeflate;
    w.Add("notes.txt", SomeText(2000)); // deflated
    w.Add("raw.bin", RandomBytes(100, 3)); // stored
    const std::vector<ZipWriter::Entry> records = w.entries;
    const std::string good = w.Finish();
    ASSERT_EQ(records[0].method, 8);
    ASSERT_EQ(records[1].method, 0);
    // The end record is 22 bytes as there is no comment, and holds the directory's offset at byte
    // 16. A directory record takes 46 bytes plus the name and a local header 30 plus the name,
    // since the writer adds no extra fields here.
    const size_t end = good.size() - 22;
    const size_t dir0 = Get32(good, end + 16);
    const size_t dir1 = dir0 + 46 + records[0].name.size();
    const size_t data0 = records[0].offset + 30 + records[0].name.size();
    const size_t data1 = records[1].offset + 30 + records[1].name.size();

    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        const char* error;
        bool withInflater = true;
    };
    // Within a directory record the method is at 10, the CRC at 16, the packed size at 20, the
    // unpacked size at 24 and the local header's offset at 42. Changing the method there alone
    // brings a refusal, so the reader heeds the directory's value. 2001 and 99 are each one off
    // the true sizes of 2000 and 100.
    const Case cases[] = {
        {"too short", [](std::string& a) { a.resize(21); }, kNotZip},
        {"no end record", [&](std::string& a) { a[end] = 'X'; }, kNotZip},
        {"directory offset past the end", [&](std::string& a) { Set32(a, end + 16, (uint32_t)a.size()); }, kDamaged},
        {"bad central signature", [&](std::string& a) { a[dir1 + 2] = 9; }, kDamaged},
        {"bad local signature", [&](std::string& a) { a[records[1].offset + 3] = 9; }, kDamaged},
        {"local header offset past the end", [&](std::string& a) { Set32(a, dir1 + 42, (uint32_t)a.size() - 10); }, kDamaged},
        {"data runs past the end", [&](std::string& a) { Set32(a, dir1 + 20, 0x7FFFFFF0); }, kDamaged},
        {"BZIP2 method", [&](std::string& a) { Set16(a, dir0 + 10, 12); }, kMethod},
        {"LZMA method", [&](std::string& a) { Set16(a, dir1 + 10, 14); }, kMethod},
        {"deflated entry without an inflater", [](std::string&) {}, kMethod, false},
        {"stored byte changed", [&](std::string& a) { a[data1 + 50] ^= 1; }, kDamaged},
        {"CRC changed", [&](std::string& a) { a[dir0 + 16] ^= 1; }, kDamaged},
        {"bad DEFLATE data", [&](std::string& a) { for (size_t i = 0; i < 8; i++) a[data0 + i] = (char)0xFF; }, kDamaged},
        {"inflated size differs", [&](std::string& a) { Set32(a, dir0 + 24, 2001); }, kDamaged},
        {"stored size differs", [&](std::string& a) { Set32(a, dir1 + 24, 99); }, kDamaged},
    };
    for (const Case& c : cases) {
        // Each case damages a fresh copy of good, and good itself still has to read at the end, so
        // a refusal comes from that one change.
        std::string archive = good;
        c.damage(archive);
        std::vector<ZipEntry> back;
        std::string error;
        qv::archive::Inflater inflater;
        if (c.withInflater) inflater = qv::archive::Inflate;
        EXPECT_FALSE(ReadZip(archive, back, inflater, &error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
    std::vector<ZipEntry> back;
    EXPECT_TRUE(Read(good, back));
}

// ReadZip gives this message for running out of memory while unpacking as well as for exceeded
// limits.
const char* const kTooLarge = "The archive is too large to open.";

// An archive of one deflated entry whose central record appears `copies`
// times, every copy pointing at the same data: a few kilobytes that unpack
// `copies` times over.
std::string SharedEntryArchive(const std::string& data, uint32_t copies)
{
    ZipWriter w;
    w.compress = qv::archive::RawDeflate;
    w.Add("big.txt", data);
    std::string archive = w.Finish();
    const size_t end = archive.size() - 22;
    const size_t dir = Get32(archive, end + 16);
    const std::string record = archive.substr(dir, end - dir);
    std::string out = archive.substr(0, dir);
    for (uint32_t i = 0; i < copies; i++) out += record;
    std::string tail = archive.substr(end);
    // Bytes 8 and 10 of the end record count the entries on this disk and in total, and 12 holds
    // the directory's size. The directory's offset at 16 stays right, because the copies are added
    // behind its start. The counts have 16 bits, so copies must stay below 65536.
    Set16(tail, 8, copies);
    Set16(tail, 10, copies);
    Set32(tail, 12, uint32_t(record.size() * copies));
    return out + tail;
}

// The inflater the program passes, noting each size it was asked for.
struct CountingInflater {
    std::vector<uint64_t> asked;
    qv::archive::Inflater Get()
    {
        // The function captures this, so the CountingInflater has to outlive it. A call is noted
        // before the work is done, so failed ones count too.
        return [this](std::string_view packed, uint64_t size, std::string& out) {
            asked.push_back(size);
            return qv::archive::Inflate(packed, size, out);
        };
    }
};

// `copies` deflated entries each holding data, every one with its own bytes.
std::string CopiesArchive(const std::string& data, uint32_t copies)
{
    ZipWriter w;
    w.compress = qv::archive::RawDeflate;
    for (uint32_t i = 0; i < copies; i++) w.Add("copy" + std::to_string(i) + ".txt", data);
    return w.Finish();
}

TEST(ZipReader, RefusesWhatWouldUnpackPastItsCallersLimits)
{
    const std::string text = SomeText(1 << 20);
    // Five entries of 1 MB come to exactly 5 MB and pass, so the total may reach its limit but not
    // exceed it.
    qv::archive::ZipLimits limits{.entrySize = 2 << 20, .totalSize = 5 << 20, .entries = 100};
    struct Case {
        const char* what;
        std::string archive;
        bool ok;
        size_t inflated; // calls of the inflater at most
    };
    // The declared sizes and counts are enough to refuse: the failing cases permit no call of the
    // inflater. Six records sharing one entry give kTooLarge and not kDamaged, so the limits are
    // checked before shared bytes are reported.
    const Case cases[] = {
        {"five entries of 1 MB", CopiesArchive(text, 5), true, 5},
        {"six entries of 1 MB", CopiesArchive(text, 6), false, 0},
        {"six entries sharing 1 MB", SharedEntryArchive(text, 6), false, 0},
        {"more entries than allowed", CopiesArchive("x", 101), false, 0},
        {"one entry larger than allowed", SharedEntryArchive(SomeText(3 << 20), 1), false, 0},
    };
    for (const Case& c : cases) {
        CountingInflater inflater;
        std::vector<ZipEntry> back;
        std::string error;
        EXPECT_EQ(ReadZip(c.archive, back, inflater.Get(), &error, limits), c.ok) << c.what;
        EXPECT_EQ(error, c.ok ? "" : kTooLarge) << c.what;
        EXPECT_LE(inflater.asked.size(), c.inflated) << c.what;
    }
    // The defaults let a real archive through.
    std::vector<ZipEntry> back;
    EXPECT_TRUE(ReadZip(CopiesArchive(text, 5), back, qv::archive::Inflate));
}

// A few hundred kilobytes whose entries claim the same bytes would unpack to
// a gigabyte: such an archive is refused before a byte is inflated.
TEST(ZipReader, RefusesEntriesThatShareBytesBeforeInflatingAny)
{
    // One entry's local header and data quoted inside another's stored data.
    ZipWriter inner;
    inner.Add("inner.txt", "hello");
    ZipWriter quoted;
    // inner.out is the local header, name and data as they stand before Finish. quoted has no
    // compressor, so these bytes lie unchanged inside outer.txt.
    quoted.Add("outer.txt", inner.out);
    ZipWriter::Entry hidden = inner.entries[0];
    // The quoted header begins where the data of outer.txt does: 30 + 9 = 39. Adding the record by
    // hand makes Finish list inner.txt without writing its data again.
    hidden.offset = 30 + uint32_t(std::string("outer.txt").size());
    quoted.entries.push_back(hidden);
    const std::string quotedArchive = quoted.Finish();
    // Each entry on its own reads: only their sharing is refused.
    std::vector<ZipEntry> alone;
    // Finish empties inner.out, so it is called only after those bytes were put into quoted.
    ASSERT_TRUE(Read(inner.Finish(), alone));

    struct Case {
        const char* what;
        std::string archive;
    };
    const Case cases[] = {
        {"two records, one entry", SharedEntryArchive(SomeText(1 << 16), 2)},
        {"fifty records, one entry", SharedEntryArchive(SomeText(1 << 16), 50)},
        {"an entry inside another", quotedArchive},
    };
    for (const Case& c : cases) {
        CountingInflater inflater;
        std::vector<ZipEntry> back;
        std::string error;
        EXPECT_FALSE(ReadZip(c.archive, back, inflater.Get(), &error)) << c.what;
        EXPECT_EQ(error, kDamaged) << c.what;
        EXPECT_TRUE(inflater.asked.empty()) << c.what;
        EXPECT_TRUE(back.empty()) << c.what;
    }
}

TEST(ZipReader, NeverInflatesAnEntryThatDeclaresNoSize)
{
    // The inflater takes a size of 0 as "any length": 20 MB of zeros packs
    // into a few kilobytes and would all be unpacked to find it isn't empty.
    std::string archive = SharedEntryArchive(std::string(20 << 20, '\0'), 1);
    const size_t dir = Get32(archive, archive.size() - 22 + 16);
    Set32(archive, dir + 24, 0);
    CountingInflater inflater;
    std::vector<ZipEntry> back;
    std::string error;
    EXPECT_FALSE(ReadZip(archive, back, inflater.Get(), &error));
    EXPECT_EQ(error, kDamaged); // its CRC is that of 20 MB, not of nothing
    EXPECT_TRUE(inflater.asked.empty());

    // A true empty entry still reads, deflated or stored.
    for (bool deflated : {true, false}) {
        ZipWriter w;
        w.Add("empty.txt", "");
        std::string empty = w.Finish();
        if (deflated) {
            Set16(empty, 8, 8);
            // The name is 9 long and there is no data, so the directory record starts at 39 and
            // its method is at 49. Both headers get method 8 so that they agree.
            Set16(empty, 30 + 9 + 10, 8); // the central record's method
        }
        ASSERT_TRUE(ReadZip(empty, back, inflater.Get(), &error)) << deflated << error;
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0].data, "");
    }
}

TEST(ZipReader, RunningOutOfMemoryFailsTheReadInsteadOfEscaping)
{
    const qv::archive::Inflater throwing = [](std::string_view, uint64_t, std::string&) -> bool {
        throw std::bad_alloc();
    };
    std::vector<ZipEntry> back = {{"stale", "x"}};
    std::string error;
    // The text of 5000 characters is deflated, so reading it calls the inflater, which throws. The
    // reader has to turn that into a plain failure and drop the stale entry.
    EXPECT_FALSE(ReadZip(SharedEntryArchive(SomeText(5000), 1), back, throwing, &error));
    EXPECT_EQ(error, kTooLarge);
    EXPECT_TRUE(back.empty());
}

TEST(ZipNames, SafeEntryNames)
{
    // name is a std::string because one case holds a zero byte, which would end a C string.
    struct Case { std::string name; bool safe; };
    // A backslash separates parts just as a slash does, and a colon is refused wherever it stands
    // here, which covers drive letters and stream names. Dots matter only when a part is exactly
    // "." or "..", so "a..b" passes. One slash may end a name; otherwise an empty part is refused.
    const Case cases[] = {
        {"a.txt", true},
        {"word/document.xml", true},
        {"folder/", true},
        {"Sch\xC3\xBCler/Zo\xC3\xAB.txt", true},
        {"a..b/..c/.hidden", true},
        {"", false},
        {"/etc/passwd", false},
        {"/", false},
        {"\\evil.dll", false},
        {"C:/Windows/x.dll", false},
        {"c:x.txt", false},
        {"notes.txt:stream", false},
        {"..", false},
        {"../x", false},
        {"a/../../b", false},
        {"a/..", false},
        {"..\\x", false},
        {"a\\..\\..\\b", false},
        {"a//b", false},
        {"folder//", false},
        {"a/./b", false},
        {".", false},
        {std::string("a\0b", 3), false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsSafeEntryName(c.name), c.safe) << c.name;
}

TEST(Crc32, MatchesKnownValuesAndPieces)
{
    EXPECT_EQ(qv::Crc32(""), 0u);
    EXPECT_EQ(qv::Crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(qv::Crc32("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
    const std::string data = RandomBytes(1001, 4);
    // The second argument is the CRC of what went before, so a text can be summed in pieces. The
    // cuts at 0 and 1001 leave one piece empty, which must change nothing.
    for (size_t cut : {0u, 1u, 7u, 8u, 500u, 1001u})
        EXPECT_EQ(qv::Crc32(data.substr(cut), qv::Crc32(data.substr(0, cut))), qv::Crc32(data)) << cut;
}

// Info-ZIP's zip and unzip and Python's zipfile as independent peers.
class ZipPeer : public testing::Test {
protected:
    // Optional, so that no folder is made when SetUp skips the test.
    std::optional<qv::test::TempFolder> temp;
    std::filesystem::path dir;

    void SetUp() override
    {
#ifdef _WIN32
        GTEST_SKIP() << "the peers are Linux tools";
#endif
        temp.emplace("qv_zip");
        dir = temp->Path();
    }

    static void Write(const std::filesystem::path& path, const std::string& bytes)
    {
        ASSERT_TRUE(qv::test::WriteWholeFile(path, bytes)) << path;
    }
    static std::string Load(const std::filesystem::path& path) { return qv::test::FileText(path); }
    static int Run(const std::string& command) { return std::system(command.c_str()); }
    std::string Q(const std::filesystem::path& p) const { return "'" + p.string() + "'"; }

    // A small tree of files as a report set's export might hold.
    std::map<std::string, std::string> MakeTree(const std::filesystem::path& root)
    {
        std::map<std::string, std::string> files = {
            {"report.txt", SomeText(50000)},
            {"image.bin", RandomBytes(20000, 5)},
            {"empty.txt", ""},
            {"sub/Zo\xC3\xAB \xE2\x80\x93 notes.txt", SomeText(300)},
        };
        for (const auto& [name, data] : files) Write(root / name, data);
        return files;
    }

    // Reads archive and checks it holds exactly files (plus folder entries).
    void ExpectHolds(const std::filesystem::path& archive, const std::map<std::string, std::string>& files)
    {
        std::vector<ZipEntry> back;
        std::string error;
        ASSERT_TRUE(Read(Load(archive), back, &error)) << archive << ": " << error;
        std::map<std::string, std::string> got;
        for (const ZipEntry& e : back) {
            // Tools may list folders as entries of their own; these must be empty and are left out
            // of the comparison.
            if (!e.name.empty() && e.name.back() == '/') {
                EXPECT_TRUE(e.data.empty()) << e.name;
                continue;
            }
            got[e.name] = e.data;
        }
        EXPECT_EQ(got.size(), files.size()) << archive;
        for (const auto& [name, data] : files) {
            ASSERT_TRUE(got.count(name)) << archive << " lacks " << name;
            EXPECT_EQ(got[name], data) << name;
        }
    }
};

TEST_F(ZipPeer, OurArchivePassesUnzipAndPython)
{
    ZipWriter w;
    w.compress = qv::archive::RawDeflate;
    // An even second survives the steps of two seconds, so Python reads the same 12.
    w.year = 2025, w.month = 7, w.day = 14, w.hour = 9, w.minute = 30, w.second = 12;
    const std::vector<ZipEntry> entries = {
        {"report.txt", SomeText(50000)},
        {"picture.png", RandomBytes(3000, 6)},
        {"Sch\xC3\xBCler/Zo\xC3\xAB \xE2\x80\x93 Bericht.txt", SomeText(700)},
        {"empty.txt", ""},
        {"folder/", ""},
    };
    for (const ZipEntry& e : entries) w.Add(e.name, e.data);
    ASSERT_EQ(w.entries[0].method, 8);
    ASSERT_EQ(w.entries[1].method, 0);
    const auto archive = dir / "ours.zip";
    Write(archive, w.Finish());

    EXPECT_EQ(Run("unzip -tqq " + Q(archive)), 0);

    // Python lists name, method, date and a CRC of the data it read.
    Write(dir / "check.py", R"(import sys, zipfile, zlib
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
with open(sys.argv[2], "w", encoding="utf-8") as out:
    for i in z.infolist():
        data = z.read(i)
        out.write("%s|%d|%s|%d|%08x\n" % (i.filename, i.compress_type, "%04d-%02d-%02d %02d:%02d:%02d" % i.date_time, len(data), zlib.crc32(data)))
)");
    ASSERT_EQ(Run("python3 " + Q(dir / "check.py") + " " + Q(archive) + " " + Q(dir / "list.txt")), 0);
    std::string expected;
    for (size_t i = 0; i < entries.size(); i++) {
        char crc[16];
        std::snprintf(crc, sizeof crc, "%08x", (unsigned)qv::Crc32(entries[i].data));
        // The two longer texts are deflated (8); the random bytes, the empty file and the folder
        // are stored (0). The CRC is printed as in the script, as eight lower-case digits.
        expected += entries[i].name + "|" + (i == 0 || i == 2 ? "8" : "0") + "|2025-07-14 09:30:12|" +
                    std::to_string(entries[i].data.size()) + "|" + crc + "\n";
    }
    EXPECT_EQ(Load(dir / "list.txt"), expected);
}

TEST_F(ZipPeer, ReadsArchivesMadeByZip)
{
    auto files = MakeTree(dir / "src");
    // The archives go one level up so that zip doesn't find them in the tree it packs. The 0 in
    // the second command stores the files without compressing.
    ASSERT_EQ(Run("cd " + Q(dir / "src") + " && zip -qr ../deflated.zip . && zip -qr0 ../stored.zip ."), 0);
    ExpectHolds(dir / "deflated.zip", files);
    ExpectHolds(dir / "stored.zip", files);

    // Written to a pipe: sizes follow the data in a descriptor.
    ASSERT_EQ(Run("cd " + Q(dir / "src") + " && zip -q - report.txt | cat > ../piped.zip"), 0);
    ExpectHolds(dir / "piped.zip", {{"report.txt", files["report.txt"]}});

    // A byte changed inside the deflated text is caught.
    std::string archive = Load(dir / "deflated.zip");
    std::vector<ZipEntry> back;
    ASSERT_TRUE(Read(archive, back));
    // The first match is the name in the local header, since the directory comes last; adding 10
    // skips the name itself.
    size_t at = archive.find("report.txt") + 10 + 1000; // well inside its data
    archive[at] ^= 0x10;
    std::string error;
    EXPECT_FALSE(Read(archive, back, &error));
    EXPECT_EQ(error, kDamaged);
}

TEST_F(ZipPeer, ReadsArchivesMadeByPython)
{
    auto files = MakeTree(dir / "src");
    // The script picks the method from the length of the name: report.txt has 10 characters and is
    // stored, image.bin has 9 and is deflated even though random bytes don't shrink. The archive
    // comment means the end record isn't the last thing in the file.
    Write(dir / "make.py", R"(import os, sys, zipfile
src, out = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(out, "w") as z:
    z.comment = b"made for a test"
    for i, (root, dirs, names) in enumerate(sorted(os.walk(src))):
        for name in sorted(names):
            path = os.path.join(root, name)
            method = [zipfile.ZIP_STORED, zipfile.ZIP_DEFLATED][len(name) % 2]
            z.write(path, os.path.relpath(path, src), compress_type=method, compresslevel=9)
)");
    ASSERT_EQ(Run("python3 " + Q(dir / "make.py") + " " + Q(dir / "src") + " " + Q(dir / "py.zip")), 0);
    ExpectHolds(dir / "py.zip", files);
}

// More than 65,535 entries need the ZIP64 end records: both peers read ours,
// and ours reads Python's.
TEST_F(ZipPeer, ManyEntriesGoThroughZip64BothWays)
{
    const int count = 70000;
    qv::archive::ZipLimits limits;
    limits.entries = 100000;
    ZipWriter w;
    for (int i = 0; i < count; i++) w.Add("paragraph" + std::to_string(i) + ".txt", "text " + std::to_string(i));
    const std::string bytes = w.Finish();
    const auto archive = dir / "many.zip";
    Write(archive, bytes);

    std::vector<ZipEntry> back;
    std::string error;
    ASSERT_TRUE(ReadZip(bytes, back, {}, &error, limits)) << error;
    ASSERT_EQ(back.size(), size_t(count));
    EXPECT_EQ(back[69999].name, "paragraph69999.txt");
    EXPECT_EQ(back[69999].data, "text 69999");
    EXPECT_FALSE(ReadZip(bytes, back, {}, &error)); // past the default limit of entries
    EXPECT_EQ(error, kTooLarge);

    EXPECT_EQ(Run("unzip -tqq " + Q(archive)), 0);
    Write(dir / "count.py", R"(import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
names = z.namelist()
assert len(names) == int(sys.argv[2]), len(names)
assert z.read(names[-1]) == b"text %d" % (len(names) - 1)
with zipfile.ZipFile(sys.argv[3], "w", zipfile.ZIP_DEFLATED) as out:
    for i in range(len(names)):
        out.writestr("image%d.json" % i, '{"graphic":"%d"}' % i)
)");
    // The script checks the last entry of ours, then writes as many deflated entries of its own,
    // which is why the read below passes Inflate.
    ASSERT_EQ(Run("python3 " + Q(dir / "count.py") + " " + Q(archive) + " " + std::to_string(count) + " " +
                  Q(dir / "python.zip")),
              0);
    ASSERT_TRUE(ReadZip(Load(dir / "python.zip"), back, qv::archive::Inflate, &error, limits)) << error;
    ASSERT_EQ(back.size(), size_t(count));
    EXPECT_EQ(back[123].name, "image123.json");
    EXPECT_EQ(back[123].data, "{\"graphic\":\"123\"}");
}
