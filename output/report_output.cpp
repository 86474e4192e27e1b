/*
 * Turns one pupil of an output request into a laid-out document, a drawn page or a file name.
 * Drawing a page goes in a fixed order: picture sizes are registered with a font library, the
 * report is laid out with that same library, and the rasteriser then draws it, asking Icons for
 * pictures by name. Registration and drawing both take their pixels from the request's pictures,
 * so what was measured is what gets drawn. A pupil is an index into the view throughout, checked
 * before the pupil's record is read.
 */
#include "output/report_output.h"

#include "core/file_names.h"
#include "core/fnv1a.h"
#include "core/text.h"
#include "editor/markup_context.h"
#include "editor/markup_substitute.h"
#include "maintenance/icons.h"
#include "output/page_input.h"

namespace qv {

namespace {

// The pointer goes into view.pupils, so it lasts only while that vector is unchanged; -1 or an
// index past the end gives null.
const ReportPupil* PupilAt(const ReportSetView& view, int pupil)
{
    return pupil >= 0 && pupil < int(view.pupils.size()) ? &view.pupils[size_t(pupil)] : nullptr;
}

// The lookup holds the request by reference and mustn't outlive it. An id with a null entry counts
// as missing, just as an absent id does.
PictureLookup RequestPictures(const OutputRequest& request)
{
    return [&request](int32_t id) -> const render::Image* {
        auto found = request.pictures.find(id);
        return found != request.pictures.end() && found->second ? found->second.get() : nullptr;
    };
}

} // namespace

std::string PupilName(const ReportPupil& pupil, bool surnameFirst)
{
    // Without a surname there is nothing to separate, so no comma or space is added.
    if (pupil.surname.empty())
        return pupil.forename;
    return surnameFirst ? pupil.surname + ", " + pupil.forename : pupil.forename + " " + pupil.surname;
}

std::string ReportFileName(const std::string& pattern, const ReportSetView& view, const SchoolInfo& school, int pupil,
                           bool surnameFirst)
{
    const MarkupContext context = markup::BuildContext(view, school, pupil, -1, surnameFirst);
    // Names come from the school's records: any bytes at all, of any length.
    std::string name = CleanFileName(ValidUtf8(markup::SubstituteFields(pattern, context, true)));
    // An empty field at the front of the pattern leaves its separator behind: " - Report" becomes
    // "Report".
    while (name.rfind(" - ", 0) == 0)
        name.erase(0, 3);
    // Any other mix of spaces and hyphens at the front goes too; a name of nothing else becomes
    // empty and ends as "Report".
    size_t first = name.find_first_not_of(" -");
    name.erase(0, first == std::string::npos ? name.size() : first);
    // Cut where a character starts, leaving room for ".pdf" and a " (2)"
    // that tells two cut names apart.
    if (name.size() > kMostFileNameBytes) {
        size_t cut = kMostFileNameBytes;
        // Bytes of the form 10xxxxxx continue a UTF-8 character. If byte 200 is the third of a
        // character that starts at byte 198, the cut moves back to 198 and the whole character
        // goes.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            cut--;
        name.resize(cut);
    }
    // Done after the cut, which may itself leave a space or dot at the end; Windows doesn't keep
    // those at the end of a name.
    size_t last = name.find_last_not_of(" .");
    name.erase(last == std::string::npos ? 0 : last + 1);
    return name.empty() ? "Report" : name;
}

void RegisterReportPictures(render::FontLibrary& fonts, const ReportSetView& view, int pupil,
                            const PictureLookup& lookup)
{
    // The library may still hold another pupil's pictures under the same keys.
    fonts.pictureSizes.clear();
    fonts.pictureOffsets.clear();
    const ReportPupil* who = PupilAt(view, pupil);
    auto add = [&](const std::string& key, int32_t id) {
        // Ids below 1 stand for no picture. Such a key, like one whose picture isn't at hand,
        // stays unregistered instead of getting a size of zero.
        if (id < 1)
            return;
        const render::Image* image = lookup ? lookup(id) : nullptr;
        if (!image)
            return;
        PictureInfo own;
        if (auto found = view.pictures.pictures.find(id); found != view.pictures.pictures.end())
            own = found->second;
        // The registered size is in the picture's pixels plus its own adjustment: 200 wide with a
        // resizeX of -20 is registered as 180.
        fonts.pictureSizes[key] = {float(image->width + own.resizeX), float(image->height + own.resizeY)};
        fonts.pictureOffsets[key] = {float(own.offsetX), float(own.offsetY)};
    };
    for (const char* key : {"logo", "portrait", "signature:head", "signature:deputy", "signature:teacher", "classphoto"})
        add(key, view.pictures.IdForKey(key, who));
    const std::vector<int32_t>& signatures =
        who && who->ownClass ? who->signatures : view.pictures.teacherSignatures;
    // Starts at the second signature, which gets the key "signature:teacher:1"; the plain
    // "signature:teacher" was registered with the fixed keys above.
    for (size_t i = 1; i < signatures.size(); i++)
        add("signature:teacher:" + std::to_string(i), signatures[i]);
    for (const auto& [name, id] : view.pictures.byName)
        add("image:" + name, id);
}

page::Document LayOutForPrint(const OutputRequest& request, int pupil, render::FontLibrary& fonts)
{
    const ReportSetView& view = request.view;
    const ReportLayout& layout = view.LayoutForRow(pupil);
    auto context = [&view, &request, pupil](int section) {
        return markup::BuildContext(view, request.school, pupil, section, request.surnameFirst);
    };
    // The input mostly points into the request and its view instead of copying, so both must stay
    // unchanged until the layout is made.
    page::Input input;
    input.style = &view.style;
    input.parts = &layout.parts;
    input.landscape = layout.landscape;
    // A pupil without a row leaves sections as Input sets it.
    if (pupil >= 0 && pupil < int(view.rows.size()))
        input.sections = &view.rows[size_t(pupil)].sections;
    // Section -1 asks for the context of the report as a whole; contextFor gives that of a single
    // section when layout needs it.
    input.context = context(-1);
    input.contextFor = context;
    input.editor = false;
    input.aiButton = false;
    input.breakPages = true;
    input.skipBlankSubjects = request.skipBlank;
    input.missingPicture = request.missingPicture;
    input.translations = &request.translations;
    input.lockedSubjects = &view.lockedSubjects;
    input.lockMode = view.LockModeForRow(pupil);
    return page::LayOutReport(input, fonts);
}

bool TextCantBeDrawn(const page::Document& document, const render::FontLibrary& fonts)
{
    // A missing font matters only if there is text: a report of pictures and lines alone can still
    // be drawn.
    if (!fonts.NoFontFound())
        return false;
    for (const page::Page& p : document.pages)
        for (const page::Item& item : p.items)
            if (item.kind == page::kText && !item.text.empty())
                return true;
    return false;
}

bool ReportTextCantBeDrawn(const OutputRequest& request, const render::FontFiles& files)
{
    render::FontLibrary fonts(files);
    // Every face falls back to Arial or the interface's font, so either will do.
    if (fonts.FontId("Arial", false, false) >= 0)
        return false;
    // Only the first entry that names a real pupil is laid out; with no such entry the answer is
    // false.
    for (int32_t entry : request.pupils)
        if (entry >= 0 && entry < int32_t(request.view.pupils.size()))
            return TextCantBeDrawn(LayOutForPrint(request, entry, fonts), fonts);
    return false;
}

bool RenderReportPage(const OutputRequest& request, int pupil, int page, float scale, render::FontLibrary& fonts,
                      render::Bitmap& out, int& pageCount)
{
    pageCount = 0;
    if (!PupilAt(request.view, pupil))
        return false;
    RegisterReportPictures(fonts, request.view, pupil, RequestPictures(request));
    const page::Document document = LayOutForPrint(request, pupil, fonts);
    // Set before the page is checked, so a caller can ask for page -1 to learn the count without
    // drawing anything.
    pageCount = int(document.pages.size());
    if (page < 0 || page >= pageCount)
        return false;
    Icons icons;
    icons.request = &request;
    icons.pupil = pupil;
    return render::DrawPage(document, document.pages[size_t(page)], scale, fonts, &icons, out);
}

size_t Icons::Fnv1a::operator()(const std::string& s) const { return size_t(qv::Fnv1a(s)); }

const render::Image* Icons::ImageByName(const std::string& name) const
{
    if (request) {
        const int32_t id = request->view.pictures.IdForKey(name, PupilAt(request->view, pupil));
        // A school picture's id settles the matter: if its pixels are missing the answer is null,
        // not a built-in icon of the same name.
        if (id > 0) {
            auto found = request->pictures.find(id);
            return found != request->pictures.end() && found->second ? found->second.get() : nullptr;
        }
    }
    auto cached = icons_.find(name);
    if (cached == icons_.end()) {
        render::Image icon;
        // A name with no icon is stored as an empty image, so it isn't looked up again; its width
        // of 0 marks it as missing below.
        if (!icons::Pixels(name, icon.width, icon.height, icon.pixels))
            icon = render::Image{};
        cached = icons_.emplace(name, std::move(icon)).first;
    }
    // The map never moves its elements when it grows, so the pointer stays good as long as this
    // Icons does.
    return cached->second.width > 0 ? &cached->second : nullptr;
}

} // namespace qv
