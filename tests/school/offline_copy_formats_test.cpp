// The copy file as the first version wrote and read it (every reply read
// into values to check it, and written back out when read), kept here as the
// measure: the quicker code must give the same bytes and the same records
// for every text, valid or not.
#include <gtest/gtest.h>

#include <random>

#include "core/json.h"
#include "school/offline_files.h"
#include "server/text_helpers.h"

using namespace qv;

namespace {

// Strips any leading byte-order marks and accepts the rest only if it is one whole JSON value. The
// result is a view into the caller's text, so that text must outlive it; on failure embedded is
// left as it was.
bool FirstEmbeddable(std::string_view text, std::string_view& embedded)
{
    while (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // The parsed value is thrown away. What gets embedded is the original bytes, so spacing inside
    // a reply survives.
    json::Value scratch;
    if (text.empty() || !json::Parse(text, scratch)) return false;
    embedded = text;
    return true;
}

// Builds the file by joining strings, in the order the maps are walked. A reply that can't be
// embedded is skipped, and a set is dropped whole if either of its two texts can't be.
std::string FirstFormat(const OfflineCopy& copy, std::string_view savedTime)
{
    std::string out = R"({"v":1,"saved":)" + json::Quote(savedTime) + R"(,"replies":{)";
    bool first = true;
    for (const auto& [name, text] : copy.replies) {
        std::string_view reply;
        // The skip has to come before the comma is written, or a refused entry would leave a stray
        // one behind.
        if (!FirstEmbeddable(text, reply)) continue;
        if (!first) out += ',';
        first = false;
        out += json::Quote(name) + ':';
        out += reply;
    }
    out += R"(},"sets":{)";
    first = true;
    for (const auto& [id, set] : copy.sets) {
        std::string_view documents, paragraphs;
        if (!FirstEmbeddable(set.documents, documents) || !FirstEmbeddable(set.paragraphs, paragraphs)) continue;
        if (!first) out += ',';
        first = false;
        // JSON keys must be strings, so id -3 is written as "-3" in quotes.
        out += json::Quote(std::to_string(id)) + R"(:{"stamp":)" + json::Quote(set.stamp) + R"(,"documents":)";
        out += documents;
        out += R"(,"paragraphs":)";
        out += paragraphs;
        out += '}';
    }
    return out + "}}";
}

// Fails only when the text as a whole doesn't parse, and then copy is untouched. Replies and set
// texts come back through ToText, so they are normalised and not the bytes that were in the file.
bool FirstParse(std::string_view text, OfflineCopy& copy)
{
    json::Value file;
    if (!json::Parse(text, file)) return false;
    copy.saved = file.GetString("saved");
    const json::Value& replies = file.Get("replies");
    // Assigning by name means that a repeated key keeps its last value.
    for (size_t i = 0; i < replies.keys.size(); i++) copy.replies[replies.keys[i]] = json::ToText(replies.values[i]);
    const json::Value& sets = file.Get("sets");
    for (size_t i = 0; i < sets.keys.size(); i++) {
        const json::Value& set = sets.values[i];
        // Keys are read as numbers, so two keys with the same number share one entry and the later
        // one overwrites all three fields.
        ReportSetCopy& entry = copy.sets[(int32_t)legacy::ToInt(sets.keys[i])];
        entry.stamp = set.GetString("stamp");
        entry.documents = json::ToText(set.Get("documents"));
        entry.paragraphs = json::ToText(set.Get("paragraphs"));
    }
    return true;
}

// A failed ASSERT leaves only this helper, so the caller's loop goes on to its next text. The
// contents are compared even when both readers refuse the text.
void ExpectSameRead(const std::string& text)
{
    OfflineCopy first, now;
    bool read = FirstParse(text, first);
    ASSERT_EQ(ParseOfflineCopy(text, now), read) << text;
    EXPECT_EQ(now.saved, first.saved) << text;
    EXPECT_EQ(now.replies, first.replies) << text;
    // Sizes are compared before the loop because now.sets[id] adds a blank entry for an id that
    // isn't there.
    ASSERT_EQ(now.sets.size(), first.sets.size()) << text;
    for (const auto& [id, set] : first.sets) {
        EXPECT_EQ(now.sets[id].stamp, set.stamp) << text;
        EXPECT_EQ(now.sets[id].documents, set.documents) << text;
        EXPECT_EQ(now.sets[id].paragraphs, set.paragraphs) << text;
    }
}

// A reply as servers send them: compact or spaced, escapes of every kind,
// sometimes spoilt, sometimes behind byte-order marks.
std::string RandomReply(std::mt19937& rng)
{
    static const char* const replies[] = {
        R"({"status":"ok","users":[{"id":3,"login":"bjones","fullname":"QmVu"}]})",
        R"({ "status" : "ok", "paragraphs" : [ {"id": 1, "body": "Tom \"reads\"\n\u00e9\/", "grade": null} ] })",
        R"({"status":"ok","documents":[],"stamp":"2027-01-01\t08:00"})",
        R"(["a\u001fb", -1.5e+3, true, false, {}])",
        "22",
        R"("just text")",
        R"({"status":"ok","x":{"y":{"z":[1,[2,[3]]]}}})",
    };
    std::string text = replies[rng() % std::size(replies)];
    // Two of the six outcomes leave the reply intact. The others put marks in front, insert one
    // stray character, delete one, or empty the text. Inserting may also happen at the very end,
    // hence size() + 1.
    switch (rng() % 6) {
    case 0: text = "\xEF\xBB\xBF" + text; break;
    case 1: text.insert(rng() % (text.size() + 1), 1, "{}[],:\" \\"[rng() % 9]); break;
    case 2: text.erase(rng() % text.size(), 1); break;
    case 3: text = ""; break;
    default: break;
    }
    return text;
}

} // namespace

TEST(OfflineCopyFormats, TheFileIsWrittenByteForByteAsBefore)
{
    // The seed is fixed, so a failing round comes back when the same build runs again.
    std::mt19937 rng(5);
    const char* const names[] = {"validate", "getdetails", "getusers", "Get\"odd\"", "z\xC3\xA9"};
    for (int round = 0; round < 500; round++) {
        OfflineCopy copy;
        // Up to four draws from five names, so a name may be drawn twice and the later reply
        // replaces the earlier. The names with quotes and non-ASCII letters test the escaping of
        // keys.
        for (int i = 0, n = (int)(rng() % 5); i < n; i++) copy.replies[names[rng() % std::size(names)]] = RandomReply(rng);
        // Ids run from -3 to 3: a draw of 0 gives -3 and 6 gives 3, so negative ids and zero are
        // covered.
        for (int i = 0, n = (int)(rng() % 3); i < n; i++)
            copy.sets[int32_t(rng() % 7) - 3] = {"2027-01-0" + std::to_string(rng() % 9), RandomReply(rng), RandomReply(rng)};
        std::string text = FormatOfflineCopy(copy, round % 2 ? "05/03/2026 14:30" : "a \"quoted\" time");
        ASSERT_EQ(text, FirstFormat(copy, round % 2 ? "05/03/2026 14:30" : "a \"quoted\" time"));
        ExpectSameRead(text);
    }
}

TEST(OfflineCopyFormats, EveryFileIsReadAsBefore)
{
    // Chosen for the reader's odd corners: repeated keys, keys in other cases, members of the
    // wrong type, a byte-order mark, a cut-off file and plain text.
    const std::string files[] = {
        R"({"v":1,"saved":"x","replies":{"a":{"b" : 1},"a":[ ]},"sets":{" 7x":{"stamp":"s","documents":{ }}}})",
        R"({"SAVED":12,"Replies":{"a":1},"replies":{"b":2},"sets":{"-5":[1],"3":{"STAMP":"s","Paragraphs":"p","stamp":"t"}}})",
        R"({"saved":{"when" : "now"},"replies":[{"a":1}],"sets":"none"})",
        R"({"saved":"caf\u00e9 \"x\"","replies":{"k\u00e9y":"\u0041"},"sets":{"1":{"documents":null,"paragraphs":true}}})",
        R"([{"saved":"x"}])", "\xEF\xBB\xBF{\"saved\":\"bom\",\"replies\":{}}", "null", "{}", "{\"replies\":{\"a\":1}",
        "sealed for someone else",
    };
    for (const std::string& text : files) ExpectSameRead(text);
    // And those same files spoilt at random.
    std::mt19937 rng(9);
    for (int round = 0; round < 3000; round++) {
        // Only the first four files are spoilt; they have the nested members where one edit can
        // change the meaning.
        std::string text = files[rng() % 4];
        for (int edits = 1 + (int)(rng() % 2); edits > 0; edits--) {
            size_t at = rng() % (text.size() + 1);
            // Besides the punctuation, the characters u, 0, e and 1 can break or alter escapes and
            // numbers.
            char c = "{}[]:,\" \\u0e1\t"[rng() % 14];
            // Half the edits insert. The rest overwrite, and do nothing when the position is the
            // end, where there is no character to replace.
            if (rng() % 2) text.insert(at, 1, c);
            else if (at < text.size()) text[at] = c;
        }
        ExpectSameRead(text);
    }
}
