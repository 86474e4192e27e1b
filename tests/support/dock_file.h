// The main window's dock layout as a program run left it in layout.ini, read
// back by the window tests of both platforms.
#pragma once
#include <string>
#include <vector>

namespace qv::test {

// The dock spaces' nodes in the file's order (each split before its two
// parts), one line each: "split X 0.2350" for a split, "leaf" for a part
// that holds windows, and "tab Pupils" for each window docked there (the
// window's id: its name after "###"). Empty when the file has no dock space.
std::vector<std::string> DockShape(const std::string& layoutIni);

// The first layout of the main window: Pupils over Statement banks on the
// left, the report over Section text and Statements on the right.
std::vector<std::string> FirstDockShape();

} // namespace qv::test
