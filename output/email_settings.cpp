/*
 * Converts the e-mail window's fields to and from a map of string variables, and builds the rows
 * of its send list. Free text is stored as base64, while numbers and switches are stored as plain
 * text. Saving writes nothing itself: it compares the fields with the map they are to replace and
 * returns only the pairs that differ. Rows are built from copied values, so they don't refer back
 * to the view or the pupil records.
 */
#include "output/email_settings.h"

#include <cstdlib>

#include "core/base64.h"
#include "editor/markup_fields.h"
#include "output/mime_message.h"

namespace qv::email {

std::string Setting(const Variables& variables, const std::string& key)
{
    auto found = variables.find(key);
    return found == variables.end() ? std::string() : found->second;
}

// The result of a failed decode is dropped whole, so half-decoded text never reaches a field.
std::string DecodedSetting(const Variables& variables, const std::string& key)
{
    std::string out;
    if (!Base64Decode(Setting(variables, key), out))
        return {};
    return out;
}

void VariableChanges::AddIfChanged(const std::string& key, const std::string& value)
{
    if (Setting(current_, key) != value)
        pairs.emplace_back(key, value);
}

void VariableChanges::AddEncodedIfChanged(const std::string& key, const std::string& text)
{
    // Comparing decoded text means a value stored with padding or in the other alphabet doesn't
    // count as a change.
    if (DecodedSetting(current_, key) != text)
        pairs.emplace_back(key, text.empty() ? std::string() : Base64Url(text));
}

void LoadSettings(const Variables& variables, EmailWindowState& s)
{
    s.server = DecodedSetting(variables, "smtpserver");
    s.user = DecodedSetting(variables, "smtpuser");
    s.from = DecodedSetting(variables, "smtpfrom");
    s.subject = DecodedSetting(variables, "smtpsubject");
    // A missing subject and an emptied one look alike here, so a subject saved as empty comes back
    // as the default on the next load.
    if (s.subject.empty())
        s.subject = kEmailDefaultSubject;
    s.message = DecodedSetting(variables, "smtpcomment");
    if (s.message.empty())
        s.message = kEmailDefaultMessage;
    const std::string ssl = Setting(variables, "smtpssl");
    // atoi gives 0 for text that is no number, so "abc" reads as mode 0, while a missing or empty
    // value reads as 2.
    int security = ssl.empty() ? 2 : std::atoi(ssl.c_str());
    s.security = security >= 3 ? 2 : security < 0 ? 0 : security;
    const std::string port = Setting(variables, "smtpport");
    // The mode must be settled before this line, because the default port depends on it.
    s.port = variables.count("smtpport") ? std::atoi(port.c_str()) : smtp::DefaultPort(smtp::Security(s.security));
    s.higherQuality = Setting(variables, "smtpemailhq") == "1";
    s.attachPdf = Setting(variables, "smtppdf") == "1";
}

std::vector<std::pair<std::string, std::string>> ChangedSettings(const Variables& variables, const EmailWindowState& s)
{
    VariableChanges changes(variables);
    changes.AddEncodedIfChanged("smtpserver", s.server);
    changes.AddEncodedIfChanged("smtpuser", s.user);
    changes.AddEncodedIfChanged("smtpfrom", s.from);
    changes.AddEncodedIfChanged("smtpsubject", s.subject);
    changes.AddEncodedIfChanged("smtpcomment", s.message);
    // These four compare as text, so a missing variable counts as changed even when the window
    // holds the default.
    changes.AddIfChanged("smtpport", std::to_string(s.port));
    changes.AddIfChanged("smtpssl", std::to_string(s.security));
    changes.AddIfChanged("smtpemailhq", s.higherQuality ? "1" : "0");
    changes.AddIfChanged("smtppdf", s.attachPdf ? "1" : "0");
    // The list is a member, not a local, so without the explicit move it would be copied.
    return std::move(changes.pairs);
}

std::vector<EmailRecipient> RecipientRows(const ReportSetView& view, const std::vector<legacy::Student>& students,
                                          const std::string& headName, const std::vector<int>& pupils)
{
    std::vector<EmailRecipient> rows;
    for (int index : pupils) {
        if (index < 0 || size_t(index) >= view.pupils.size())
            continue;
        const ReportPupil& p = view.pupils[size_t(index)];
        EmailRecipient row;
        row.pupil = index;
        row.upn = p.upn;
        const std::string& forename = p.knownAs.empty() ? p.forename : p.knownAs;
        row.name = p.surname + ", " + forename;
        // A pupil with no linked record, or whose record isn't found, still gets a row, but with
        // no addresses.
        if (p.student != 0)
            for (const legacy::Student& s : students)
                if (s.id == p.student) {
                    for (std::string& a : smtp::SplitAddresses(s.email))
                        if (smtp::IsValidAddress(a))
                            row.addresses.push_back(std::move(a));
                    break;
                }
        row.fields.forename = forename;
        row.fields.surname = p.surname;
        row.fields.report = view.reportName;
        row.fields.teacher = markup::JoinList(p.ownClass ? p.teachers : view.teachers);
        // An own class without a name falls back to the view's class name, yet the teachers above
        // still come from the pupil's own class.
        row.fields.className = p.ownClass && !p.className.empty() ? p.className : view.className;
        row.fields.head = headName;
        rows.push_back(std::move(row));
    }
    return rows;
}

bool IsUsableFrom(const std::string& from)
{
    return smtp::IsValidAddress(from) && from.find_first_of("\r\n") == std::string::npos;
}

} // namespace qv::email
