// A small program the process tests start in place of the programs the
// application runs. The first argument says what it does:
//   args           writes each further argument as "<bytes>:<text>\n"
//   flood N CODE   writes N bytes to standard output and "done" to standard
//                  error, then exits with CODE
//   exit CODE      exits with CODE
//   sleep          never ends
//   cwd            writes its working folder
//   touch FILE     writes FILE
//   isopen FD      exits 0 when descriptor FD is open, else 1 (not on Windows)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>
#else
#include <fcntl.h>
#endif

namespace {

// The arguments in UTF-8, as the command line holds them.
std::vector<std::string> Arguments(int argc, char** argv)
{
#ifdef _WIN32
    (void)argc;
    (void)argv;
    std::vector<std::string> args;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; i < count; i++) {
        int bytes = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string text(size_t(bytes > 0 ? bytes - 1 : 0), '\0');
        if (bytes > 1)
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, text.data(), bytes, nullptr, nullptr);
        args.push_back(text);
    }
    LocalFree(wide);
    return args;
#else
    return std::vector<std::string>(argv + 1, argv + argc);
#endif
}

void Write(FILE* to, const std::string& bytes)
{
    std::fwrite(bytes.data(), 1, bytes.size(), to);
}

} // namespace

int main(int argc, char** argv)
{
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    std::vector<std::string> args = Arguments(argc, argv);
    if (args.empty())
        return 100;
    const std::string& what = args[0];
    if (what == "args") {
        for (size_t i = 1; i < args.size(); i++)
            Write(stdout, std::to_string(args[i].size()) + ":" + args[i] + "\n");
        return 0;
    }
    if (what == "flood" && args.size() == 3) {
        std::string chunk(65536, 'x');
        for (size_t left = std::stoul(args[1]); left > 0;) {
            size_t n = std::min(left, chunk.size());
            std::fwrite(chunk.data(), 1, n, stdout);
            left -= n;
        }
        std::fflush(stdout);
        Write(stderr, "done");
        return std::atoi(args[2].c_str());
    }
    if (what == "exit" && args.size() == 2)
        return std::atoi(args[1].c_str());
    if (what == "sleep")
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    if (what == "cwd") {
        Write(stdout, std::filesystem::current_path().string());
        return 0;
    }
    if (what == "env" && args.size() == 2) {
        const char* value = std::getenv(args[1].c_str());
        Write(stdout, value ? value : "(unset)");
        return 0;
    }
    if (what == "touch" && args.size() == 2) {
        std::ofstream(std::filesystem::path(args[1])) << "started";
        return 0;
    }
#ifndef _WIN32
    if (what == "isopen" && args.size() == 2)
        return fcntl(std::atoi(args[1].c_str()), F_GETFD) >= 0 ? 0 : 1;
#endif
    return 100;
}
