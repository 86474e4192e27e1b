// The built-in ordinary words against the word list they were made from:
// every word it writes in small letters is there, and no name.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "ai/ordinary_words.h"

namespace {

// Capitals of the list's words: ASCII's, and the one other it starts a word with.
bool HasCapital(const std::string& word)
{
    for (unsigned char c : word)
        if (c >= 'A' && c <= 'Z')
            return true;
    return word.rfind("\xC3\x85", 0) == 0; // Å
}

std::string Lower(std::string word)
{
    for (char& c : word)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return word;
}

TEST(OrdinaryWords, EveryWordOfTheListInSmallLettersAndNoName)
{
    std::ifstream list(QV_WORD_LIST, std::ios::binary);
    ASSERT_TRUE(list) << QV_WORD_LIST;
    std::set<std::string> small;
    std::vector<std::string> names;
    for (std::string word; std::getline(list, word);) {
        if (!word.empty() && word.back() == '\r')
            word.pop_back();
        if (word.empty() || word.find('\'') != std::string::npos)
            continue;
        if (HasCapital(word))
            names.push_back(Lower(word));
        else
            small.insert(word);
    }
    for (const std::string& word : small)
        EXPECT_TRUE(qv::ai::IsOrdinaryWord(word)) << word;
    EXPECT_EQ(small.size(), qv::ai::kOrdinaryWordCount);
    // "Anna" is a name: its small-letter form isn't in, unless the list has
    // that word too ("Max" and "max").
    ASSERT_GT(names.size(), 1000u);
    for (const std::string& name : names)
        EXPECT_EQ(qv::ai::IsOrdinaryWord(name), small.count(name) > 0) << name;
}

TEST(OrdinaryWords, LooksUpWholeWordsInSmallLettersOnly)
{
    struct Case {
        std::string word;
        bool ordinary;
    } cases[] = {
        {"max", true}, {"marsh", true}, {"ruby", true}, {"hazel", true}, {"iris", true}, {"will", true},
        {"caf\xC3\xA9", true}, {"\xC3\xA9" "clair", true}, {"a", true}, {"aardvarks", true}, {"zygotes", true},
        {"anna", false}, {"ibrahim", false}, {"chloe", false}, {"Max", false}, {"max's", false},
        {"", false}, {"aardvar", false}, {"zzzz", false}, {"0", false}, {"hazel eyes", false},
        {std::string(300, 'a'), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::ai::IsOrdinaryWord(c.word), c.ordinary) << c.word;
    // The list's licence travels with it.
    EXPECT_NE(std::string(qv::ai::kOrdinaryWordsNotice).find("Permission to use, copy, modify"), std::string::npos);
}

} // namespace
