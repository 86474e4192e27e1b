// The generated character tables against an independent source: Python's
// unicodedata module, over the whole Basic Multilingual Plane. Python's
// database is older than ours, so a difference is accepted only where our
// database says the character was assigned after Python's version, or where
// the list below records why.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/support.h"
#include "texteditor/chars.h"

namespace te = qv::texteditor;

namespace {

struct Version {
    int major = 0, minor = 0;
    auto operator<=>(const Version&) const = default;
};

Version ParseVersion(const std::string& text)
{
    Version v;
    std::sscanf(text.c_str(), "%d.%d", &v.major, &v.minor);
    return v;
}

// The Unicode version in which each code point was assigned (DerivedAge.txt).
std::vector<Version> Ages()
{
    std::vector<Version> ages(0x10000);
    std::ifstream in(std::string(QV_UNICODE_DIR) + "/DerivedAge.txt");
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        size_t semi = line.find(';');
        if (semi == std::string::npos)
            continue;
        unsigned first = 0, last = 0;
        if (std::sscanf(line.c_str(), "%x..%x", &first, &last) < 2)
            last = first;
        Version age = ParseVersion(line.substr(semi + 1));
        for (unsigned cp = first; cp <= last && cp < 0x10000; cp++)
            ages[cp] = age;
    }
    return ages;
}

// Properties of characters Python already knew that later versions changed,
// and defaults Python doesn't apply.
struct Known {
    unsigned first, last;
    const char* property;
    const char* why;
};
const Known known[] = {
    {0x200C, 0x200D, "identifier character", "Unicode 15.1 added ZWNJ and ZWJ to XID_Continue"},
    {0x30FB, 0x30FB, "identifier character", "Unicode 15.1 added the katakana middle dot to XID_Continue"},
    {0xFF65, 0xFF65, "identifier character", "Unicode 15.1 added the halfwidth katakana middle dot to XID_Continue"},
    {0x2630, 0x2637, "width", "Unicode 16.0 made the trigrams wide"},
    {0x268A, 0x268F, "width", "Unicode 16.0 made the monograms and digrams wide"},
    {0x4DC0, 0x4DFF, "width", "Unicode 16.0 made the hexagrams wide"},
    // Unassigned in both: the database's default for the CJK compatibility block.
    {0xF900, 0xFAFF, "width", "unassigned code points of the block default to wide; Python gives them N"},
};

bool IsKnown(unsigned cp, const std::string& property, bool assigned)
{
    for (const Known& k : known)
        if (cp >= k.first && cp <= k.last && property == k.property && (k.first != 0xF900 || !assigned))
            return true;
    return false;
}

struct Reference {
    bool space, letter, digit, idStart, idChar, wide, assigned;
    char16_t lower;
};

} // namespace

TEST(UnicodeTables, AgreeWithPythonsUnicodedataOverTheWholeBmp)
{
    qv::test::TempFolder folder("qv_unicode");
    std::string out = (folder / "reference.txt").string();
    std::string command = "python3 \"" QV_SOURCE_DIR "/tests/texteditor/unicode_reference.py\" > \"" + out + "\"";
    if (std::system(command.c_str()) != 0)
        GTEST_SKIP() << "Python isn't available here (the tables are checked on the native build).";

    std::ifstream in(out);
    std::string pythonVersion;
    std::getline(in, pythonVersion);
    std::vector<Reference> reference;
    for (std::string line; std::getline(in, line);) {
        ASSERT_EQ(line.size(), 12u) << line;
        auto flag = [&](int i) { return line[size_t(i)] == '1'; };
        reference.push_back({flag(0), flag(1), flag(2), flag(3), flag(4), flag(5), flag(6),
                             char16_t(std::stoul(line.substr(8), nullptr, 16))});
    }
    ASSERT_EQ(reference.size(), 0x10000u);
    const Version python = ParseVersion(pythonVersion);
    const std::vector<Version> ages = Ages();

    // class -> code points that differ for a reason other than a new character
    std::map<std::string, std::vector<unsigned>> unexplained;
    std::map<std::string, int> newer;
    for (unsigned cp = 0; cp < 0x10000; cp++) {
        const char16_t c = char16_t(cp);
        const Reference& r = reference[cp];
        const bool ascii = cp < 0x7F;
        const bool cjk = (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7A3);
        // Below U+007F the widget's own ASCII rules hold; the blocks count as letters throughout.
        const bool word = ascii ? (std::isalnum(int(cp)) || cp == '_') : r.letter || r.digit || cjk;
        const std::pair<std::string, bool> checks[] = {
            {"white space", te::isWhiteSpace(c) == r.space},
            {"word character", te::isWordChar(c) == word},
            {"identifier start", te::isIdentifierStart(c) == r.idStart},
            {"identifier character", te::isIdentifierChar(c) == r.idChar},
            {"lower case", te::toLowerChar(c) == r.lower},
            {"width", te::columnWidth(c) == (cp >= 0x1100 && r.wide ? 2 : 1)},
        };
        for (const auto& [name, same] : checks) {
            if (same)
                continue;
            if (ages[cp] > python)
                newer[name]++;
            else if (!IsKnown(cp, name, r.assigned))
                unexplained[name].push_back(cp);
        }
    }

    std::ostringstream summary;
    summary << "Python's Unicode " << pythonVersion << " against the tables; differences from characters assigned since:";
    for (const auto& [name, count] : newer)
        summary << " " << name << " " << count << ";";
    std::cout << summary.str() << "\n";
    for (const auto& [name, points] : unexplained) {
        std::ostringstream list;
        for (unsigned cp : points)
            list << std::hex << std::uppercase << " U+" << cp;
        ADD_FAILURE() << name << " differs for characters Python already knew:" << list.str();
    }
}
