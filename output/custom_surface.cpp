/*
 * Draws a part whose text is a small list of drawing commands, one to a line: text, text boxes,
 * pictures, shapes and frames. DrawCustomSurface reads the lines into commands, then for each one
 * puts its arguments into the builder and calls the matching method of Surface. Those methods read
 * the arguments by number through the builder, so its current line must be set before each call.
 * Each element is added to the draw target, and its rectangle is reported to the builder under the
 * line it came from.
 */
#include "output/custom_surface.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"
#include "editor/markup_substitute.h"
#include "editor/styled_runs.h"
#include "layout/page_style.h"
#include "output/page_builder.h"
#include "output/page_texts.h"
#include "output/text_flow.h"
#include "school/school_data.h"

namespace qv::page {

namespace {

// A surface's numbers come from layout files and the school server: sizes
// and places are held to the lengths any other layout number may have, so
// nothing is measured, drawn or rasterised without bound.
constexpr float kMaxSurfacePoints = 1000; // as a style font may be

// One line of the part's text taken apart. The line number starts at 0 and counts blank and
// comment lines too, so it matches the text as written.
struct SurfaceCommand {
    int32_t line = 0;
    std::string word;      // the command, lower case
    std::string arguments; // before the ':'
    std::string words;     // after it
};

// Splits at the first blank and then at the first colon. "Text A:B:C" becomes the word "text",
// arguments "A" and words "B:C"; later colons stay in the words.
std::vector<SurfaceCommand> ReadCommands(std::string_view text)
{
    std::string unix;
    unix.reserve(text.size());
    // CR LF and a lone CR both become one LF, so line numbers come out the same for each kind of
    // line ending.
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '\r') {
            unix += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                i++;
        } else {
            unix += text[i];
        }
    }
    std::vector<SurfaceCommand> commands;
    int32_t line = 0;
    size_t start = 0;
    // Runs once even for empty text and once more after a final line break; such empty lines are
    // dropped below. Start passes the size after the last line, which ends the loop.
    while (start <= unix.size()) {
        size_t end = unix.find('\n', start);
        if (end == std::string::npos)
            end = unix.size();
        const std::string trimmed = Trim(std::string_view(unix).substr(start, end - start));
        // Lines starting with ';' are comments. They make no command but still raise the line
        // count.
        if (!trimmed.empty() && trimmed[0] != ';') {
            SurfaceCommand c;
            c.line = line;
            const size_t blank = trimmed.find_first_of(" \t");
            c.word = ToLower(trimmed.substr(0, blank));
            if (blank != std::string::npos) {
                const std::string rest = trimmed.substr(blank + 1);
                const size_t colon = rest.find(':');
                c.arguments = rest.substr(0, colon);
                if (colon != std::string::npos)
                    c.words = rest.substr(colon + 1);
            }
            commands.push_back(std::move(c));
        }
        line++;
        start = end + 1;
    }
    return commands;
}

// Cuts a number to the longest length allowed in either direction, so negative places remain
// possible.
float Length(int64_t n)
{
    return std::clamp(float(n), -kMaxLength, kMaxLength);
}

// Reads the arguments of the command being drawn.
struct Arguments {
    // Fields are counted from 1 and come from the command whose arguments DrawCustomSurface last
    // put into the builder, so one object serves all commands.
    const Builder& builder;

    std::string Field(int n) const { return builder.SurfaceField(n); }
    // Tells an argument left out from one given as 0, so that defaults apply just to the first.
    bool Given(int n) const { return !Field(n).empty(); }
    int64_t Int(int n) const { return ParseNumber(Field(n)); }
    // A length or place in page units.
    float Units(int n) const { return Length(Int(n)); }
    // Opaque when left out; a given value is held to a byte, so 300 becomes 255 and -5 becomes 0.
    uint8_t Alpha(int n) const { return Given(n) ? uint8_t(std::clamp<int64_t>(Int(n), 0, 255)) : 255; }
    // Takes three fields in a row, red, green and blue, starting at n.
    uint32_t Colour(int n) const { return Rgb(Int(n), Int(n + 1), Int(n + 2)); }
};

// Rounds down so that centring an odd size gives a whole number: half of 25 is 12.
float Half(float length)
{
    return std::floor(length / 2);
}

// The slot a text's font argument names, and whether the slot's colour is
// replaced by black.
int SurfaceFontSlot(std::string_view argument, bool& black)
{
    black = false;
    // Blanks and capitals are dropped, so "Custom 3" and "custom3" are the same name.
    std::string name;
    for (char c : argument)
        if (c != ' ' && c != '\t')
            name += char(std::tolower(static_cast<unsigned char>(c)));
    // The prefix is optional: "3" and "custom3" both give the third slot after kCustomFont. "0" or
    // "12" isn't a single digit from 1 to 9 and falls through to the plain custom font.
    std::string_view digit = name;
    if (digit.substr(0, 6) == "custom")
        digit.remove_prefix(6);
    if (digit.size() == 1 && digit[0] >= '1' && digit[0] <= '9')
        return kCustomFont + (digit[0] - '0');
    static const struct {
        const char* name;
        int slot;
    } kNamed[] = {
        {"report", kReportFont},     {"header", kHeaderFont},       {"footer", kFooterFont},
        {"pretext", kPreFont},       {"posttext", kPostFont},       {"command", kCommandFont},
        {"ruler", kRulerFont},       {"signature", kSignatureFont}, {"title", kTitleFont},
        {"subtitle", kSubtitleFont},
    };
    for (const auto& n : kNamed)
        if (name == n.name)
            return n.slot;
    // Names of the program's window fonts have no slot on a page, so they take the report font, in
    // black.
    for (const char* ui : {"main", "toolbar", "banner", "fixed", "requester", "requestersmall", "small", "large",
                           "larger"})
        if (name == ui) {
            black = true;
            return kReportFont;
        }
    // An empty or unknown name gets the general custom font, so the text is still drawn.
    return kCustomFont;
}

// Turns a style font into what the page measures with. The size is held to its bounds, then
// multiplied by 4, so 12 points become 48 page units. Decoration is a bit mask: 1 underlined, 2
// struck through.
FontRef MakeFont(Builder& builder, const StyleFont& f)
{
    FontRef font;
    font.font = builder.metrics.FontId(f.family, f.bold, f.italic);
    font.size = std::clamp(f.size, 0.0f, kMaxSurfacePoints) * 4;
    font.decoration = uint8_t((f.underline ? 1 : 0) | (f.strike ? 2 : 0));
    return font;
}

// "#rrggbb" as a style font's colour is read; fallback otherwise.
uint32_t ColourField(std::string_view text, uint32_t fallback)
{
    // Characters after the sixth digit are ignored, while a wrong digit among the six gives the
    // fallback for the whole colour.
    if (text.size() < 7 || text[0] != '#')
        return fallback;
    uint32_t value = 0;
    for (size_t i = 1; i <= 6; i++) {
        const int digit = HexDigitValue(text[i]);
        if (digit < 0)
            return fallback;
        // Each digit shifts the value by four bits, so "#ff8000" ends as 0xFF8000.
        value = value * 16 + uint32_t(digit);
    }
    return value;
}

// Draws the commands of one part. It holds references to the builder and target and owns neither,
// so it must not outlive the DrawCustomSurface call that made it.
struct Surface {
    Builder& builder;
    DrawTarget* target;
    MarkupContext context;
    int32_t gender = 2;
    Arguments args{builder};

    // True when the picture is known, with its own size put into w and h.
    bool Knows(const std::string& name, float& w, float& h) { return builder.metrics.PictureSize(name, w, h); }

    // Settles the name, then the size, then the place. A name that isn't known is replaced rather
    // than left out, except for a missing portrait or class photo outside the editor.
    void Picture(const SurfaceCommand& c)
    {
        const Input& input = builder.input;
        std::string name;
        float pw = 0, ph = 0;
        if (c.word == "image") {
            name = "image:" + ToLower(Trim(c.words));
        } else if (c.word == "logo") {
            name = "logo";
        } else if (c.word == "portrait") {
            name = "portrait";
            if (!Knows(name, pw, ph)) {
                if (!input.editor || !input.placeholders)
                    return;
                name = gender == 1 ? "female" : gender == 2 ? "malefemale" : "male";
            }
        } else {
            // The words "classphoto" and "formphoto" both end up here and use the same picture.
            name = "classphoto";
            if (!Knows(name, pw, ph)) {
                if (!input.editor || !input.placeholders)
                    return;
                name = "formlogo";
            }
        }
        // Last resorts: the demo picture, and if that isn't known either, a 256 x 256 square under
        // its name.
        if (!Knows(name, pw, ph)) {
            name = "demo";
            if (!Knows(name, pw, ph))
                pw = ph = 256;
        }
        pw = std::round(std::min(pw, kMaxLength));
        ph = std::round(std::min(ph, kMaxLength));
        // Sizes below 1 stop here, before the proportions below divide by them.
        if (pw < 1 || ph < 1)
            return;

        float w = pw, h = ph;
        // One size given keeps the proportions: a 400 x 200 picture with width 100 gets height 50.
        // With both given it is stretched to fit, and with neither it keeps its own size.
        if (args.Given(3)) {
            w = args.Units(3);
            h = args.Given(4) ? args.Units(4) : std::round(w / pw * ph);
        } else if (args.Given(4)) {
            h = args.Units(4);
            w = std::round(pw * h / ph);
        }
        w = std::min(w, kMaxLength);
        h = std::min(h, kMaxLength);
        float ox = 0, oy = 0;
        builder.metrics.PictureOffset(name, ox, oy);
        // A second check, since the arguments can bring in a zero or negative size.
        if (w < 1 || h < 1)
            return;
        // The first two arguments name the picture's centre; its own offset is added afterwards.
        const float x = builder.SurfaceX(args.Field(1)) - Half(w) + ox;
        const float y = args.Units(2) - Half(h) + oy;
        AddPicture(target, x, y, w, h, name);
        builder.AddSurfaceHitArea(c.line, c.word, x, y, w, h);
    }

    // Draws a border as a set of nested rectangles outside the given area, one for each unit of
    // thickness, optionally changing colour from ring to ring.
    void Frame(const SurfaceCommand& c)
    {
        const float x = builder.SurfaceX(args.Field(1)), y = args.Units(2);
        const float width = args.Given(3) ? args.Units(3) : float(builder.pageWidth) - 2 * x;
        const float height = args.Given(4) ? args.Units(4) : float(builder.pageHeight) - 2 * y;
        if (width < 1 || height < 1)
            return;
        const float left = x - Half(width), top = y - Half(height);
        builder.AddSurfaceHitArea(c.line, c.word, left, top, width, height);

        // A thickness in the arguments is held to the limit; left out, the style's border width is
        // used.
        const int64_t thickness = args.Given(5) ? std::clamp<int64_t>(args.Int(5), 0, kMaxFrame)
                                                : int64_t(builder.style.borderw);
        int64_t r = 0, g = 0, b = 0;
        // One colour argument is enough to set aside the style's border colour for all three
        // channels.
        if (args.Given(6) || args.Given(7) || args.Given(8)) {
            r = args.Int(6), g = args.Int(7), b = args.Int(8);
        } else {
            r = (builder.style.borderc >> 16) & 0xFF, g = (builder.style.borderc >> 8) & 0xFF;
            b = builder.style.borderc & 0xFF;
        }
        r = std::clamp<int64_t>(r, 0, 255), g = std::clamp<int64_t>(g, 0, 255), b = std::clamp<int64_t>(b, 0, 255);
        const int64_t dr = args.Int(9), dg = args.Int(10), db = args.Int(11);
        // Ring k lies k units outside the area, so it is 2k wider and higher. The colour step
        // comes after each ring: from red 0 with a step of 40 the rings get 0, 40, 80 and so on,
        // stopping at 255.
        for (int64_t k = 1; k <= thickness; k++) {
            const float f = float(k);
            AddRect(target, left - f, top - f, width + 2 * f, height + 2 * f, Rgb(r, g, b), 2, 255);
            if (dr || dg || db) {
                r = std::clamp<int64_t>(r + dr, 0, 255);
                g = std::clamp<int64_t>(g + dg, 0, 255);
                b = std::clamp<int64_t>(b + db, 0, 255);
            }
        }
    }

    // Draws a filled circle or box centred on its first two arguments, with an optional outline.
    void Shape(const SurfaceCommand& c)
    {
        const bool circle = c.word == "circle";
        const float x = builder.SurfaceX(args.Field(1)), y = args.Units(2);
        float width = 0, height = 0;
        if (circle) {
            // A circle's third argument is its radius. A negative one counts as 0, and the upper
            // bound keeps the diameter within the longest length.
            width = height = 2 * std::clamp(args.Units(3), 0.0f, kMaxLength / 2);
        } else {
            width = args.Units(3);
            // A box with one size is a square.
            height = args.Given(4) ? args.Units(4) : width;
        }
        // The fill colour starts at field 4 for a circle and 5 for a box; alpha, line width, line
        // colour and line alpha move along with it.
        const int shift = circle ? 0 : 1; // a box's arguments come one later
        // Reported before the size is tested, so a box without a size is passed on too.
        builder.AddSurfaceHitArea(c.line, c.word, x - width / 2, y - height / 2, width, height);

        const uint32_t fill = args.Colour(4 + shift);
        const uint8_t alpha = args.Alpha(7 + shift);
        const float line = float(std::clamp<int64_t>(args.Int(8 + shift), 0, kMaxFrame));
        const uint32_t lineColour = args.Colour(9 + shift);
        const uint8_t lineAlpha = args.Alpha(12 + shift);
        if (circle) {
            // The fill goes down first so that the outline lies on top. A line width below 1 means
            // no outline.
            AddCircle(target, x, y, width / 2, fill, 0, alpha, 0);
            if (line >= 1)
                AddCircle(target, x, y, width / 2, lineColour, line, lineAlpha, 0);
        } else if (width > 0 && height > 0) {
            AddRect(target, x - width / 2, y - height / 2, width, height, fill, 0, alpha);
            if (line >= 1)
                AddRect(target, x - width / 2, y - height / 2, width, height, lineColour, line, lineAlpha);
        }
    }

    // Grey marks read-only text in the editor; with editor off, as in output, colours stay as they
    // are.
    bool Greyed() const { return builder.input.editor && builder.input.readOnly; }

    // Draws lines of text without wrapping; '|' starts a new line. The arguments override the
    // slot's font one property at a time.
    void Text(const SurfaceCommand& c)
    {
        std::string words = markup::SubstituteFields(c.words, context, false);
        // After the fields are filled in, so a line break inside a field's value also starts a new
        // line here.
        std::replace(words.begin(), words.end(), '\r', '|');
        std::replace(words.begin(), words.end(), '\n', '|');

        bool black = false;
        const int slot = SurfaceFontSlot(args.Field(4), black);
        StyleFont f = builder.style.fonts[size_t(slot)];
        if (black)
            f.colour = 0;
        // Zero, a negative number or something that isn't a number keeps the slot's size.
        if (args.Given(5)) {
            const double points = std::strtod(args.Field(5).c_str(), nullptr);
            if (points > 0)
                f.size = float(std::min<double>(points, kMaxSurfacePoints));
        }
        // Given attributes replace all four settings: "b" makes the text bold and also turns off
        // italic, underline and strike-through.
        if (const std::string attributes = ToLower(args.Field(6)); !attributes.empty()) {
            auto has = [&](char a) { return attributes.find(a) != std::string::npos; };
            f.bold = has('b'), f.italic = has('i'), f.underline = has('u'), f.strike = has('s');
        }
        const FontRef font = MakeFont(builder, f);
        uint32_t colour = ColourField(args.Field(7), f.colour);
        if (Greyed())
            colour = Grey(colour);

        const float L = builder.LineHeight(font);
        const float x = builder.SurfaceX(args.Field(1));
        // The given height is the bottom of the first line. Left out, it is one line height, which
        // puts the first line at the top of the page.
        const float y0 = args.Given(2) ? args.Units(2) : L;
        const std::string justify = ToLower(args.Field(3));
        float boxLeft = 0, boxRight = 0, bottom = y0 - L;
        int k = 0;
        size_t start = 0;
        while (start <= words.size()) {
            size_t end = words.find('|', start);
            if (end == std::string::npos)
                end = words.size();
            std::string line = words.substr(start, end - start);
            start = end + 1;
            // With a line height of 50 and y0 200 the lines start at 150, 200 and 250. The count
            // goes up here, so k is 1 while the first line is handled.
            const float top = y0 - L + float(k++) * L;
            if (builder.input.translations)
                line = spelling::TranslateTitle(*builder.input.translations, line, builder.style.translate);
            const float w = builder.TextWidth(font, line);
            // The first argument is the text's middle for "c", its right end for "r" and its left
            // end otherwise, worked out for each line by its own width.
            const float left = justify == "c" ? x - w / 2 : justify == "r" ? x - w : x;
            if (!line.empty())
                builder.AddText(target, left, top, font, colour, line);
            boxLeft = k == 1 ? left : std::min(boxLeft, left);
            // A line counts as at least half a line height wide, so empty text still leaves an
            // area in the editor to point at.
            boxRight = k == 1 ? left + std::max(w, L / 2) : std::max(boxRight, left + std::max(w, L / 2));
            bottom = top + L;
        }
        builder.AddSurfaceHitArea(c.line, c.word, boxLeft, y0 - L, boxRight - boxLeft, bottom - (y0 - L));
    }

    // Draws wrapped text with markup in a box centred on the given point. Without a height, the
    // text is flowed once just to measure it and then again to draw it.
    void TextBox(const SurfaceCommand& c, Region& region)
    {
        const float width = std::clamp(args.Units(3), 50.0f, kMaxLength);
        const float x = builder.SurfaceX(args.Field(1));
        // Shifts the box to stay on the page. The inner max keeps the upper bound from going below
        // 0 when the box is wider than the page; such a box starts at the left edge.
        const float left = std::clamp(x - Half(width), 0.0f, std::max(0.0f, float(builder.pageWidth) - width));

        std::string text = c.words;
        // The reverse of Text: here '|' becomes a real line break for the markup parser.
        std::replace(text.begin(), text.end(), '|', '\n');
        const std::string justify = ToLower(args.Field(5));
        // Alignment is put in as markup, so it must come before the text is parsed.
        if (justify == "c")
            text = "[c]" + text;
        else if (justify == "r")
            text = "[r]" + text;
        markup::RunBuilder runs(context);
        runs.Parse(text);
        const std::vector<Piece> pieces = MakePieces(runs.runs);

        bool black = false;
        const int slot = SurfaceFontSlot(args.Field(6), black);
        uint32_t colour = black ? 0 : builder.style.fonts[size_t(slot)].colour;
        if (Greyed())
            colour = Grey(colour);
        const float L = builder.LineHeight(builder.FontForSlot(slot, 0, 0));

        const float given = args.Given(4) ? args.Units(4) : 0;
        float height = given;
        // The null target makes this a measuring run: the height it reaches becomes the box's
        // height, which is needed to centre the box before drawing.
        if (height <= 0) {
            FlowResult measured;
            FlowText(builder, measured, region, pieces, 0, L, left, left + width, slot, colour, 0xFFFFFF, true, false,
                     0, nullptr);
            height = std::min(measured.y, kMaxLength);
        }
        const float top = args.Given(2) ? args.Units(2) - Half(height) : 0;
        // The same flow moved down by top. A lower limit is passed when a height was given;
        // otherwise 0, as in the measuring run.
        FlowResult drawn;
        FlowText(builder, drawn, region, pieces, 0, top + L, left, left + width, slot, colour, 0xFFFFFF, true, false,
                 given > 0 ? top + given : 0, target);
        builder.AddSurfaceHitArea(c.line, c.word, left, top, width, height);
    }
};

} // namespace

// Draws the part behind one region, using its text as commands. Without a target, with an index
// out of range or with no part it returns before touching the builder.
void DrawCustomSurface(Builder& builder, int index, DrawTarget* target)
{
    if (!target || index < 0 || size_t(index) >= builder.regions.size())
        return;
    const Part* part = builder.PartOf(builder.regions[size_t(index)]);
    if (!part)
        return;
    const std::vector<SurfaceCommand> commands = ReadCommands(part->text);

    Surface surface{builder, target, builder.ContextOf(builder.regions[size_t(index)]), 2, {builder}};
    if (surface.context.pupil)
        surface.gender = surface.context.pupil->gender;
    // Builder state that holds while the commands are drawn; it is put back after the loop.
    builder.surfaceRegion = index;
    // From the last line up, so the first line's element lies on top.
    for (auto c = commands.rbegin(); c != commands.rend(); ++c) {
        // Must be set before the call, since Surface reads its arguments through the builder. A
        // command with an unknown word matches no branch and draws nothing.
        builder.surfaceLine = c->arguments;
        if (c->word == "text")
            surface.Text(*c);
        else if (c->word == "textbox")
            surface.TextBox(*c, builder.regions[size_t(index)]);
        else if (c->word == "logo" || c->word == "portrait" || c->word == "classphoto" || c->word == "formphoto"
                 || c->word == "image")
            surface.Picture(*c);
        else if (c->word == "box" || c->word == "circle")
            surface.Shape(*c);
        else if (c->word == "frame")
            surface.Frame(*c);
    }
    // Later work with this builder must not find the last command's region or arguments still set.
    builder.surfaceRegion = -1;
    builder.surfaceLine.clear();
}

} // namespace qv::page
