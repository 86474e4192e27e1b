#include "output/editor_marks.h"

#include <algorithm>
#include <cmath>

#include "layout/page_style.h"
#include "layout/parts.h"
#include "output/page_builder.h"
#include "school/school_data.h"

namespace qv::page {

namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr float kOutline = 3;

bool FrameKind(int32_t kind)
{
    return kind == kHeader || kind == kFooter || kind == kPageGap;
}

FontRef MarkFont(Builder& builder)
{
    return FontRef{builder.metrics.FontId("Arial", false, false), kMarkTextSize, 0};
}

void FilledAndOutlined(DrawTarget* target, float x, float y, float w, float h, uint32_t colour)
{
    AddRect(target, x, y, w, h, colour, 0, 255);
    AddRect(target, x, y, w, h, kBlack, kOutline, 255);
}

// Outside columns, or in the last column of its group: the controls go by
// the paper's right-hand edge rather than in the gap after the column.
bool RightOfPaper(const Region& region)
{
    return region.columnGroup < 0 || region.lastColumn;
}

bool FirstColumn(const Region& region)
{
    return region.columnGroup < 0 || region.column == 0;
}

uint32_t StateColour(const Builder& builder, const Region& region)
{
    const Section* section = builder.SectionOf(region);
    if (!section)
        return kMarkRed;
    if (section->state == SectionState::Finished)
        return kMarkGreen;
    const Part* part = builder.PartOf(region);
    if (section->text.empty() || (part && section->text == part->text))
        return kMarkRed; // nothing written, or the layout's sample untouched
    return kMarkAmber;
}

void BadgeLook(const Builder& builder, const Section* section, std::string& text, uint32_t& colour)
{
    static const char* const kWords[] = {"BELOW", "AT", "ABOVE"};
    static const uint32_t kStrong[] = {0xF22121, 0xFEAA00, 0x74AA01};
    static const uint32_t kPale[] = {kMarkRed, kMarkAmber, kMarkGreen};
    text.clear();
    colour = kWhite;
    if (!section)
        return;
    const int a = int(section->assessment);
    if (a >= 0 && a <= 2) {
        text = kWords[a];
        colour = builder.style.assessment == 1 ? kStrong[a] : kPale[a];
    }
    if (!section->result.empty())
        text = section->result;
}

} // namespace

void DrawVerticalText(Builder& builder, DrawTarget* target, float x, float top, float height, std::string_view text)
{
    const FontRef font = MarkFont(builder);
    const float step = builder.metrics.Ascent(font.font) * kMarkTextSize;
    if (!(step > 0))
        return;
    float y = std::max(6.0f, (height - 4 - float(text.size()) * step) / 2);
    for (char c : text) {
        if (y + step > height)
            break;
        const std::string_view one(&c, 1);
        builder.AddText(target, x - builder.TextWidth(font, one) / 2, top + y, font, kBlack, one);
        y += step;
    }
}

void DrawStateBar(Builder& builder, int index, DrawTarget* target)
{
    Region& region = builder.regions[size_t(index)];
    const uint32_t colour = StateColour(builder, region);
    float x = 1;
    if (!FirstColumn(region))
        x = region.x0 - 33;
    else if (builder.input.outsideControls)
        x = -29;
    const float h = region.height - 4;

    const Part* part = builder.PartOf(region);
    if (part && (part->minWords > 0 || part->maxWords > 0)) {
        uint32_t words = kMarkGreen;
        if (region.words < part->minWords)
            words = kMarkAmber;
        else if (part->maxWords != 0 && region.words >= part->maxWords)
            words = kMarkRed;
        const float upper = h * 0.505f;
        AddRect(target, x, 2, kBarWidth, upper, colour, 0, 255);
        AddRect(target, x, 2 + upper, kBarWidth, h - upper, words, 0, 255);
    } else {
        AddRect(target, x, 2, kBarWidth, h, colour, 0, 255);
    }
    AddRect(target, x, 2, kBarWidth, h, kBlack, kOutline, 255);
    region.stateBar = {x, region.y + 2, kBarWidth, h};

    if (builder.input.wordCounts && region.kind == kReport && region.words > 0)
        DrawVerticalText(builder, target, x + kBarWidth / 2, 2, h, std::to_string(region.words));
}

void DrawEditorMarks(Builder& builder, int index, DrawTarget* target)
{
    if (!target)
        return;
    const Region& region = builder.regions[size_t(index)];
    const float W = float(builder.pageWidth);
    if (!FrameKind(region.kind) && region.overflowY >= 0) {
        // What lies past the bottom margin, so the teacher sees what won't fit.
        const float x0 = region.columnGroup < 0 ? 0 : region.x0;
        const float x1 = region.columnGroup < 0 ? W : region.x1;
        AddRect(target, x0, region.overflowY, x1 - x0, region.height - region.overflowY, kOverflowBand, 0, 255);
    }
    if (region.automatic) {
        for (float x : {0.0f, W - kBarWidth}) {
            AddRect(target, x, 0, kBarWidth, region.height, kAutomaticMark, 0, 255);
            AddRect(target, x, 0, kBarWidth, region.height, kBlack, 2, 255);
        }
        return;
    }
    if (region.kind == kReport || region.kind == kGrid)
        DrawStateBar(builder, index, target);
}

void PlaceButtons(Builder& builder, int index, DrawTarget* target,
                  const std::vector<std::pair<std::string, Rect*>>& buttons, bool left)
{
    const Region& region = builder.regions[size_t(index)];
    const int n = int(buttons.size());
    if (n == 0)
        return;
    const float s = std::min(region.lineHeight > 0 ? region.lineHeight : 24.0f, 40.0f);
    const float H = std::max(region.height - 4, s);
    int per = std::clamp(int(std::floor((H + 2) / (s + 2))), 1, n);
    const int columns = (n + per - 1) / per;
    per = (n + columns - 1) / columns;
    const float fit = (H - float(2 * per - 2)) / float(per);
    const float size = fit > 40 ? 40 : std::max(s, fit);
    const float W = float(builder.pageWidth);
    for (int i = 0; i < n; i++) {
        const int column = i / per, row = i % per;
        const int k = std::min(per, n - column * per); // buttons in this column
        const float x = left ? -33 - float(column + 1) * size - 4 * float(column) : W + 33 + float(column) * (size + 4);
        const float y = (region.height - (float(k) * size + float(2 * k - 2))) / 2 + float(row) * (size + 2);
        AddPicture(target, x, y, size, size, buttons[size_t(i)].first);
        *buttons[size_t(i)].second = {x, region.y + y, size, size};
    }
}

void DrawMarginControls(Builder& builder, int index, DrawTarget* target)
{
    if (!target)
        return;
    Region& region = builder.regions[size_t(index)];
    const Style& style = builder.style;
    const Input& input = builder.input;
    const float W = float(builder.pageWidth);
    const bool right = RightOfPaper(region);
    const bool outside = input.outsideControls;
    const bool assessing = style.assessment != 0 || input.assessments;

    if (region.kind == kReport && assessing) {
        std::string text;
        uint32_t colour = kWhite;
        BadgeLook(builder, builder.SectionOf(region), text, colour);
        const FontRef font = MarkFont(builder);
        const float width = builder.TextWidth(font, "  " + text + "  ");
        if (right && !outside && style.assessment != 0 && width <= float(style.right)) {
            const float x = W - width - 1;
            FilledAndOutlined(target, x, 2, width, 25, colour);
            const float ascent = builder.metrics.Ascent(font.font) * kMarkTextSize;
            if (!text.empty())
                builder.AddText(target, x, 2 + (25 - ascent) / 2, font, kBlack, "  " + text);
            region.badge = {x, region.y + 2, width, 25};
        } else {
            const float x = !right ? region.x1 + 8 : outside ? W + 4 : W - 26;
            const float h = region.height - 4;
            FilledAndOutlined(target, x, 2, kBarWidth, h, colour);
            DrawVerticalText(builder, target, x + kBarWidth / 2, 2, h, text);
            region.badge = {x, region.y + 2, kBarWidth, h};
        }
        if (style.assessment != 0 && !outside)
            return;
    }

    if (outside) {
        if (region.kind == kReport && FirstColumn(region))
            PlaceButtons(builder, index, target,
                         {{"larger", &region.largerButton}, {"smaller", &region.smallerButton}}, true);
        if (right) {
            std::vector<std::pair<std::string, Rect*>> buttons;
            if (region.kind == kReport && input.aiButton)
                buttons.push_back({"ai", &region.aiButton});
            buttons.push_back({"copy", &region.copyButton});
            PlaceButtons(builder, index, target, buttons, false);
        }
        return;
    }
    float x = !right ? region.x1 + 8 : W - 29;
    if (style.assessment != 0 || input.assessments)
        x -= 31;
    const float y = (region.height - 25) / 2;
    AddPicture(target, x, y, 25, 25, "copy");
    region.copyButton = {x, region.y + y, 25, 25};
}

} // namespace qv::page
