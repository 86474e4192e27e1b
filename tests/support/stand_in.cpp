#include "tests/support/stand_in.h"

#include <cstdlib>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace qv::test {

namespace {

std::string StandInPath(const std::string& folder, bool inFront)
{
    const char* old = std::getenv("PATH");
    return inFront && old ? folder + ":" + old : folder;
}

} // namespace

StandIns::StandIns(bool inFront) : path_("PATH", StandInPath(folder.Utf8(), inFront).c_str()) {}

void StandIns::Add(const std::string& name, const std::string& answer, int code)
{
    const std::string args = (folder / (name + ".args")).string();
    const std::string reply = (folder / (name + ".answer")).string();
    ASSERT_TRUE(WriteWholeFile(reply, answer + "\n"));
    // The arguments go to a copy first, so a reader never sees half of them;
    // the answer comes from a file, so no character of it meets the shell.
    const std::string script = "#!/bin/sh\n"
                               "printf '%s\\0' \"$@\" > '" + args + ".part'\n"
                               "/bin/mv '" + args + ".part' '" + args + "'\n"
                               "/bin/cat '" + reply + "'\n"
                               "exit " + std::to_string(code) + "\n";
    ASSERT_TRUE(WriteWholeFile(folder / name, script));
#ifndef _WIN32
    chmod((folder / name).c_str(), 0755);
#endif
}

bool StandIns::Ran(const std::string& name) const
{
    return ReadWholeFile(folder / (name + ".args")).has_value();
}

std::vector<std::string> StandIns::ArgsOf(const std::string& name) const
{
    const std::string text = FileText(folder / (name + ".args"));
    std::vector<std::string> args;
    for (size_t start = 0, end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
        args.push_back(text.substr(start, end - start));
    return args;
}

} // namespace qv::test
