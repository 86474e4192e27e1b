// Sign-in state, the copy for working offline and the unsaved changes kept
// on the computer.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qv {

// 2 is not used.
enum class SignInScreen : int32_t { First = 0, SchoolCode = 1, TeacherLogin = 3, SignedIn = 4 };

// The sign-in in use.
struct Credentials {
    std::string licence;  // the school code as chosen, case kept
    std::string login;
    std::string password; // in memory only, never written to a file
    bool invisible = false;
};

// One report set in the copy for working offline.
struct ReportSetCopy {
    std::string stamp;      // the set's change stamp when it was last loaded
    std::string documents;  // JSON text of a "getdocuments" reply
    std::string paragraphs; // JSON text of a "getparagraphs" reply
};

struct OfflineCopy {
    std::map<std::string, std::string> replies; // request name -> raw reply text
    std::map<int32_t, ReportSetCopy> sets;      // report set id -> what was loaded of it
    std::string saved;                          // "%d/%m/%Y %H:%M" of the file as last read
};

// One section change the school server has not accepted yet.
struct PendingChange {
    int32_t report = 0;
    int32_t student = 0;
    int32_t subject = 0;
    int32_t state = 0;       // a SectionState value
    int32_t assessment = -1; // an Assessment value
    int32_t paragraph = 0;   // 0 = not stored on the server yet
    std::string text;
    std::string checksum;    // of the version the teacher started from
    std::string result;

    bool operator==(const PendingChange&) const = default;
};

} // namespace qv
