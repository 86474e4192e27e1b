/*
 * Lays a region's pieces out into lines, drawing them when there is a target. FlowText keeps the
 * pen in a Flow, x along the line and y at the line's bottom, and hands the pieces to the Place
 * methods, which move the pen on. When the height runs out, Stop notes the piece to resume from
 * and the call returns; a later call with that index carries on the text. Alignment needs a line's
 * width before the line is placed, so RestOfLine runs FlowText again in measuring mode. The
 * endFont and reverse flags are set by one piece and act on what follows.
 */
#include "output/text_flow.h"

#include <cmath>

#include "core/text.h"
#include "editor/quick_replace.h"
#include "editor/word_lists.h"
#include "editor/words_to_markup.h"
#include "layout/parts.h"
#include "output/page_texts.h"
#include "output/text_flow_state.h"

namespace qv::page {

namespace {

constexpr uint32_t kNameColour = 0x207030;
constexpr uint32_t kWarningRed = 0xA00000;
constexpr uint32_t kQuickReplaceBlue = 0x1060AF;
constexpr float kTabStop = 128;

bool OnlySpaces(std::string_view text)
{
    return text.find_first_not_of(' ') == std::string_view::npos;
}

bool IsReport(const Region& region)
{
    return region.kind == kReport || region.kind == kReportSlice;
}

// How many leading bytes of a text piece the editor marks, and in which
// colour: the pupil's name or a gendered word, a quick-replace word, or a
// word the dictionary doesn't know. 0 bytes for none.
size_t Warning(const Flow& f, const Piece& piece, std::string_view text, uint32_t& colour)
{
    const Input& input = f.b.input;
    if (!input.editor || !IsReport(f.region) || f.region.shaded || piece.kind != kTextPiece || piece.whole
        || piece.runByte)
        return 0;
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return 0;
    if (std::string_view("-'=_+\\?,.<>!$%^&*(){};:|/\"@").find(text[start]) != std::string_view::npos)
        return 0;
    const std::string word = spelling::LeadingWord(text.substr(start));
    if (word.empty())
        return 0;
    // The first match wins, so a pupil's name or pronoun shows red even if it is also a
    // quick-replace word, and a quick-replace word missing from the dictionary shows blue.
    if (f.nameWarnings && markup::IsNameOrPronoun(word, input.context.pupil))
        colour = kWarningRed;
    else if (input.quickReplace && f.b.quickReplace && f.b.quickReplace->Find(word))
        colour = kQuickReplaceBlue;
    else if (input.spelling && input.dictionary && !input.dictionary->words.empty()
             && !spelling::IsKnownWord(word, *input.dictionary, input.ownWords))
        colour = kWarningRed;
    else
        return 0;
    // Leading blanks count as marked bytes: for " Tom," with the word "Tom" the result is 1 + 3 =
    // 4, and the comma is left in the normal ink.
    return std::min(text.size(), start + word.size());
}

} // namespace

// False means that the flow has stopped here and Stop has the place to resume from; the caller
// must return at once. Otherwise the pen stands after the text.
bool Flow::PlaceText(const Piece& piece, std::string_view text, size_t index)
{
    const Input& input = b.input;
    FontRef font = Font(piece.style);
    // Colour 0 stands for the flow's own, so black, which is also 0, has to be given as 1.
    uint32_t ink = piece.colour == 0 ? colour : piece.colour == 1 ? 0 : piece.colour;
    float o = 0;
    if (grades) {
        // Smaller text in the middle of the line.
        font = b.FontForSlot(kGradesFont, 0, scaler);
        ink = b.style.fonts[kGradesFont].colour;
        o = (L - b.LineHeight(font)) / 2;
        grades = false;
    }
    if (input.editor && input.readOnly && piece.colour != 0)
        ink = Grey(ink);
    if (endFont) {
        ink = b.style.fonts[kReportFont].colour;
        endFont = false;
    }
    if (piece.runByte && highlight && !region.shaded)
        ink = kNameColour;
    else if (region.shaded)
        ink = Darker(background, input.lockMode == 2 ? 50 : 100);

    if (reverse)
        return PlaceReversed(piece, text, index, font, ink, o);

    const Piece* source = &piece;
    Piece moved; // the piece less the space left at a line's end
    for (;;) {
        float w = text.empty() ? 0 : b.TextWidth(font, text);
        bool lineEndSpace = false;
        std::string_view shown = text;
        if (x + w > right) {
            if (measureOnly) {
                Stop(index, x);
                return false;
            }
            if (!text.empty() && text[0] == ' ') {
                shown = text.substr(0, 1);
                // The space is stretched to one past the right edge: with x at 290 and right at
                // 300 it is 11 wide. The word behind it goes round the loop again on the next
                // line.
                w = right - x + 1;
                lineEndSpace = true;
            } else if (x > left) {
                // At the start of a line there is nothing to gain by moving:
                // a word wider than the whole line is placed all the same.
                if (NoRoomBelow()) {
                    Stop(index, left);
                    return false;
                }
                x = left;
                y += L;
            }
        }
        if (w != 0) {
            if (target && background != kWhite)
                AddRect(target, x, LineTop() + o, w, L, background, 0, 255);
            if (!lineEndSpace && !OnlySpaces(shown)) {
                uint32_t warning = ink;
                const size_t marked = Warning(*this, *source, shown, warning);
                if (marked > 0 && warning != ink) {
                    const std::string_view first = shown.substr(0, marked);
                    b.AddText(target, x, LineTop() + o, font, warning, first);
                    if (marked < shown.size())
                        b.AddText(target, x + b.TextWidth(font, first), LineTop() + o, font, ink,
                                  shown.substr(marked));
                } else {
                    b.AddText(target, x, LineTop() + o, font, ink, shown);
                }
            }
            AddTextLine(target, *source, x, LineTop(), w, L, font, shown, lineEndSpace, false);
            x += w;
        }
        if (!lineEndSpace)
            return true;

        // The space stays at the end of the line; the word starts the next.
        text.remove_prefix(1);
        if (source != &moved) {
            moved = piece;
            source = &moved;
        }
        if (!moved.whole)
            moved.sourceBegin++;
        // With a word left over, the next slice gets this same piece, and FlowText there drops the
        // space once more; a piece that was just a space is finished, hence index + 1.
        if (NoRoomBelow()) {
            Stop(text.empty() ? index + 1 : index, left);
            return false;
        }
        x = left;
        y += L;
        if (text.empty())
            return true;
    }
}

// Here x is the left edge of what is already on the line and moves towards left. The leading space
// becomes a gap on the word's right, and the word is drawn in one ink without asking Warning.
bool Flow::PlaceReversed(const Piece& piece, std::string_view in, size_t index, const FontRef& font, uint32_t ink,
                         float o)
{
    std::string text(in);
    float s = 0;
    if (!text.empty() && text[0] == ' ') {
        text.erase(0, 1);
        s = b.TextWidth(font, " ");
    }
    // Closing marks are written first: they show on the word's left.
    while (text.size() > 1 && std::string_view(":!?.,").find(text.back()) != std::string_view::npos) {
        text.insert(text.begin(), text.back());
        text.pop_back();
    }
    if (text.size() > 2 && text.compare(text.size() - 2, 2, "\xD8\x8C") == 0) {
        text.erase(text.size() - 2);
        text.insert(0, "\xD8\x8C");
    }
    const float w = text.empty() ? 0 : b.TextWidth(font, text);
    // With left at 0, x at 40, a gap of 5 and a word of 50, 40 - 50 - 5 is below 0, so the word
    // wraps and loses its gap. At x == right the line is still empty and wrapping would gain
    // nothing.
    if (x - w - s < left && x != right) {
        if (measureOnly) {
            Stop(index, x);
            return false;
        }
        if (NoRoomBelow()) {
            Stop(index, right);
            return false;
        }
        x = right;
        y += L;
    } else {
        x -= s;
    }
    x -= w;
    if (w != 0) {
        if (target && background != kWhite)
            AddRect(target, x, LineTop() + o, w, L, background, 0, 255);
        if (!OnlySpaces(text))
            b.AddText(target, x, LineTop() + o, font, ink, text);
    }
    AddTextLine(target, piece, x, LineTop(), w, L, font, text, false, false);
    return true;
}

// Measures from the pen to the line's end by running the flow with x as its left edge and y as a
// bottom already reached, without a target or height limit. The separate Flow keeps this one's pen
// and flags as they are. The result is 0 if the first word alone doesn't fit.
float Flow::RestOfLine(size_t from)
{
    FlowResult rest;
    FlowText(b, rest, region, pieces, from, y, x, right, slot, colour, background, false, true, 0, nullptr);
    return rest.x - x;
}

void FlowText(Builder& builder, FlowResult& result, Region& region, const std::vector<Piece>& pieces,
              uint64_t firstPiece, float top, float left, float right, int fontSlot, uint32_t colour,
              uint32_t background, bool normalTop, bool measureOnly, float maxHeight, DrawTarget* target)
{
    const Input& input = builder.input;
    result = FlowResult{};
    Flow f{builder, result, region, pieces, left, right, fontSlot, colour, background, measureOnly, maxHeight, target};
    f.scaler = builder.SectionScaler(region);
    f.L = builder.LineHeight(builder.FontForSlot(fontSlot, 0, f.scaler));
    f.x = left;
    f.y = top + (normalTop ? f.L : 0);
    f.highlight = input.editor && input.pronouns && IsReport(region);
    f.nameWarnings = f.highlight && !builder.style.dumb;

    size_t i = size_t(firstPiece);
    // A slice carries on where the one before stopped: a line break there
    // already ended that page's last line, and a word that wrapped there
    // left its space at the line's end.
    Piece carried;
    const Piece* firstOwn = nullptr;
    if (!measureOnly && i > 0 && i < pieces.size()) {
        const Piece& p = pieces[i];
        if (p.kind == kLineBreakPiece) {
            AddTextLine(target, p, f.x, f.LineTop(), 0, f.L, f.Font(p.style), {}, false, true);
            i++;
        } else if (p.kind == kTextPiece && p.align == 0 && p.text.size() > 1 && p.text[0] == ' ') {
            // The list is const, so the space comes off a copy, which the loop uses in place of
            // the first piece; sourceBegin moves on with the text. A lone space isn't expected
            // here, as PlaceText steps past one when it stops.
            carried = p;
            carried.text.erase(0, 1);
            if (!carried.whole)
                carried.sourceBegin++;
            firstOwn = &carried;
        }
    }

    for (; i < pieces.size(); i++) {
        const Piece& piece = firstOwn && i == size_t(firstPiece) ? *firstOwn : pieces[i];
        // PlaceAligned takes a whole group and leaves i on its last piece. While measuring,
        // aligned pieces go through the switch like the others, so their width counts towards the
        // line.
        if (piece.align != 0 && !measureOnly) {
            if (!f.PlaceAligned(i))
                return;
            continue;
        }
        switch (piece.kind) {
        case kLineBreakPiece:
            if (measureOnly)
                return f.Stop(i, f.x);
            AddTextLine(target, piece, f.x, f.LineTop(), 0, f.L, f.Font(piece.style), {}, false, true);
            f.x = f.reverse ? right : left;
            // The break is already recorded here, yet Stop names it again: the next slice starts
            // with it and skips it before its loop, so no blank line opens the page.
            if (f.NoRoomBelow())
                return f.Stop(i, f.x);
            f.y += f.L;
            break;

        case kTabPiece: {
            // Goes to the next multiple of 128 from left: with left 50 and x 200 the width is 106,
            // ending at 306 = 50 + 256. On a stop already, as at x 178, it is a full 128.
            const float width = std::floor((f.x - left) / kTabStop) * kTabStop + kTabStop + left - f.x;
            if (f.x + width > right) {
                if (measureOnly)
                    return f.Stop(i, f.x);
                if (f.NoRoomBelow())
                    return f.Stop(i, left);
                f.x = left;
                f.y += f.L;
            }
            AddTextLine(target, piece, f.x, f.LineTop(), width, f.L, f.Font(piece.style), "\t", true, false);
            f.x += width;
            break;
        }

        case kElementPiece:
            switch (piece.element) {
            case markup::kSymbol:
                f.PlaceSymbol(piece);
                break;
            case markup::kAlignRight:
            case markup::kAlignCentre: {
                // Measuring stops at an alignment, so RestOfLine counts the text up to the next
                // one and doesn't call itself again.
                if (measureOnly)
                    return f.Stop(i, f.x);
                if (piece.element == markup::kAlignRight && Trim(piece.argument) == "reverse") {
                    f.reverse = true;
                    f.x = right;
                    f.Record(piece);
                    break;
                }
                // Text 101 wide between 0 and 300 is centred at trunc(99.5) = 99, or starts at 199
                // when aligned right. A width of 0, as before a line break, leaves the pen where
                // it is.
                const float width = f.RestOfLine(i + 1);
                if (width > 0)
                    f.x = piece.element == markup::kAlignRight ? right - width
                                                               : left + std::trunc(((right - left) - width) / 2);
                f.Record(piece);
                break;
            }
            case markup::kAlignEnd:
                if (measureOnly)
                    return f.Stop(i, f.x);
                f.reverse = false;
                f.Record(piece);
                break;
            case markup::kPageNumber:
            case markup::kPageNumberNext:
                if (!f.PlaceText(piece, builder.PageNumberText(piece, region.page), i))
                    return;
                break;
            case markup::kFont: {
                int slot = f.slot;
                builder.FontForName(piece.argument, slot, f.colour);
                f.SetSlot(slot);
                if (input.editor && input.readOnly)
                    f.colour = Grey(f.colour);
                const float L = builder.LineHeight(builder.FontForSlot(f.slot, 0, f.scaler));
                // From a height of 30 to one of 40, a bottom of 130 becomes 140 and the top stays
                // at 100. f.L must still be the old height here, so it is replaced afterwards.
                f.y = (f.y - f.L) + L; // the line keeps its top
                f.L = L;
                f.Record(piece);
                break;
            }
            case markup::kFontEnd:
                f.endFont = true;
                f.Record(piece);
                break;
            // PlacePicture records the piece itself, on its early exits too, so no Record follows
            // as it does for a signature or a grid.
            case markup::kPicture:
            case markup::kPortrait:
                f.PlacePicture(piece);
                break;
            case markup::kSignature:
                f.PlaceSignature(piece);
                f.Record(piece);
                break;
            case markup::kGrades:
                f.grades = true;
                if (!f.PlaceText(piece, builder.GradesLine(piece.argument, builder.SectionGrade(region)), i))
                    return;
                break;
            case markup::kGrid:
                f.PlaceGrid(piece);
                f.Record(piece);
                break;
            default:
                f.Record(piece);
                break;
            }
            break;

        default:
            if (!f.PlaceText(piece, piece.text, i))
                return;
            break;
        }
    }
    result.y = f.y;
    result.x = f.x;
    result.nextPiece = -1;
}

} // namespace qv::page
