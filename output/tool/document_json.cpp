/*
 * Turns a laid-out document into a JSON tree, from the outside in: page size and fonts first, then
 * pages with their items, then the regions with their text lines. Pages and items refer to regions
 * by number, and items and lines are built by small helpers that share the same number, colour and
 * box formats. Many keys are written only when they differ from the usual value, so a reader must
 * take a missing key as false, none or the default.
 */
#include "output/tool/document_json.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "layout/parts.h"

namespace qv::pagetool {

namespace {

using json::Value;

// Thousandths are finer than anything a page shows.
Value Number(double v)
{
    // 12.34567 becomes 12.346. A small negative such as -0.0004 rounds to negative zero, which
    // compares equal to 0 and is replaced by plain zero, so no stray minus sign can reach the
    // output.
    double rounded = std::round(v * 1000) / 1000;
    return json::MakeNumber(rounded == 0 ? 0.0 : rounded);
}

Value Colour(uint32_t colour)
{
    // The mask drops the top byte, so there are six digits at most and the padding makes it
    // exactly six: 0xFF gives "#0000ff". The buffer has room to spare for the seven characters and
    // the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "#%06x", unsigned(colour & 0xFFFFFF));
    return json::MakeString(text);
}

const char* KindName(int32_t kind)
{
    // Looked up by the kind's number, so the order here is what gives each number its name; a new
    // kind has to be added at its own position. Numbers outside the list, negative ones included,
    // come out as "Unknown".
    static const char* const names[] = {"Title", "Header", "Footer", "Subject start", "Blank line", "Sub title",
        "Report", "Subject end", "Page gap", "Pre text", "Post text", "Custom surface", "Grid", "Report slice",
        "Columns", "Next column", "End of columns", "Grades"};
    return kind >= 0 && kind < int32_t(std::size(names)) ? names[kind] : "Unknown";
}

const char* ItemName(uint8_t kind)
{
    // The order must follow the item kinds' numbers. The kind is unsigned, so only the upper end
    // needs a check.
    static const char* const names[] = {"rect", "circle", "line", "text", "picture"};
    return kind < std::size(names) ? names[kind] : "unknown";
}

Value Box(float x, float y, float w, float h)
{
    Value box = json::MakeArray();
    box.Push(Number(x));
    box.Push(Number(y));
    box.Push(Number(w));
    box.Push(Number(h));
    return box;
}

// The four coordinate fields mean different things by kind, so the geometry gets different keys: a
// circle has a centre and a radius, a line its two ends, and the other kinds a box.
Value ItemJson(const page::Item& item)
{
    Value v = json::MakeObject();
    v.Set("kind", json::MakeString(ItemName(item.kind)));
    v.Set("region", json::MakeInt(item.region));
    if (item.kind == page::kCircle) {
        Value c = json::MakeArray();
        c.Push(Number(item.x));
        c.Push(Number(item.y));
        v.Set("centre", c);
        // A circle's radius travels in w, and its h carries nothing worth writing.
        v.Set("radius", Number(item.w));
    } else if (item.kind == page::kLine) {
        Value ends = json::MakeArray();
        ends.Push(Number(item.x));
        ends.Push(Number(item.y));
        // For a line, w and h are the second end's x and y, not a size.
        ends.Push(Number(item.w));
        ends.Push(Number(item.h));
        v.Set("ends", ends);
    } else {
        v.Set("box", Box(item.x, item.y, item.w, item.h));
    }
    v.Set("colour", Colour(item.colour));
    if (item.alpha != 255)
        v.Set("alpha", json::MakeInt(item.alpha));
    if (item.lineWidth != 0)
        v.Set("lineWidth", Number(item.lineWidth));
    if (item.half != 0)
        v.Set("half", json::MakeString(item.half == 1 ? "left" : "right"));
    if (item.kind == page::kText) {
        v.Set("font", json::MakeInt(item.font));
        v.Set("size", Number(item.size));
        // The decoration is a set of bits, so 3 writes both underline and strike.
        if (item.decoration & 1)
            v.Set("underline", json::MakeBool(true));
        if (item.decoration & 2)
            v.Set("strike", json::MakeBool(true));
    }
    // For a picture, text holds the picture's name rather than words to print.
    if (item.kind == page::kText || item.kind == page::kPicture)
        v.Set("text", json::MakeString(item.text));
    return v;
}

Value LineJson(const page::TextLine& line)
{
    Value v = json::MakeObject();
    v.Set("box", Box(line.x, line.y, line.w, line.h));
    v.Set("text", json::MakeString(line.text));
    Value source = json::MakeArray();
    // The pair is the range of the source text the line came from; lines of a field or an element
    // carry the range of the whole run.
    source.Push(json::MakeInt(int64_t(line.sourceBegin)));
    source.Push(json::MakeInt(int64_t(line.sourceEnd)));
    v.Set("source", source);
    if (line.atomic)
        v.Set("atomic", json::MakeBool(true));
    if (line.flagA)
        v.Set("lineEnd", json::MakeBool(true));
    if (line.flagB)
        v.Set("lineBreak", json::MakeBool(true));
    return v;
}

// index is the region's position in the document's list, passed in because the region is written
// without its surroundings.
Value RegionJson(const page::Region& r, int index)
{
    Value v = json::MakeObject();
    v.Set("index", json::MakeInt(index));
    v.Set("kind", json::MakeString(KindName(r.kind)));
    v.Set("part", json::MakeInt(r.part));
    if (r.section >= 0)
        v.Set("section", json::MakeInt(r.section));
    v.Set("page", json::MakeInt(r.page));
    v.Set("y", Number(r.y));
    v.Set("height", Number(r.height));
    Value x = json::MakeArray();
    x.Push(Number(r.x0));
    x.Push(Number(r.x1));
    v.Set("x", x);
    Value text = json::MakeArray();
    text.Push(Number(r.textLeft));
    text.Push(Number(r.textRight));
    v.Set("textX", text);
    // Here "box" is a word for the frame's shape, while in items and lines the same key holds four
    // numbers. A region with 0 gets no key.
    if (r.box)
        v.Set("box", json::MakeString(r.box == 1 ? "square" : r.box == 2 ? "round" : "other"));
    auto flag = [&](const char* name, bool on) {
        if (on)
            v.Set(name, json::MakeBool(true));
    };
    flag("hidden", r.hidden);
    flag("automatic", r.automatic);
    flag("moved", r.moved);
    flag("clipped", r.clipped);
    flag("shaded", r.shaded);
    // A negative group means the region stands in no columns, and then its column fields are left
    // out altogether. The overflow position and the font below use the same convention.
    if (r.columnGroup >= 0) {
        v.Set("columnGroup", json::MakeInt(r.columnGroup));
        v.Set("column", json::MakeInt(r.column));
        flag("lastColumn", r.lastColumn);
    }
    if (r.overflowY >= 0)
        v.Set("overflowY", Number(r.overflowY));
    if (r.font >= 0) {
        v.Set("font", json::MakeInt(r.font));
        v.Set("size", Number(r.size));
        v.Set("lineHeight", Number(r.lineHeight));
        v.Set("textTop", Number(r.textTop));
    }
    if (r.kind == page::kReport)
        v.Set("words", json::MakeInt(r.words));
    // A slice shows part of a report, so it also gives the pieces it starts and continues at and
    // the height it was allowed.
    if (r.kind == page::kReportSlice) {
        v.Set("firstPiece", json::MakeInt(int64_t(r.firstPiece)));
        v.Set("nextPiece", json::MakeInt(r.nextPiece));
        v.Set("maxHeight", Number(r.maxHeight));
    }
    if (!r.lines.empty()) {
        Value lines = json::MakeArray();
        for (const page::TextLine& line : r.lines)
            lines.Push(LineJson(line));
        v.Set("lines", lines);
    }
    return v;
}

} // namespace

json::Value DocumentJson(const page::Document& document, const render::FontLibrary& fonts)
{
    Value doc = json::MakeObject();
    doc.Set("width", Number(document.width));
    doc.Set("height", Number(document.height));
    doc.Set("overflow", json::MakeBool(document.overflow));

    Value fontList = json::MakeArray();
    // Ids run from 0 without gaps, and they are the numbers that text items and regions give under
    // "font".
    for (int id = 0; id < fonts.FontCount(); id++) {
        const render::FontLibrary::Font* font = fonts.FontAt(id);
        Value f = json::MakeObject();
        f.Set("id", json::MakeInt(id));
        f.Set("face", json::MakeString(font->face));
        f.Set("bold", json::MakeBool(font->bold));
        f.Set("italic", json::MakeBool(font->italic));
        // The file's name alone: folders differ between computers.
        const std::u8string file = std::filesystem::path(std::u8string(font->path.begin(), font->path.end()))
                                       .filename()
                                       .u8string();
        // The path goes in and out as UTF-8, so names with accents don't depend on the computer's
        // own narrow encoding.
        f.Set("file", json::MakeString(std::string(file.begin(), file.end())));
        if (font->syntheticBold)
            f.Set("syntheticBold", json::MakeBool(true));
        fontList.Push(f);
    }
    doc.Set("fonts", fontList);

    Value pages = json::MakeArray();
    for (const page::Page& page : document.pages) {
        Value p = json::MakeObject();
        p.Set("index", json::MakeInt(page.index));
        p.Set("height", Number(page.height));
        Value regions = json::MakeArray();
        // Only numbers are listed here; the regions themselves are written once, in the document's
        // own list below.
        for (int32_t r : page.regions)
            regions.Push(json::MakeInt(r));
        p.Set("regions", regions);
        Value items = json::MakeArray();
        for (const page::Item& item : page.items)
            items.Push(ItemJson(item));
        p.Set("items", items);
        pages.Push(p);
    }
    doc.Set("pages", pages);

    Value regions = json::MakeArray();
    for (size_t i = 0; i < document.regions.size(); i++)
        regions.Push(RegionJson(document.regions[i], int(i)));
    doc.Set("regions", regions);
    return doc;
}

} // namespace qv::pagetool
