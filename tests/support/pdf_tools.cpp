/*
 * Finds command-line PDF tools and gathers what they print about one file into a PdfFacts. Read
 * runs them one after another and parses their text line by line. Only qpdf's exit status counts;
 * what another tool doesn't print leaves its field at the default. Callers check Have() first, as
 * Read uses the paths as they are.
 */
#include "tests/support/pdf_tools.h"

#include <sstream>

#include "tests/support/child_process.h"

namespace qv::test {

std::string ToolPath(const char* name)
{
#ifdef _WIN32
    (void)name;
    return {};
#else
    for (const char* folder : {"/usr/bin", "/usr/sbin"}) {
        std::filesystem::path path = std::filesystem::path(folder) / name;
        // With an error code, a folder that can't be looked into counts as not having the tool,
        // where the other overload would throw.
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec))
            return path.string();
    }
    return {};
#endif
}

PdfTools::PdfTools()
    : qpdf(ToolPath("qpdf")), pdfinfo(ToolPath("pdfinfo")), pdfimages(ToolPath("pdfimages")), mutool(ToolPath("mutool"))
{
}

PdfFacts PdfTools::Read(const std::filesystem::path& file) const
{
    PdfFacts facts;
    const std::string name = file.string();
    facts.checked = RunProgram({qpdf, "--check", name}, facts.checkOutput) == 0;

    std::string info;
    RunProgram({pdfinfo, name}, info);
    std::istringstream lines(info);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Pages:", 0) == 0)
            facts.pages = std::stoi(line.substr(6));
        // "Page size:" is 10 characters long, so the search for the value starts right after it
        // and skips the padding.
        if (line.rfind("Page size:", 0) == 0)
            facts.pageSize = line.substr(line.find_first_not_of(' ', 10));
    }

    std::string images;
    RunProgram({pdfimages, "-list", name}, images);
    std::istringstream rows(images);
    std::string row;
    std::getline(rows, row); // the heading
    std::getline(rows, row); // its rule
    while (std::getline(rows, row)) {
        std::istringstream fields(row);
        PdfFacts::Picture p;
        std::string num, type, colour, comp, bpc;
        // A row is kept only when all nine columns can be read; the unused ones are read just to
        // reach those after them.
        if (fields >> p.page >> num >> type >> p.width >> p.height >> colour >> comp >> bpc >> p.encoding)
            facts.pictures.push_back(p);
    }

    std::string outline;
    RunProgram({mutool, "show", name, "outline"}, outline);
    std::istringstream marks(outline);
    for (std::string line; std::getline(marks, line);)
        if (!line.empty())
            facts.outline.push_back(line);
    return facts;
}

} // namespace qv::test
