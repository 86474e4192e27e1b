// The program's controls.txt as the window tests read it while the program
// keeps writing it: where a named control stands.
#pragma once
#include <filesystem>
#include <functional>
#include <string>

namespace qv::test {

// The centre of the named control in the list file, once two fresh writes
// of it agree (a write may show the frame before a scroll ended); pause
// runs between looks, 600 at most. False when the control never showed.
bool ControlCentre(const std::filesystem::path& list, const std::string& name, int& x, int& y,
    const std::function<void()>& pause);

} // namespace qv::test
