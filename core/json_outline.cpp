// Reading a JSON text without building it: the checks of the reader (the
// same grammar, nesting limit and byte-order mark) over the bytes alone, for
// callers that only need to know a text is JSON or where its values lie.
// Beside that it notes whether each value is written as Write would write
// it, so a caller can keep the bytes instead of reading and writing them.
#include <cstring>

#include "core/json.h"
#include "core/json_bytes.h"
#include "core/json_rows.h"
#include "core/text.h"

namespace qv::json {

namespace {

using detail::HexDigit;
using detail::IsSpace;
using detail::MaxLevel;
using detail::numberBytes;

struct Skimmer {
    const char* p;
    const char* end;
    int maxDepth;                 // pieces are listed down to this depth
    std::vector<Piece>* pieces;
    size_t loose = 0;             // spaces or escapes Write wouldn't write, so far
    int base = 0;                 // the level that counts as depth 0 (a row's, in SkimRows)

    void SkipSpace()
    {
        const char* from = p;
        while (p < end && IsSpace(*p)) p++;
        if (p != from) loose++;
    }

    bool Remains(size_t n, const char* word) const { return (size_t)(end - p) >= n && std::memcmp(p, word, n) == 0; }

    // An escape after the backslash at p - 1; the one Write gives for that
    // character or not.
    bool SkipEscape()
    {
        if (p == end) return false;
        switch (*p++) {
        case '"':
        case '\\':
        case 'n':
        case 'r':
        case 't': return true;
        case '/':
        case 'b':
        case 'f': loose++; return true;
        case 'u': {
            if (end - p < 4) return false;
            unsigned cp = 0;
            for (int i = 0; i < 4; i++) {
                int d = HexDigit((unsigned char)p[i]);
                if (d < 0) return false;
                cp = cp << 4 | (unsigned)d;
            }
            // Write uses \u00xx, lower case, for the control bytes it has no
            // letter for; anything else read from \u is written otherwise.
            bool written = cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r'
                        && std::memcmp(p, "00", 2) == 0 && (p[3] < 'A' || p[3] > 'F');
            if (!written) loose++;
            p += 4;
            // A low surrogate after a high one is taken with it by the
            // reader; as an escape of its own it is just as valid.
            return true;
        }
        default: return false;
        }
    }

    // p is just after the opening quote; decoded: the key's bytes, when
    // asked for.
    bool SkipString(std::string* decoded)
    {
        const char* start = p;
        bool plain = true;
        for (;;) {
            const char* stop = detail::FindQuoteBackslashOrControl(p, end);
            if (stop == end) return false;
            p = stop + 1;
            if (*stop == '"') break;
            if (*stop != '\\') {
                loose++; // a control byte as it stands: Write escapes it
                continue;
            }
            plain = false;
            if (!SkipEscape()) return false;
        }
        if (decoded) {
            if (plain) {
                decoded->assign(start, (size_t)(p - 1 - start));
            } else {
                Value key;
                Parse(std::string_view(start - 1, (size_t)(p - start + 1)), key);
                *decoded = std::move(key.text);
            }
        }
        return true;
    }

    bool SkipValue(int level, std::string key)
    {
        if (level > MaxLevel) return false;
        SkipSpace();
        if (p == end) return false;
        const char* start = p;
        const size_t looseBefore = loose;
        const int depth = level - 1 - base;
        size_t listed = 0;
        if (pieces && depth <= maxDepth) {
            listed = pieces->size() + 1;
            pieces->push_back({std::move(key), {}, depth, TypeNull, false});
        }
        int type = TypeNull;
        bool ok = true;
        switch (*p) {
        case '{':
            type = TypeObject;
            ok = SkipObject(level, depth < maxDepth);
            break;
        case '[':
            type = TypeArray;
            ok = SkipArray(level);
            break;
        case '"':
            type = TypeString;
            p++;
            ok = SkipString(nullptr);
            break;
        default:
            if (Remains(4, "true")) {
                type = TypeBool;
                p += 4;
            } else if (Remains(5, "false")) {
                type = TypeBool;
                p += 5;
            } else if (Remains(4, "null")) {
                p += 4;
            } else if (*p == '-' || (unsigned char)(*p - '0') <= 9) {
                type = TypeNumber;
                p++;
                while (p < end && numberBytes.in[(unsigned char)*p]) p++;
            } else {
                ok = false;
            }
        }
        if (!ok) return false;
        if (listed) {
            Piece& piece = (*pieces)[listed - 1];
            piece.text = std::string_view(start, (size_t)(p - start));
            piece.type = type;
            piece.compact = loose == looseBefore;
        }
        return true;
    }

    bool SkipObject(int level, bool keys)
    {
        p++;
        SkipSpace();
        if (p < end && *p == '}') {
            p++;
            return true;
        }
        for (;;) {
            SkipSpace();
            if (p == end || *p != '"') return false;
            p++;
            std::string key;
            if (!SkipString(keys ? &key : nullptr)) return false;
            SkipSpace();
            if (p == end || *p != ':') return false;
            p++;
            if (!SkipValue(level + 1, std::move(key))) return false;
            SkipSpace();
            if (p < end && *p == ',') {
                p++;
                continue;
            }
            if (p < end && *p == '}') {
                p++;
                return true;
            }
            return false;
        }
    }

    bool SkipArray(int level)
    {
        p++;
        SkipSpace();
        if (p < end && *p == ']') {
            p++;
            return true;
        }
        for (;;) {
            if (!SkipValue(level + 1, {})) return false;
            SkipSpace();
            if (p < end && *p == ',') {
                p++;
                continue;
            }
            if (p < end && *p == ']') {
                p++;
                return true;
            }
            return false;
        }
    }
    // The items of an array whose '[' is at p, at this level; each object
    // among them is listed as Outline(item, 1) lists it and handed to each.
    // stopped: each said to stop.
    bool SkipRows(int level, const RowVisitor& each, bool& stopped)
    {
        p++;
        SkipSpace();
        if (p < end && *p == ']') {
            p++;
            return true;
        }
        std::vector<Piece> row;
        for (;;) {
            SkipSpace();
            if (p < end && *p == '{') {
                row.clear();
                pieces = &row;
                base = level;
                const bool ok = SkipValue(level + 1, {});
                pieces = nullptr;
                base = 0;
                if (!ok) return false;
                if (!each(row)) {
                    stopped = true;
                    return true;
                }
            } else if (!SkipValue(level + 1, {})) {
                return false;
            }
            SkipSpace();
            if (p < end && *p == ',') {
                p++;
                continue;
            }
            if (p < end && *p == ']') {
                p++;
                return true;
            }
            return false;
        }
    }

    // The top value; when it is an object, the rows of its first member
    // named member (ignoring case), when that is an array.
    RowsRead SkimRows(std::string_view member, const RowVisitor& each)
    {
        SkipSpace();
        if (p == end) return RowsRead::NotJson;
        if (*p != '{') return SkipValue(1, {}) ? Rest() : RowsRead::NotJson;
        p++;
        SkipSpace();
        if (p < end && *p == '}') {
            p++;
            return Rest();
        }
        bool met = false;
        for (;;) {
            SkipSpace();
            if (p == end || *p != '"') return RowsRead::NotJson;
            p++;
            std::string key;
            if (!SkipString(&key)) return RowsRead::NotJson;
            SkipSpace();
            if (p == end || *p != ':') return RowsRead::NotJson;
            p++;
            SkipSpace();
            bool ok = true;
            if (!met && EqualsNoCase(key, member)) {
                met = true;
                bool stopped = false;
                ok = p < end && *p == '[' ? SkipRows(2, each, stopped) : SkipValue(2, {});
                if (ok && stopped) return RowsRead::Stopped;
            } else {
                ok = SkipValue(2, {});
            }
            if (!ok) return RowsRead::NotJson;
            SkipSpace();
            if (p < end && *p == ',') {
                p++;
                continue;
            }
            if (p < end && *p == '}') {
                p++;
                return Rest();
            }
            return RowsRead::NotJson;
        }
    }

    // After the top value nothing but spaces may follow.
    RowsRead Rest()
    {
        SkipSpace();
        return p == end ? RowsRead::Whole : RowsRead::NotJson;
    }
};

const char* SkipByteOrderMark(std::string_view text)
{
    return text.size() > 2 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0 ? text.data() + 3 : text.data();
}

bool Skim(std::string_view text, int maxDepth, std::vector<Piece>* pieces)
{
    Skimmer s{SkipByteOrderMark(text), text.data() + text.size(), maxDepth, pieces};
    if (!s.SkipValue(1, {})) return false;
    s.SkipSpace();
    return s.p == s.end;
}

} // namespace

bool Valid(std::string_view text)
{
    return Skim(text, -1, nullptr);
}

bool Outline(std::string_view text, int maxDepth, std::vector<Piece>& pieces)
{
    pieces.clear();
    return Skim(text, maxDepth, &pieces);
}

RowsRead EachRow(std::string_view text, std::string_view member, const RowVisitor& each)
{
    Skimmer s{SkipByteOrderMark(text), text.data() + text.size(), 1, nullptr};
    return s.SkimRows(member, each);
}

std::string Piece::Compact() const
{
    if (compact) return std::string(text);
    Value v;
    Parse(text, v);
    return ToText(v);
}

std::string Piece::AsString() const
{
    switch (type) {
    case TypeNull: return std::string();
    case TypeBool:
    case TypeNumber: return std::string(text);
    case TypeString: {
        if (text.find('\\') == std::string_view::npos) return std::string(text.substr(1, text.size() - 2));
        Value v;
        Parse(text, v);
        return std::move(v.text);
    }
    default: return Compact();
    }
}

int64_t Piece::AsInt(int64_t fallback) const
{
    switch (type) {
    case TypeBool:
    case TypeNumber: return detail::LeadingInt(text, fallback);
    case TypeString:
        if (text.find('\\') == std::string_view::npos) return detail::LeadingInt(text.substr(1, text.size() - 2), fallback);
        return detail::LeadingInt(AsString(), fallback);
    default: return fallback;
    }
}

} // namespace qv::json
