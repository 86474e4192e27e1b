// PDFs read back by the well-kept tools that check them from outside:
// qpdf, pdfinfo and pdfimages (poppler) and mutool (MuPDF). On a machine
// without them (and under Wine) Have() is false and the tests skip.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace qv::test {

// A tool's file in /usr/bin or /usr/sbin; empty when it isn't there.
std::string ToolPath(const char* name);

struct PdfFacts {
    bool checked = false;      // qpdf --check found no problem
    std::string checkOutput;   // what it said
    int pages = -1;            // pdfinfo's count
    std::string pageSize;      // pdfinfo's "Page size" of the first page, as "595.28 x 841.89 pts (A4)"
    struct Picture {
        int page = 0;
        int width = 0, height = 0;
        std::string encoding; // "image" (Flate), "jpeg" ...
    };
    std::vector<Picture> pictures; // pdfimages -list, in order
    std::vector<std::string> outline; // mutool's outline lines, one a bookmark
};

struct PdfTools {
    PdfTools();
    bool Have() const { return !qpdf.empty() && !pdfinfo.empty() && !pdfimages.empty() && !mutool.empty(); }
    PdfFacts Read(const std::filesystem::path& file) const;

    std::string qpdf, pdfinfo, pdfimages, mutool;
};

} // namespace qv::test
