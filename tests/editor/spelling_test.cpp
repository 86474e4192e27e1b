// Finding unknown words in report text, suggestions for them, and the
// subject-title translations table, against a small word list on disk.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "editor/misspellings.h"
#include "editor/suggestions.h"
#include "editor/title_translations.h"
#include "editor/word_lists.h"
#include "tests/support/support.h"

namespace {

using qv::spelling::WordSet;

WordSet Dictionary()
{
    WordSet set;
    qv::spelling::LoadWordList(set, qv::test::FileText(qv::test::FixturePath("dictionaries/English.TXT")));
    return set;
}

WordSet Words(std::initializer_list<const char*> words)
{
    WordSet set;
    for (const char* w : words)
        set.words.insert(w);
    return set;
}

// The misspelt words of the text, as text.
std::vector<std::string> Misspelt(const std::string& text, const WordSet& dictionary, const WordSet* own = nullptr)
{
    std::vector<std::string> words;
    for (const qv::spelling::WordSpan& span : qv::spelling::FindMisspellings(text, dictionary, own))
        words.push_back(text.substr(span.begin, span.end - span.begin));
    return words;
}

} // namespace

TEST(Misspellings, WordsAreFoundBetweenCodesPunctuationAndDigits)
{
    const WordSet dictionary = Dictionary();
    ASSERT_GT(dictionary.words.size(), 20u);
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"[forename]'s work", {"s"}},                       // the code skipped, the apostrophe stepped over
        {"well-known pupils' 'quoted' -minded", {"-minded"}}, // a leading hyphen stays
        {"Year6 6th abc1def wrk", {"wrk"}},                  // words touching digits are never tested
        {"LONDON London london Monday", {"LONDON", "london"}},
        {"The pupil's caf\xC3\xA9 shows care.", {"pupil's", "caf\xC3\xA9"}},
        {"hte [b]wrok[/b] an\xE2\x80\x94" "d", {"hte", "wrok", "an", "d"}},
        // A lone '[' is plain text to the markup: the words after it count.
        {"has worked [wrok", {"wrok"}},
        {"has [worked\nwrok] [a [b]wrok", {"wrok", "a", "wrok"}},
        {"-- '' ` ", {"`"}},
    };
    for (const auto& [text, words] : cases)
        EXPECT_EQ(Misspelt(text, dictionary), words) << text;

    const std::string text = "a [b]wrok[/b]";
    EXPECT_EQ(qv::spelling::FindMisspellings(text, Words({"the"}), nullptr),
              (std::vector<qv::spelling::WordSpan>{{0, 1}, {5, 9}}));
}

TEST(Misspellings, OwnWordsCountAndAnEmptyDictionaryFindsNothing)
{
    const WordSet dictionary = Dictionary(), own = Words({"Zo\xC3\xAB", "wrok"});
    EXPECT_EQ(Misspelt("Zo\xC3\xAB wrok hte", dictionary, &own), (std::vector<std::string>{"hte"}));
    EXPECT_EQ(Misspelt("Zo\xC3\xAB wrok hte", WordSet(), &own), (std::vector<std::string>{}));
}

TEST(Suggestions, CharactersSplitAndOneEditStringsComeInTheirOrder)
{
    EXPECT_EQ(qv::spelling::SplitCharacters("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80" "b\xC3"),
              (std::vector<std::string>{"a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "b", "\xC3"}));
    const std::vector<std::string> edits = qv::spelling::EditsOne("ab");
    ASSERT_EQ(edits.size(), 58u * 2 + 27);
    EXPECT_EQ(std::vector<std::string>(edits.begin(), edits.begin() + 4),
              (std::vector<std::string>{"b", "a", "ba", "ab"}));
    EXPECT_EQ(edits[3 + 27], "-b");                 // the last replacement of the first letter
    EXPECT_EQ(edits[3 + 56], "aab");                // the first insertion, before the first letter
    EXPECT_EQ(edits.back(), "ab-");                 // the last, after the end
    EXPECT_EQ(qv::spelling::EditsOne("\xC3\xA9").front(), "");
    EXPECT_EQ(qv::spelling::EditsOne("\xC3\xA9")[1], "a");
    EXPECT_EQ(qv::spelling::EditsOne("").size(), 28u); // the insertions alone
}

TEST(Suggestions, EditsCostByWhatWentWrong)
{
    const std::tuple<const char*, const char*, float> cases[] = {
        {"helo", "hello", 0.0f},    {"helllo", "hello", 1.5f}, {"definately", "definitely", 0.5f},
        {"recieve", "receive", 0.0f}, {"cat", "cot", 0.5f},      {"cat", "cap", 1.0f},
        {"cat", "act", 0.0f},       {"", "a", 0.0f},           {"", "ab", 1.0f},
        {"cat", "cat", 1.0f},       {"cat", "catch", 1.0f},    {"abc", "bca", 1.0f},
    };
    for (const auto& [typed, candidate, cost] : cases)
        EXPECT_EQ(qv::spelling::EditCost(typed, candidate), cost) << typed << " -> " << candidate;
}

TEST(Suggestions, KnownWordsCheapestFirstWithTheCapitalKept)
{
    const WordSet dictionary = Dictionary();
    using List = std::vector<std::string>;
    EXPECT_EQ(qv::spelling::Suggest("HTE", dictionary, nullptr, 8), List{});
    EXPECT_EQ(qv::spelling::Suggest("I", dictionary, nullptr, 8), List{});
    EXPECT_EQ(qv::spelling::Suggest("", dictionary, nullptr, 8), List{});
    EXPECT_EQ(qv::spelling::Suggest("Hte", Words({"the"}), nullptr, 8), List{"The"});
    // then and they cost 1 and share three bytes: byte order decides.
    EXPECT_EQ(qv::spelling::Suggest("thew", Words({"they", "then", "the"}), nullptr, 8),
              (List{"then", "they", "the"}));
    EXPECT_EQ(qv::spelling::Suggest("thew", Words({"they", "then", "the"}), nullptr, 2), (List{"then", "they"}));
    EXPECT_EQ(qv::spelling::Suggest("recieve", dictionary, nullptr, 1), List{"receive"});
    EXPECT_EQ(qv::spelling::Suggest("Definately", dictionary, nullptr, 8), List{"Definitely"});
    // Two edits away: one more than one edit costs, plus 3.
    EXPECT_EQ(qv::spelling::Suggest("wlkd", dictionary, nullptr, 8), (List{"walk"}));
    // Two edits away across the eight-byte length the filter hashes apart,
    // and in a word with a character of two bytes.
    EXPECT_EQ(qv::spelling::Suggest("wrtiting", Words({"writing"}), nullptr, 8), (List{"writing"}));
    EXPECT_EQ(qv::spelling::Suggest("Definatley", Words({"definitely"}), nullptr, 8), (List{"Definitely"}));
    EXPECT_EQ(qv::spelling::Suggest("cf\xC3\xA9sx", Words({"caf\xC3\xA9s"}), nullptr, 8), (List{"caf\xC3\xA9s"}));
    const WordSet own = Words({"wok"});
    EXPECT_EQ(qv::spelling::Suggest("wrok", dictionary, &own, 2), (List{"work", "wok"}));
    // Lookups are exact: a capital in the list is never built.
    EXPECT_EQ(qv::spelling::Suggest("Lindon", Words({"London"}), nullptr, 8), List{});
}

// Two edits away, words come from the dictionary as it is now: another
// dictionary loaded in the same place, as many words long, is searched whole.
TEST(Suggestions, TwoEditsAwayFollowADictionaryLoadedAgain)
{
    using List = std::vector<std::string>;
    WordSet dictionary = Words({"walk", "talk"});
    EXPECT_EQ(qv::spelling::Suggest("wlkd", dictionary, nullptr, 8), (List{"walk"}));
    dictionary = Words({"wild", "talk"});
    EXPECT_EQ(qv::spelling::Suggest("wlkd", dictionary, nullptr, 8), (List{"wild"}));
    dictionary = Words({"wild", "walk"});
    EXPECT_EQ(qv::spelling::Suggest("wlkd", dictionary, nullptr, 8), (List{"walk", "wild"}));
}

TEST(Translations, TitlesMapToTheirColumnsAndLaterLinesReplaceEarlierOnes)
{
    qv::spelling::TitleTranslations table;
    qv::spelling::ParseTranslations(table, qv::test::FileText(qv::test::FixturePath("dictionaries/translate.txt")));
    qv::spelling::ParseTranslations(table, "  Art\tCelf \r\n\tno title\r\nMusic\r\nEnglish\tSaesneg\t\t\r\nPE\t\tEPS");
    const qv::spelling::TitleTranslations expected = {
        {"Art", {"Celf"}},
        {"English", {"Saesneg"}},
        {"Maths", {"Mathemateg"}},
        {"PE", {"", "EPS"}},
    };
    EXPECT_EQ(table, expected);
}
