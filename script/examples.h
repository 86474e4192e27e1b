// The example scripts the console offers, the reference prints and start-up
// can check: each does something useful with the open class using only the
// report interface and the standard libraries.
#pragma once
#include <string>
#include <vector>

namespace qv::script {

struct Example {
    std::string title;
    std::string category; // "Learning", "Looking", "Changing", "Assessments" or "Live"
    std::string description;
    std::string source; // four-space indents, every line ended by "\n"
};

// In their fixed order, which every list of them follows.
const std::vector<Example>& Examples();

} // namespace qv::script
