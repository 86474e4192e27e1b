// Sign-in state, the copy for working offline and the unsaved changes kept
// on the computer.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qv {

enum class SignInScreen : int32_t { First = 0, SchoolCode = 1, TeacherLogin = 3, SignedIn = 4 };

struct Credentials {
    std::string licence;
    std::string login;
    std::string password; // in memory only
    bool invisible = false;
};

struct OfflineCopy {
    std::map<std::string, std::string> replies;    // request name -> reply text
    std::map<int32_t, std::string> reportSets;     // report set id -> its documents and paragraphs
    std::map<std::string, std::string> savedTimes;
};

struct PendingChange {
    int32_t report = 0;
    int32_t student = 0;
    int32_t subject = 0;
    std::string text;
};

} // namespace qv
