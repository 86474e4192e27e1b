// Page fonts pinned to Debian's Liberation files, so that measures are the
// same on every machine and under Wine (which has no Arial of its own).
#pragma once
#include <string>

#include "core/text.h"
#include "output/font_library.h"
#include "tests/support/support.h"

namespace qv::test {

inline std::string LiberationFile(const std::string& face, bool bold, bool italic)
{
    const std::string f = ToLower(face);
    const std::string family = f == "times new roman" ? "Serif" : f == "courier new" ? "Mono" : "Sans";
    const std::string style = bold && italic ? "BoldItalic" : bold ? "Bold" : italic ? "Italic" : "Regular";
    const std::u8string path =
        SystemFontPath("truetype/liberation2/Liberation" + family + "-" + style + ".ttf").u8string();
    return std::string(path.begin(), path.end());
}

inline render::FontFiles PinnedFontFiles()
{
    render::FontFiles files;
    files.find = [](const std::string& face, bool bold, bool italic) {
        return platform::SystemFont{LiberationFile(face, bold, italic), 0, true};
    };
    files.uiFont = [](bool bold) { return LiberationFile("DejaVu", bold, false); };
    return files;
}

} // namespace qv::test
