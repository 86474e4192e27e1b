// Rewrites one sealed file through the safe writer, over and over, two texts
// in turn, until it is killed: qv_seal_churn FILE ENTROPY. A test kills it at
// random moments and checks the file always opens to one of the two.
#include <string>

#include "platform/process.h"
#include "platform/protect.h"
#include "tests/support/support.h"

int main()
{
    std::vector<std::string> args = qv::platform::CommandLineArgs();
    if (args.size() != 2) return 3;
    std::filesystem::path path = qv::test::Utf8Path(args[0]);
    // Big enough that a kill often lands inside a write.
    const std::string texts[2] = {"[" + std::string(300000, '1') + "]", "[\"" + std::string(200000, 'b') + "\"]"};
    for (unsigned long i = 0;; i++)
        if (!qv::platform::WriteProtectedFile(path, args[1], texts[i % 2])) return 1;
}
