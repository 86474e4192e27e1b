// Stand-in programs on a PATH of the test's own (Linux): each records the
// arguments it was run with and answers with a line of text and an exit
// code, as zenity, kdialog or xdg-open would.
#pragma once
#include <string>
#include <vector>

#include "tests/support/support.h"

namespace qv::test {

class StandIns {
public:
    // PATH becomes the stand-ins' folder alone while the object lives; with
    // inFront, the folder goes in front of the PATH there was, so the test's
    // own tools are still found.
    explicit StandIns(bool inFront = false);

    // name, answering answer on its standard output and exiting with code.
    void Add(const std::string& name, const std::string& answer, int code = 0);
    // The arguments of its last run (none when it hasn't run).
    std::vector<std::string> ArgsOf(const std::string& name) const;
    // Whether it has run.
    bool Ran(const std::string& name) const;

    TempFolder folder{"qv_stand_ins"};

private:
    ScopedEnv path_;
};

} // namespace qv::test
