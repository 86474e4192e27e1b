/*
 * Boils the dock section of a layout file down to a list of short lines that can be compared with
 * FirstDockShape. Node ids, sizes and the other sections are left out, and the file's order is
 * kept.
 */
#include "tests/support/dock_file.h"

#include <sstream>

namespace qv::test {

std::vector<std::string> DockShape(const std::string& layoutIni)
{
    std::vector<std::string> shape;
    std::istringstream in(layoutIni);
    std::string line;
    bool inDock = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] == '[') {
            // Any other section's heading ends the dock section.
            inDock = line == "[Dock][Data]";
            continue;
        }
        if (!inDock)
            continue;
        if (line.rfind("Node=", 0) == 0) {
            size_t split = line.find(",Split=");
            size_t ratio = line.find(",Ratio=");
            // A node with ",Split=X" and ",Ratio=0.2350" gives "split X 0.2350"; one lacking
            // either is a leaf.
            if (split == std::string::npos || ratio == std::string::npos)
                shape.push_back("leaf");
            else
                shape.push_back("split " + line.substr(split + 7, 1) + " " + line.substr(ratio + 7));
        } else if (line.rfind("Tab=", 0) == 0) {
            std::string name = line.substr(line.find(',') + 1);
            size_t id = name.find("###");
            // "Section text###Section" gives "tab Section"; a name without "###" is kept whole.
            shape.push_back("tab " + (id == std::string::npos ? name : name.substr(id + 3)));
        }
    }
    return shape;
}

std::vector<std::string> FirstDockShape()
{
    // The first split's two parts are the two Y splits, each followed by its own two leaves.
    return {"split X 0.2350", "split Y 0.7600", "leaf", "tab Pupils", "leaf", "tab Banks", "split Y 0.7500", "leaf",
        "tab Report", "leaf", "tab Section", "tab Statements"};
}

} // namespace qv::test
