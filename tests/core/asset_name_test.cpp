/*
 * Checks which file names IsSafeAssetName accepts: plain names with a known ending in either case,
 * at most 200 bytes long, without folders, control characters or doubled dots.
 */
#include <gtest/gtest.h>

#include "core/asset_name.h"

TEST(AssetName, AcceptsPlainNamesWithAllowedEndings)
{
    for (const char* name : { "Year 3 English.txt", "LOGO.PNG", "a.pfl", "b.Txt", "Caf\xC3\xA9 \xC3\xA9t\xC3\xA9.png",
                              "x.y.txt", "report-2024_v1.pfl", "en_GB.dat", "WORDS.DAT" })
        EXPECT_TRUE(qv::IsSafeAssetName(name)) << name;
    EXPECT_TRUE(qv::IsSafeAssetName(std::string(196, 'a') + ".txt")); // 200 bytes
}

TEST(AssetName, RefusesNamesThatCouldEscapeOrMislead)
{
    // The name with a zero byte is given its length, 7, since the literal alone would end at "a".
    const std::string refused[] = {
        "", ".txt", "a.tx", "dir/a.txt", "dir\\a.txt", "C:a.txt", "a*.txt", "a?.txt", "a\".txt", "a<.txt",
        "a>.txt", "a|.txt", "a..b.txt", "..txt.png", ".hidden.txt", " a.txt", "a.txt ", "a\tb.txt", "a\nb.txt",
        std::string("a\0b.txt", 7), "notes.json", "a.txt.exe", std::string(197, 'a') + ".txt", // 201 bytes
        "../en_GB.dat", "dict/en_GB.dat", "..dat", ".dat", "a.dat.exe",
    };
    for (const std::string& name : refused)
        EXPECT_FALSE(qv::IsSafeAssetName(name)) << name;
}
