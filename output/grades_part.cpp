/*
 * Lays out the grades of one region, either flowing along lines or as a column of names beside a
 * column of values. The scales are chosen first, then one box width is measured for all of them,
 * and then each scale is placed in turn. The height returned doesn't depend on whether there is a
 * target, so measuring and drawing agree. Drawing may also record the clickable areas in the
 * region.
 */
#include "output/grades_part.h"

#include <algorithm>
#include <vector>

#include "core/text.h"
#include "editor/markup_substitute.h"
#include "layout/grades.h"
#include "layout/page_style.h"
#include "output/page_builder.h"
#include "output/page_texts.h"

namespace qv::page {

namespace {

constexpr float kPad = 12;
constexpr uint32_t kOutline = 0x404040;
constexpr const char* kNoGrades = "No grades: the school's grades are set in School details.";

// What the rows of one layout call share. It holds references to the builder and the region, so it
// must not outlive that call.
struct GradesBlock {
    Builder& builder;
    Region& region;
    DrawTarget* target;
    MarkupContext context;
    std::string grade; // the section's comma list, one value a scale
    FontRef value, name;
    float lh = 0;
    uint32_t colour = 0;
    bool clicks = false;

    bool EditorMarks() const { return target && builder.input.editor && !region.shaded; }

    std::string Expand(std::string_view text) const { return markup::SubstituteFields(text, context, false); }

    std::string ValueText(int scale) const
    {
        return Expand(GradeText(builder.style.grades[size_t(scale)], CommaField(grade, scale)));
    }

    void DrawValue(int scale, float x, float y, float w)
    {
        const std::string text = ValueText(scale);
        if (EditorMarks())
            AddRect(target, x, y - 4, w, lh + 8, kOutline, 2, 255);
        if (!text.empty())
            builder.AddText(target, x + kPad, y, value, colour, text);
        else if (EditorMarks())
            builder.AddText(target, x + kPad, y, value, kOutline, "-");
        if (clicks)
            region.choiceAreas.push_back({x, y + region.y - 4, w, lh + 8, scale});
    }
};

} // namespace

std::string GradeScaleTitle(const Builder& builder, int scale)
{
    if (scale < 0 || size_t(scale) >= builder.style.grades.size())
        return {};
    const std::string& name = builder.style.grades[size_t(scale)].name;
    // The Trim test comes first, so name[0] is never read from an empty name. A leading semicolon
    // hides the title, but the scale's value is still laid out.
    if (Trim(name).empty() || name[0] == ';')
        return {};
    return name;
}

float LayOutGrades(Builder& builder, int index, float left, float right, DrawTarget* target)
{
    Region& region = builder.regions[size_t(index)];
    const Part* part = builder.PartOf(region);
    if (!part)
        return 0;
    const Input& input = builder.input;
    const std::vector<int32_t> scales = SelectGradeScales(builder.style.grades, part->text);

    GradesBlock block{builder, region, target, builder.ContextOf(region), builder.SectionGrade(region), {}, {}};
    block.clicks = target && (input.editor || input.hitAreas) && !region.shaded;
    // Cleared so that drawing again doesn't pile up duplicates. A pass that records no clicks
    // leaves the earlier areas alone.
    if (block.clicks)
        region.choiceAreas.clear();
    const StyleFont& f = builder.style.fonts[kGradesFont];
    block.colour = input.readOnly && input.editor ? Grey(f.colour) : f.colour;
    block.value.font = builder.metrics.FontId(f.family, f.bold, f.italic);
    block.value.size = f.size * 4;
    block.value.decoration = uint8_t((f.underline ? 1 : 0) | (f.strike ? 2 : 0));
    // Copied before the font is replaced, so names share the values' size and decoration but are
    // always bold.
    block.name = block.value;
    block.name.font = builder.metrics.FontId(f.family, true, f.italic);
    block.lh = builder.LineHeight(block.value);
    const float lh = block.lh;

    if (scales.empty()) {
        // Only the editor shows the hint, but its height is kept in all output so that the layout
        // stays the same.
        if (target && input.editor)
            builder.AddText(target, left + kPad, kPad, block.value, kOutline, kNoGrades);
        return lh + 2 * kPad;
    }

    // Every box as wide as the widest value any chosen scale can show.
    float vw = builder.TextWidth(block.value, "Satisfactory");
    for (int32_t s : scales) {
        // The current value is measured as well as the choices, since it need not be one of them.
        vw = std::max(vw, builder.TextWidth(block.value, block.ValueText(s)));
        for (const std::string& choice : GradeChoices(builder.style.grades[size_t(s)]))
            vw = std::max(vw, builder.TextWidth(block.value, block.Expand(choice)));
    }
    const float bw = vw + 2 * kPad;

    if (part->laidOut == 1) {
        float x = left + kPad, y = kPad;
        const float edge = right - kPad;
        for (int32_t s : scales) {
            const std::string title = GradeScaleTitle(builder, s);
            const std::string label = title.empty() ? title : title + ":";
            const float lw = builder.TextWidth(block.name, label) + 10;
            // The first item of a line never wraps, so one too wide for the region can't leave an
            // empty line. With left 0, right 400, lw 60 and bw 120, the second item starts at 222
            // and would end at 402, past the edge of 388, so it moves down.
            if (x > left + kPad && x + lw + bw > edge) {
                x = left + kPad;
                y += lh + 16;
            }
            if (!label.empty())
                builder.AddText(target, x, y, block.name, block.colour, label);
            block.DrawValue(s, x + lw, y, bw);
            x += lw + bw + 30;
        }
        return y + lh + 16;
    }

    float nw = 0;
    for (int32_t s : scales)
        nw = std::max(nw, builder.TextWidth(block.name, GradeScaleTitle(builder, s)));
    // Values start 30 past the widest name, but are pulled left when the box would cross the right
    // edge, though never past the left padding. With left 0, right 400, bw 120 and nw 300, that is
    // 268 instead of 342.
    const float vx = std::min(std::max(right - kPad - bw, left + kPad), left + kPad + nw + 30);
    // Narrows the box in a region too small for it: with left 0, right 100 and bw 120, vx is 12
    // and w is 76.
    const float w = std::min(right - kPad - vx, bw);
    float y = kPad;
    for (int32_t s : scales) {
        const std::string title = GradeScaleTitle(builder, s);
        if (!title.empty())
            builder.AddText(target, left + kPad, y, block.name, block.colour, title);
        block.DrawValue(s, vx, y, w);
        y += lh + 16;
    }
    // Three scales with lh 40 return 12 + 3 * 56 = 180, so the space after the last row is
    // included, as in the flowing layout.
    return y;
}

} // namespace qv::page
