#include "editor/suggestions.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "core/text.h"
#include "editor/misspellings.h"

namespace qv::spelling {

namespace {

constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz'-";

bool IsVowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y'; }

bool Holds(const WordSet& dictionary, const WordSet* ownWords, std::string_view word)
{
    return dictionary.words.count(word) || (ownWords && ownWords->words.count(word));
}

// The filter's own hash. A string of up to eight bytes is hashed from those
// bytes as one number, so a candidate of the second round of edits can be
// hashed in a register without being written out (its letter changes in
// place, and reading back bytes just written stalls the processor).
constexpr uint64_t kHashStart = 0x9E3779B97F4A7C15ull;

uint64_t MixWord(uint64_t h, uint64_t w)
{
    h = (h ^ w) * 0xFF51AFD7ED558CCDull;
    return h ^ (h >> 32);
}

uint64_t FinishHash(uint64_t h)
{
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 29);
}

// The bytes of a string of at most eight as one number, first byte lowest.
uint64_t Packed(std::string_view s)
{
    uint64_t w = 0;
    for (size_t i = 0; i < s.size(); i++) w |= uint64_t((unsigned char)s[i]) << (8 * i);
    return w;
}

uint64_t PackedHash(uint64_t packed, size_t n) { return FinishHash(MixWord(kHashStart ^ n, packed)); }

uint64_t FilterHash(std::string_view s)
{
    const size_t n = s.size();
    if (n <= 8) return PackedHash(Packed(s), n);
    uint64_t h = kHashStart ^ n;
    for (size_t i = 0; i < n; i += 8) h = MixWord(h, Packed(s.substr(i, 8)));
    return FinishHash(h);
}

// Two bits per known word, from its hash: most strings two edits away are
// no word, and testing two bits is far cheaper than a miss in the set's
// table. Never says no to a word the set holds.
class KnownFilter {
public:
    KnownFilter() = default;
    explicit KnownFilter(const WordSet& set)
    {
        size_t bits = 64;
        while (bits < set.words.size() * 16)
            bits <<= 1;
        mask_ = bits - 1;
        table_.assign(bits / 64, 0);
        for (const std::string& w : set.words)
            Add(FilterHash(w));
    }
    bool MayHold(uint64_t h) const { return Test(h) && Test(Second(h)); }

private:
    static uint64_t Second(uint64_t h) { return (h * 0x9E3779B97F4A7C15ull) >> 17; }
    void Add(uint64_t h)
    {
        Set(h);
        Set(Second(h));
    }
    void Set(uint64_t h) { table_[(h & mask_) >> 6] |= uint64_t(1) << (h & 63); }
    bool Test(uint64_t h) const { return (table_[(h & mask_) >> 6] >> (h & 63)) & 1; }

    uint64_t mask_ = 0;
    std::vector<uint64_t> table_;
};

// The dictionary's filter, made once for it: making it hashes every word,
// which cost more than the rest of a suggestion. The dictionary is only ever
// loaded whole, so a set at the same place with as many words and buckets,
// whose first words in its own order are the same, is the one the filter was
// made for. (The own words are few: theirs is made each time.)
const KnownFilter& DictionaryFilter(const WordSet& dictionary)
{
    struct Made {
        const WordSet* set = nullptr;
        size_t size = 0, buckets = 0, first = 0;
        KnownFilter filter;
    };
    size_t first = 0;
    size_t n = 0;
    for (auto it = dictionary.words.begin(); it != dictionary.words.end() && n < 16; ++it, ++n)
        first = first * 31 + WordHash{}(*it);
    thread_local Made made;
    if (made.set != &dictionary || made.size != dictionary.words.size()
        || made.buckets != dictionary.words.bucket_count() || made.first != first) {
        made.filter = KnownFilter(dictionary);
        made.set = &dictionary;
        made.size = dictionary.words.size();
        made.buckets = dictionary.words.bucket_count();
        made.first = first;
    }
    return made.filter;
}

size_t CommonPrefix(std::string_view a, std::string_view b)
{
    size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n])
        n++;
    return n;
}

// Calls f with the filter's hash of every string one edit away, in
// EditsOne's order, and a way to get the string: the second round of edits
// makes thousands, nearly all of them no word, and none needs to be written
// out until the filter lets it through.
template <typename F>
void ForEachEditOne(std::string_view word, std::string& buffer, F&& f)
{
    std::vector<size_t> at;
    for (size_t i = 0; i < word.size(); i += CharacterLength(word, i))
        at.push_back(i);
    const size_t n = at.size();
    at.push_back(word.size());
    auto put = [&](std::initializer_list<std::string_view> pieces) {
        buffer.clear();
        for (std::string_view p : pieces)
            buffer.append(p);
    };
    auto written = [&] { return std::string_view(buffer); };
    auto head = [&](size_t i) { return word.substr(0, at[i]); };
    auto tail = [&](size_t i) { return word.substr(at[i]); };
    auto character = [&](size_t i) { return word.substr(at[i], at[i + 1] - at[i]); };
    for (size_t i = 0; i < n; i++) {
        put({head(i), tail(i + 1)});
        f(FilterHash(buffer), written);
    }
    for (size_t i = 0; i + 1 < n; i++) {
        put({head(i), character(i + 1), character(i), tail(i + 2)});
        f(FilterHash(buffer), written);
    }
    // A replacement or an insertion is made once a place, then only its
    // letter changes: in the packed number while the string is short.
    auto letters = [&](size_t i) {
        const size_t place = at[i];
        if (buffer.size() <= 8) {
            const uint64_t base = Packed(buffer) & ~(uint64_t(0xFF) << (8 * place));
            for (char letter : kAlphabet)
                f(PackedHash(base | uint64_t((unsigned char)letter) << (8 * place), buffer.size()), [&] {
                    buffer[place] = letter;
                    return written();
                });
        } else {
            for (char letter : kAlphabet) {
                buffer[place] = letter;
                f(FilterHash(buffer), written);
            }
        }
    };
    for (size_t i = 0; i < n; i++) {
        put({head(i), "a", tail(i + 1)});
        letters(i);
    }
    for (size_t i = 0; i <= n; i++) {
        put({head(i), "a", tail(i)});
        letters(i);
    }
}

} // namespace

std::vector<std::string> EditsOne(std::string_view word)
{
    // Character boundaries: character i is word[at[i], at[i + 1]).
    std::vector<size_t> at;
    for (size_t i = 0; i < word.size(); i += CharacterLength(word, i))
        at.push_back(i);
    const size_t n = at.size();
    at.push_back(word.size());
    auto head = [&](size_t i) { return word.substr(0, at[i]); };
    auto tail = [&](size_t i) { return word.substr(at[i]); };
    auto character = [&](size_t i) { return word.substr(at[i], at[i + 1] - at[i]); };

    std::vector<std::string> edits;
    edits.reserve(58 * n + 27);
    for (size_t i = 0; i < n; i++)
        edits.push_back(std::string(head(i)).append(tail(i + 1)));
    for (size_t i = 0; i + 1 < n; i++)
        edits.push_back(std::string(head(i)).append(character(i + 1)).append(character(i)).append(tail(i + 2)));
    for (size_t i = 0; i < n; i++)
        for (char letter : kAlphabet)
            edits.push_back(std::string(head(i)).append(1, letter).append(tail(i + 1)));
    for (size_t i = 0; i <= n; i++)
        for (char letter : kAlphabet)
            edits.push_back(std::string(head(i)).append(1, letter).append(tail(i)));
    return edits;
}

float EditCost(std::string_view typed, std::string_view candidate)
{
    if (candidate.size() == typed.size() + 1)
        return 0.0f;
    if (typed.size() == candidate.size() + 1)
        return 1.5f;
    if (typed.empty())
        return 1.0f;
    const size_t shorter = std::min(typed.size(), candidate.size());
    size_t mismatches = 0, first = 0;
    for (size_t i = 0; i < shorter; i++)
        if (typed[i] != candidate[i] && mismatches++ == 0)
            first = i;
    if (mismatches == 2 && first + 1 < typed.size() && typed[first] == candidate[first + 1]
        && typed[first + 1] == candidate[first])
        return 0.0f;
    if (mismatches == 1 && IsVowel(typed[first]) && IsVowel(candidate[first]))
        return 0.5f;
    return 1.0f;
}

std::vector<std::string> Suggest(std::string_view word, const WordSet& dictionary, const WordSet* ownWords,
                                 size_t count)
{
    if (word.empty() || std::none_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
        return {};
    const bool capital = word[0] >= 'A' && word[0] <= 'Z';
    const std::string typed = ToLower(std::string(word));

    std::unordered_map<std::string, float> costs;
    const std::vector<std::string> near = EditsOne(typed);
    for (const std::string& e : near) {
        if (e.empty() || !Holds(dictionary, ownWords, e))
            continue;
        const float cost = EditCost(typed, e);
        auto [it, added] = costs.emplace(e, cost);
        if (!added && cost < it->second)
            it->second = cost;
    }
    if (costs.size() < count) {
        const KnownFilter& known = DictionaryFilter(dictionary);
        const KnownFilter own = ownWords ? KnownFilter(*ownWords) : KnownFilter();
        std::string buffer;
        for (const std::string& e : near) {
            const float first = EditCost(typed, e) + 3.0f;
            ForEachEditOne(e, buffer, [&](uint64_t h, auto&& text) {
                if (!known.MayHold(h) && !(ownWords && own.MayHold(h)))
                    return;
                const std::string_view f = text();
                if (!f.empty() && f != typed && Holds(dictionary, ownWords, f)) {
                    std::string found(f);
                    if (!costs.count(found))
                        costs.emplace(std::move(found), first + EditCost(e, f));
                }
            });
            if (costs.size() >= 4 * count)
                break;
        }
    }

    struct Entry {
        float cost;
        size_t prefix;
        std::string text;
    };
    std::vector<Entry> entries;
    entries.reserve(costs.size());
    for (auto& [text, cost] : costs)
        entries.push_back({cost, CommonPrefix(text, typed), text});
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.cost != b.cost)
            return a.cost < b.cost;
        if (a.prefix != b.prefix)
            return a.prefix > b.prefix;
        return a.text < b.text;
    });
    std::vector<std::string> chosen;
    for (size_t i = 0; i < entries.size() && i < count; i++) {
        std::string& text = chosen.emplace_back(std::move(entries[i].text));
        if (capital && text[0] >= 'a' && text[0] <= 'z')
            text[0] = char(text[0] - 'a' + 'A');
    }
    return chosen;
}

} // namespace qv::spelling
