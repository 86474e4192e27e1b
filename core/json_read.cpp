// The JSON reader: one pass over the bytes. Numbers and literals are kept as
// their text, so nothing is converted here. Members and elements are read in
// place into their container.
#include <algorithm>
#include <cstring>

#include "core/json.h"
#include "core/json_bytes.h"

namespace qv::json {

namespace {

using detail::FindQuoteOrBackslash;
using detail::HexDigit;
using detail::MaxLevel;
using detail::numberBytes;

void AppendUtf8(std::string& out, unsigned cp)
{
    char b[4];
    size_t n;
    if (cp < 0x80) {
        b[0] = (char)cp;
        n = 1;
    } else if (cp < 0x800) {
        b[0] = (char)(0xC0 | (cp >> 6));
        b[1] = (char)(0x80 | (cp & 0x3F));
        n = 2;
    } else if (cp < 0x10000) {
        b[0] = (char)(0xE0 | (cp >> 12));
        b[1] = (char)(0x80 | ((cp >> 6) & 0x3F));
        b[2] = (char)(0x80 | (cp & 0x3F));
        n = 3;
    } else {
        b[0] = (char)(0xF0 | (cp >> 18));
        b[1] = (char)(0x80 | ((cp >> 12) & 0x3F));
        b[2] = (char)(0x80 | ((cp >> 6) & 0x3F));
        b[3] = (char)(0x80 | (cp & 0x3F));
        n = 4;
    }
    out.append(b, n);
}

// Counted: what the values read take is charged to a budget as they are
// read (a template argument, so the reading of everything else, sign-in's
// replies among it, pays nothing for it).
template <bool Counted>
struct Reader {
    const char* begin;
    const char* p;
    const char* end;
    std::string* error;
    size_t* stop;
    ParseBudget* budget = nullptr;
    size_t left = 0; // of the budget's bytes

    bool Fail(const char* message, const char* at)
    {
        size_t offset = (size_t)(at - begin);
        if (error) *error = std::string(message) + " at character " + std::to_string(offset);
        if (stop) *stop = offset;
        return false;
    }

    void SkipSpace()
    {
        while (p < end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) p++;
    }

    // What a string takes beside its Value or key: nothing while its bytes
    // fit inside it, else its own block.
    static size_t OwnBlock(const std::string& s)
    {
        static const size_t inside = std::string().capacity();
        return s.capacity() > inside ? s.capacity() + 1 : 0;
    }

    // False, and reading stopped, once what was read would take more than the budget.
    bool Charge(size_t bytes)
    {
        if constexpr (Counted) {
            if (bytes > left) {
                budget->exceeded = true;
                return Fail("more values than there is room for", p);
            }
            left -= bytes;
        }
        return true;
    }

    bool Remains(size_t n, const char* word) const { return (size_t)(end - p) >= n && std::memcmp(p, word, n) == 0; }

    // Reads four hex digits at p into cp; false after reporting the fault.
    bool ReadHex4(unsigned& cp)
    {
        if (end - p < 4) return Fail("short \\u escape", p);
        cp = 0;
        for (int i = 0; i < 4; i++) {
            int d = HexDigit((unsigned char)p[i]);
            if (d < 0) return Fail("bad \\u escape", p + i + 1);
            cp = cp << 4 | (unsigned)d;
        }
        p += 4;
        return true;
    }

    // The low half of a surrogate pair at p, consumed only when it is one.
    bool TakeLowSurrogate(unsigned& low)
    {
        if (end - p < 6 || p[0] != '\\' || p[1] != 'u') return false;
        unsigned cp = 0;
        for (int i = 2; i < 6; i++) {
            int d = HexDigit((unsigned char)p[i]);
            if (d < 0) return false;
            cp = cp << 4 | (unsigned)d;
        }
        if (cp < 0xDC00 || cp > 0xDFFF) return false;
        low = cp;
        p += 6;
        return true;
    }

    // Where a string with escapes is decoded, so that its own block is
    // taken once, at its final size; kept for the whole parse.
    std::string scratch = {};

    // p is just after the opening quote.
    bool ReadString(std::string& out)
    {
        const char* stop = FindQuoteOrBackslash(p, end);
        if (stop != end && *stop == '"') {
            out.assign(p, (size_t)(stop - p));
            p = stop + 1;
            return true;
        }
        scratch.clear();
        bool ok = ReadEscaped(scratch, stop);
        out.assign(scratch);
        return ok;
    }

    // The rest of a string whose first run of plain bytes ends at stop.
    bool ReadEscaped(std::string& out, const char* stop)
    {
        for (;;) {
            if (stop == end) return Fail("unterminated string", end);
            out.append(p, (size_t)(stop - p));
            p = stop + 1;
            if (*stop == '"') return true;
            if (p == end) return Fail("unterminated string", end);
            char c = *p++;
            switch (c) {
            case '"':
            case '/':
            case '\\': out += c; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                unsigned cp = 0;
                if (!ReadHex4(cp)) return false;
                unsigned low;
                if (cp >= 0xD800 && cp <= 0xDBFF && TakeLowSurrogate(low))
                    cp = 0x10000 + (cp - 0xD800) * 0x400 + (low - 0xDC00);
                AppendUtf8(out, cp);
                break;
            }
            default: return Fail("bad escape", p);
            }
            stop = FindQuoteOrBackslash(p, end);
        }
    }

    // Records of one reply tend to have the same number of members at the
    // same depth, so a container reserves what its last sibling held (up to
    // a bound) and its members are read in place: no moves, one allocation.
    static constexpr size_t MostReserved = 64;
    size_t objectHint[MaxLevel + 2] = {};
    size_t arrayHint[MaxLevel + 2] = {};

    template <class Vector>
    static void Reserve(Vector& v, size_t hint)
    {
        if (hint <= MostReserved) v.reserve(hint);
    }

    // Counted: a list full grows as usual, but never past what the rest of
    // the budget could fill, so its old block and its new one together stay
    // within the budget twice over.
    template <class Vector>
    void Room(Vector& v, size_t each)
    {
        if constexpr (Counted)
            if (v.size() == v.capacity())
                v.reserve(std::min(std::max<size_t>(2 * v.size(), 4), v.size() + left / each + 1));
    }

    // A guess far above what came is given back, so memory stays within
    // twice what the members need.
    template <class Vector>
    static void Fit(Vector& v)
    {
        if (v.capacity() > 2 * v.size() + 8) v.shrink_to_fit();
    }

    bool ReadObject(Value& out, int level)
    {
        out.type = TypeObject;
        p++;
        SkipSpace();
        if (p < end && *p == '}') {
            p++;
            return true;
        }
        Reserve(out.keys, objectHint[level]);
        Reserve(out.values, objectHint[level]);
        bool ok = false;
        for (;;) {
            SkipSpace();
            if (p == end || *p != '"') {
                Fail("expected a key", p);
                break;
            }
            p++;
            // Key and value go in together so the two stay parallel.
            Room(out.keys, sizeof(std::string) + sizeof(Value));
            Room(out.values, sizeof(std::string) + sizeof(Value));
            out.keys.emplace_back();
            out.values.emplace_back();
            if (!ReadString(out.keys.back())) break;
            if constexpr (Counted)
                if (!Charge(sizeof(std::string) + OwnBlock(out.keys.back()))) break;
            SkipSpace();
            if (p == end || *p != ':') {
                Fail("expected ':'", p);
                break;
            }
            p++;
            if (!ReadValue(out.values.back(), level + 1)) break;
            SkipSpace();
            if (p < end && *p == ',') {
                p++;
                continue;
            }
            if (p < end && *p == '}') {
                p++;
                ok = true;
                break;
            }
            Fail("expected ',' or '}'", p);
            break;
        }
        objectHint[level] = out.keys.size();
        Fit(out.keys);
        Fit(out.values);
        return ok;
    }

    bool ReadArray(Value& out, int level)
    {
        out.type = TypeArray;
        p++;
        SkipSpace();
        if (p < end && *p == ']') {
            p++;
            return true;
        }
        Reserve(out.items, arrayHint[level]);
        bool ok = false;
        for (;;) {
            Room(out.items, sizeof(Value));
            out.items.emplace_back();
            if (!ReadValue(out.items.back(), level + 1)) break;
            SkipSpace();
            if (p < end && *p == ',') {
                p++;
                continue;
            }
            if (p < end && *p == ']') {
                p++;
                ok = true;
                break;
            }
            Fail("expected ',' or ']'", p);
            break;
        }
        arrayHint[level] = out.items.size();
        Fit(out.items);
        return ok;
    }

    bool ReadValue(Value& out, int level)
    {
        if (level > MaxLevel) return Fail("nested too deeply", p);
        if constexpr (Counted)
            if (!Charge(sizeof(Value))) return false;
        SkipSpace();
        if (p == end) return Fail("unexpected end", end);
        switch (*p) {
        case '{': return ReadObject(out, level);
        case '[': return ReadArray(out, level);
        case '"':
            out.type = TypeString;
            p++;
            if constexpr (Counted)
                return ReadString(out.text) && Charge(OwnBlock(out.text));
            return ReadString(out.text);
        default: break;
        }
        if (Remains(4, "true")) {
            out.type = TypeBool;
            out.text.assign(p, 4);
            p += 4;
            return true;
        }
        if (Remains(5, "false")) {
            out.type = TypeBool;
            out.text.assign(p, 5);
            p += 5;
            return true;
        }
        if (Remains(4, "null")) {
            p += 4;
            return true;
        }
        if (*p != '-' && (unsigned char)(*p - '0') > 9) return Fail("unexpected character", p);
        const char* start = p++;
        while (p < end && numberBytes.in[(unsigned char)*p]) p++;
        out.type = TypeNumber;
        out.text.assign(start, (size_t)(p - start));
        return true;
    }
};

} // namespace

template <bool Counted>
static bool ParseWith(Reader<Counted>& r, Value& out)
{
    out = Value();
    if (r.end - r.p > 2 && std::memcmp(r.p, "\xEF\xBB\xBF", 3) == 0) r.p += 3;
    if (!r.ReadValue(out, 1)) return false;
    r.SkipSpace();
    if (r.p != r.end) return r.Fail("text after the end", r.p);
    return true;
}

bool Parse(std::string_view text, Value& out, std::string* error, size_t* stop)
{
    Reader<false> r{text.data(), text.data(), text.data() + text.size(), error, stop};
    return ParseWith(r, out);
}

bool Parse(std::string_view text, ParseBudget& budget, Value& out, std::string* error)
{
    budget.exceeded = false;
    Reader<true> r{text.data(), text.data(), text.data() + text.size(), error, nullptr, &budget, budget.bytes};
    return ParseWith(r, out);
}

} // namespace qv::json
