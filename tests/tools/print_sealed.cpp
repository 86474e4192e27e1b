// Prints a sealed file of the copy for working offline as indented JSON, so
// tests (and a developer) can see what the program wrote:
//   qv_print_sealed FILE --users                      users.dat
//   qv_print_sealed FILE --teacher CODE LOGIN PASSWORD  copy.dat, pending.dat
//   qv_print_sealed FILE --entropy TEXT
// A last "--raw" prints the opened text as it is, for a checker of its own.
// Exit code 1 when the file can't be opened, 2 when it isn't JSON.
#include <cstdio>

#include "core/json.h"
#include "platform/process.h"
#include "platform/protect.h"
#include "tests/support/support.h"
#include "school/offline_files.h"

int main()
{
    std::vector<std::string> args = qv::platform::CommandLineArgs();
    const bool raw = !args.empty() && args.back() == "--raw";
    if (raw)
        args.pop_back();
    std::string entropy;
    if (args.size() == 2 && args[1] == "--users") {
        entropy = qv::kUsersListEntropy;
    } else if (args.size() == 5 && args[1] == "--teacher") {
        entropy = qv::TeacherEntropy(args[2], args[3], args[4]);
    } else if (args.size() == 3 && args[1] == "--entropy") {
        entropy = args[2];
    } else {
        std::fprintf(stderr, "usage: qv_print_sealed FILE (--users | --teacher CODE LOGIN PASSWORD | --entropy TEXT) [--raw]\n");
        return 3;
    }
    std::string text;
    if (!qv::platform::ReadProtectedFile(qv::test::Utf8Path(args[0]), entropy, text)) {
        std::fprintf(stderr, "It couldn't be opened.\n");
        return 1;
    }
    if (raw) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    qv::json::Value value;
    std::string error;
    if (!qv::json::Parse(text, value, &error)) {
        std::fprintf(stderr, "It isn't JSON: %s\n", error.c_str());
        return 2;
    }
    std::string out;
    qv::json::WritePretty(out, value);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}
