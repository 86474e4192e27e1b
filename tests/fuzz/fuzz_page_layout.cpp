// Random page settings, an advanced section list and report texts laid out,
// as a layout from the school server or a shared file would be. Layout must
// finish with every number bounded, every region on a page that lists it and
// every item belonging to a region that exists; every page then draws at a
// small scale into a bitmap of the size it should have.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "layout/page_style.h"
#include "layout/parts.h"
#include "output/font_library.h"
#include "output/page_input.h"
#include "output/page_rasteriser.h"
#include "school/school_data.h"
#include "server/records.h"

namespace {

// The input's fields are separated by zero bytes: flags, settings, section
// list, then the reports' texts.
std::string_view Field(std::string_view& rest)
{
    size_t zero = rest.find('\0');
    std::string_view field = rest.substr(0, zero);
    rest.remove_prefix(zero == std::string_view::npos ? rest.size() : zero + 1);
    return field;
}

// Every picture a page names is a small one with clear corners.
struct AnyPicture : qv::render::ImageSource {
    qv::render::Image image{2, 2, {255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 0}};
    const qv::render::Image* ImageByName(const std::string&) const override { return &image; }
};

bool Sane(float v)
{
    return std::isfinite(v) && std::fabs(v) < 1e8f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One file for every face: the lookup of installed fonts isn't what is tested.
    static const std::string kFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
    static qv::render::FontLibrary fonts(qv::render::FontFiles{
        [](const std::string&, bool, bool) { return qv::platform::SystemFont{kFile, 0, true}; },
        [](bool) { return kFile; }});
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string_view flags = Field(rest);
    const uint8_t f = flags.empty() ? 0 : uint8_t(flags[0]);

    qv::page::Style style;
    style.Apply(Field(rest));
    std::vector<qv::page::Part> parts = qv::layout::LayoutParts(Field(rest), true, {{1, "English", ""}});
    std::vector<qv::Section> sections;
    while (!rest.empty()) {
        qv::Section section;
        section.text = Field(rest);
        sections.push_back(std::move(section));
    }

    qv::ReportPupil pupil;
    pupil.forename = "Thomas";
    pupil.surname = "Hill";
    qv::page::Input input;
    input.style = &style;
    input.parts = &parts;
    input.sections = f & 1 ? nullptr : &sections;
    input.breakPages = f & 2;
    input.editor = f & 4;
    input.landscape = f & 8;
    input.skipBlankSubjects = f & 16;
    input.context.pupil = &pupil;
    input.context.reportDate = "2026-03-07";
    const std::vector<int32_t> locked = {1};
    input.lockedSubjects = &locked;
    input.lockMode = (f >> 5) % 3;

    const qv::page::Document doc = qv::page::LayOutReport(input, fonts);
    if (doc.pages.size() > 10 * parts.size() + 10)
        std::abort();
    for (const qv::page::Page& page : doc.pages) {
        if (!Sane(page.height))
            std::abort();
        for (int32_t r : page.regions)
            if (r < 0 || size_t(r) >= doc.regions.size() || doc.regions[size_t(r)].page != page.index)
                std::abort();
        for (const qv::page::Item& item : page.items)
            if ((item.region != -1 && size_t(item.region) >= doc.regions.size()) || !Sane(item.x) || !Sane(item.y)
                || !Sane(item.w) || !Sane(item.h))
                std::abort();
    }
    for (const qv::page::Region& region : doc.regions)
        if (!Sane(region.y) || !Sane(region.height) || region.height < 0)
            std::abort();

    const AnyPicture pictures;
    qv::render::Bitmap bitmap;
    for (const qv::page::Page& page : doc.pages) {
        const bool drawn = qv::render::DrawPage(doc, page, 0.02f, fonts, &pictures, bitmap);
        if (drawn != (bitmap.width > 0)
            || bitmap.pixels.size() != size_t(bitmap.width) * size_t(bitmap.height) * 3)
            std::abort();
    }
    return 0;
}
