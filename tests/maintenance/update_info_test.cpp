// Reading signed update information: signatures made by openssl (through
// the stand-in site, so the same runs under Wine), every refusal in its
// order, and the order of release numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>

#include "core/base64.h"
#include "core/json.h"
#include "core/text.h"
#include "maintenance/update_info.h"
#include "platform/http.h"
#include "tests/support/child_process.h"
#include "tests/support/download_site.h"

namespace qv::test {
namespace {

// No test in this file fetches this address; it is only read out of the manifest and compared.
const char* kUrl = "https://downloads.example/Quorvale-0.1.1.exe";
// Any 64 hex digits have the form of a SHA-256 digest, and the reader has no file here to compare
// it with.
const std::string kDigest(64, 'a');

// The downloads are pasted in as raw JSON, so a test can put a number or a string where an object
// belongs. The doubled backslash leaves \n as a JSON escape, which becomes a line break only when
// parsed. The text ends in a line break, and the test of changed bytes relies on that when it cuts
// off the last character.
std::string Manifest(const std::string& version, const std::string& downloads)
{
    return "{\"product\": \"Quorvale\", \"version\": \"" + version + "\", \"date\": \"2026-12-01\", \"notes\": \"Faster.\\nSafer.\","
        + "\n \"downloads\": {" + downloads + "}}\n";
}

// The size goes in without quotes, so the caller chooses its type: 5 gives a number, "\"1024\"" a
// string.
std::string Download(const std::string& url, const std::string& size, const std::string& sha256)
{
    return "\"windows-x64\": {\"url\": \"" + url + "\", \"size\": " + size + ", \"sha256\": \"" + sha256 + "\"}";
}

class UpdateInfo : public testing::Test {
protected:
    void SetUp() override
    {
        if (DownloadSite().empty())
            GTEST_SKIP() << "no download site";
        // The public key that goes with the site's signatures, as 64 hex digits for 32 bytes. A
        // wrong length here would make later tests fail with a misleading sentence about the key.
        key = SiteKey();
        ASSERT_EQ(key.size(), 64u);
    }
    // openssl's signature of manifest, as the site serves it.
    std::string Signature(const std::string& manifest)
    {
        // Signing goes by the manifest's name, and the result is then served beside it as
        // manifest.sig. The HTTP body is returned as it came, line break included.
        EXPECT_TRUE(site.Sign("manifest.json", manifest));
        return platform::HttpGet(site.Url() + "manifest.sig", 10000, {}).body;
    }
    // Signs whatever it is given, so a refusal seen through this helper comes from the contents
    // and not from the signature. The program asking is always release 0.1.0 for windows-x64.
    int Read(const std::string& manifest, UpdateRelease& release, std::string& error)
    {
        return ReadUpdateInfo(manifest, Signature(manifest), key, "Quorvale", "0.1.0", "windows-x64", release, error);
    }

    SiteFolder site{"updates"};
    std::string key;
};

TEST_F(UpdateInfo, ANewerSignedReleaseIsReadWhole)
{
    // Three liberties in one manifest: a "v" before the number, which is kept in the result, a
    // size written as a string, and a digest in capitals, which comes back in small letters.
    std::string manifest = Manifest("v0.1.1", Download(kUrl, "\"1024\"", std::string(64, 'A')));
    UpdateRelease release;
    // Filled beforehand to show that success empties the sentence left by an earlier try.
    std::string error = "old";
    ASSERT_EQ(Read(manifest, release, error), kUpdateNewer) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(release.product, "Quorvale");
    EXPECT_EQ(release.version, "v0.1.1");
    EXPECT_EQ(release.date, "2026-12-01");
    EXPECT_EQ(release.notes, "Faster.\nSafer.");
    EXPECT_EQ(release.url, kUrl);
    EXPECT_EQ(release.size, 1024);
    EXPECT_EQ(release.sha256, kDigest);
}

TEST_F(UpdateInfo, TheSignatureCoversEveryByteAndIsCheckedFirst)
{
    std::string manifest = Manifest("0.1.1", Download(kUrl, "5", kDigest));
    std::string signature = Signature(manifest);
    const std::string wrong =
        "The update information's signature isn't right, so it was ignored (it may have been changed).";
    // The cases follow the order of the checks: first the key (63 digits, then a digit that isn't
    // hex), then the form of the signature (empty, not base64, 63 and 65 bytes instead of 64), and
    // last whether it fits the bytes. The changes in the last group wouldn't matter to a JSON
    // reader that skips white space, but they must break the signature.
    struct Case {
        std::string manifest, signature, key, error;
    } cases[] = {
        {manifest, signature, key.substr(1), "This program has no key to check updates with."},
        {manifest, signature, key.substr(0, 63) + "g", "This program has no key to check updates with."},
        {manifest, "", key, "The update information isn't signed."},
        {manifest, "!" + signature, key, "The update information isn't signed."},
        {manifest, Base64(std::string(63, 'x')), key, "The update information isn't signed."},
        {manifest, Base64(std::string(65, 'x')), key, "The update information isn't signed."},
        {manifest + " ", signature, key, wrong},
        {"\xEF\xBB\xBF" + manifest, signature, key, wrong},
        {manifest.substr(0, manifest.size() - 1) + "\r\n", signature, key, wrong},
    };
    for (const Case& c : cases) {
        UpdateRelease release;
        // A refusal has to clear the release too, or a caller could go on showing the one read
        // before.
        release.version = "left over";
        std::string error;
        EXPECT_EQ(ReadUpdateInfo(c.manifest, c.signature, c.key, "Quorvale", "0.1.0", "windows-x64", release, error),
            kUpdateRefused);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(release.version, "");
    }
    // The site's signature ends in a line break, and either base64 alphabet reads.
    std::string raw, error;
    // Decoded to the bare 64 bytes, so that the same signature can be written again in the other
    // alphabet and with another line ending.
    ASSERT_TRUE(Base64Decode(signature, raw));
    UpdateRelease release;
    EXPECT_EQ(ReadUpdateInfo(manifest, Base64Url(raw), key, "Quorvale", "0.1.0", "windows-x64", release, error),
        kUpdateNewer) << error;
    EXPECT_EQ(ReadUpdateInfo(manifest, Base64(raw) + "\r\n", key, "Quorvale", "0.1.0", "windows-x64", release, error),
        kUpdateNewer) << error;
}

TEST_F(UpdateInfo, EachRefusalOfASignedManifestHasItsSentence)
{
    // A usable download, so that the cases about the release number can't be refused for what
    // comes after it.
    const std::string good = Download(kUrl, "5", kDigest);
    // The order can be read from cases with two things missing: a manifest with a wrong product
    // and no version gets the sentence about the product. The product is compared with its case.
    // The release number may have one "v" in front, not two, and must then start with a digit. A
    // platform entry that isn't an object counts as no download.
    struct Case {
        std::string manifest, error;
    } cases[] = {
        {"[1, 2]", "The update information couldn't be read."},
        {"{\"product\": \"Quorvale\"} x", "The update information couldn't be read."},
        {"{\"product\": \"Other\", \"version\": \"2.0\"}", "The update information is for another program (Other)."},
        {"{\"product\": \"quorvale\"}", "The update information is for another program (quorvale)."},
        {"{\"version\": \"2.0\"}", "The update information is for another program ()."},
        {Manifest("v", good), "The update information has no release number."},
        {Manifest("", good), "The update information has no release number."},
        {Manifest("vv2", good), "The update information has no release number."},
        {Manifest("x1.0", good), "The update information has no release number."},
        // A release number becomes part of a file name.
        {Manifest("1.0/../../evil", good), "The update information has no release number."},
        {Manifest("1.0 beta", good), "The update information has no release number."},
        {Manifest("0.1.1", ""), "Release 0.1.1 has no download for this computer yet."},
        {Manifest("0.1.1", "\"windows-x64\": \"https://a\""), "Release 0.1.1 has no download for this computer yet."},
        {Manifest("0.1.1", "\"linux-x64\": {}"), "Release 0.1.1 has no download for this computer yet."},
    };
    for (const Case& c : cases) {
        UpdateRelease release;
        std::string error;
        EXPECT_EQ(Read(c.manifest, release, error), kUpdateRefused) << c.manifest;
        EXPECT_EQ(error, c.error) << c.manifest;
        // The manifest named a product, but a refused one must not leave parts of itself in the
        // release.
        EXPECT_EQ(release.product, "");
    }
}

TEST_F(UpdateInfo, UnusableDownloadsAreIncomplete)
{
    struct Case {
        std::string url, size, sha256;
        bool usable;
    } cases[] = {
        {"http://localhost/q.exe", "5", kDigest, true},
        {"http://127.0.0.1:8080/q.exe", "5", kDigest, true},
        {"http://localhost:1/q.exe", "5", kDigest, true},
        {"https://x", "5", kDigest, true},
        {"https://", "5", kDigest, false},
        {"HTTPS://downloads.example/q.exe", "5", kDigest, false},
        {"http://downloads.example/q.exe", "5", kDigest, false},
        {"http://127.0.0.2/q.exe", "5", kDigest, false},
        {kUrl, "0", kDigest, false},
        {kUrl, "-5", kDigest, false},
        {kUrl, "\"\"", kDigest, false},
        {kUrl, "5", std::string(63, 'a'), false},
        {kUrl, "5", std::string(65, 'a'), false},
        {kUrl, "5", std::string(63, 'a') + "g", false},
    };
    for (const Case& c : cases) {
        UpdateRelease release;
        std::string error;
        // Release 2.0 is newer than 0.1.0, so the downloads are sure to be looked at. The capital
        // V also shows that the number is quoted as written, both in the result and in the
        // sentence.
        int result = Read(Manifest("V2.0", Download(c.url, c.size, c.sha256)), release, error);
        if (c.usable) {
            EXPECT_EQ(result, kUpdateNewer) << c.url << " " << error;
            EXPECT_EQ(release.version, "V2.0");
        } else {
            EXPECT_EQ(result, kUpdateRefused) << c.url << " " << c.size << " " << c.sha256;
            EXPECT_EQ(error, "The update information for release V2.0 is incomplete.");
        }
    }
}

TEST_F(UpdateInfo, AReleaseNoNewerIsReadWithoutItsDownloads)
{
    // Each counts as no newer than 0.1.0 for its own reason: it is the same, it lacks a last part
    // that counts as 0, it is lower, it differs only in build data, or it is a pre-release of the
    // same number.
    for (const char* version : {"0.1.0", "v0.1", "0.0.9", "0.1.0+build.7", "0.1.0-rc.1"}) {
        UpdateRelease release;
        std::string error;
        // A download given as the number 7 would be refused in a newer release. Here it mustn't
        // matter, because the answer is settled before the downloads are read.
        EXPECT_EQ(Read(Manifest(version, "\"windows-x64\": 7"), release, error), kUpdateNotNewer) << version << error;
        EXPECT_EQ(release.version, version);
        EXPECT_EQ(release.notes, "Faster.\nSafer.");
        EXPECT_EQ(release.url, "");
        EXPECT_EQ(release.size, 0);
    }
}

TEST(Versions, OrderAsSemanticVersioningWithTheProgramsAdditions)
{
    // Chosen so that comparing as text goes wrong: 1.9 comes before 1.10, and beta.2 before
    // beta.11. A number in the pre-release part comes before a word (alpha.1, alpha.beta), a
    // longer list after its own beginning (alpha, alpha.1), and a finished release after its
    // pre-releases.
    const char* ascending[] = {"1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta", "1.0.0-beta.2",
        "1.0.0-beta.11", "1.0.0-pre.1", "1.0.0", "1.0.1", "1.9", "v1.10", "1.99.99", "2"};
    const size_t n = sizeof(ascending) / sizeof(ascending[0]);
    // All pairs are compared both ways and with themselves, so an order that holds between
    // neighbours but not further apart is caught too.
    for (size_t i = 0; i < n; i++)
        for (size_t j = 0; j < n; j++)
            EXPECT_EQ(CompareVersions(ascending[i], ascending[j]), i < j ? -1 : i > j ? 1 : 0)
                << ascending[i] << " against " << ascending[j];

    // Written differently but equal: build data is ignored, missing parts are 0, and letters v and
    // a space in front are skipped. Of 12345678901 and 12345678902 the first ten digits are kept,
    // 1234567890 in both. Comparing is more lenient than the manifest's check, which refuses
    // "vv2".
    struct Same {
        const char* a;
        const char* b;
    } same[] = {
        {"1.0.0+build.7", "1.0.0"}, {"1.2", "1.2.0"}, {"01.2", "1.2"}, {"V 1.2", "1.2"}, {"vvV1.2", "1.2.0.0"},
        {"12345678901.0", "12345678902.0"}, // parts stop growing at ten digits
        {"1.2x", "1.2"}, {"x", ""}, {"1.0.0-a.", "1.0.0-a"},
    };
    for (const Same& s : same)
        EXPECT_EQ(CompareVersions(s.a, s.b), 0) << s.a << " against " << s.b;
    EXPECT_EQ(CompareVersions("1.0.0-01", "1.0.0-1"), 1); // equal length decides by bytes, longer is larger
    // The same length doesn't help here: a number comes before a word whatever its digits.
    EXPECT_EQ(CompareVersions("1.0.0-1", "1.0.0-a"), -1);

    // Shared by all the cases, so ParseVersion must empty both itself; otherwise "x" would show
    // the parts of the case before it.
    std::vector<int64_t> parts;
    std::string pre;
    // A dot always opens a part, which is 0 when no digit follows: "1." gives 1 and 0, "1..2"
    // gives 1, 0 and 2. Without any digit at the start there are no parts at all. In "1+b-c" the
    // plus comes first, so the hyphen belongs to the build data and starts no pre-release.
    struct Split {
        const char* text;
        std::vector<int64_t> parts;
        const char* pre;
    } splits[] = {
        {"1.2", {1, 2}, ""}, {"1.", {1, 0}, ""}, {"1.x", {1, 0}, ""}, {"1..2", {1, 0, 2}, ""}, {"x", {}, ""},
        {"", {}, ""}, {"2.0.0-beta.2+exp", {2, 0, 0}, "beta.2"}, {"1+b-c", {1}, ""},
        {"99999999999", {9999999999}, ""},
    };
    for (const Split& s : splits) {
        ParseVersion(s.text, parts, pre);
        EXPECT_EQ(parts, s.parts) << s.text;
        EXPECT_EQ(pre, s.pre) << s.text;
    }
}

#ifndef _WIN32
// Plain Semantic Versioning numbers, put in order by npm's semver package
// (scripts/fetch-semver) and by ours.
TEST(Versions, OrderPlainNumbersAsNpmsSemverDoes)
{
    std::string folder;
    test::RunProgram({"/bin/sh", "-c", std::string(QV_SOURCE_DIR) + "/scripts/fetch-semver 2>/dev/null"}, folder);
    // The script prints the folder it used, and the line break after it has to go before the path
    // can be extended. Without the package the test is skipped, so it doesn't fail on a machine
    // that can't fetch it.
    std::string modules = Trim(folder) + "/node_modules";
    if (!std::filesystem::exists(modules + "/semver"))
        GTEST_SKIP() << "scripts/fetch-semver gave " << modules;

    // A fixed seed, so a disagreement found once can be found again.
    std::mt19937 rng(61);
    const char* words[] = {"alpha", "beta", "rc", "pre", "x-y", "Beta", "a1"};
    // The set keeps the numbers different. They have no build data and no leading zeros, so two
    // different texts are also never equal in order, and there is just one right result for each
    // side to reach.
    std::set<std::string> unique;
    while (unique.size() < 300) {
        // Up to 11 in the later parts, so that 10 and 11 have to come after 9. Ranges this small
        // make equal beginnings common, and the decision then falls to the pre-release part.
        std::string v = std::to_string(rng() % 3) + "." + std::to_string(rng() % 12) + "." + std::to_string(rng() % 12);
        if (rng() % 2) {
            // One to three identifiers, the first after a hyphen and the rest after dots, for
            // example 1.4.11-rc.57.
            int ids = 1 + rng() % 3;
            for (int i = 0; i < ids; i++) {
                v += i ? "." : "-";
                v += rng() % 2 ? std::to_string(rng() % 120) : words[rng() % 7];
            }
        }
        unique.insert(v);
    }
    std::vector<std::string> ours(unique.begin(), unique.end());
    // The set hands them out in the order of their bytes; shuffling keeps either sort from
    // starting with a nearly finished list.
    std::shuffle(ours.begin(), ours.end(), rng);
    // Filled before ours is sorted, so that node gets the shuffled order and has to do the sorting
    // itself.
    json::Value list = json::MakeArray();
    for (const std::string& v : ours)
        list.Push(json::MakeString(v));
    std::sort(ours.begin(), ours.end(), [](const std::string& a, const std::string& b) { return CompareVersions(a, b) < 0; });

    // With -e there is no script file among the arguments, so process.argv[1] is already the
    // folder of modules and argv[2] the list.
    std::string script = "const semver = require(process.argv[1] + '/semver');"
                         "const list = JSON.parse(process.argv[2]); list.sort(semver.compare);"
                         "console.log(JSON.stringify(list));";
    std::string out;
    ASSERT_EQ(test::RunProgram({"/usr/bin/node", "-e", script, modules, json::ToText(list)}, out), 0) << out;
    json::Value theirs;
    ASSERT_TRUE(json::Parse(Trim(out), theirs)) << out;
    ASSERT_EQ(theirs.items.size(), ours.size());
    // Stops at the first difference, since one misplaced number would shift many that follow.
    for (size_t i = 0; i < ours.size(); i++)
        ASSERT_EQ(ours[i], theirs.items[i].text) << "at " << i;
}
#endif

TEST(Versions, HexDecodeTakesPairsOfEitherCase)
{
    std::string bytes = "left over";
    // Nothing to decode is a success, and it must empty the output as well.
    EXPECT_TRUE(HexDecode("", bytes));
    EXPECT_EQ(bytes, "");
    EXPECT_TRUE(HexDecode("00aBfF", bytes));
    // The length is given because the first byte is zero, and a plain C string would end there.
    EXPECT_EQ(bytes, std::string("\x00\xab\xff", 3));
    // Refused are an odd number of digits, which leaves half a byte, and a pair with a letter
    // beyond f.
    EXPECT_FALSE(HexDecode("abc", bytes));
    EXPECT_FALSE(HexDecode("0g", bytes));
}

} // namespace
} // namespace qv::test
