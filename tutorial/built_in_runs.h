// The tutorials the program carries inside itself, so Help > Tutorials works
// on a fresh installation. Their sample names are the demonstration school's.
#pragma once
#include <string>
#include <vector>

namespace qv::tutorial {

struct BuiltIn {
    std::string name;  // the id commands and files use, lower case
    std::string title; // shown in menus
    std::string text;  // the whole run or plan text
};

const std::vector<BuiltIn>& BuiltInRuns();
const std::vector<BuiltIn>& BuiltInPlans();
// "tour, start, ... admin".
std::string BuiltInRunNames();

} // namespace qv::tutorial
