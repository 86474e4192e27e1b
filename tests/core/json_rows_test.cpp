// The one-pass row reader against Outline: whatever the text, the rows it
// hands over are those Outline finds, listed as Outline lists each alone.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/json_rows.h"
#include "core/text.h"

namespace {

using qv::json::Piece;
using qv::json::RowsRead;

struct Row {
    std::vector<std::string> keys, texts;
    std::vector<int> depths, types;
    std::vector<bool> compact;
    bool operator==(const Row&) const = default;
};

Row Copied(const std::vector<Piece>& pieces)
{
    Row row;
    for (const Piece& p : pieces) {
        row.keys.push_back(p.key);
        row.texts.emplace_back(p.text);
        row.depths.push_back(p.depth);
        row.types.push_back(p.type);
        row.compact.push_back(p.compact);
    }
    return row;
}

// What two passes of Outline give: the rows of the first member so named,
// each outlined on its own; NotJson as Outline fails.
RowsRead TwoPasses(const std::string& text, const std::string& member, std::vector<Row>& rows)
{
    rows.clear();
    std::vector<Piece> pieces, members;
    if (!qv::json::Outline(text, 2, pieces)) return RowsRead::NotJson;
    if (pieces[0].type != qv::json::TypeObject) return RowsRead::Whole;
    size_t at = 1;
    while (at < pieces.size() && !(pieces[at].depth == 1 && qv::EqualsNoCase(pieces[at].key, member))) at++;
    if (at == pieces.size() || pieces[at].type != qv::json::TypeArray) return RowsRead::Whole;
    for (size_t i = at + 1; i < pieces.size() && pieces[i].depth == 2; i++) {
        if (pieces[i].type != qv::json::TypeObject) continue;
        qv::json::Outline(pieces[i].text, 1, members);
        rows.push_back(Copied(members));
    }
    return RowsRead::Whole;
}

void ExpectAgrees(const std::string& text, const std::string& member = "rows")
{
    std::vector<Row> expected, rows;
    const RowsRead want = TwoPasses(text, member, expected);
    const RowsRead got = qv::json::EachRow(text, member, [&](const std::vector<Piece>& row) {
        rows.push_back(Copied(row));
        return true;
    });
    ASSERT_EQ(got, want) << text;
    if (want == RowsRead::Whole) {
        EXPECT_EQ(rows, expected) << text;
    }
}

} // namespace

TEST(JsonRows, HandsOverTheRowsOutlineFinds)
{
    const char* texts[] = {
        R"({"status":"ok","rows":[{"id":1,"body":"Tom \"reads\"\n","n":[1,{"x":2}],"o":{"a":[]}},{"id" : 2}]})",
        // The first member so named, in any case; items that aren't objects passed over.
        R"({"Rows":[{"a":1}],"rows":[{"b":2}]})",
        R"({"rows":"none","ROWS":[{"a":1}]})",
        R"({"rows":[1,"two",[{"a":3}],{},null,{"k\u00e9y":"\u0041","e":"\/"}]})",
        "\xEF\xBB\xBF {\"x\":{\"rows\":[{\"a\":1}]}, \"rows\" : [ {\"a\" :1 } ] } ",
        // No rows to hand over.
        R"({"other":[{"a":1}]})", R"([{"rows":[{"a":1}]}])", R"("rows")", "{}", R"({"rows":[]})",
        // Not JSON: cut short, a stray comma, something after the end, deeper than the limit.
        R"({"rows":[{"a":1},{"b)", R"({"rows":[{"a":1},]})", R"({"rows":[{"a":1}]} x)", "",
        R"({"rows":[{"a":1}],})", R"({"rows":[{"a":1} {"b":2}]})",
    };
    for (const char* text : texts) ExpectAgrees(text);
    ExpectAgrees("{\"rows\":[" + std::string(250, '[') + std::string(250, ']') + "]}");
    ExpectAgrees("{\"rows\":[{\"a\":" + std::string(190, '[') + std::string(190, ']') + "}]}");
}

TEST(JsonRows, RandomTextsAgreeWithOutline)
{
    const std::string seeds[] = {
        R"({"status":"ok","rows":[{"id":1,"body":"Tom \"reads\"\n","grade":null,"done":true},{"id":2,"x":[1,2]}],"n":-1.5})",
        R"( {"rows" : [ {"a" : [1, 2, {"b": "c\u0041\u00e9"}]}, "x\ty", [], {} ] } )",
    };
    const char alphabet[] = "{}[]:,\" \\u0aeE+-.1tfnrows\t\n\x01\xC3\xA9";
    std::mt19937 rng(5);
    for (int round = 0; round < 4000; round++) {
        std::string text = seeds[rng() % 2];
        for (int edits = 1 + int(rng() % 3); edits > 0; edits--) {
            size_t at = rng() % (text.size() + 1);
            char c = alphabet[rng() % (sizeof alphabet - 1)];
            switch (rng() % 3) {
            case 0: text.insert(at, 1, c); break;
            case 1: if (at < text.size()) text.erase(at, 1); break;
            default: if (at < text.size()) text[at] = c; break;
            }
        }
        ExpectAgrees(text);
        if (HasFailure()) break;
    }
}

TEST(JsonRows, StopsWhenTold)
{
    const std::string text = R"({"rows":[{"a":1},{"a":2},{"a":3}] , broken)";
    int seen = 0;
    EXPECT_EQ(qv::json::EachRow(text, "rows", [&](const std::vector<Piece>&) { return ++seen < 2; }), RowsRead::Stopped);
    EXPECT_EQ(seen, 2); // nothing after the row that said stop, nor the fault past it
    seen = 0;
    EXPECT_EQ(qv::json::EachRow(text, "rows", [&](const std::vector<Piece>&) { return ++seen > 0; }), RowsRead::NotJson);
    EXPECT_EQ(seen, 3);
}
