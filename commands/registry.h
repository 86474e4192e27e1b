// The command registry: every action as a named command.
#pragma once
#include <string>
#include <vector>

namespace qv::cmd {

class Registry {
public:
    bool recording = false;
    std::vector<std::string> recorded;
};

} // namespace qv::cmd
