// The program's one JSON document type, with a reader, a compact writer and
// an indented writer. Scalars keep their literal text (a number read and
// written again keeps its digits), objects keep their members in order and
// keep repeated keys. Lookups never fail: a missing member is the shared null.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv::json {

// Values of Value::type.
enum : int { TypeNull = 0, TypeBool = 1, TypeNumber = 2, TypeString = 3, TypeArray = 4, TypeObject = 5 };

struct Value {
    int type = TypeNull;
    // A string's bytes (UTF-8, unchecked, may hold zero bytes); "true" or
    // "false" for a bool; a number's text exactly as read or made.
    std::string text;
    std::vector<Value> items;       // array elements
    std::vector<std::string> keys;  // object member names, in order
    std::vector<Value> values;      // object member values, parallel to keys

    // One immutable null, made on first use; what lookups give for nothing.
    static const Value& Null();

    // First member whose key matches ignoring ASCII case (A-Z only).
    const Value* Find(std::string_view key) const;
    Value* Find(std::string_view key);
    // First member whose key matches byte for byte.
    const Value* FindExact(std::string_view key) const;
    Value* FindExact(std::string_view key);

    const Value& Get(std::string_view key) const;      // Find, or Null()
    const Value& GetExact(std::string_view key) const; // FindExact, or Null()
    std::string GetString(std::string_view key) const; // Get(key).AsString()
    // Leading spaces, an optional sign and decimal digits of the member's
    // text: 12.7 gives 12, 1e5 gives 1; fallback when no digit comes.
    int64_t GetInt(std::string_view key, int64_t fallback) const;
    // The same reading of this value's own text.
    int64_t AsInt(int64_t fallback) const;

    // "" for null, the text of a scalar, the compact JSON of a container.
    std::string AsString() const;

    // Makes this an object when it isn't one, then replaces the first member
    // whose key is byte for byte equal, or appends.
    Value& Set(std::string key, Value value);
    Value& Push(Value value);

    // User-provided, so a Value made in place (emplace_back, resize) isn't
    // zero-filled whole before its members' own initialisers run.
    Value() noexcept {}
    Value(const Value&) = default;
    Value(Value&&) = default;
    Value& operator=(const Value&) = default;
    Value& operator=(Value&&) = default;
    ~Value();

    bool operator==(const Value&) const = default;
};

Value MakeObject();
Value MakeArray();
Value MakeString(std::string text);
Value MakeBool(bool value);
Value MakeInt(int64_t value);
// Integral values below 1e15 in size as integers, others with the fewest of
// 15, 16 or 17 significant digits that read back exactly. NaN and the
// infinities have no JSON form and give null.
Value MakeNumber(double value);

// True when the whole text is one value. On failure *error gets e.g.
// "expected ':' at character 12" and *stop that byte offset; out then holds
// what was read before the fault.
bool Parse(std::string_view text, Value& out, std::string* error = nullptr, size_t* stop = nullptr);

// What a Parse may take to hold what it reads, counted as it reads: each
// value a Value, each member's key a string, and each string too long to
// fit inside one its own block. Past bytes reading stops, exceeded is set
// and *error says "more values than there is room for at character N".
struct ParseBudget {
    size_t bytes = 0;
    bool exceeded = false;
};
bool Parse(std::string_view text, ParseBudget& budget, Value& out, std::string* error = nullptr);

// True when Parse would read the whole text as one value; builds nothing.
bool Valid(std::string_view text);

// One value found by Outline: the key it has as an object's member ("" in an
// array or at the top), how deep it lies (0 for the top value), its type and
// its bytes. compact: the bytes are exactly what Write gives for the value,
// so they can stand for it without reading it.
struct Piece {
    std::string key;
    std::string_view text;
    int depth = 0;
    int type = TypeNull;
    bool compact = false;

    // The compact JSON of the value: its bytes when they are, else read and
    // written again.
    std::string Compact() const;
    // Value::AsString of the value.
    std::string AsString() const;
    // Value::AsInt of the value, reading no string into a block of its own.
    int64_t AsInt(int64_t fallback) const;
};
// Reads text as Parse does, with its rules and limits, without building
// values: every value no deeper than maxDepth is listed in the order of the
// text (a container before what it holds). False where Parse would fail.
bool Outline(std::string_view text, int maxDepth, std::vector<Piece>& pieces);

// Appends compact JSON. A number whose text couldn't be read back as one
// (as a hand-made "nan" would not) is written as null.
void Write(std::string& out, const Value& value);
std::string ToText(const Value& value);
// Appends indented JSON (two spaces a level) with no line break at the end.
void WritePretty(std::string& out, const Value& value, int depth = 0);
// The JSON string literal of text, quotes included; "/" and bytes of 0x7F
// and above are left as they are.
std::string Quote(std::string_view text);
void AppendQuoted(std::string& out, std::string_view text); // Quote, appended

} // namespace qv::json
