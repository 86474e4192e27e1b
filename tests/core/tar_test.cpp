/*
 * Checks the unpacking of tar archives at two levels. The TarReader tests build archives in memory
 * with Header and Tar, where any field can be set to odd values, and pass them through Feed in
 * pieces. The ExtractTarBz2 tests run the whole path from a .tar.bz2 file on disk, taken from a
 * fixture or made by tar, bzip2 and Python. Both then compare the folder's Listing, the file
 * contents and the exact error text. Much of it is about what must not happen: names that leave
 * the folder, writes through links, sizes past a limit, and half-written files left behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/tar_bz2.h"
#include "core/tar_reader.h"
#include "tests/support/support.h"

namespace fs = std::filesystem;
using qv::archive::NameFilter;

namespace {

using qv::test::FileText;
using qv::test::TempFolder;
using qv::test::Utf8Path;
using qv::test::WriteWholeFile;

// Every file and folder under root, as "name" or "name/", sorted.
std::vector<std::string> Listing(const fs::path& root)
{
    // Names use forward slashes and UTF-8 on each platform, so one expected list serves them all.
    // Directory iteration has no set order, hence the sort. The root must exist, as the iterator
    // throws otherwise.
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        std::u8string name = entry.path().lexically_relative(root).generic_u8string();
        names.push_back(std::string(name.begin(), name.end()) + (entry.is_directory() ? "/" : ""));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// One tar entry, written as a ustar header by hand so every field can be set.
struct Entry {
    // The empty defaults let tests name just the fields they care about.
    std::string name = {};
    // The type byte of the header: '0', '7' and a zero byte for file contents, '5' a folder, '1'
    // and '2' links, 'L' a GNU long name, 'x' and 'g' pax records.
    char type = '0';
    std::string data = {};
    std::string prefix = {};
    std::string link = {};
    // When false, the magic and the prefix stay out, as in tar files older than ustar.
    bool ustar = true;
    bool base256Size = false;
};

std::string Header(const Entry& e)
{
    // Starting from zeros ends and pads the text fields, so put copies just the characters.
    std::string h(512, '\0');
    // Copies without looking at the field's width. Keep a link within 100 bytes and a prefix
    // within 155, or they run into the next fields; the name is cut to 100 below.
    auto put = [&](size_t at, const std::string& text) { std::memcpy(h.data() + at, text.data(), text.size()); };
    put(0, e.name.substr(0, 100));
    put(100, "0000644");
    put(108, "0001750");
    put(116, "0001750");
    if (e.base256Size) {
        // A set top bit marks the size as binary instead of octal text. The loop stores the number
        // with its lowest byte last, at offset 135, and its highest at 128.
        h[124] = char(0x80);
        for (int i = 0; i < 8; i++)
            h[size_t(135 - i)] = char((e.data.size() >> (8 * i)) & 0xFF);
    } else {
        char size[12];
        // Eleven octal digits and the ending zero fill the 12-byte field; five bytes of data give
        // "00000000005".
        std::snprintf(size, sizeof size, "%011llo", static_cast<unsigned long long>(e.data.size()));
        put(124, size);
    }
    // A constant time keeps the archive's bytes the same from run to run.
    put(136, "14707034770");
    h[156] = e.type;
    put(157, e.link);
    if (e.ustar) {
        // The literal is in two parts because "\000" would be read as one octal escape. The length
        // is given since the text has a zero byte inside.
        put(257, std::string("ustar\0" "00", 8));
        put(345, e.prefix);
    }
    // The checksum is defined as the sum of the header with its own field full of spaces, so this
    // comes after the other fields are in place.
    put(148, "        ");
    unsigned sum = 0;
    // Added as unsigned bytes: a plain char may be signed, and then bytes such as 0xC3 in a name
    // would lower the sum.
    for (char c : h)
        sum += uint8_t(c);
    char check[8];
    std::snprintf(check, sizeof check, "%06o", sum);
    // Seven bytes go in, six digits and a zero, and the last of the eight spaces stays behind
    // them.
    put(148, std::string(check, 7));
    return h;
}

std::string Tar(const std::vector<Entry>& entries, bool endBlocks = true)
{
    std::string out;
    for (const Entry& e : entries) {
        out += Header(e) + e.data;
        // Data is padded to whole blocks: 5 bytes need 507 more. The outer remainder makes it 0,
        // not 512, for data that is empty or already ends on a block.
        out.append((512 - e.data.size() % 512) % 512, '\0');
    }
    // Two blocks of zeros mark the end of an archive. Leaving them out makes one that stops early
    // or can be continued.
    if (endBlocks)
        out.append(1024, '\0');
    return out;
}

// A pax record starts with its own length, and that number's digits count too, so the length is
// raised until it fits. For mtime=1.5 the rest has 11 bytes: 12 is tried first, then 2 + 11 = 13
// holds, giving "13 mtime=1.5".
std::string PaxRecord(const std::string& key, const std::string& value)
{
    std::string body = " " + key + "=" + value + "\n";
    size_t length = body.size() + 1;
    while (std::to_string(length).size() + body.size() != length)
        length++;
    return std::to_string(length) + body;
}

// What a test can still see of a reader after Feed has destroyed it.
struct Fed {
    bool ok = false;   // not failed
    bool more = false; // the last answer of Feed
    std::string error;
};

// Feeds tar bytes to a reader in pieces of `piece` bytes.
Fed Feed(const std::string& tar, const fs::path& root, const NameFilter* filter = nullptr, size_t piece = 100000,
         uint64_t maxBytes = UINT64_MAX)
{
    // Declared before the reader, which holds a pointer to its error text. The reader is gone when
    // this returns, so callers see the folder as it is left for good.
    Fed f;
    qv::archive::TarReader reader(root, filter, &f.error, qv::archive::TarLimits{.bytes = maxBytes});
    f.more = true;
    // Stops at the first false, which means either the end blocks or a failure; ok tells which of
    // them it was. Whatever follows in the bytes isn't offered.
    for (size_t at = 0; at < tar.size() && f.more; at += piece)
        f.more = reader.Feed(reinterpret_cast<const uint8_t*>(tar.data()) + at, std::min(piece, tar.size() - at));
    f.ok = !reader.Failed();
    return f;
}

TEST(TarReader, MakesFoldersAndFilesFromPiecesOfAnySize)
{
    std::string big(70000, '\0');
    // i * 7 alone repeats every 256 bytes, so a block lost or written twice could go unnoticed.
    // The i / 300 term breaks the repeat.
    for (size_t i = 0; i < big.size(); i++)
        big[i] = char(i * 7 + i / 300);
    // One archive holds the accepted variants: an entry for the root itself, folders that are
    // implied by a file's name, both old and contiguous file types, a prefix joined with a slash,
    // and repeated "./" at the front. "a..b/..c" has dots in its names but no ".." part, so it
    // must pass.
    std::string tar = Tar({
        {.name = "./", .type = '5'},
        {.name = "./docs/", .type = '5'},
        {.name = "./docs/a.txt", .data = "alpha"},
        {.name = "empty.txt"},
        {.name = "model.bin", .type = '\0', .data = big},
        {.name = "c.txt", .type = '7', .data = "contiguous"},
        {.name = "voice.onnx", .data = "prefixed", .prefix = "deep/er"},
        {.name = "plain.txt", .data = "old tar", .prefix = "ignored", .ustar = false},
        {.name = "././twice.txt", .data = "2"},
        {.name = "a..b/..c", .data = "dots"},
        {.name = "sized.bin", .data = "base-256", .base256Size = true},
        {.name = "caf\xc3\xa9.txt", .data = "utf-8"},
    });
    // One byte at a time splits headers and data everywhere, 511 drifts across the block borders,
    // 512 keeps to them, and the largest size hands over the whole archive at once.
    for (size_t piece : {size_t(1), size_t(511), size_t(512), size_t(4096), size_t(1 << 20)}) {
        TempFolder temp;
        Fed f = Feed(tar, temp.Path(), nullptr, piece);
        EXPECT_TRUE(f.ok) << piece << ": " << f.error;
        EXPECT_FALSE(f.more) << piece; // the end blocks were seen
        EXPECT_EQ(Listing(temp.Path()), (std::vector<std::string>{"a..b/", "a..b/..c", "c.txt", "caf\xc3\xa9.txt",
                                                                "deep/", "deep/er/", "deep/er/voice.onnx", "docs/",
                                                                "docs/a.txt", "empty.txt", "model.bin",
                                                                "plain.txt", "sized.bin", "twice.txt"}))
            << piece;
        EXPECT_EQ(FileText(temp.Path() / "docs" / "a.txt"), "alpha");
        // Compared inside EXPECT_TRUE, so a mismatch doesn't print 70000 bytes.
        EXPECT_TRUE(FileText(temp.Path() / "model.bin") == big);
        EXPECT_EQ(FileText(temp.Path() / "deep/er/voice.onnx"), "prefixed");
        EXPECT_EQ(FileText(temp.Path() / "sized.bin"), "base-256");
        EXPECT_EQ(FileText(temp.Path() / Utf8Path("caf\xc3\xa9.txt")), "utf-8");
    }
}

TEST(TarReader, TakesLongNamesFromGnuAndPaxHeadersPaxFirst)
{
    // Longer than the header's 100-byte name field, so the full name can come only from the extra
    // header in front.
    std::string longName = std::string(60, 'd') + "/" + std::string(59, 'f'); // 120 bytes
    std::string other = "other/" + std::string(110, 'o');
    // A long name applies to the next member alone. The first pair tests GNU's form and the second
    // pax's, with an unrelated record before the path. Then one file has both, and pax wins
    // although GNU's came first. The global record's path names nothing, and the last file keeps
    // the name in its own header.
    std::string tar = Tar({
        {.name = "././@LongLink", .type = 'L', .data = longName + '\0'},
        {.name = longName.substr(0, 100), .data = "gnu"},
        {.name = "PaxHeaders/x", .type = 'x', .data = PaxRecord("mtime", "1.5") + PaxRecord("path", "pax/" + longName)},
        {.name = "short", .data = "pax"},
        {.name = "././@LongLink", .type = 'L', .data = other + '\0'},
        {.name = "PaxHeaders/y", .type = 'x', .data = PaxRecord("path", "winner.txt")},
        {.name = "loser", .data = "both"},
        {.name = "global", .type = 'g', .data = PaxRecord("path", "not-for-anyone")},
        {.name = "after.txt", .data = "no name left over"},
    });
    TempFolder temp;
    Fed f = Feed(tar, temp.Path());
    EXPECT_TRUE(f.ok) << f.error;
    EXPECT_EQ(FileText(temp.Path() / longName), "gnu");
    EXPECT_EQ(FileText(temp.Path() / "pax" / longName), "pax");
    EXPECT_EQ(FileText(temp.Path() / "winner.txt"), "both");
    EXPECT_EQ(FileText(temp.Path() / "after.txt"), "no name left over");
    EXPECT_FALSE(fs::exists(temp.Path() / other));
    EXPECT_FALSE(fs::exists(temp.Path() / "not-for-anyone"));
}

TEST(TarReader, StopsReadingBadPaxRecordsWithoutHarm)
{
    // In turn: a length of zero, one that isn't a number, one past the end of the data, one that
    // ends inside the record, no length at all, and a right length with no equals sign.
    for (std::string records : {std::string("0 path=a\n"), std::string("x path=a\n"), std::string("99 path=a\n"),
                                std::string("3 path=a\n"), std::string("nothing"), std::string("5 ab\n")}) {
        TempFolder temp;
        Fed f = Feed(Tar({{.name = "PaxHeaders/x", .type = 'x', .data = records}, {.name = "kept.txt", .data = "k"}}),
                     temp.Path());
        EXPECT_TRUE(f.ok) << records << f.error;
        // The file after the bad records is still made, under the name from its own header.
        EXPECT_EQ(FileText(temp.Path() / "kept.txt"), "k") << records;
    }
}

TEST(TarReader, RefusesNamesOutsideItsFolderWhateverTheTypeOrFilter)
{
    // A name the filter would turn down anyway must still fail the archive, so the check can't
    // depend on the filter's answer.
    const NameFilter refuseAll = [](const std::string&) { return false; };
    // Backslashes and drive letters are refused on every platform, not just on Windows. "a/.." is
    // refused too, though it leads back to the folder itself.
    for (std::string name : {"../evil.txt", "a/../../evil.txt", "a/..", "/etc/evil", "\\evil", "C:evil.txt",
                             "a\\..\\evil.txt", "./../evil.txt"}) {
        for (char type : {'0', '5', '2'}) {
            for (const NameFilter* filter : {static_cast<const NameFilter*>(nullptr), &refuseAll}) {
                TempFolder temp;
                // One level below the temporary folder, so that "../evil.txt" would land where the
                // test can look for it.
                fs::path root = temp.Path() / "dest";
                Fed f = Feed(Tar({{.name = "first.txt", .data = "1"}, {.name = name, .type = type, .data = "x"},
                                  {.name = "after.txt", .data = "2"}}),
                             root, filter);
                EXPECT_FALSE(f.ok) << name << " " << type;
                EXPECT_FALSE(f.more);
                // The message has the name with its leading "./" removed: "./../evil.txt" is
                // reported as "../evil.txt".
                std::string shown = name.starts_with("./") ? name.substr(2) : name;
                EXPECT_EQ(f.error, "The archive has a file outside its folder: " + shown) << name;
                EXPECT_FALSE(fs::exists(temp.Path() / "evil.txt"));
                EXPECT_FALSE(fs::exists(root / "after.txt"));
                // What was unpacked before the bad name stays. With the refusing filter there was
                // nothing to keep.
                EXPECT_EQ(fs::exists(root / "first.txt"), filter == nullptr);
            }
        }
    }
}

TEST(TarReader, SkipsLinksAndOtherSpecialMembers)
{
    // The member of unknown type has 600 bytes of data, which take two blocks. They have to be
    // skipped with their padding, or the reader would look for the next header among the v's.
    std::string tar = Tar({
        {.name = "link", .type = '2', .data = "", .link = "/etc/passwd"},
        {.name = "hard", .type = '1', .link = "file.txt"},
        {.name = "fifo", .type = '6'},
        {.name = "odd", .type = 'V', .data = std::string(600, 'v')},
        {.name = "file.txt", .data = "after the links"},
    });
    TempFolder temp;
    Fed f = Feed(tar, temp.Path());
    EXPECT_TRUE(f.ok) << f.error;
    EXPECT_EQ(Listing(temp.Path()), std::vector<std::string>{"file.txt"});
    EXPECT_EQ(FileText(temp.Path() / "file.txt"), "after the links");
}

TEST(TarReader, AsksTheFilterAndMakesOnlyWhatItAllows)
{
    std::vector<std::string> asked;
    const NameFilter onlyVoices = [&](const std::string& name) {
        // Keeps the names as the filter gets them, to check them below: without the leading "./",
        // with a slash after folders, and including those it turns down.
        asked.push_back(name);
        return name.starts_with("voices/");
    };
    const NameFilter refuseAll = [](const std::string&) { return false; };
    std::string tar = Tar({{.name = "./voices/", .type = '5'},
                           {.name = "voices/en.onnx", .data = "en"},
                           {.name = "bin/", .type = '5'},
                           {.name = "bin/tool", .data = "tool"}});
    {
        TempFolder temp;
        Fed f = Feed(tar, temp.Path(), &onlyVoices);
        EXPECT_TRUE(f.ok) << f.error;
        EXPECT_EQ(Listing(temp.Path()), (std::vector<std::string>{"voices/", "voices/en.onnx"}));
        EXPECT_EQ(asked, (std::vector<std::string>{"voices/", "voices/en.onnx", "bin/", "bin/tool"}));
    }
    TempFolder temp;
    Fed f = Feed(tar, temp.Path(), &refuseAll);
    EXPECT_TRUE(f.ok) << f.error;
    // A refused file must not leave its parent folders behind either.
    EXPECT_TRUE(fs::is_empty(temp.Path()));
}

TEST(TarReader, WantsMoreUntilTheEndBlocks)
{
    TempFolder temp;
    std::string tar = Tar({{.name = "a.txt", .data = "a"}}, false);
    std::string error;
    qv::archive::TarReader reader(temp.Path(), nullptr, &error);
    const auto* bytes = reinterpret_cast<const uint8_t*>(tar.data());
    // The member is complete, yet the reader wants more, because without the end blocks another
    // member could follow.
    EXPECT_TRUE(reader.Feed(bytes, tar.size()));
    // Feeding no bytes is allowed, even with a null pointer, and doesn't change the answer before
    // or after the end.
    EXPECT_TRUE(reader.Feed(nullptr, 0));
    std::string zeros(1024, '\0');
    EXPECT_FALSE(reader.Feed(reinterpret_cast<const uint8_t*>(zeros.data()), zeros.size()));
    EXPECT_FALSE(reader.Feed(nullptr, 0));
    // False from Feed isn't a failure by itself; here it means that the archive has ended.
    EXPECT_FALSE(reader.Failed());
    EXPECT_EQ(FileText(temp.Path() / "a.txt"), "a");
}

TEST(TarReader, RefusesMembersPastItsByteLimitBeforeWritingThem)
{
    // A header may promise any size; 2^62 bytes in base-256 form with 1 KiB
    // behind it, as a small hostile archive would.
    std::string huge = Header({.name = "huge.bin", .base256Size = true});
    // Overwrites the size with a single 0x40 in its highest byte: 0x40 shifted by 56 bits is 2^62.
    for (int i = 0; i < 8; i++)
        huge[size_t(135 - i)] = char(i == 7 ? 0x40 : 0);
    huge += std::string(1024, 'h');
    struct Case {
        std::string tar;
        uint64_t limit;
        bool ok;
        std::vector<std::string> made;
    };
    // The limit is on the sum of the members: 5 + 5 reaches 10 and passes, 5 + 6 doesn't. The
    // member that would go over isn't begun, while the one before it stays.
    const Case cases[] = {
        {Tar({{.name = "a.txt", .data = "12345"}, {.name = "b.txt", .data = "67890"}}), 10, true, {"a.txt", "b.txt"}},
        {Tar({{.name = "a.txt", .data = "12345"}, {.name = "b.txt", .data = "678901"}}), 10, false, {"a.txt"}},
        {huge, uint64_t(1) << 30, false, {}},
    };
    for (const Case& c : cases) {
        TempFolder temp;
        Fed f = Feed(c.tar, temp.Path(), nullptr, 100000, c.limit);
        EXPECT_EQ(f.ok, c.ok) << c.limit;
        EXPECT_EQ(f.error, c.ok ? "" : "The archive is too large to unpack.");
        EXPECT_EQ(Listing(temp.Path()), c.made);
    }
}

// A few hundred kilobytes of headers can ask for hundreds of thousands of
// empty files or folders: each counts, and the one past a limit is not made.
TEST(TarReader, RefusesFilesAndFoldersPastItsLimits)
{
    // Makes n empty files, f0, f1 and so on, under a folder that has no entry of its own in the
    // archive.
    auto files = [](int n, const std::string& folder = "") {
        std::vector<Entry> entries;
        for (int i = 0; i < n; i++)
            entries.push_back({.name = folder + "f" + std::to_string(i)});
        return entries;
    };
    auto folders = [](int n) {
        std::vector<Entry> entries;
        for (int i = 0; i < n; i++)
            entries.push_back({.name = "d" + std::to_string(i) + "/", .type = '5'});
        return entries;
    };
    const qv::archive::TarLimits small{.files = 3, .folders = 2};
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        qv::archive::TarLimits limits;
        bool ok;
        size_t made; // files and folders left
    };
    // Folders implied by a file's name count like named ones: x/y/f0 needs two and passes,
    // x/y/z/f0 needs three and leaves nothing at all, not even x. The repeated a/ counts once, so
    // with b there are two folders and two files. Empty limits bring in the defaults, where the
    // 1001st folder is refused.
    const Case cases[] = {
        {"files up to the limit", files(3), small, true, 3},
        {"one file more", files(4), small, false, 3},
        {"folders up to the limit", folders(2), small, true, 2},
        {"one folder more", folders(3), small, false, 2},
        {"folders on the way to a file", files(1, "x/y/"), small, true, 3},
        {"too many on the way", files(1, "x/y/z/"), small, false, 0},
        {"a folder given twice counts once", {{.name = "a/", .type = '5'}, {.name = "a/", .type = '5'},
                                              {.name = "a/f"}, {.name = "b/f"}}, small, true, 4},
        {"the default number of folders", folders(1001), {}, false, 1000},
    };
    for (const Case& c : cases) {
        TempFolder temp;
        std::string error;
        bool more = true;
        {
            // In a block of its own, so the reader is destroyed before the folder is listed.
            qv::archive::TarReader reader(temp.Path(), nullptr, &error, c.limits);
            std::string tar = Tar(c.entries);
            more = reader.Feed(reinterpret_cast<const uint8_t*>(tar.data()), tar.size());
            EXPECT_EQ(!reader.Failed(), c.ok) << c.what;
        }
        // False in either case: the good archives reach their end blocks and the others fail.
        EXPECT_FALSE(more) << c.what;
        EXPECT_EQ(error, c.ok ? "" : "The archive holds too many files or folders to unpack.") << c.what;
        EXPECT_EQ(Listing(temp.Path()).size(), c.made) << c.what;
    }
}

TEST(TarReader, OwesTheRestOfAMemberCutShortAndLeavesNoPartOfIt)
{
    std::string whole = Tar({{.name = "done.txt", .data = "whole"}, {.name = "cut.bin", .data = std::string(5000, 'c')}});
    size_t cutAt = 512 + 512 + 512 + 2000; // inside cut.bin's data
    // Three places to stop: 2000 bytes into cut.bin, on the border after done.txt, and right
    // before the end blocks. None of them is an error for the reader, which can't know that no
    // more will come; Ended() is what tells a caller.
    for (size_t end : {cutAt, size_t(512 + 512), whole.size() - 1024}) {
        TempFolder temp;
        {
            // The error text is declared before the reader that points to it, and the block
            // destroys the reader, which is the step that removes an unfinished file.
            std::string error;
            qv::archive::TarReader reader(temp.Path(), nullptr, &error);
            EXPECT_TRUE(reader.Feed(reinterpret_cast<const uint8_t*>(whole.data()), end)) << end;
            EXPECT_FALSE(reader.Ended()) << end;
            EXPECT_FALSE(reader.Failed()) << end;
        }
        // The reader is gone without its end: no short file stays behind.
        std::vector<std::string> want = {"done.txt"};
        if (end == whole.size() - 1024)
            want = {"cut.bin", "done.txt"}; // whole, only the end blocks are missing
        EXPECT_EQ(Listing(temp.Path()), want) << end;
    }
}

TEST(TarReader, WritesANewFileInPlaceOfAHardLinkNeverThroughIt)
{
    TempFolder temp;
    fs::path root = temp / "dest";
    fs::create_directories(root);
    ASSERT_TRUE(WriteWholeFile(temp / "outside.txt", "keep me"));
    std::error_code ec;
    // Now both names stand for one file, so opening voice.txt and writing into it would change
    // outside.txt too. The reader has to put a new file under the name.
    fs::create_hard_link(temp / "outside.txt", root / "voice.txt", ec);
    // Some file systems have no hard links, which says nothing about the reader.
    if (ec)
        GTEST_SKIP() << "no hard links here: " << ec.message();
    Fed f = Feed(Tar({{.name = "voice.txt", .data = "new"}}), root);
    EXPECT_TRUE(f.ok) << f.error;
    EXPECT_EQ(FileText(root / "voice.txt"), "new");
    EXPECT_EQ(FileText(temp / "outside.txt"), "keep me");
    EXPECT_EQ(Listing(root), std::vector<std::string>{"voice.txt"});
}

TEST(TarReader, ReportsAFileThatCannotBeMade)
{
    TempFolder temp;
    // The first member makes a file named a, so the folder that the second one needs can't exist.
    // This fails the same way on each platform, without playing with permissions.
    Fed f = Feed(Tar({{.name = "a", .data = "a file"}, {.name = "a/b.txt", .data = "under a file"}}), temp.Path());
    EXPECT_FALSE(f.ok);
    EXPECT_EQ(f.error, "A file couldn't be made: a/b.txt");
}

TEST(TarReader, RefusesAnOverlongNameHeaderRatherThanFillingMemory)
{
    TempFolder temp;
    // The data of such a header is a name to remember rather than a file to write, so it has a
    // bound of its own. 3 MiB is past it, even with no byte limit set.
    Fed f = Feed(Tar({{.name = "PaxHeaders/x", .type = 'x', .data = std::string(3 << 20, '9')}}), temp.Path());
    EXPECT_FALSE(f.ok);
    EXPECT_EQ(f.error, "The archive is damaged.");
}

#ifndef _WIN32

TEST(TarReader, NeverWritesThroughASymbolicLinkInTheDestination)
{
    TempFolder temp;
    fs::path root = temp.Path() / "dest";
    fs::path outside = temp.Path() / "outside";
    fs::create_directories(root);
    fs::create_directories(outside);
    WriteWholeFile(outside / "target.txt", "keep me");
    fs::create_directory_symlink(outside, root / "linkdir");
    fs::create_symlink(outside / "target.txt", root / "linkfile");

    // A link where a folder is needed is refused.
    for (const Entry& e : {Entry{.name = "linkdir/evil.txt", .data = "x"}, Entry{.name = "linkdir/", .type = '5'},
                           Entry{.name = "linkdir/sub/", .type = '5'}}) {
        // Tries a file below the link, the link itself as a folder, and a new folder below it.
        // Following the link in any of them would put something into the outside folder.
        Fed f = Feed(Tar({e}), root);
        EXPECT_FALSE(f.ok) << e.name;
        EXPECT_EQ(f.error, "A file couldn't be made: " + e.name);
    }
    // A link where a file goes is replaced by the file; its target stays.
    Fed f = Feed(Tar({{.name = "linkfile", .data = "new"}}), root);
    EXPECT_TRUE(f.ok) << f.error;
    // is_symlink looks at the entry itself, so this shows that the link was replaced and not
    // written through.
    EXPECT_FALSE(fs::is_symlink(root / "linkfile"));
    EXPECT_EQ(FileText(root / "linkfile"), "new");
    EXPECT_EQ(FileText(outside / "target.txt"), "keep me");
    EXPECT_EQ(Listing(outside), std::vector<std::string>{"target.txt"});

    // A link member is never made, so a later member of its name is a real folder.
    TempFolder second;
    fs::path root2 = second.Path() / "dest";
    // The link member points at a real folder outside. If it were made, the next member would go
    // through it.
    f = Feed(Tar({{.name = "sneaky", .type = '2', .link = outside.string()},
                  {.name = "sneaky/evil.txt", .data = "inside"}}),
             root2);
    EXPECT_TRUE(f.ok) << f.error;
    // symlink_status doesn't follow links, so a link to a folder wouldn't pass for one.
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(root2 / "sneaky")));
    EXPECT_EQ(FileText(root2 / "sneaky" / "evil.txt"), "inside");
    EXPECT_EQ(Listing(outside), std::vector<std::string>{"target.txt"});
}

#endif

// --- the whole extraction -------------------------------------------------------

struct Extracted {
    bool ok = false;
    std::string error;
    uint64_t bytesRead = 0;
};

// Runs the extraction with a progress counter and gathers what came of it. The defaults let all
// names through, don't cancel and allow 1 GiB of contents, so a test passes just the argument it
// is about.
Extracted Extract(const fs::path& archive, const fs::path& root, const NameFilter& filter = {},
                  const std::atomic<bool>* cancel = nullptr, uint64_t maxBytes = uint64_t(1) << 30)
{
    Extracted e;
    qv::archive::Progress progress;
    e.ok = qv::archive::ExtractTarBz2(archive, root, filter, {.bytes = maxBytes}, e.error, &progress, cancel);
    e.bytesRead = progress.bytesRead.load();
    return e;
}

TEST(ExtractTarBz2, UnpacksASmallArchive)
{
    // Made with tar cjf: readme.txt, voices/, voices/en/model.onnx, voices/café.txt
    fs::path archive = qv::test::FixturePath("archive/small.tar.bz2");
    TempFolder temp;
    // Neither "new" nor "dest" exists yet; the extraction makes both.
    Extracted e = Extract(archive, temp.Path() / "new" / "dest");
    EXPECT_TRUE(e.ok) << e.error;
    // Progress counts bytes of the packed file, so at a successful end it equals the file's size.
    EXPECT_EQ(e.bytesRead, fs::file_size(archive));
    fs::path root = temp.Path() / "new" / "dest";
    EXPECT_EQ(Listing(root), (std::vector<std::string>{"readme.txt", "voices/", "voices/caf\xc3\xa9.txt",
                                                       "voices/en/", "voices/en/model.onnx"}));
    EXPECT_EQ(FileText(root / "readme.txt"), "Offline voices.\n");
    EXPECT_EQ(FileText(root / "voices/en/model.onnx"), std::string(3000, 'm'));
    EXPECT_EQ(FileText(root / Utf8Path("voices/caf\xc3\xa9.txt")), "accent\n");
}

TEST(ExtractTarBz2, RefusesFilesThatAreNotSoundArchives)
{
    TempFolder temp;
    WriteWholeFile(temp.Path() / "empty.tar.bz2", "");
    WriteWholeFile(temp.Path() / "gzip.tar.gz", std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\x03\x00", 12));
    std::string small = FileText(qv::test::FixturePath("archive/small.tar.bz2"));
    // Half of a sound archive: it starts like a bzip2 file and then stops inside the stream.
    WriteWholeFile(temp.Path() / "cut.tar.bz2", small.substr(0, small.size() / 2));
    struct Case {
        const char* file;
        const char* error;
    };
    // The first file is never written, so it tests the failure to open. Each cause has a message
    // of its own.
    for (const Case& c : {Case{"missing.tar.bz2", "The download couldn't be opened."},
                          Case{"empty.tar.bz2", "The file is empty."},
                          Case{"gzip.tar.gz", "This isn't a bzip2 file."},
                          Case{"cut.tar.bz2", "The archive is cut short."}}) {
        Extracted e = Extract(temp.Path() / c.file, temp.Path() / "dest");
        EXPECT_FALSE(e.ok) << c.file;
        EXPECT_EQ(e.error, c.error) << c.file;
    }
}

TEST(ExtractTarBz2, StopsWhenTheCancelFlagIsSet)
{
    fs::path archive = qv::test::FixturePath("archive/small.tar.bz2");
    TempFolder temp;
    // Set before the start, so not a single byte may be read.
    std::atomic<bool> cancel{true};
    Extracted e = Extract(archive, temp.Path() / "dest", {}, &cancel);
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.error, "Stopped.");
    EXPECT_EQ(e.bytesRead, 0u);
    // The destination is made before the flag is looked at; is_empty would throw for a folder that
    // isn't there.
    EXPECT_TRUE(fs::is_empty(temp.Path() / "dest"));
}

#ifndef _WIN32

bool Shell(const std::string& command)
{
    return std::system(command.c_str()) == 0;
}

// Single quotes keep the shell from splitting or expanding the path. The path itself must not
// contain one.
std::string Quote(const fs::path& path)
{
    return "'" + path.string() + "'";
}

// Words from a fixed seed, in lines, so a file spans several bzip2 blocks at level 1.
std::string Text(size_t size, unsigned seed)
{
    static const char* words[] = {"voice", "model", "phoneme", "sample", "rate", "the", "and", "of", "speaker"};
    std::mt19937 random(seed);
    std::string out;
    while (out.size() < size)
        out += std::string(words[random() % std::size(words)]) + (random() % 12 ? " " : "\n");
    // The loop goes past the size by part of a word, so the text is cut to the exact length.
    out.resize(size);
    return out;
}

TEST(ExtractTarBz2, UnpacksWhatTarWritesOverSeveralBlocks)
{
    TempFolder temp;
    fs::path source = temp.Path() / "source";
    fs::create_directories(source / "voices" / "en");
    // The space in the name and the lack of contents are both on purpose: this folder is made from
    // its own entry and not on the way to a file.
    fs::create_directories(source / "empty folder");
    std::string big = Text(1'500'000, 1);
    WriteWholeFile(source / "voices" / "en" / "model.onnx", big);
    WriteWholeFile(source / "readme.txt", "hello\n");
    WriteWholeFile(source / "voices" / "zero.txt", "");
    fs::create_symlink("readme.txt", source / "link");
    fs::path archive = temp.Path() / "a.tar.bz2";
    // Level 1 uses blocks of 100 kB, so the 1.5 MB text spans many of them. Packing "." gives
    // names that start with "./".
    ASSERT_TRUE(Shell("tar -C " + Quote(source) + " -I 'bzip2 -1' -cf " + Quote(archive) + " ."));

    fs::path dest = temp.Path() / "dest";
    Extracted e = Extract(archive, dest);
    EXPECT_TRUE(e.ok) << e.error;
    EXPECT_EQ(e.bytesRead, fs::file_size(archive));
    // The symbolic link in the source has no place in this list, as links are skipped.
    EXPECT_EQ(Listing(dest), (std::vector<std::string>{"empty folder/", "readme.txt", "voices/", "voices/en/",
                                                       "voices/en/model.onnx", "voices/zero.txt"}));
    EXPECT_TRUE(FileText(dest / "voices" / "en" / "model.onnx") == big);
    EXPECT_EQ(FileText(dest / "readme.txt"), "hello\n");

    // The same archive as written by tar cjf (bzip2's own level).
    fs::path archive9 = temp.Path() / "b.tar.bz2";
    // The default level has blocks of 900 kB, and naming the members gives names without "./".
    ASSERT_TRUE(Shell("tar -C " + Quote(source) + " -cjf " + Quote(archive9) + " voices readme.txt"));
    e = Extract(archive9, temp.Path() / "dest9");
    EXPECT_TRUE(e.ok) << e.error;
    EXPECT_TRUE(FileText(temp.Path() / "dest9" / "voices" / "en" / "model.onnx") == big);
}

TEST(ExtractTarBz2, UnpacksLongNamesFromPythonsGnuAndPaxArchives)
{
    // Python's tarfile is a tar writer apart from GNU tar.
    const std::string longName = std::string(70, 'n') + "/" + std::string(49, 'm'); // 120 bytes
    for (const char* format : {"GNU_FORMAT", "PAX_FORMAT"}) {
        TempFolder temp;
        fs::path archive = temp.Path() / "long.tar.bz2";
        // The third name is over 100 bytes and not plain ASCII, so a long name in UTF-8 is tried
        // in both formats. Python gets its é as an escape.
        std::string script = "import io,tarfile\n"
                             "t=tarfile.open('" + archive.string() + "','w:bz2',format=tarfile." + format + ")\n"
                             "def add(n,d):\n"
                             " i=tarfile.TarInfo(n);i.size=len(d);t.addfile(i,io.BytesIO(d))\n"
                             "add('" + longName + "',b'long')\n"
                             "add('short.txt',b'short')\n"
                             "add('" + std::string(80, 'u') + "/caf\\u00e9-" + std::string(40, 'v') + "','é'.encode())\n"
                             "l=tarfile.TarInfo('link');l.type=tarfile.SYMTYPE;l.linkname='/etc/passwd';t.addfile(l)\n"
                             "add('after-link.txt',b'after')\n"
                             "t.close()\n";
        WriteWholeFile(temp.Path() / "make.py", script);
        ASSERT_TRUE(Shell("python3 " + Quote(temp.Path() / "make.py"))) << format;
        fs::path dest = temp.Path() / "dest";
        Extracted e = Extract(archive, dest);
        EXPECT_TRUE(e.ok) << format << ": " << e.error;
        EXPECT_EQ(FileText(dest / longName), "long") << format;
        EXPECT_EQ(FileText(dest / "short.txt"), "short") << format;
        EXPECT_EQ(FileText(dest / Utf8Path(std::string(80, 'u') + "/caf\xc3\xa9-" + std::string(40, 'v'))),
                  "\xc3\xa9")
            << format;
        // Asks about the link itself. A plain exists would follow it and answer for its target.
        EXPECT_FALSE(fs::exists(fs::symlink_status(dest / "link"))) << format;
        // Shows that skipping the link left the reader at the right place for the next header.
        EXPECT_EQ(FileText(dest / "after-link.txt"), "after") << format;
    }
}

TEST(ExtractTarBz2, RefusesPythonArchivesThatClimbOutOfTheFolder)
{
    for (std::string name : {"../escape.txt", "/tmp/qv-absolute.txt", "ok/../../escape.txt"}) {
        TempFolder temp;
        fs::path archive = temp.Path() / "bad.tar.bz2";
        std::string script = "import io,tarfile\n"
                             "t=tarfile.open('" + archive.string() + "','w:bz2',format=tarfile.PAX_FORMAT)\n"
                             "i=tarfile.TarInfo('first.txt');i.size=1;t.addfile(i,io.BytesIO(b'1'))\n"
                             "i=tarfile.TarInfo('" + name + "');i.size=4;t.addfile(i,io.BytesIO(b'evil'))\n"
                             "t.close()\n";
        WriteWholeFile(temp.Path() / "make.py", script);
        ASSERT_TRUE(Shell("python3 " + Quote(temp.Path() / "make.py")));
        // Two levels down, so a name that climbs one level would end up in "a", still inside the
        // temporary folder, where the checks below look.
        fs::path dest = temp.Path() / "a" / "b";
        Extracted e = Extract(archive, dest);
        EXPECT_FALSE(e.ok) << name;
        EXPECT_EQ(e.error, "The archive has a file outside its folder: " + name);
        // The refusal comes at the bad name and doesn't undo the members before it.
        EXPECT_EQ(FileText(dest / "first.txt"), "1");
        EXPECT_FALSE(fs::exists(temp.Path() / "a" / "escape.txt"));
        EXPECT_FALSE(fs::exists(temp.Path() / "escape.txt"));
    }
}

TEST(ExtractTarBz2, UnpacksTwoConcatenatedStreams)
{
    TempFolder temp;
    // Has no end blocks, so the tar carries on in the second bzip2 stream. With them the reader
    // would stop after one.txt.
    std::string first = Tar({{.name = "one.txt", .data = "first stream"}}, false);
    std::string second = Tar({{.name = "two.txt", .data = "second stream"}}, true);
    WriteWholeFile(temp.Path() / "1.tar", first);
    WriteWholeFile(temp.Path() / "2.tar", second);
    ASSERT_TRUE(Shell("bzip2 -c " + Quote(temp.Path() / "1.tar") + " > " + Quote(temp.Path() / "both.tar.bz2") +
                    " && bzip2 -c " + Quote(temp.Path() / "2.tar") + " >> " + Quote(temp.Path() / "both.tar.bz2")));
    Extracted e = Extract(temp.Path() / "both.tar.bz2", temp.Path() / "dest");
    EXPECT_TRUE(e.ok) << e.error;
    EXPECT_EQ(FileText(temp.Path() / "dest" / "one.txt"), "first stream");
    EXPECT_EQ(FileText(temp.Path() / "dest" / "two.txt"), "second stream");
}

// Whole bzip2 streams around a tar that isn't: each is cut short, and what was
// whole stays.
TEST(ExtractTarBz2, ATarCutShortInsideWholeStreamsIsNoSuccess)
{
    std::string huge = Header({.name = "huge.bin", .base256Size = true});
    for (int i = 0; i < 8; i++)
        huge[size_t(135 - i)] = char(i == 7 ? 0x40 : 0); // 2^62 bytes promised
    huge += std::string(1024, 'h');
    std::string member = Tar({{.name = "done.txt", .data = "whole"}, {.name = "cut.bin", .data = std::string(5000, 'c')}});
    struct Case {
        const char* name;
        std::string tar;
        uint64_t limit;
        std::vector<std::string> made;
    };
    // The tar is cut before it is packed, so bzip2 finds nothing wrong and only the tar reader
    // knows that something is owed. The last case lifts the byte limit to its highest, or the 2^62
    // promised bytes would be refused as too large instead.
    const Case cases[] = {
        {"data owed", member.substr(0, 512 * 3 + 2000), uint64_t(1) << 30, {"done.txt"}},
        {"no end blocks", member.substr(0, member.size() - 1024), uint64_t(1) << 30, {"cut.bin", "done.txt"}},
        {"2^62 bytes promised", huge, UINT64_MAX, {}},
    };
    for (const Case& c : cases) {
        TempFolder temp;
        WriteWholeFile(temp / "a.tar", c.tar);
        ASSERT_TRUE(Shell("bzip2 -c " + Quote(temp / "a.tar") + " > " + Quote(temp / "a.tar.bz2")));
        Extracted e = Extract(temp / "a.tar.bz2", temp / "dest", {}, nullptr, c.limit);
        EXPECT_FALSE(e.ok) << c.name;
        EXPECT_EQ(e.error, "The archive is cut short.") << c.name;
        EXPECT_EQ(Listing(temp / "dest"), c.made) << c.name;
    }
}

TEST(ExtractTarBz2, StopsAtTheLimitItsCallerSets)
{
    // 4 MB of zeros packs into a few hundred bytes.
    TempFolder temp;
    WriteWholeFile(temp / "a.tar", Tar({{.name = "small.txt", .data = "s"}, {.name = "zeros.bin", .data = std::string(4 << 20, '\0')}}));
    ASSERT_TRUE(Shell("bzip2 -c " + Quote(temp / "a.tar") + " > " + Quote(temp / "a.tar.bz2")));
    // The packed file is far below the limit used next, so it must be the unpacked bytes that are
    // counted.
    ASSERT_LT(fs::file_size(temp / "a.tar.bz2"), 4096u);
    // 1 MiB has room for small.txt but not for the 4 MiB of zeros, which aren't begun. With 5 MiB
    // the same archive goes through.
    Extracted e = Extract(temp / "a.tar.bz2", temp / "dest", {}, nullptr, 1 << 20);
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.error, "The archive is too large to unpack.");
    EXPECT_EQ(Listing(temp / "dest"), std::vector<std::string>{"small.txt"});
    e = Extract(temp / "a.tar.bz2", temp / "dest2", {}, nullptr, 5 << 20);
    EXPECT_TRUE(e.ok) << e.error;
}

TEST(ExtractTarBz2, RefusesADamagedArchiveAndStopsMidWay)
{
    TempFolder temp;
    fs::path source = temp.Path() / "source";
    fs::create_directories(source);
    std::mt19937 random(2);
    std::string noise(600'000, '\0');
    for (char& c : noise)
        c = char(random() & 0xFF); // does not compress, so the reads keep pace with the members
    WriteWholeFile(source / "a.txt", noise);
    WriteWholeFile(source / "b.txt", noise);
    fs::path archive = temp.Path() / "a.tar.bz2";
    ASSERT_TRUE(Shell("tar -C " + Quote(source) + " -I 'bzip2 -1' -cf " + Quote(archive) + " a.txt b.txt"));

    std::string bytes = FileText(archive);
    // Flips one bit in the middle of the packed data, which bzip2's block checksums catch.
    bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x20);
    WriteWholeFile(temp.Path() / "damaged.tar.bz2", bytes);
    Extracted e = Extract(temp.Path() / "damaged.tar.bz2", temp.Path() / "dest1");
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.error, "The archive is damaged.");

    // The filter runs during extraction, so the flag is set part-way through.
    std::atomic<bool> cancel{false};
    const NameFilter setFlag = [&](const std::string& name) {
        if (name == "b.txt")
            cancel = true;
        // Allows b.txt after setting the flag, so the stop falls after that member was accepted.
        return true;
    };
    e = Extract(archive, temp.Path() / "dest2", setFlag, &cancel);
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.error, "Stopped.");
    // Shows that the stop came part-way, before the whole archive was read.
    EXPECT_LT(e.bytesRead, fs::file_size(archive));
    EXPECT_TRUE(fs::exists(temp.Path() / "dest2" / "a.txt")); // what was made stays
    EXPECT_EQ(Listing(temp.Path() / "dest2"), std::vector<std::string>{"a.txt"}); // b.txt isn't left half made
}

#endif

} // namespace
