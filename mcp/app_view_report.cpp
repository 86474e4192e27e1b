// What AIs see of the open class: a report page as it prints ("view_report"
// and the program's own assistant), and every text with the pupils' names
// hidden unless the teacher lets AIs see them.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include "ai/ordinary_words.h"
#include "ai/pupil_names.h"
#include "app/app.h"
#include "core/base64.h"
#include "layout/page_style.h"
#include "layout/papers.h"
#include "output/bitmap_png.h"
#include "output/report_output.h"

namespace qv {

namespace {

constexpr int kMinWidth = 200;
constexpr int kMaxWidth = 2048;
constexpr int kDefaultWidth = 800;

constexpr const char* kViewReportSchema =
    "{\"type\":\"object\",\"properties\":{\"pupil\":{\"type\":\"integer\",\"minimum\":1,\"description\":\"Pupil number "
    "(default: the selected pupil).\"},\"page\":{\"type\":\"integer\",\"minimum\":1,\"description\":\"Page number, from 1 "
    "(default 1).\"},\"width\":{\"type\":\"integer\",\"minimum\":200,\"maximum\":2048,\"description\":\"Width of the "
    "picture in pixels (default 800).\"}},\"additionalProperties\":false}";

// A client's number as an int that sums with small numbers safely.
int ArgumentInt(const json::Value& arguments, const char* name, int64_t fallback)
{
    return int(std::clamp<int64_t>(arguments.GetInt(name, fallback), -1000000000, 1000000000));
}

} // namespace

std::string App::TextForAi(const std::string& text) const
{
    // A name that is also an ordinary word is hidden only where it stands as a
    // name. The built-in words serve before any dictionary is downloaded.
    auto ordinary = [this](std::string_view word) {
        return ai::IsOrdinaryWord(word) || dictionary.words.count(word) > 0;
    };
    return settings.mcp_show_names ? text : ai::HidePupilNames(view.pupils, text, ordinary);
}

std::string App::TextFromAi(const std::string& text) const
{
    return settings.mcp_show_names ? text : ai::RestorePupilNames(view.pupils, text);
}

// The name a hidden pupil comes back as can be part of another pupil's
// ("Ed" in "Frederick") or the whole of another's, and "name contains" would
// take the first: the number the client was shown is the pupil it means.
void App::ChooseHiddenPupil(const mcp::cmd::Command& command, mcp::cmd::Pairs& arguments) const
{
    auto name = arguments.find("name");
    if (settings.mcp_show_names || command.name != "pupil.select" || arguments.count("pupil") || name == arguments.end())
        return;
    if (const int number = ai::HiddenPupilNumber(view.pupils, name->second)) {
        arguments["pupil"] = std::to_string(number);
        arguments.erase(name);
    }
}

bool App::RenderPageForAi(int pupilIndex, int page, int width, std::string& png, std::string& text, std::string& error)
{
    png.clear();
    render::Bitmap bitmap;
    if (!DrawPageForAi(pupilIndex, page, width, bitmap, text, error))
        return false;
    png = render::EncodePng(bitmap);
    return true;
}

bool App::DrawPageForAi(int pupilIndex, int page, int width, render::Bitmap& bitmap, std::string& text, std::string& error)
{
    bitmap = render::Bitmap();
    text.clear();
    error.clear();
    if (signInScreen != SignInScreen::SignedIn) {
        error = "Nobody is signed in yet.";
        return false;
    }
    const int n = int(view.pupils.size());
    if (n == 0) {
        error = "There are no pupils in this class.";
        return false;
    }
    if (pupilIndex < 0 || pupilIndex >= n) {
        error = "There's no pupil " + std::to_string(pupilIndex + 1) + ": the class has " + std::to_string(n) + ".";
        return false;
    }
    width = std::clamp(width, kMinWidth, kMaxWidth);

    // The request holds its own copy of the class: hiding names there
    // changes nothing the teacher sees.
    OutputRequest request = MakeOutputRequest(false);
    request.pupils = {pupilIndex};
    if (!settings.mcp_show_names) {
        ReportPupil& who = request.view.pupils[size_t(pupilIndex)];
        const int32_t portrait = request.view.pictures.IdForKey("portrait", &who);
        if (portrait > 0)
            request.pictures.erase(portrait);
        if (pupilIndex < int(request.view.rows.size()))
            for (Section& section : request.view.rows[size_t(pupilIndex)].sections)
                section.text = TextForAi(section.text);
        who.forename = "Pupil";
        who.surname = std::to_string(pupilIndex + 1);
        who.knownAs.clear();
    }

    const ReportLayout& layout = view.LayoutForRow(pupilIndex);
    const page::Style style = page::StyleForParts(view.style, layout.parts);
    const page::Paper& paper = page::FindPaper(style.paper);
    const float scale = float(width) / float(layout.landscape ? paper.height : paper.width);

    // Rendering tells the page fonts this pupil's pictures; the page panel
    // tells them its own pupil's again before it lays out each frame.
    int pageCount = 0;
    const bool drawn = RenderReportPage(request, pupilIndex, page, scale, pageFonts, bitmap, pageCount);

    if (!drawn) {
        if (pageCount < 1)
            error = "The report couldn't be drawn.";
        else
            error = "The report has " + std::to_string(pageCount) + " page" + (pageCount == 1 ? "" : "s")
                + ": ask for page 1 to " + std::to_string(pageCount) + ".";
        return false;
    }
    // The real names: a client gets this text through the name filter.
    const ReportPupil& real = view.pupils[size_t(pupilIndex)];
    text = "Page " + std::to_string(page + 1) + " of " + std::to_string(pageCount) + " of " + real.forename + " "
        + real.surname + "'s report (pupil " + std::to_string(pupilIndex + 1) + "), " + std::to_string(bitmap.width)
        + " by " + std::to_string(bitmap.height) + " pixels, as it prints.";
    return true;
}

mcp::Tool App::ViewReportToolDefinition()
{
    mcp::Tool tool;
    tool.name = "view_report";
    tool.title = "View the report";
    tool.description = "A picture of one page of a pupil's report exactly as it will print (PNG). Use it to check how "
                       "text looks and whether it fits. Gives how many pages the report has.";
    tool.level = mcp::LevelRead;
    json::Parse(kViewReportSchema, tool.inputSchema);
    tool.handler = [this](const json::Value& arguments) { return ViewReportTool(arguments); };
    return tool;
}

mcp::ToolOutcome App::ViewReportTool(const json::Value& arguments)
{
    // Values without digits count as 0, 1 and 800: out of range, or the default.
    const int pupilIndex = arguments.Find("pupil") ? ArgumentInt(arguments, "pupil", 0) - 1 : pupil;
    const int page = arguments.Find("page") ? ArgumentInt(arguments, "page", 1) - 1 : 0;
    const int width = arguments.Find("width") ? ArgumentInt(arguments, "width", kDefaultWidth) : kDefaultWidth;
    render::Bitmap bitmap;
    std::string text, error;
    if (!DrawPageForAi(pupilIndex, page, width, bitmap, text, error))
        return mcp::TextOutcome(error, true);
    mcp::ToolOutcome outcome;
    outcome.parts.push_back({text, ""});
    // Encoding the picture takes far longer than drawing it: the bridge has
    // it done on the request's own thread, off this one. The bound is the
    // base64 of pixels that don't compress at all.
    mcp::ToolPart picture;
    picture.imageBytes = bitmap.pixels.size() / 3 * 4 + 1024;
    picture.makeImage = [drawn = std::make_shared<render::Bitmap>(std::move(bitmap))] {
        return Base64(render::EncodePng(*drawn));
    };
    outcome.parts.push_back(std::move(picture));
    return outcome;
}

} // namespace qv
