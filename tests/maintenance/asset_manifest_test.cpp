/*
 * Checks the list of files that a download site publishes, in both directions: text read into a
 * manifest and a manifest written as text. Two small helpers build the JSON, so that each case
 * spells out only the part that is wrong or unusual. Reading is lenient about form, such as the
 * case of keys or numbers given as text, but strict about names, sizes, digests and duplicates.
 * Writing does no such checks, so the last test reads its output back to show where the two
 * differ.
 */
#include <gtest/gtest.h>

#include "maintenance/asset_manifest.h"

namespace qv {
namespace {

// A well-formed digest, 64 hexadecimal digits, for entries whose digest isn't the point.
const std::string kHash(64, 'a');

// Puts ready-made entries, joined by commas, into a whole list. A test replaces the head to leave
// out the version.
std::string List(const std::string& entries, const std::string& head = "\"format\":1,\"version\":3")
{
    return "{" + head + ",\"banks\":[" + entries + "]}";
}
// Builds one entry without escaping anything. The size goes in as raw JSON, so 10 becomes a
// number, while a caller who adds quotes gets a string.
std::string Entry(const std::string& file, const std::string& size = "10", const std::string& hash = kHash)
{
    return "{\"file\":\"" + file + "\",\"size\":" + size + ",\"sha256\":\"" + hash + "\"}";
}

TEST(AssetManifest, RefusesWhatIsNotAList)
{
    struct Case {
        std::string text;
        std::string error;
        // Entries before the fault stay in the manifest, so a caller must go by the return value
        // and not by whether files were filled in.
        size_t kept; // entries read before the fault
    } cases[] = {
        {"[1,2]", "not a JSON object", 0},
        {"{\"format\":2,\"banks\":[]}", "unknown manifest format", 0},
        {"{\"banks\":[]}", "unknown manifest format", 0},
        {"{\"format\":1,\"banks\":{}}", "no list of banks", 0},
        {List(Entry("a.txt") + "," + Entry("../b.txt")), "unsafe file name \"../b.txt\"", 1},
        {List(Entry("a.txt", "16777217")), "bad size for a.txt", 0},
        {List(Entry("a.txt", "\"-1\"")), "bad size for a.txt", 0},
        {List(Entry("a.txt", "\"many\"")), "bad size for a.txt", 0},
        {List(Entry("a.txt", "1", std::string(63, 'a'))), "bad hash for a.txt", 0},
        {List(Entry("a.txt", "1", std::string(63, 'a') + "g")), "bad hash for a.txt", 0},
        {List(Entry("a.txt") + "," + Entry("b.txt") + "," + Entry("a.txt")), "listed twice: a.txt", 2},
        {List(Entry("dict.exe")), "unsafe file name \"dict.exe\"", 0},
        {List(Entry("en_GB.dat") + "," + Entry("../en_GB.dat")), "unsafe file name \"../en_GB.dat\"", 1},
    };
    for (const Case& c : cases) {
        // A new manifest for each case, so that the count below holds only what this text gave.
        AssetManifest manifest;
        std::string error;
        EXPECT_FALSE(AssetManifest::Read(c.text, manifest, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(manifest.files.size(), c.kept) << c.text;
    }
    AssetManifest manifest;
    std::string error;
    // Text that breaks off isn't JSON at all, so the error is the parser's own; only the part that
    // gives the position is compared.
    EXPECT_FALSE(AssetManifest::Read("{\"format\":", manifest, error));
    EXPECT_NE(error.find(" at character "), std::string::npos) << error;
}

TEST(AssetManifest, ADictionaryListWithPackedWordListsIsRead)
{
    AssetManifest manifest;
    std::string error;
    ASSERT_TRUE(AssetManifest::Read(
        List(Entry("en_GB.txt") + "," + Entry("en_GB.dat") + "," + Entry("translate.txt")), manifest, error))
        << error;
    // Packed .dat lists are accepted beside .txt files, and the order of the list is kept.
    ASSERT_EQ(manifest.files.size(), 3u);
    EXPECT_EQ(manifest.files[1].file, "en_GB.dat");
}

TEST(AssetManifest, ReadsSizesAndVersionsAsTextAndDigestsInLowerCase)
{
    AssetManifest manifest;
    std::string error;
    std::string upper(64, 'A');
    // The text starts with a UTF-8 byte order mark, varies the case of its keys and gives format
    // and size as strings, all of which must be accepted.
    ASSERT_TRUE(AssetManifest::Read(
        "\xEF\xBB\xBF{\"FORMAT\":\"1\",\"Version\":12,\"banks\":[{\"File\":\"a b.txt\",\"SIZE\":\"16777216\",\"sha256\":\""
            + upper + "\"}," + Entry("c.png", "0") + "]}",
        manifest, error))
        << error;
    EXPECT_EQ(manifest.version, "12");
    ASSERT_EQ(manifest.files.size(), 2u);
    EXPECT_EQ(manifest.files[0].file, "a b.txt");
    // The largest size allowed, 16 MiB; one byte more is refused in the cases above.
    EXPECT_EQ(manifest.files[0].size, 16777216);
    EXPECT_EQ(manifest.files[0].sha256, std::string(64, 'a'));
    EXPECT_EQ(manifest.files[1].size, 0);

    // Read into the manifest already filled above: its version "12" must be emptied, not left
    // over, when the new list has none.
    ASSERT_TRUE(AssetManifest::Read(List("", "\"format\":1"), manifest, error));
    EXPECT_EQ(manifest.version, "");
}

TEST(AssetManifest, WritesOneCompactObjectWithTheVersionAsAString)
{
    AssetManifest manifest;
    manifest.version = "7";
    manifest.files = {{"a \"b\".txt", 5, kHash}, {"c.png", 0, std::string(64, '0')}};
    EXPECT_EQ(AssetManifest::Write(manifest),
        "{\"format\":1,\"version\":\"7\",\"banks\":[{\"file\":\"a \\\"b\\\".txt\",\"size\":5,\"sha256\":\"" + kHash
            + "\"},{\"file\":\"c.png\",\"size\":0,\"sha256\":\"" + std::string(64, '0') + "\"}]}");
    AssetManifest back;
    std::string error;
    // Quotes are escaped properly, so the text is valid JSON; it's the name check that refuses it.
    EXPECT_FALSE(AssetManifest::Read(AssetManifest::Write(manifest), back, error)) << "a quote is no safe name";
    manifest.files[0].file = "a b.txt";
    // With the name mended the rest reads back, including a size of 0 and a digest of 64 zeros.
    ASSERT_TRUE(AssetManifest::Read(AssetManifest::Write(manifest), back, error)) << error;
    EXPECT_EQ(back.files.size(), 2u);
    EXPECT_EQ(AssetManifest::Write(AssetManifest()), "{\"format\":1,\"version\":\"\",\"banks\":[]}");
}

} // namespace
} // namespace qv
