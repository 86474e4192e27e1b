/*
 * Follows a list file by its write time and takes a control's centre from its line once that line
 * has settled.
 */
#include "tests/support/controls_file.h"

#include <cstdio>
#include <system_error>

#include "tests/support/support.h"

namespace qv::test {

bool ControlCentre(const std::filesystem::path& list, const std::string& name, int& x, int& y,
    const std::function<void()>& pause)
{
    // Lines are "name<tab>x,y wxh".
    auto line = [&] {
        // The added newline lets a name on the first line match, and only whole names do; rfind
        // takes the last such line.
        const std::string text = "\n" + FileText(list);
        const size_t at = text.rfind("\n" + name + "\t");
        return at == std::string::npos ? std::string() : text.substr(at + 1, text.find('\n', at + 1) - at - 1);
    };
    std::error_code ec;
    auto written = std::filesystem::last_write_time(list, ec);
    std::string last = line();
    for (int i = 0, agreeing = 0; i < 600 && agreeing < 2; i++) {
        pause();
        const auto now = std::filesystem::last_write_time(list, ec);
        if (now == written)
            continue;
        written = now;
        const std::string fresh = line();
        // Two writes in a row must each repeat the line before; a changed or absent line starts
        // the count again.
        agreeing = !fresh.empty() && fresh == last ? agreeing + 1 : 0;
        last = fresh;
    }
    int left = 0, top = 0, w = 0, h = 0;
    // "Save", a tab and "10,20 80x24" give 50, 32.
    if (last.empty() || std::sscanf(last.c_str() + name.size() + 1, "%d,%d %dx%d", &left, &top, &w, &h) != 4)
        return false;
    x = left + w / 2;
    y = top + h / 2;
    return true;
}

} // namespace qv::test
