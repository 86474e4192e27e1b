// Template content that is neither a subject nor a grid, kept by drawing it
// on custom surfaces: paragraphs as texts and text boxes, pictures, and
// tables as cell boxes with their text.
#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "word/layout_builder.h"

namespace qv::wordlayout {

namespace {

std::string Decimal(int n) { return std::to_string(n); }

// Pieces joined one after another (a chain of + trips GCC's -Wrestrict at -O3).
std::string Cat(std::initializer_list<std::string_view> pieces)
{
    std::string out;
    for (std::string_view piece : pieces)
        out += piece;
    return out;
}

// "%g" drops needless zeros: 11 is written as "11" and 10.5 as "10.5".
std::string Size(float size)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(size));
    return text;
}

// A cell's height for its pictures and lines.
int ParagraphHeight(const Paragraph& p, int width)
{
    // Must add up the same heights as the cell loop in Flush, which moves down by each picture and
    // by at least one line for a paragraph without text. If the two differ, text runs out of its
    // box.
    int height = 0;
    for (const PictureRef& picture : p.pictures)
        height += picture.height;
    const auto [lines, lineHeight] = WrapParagraph(p, width);
    return height + std::max<int>(1, int(lines.size())) * lineHeight;
}

} // namespace

std::pair<std::vector<std::string>, int> WrapParagraph(const Paragraph& paragraph, int width)
{
    // Sizes are turned into page units at 4 per point, with 6 pt as the least. Size 12 gives 48, a
    // line height of 57 and, at half the size per character, 70 characters in a width of 1700.
    const float font = std::max(paragraph.size, 6.0f) * 4;
    std::string text = paragraph.text;
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n'))
        text.pop_back();
    std::vector<std::string> lines;
    // Blank text gives no lines but still a line height, so that callers can leave room for an
    // empty paragraph.
    if (!Trim(text).empty()) {
        const int perLine = int(std::max(8.0f, float(width - paragraph.indent) / (font * 0.5f)));
        lines = WrapText(text, perLine);
    }
    for (std::string& line : lines)
        std::replace(line.begin(), line.end(), '|', '/');
    return {std::move(lines), int(font * 1.2f)};
}

// Writes one of two commands: "text" for a single line, "textbox" for anything longer. Callers
// pass at least one line. A left-aligned line "Hello" of size 12 at left 200 and top 100, with
// line height 57, gives "text 200,157,l,report,12,:Hello".
std::string TextCommand(const Paragraph& p, float defaultSize, int left, int right, int top, int lineHeight,
                        const std::vector<std::string>& lines, bool onPage)
{
    const char* align = p.align == 1 ? "c" : p.align == 2 ? "r" : "l";
    const float size = p.size > 0 ? p.size : defaultSize;
    // Chosen by the paragraph's own size, not the default: 14 is a subtitle, while a paragraph
    // without a size is always "report".
    const char* role = p.size >= 16 ? "title" : p.size >= 13 ? "subtitle" : "report";
    const int middle = (left + right) / 2;
    std::string out;
    if (lines.size() == 1 && p.text.find('\n') == std::string::npos) {
        // On the page a centred or right-aligned line gives a letter for its position; in a cell
        // it needs the number, as the letter wouldn't tell which cell.
        std::string x = p.align == 1 ? (onPage ? "c" : Decimal(middle))
                        : p.align == 2 ? (onPage ? "r" : Decimal(right))
                                       : Decimal(left);
        out = "text ";
        out += x;
        out += ',';
        out += Decimal(top + lineHeight);
        out += ',';
        out += align;
        out += ',';
        out += role;
        out += ',';
        out += Size(size);
        out += ',';
        out += p.bold ? "b" : "";
        out += ':';
        out += lines[0];
        return out;
    }
    // The box gets the unwrapped text with "|" for its line breaks; the wrapped lines serve only
    // to work out the height. This command has no field for bold, so tags carry it.
    std::string text = Trim(p.text);
    std::replace(text.begin(), text.end(), '\n', '|');
    if (p.bold)
        text = Cat({"[b]", text, "[/b]"});
    out = "textbox ";
    out += onPage && p.indent == 0 ? "c" : Decimal(middle);
    out += ',';
    // The position is the middle of the box: three lines of 57 from top 100 give 100 + 85 = 185.
    out += Decimal(top + int(lines.size()) * lineHeight / 2);
    out += ',';
    out += Decimal(right - left);
    out += ",0,";
    out += align;
    out += ',';
    out += role;
    out += ':';
    out += text;
    return out;
}

// Returns the command and also records the picture in result, so it must be called exactly once
// for each picture drawn. Positions are centres: a picture 400 wide at offset 0 with a left margin
// of 200 gets x 400.
std::string Builder::PictureCommand(const PictureRef& picture, int align, int top, int xOffset)
{
    const int w = picture.width, h = picture.height;
    const std::string x = align == 1   ? std::string("c")
                          : align == 2 ? Decimal(pageWidth - document.marginRight - w / 2)
                                       : Decimal(xOffset + w / 2 + leftMargin);
    const auto member = document.relationships.find(picture.relId);
    const bool known = member != document.relationships.end();
    std::string place = x;
    place += ',';
    place += Decimal(top + h / 2);
    place += ',';
    place += Decimal(w);
    place += ',';
    place += Decimal(h);
    // The first picture becomes the logo, but only while no subject has been met; after that,
    // pictures are numbered images.
    if (logoFree && result.subjectCount == 0 && boxSubjects.empty()) {
        logoFree = false;
        if (known)
            result.pictures.push_back({"logo", member->second, {}, true});
        return Cat({"logo ", place});
    }
    pictureCount++;
    std::string name = Trim(title);
    if (name.empty())
        name = "Word";
    name += ' ';
    name += Decimal(pictureCount);
    // The name here is the same as in the command, which ties the two together. A picture whose
    // relationship isn't found still gets its command but no entry in result.
    if (known)
        result.pictures.push_back({name, member->second, {}, false});
    return Cat({"image ", place, ":", name});
}

// Draws the pending blocks from top to bottom on one surface and adds it as a single kind 11 part.
// y runs from 0 at the top of the surface and is moved on by each paragraph and table row. The
// pending list is emptied even if nothing was drawn.
void Builder::Flush()
{
    if (pending.empty())
        return;
    std::vector<std::string> commands, boxes;
    int y = 0;
    bool drawn = false;
    const float defaultSize = document.defaultSize;
    for (const Block* block : pending) {
        if (block->kind == Block::Paragraph) {
            const Paragraph& p = block->paragraph;
            y += p.spaceBefore;
            for (const PictureRef& picture : p.pictures) {
                commands.push_back(PictureCommand(picture, p.align, y, p.indent));
                y += picture.height;
                drawn = true;
            }
            const auto [lines, lineHeight] = WrapParagraph(p, textWidth);
            if (lines.empty()) {
                // A paragraph without text takes one line of space, unless it held pictures, whose
                // height has already been added.
                y += p.spaceAfter + (p.pictures.empty() ? lineHeight : 0);
            } else {
                commands.push_back(TextCommand(p, defaultSize, leftMargin + p.indent, leftMargin + textWidth, y,
                                               lineHeight, lines, true));
                y += int(lines.size()) * lineHeight + p.spaceAfter;
                drawn = true;
            }
            continue;
        }
        const Table& t = block->table;
        int sum = 0;
        for (int w : t.gridWidths)
            sum += w;
        // A table up to 50 wider than the text keeps its widths. Beyond that all columns shrink
        // alike: a sum of 3400 on a text width of 1700 halves each of them.
        const float scale = sum > textWidth + 50 ? float(textWidth) / float(sum) : 1.0f;
        const size_t columns = t.gridWidths.size();
        // One edge more than there are columns, so that a cell spanning to the last column still
        // has a right edge to read.
        std::vector<int> edges = {leftMargin + t.indent};
        for (int w : t.gridWidths)
            edges.push_back(edges.back() + int(float(w) * scale));
        for (const Row& row : t.rows) {
            struct Placed {
                const Cell* cell;
                int left, right;
            };
            // The row takes two passes: the tallest cell sets the height, and only then can boxes
            // be drawn, since each of them fills the full row.
            std::vector<Placed> placed;
            int height = row.height;
            size_t g = 0;
            for (const Cell& cell : row.cells) {
                if (g >= columns)
                    break;
                // A span of 0 counts as 1, and a span past the grid is cut: with three columns, a
                // cell at column 2 with span 2 ends at edge 3.
                const size_t end = std::min(g + size_t(std::max(1, cell.span)), columns);
                Placed here{&cell, edges[g], edges[end]};
                // 30 is the 15 left above the text, where yk starts, and the same below. The 50
                // taken off the width is 25 on each side, as used when the text is placed.
                int cellHeight = 30;
                for (const Paragraph& p : cell.paragraphs)
                    cellHeight += ParagraphHeight(p, here.right - here.left - 50);
                height = std::max(height, cellHeight);
                placed.push_back(here);
                g += size_t(std::max(1, cell.span));
            }
            for (const Placed& at : placed) {
                const Cell& cell = *at.cell;
                const int cx = at.left + (at.right - at.left) / 2;
                if (cell.hasFill || t.borders) {
                    // The colour is split into its three bytes, so 0xFF8000 gives 255,128,0. A
                    // bordered cell without a fill gets white with 0 in the next field, where a
                    // filled cell has 255.
                    const uint32_t fill = cell.hasFill ? cell.fill : 0xFFFFFF;
                    boxes.push_back(Cat({"box ", Decimal(cx), ",", Decimal(y + height / 2), ",",
                                         Decimal(at.right - at.left), ",", Decimal(height), ",",
                                         Decimal(int(fill >> 16 & 0xFF)), ",", Decimal(int(fill >> 8 & 0xFF)), ",",
                                         Decimal(int(fill & 0xFF)), ",", cell.hasFill ? "255," : "0,",
                                         t.borders ? "3" : "0", ",0,0,0,255"}));
                }
                // The lower cells of a vertical merge get a box but no text or pictures of their
                // own.
                if (cell.mergedAbove)
                    continue;
                int yk = y + 15;
                for (const Paragraph& p : cell.paragraphs) {
                    for (const PictureRef& picture : p.pictures) {
                        // The alignment passed here doesn't matter, because the x it leads to is
                        // replaced below: it is what stands between the first space and the comma
                        // after it, in "logo" and "image" commands alike.
                        std::string command = PictureCommand(picture, 2, yk, 0);
                        // Placed in the cell, not at the page's margin.
                        const size_t space = command.find(' '), comma = command.find(',', space);
                        const int x = p.align == 1   ? cx
                                      : p.align == 2 ? at.right - picture.width / 2 - 25
                                                     : at.left + 25 + picture.width / 2;
                        command.replace(space + 1, comma - space - 1, Decimal(x));
                        commands.push_back(std::move(command));
                        yk += picture.height;
                    }
                    const auto [lines, lineHeight] = WrapParagraph(p, at.right - at.left - 50);
                    if (!lines.empty()) {
                        commands.push_back(TextCommand(p, defaultSize, at.left + p.indent + 25, at.right - 25, yk,
                                                       lineHeight, lines, false));
                        yk += int(lines.size()) * lineHeight;
                    } else {
                        yk += lineHeight;
                    }
                }
            }
            y += height;
            drawn = true;
        }
        y += 30;
    }
    pending.clear();
    // Only blank paragraphs were pending, so no empty surface is added.
    if (!drawn)
        return;
    std::string text;
    // Texts and pictures come before all boxes, whatever their order on the page, with a line
    // break between commands but none at the end.
    for (const std::vector<std::string>* list : {&commands, &boxes})
        for (const std::string& line : *list) {
            if (!text.empty())
                text += "\r\n";
            text += line;
        }
    // A little room is left below the last block, and even a single short line gets a surface 100
    // high.
    const int height = std::max(100, y + 20);
    AddPart(
        11,
        [&](layout::Entry& e) {
            e.SetInt(2, height);
            e.SetText(3, text);
        },
        0, 0);
    lastSubject = 0;
}

} // namespace qv::wordlayout
