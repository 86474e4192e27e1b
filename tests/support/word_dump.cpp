/*
 * Turns a parsed Word template into JSON text that can be compared and read line by line.
 * DumpWordTemplate reads the document, then its headers and footers, and DumpWordDocument and the
 * Dump overloads build a JSON tree from the results. ShortLinesJson writes that tree, breaking
 * only the containers too long for one line. Many values at their usual setting are left out, so a
 * missing key has a meaning of its own.
 */
#include "tests/support/word_dump.h"

#include <cstdio>
#include <initializer_list>

namespace qv::test {

using json::MakeArray;
using json::MakeBool;
using json::MakeInt;
using json::MakeNumber;
using json::MakeObject;
using json::MakeString;
using json::Value;
using namespace wordlayout;

namespace {

// Takes any container of strings, so the caller's list type doesn't matter.
Value Strings(const auto& list)
{
    Value out = MakeArray();
    for (const std::string& s : list) out.Push(MakeString(s));
    return out;
}

Value Ints(std::initializer_list<int> list)
{
    Value out = MakeArray();
    for (int i : list) out.Push(MakeInt(i));
    return out;
}

// The Dump overloads stand in order of use, from picture to paragraph, list and table, because
// each call sees only those declared above it.
Value Dump(const PictureRef& p)
{
    Value v = MakeObject();
    v.Set("relId", MakeString(p.relId));
    v.Set("width", MakeInt(p.width));
    v.Set("height", MakeInt(p.height));
    v.Set("floating", MakeBool(p.floating));
    return v;
}

// Fields at a new paragraph's values are left out, so each paragraph is a line or two.
Value Dump(const Paragraph& p)
{
    Value v = MakeObject();
    v.Set("text", MakeString(p.text));
    v.Set("literal", MakeString(p.literal));
    // Only true is written: a missing flag reads as false.
    auto flag = [&](const char* name, bool on) {
        if (on) v.Set(name, MakeBool(true));
    };
    // Zero is left out, but a negative number is kept, so a negative indent shows.
    auto number = [&](const char* name, int n) {
        if (n) v.Set(name, MakeInt(n));
    };
    number("align", p.align);
    // Unlike the numbers that go through number, size and spaceAfter are written even at 0.
    v.Set("size", MakeNumber(p.size));
    flag("bold", p.bold);
    flag("heading", p.heading);
    number("indent", p.indent);
    number("spaceBefore", p.spaceBefore);
    v.Set("spaceAfter", MakeInt(p.spaceAfter));
    flag("border", p.border);
    flag("pageBreakBefore", p.pageBreakBefore);
    flag("pageBreakAfter", p.pageBreakAfter);
    if (!p.pictures.empty()) {
        Value pictures = MakeArray();
        for (const PictureRef& picture : p.pictures) pictures.Push(Dump(picture));
        v.Set("pictures", std::move(pictures));
    }
    if (!p.fields.empty()) v.Set("fields", Strings(p.fields));
    flag("reportField", p.reportField);
    return v;
}

Value Dump(const std::vector<Paragraph>& paragraphs)
{
    Value out = MakeArray();
    for (const Paragraph& p : paragraphs) out.Push(Dump(p));
    return out;
}

// Goes down from rows to cells to the paragraphs of each cell. Borders, indent and row heights are
// always written; a cell names only what sets it apart from a plain one.
Value Dump(const Table& t)
{
    Value v = MakeObject();
    Value widths = MakeArray();
    for (int w : t.gridWidths) widths.Push(MakeInt(w));
    v.Set("gridWidths", std::move(widths));
    v.Set("borders", MakeBool(t.borders));
    v.Set("indent", MakeInt(t.indent));
    Value rows = MakeArray();
    for (const Row& row : t.rows) {
        Value r = MakeObject();
        r.Set("height", MakeInt(row.height));
        Value cells = MakeArray();
        for (const Cell& cell : row.cells) {
            Value c = MakeObject();
            // A cell one column wide is the usual case, so only another span is named.
            if (cell.span != 1) c.Set("span", MakeInt(cell.span));
            if (cell.mergedAbove) c.Set("mergedAbove", MakeBool(true));
            // White without hasFill is left out. White with hasFill is written, so a cell filled
            // white on purpose differs from one with no fill.
            if (cell.fill != 0xFFFFFF || cell.hasFill) {
                char fill[8];
                // Zeros pad the colour to six digits: 0xFF becomes "0000FF". The buffer has room
                // for them and the terminator.
                std::snprintf(fill, sizeof fill, "%06X", (unsigned)cell.fill);
                c.Set("fill", MakeString(fill));
                c.Set("hasFill", MakeBool(cell.hasFill));
            }
            c.Set("paragraphs", Dump(cell.paragraphs));
            cells.Push(std::move(c));
        }
        r.Set("cells", std::move(cells));
        rows.Push(std::move(r));
    }
    v.Set("rows", std::move(rows));
    return v;
}

} // namespace

// Writes each group of fields under its own key. The numbers in the lists have no names, so their
// order is part of the format: margins go top, bottom, left, right, and the page width before
// height.
Value DumpWordDocument(const WordDocument& d)
{
    Value v = MakeObject();
    Value result = MakeObject();
    const Conversion& r = d.result;
    result.Set("error", MakeString(r.error));
    result.Set("landscape", MakeBool(r.landscape));
    result.Set("hasMargins", MakeBool(r.hasMargins));
    result.Set("margins", Ints({r.marginTop, r.marginBottom, r.marginLeft, r.marginRight}));
    result.Set("headerDistance", MakeInt(r.headerDistance));
    result.Set("footerDistance", MakeInt(r.footerDistance));
    v.Set("result", std::move(result));
    v.Set("defaultSize", MakeNumber(d.defaultSize));
    v.Set("defaultFont", MakeString(d.defaultFont));
    v.Set("spaceAfter", MakeInt(d.spaceAfter));
    v.Set("page", Ints({d.pageWidth, d.pageHeight}));
    v.Set("margins", Ints({d.marginTop, d.marginBottom, d.marginLeft, d.marginRight}));
    v.Set("hasTextBoxes", MakeBool(d.hasTextBoxes));
    v.Set("hasFloatingPictures", MakeBool(d.hasFloatingPictures));
    v.Set("hasNestedTables", MakeBool(d.hasNestedTables));
    v.Set("hasContentControls", MakeBool(d.hasContentControls));
    v.Set("unknownFields", Strings(d.unknownFields));
    v.Set("headerIds", Strings(d.headerIds));
    v.Set("footerIds", Strings(d.footerIds));
    v.Set("headingFont", MakeString(d.headingFont));
    v.Set("headingSize", MakeNumber(d.headingSize));
    Value blocks = MakeArray();
    for (const Block& b : d.blocks) {
        // A table is wrapped in an object with the key "table" while a paragraph stands bare, so a
        // reader can tell them apart and the blocks keep the document's order.
        if (b.kind == Block::Table) {
            Value t = MakeObject();
            t.Set("table", Dump(b.table));
            blocks.Push(std::move(t));
        } else {
            blocks.Push(Dump(b.paragraph));
        }
    }
    v.Set("blocks", std::move(blocks));
    Value rels = MakeObject();
    for (const auto& [id, target] : d.relationships) rels.Set(id, MakeString(target));
    v.Set("relationships", std::move(rels));
    Value members = MakeArray();
    // Only the names of the package's members are listed; their bytes would swamp the dump.
    for (const auto& [name, bytes] : d.package) members.Push(MakeString(name));
    v.Set("package", std::move(members));
    Value styles = MakeObject();
    // A style names only what it sets itself; what it takes from basedOn isn't resolved here.
    for (const auto& [id, s] : d.styles) {
        Value style = MakeObject();
        if (!s.basedOn.empty()) style.Set("basedOn", MakeString(s.basedOn));
        if (s.size != 0) style.Set("size", MakeNumber(s.size));
        // Zero counts as a value for bold and align and is written; only a negative one leaves the
        // key out. For size it is 0 that leaves it out.
        if (s.bold >= 0) style.Set("bold", MakeInt(s.bold));
        if (s.align >= 0) style.Set("align", MakeInt(s.align));
        if (s.heading) style.Set("heading", MakeBool(true));
        if (!s.font.empty()) style.Set("font", MakeString(s.font));
        styles.Set(id, std::move(style));
    }
    v.Set("styles", std::move(styles));
    return v;
}

std::string DumpWordTemplate(const Package& package)
{
    Conversion result;
    WordDocument document(package, result);
    Value dump = MakeObject();
    // When the document can't be read, the headers and footers keys are missing altogether, while
    // "document" is still written with the error text in its result.
    if (ReadDocumentXml(document)) {
        Value headers = MakeArray(), footers = MakeArray();
        // The loop walks a copy of the ids, so it stays valid even if reading a header changes the
        // document's own list.
        for (const std::string& id : std::vector<std::string>(document.headerIds))
            headers.Push(Dump(ReadHeaderFooter(document, id)));
        for (const std::string& id : std::vector<std::string>(document.footerIds))
            footers.Push(Dump(ReadHeaderFooter(document, id)));
        dump.Set("headers", std::move(headers));
        dump.Set("footers", std::move(footers));
    }
    // Dumped last, so that anything the header and footer reads left in the document shows too.
    dump.Set("document", DumpWordDocument(document));
    return ShortLinesJson(dump) + "\n";
}

// Writes v on one line if it fits and otherwise one child a line, each child making the same
// choice one level deeper. The first line gets no indent here, because the caller has already
// written it, along with any key.
static void WriteShort(std::string& out, const Value& v, int depth, size_t width)
{
    const std::string compact = json::ToText(v);
    const bool container = v.type == json::TypeArray || v.type == json::TypeObject;
    // The indent counts towards the width: at depth 3 and width 40, up to 34 characters stay on
    // one line. The key and the comma aren't counted, and a plain value is never split, so a line
    // can run longer than width.
    if (!container || compact.size() + size_t(depth) * 2 <= width) {
        out += compact;
        return;
    }
    const std::string inner(size_t(depth + 1) * 2, ' ');
    const bool object = v.type == json::TypeObject;
    // An object keeps keys and values in parallel lists, an array its elements in items; one index
    // serves both.
    const size_t count = object ? v.keys.size() : v.items.size();
    out += object ? "{\n" : "[\n";
    for (size_t i = 0; i < count; i++) {
        out += inner;
        if (object) out += json::Quote(v.keys[i]) + ": ";
        WriteShort(out, object ? v.values[i] : v.items[i], depth + 1, width);
        // JSON allows no comma after the last child.
        out += i + 1 < count ? ",\n" : "\n";
    }
    out += std::string(size_t(depth) * 2, ' ') + (object ? "}" : "]");
}

// Starts at depth 0 and adds no line break at the end; DumpWordTemplate appends its own.
std::string ShortLinesJson(const Value& value, size_t width)
{
    std::string out;
    WriteShort(out, value, 0, width);
    return out;
}

} // namespace qv::test
