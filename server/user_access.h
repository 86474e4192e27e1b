// A teacher's access text read into its parts and written back: the classes
// the teacher may open in the current report set, those they teach, and the
// past sets' part kept as it is.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace qv::legacy {

struct UserAccess {
    bool all = false;                 // every class
    std::vector<std::string> classes; // names the teacher may open
    std::vector<std::string> teaches; // names of the classes they teach ("*" in the text)
    std::string past = "*";           // after the "|", unchanged

    bool operator==(const UserAccess&) const = default;
};

// past is what follows the first "|" ("*" when there is none); before it,
// items between "," are trimmed and empty ones dropped: "*" sets all, "*name"
// is taught, and every name (without its "*") is a class, once.
UserAccess ParseUserAccess(std::string_view text);
// "*" when all; each class (with "*" first when taught too), then each taught
// class that isn't a class as "*name", joined by ","; then "|" and past.
std::string FormatUserAccess(const UserAccess& access);

} // namespace qv::legacy
