// The e-mail window's settings, kept as variables of the school's details
// so that they follow the school to any computer (never the password), and
// the rows of the window's send list.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "output/email_job.h"
#include "school/school_data.h"
#include "server/records.h"

namespace qv {

inline constexpr const char* kEmailDefaultSubject = "School report for [forename] [surname] ([report]).";
inline constexpr const char* kEmailDefaultMessage =
    "Please find attached the school report for [forename] [surname] ([report]).\n\nIf you have any questions please "
    "contact the school office or [teacher] at the school.\n\n[head]";

// Names the window gives as examples, all under the reserved example domains.
inline constexpr const char* kEmailExampleServer = "smtp.example.com";
inline constexpr const char* kEmailOtherExampleServer = "mail.example.org";
inline constexpr const char* kEmailExampleOffice = "office@school.example.org";
inline constexpr const char* kEmailExampleSchool = "Oakfield School";

// The E-Mail Documents window, held by the application object.
struct EmailWindowState {
    bool open = false;
    bool wholeClass = false;
    bool higherQuality = false;
    bool attachPdf = false;
    bool showResults = false;
    bool lastWasTest = false;
    int32_t security = 2;
    int32_t port = 587;
    std::string server, user, password, from, subject, message;
    std::string passwordSchool; // the school the password was typed for
    std::string notice;
    std::string log;
    std::vector<EmailRecipient> lastResults;
    EmailJob job;
};

namespace email {

using Variables = std::map<std::string, std::string>; // lower-cased key -> value

// A plain variable; "" when missing.
std::string Setting(const Variables& variables, const std::string& key);
// A base64 variable (either alphabet), decoded; "" when missing or not base64.
std::string DecodedSetting(const Variables& variables, const std::string& key);

// The keys to write, each only when its new value differs from the school's.
class VariableChanges {
public:
    explicit VariableChanges(const Variables& current) : current_(current) {}
    void AddIfChanged(const std::string& key, const std::string& value);
    // text written as unpadded base64url (an empty text as an empty value),
    // compared with the decoded current value.
    void AddEncodedIfChanged(const std::string& key, const std::string& text);
    std::vector<std::pair<std::string, std::string>> pairs;

private:
    const Variables& current_;
};

// The window's fields from the school's variables ("smtpssl" 3 or more reads
// 2, below 0 reads 0; a missing port is the mode's default).
void LoadSettings(const Variables& variables, EmailWindowState& state);
// What changed against the school's variables, in the order they are written.
std::vector<std::pair<std::string, std::string>> ChangedSettings(const Variables& variables,
                                                                const EmailWindowState& state);

// One row per pupil index (out of range skipped): the UPN, "Surname,
// Forename", the usable addresses of the pupil's record, the placeholders.
std::vector<EmailRecipient> RecipientRows(const ReportSetView& view, const std::vector<legacy::Student>& students,
                                          const std::string& headName, const std::vector<int>& pupils);

// Whether the From text may be sent from: a usable address, and no line
// break anywhere that could add a header line.
bool IsUsableFrom(const std::string& from);

} // namespace email

} // namespace qv
