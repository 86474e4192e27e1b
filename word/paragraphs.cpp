// One Word paragraph: its properties, its runs and fields as text with
// report markup, its pictures and the text boxes anchored in it.
#include <algorithm>

#include "core/text.h"
#include "word/merge_fields.h"
#include "word/reading.h"

namespace qv::wordlayout {

namespace {

// What the walker carries while one paragraph is read.
struct ParagraphState {
    Paragraph paragraph;
    std::vector<Paragraph> boxes; // paragraphs of text boxes anchored in it
    // Set by visible text and by merge fields that put text in. Without it an empty paragraph
    // would count as bold, since allBold starts true.
    bool hasText = false;
    bool allBold = true;
    // The largest size among runs with visible text, in points; 0 until there is one.
    float largest = 0;
    StyleInfo style;
    std::string instruction; // of the complex field being read
    int field = 0;           // 0 outside a field, 1 in its instruction, 2 in its shown result
};

// Declared early because drawings, alternates and simple fields call back into it while it calls
// them.
void ReadContent(WordDocument& document, const xml::Node& container, ParagraphState& state);

bool StartsNoCase(std::string_view text, std::string_view start)
{
    return text.size() >= start.size() && EqualsNoCase(text.substr(0, start.size()), start);
}

// "MERGEFIELD  "First Name"  \* MERGEFORMAT" gives First Name.
std::string MergeFieldName(const std::string& instruction)
{
    // 10 is the length of "mergefield", which the callers have already matched; the min keeps
    // substr within the string.
    std::string name = Trim(std::string_view(instruction).substr(std::min<size_t>(10, instruction.size())));
    size_t switches = name.find(" \\");
    // Trimmed again because two spaces may stand before the switch: the search stops at the
    // second, and the first would otherwise be left as the last character, where the closing quote
    // is expected.
    if (switches != std::string::npos) name = Trim(name.substr(0, switches));
    if (name.size() >= 2 && name[0] == '"') name = name.substr(1, name.size() - 2);
    return name;
}

// Runs at a complex field's end mark, since the instruction may be spread over several runs and is
// whole only then. The page number and date add markup without setting hasText, so a paragraph of
// nothing else isn't bold.
void EndField(WordDocument& document, ParagraphState& state)
{
    const std::string instruction = Trim(state.instruction);
    if (StartsNoCase(instruction, "mergefield"))
        AddMergeField(document, state.paragraph, state.hasText, MergeFieldName(instruction));
    else if (StartsNoCase(instruction, "page"))
        state.paragraph.text += "[pageno]";
    else if (StartsNoCase(instruction, "date"))
        state.paragraph.text += "[date]";
    // Any other field goes, with the result Word showed for it.
}

void AddPicture(WordDocument& document, ParagraphState& state, PictureRef picture)
{
    // A drawing that only holds a text box has no picture id and stops here; its box is still read
    // by the caller. The floating flag is therefore set only by pictures that are kept.
    if (picture.relId.empty() || picture.width <= 0 || picture.height <= 0) return;
    if (picture.floating) document.hasFloatingPictures = true;
    state.paragraph.pictures.push_back(std::move(picture));
}

void ReadDrawing(WordDocument& document, const xml::Node& drawing, ParagraphState& state)
{
    PictureRef picture;
    // An "anchor" drawing floats over the page, while an "inline" one sits in the line of text.
    picture.floating = drawing.name == "anchor";
    if (const xml::Node* extent = Child(drawing, "extent")) {
        picture.width = Emu(Value(*extent, "cx"));
        picture.height = Emu(Value(*extent, "cy"));
    }
    if (const xml::Node* blip = drawing.Find("blip")) picture.relId = Value(*blip, "embed");
    AddPicture(document, state, std::move(picture));
    if (const xml::Node* box = drawing.Find("txbxContent")) ReadTextBox(document, *box, state.boxes);
}

void ReadShape(WordDocument& document, const xml::Node& shape, ParagraphState& state)
{
    std::string_view style = Value(shape, "style");
    PictureRef picture;
    // Older VML shapes keep their size in a CSS-like style string, not in elements of their own,
    // so a shape without width or height there gives 0 and its picture is dropped.
    picture.width = CssLength(style, "width:");
    picture.height = CssLength(style, "height:");
    if (const xml::Node* image = shape.Find("imagedata")) picture.relId = Value(*image, "id");
    picture.floating = style.size() >= 17 && style.find("position:absolute") != std::string_view::npos;
    AddPicture(document, state, std::move(picture));
    if (const xml::Node* box = shape.Find("txbxContent")) ReadTextBox(document, *box, state.boxes);
}

// Alternate content is read through its first Choice, or its first Fallback
// when it offers no Choice, never both.
void ReadAlternate(WordDocument& document, const xml::Node& alternate, ParagraphState& state)
{
    // Choice and Fallback hold the same content in two forms, so reading both would double its
    // text and pictures.
    const xml::Node* choice = Child(alternate, "Choice");
    if (!choice) choice = Child(alternate, "Fallback");
    if (choice) ReadContent(document, *choice, state);
}

void ReadRun(WordDocument& document, const xml::Node& run, ParagraphState& state)
{
    const xml::Node* rPr = Child(run, "rPr");
    const xml::Node* b = rPr ? Child(*rPr, "b") : nullptr;
    // The run's own setting wins over the style. A "b" element with no val reads as an empty
    // string, which IsOn takes as on, while val="0" turns off a bold style.
    const bool bold = b ? IsOn(Value(*b, "val")) : state.style.bold > 0;
    const xml::Node* sz = rPr ? Child(*rPr, "sz") : nullptr;
    // The run's size first, then the style's, then the document's default.
    const float size = sz ? HalfPoints(Value(*sz, "val")) : state.style.size > 0 ? state.style.size : document.defaultSize;

    Paragraph& p = state.paragraph;
    for (const xml::Node& child : run.children) {
        const std::string& name = child.name;
        // Field marks and instruction text are tested before the skipping of a shown result, so
        // the end mark is still seen while skipping. Everything else in that result goes, pictures
        // included.
        if (name == "fldChar") {
            std::string_view type = Value(child, "fldCharType");
            if (type == "begin") {
                state.field = 1;
                state.instruction.clear();
            } else if (type == "separate") {
                state.field = 2;
            } else if (type == "end") {
                // Must come before the instruction is cleared, as EndField reads it.
                EndField(document, state);
                state.field = 0;
                state.instruction.clear();
            }
        } else if (name == "instrText") {
            state.instruction += child.text;
        } else if (state.field == 2) {
            // The result Word last showed for a field is never read.
        } else if (name == "t") {
            p.text += child.text;
            // literal takes only what was typed, while text also takes the markup of fields.
            p.literal += child.text;
            // Runs of spaces alone don't count, so a plain space between two bold words doesn't
            // make the paragraph count as not bold.
            if (!Trim(child.text).empty()) {
                state.hasText = true;
                state.allBold = state.allBold && bold;
                state.largest = std::max(state.largest, size);
            }
        } else if (name == "tab" || name == "ptab") {
            p.text += "    ";
            p.literal += ' ';
        } else if (name == "br" || name == "cr") {
            // A page break is kept as a flag on the whole paragraph, not at its place in the text.
            if (Value(child, "type") == "page") p.pageBreakAfter = true;
            else p.text += '\n';
        } else if (name == "noBreakHyphen") {
            p.text += '-';
        } else if (name == "drawing" || name == "pict" || name == "object") {
            ReadContent(document, child, state);
        } else if (name == "AlternateContent") {
            ReadAlternate(document, child, state);
        }
    }
}

// A simple field has its whole instruction in one attribute, so it is settled at once. Unlike a
// complex field, one that isn't recognised keeps its shown result.
void ReadSimpleField(WordDocument& document, const xml::Node& field, ParagraphState& state)
{
    const std::string instruction = Trim(Value(field, "instr"));
    if (StartsNoCase(instruction, "mergefield"))
        AddMergeField(document, state.paragraph, state.hasText, MergeFieldName(instruction));
    else if (StartsNoCase(instruction, "page"))
        state.paragraph.text += "[pageno]";
    else
        ReadContent(document, field, state); // its shown result stays, as a simple DATE's date
}

// Walks down through any element it doesn't know, so text inside wrappers isn't lost. Runs,
// drawings and shapes found on the way add to the same state, in document order.
void ReadContent(WordDocument& document, const xml::Node& container, ParagraphState& state)
{
    Descent in(document);
    if (!in.Entered()) return;
    for (const xml::Node& child : container.children) {
        const std::string& name = child.name;
        // pPr was already taken by ReadProperties.
        if (name == "del" || name == "pPr" || name == "proofErr" || name == "bookmarkStart" || name == "bookmarkEnd" ||
            name == "imagedata") {
            continue; // deleted text; a picture's data is read through its shape
        } else if (name == "AlternateContent") {
            ReadAlternate(document, child, state);
        } else if (name == "fldSimple") {
            ReadSimpleField(document, child, state);
        } else if (name == "r") {
            ReadRun(document, child, state);
        } else if (name == "inline" || name == "anchor") {
            ReadDrawing(document, child, state);
        } else if (name == "shape" || name == "rect" || name == "roundrect") {
            ReadShape(document, child, state);
        } else if (name == "sdt") {
            document.hasContentControls = true;
            // Content controls can hold further controls, so each also counts against the nesting
            // limit that text boxes use; past it the control's content is left out.
            Descent control(document, true);
            if (control.Entered()) ReadContent(document, child, state);
        } else {
            ReadContent(document, child, state); // hyperlinks, smart tags, inserted text...
        }
    }
}

void ReadProperties(WordDocument& document, const xml::Node& p, ParagraphState& state)
{
    const xml::Node* pPr = Child(p, "pPr");
    if (!pPr) {
        state.style = document.ResolveStyle("Normal");
        return;
    }
    const xml::Node* pStyle = Child(*pPr, "pStyle");
    // A paragraph that names no style gets "Normal", as does one with no properties at all.
    state.style = document.ResolveStyle(pStyle ? std::string(Value(*pStyle, "val")) : "Normal");
    Paragraph& out = state.paragraph;
    // The style's alignment goes in first, so that the paragraph's own jc can replace it.
    if (state.style.align >= 0) out.align = state.style.align;
    if (const xml::Node* jc = Child(*pPr, "jc")) out.align = Alignment(Value(*jc, "val"));
    if (const xml::Node* ind = Child(*pPr, "ind")) out.indent = Twips(Value(*ind, Attribute(*ind, "left") ? "left" : "start"));
    // Only an attribute that is present changes a value; without "after" the document's default
    // set by ReadParagraph stays.
    if (const xml::Node* spacing = Child(*pPr, "spacing")) {
        if (Attribute(*spacing, "before")) out.spaceBefore = Twips(Value(*spacing, "before"));
        if (Attribute(*spacing, "after")) out.spaceAfter = Twips(Value(*spacing, "after"));
    }
    if (Child(*pPr, "pBdr")) out.border = true;
    if (const xml::Node* before = Child(*pPr, "pageBreakBefore")) out.pageBreakBefore = IsOn(Value(*before, "val"));
    // Section properties here mean the paragraph is the last of its section. The next section
    // starts on a new page unless its type is "continuous"; a missing type counts as a new page.
    if (const xml::Node* sectPr = Child(*pPr, "sectPr")) {
        const xml::Node* type = Child(*sectPr, "type");
        out.pageBreakAfter = !(type && Value(*type, "val") == "continuous");
    }
}

// Typed «…» spans are the template's placeholders, not its words.
void CleanLiteral(std::string& literal)
{
    constexpr std::string_view open = "\xC2\xAB", close = "\xC2\xBB";
    std::string out;
    size_t at = 0;
    while (at < literal.size()) {
        size_t o = literal.find(open, at), c = literal.find(close, at);
        // npos is the largest size_t, so the minimum is whichever mark was found, and npos only
        // when neither was. "Dear «Forename»," keeps "Dear " and then ",".
        size_t next = std::min(o, c);
        out.append(literal, at, next == std::string::npos ? std::string::npos : next - at);
        if (next == std::string::npos) break;
        if (next == c) { // a closing mark with no opening one
            at = c + close.size();
            continue;
        }
        size_t end = literal.find(close, o + open.size());
        // An opening mark that is never closed drops the rest of the text.
        if (end == std::string::npos) break;
        at = end + close.size();
    }
    literal = std::move(out);
}

} // namespace

// Finds the key, reads the number after it and scales by the two letters that follow, giving
// tenths of a millimetre: "width:72pt" is 72 * 254 / 72 = 254, and "width:96px" is 254 too. A
// missing key or number gives 0.
int CssLength(std::string_view style, std::string_view key)
{
    size_t at = style.find(key);
    if (at == std::string_view::npos) return 0;
    std::string_view rest = style.substr(at + key.size());
    size_t i = 0;
    if (i < rest.size() && (rest[i] == '-' || rest[i] == '+')) i++;
    while (i < rest.size() && ((rest[i] >= '0' && rest[i] <= '9') || rest[i] == '.')) i++;
    const double value = ReadDecimal(rest.substr(0, i));
    std::string_view unit = rest.substr(i, 2);
    double scale = 254.0 / 72; // points, or no unit
    if (unit == "in") scale = 254;
    else if (unit == "cm") scale = 100;
    else if (unit == "mm") scale = 10;
    else if (unit == "px") scale = 254.0 / 96;
    return RoundLength(value * scale);
}

void ReadParagraph(WordDocument& document, const xml::Node& p, std::vector<Block>& out)
{
    Descent in(document);
    if (!in.Entered()) return;
    ParagraphState state;
    // Set before the properties are read, so that the paragraph's own spacing can replace it.
    state.paragraph.spaceAfter = document.spaceAfter;
    // Must run before ReadContent: runs fall back on the style for bold and size, and the page
    // break flag is assigned here, which would wipe out one set by a break in a run.
    ReadProperties(document, p, state);
    Paragraph& paragraph = state.paragraph;
    paragraph.heading = state.style.heading;
    ReadContent(document, p, state);
    paragraph.bold = state.hasText && state.allBold;
    paragraph.size = state.largest > 0 ? state.largest : state.style.size > 0 ? state.style.size : document.defaultSize;
    // Done only now because Word may split a typed field over several runs, so its marks can be
    // found only in the joined text.
    ScanTypedFields(document, paragraph);
    CleanLiteral(paragraph.literal);
    // The first heading with visible text sets the document's heading size and font; a size of 0
    // means none has yet.
    if (paragraph.heading && document.headingSize == 0 && !Trim(paragraph.text).empty()) {
        document.headingSize = paragraph.size;
        document.headingFont = state.style.font;
    }
    Block block;
    block.paragraph = std::move(paragraph);
    out.push_back(std::move(block));
    // Text boxes follow as blocks of their own, after the paragraph they are anchored in.
    for (Paragraph& box : state.boxes) {
        Block b;
        b.paragraph = std::move(box);
        out.push_back(std::move(b));
    }
}

} // namespace qv::wordlayout
