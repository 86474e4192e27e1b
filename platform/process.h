// The running program (its arguments, its own file and its environment), and
// the other programs it runs.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qv::platform {

// The arguments after the program name, in UTF-8.
std::vector<std::string> CommandLineArgs();

// The program's own file; empty when it can't be told.
std::filesystem::path ExePath();
// This process's id, as "-updated" passes it to the next release.
int32_t CurrentProcessId();

// An environment variable's value in UTF-8; empty when unset.
std::string EnvironmentVariable(const char* name);

// One argument as it must stand on a Windows command line for the C run
// time's parser to read it back unchanged.
std::wstring QuoteArgument(const std::wstring& argument);

// How long RunProcess lets a program run before stopping it.
inline constexpr int kRunTimeLimitMs = 120000;
// How much of a program's output RunProcess keeps (one read block more at most).
inline constexpr size_t kRunOutputLimit = 1048576;

// Runs program (a file, not looked up on the path) with arguments in UTF-8,
// in the program's own folder, and waits for it. Its standard output and
// standard error together go to output, up to kRunOutputLimit. The program's
// exit code; -1 with error set for the user when it couldn't be started or
// ran past timeLimitMs and was stopped. Blocks: run it on a worker thread.
// environment holds "NAME=value" entries for the program alone, each in
// place of this process's variable of that name.
int RunProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
    std::string& output, std::string& error, int timeLimitMs = kRunTimeLimitMs,
    const std::vector<std::string>& environment = {});

// Starts program with arguments and lets it run on its own; whether it started.
bool StartProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments);

} // namespace qv::platform
