/*
 * Draws a parsed help page into the current ImGui window. DrawMarkdown goes through the blocks
 * from the top, draws their decoration and hands their text to DrawSpans, which wraps it by hand
 * on the window's draw list and then reserves the space it took. A clicked link comes back as
 * false from DrawSpans with its target in the shared DrawResult, and DrawMarkdown then returns at
 * once. Whatever was opened around the text, such as a group, split channels or a table, has to be
 * closed before that return.
 */
#include "maintenance/help_drawing.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string_view>

namespace qv::help {

namespace {

// The smallest unit that wrapping moves to a new line. It only points into the span and its text,
// so the spans must outlive the pieces and stay unchanged.
struct Piece {
    std::string_view text;
    const Span* span;
};

// Code and keys are one piece each; other text breaks after every space.
void Cut(const Span& span, std::vector<Piece>& pieces)
{
    std::string_view text = span.text;
    if (span.kind == Span::Code || span.kind == Span::Key) {
        pieces.push_back({text, &span});
        return;
    }
    while (!text.empty()) {
        size_t space = text.find(' ');
        // The space stays with the word before it, so the pieces together give the exact text: "a
        // b" becomes "a ", " " and "b".
        size_t length = space == std::string_view::npos ? text.size() : space + 1;
        pieces.push_back({text.substr(0, length), &span});
        text.remove_prefix(length);
    }
}

// Replaces the alpha instead of scaling it, so the result doesn't depend on how opaque the colour
// was.
ImU32 WithAlpha(ImU32 colour, unsigned alpha)
{
    return (colour & ~IM_COL32_A_MASK) | (ImU32(alpha) << IM_COL32_A_SHIFT);
}

} // namespace

// Returns false only when a link was clicked in this frame; otherwise result is left as it was. An
// empty list of spans still takes up one line.
bool DrawSpans(const std::vector<Span>& spans, float width, ImFont* font, float size, ImU32 colour,
    const DrawStyle& style, DrawResult& result)
{
    const float s = style.scale;
    const float line = size * 1.45f;
    // Centres the text in its line: at size 20 a line is 29 high and the text starts 4.5 below its
    // top.
    const float lift = (line - size) * 0.5f;
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    // Without this test a link would also react while another window covers it.
    const bool windowHovered = ImGui::IsWindowHovered();
    ImFont* bold = style.bold ? style.bold : font;
    ImFont* mono = style.mono ? style.mono : font;

    std::vector<Piece> pieces;
    for (const Span& span : spans)
        Cut(span, pieces);

    float x = origin.x, top = origin.y;
    bool lineStart = true, linkHovered = false;
    const std::string* clicked = nullptr;
    for (const Piece& piece : pieces) {
        const Span& span = *piece.span;
        const bool boxed = span.kind == Span::Code || span.kind == Span::Key;
        ImFont* pieceFont = span.kind == Span::Bold ? bold : span.kind == Span::Code ? mono : font;
        // Italic has no font here, so it shows as the same colour at a lower alpha.
        ImU32 ink = span.kind == Span::Link ? style.accent : span.kind == Span::Italic ? WithAlpha(colour, 0xC0) : colour;
        const float pad = boxed ? 4 * s : 0;
        const char* begin = piece.text.data();
        const char* end = begin + piece.text.size();
        const float box = pieceFont->CalcTextSizeA(size, FLT_MAX, 0, begin, end).x + 2 * pad;
        // A piece that starts a line is never wrapped, so one wider than the column is drawn
        // overlong instead of leaving an empty line. At width 100, a piece of 30 starting at 80
        // moves down, and a trailing space counts towards its width.
        if (x + box > origin.x + width && !lineStart) {
            x = origin.x;
            top += line;
            lineStart = true;
            // A lone space that caused the wrap is dropped, so the new line doesn't start
            // indented.
            if (piece.text == " ")
                continue;
        }
        const float textTop = top + lift;
        if (boxed) {
            const float grow = span.kind == Span::Key ? 2.0f : 1.0f;
            ImVec2 a(x, textTop - grow), b(x + box, textTop + size + grow);
            // The box is added before the text, because the draw list paints in order and would
            // otherwise cover it.
            list->AddRectFilled(a, b, ImGui::GetColorU32(ImGuiCol_FrameBg), 3 * s);
            if (span.kind == Span::Key)
                list->AddRect(a, b, ImGui::GetColorU32(ImGuiCol_Border), 3 * s, 0, 1.0f);
        }
        if ((ink & IM_COL32_A_MASK) != 0)
            list->AddText(pieceFont, size, ImVec2(x + pad, textTop), ink, begin, end);
        // The right and bottom edges are excluded, so touching pieces never both match. A link of
        // several words is several pieces, and only the one under the mouse is underlined.
        if (span.kind == Span::Link && windowHovered && mouse.x >= x && mouse.x < x + box && mouse.y >= top
            && mouse.y < top + line) {
            linkHovered = true;
            const float under = textTop + size + 0.5f;
            list->AddLine(ImVec2(x, under), ImVec2(x + box, under), style.accent, std::max(s, 1.0f));
            if (ImGui::IsMouseClicked(ImGuiMouseButton_Left))
                clicked = &span.target;
        }
        x += box + (boxed ? 2 * s : 0);
        lineStart = false;
    }
    // Drawing on the list doesn't move the layout cursor, so an invisible item of the full height
    // is placed over the text. With three lines of 29, top has moved by 58 and the height is 87.
    ImGui::SetCursorScreenPos(origin);
    ImGui::Dummy(ImVec2(width, top - origin.y + line));
    if (linkHovered)
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    if (clicked) {
        result.followed = *clicked;
        return false;
    }
    return true;
}

// At scale 1.5 the limit is 915 pixels, and a width of exactly 915 doesn't fold.
bool ContentsFold(float width, float scale)
{
    // The 250-pixel contents column and a page column of at least 360.
    return width < (250 + 360) * scale;
}

// pendingAnchor is a request that lasts over several calls: it is cleared when its heading is
// reached, and one that matches no heading stays set. The fonts in style may be null, and the
// current font then stands in.
DrawResult DrawMarkdown(const Page& page, const DrawStyle& style, std::string& pendingAnchor)
{
    DrawResult result;
    const float s = style.scale;
    const float f = ImGui::GetFontSize();
    const ImU32 text = ImGui::GetColorU32(ImGuiCol_Text);
    ImFont* regular = style.regular ? style.regular : ImGui::GetFont();
    ImFont* bold = style.bold ? style.bold : regular;
    // Lines stop growing at 760 scaled pixels, and a narrower window leaves 8 free at the right.
    const float column = std::min(760 * s, ImGui::GetContentRegionAvail().x - 8 * s);

    for (size_t i = 0; i < page.blocks.size(); i++) {
        const Block& block = page.blocks[i];
        switch (block.kind) {
        case Block::Heading: {
            if (i > 0)
                ImGui::Dummy(ImVec2(0, (block.level == 1 ? 4 : 10) * s));
            // The test for empty keeps a heading without an anchor from matching when nothing was
            // asked for. Clearing the request makes the scroll happen once, so the user can then
            // move away.
            if (!pendingAnchor.empty() && pendingAnchor == block.anchor) {
                ImGui::SetScrollHereY(0);
                pendingAnchor.clear();
            }
            const float size = f * (block.level == 1 ? 1.7f : block.level == 2 ? 1.3f : 1.12f);
            if (!DrawSpans(block.spans, column, bold, size, text, style, result))
                return result;
            if (block.level == 1)
                ImGui::Separator();
            break;
        }
        case Block::Paragraph:
            if (!DrawSpans(block.spans, column, regular, f, text, style, result))
                return result;
            ImGui::Dummy(ImVec2(0, 3 * s));
            break;
        case Block::Bullet:
        case Block::Numbered: {
            const ImVec2 start = ImGui::GetCursorScreenPos();
            // At scale 1 the text of level 0 starts 16 pixels in and that of level 1 starts 34 in.
            const float indent = (18 * block.level + 16) * s;
            // The middle of the item's first line; 1.45 is the line height DrawSpans uses, and the
            // two must change together or the marker drifts from the text.
            const float middle = start.y + f * 1.45f / 2;
            if (block.kind == Block::Bullet) {
                ImGui::GetWindowDrawList()->AddCircleFilled(ImVec2(start.x + indent - 9 * s, middle), 2.5f * s, text);
            } else {
                std::string number = std::to_string(block.number) + ".";
                ImFont* font = ImGui::GetFont();
                float w = font->CalcTextSizeA(f, FLT_MAX, 0, number.c_str()).x;
                // Subtracting the measured width aligns numbers on the right, so the dots of "9."
                // and "10." stand under each other.
                ImGui::GetWindowDrawList()->AddText(font, f, ImVec2(start.x + indent - 5 * s - w, middle - f / 2), text,
                    number.c_str());
            }
            ImGui::SetCursorScreenPos(ImVec2(start.x + indent, start.y));
            ImGui::BeginGroup();
            // The indent is taken off the width, so items end at the same right edge as
            // paragraphs.
            bool going = DrawSpans(block.spans, column - indent, regular, f, text, style, result);
            ImGui::EndGroup();
            if (!going)
                return result;
            break;
        }
        case Block::Quote: {
            ImDrawList* list = ImGui::GetWindowDrawList();
            const ImVec2 corner = ImGui::GetCursorScreenPos();
            // The background's height is known only once the text is laid out, so the text goes
            // into channel 1 first and the background into channel 0, which the merge puts
            // underneath.
            list->ChannelsSplit(2);
            list->ChannelsSetCurrent(1);
            ImGui::SetCursorScreenPos(ImVec2(corner.x + 14 * s, corner.y + 8 * s));
            ImGui::BeginGroup();
            bool going = DrawSpans(block.spans, column - 28 * s, regular, f, text, style, result);
            ImGui::EndGroup();
            const float bottom = ImGui::GetItemRectMax().y + 4 * s;
            list->ChannelsSetCurrent(0);
            ImU32 accent = style.accent;
            list->AddRectFilled(corner, ImVec2(corner.x + column, bottom), (accent & ~IM_COL32_A_MASK) | (0x22u << IM_COL32_A_SHIFT),
                6 * s);
            list->AddRectFilled(corner, ImVec2(corner.x + 4 * s, bottom), accent, 2 * s);
            // The merge has to come before the early return, since a draw list left split would
            // break the drawing that follows.
            list->ChannelsMerge();
            if (!going)
                return result;
            ImGui::SetCursorScreenPos(ImVec2(corner.x, bottom + 6 * s));
            // Moving the cursor alone doesn't extend the window's content; the empty item makes
            // ImGui count the space below the quote.
            ImGui::Dummy(ImVec2(0, 0));
            break;
        }
        case Block::Code: {
            ImGui::PushStyleColor(ImGuiCol_ChildBg, ImGui::GetStyleColorVec4(ImGuiCol_FrameBg));
            // The block's index keeps the ids of several code blocks on one page apart.
            std::string id = "##code" + std::to_string(i);
            if (ImGui::BeginChild(id.c_str(), ImVec2(column, 0),
                    ImGuiChildFlags_AlwaysUseWindowPadding | ImGuiChildFlags_AutoResizeY)) {
                ImGui::PushFont(style.mono ? style.mono : ImGui::GetFont(), 0);
                // Unformatted output shows a "%" in the code as it is.
                ImGui::TextUnformatted(block.text.c_str(), block.text.c_str() + block.text.size());
                ImGui::PopFont();
            }
            // ImGui wants EndChild whatever BeginChild returned, unlike EndTable, which may only
            // follow a BeginTable that returned true.
            ImGui::EndChild();
            ImGui::PopStyleColor();
            break;
        }
        case Block::TableRow: {
            size_t last = i;
            int columns = 0;
            // Neighbouring row blocks form one table, as wide as its longest row; shorter rows
            // leave their last cells blank.
            while (last < page.blocks.size() && page.blocks[last].kind == Block::TableRow)
                columns = std::max(columns, static_cast<int>(page.blocks[last++].cells.size()));
            const size_t first = i;
            // Leaves i on the table's last row, as the outer loop adds one. For rows 3 to 5, last
            // is 6 and i becomes 5, so the next block is 6 even when the table isn't drawn.
            i = last - 1;
            std::string id = "##table" + std::to_string(first);
            if (columns == 0 || !ImGui::BeginTable(id.c_str(), columns,
                                    ImGuiTableFlags_RowBg | ImGuiTableFlags_Borders | ImGuiTableFlags_SizingStretchProp,
                                    ImVec2(column, 0)))
                break;
            for (size_t r = first; r <= i; r++) {
                const Block& row = page.blocks[r];
                ImGui::TableNextRow(row.header ? ImGuiTableRowFlags_Headers : 0);
                for (size_t c = 0; c < row.cells.size(); c++) {
                    ImGui::TableSetColumnIndex(static_cast<int>(c));
                    // The width is asked for in each cell, because the columns share the table's
                    // width by their content.
                    if (!DrawSpans(row.cells[c], ImGui::GetContentRegionAvail().x, row.header ? bold : regular, f, text,
                            style, result)) {
                        ImGui::EndTable();
                        return result;
                    }
                }
            }
            ImGui::EndTable();
            ImGui::Dummy(ImVec2(0, 4 * s));
            break;
        }
        case Block::Rule:
            ImGui::Separator();
            break;
        }
    }
    return result;
}

} // namespace qv::help
