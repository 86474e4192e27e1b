// The Unicode mode of the line breaker: the Unicode Line Breaking Algorithm
// for the Basic Multilingual Plane, with every rule switchable. Pairs of
// classes are decided left to right; the few rules that look across spaces
// or numbers keep a little state in the context or look along the line.
#include <algorithm>
#include <initializer_list>

#include "texteditor/row_layout.h"
#include "texteditor/unicode_tables.h"

namespace qv::texteditor {

using namespace lineBreak;

// Code points the table doesn't list get a default by block: ideograph, currency sign or plain
// letter. The result is never AI, SA, SG, XX or CJ, so the rules in decide needn't handle those.
uint8_t lineBreakClass(char16_t c)
{
    uint8_t k;
    if (c < 0x100) {
        k = tables::lineBreakLatin1[c];
    } else {
        const auto& ranges = tables::lineBreakRanges;
        // The search finds the first range that starts after c, so only the one before it can hold
        // c. This needs the ranges sorted by first and not overlapping.
        auto it = std::upper_bound(ranges.begin(), ranges.end(), c,
                                   [](char16_t v, const tables::LineBreakRange& r) { return v < r.first; });
        if (it != ranges.begin() && c <= (--it)->last)
            k = it->lineBreakClass;
        else if ((c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF))
            k = ID;
        else if (c >= 0x20A0 && c <= 0x20CF)
            k = PR;
        else
            k = AL;
    }
    switch (k) {
    case AI:
    case SA:
    case SG:
    case XX:
        return AL;
    case CJ:
        return NS;
    default:
        return k;
    }
}

static bool listed(std::span<const char16_t> set, char16_t c)
{
    // Binary search finds nothing reliably unless the table is in ascending order.
    return std::binary_search(set.begin(), set.end(), c);
}

bool isInitialQuote(char16_t c) { return listed(tables::initialQuotes, c); }
bool isFinalQuote(char16_t c) { return listed(tables::finalQuotes, c); }

bool isEastAsian(char16_t c)
{
    const auto& ranges = tables::eastAsian;
    auto it = std::upper_bound(ranges.begin(), ranges.end(), c,
                               [](char16_t v, const tables::WidthRange& r) { return v < r.first; });
    return it != ranges.begin() && c <= (--it)->last;
}

static bool in(uint8_t k, std::initializer_list<uint8_t> set)
{
    return std::find(set.begin(), set.end(), k) != set.end();
}

// Asks decide about the gap before each glyph and stores the answer on the glyph to its left: 0
// for a mandatory break, 1 for an allowed one, 2 for none. The line must hold at least one glyph.
void LineBreaker::analyseUnicode(Line& line) const
{
    std::vector<Glyph>& glyphs = line.glyphs;
    BreakContext context;
    context.glyphs = glyphs.data();
    context.count = glyphs.size();
    for (size_t i = 0; i < glyphs.size(); i++) {
        const uint8_t k = lineBreakClass(glyphs[i].codepoint);
        // After a mark joined to its base the context isn't shifted, so the base stays the
        // previous class. In "a", CM, "b", the "b" is judged against "a", not against the mark.
        if (i > 0 && !context.attached) {
            context.beforePrevious = context.previous;
            context.previous = context.current;
        }
        // The index still names the real neighbour, even where the class is that of an earlier
        // base, because LB25 walks the glyphs by index.
        context.previous.index = ptrdiff_t(i) - 1;
        context.current = {glyphs[i].codepoint, k, ptrdiff_t(i)};
        context.attached = false;
        BreakDecision d = decide(context);
        if (i > 0)
            glyphs[i - 1].breakAction = d == BreakDecision::mandatory ? 0 : d == BreakDecision::allowed ? 1 : 2;
    }
    glyphs.back().breakAction = 2;
}

// The first rule that matches decides, so their order is part of the algorithm; a rule switched
// off leaves the gap to the later ones. Besides answering, it updates the context (run,
// afterZwSpaces, regionalCount, attached), so gaps must be asked about once each, from left to
// right.
BreakDecision LineBreaker::decide(BreakContext& x) const
{
    using namespace lineBreakRule;
    constexpr BreakDecision must = BreakDecision::mandatory, may = BreakDecision::allowed, no = BreakDecision::noBreak;
    auto on = [this](size_t rule) { return rules[rule]; };
    // Gives the class as looked up, without the LB9 and LB10 changes, and eot outside the line, so
    // looking ahead by two needs no bounds check.
    auto classAt = [&](ptrdiff_t i) -> uint8_t {
        return i >= 0 && size_t(i) < x.count ? lineBreakClass(x.glyphs[i].codepoint) : uint8_t(eot);
    };
    const ptrdiff_t c = x.current.index;
    const bool last = size_t(c) + 1 >= x.count;
    const uint8_t N = classAt(c + 1); // the next class, eot past the line's end
    const uint8_t B = x.beforePrevious.lineBreakClass;
    uint8_t P = x.previous.lineBreakClass;
    uint8_t C = x.current.lineBreakClass;
    const char16_t pc = x.previous.codepoint, cc = x.current.codepoint;

    if (on(LB2) && P == sot && C != eot)
        return no;
    if (on(LB3) && C == eot)
        return must;
    if (on(LB4) && P == BK)
        return must;
    if (on(LB5)) {
        if (P == CR)
            return C == LF ? no : must;
        if (P == LF || P == NL)
            return must;
    }
    if (on(LB6) && in(C, {BK, CR, LF, NL}))
        return no;
    // A new row of regional indicators must start counting from zero for LB30a.
    if (P != RI)
        x.regionalCount = 0;
    // An earlier rule has already joined its glyph to whatever follows the spaces. For OP SP SP
    // AL, LB14 sets run at the first space, the second keeps it, and AL ends it without a break.
    if (x.run) {
        if (C == SP)
            return no;
        x.run = false;
        return no;
    }
    // A space after one of the listed classes isn't settled here, because LB8, LB14, LB15a, LB16
    // and LB17 must see it to start their own handling of spaces.
    if (on(LB7) && (C == ZW || (C == SP && !in(P, {B2, CL, CP, OP, QU, ZW}))))
        return no;
    if (on(LB8)) {
        // In ZW SP SP AL the flag is set at the first space, LB7 answers for the second, and the
        // break comes before AL.
        if (x.afterZwSpaces) {
            x.afterZwSpaces = false;
            return may;
        }
        if (P == ZW) {
            if (C != SP)
                return may;
            x.afterZwSpaces = true;
            return no;
        }
    }
    if (on(LB8a) && P == ZWJ)
        return no;
    if (on(LB9) && !in(P, {BK, CR, LF, NL, SP, ZW}) && in(C, {CM, ZWJ})) {
        // Tells analyseUnicode to keep the base as the previous class for the next glyph.
        x.attached = true;
        return no;
    }
    // A mark without a base, such as one after a space, counts as a letter. Storing AL in the
    // context keeps that for the next gap; a mark at the line's start has left through LB2, so it
    // is changed as P instead.
    if (on(LB10)) {
        if (in(P, {CM, ZWJ}))
            P = AL;
        if (in(C, {CM, ZWJ}))
            C = x.current.lineBreakClass = AL;
    }
    if (on(LB11) && (C == WJ || P == WJ))
        return no;
    if (on(LB12) && P == GL)
        return no;
    if (on(LB12a) && C == GL && !in(P, {SP, BA, HY, HH}))
        return no;
    if (on(LB13) && in(C, {CL, CP, EX, SY}))
        return no;
    if (on(LB14) && P == OP) {
        x.run = C == SP;
        return no;
    }
    if (on(LB15a) && in(B, {sot, BK, CR, LF, NL, OP, QU, GL, SP, ZW}) && P == QU && isInitialQuote(pc)) {
        x.run = C == SP;
        return no;
    }
    if (on(LB15b) && C == QU && isFinalQuote(cc) &&
        (last || in(N, {SP, GL, WJ, CL, QU, CP, EX, IS, SY, BK, CR, LF, NL, ZW})))
        return no;
    // Must come before LB15d, which would otherwise hold the point to the space: in "a .5" the
    // break before ".5" is allowed.
    if (on(LB15c) && P == SP && C == IS && N == NU)
        return may;
    if (on(LB15d) && C == IS)
        return no;
    // LB16 and LB17: the first glyph after the spaces decides.
    auto acrossSpaces = [&](uint8_t wanted) {
        ptrdiff_t k = c;
        while (size_t(k) < x.count && classAt(k) == SP)
            k++;
        if (size_t(k) < x.count && classAt(k) == wanted) {
            x.run = C == SP;
            return true;
        }
        return C == SP;
    };
    if (on(LB16) && in(P, {CL, CP}) && acrossSpaces(NS))
        return no;
    if (on(LB17) && P == B2 && acrossSpaces(B2))
        return no;
    if (on(LB18) && P == SP)
        return may;
    // A straight quote is neither initial nor final, so it holds to both neighbours; a directional
    // one holds only on its inner side here.
    if (on(LB19) && ((C == QU && !isInitialQuote(cc)) || (P == QU && !isFinalQuote(pc))))
        return no;
    // A break on the outer side of a directional quote survives only with East Asian characters on
    // both sides of the quote; the line's start or end counts as not East Asian.
    if (on(LB19a)) {
        if (isEastAsian(pc)) {
            if (C == QU && (last || !isEastAsian(x.glyphs[c + 1].codepoint)))
                return no;
        } else if (C == QU) {
            return no;
        }
        if (P == QU && (!isEastAsian(cc) || B == sot || !isEastAsian(x.beforePrevious.codepoint)))
            return no;
    }
    if (on(LB20) && (P == CB || C == CB))
        return may;
    // Keeps a hyphen that starts a word with its letters, as in " -x"; a hyphen inside a word has
    // a letter as B and isn't caught.
    if (on(LB20a) && in(B, {sot, BK, CR, LF, NL, SP, ZW, CB, GL}) && in(P, {HY, HH}) && in(C, {AL, HL}))
        return no;
    if (on(LB21a) && B == HL && in(P, {HY, HH}) && C != HL)
        return no;
    if (on(LB21) && (P == BB || in(C, {BA, HH, HY, NS})))
        return no;
    if (on(LB21b) && P == SY && C == HL)
        return no;
    if (on(LB22) && C == IN)
        return no;
    if (on(LB23) && ((in(P, {AL, HL}) && C == NU) || (P == NU && in(C, {AL, HL}))))
        return no;
    if (on(LB23a) && ((P == PR && in(C, {ID, EB, EM})) || (C == PO && in(P, {ID, EB, EM}))))
        return no;
    if (on(LB24) && ((in(P, {PR, PO}) && in(C, {AL, HL})) || (in(P, {AL, HL}) && in(C, {PR, PO}))))
        return no;
    if (on(LB25)) {
        // A number before: back over its separators from the glyph that
        // starts the look (before a closing bracket for a postfix or prefix).
        if (in(C, {PR, PO, NU})) {
            // In "1,2" the look for "2" starts at the comma and steps back to "1", so the number
            // holds. In "12)%" it starts before the bracket, at "2", and the percent sign stays
            // attached.
            ptrdiff_t k = in(C, {PR, PO}) && in(P, {CL, CP}) ? x.beforePrevious.index : c - 1;
            while (k > 0 && in(classAt(k), {SY, IS}))
                k--;
            if (k >= 0 && classAt(k) == NU)
                return no;
        }
        // Looks past an opening bracket, and past a point after it: "$(.5" holds together because
        // a digit follows the point.
        if (in(P, {PR, PO}) && ((C == OP && (N == NU || (N == IS && classAt(c + 2) == NU))) || C == NU))
            return no;
        if ((P == HY || P == IS) && C == NU)
            return no;
    }
    if (on(LB26) && ((P == JL && in(C, {JL, JV, H2, H3})) || (in(P, {JV, H2}) && in(C, {JV, JT})) ||
                     (in(P, {JT, H3}) && C == JT)))
        return no;
    if (on(LB27) && ((in(P, {JL, JV, JT, H2, H3}) && C == PO) || (P == PR && in(C, {JL, JV, JT, H2, H3}))))
        return no;
    if (on(LB28) && in(P, {AL, HL}) && in(C, {AL, HL}))
        return no;
    if (on(LB28a)) {
        constexpr char16_t dottedCircle = 0x25CC;
        auto base = [](uint8_t k, char16_t ch) { return in(k, {AK, AS}) || ch == dottedCircle; };
        if (P == AP && base(C, cc))
            return no;
        if (base(P, pc) && in(C, {VF, VI}))
            return no;
        if (base(B, x.beforePrevious.codepoint) && P == VI && (C == AK || cc == dottedCircle))
            return no;
        if (base(P, pc) && base(C, cc) && N == VF)
            return no;
    }
    if (on(LB29) && P == IS && in(C, {AL, HL}))
        return no;
    if (on(LB30) && ((in(P, {AL, HL, NU}) && C == OP && !isEastAsian(cc)) ||
                     (P == CP && !isEastAsian(pc) && in(C, {AL, HL, NU}))))
        return no;
    // Joins them in twos. With four in a row the counts are 0, 1 and 2: the first pair joins, a
    // break is allowed after it, and the second pair joins.
    if (on(LB30a) && P == RI && C == RI) {
        const bool even = x.regionalCount % 2 == 0;
        x.regionalCount++;
        if (even)
            return no;
    }
    if (on(LB30b) && P == EB && C == EM)
        return no;
    // Nothing forbade it: this is how two neighbouring ideographs come to break.
    return may;
}

} // namespace qv::texteditor
