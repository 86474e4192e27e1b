// Random argument lists (NUL-separated) into the command-line parser.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/start_options.h"

// Builds an argument list from the input, parses it and aborts if the options break a rule. The
// location arguments made from those options are then parsed in turn and must agree with them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> args;
    std::string current;
    for (size_t i = 0; i < size; i++) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += (char)data[i];
        }
    }
    // The last argument has no zero after it, so it is added here: empty input still gives one
    // empty argument.
    args.push_back(current);

    qv::StartOptions o = qv::ParseStartOptions(args);
    for (char c : o.licence + o.userName)
        if (c >= 'a' && c <= 'z') std::abort(); // codes are upper-cased
    if (o.location < 0 || o.location > 4 || o.updatedPid < 0) std::abort();
    if (!o.error.empty() && o.error.rfind("Unknown parameter: ", 0) != 0 && o.error.rfind("Unknown command: ", 0) != 0 &&
        o.error.rfind("Missing value after ", 0) != 0)
        std::abort();

    // The location arguments must give another copy the same folders.
    qv::StartOptions again = qv::ParseStartOptions(o.LocationArgs());
    // The folder is compared only for locations 3 and 4.
    if (!again.error.empty() || again.location != o.location ||
        (o.location >= 3 && again.locationFolder != o.locationFolder))
        std::abort();
    return 0;
}
