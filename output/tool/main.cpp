// qv_pages: lays a pupil of the demonstration class out on pages and writes
// the document as JSON, or one page as a PNG picture.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "output/bitmap_png.h"
#include "maintenance/icons.h"
#include "output/report_output.h"
#include "output/tool/page_tool.h"
#include "platform/files.h"

namespace {

// The defaults quoted here are plain text. Page 1 and 254 dpi are set at the top of main, so a
// change there needs one here too.
const char* const kUsage =
    "Usage: qv_pages [options]\n"
    "Lays a pupil of the demonstration class out on pages and writes the document as JSON,\n"
    "or one of its pages as a PNG picture.\n"
    "  --layout FILE      a layout file (.pfl); the class's own layout when left out\n"
    "  --pupil N|all      the pupil's row in the class, from 0 (default 0), or every pupil\n"
    "  --own-texts        the layout's own texts in place of the pupil's report\n"
    "  --continuous       no page breaks beyond the layout's own\n"
    "  --editor           the editor's page rather than the printed one\n"
    "  --settings TEXT    page settings over the school's, key=value lines joined by ';'\n"
    "  --date YYYY-MM-DD  the report date (default 2027-07-16)\n"
    "  --out FILE         where the JSON goes (default: standard output)\n"
    "  --png FILE         write a page as PNG to FILE instead of the JSON\n"
    "  --page N           the page to draw, from 1 (default 1)\n"
    "  --dpi N            its resolution in dots per inch, 10 to 1200 (default 254)\n";

// Returns the exit code, so a caller can report and leave in one statement. Messages go to
// standard error because standard output may be carrying the JSON.
int Fail(const std::string& message)
{
    std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
}

} // namespace

// Reads the options from left to right, so a repeated option's last value wins and the first
// mistake ends the run before anything is laid out. Then it either draws one page as a PNG or
// writes the JSON.
int main(int argc, char** argv)
{
    qv::pagetool::Options options;
    std::string outFile, pngFile;
    int pageNumber = 1;
    float dpi = 254;
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i];
        // Takes the next argument as the option's value and moves i onto it, so the loop's own
        // step goes on to the next option. The value isn't inspected: one that begins with "--" is
        // taken as it stands. At the end of the list it returns false and leaves the string alone.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc)
                return false;
            into = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--layout") {
            if (!value(options.layoutFile))
                return Fail("--layout needs a file.");
        } else if (arg == "--pupil") {
            if (!value(text))
                return Fail("--pupil needs a number or \"all\".");
            if (text == "all") {
                // -1 stands for every pupil, which is why negative numbers are refused below and
                // why the PNG branch tests for it.
                options.pupil = -1;
            } else {
                char* end = nullptr;
                long n = std::strtol(text.c_str(), &end, 10);
                // "3x" fails because parsing stops at the x. Empty text needs its own test, since
                // it would otherwise pass as 0. The upper limit also keeps the cast to int within
                // range.
                if (text.empty() || *end || n < 0 || n > 1000000)
                    return Fail("--pupil needs a number from 0, or \"all\".");
                options.pupil = int(n);
            }
        } else if (arg == "--own-texts") {
            options.ownTexts = true;
        } else if (arg == "--continuous") {
            options.continuous = true;
        } else if (arg == "--editor") {
            options.editor = true;
        } else if (arg == "--settings") {
            if (!value(text))
                return Fail("--settings needs key=value settings.");
            // "a=1;b=2" becomes two lines, so a value given here can't itself contain a semicolon.
            for (char& c : text)
                if (c == ';')
                    c = '\n';
            options.settings = text;
        } else if (arg == "--date") {
            if (!value(options.date))
                return Fail("--date needs a date (YYYY-MM-DD).");
        } else if (arg == "--png") {
            if (!value(pngFile))
                return Fail("--png needs a file.");
        } else if (arg == "--page" || arg == "--dpi") {
            if (!value(text))
                return Fail(arg + " needs a number.");
            char* end = nullptr;
            const long n = std::strtol(text.c_str(), &end, 10);
            // Both options take whole numbers only: "12.5" stops at the point and is refused, as
            // is 0.
            if (text.empty() || *end || n < 1 || n > 100000)
                return Fail(arg + " needs a whole number from 1.");
            if (arg == "--page")
                pageNumber = int(n);
            else
                dpi = float(n);
        } else if (arg == "--out") {
            if (!value(outFile))
                return Fail("--out needs a file.");
        } else {
            return Fail("Unknown option " + arg + ". Try --help.");
        }
    }

    // The file name's bytes are read as UTF-8.
    auto write = [](const std::string& file, const std::string& bytes) {
        return qv::platform::WriteFileSafely(std::filesystem::path(std::u8string(file.begin(), file.end())), bytes);
    };
    qv::render::FontLibrary fonts;
    std::string error;
    // A PNG file name takes precedence: this branch always returns, so --out has no effect beside
    // it.
    if (!pngFile.empty()) {
        if (options.pupil < 0)
            return Fail("--png draws one pupil's page: choose the pupil with --pupil N.");
        std::vector<qv::pagetool::PupilDocument> documents;
        qv::render::Bitmap bitmap;
        // The demonstration school has no pictures of its own: what a page
        // names is drawn from the icon registry, as the program's PDFs do,
        // with the built-in icons only, so that a page draws the same on
        // every computer.
        qv::icons::Init(nullptr);
        const qv::Icons icons;
        // The order matters: the first document is read only once the layout has succeeded, and
        // error then holds the message of whichever step failed.
        if (!qv::pagetool::LayOutDocuments(options, fonts, documents, error)
            || !qv::pagetool::RenderPage(documents.front().document, pageNumber, dpi, fonts, &icons, bitmap, error))
            return Fail(error);
        const std::string png = qv::render::EncodePng(bitmap);
        // An empty result counts as a failed encoding, so no empty file is written.
        if (png.empty() || !write(pngFile, png))
            return Fail("The picture couldn't be written to " + pngFile + ".");
        return 0;
    }

    qv::json::Value document;
    // Handles one pupil or all of them, since -1 is allowed on this path.
    if (!qv::pagetool::LayOutPupils(options, fonts, document, error))
        return Fail(error);
    const std::string text = qv::pagetool::ToJsonText(document);
    if (outFile.empty()) {
        // Written by length and without a closing newline of its own, so the output is exactly the
        // text a file would get.
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    if (!write(outFile, text))
        return Fail("The document couldn't be written to " + outFile + ".");
    return 0;
}
