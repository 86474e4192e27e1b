// The builder's texts: region pieces, fonts, and the small text rules of
// page numbers, font elements, grades and custom surfaces.
#include "output/page_builder.h"

#include <algorithm>
#include <cmath>

#include "core/text.h"
#include "editor/markup_substitute.h"
#include "layout/parts.h"
#include "output/page_texts.h"
#include "school/school_data.h"

namespace qv::page {

// Parses marked-up text into runs and turns those into pieces. The result is const because several
// regions may hold the same list. words may be null when no count is wanted.
Builder::PieceList Builder::ParsePieces(const std::string& text, const MarkupContext& context, int32_t* words)
{
    markup::RunBuilder runs(context);
    runs.Parse(text);
    if (words)
        *words = markup::CountWords(runs.runs);
    return std::make_shared<const std::vector<Piece>>(MakePieces(runs.runs));
}

// Header and footer text depends on the page, so it is parsed afresh and never stored in the slot.
// Other kinds fill their slot on first use, and a later change to the text does not show until
// that slot is emptied. Reports read their section's text and fall back to the part's when they
// have none.
Builder::PieceList Builder::Pieces(int index)
{
    const Region& region = regions[size_t(index)];
    if (region.kind == kHeader || region.kind == kFooter) {
        const std::string& text = region.kind == kHeader ? PageHeaderText(style, region.page)
                                                         : PageFooterText(style, region.page);
        return ParsePieces(text, input.context, nullptr);
    }
    if (pieces[size_t(index)])
        return pieces[size_t(index)];

    const Part* part = PartOf(region);
    const Section* section = SectionOf(region);
    std::string text;
    if ((region.kind == kReport || region.kind == kReportSlice) && section)
        text = section->text;
    else if (part)
        text = part->text;
    if (region.kind == kTitle || region.kind == kSubTitle) {
        // The leading mark goes before translation, so that the lookup gets the bare title.
        if (!text.empty() && text[0] == '!')
            text.erase(0, 1);
        if (input.translations)
            text = spelling::TranslateTitle(*input.translations, text, style.translate);
    }
    pieces[size_t(index)] = ParsePieces(text, ContextOf(region), nullptr);
    return pieces[size_t(index)];
}

FontRef Builder::FontForSlot(int slot, uint8_t extra, float scaler)
{
    slot = std::clamp(slot, 0, int(kFontSlots) - 1);
    if (slot > kPostFont)
        extra = 0; // markup styles don't reach titles, grids, commands or custom fonts
    const StyleFont& f = style.fonts[size_t(slot)];
    const bool bold = f.bold || (extra & markup::kBold);
    const bool italic = f.italic || (extra & markup::kItalic);
    // The four entries per slot are plain, bold, italic and bold italic, at 0 to 3. An entry of -2
    // has not been looked up yet; any other value is reused.
    int32_t& id = fontIds_[size_t(slot)][(bold ? 1 : 0) + (italic ? 2 : 0)];
    if (id == -2)
        id = metrics.FontId(f.family, bold, italic);
    FontRef font;
    font.font = id;
    // A style size of 10 gives 40 page units; a scaler of 100 makes that 42 and one of -100 makes
    // it 38.
    font.size = f.size * 4 + scaler / 50;
    font.decoration = uint8_t(((f.underline || (extra & markup::kUnderline)) ? 1 : 0)
                              | ((f.strike || (extra & markup::kStrike)) ? 2 : 0));
    return font;
}

float Builder::LineHeight(const FontRef& font)
{
    return metrics.LineHeight(font.font) * font.size;
}

float Builder::TextWidth(const FontRef& font, std::string_view text)
{
    // Rounding comes after scaling: a unit width of 0.512 at size 42 is 21.504 and becomes 22.
    return std::round(metrics.TextWidth(font.font, text) * font.size);
}

void Builder::AddText(DrawTarget* target, float x, float y, const FontRef& font, uint32_t colour,
                      std::string_view text)
{
    if (!target || !target->items)
        return;
    Item item = MakeItem(kText, x, y, TextWidth(font, text), LineHeight(font), colour);
    item.font = font.font;
    item.size = font.size;
    item.decoration = font.decoration;
    item.text.assign(text);
    AddItem(target, std::move(item));
}

// Page index 2 with style.start 1 gives 3, or 4 for the next-page element. A plain page number is
// blank below zero, and at zero unless page0 is set. Argument field 2 is a prefix, 3 the number
// form and 4 the letter case, which changes the number but not the prefix.
std::string Builder::PageNumberText(const Piece& piece, int32_t page) const
{
    const int64_t n = int64_t(page) + style.start + (piece.element == markup::kPageNumberNext ? 1 : 0);
    if (piece.element == markup::kPageNumber && (n < 0 || (n == 0 && !style.page0)))
        return {};
    const std::string form = ToLower(Trim(SplitField(piece.argument, 3, ',')));
    std::string number = form == "roman" ? RomanNumeral(n) : std::to_string(n);
    const std::string letters = ToLower(Trim(SplitField(piece.argument, 4, ',')));
    if (letters == "upper") {
        for (char& c : number)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
    } else if (letters == "lower") {
        number = ToLower(number);
    }
    return SplitField(piece.argument, 2, ',') + number;
}

// Names are compared as given, so case matters. "3" and "custom3" both choose kCustomFont + 3. The
// interface names take the report font in black, and an unknown name takes the report font with
// its own colour.
void Builder::FontForName(std::string_view name, int& slot, uint32_t& colour) const
{
    auto take = [&](int s) {
        slot = s;
        colour = style.fonts[size_t(s)].colour;
    };
    auto digit = [](std::string_view t) { return t.size() == 1 && t[0] >= '1' && t[0] <= '9' ? t[0] - '0' : 0; };

    if (name.empty() || name == "report") return take(kReportFont);
    if (name == "0") return take(kCustomFont);
    if (int d = digit(name)) return take(kCustomFont + d);
    if (name.size() == 7 && name.substr(0, 6) == "custom")
        if (int d = digit(name.substr(6)))
            return take(kCustomFont + d);
    if (name == "header") {
        slot = kHeaderFont; // keeps the colour of the text before it
        return;
    }
    if (name == "footer") return take(kFooterFont);
    if (name == "pretext") return take(kPreFont);
    if (name == "posttext") return take(kPostFont);
    if (name == "command") return take(kCommandFont);
    if (name == "ruler") return take(kRulerFont);
    if (name == "title") return take(kTitleFont);
    if (name == "subtitle") return take(kSubtitleFont);
    for (const char* ui : {"main", "toolbar", "banner", "requester", "requestersmall", "small", "large", "larger",
                           "fixed"})
        if (name == ui) {
            slot = kReportFont;
            colour = 0;
            return;
        }
    take(kReportFont);
}

std::string Builder::SectionGrade(const Region& region) const
{
    if (const Section* section = SectionOf(region))
        return section->grade;
    const Part* part = PartOf(region);
    if (!part || !input.sections)
        return {};
    // count numbers the Report and Grid parts as sections are numbered, so it goes up even for
    // other subjects. With a Report of subject 0 before a Grid of subject 1, a region of subject 1
    // gets section 1's grade.
    size_t count = 0;
    for (const Part& other : *input.parts) {
        if (other.kind != kReport && other.kind != kGrid)
            continue;
        if (other.subject == part->subject && count < input.sections->size())
            return (*input.sections)[count].grade;
        count++;
    }
    return {};
}

std::string Builder::GradesLine(std::string_view argument, std::string_view grade) const
{
    std::string line;
    // The scale's position picks the fields, so a scale that is switched off still uses up its
    // place. Scale 0 reads grade field 1 and argument field 2; the argument fills in for an empty
    // grade, and "!" there suppresses the scale.
    for (size_t c = 0; c < style.grades.size(); c++) {
        const GradeScale& scale = style.grades[c];
        if (!scale.on || Trim(scale.values).empty())
            continue;
        std::string value = SplitField(grade, int(c) + 1, ',');
        const std::string given = Trim(SplitField(argument, int(c) + 2, ','));
        if (value.empty())
            value = given;
        if (value.empty() || given == "!")
            continue;
        if (!Trim(scale.name).empty() && scale.name[0] != ';')
            line += scale.name + ":";
        const size_t dollar = scale.values.find('$');
        // A "$" marks where the value goes: "$/20" with 15 prints "15/20". Without one the values
        // are a list counted from 0, so "A,B,C" with 1 prints "B". The range check comes before
        // the cast to int.
        if (dollar != std::string::npos) {
            line += scale.values.substr(0, dollar) + value + scale.values.substr(dollar + 1);
        } else {
            const int64_t choice = ParseNumber(value) + 1;
            const std::string text = choice >= 1 && choice <= 100000 ? SplitField(scale.values, int(choice), ',')
                                                                     : std::string();
            line += markup::SubstituteFields(text, input.context, false);
        }
        line += "   ";
    }
    return Trim(line);
}

std::string Builder::SurfaceField(int n) const
{
    return Trim(SplitField(surfaceLine, n, ','));
}

// Inside a column group a number is shifted with the column: with style.left 200 and x0 1100, 250
// becomes 1150. Elsewhere it is the page position itself. Without a valid surfaceRegion the answer
// is 0.
float Builder::SurfaceX(std::string_view field) const
{
    if (surfaceRegion < 0 || size_t(surfaceRegion) >= regions.size())
        return 0;
    const Region& region = regions[size_t(surfaceRegion)];
    const bool relative = region.columnGroup >= 0;
    const std::string f = ToLower(Trim(field));
    if (f.empty() || f == "l")
        return region.x0;
    if (f == "r")
        return region.x1;
    if (f == "c")
        return relative ? (region.x0 + region.x1) / 2 : float(pageWidth) / 2;
    const float n = float(ParseNumber(f));
    return relative ? region.x0 + n - float(style.left) : n;
}

// y counts from the region's top and is moved onto the page here, so region.y must already be set;
// x is a page position already.
void Builder::AddSurfaceHitArea(int32_t line, const std::string& command, float x, float y, float w, float h)
{
    if (!input.hitAreas || w <= 0 || h <= 0 || surfaceRegion < 0 || size_t(surfaceRegion) >= regions.size())
        return;
    Region& region = regions[size_t(surfaceRegion)];
    region.hitAreas.push_back({x, y + region.y, w, h, line, command});
}

} // namespace qv::page
