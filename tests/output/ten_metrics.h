// Metrics whose numbers are easy to reckon with: ten page units a byte and
// lines 50 high at the report font's size (40), the face "Big" twice as
// tall, and pictures of the sizes a test stores; and a report laid out
// with them.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "layout/page_style.h"
#include "layout/parts.h"
#include "output/page_input.h"
#include "output/page_metrics.h"
#include "school/school_data.h"

namespace qv::test {

class TenMetrics : public page::Metrics {
public:
    struct Box {
        float w = 0, h = 0;
    };
    std::map<std::string, Box> pictures;
    std::map<std::string, Box> offsets;

    int FontId(const std::string& face, bool, bool) override { return face == "Big" ? 1 : 0; }
    float TextWidth(int, std::string_view text) override { return 0.25f * float(text.size()); }
    float LineHeight(int font) override { return font == 1 ? 2.5f : 1.25f; }
    float Ascent(int) override { return 1; }
    bool PictureSize(const std::string& name, float& w, float& h) override
    {
        auto it = pictures.find(name);
        if (it == pictures.end())
            return false;
        w = it->second.w;
        h = it->second.h;
        return true;
    }
    void PictureOffset(const std::string& name, float& x, float& y) override
    {
        auto it = offsets.find(name);
        x = it == offsets.end() ? 0 : it->second.w;
        y = it == offsets.end() ? 0 : it->second.h;
    }
    void FontAdded(int) override {}
};

// A report laid out with those metrics, as the editor shows it unless told.
struct TenCase {
    page::Style style;
    std::vector<page::Part> parts;
    std::vector<Section> sections;
    TenMetrics metrics;
    bool editor = true;
    bool outside = false;
    bool aiButton = true;

    page::Document LayOut()
    {
        page::Input input;
        input.style = &style;
        input.parts = &parts;
        input.sections = &sections;
        input.editor = editor;
        input.outsideControls = outside;
        input.aiButton = aiButton;
        return page::LayOutReport(input, metrics);
    }
};

} // namespace qv::test
