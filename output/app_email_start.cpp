// Opening the E-Mail Documents window, its send list, starting a run (the
// settings kept in the school's variables first), and saving the log.
#include "app/app.h"

#include "core/file_names.h"
#include "core/product.h"
#include "core/text.h"
#include "layout/layout_text.h"
#include "output/email_settings.h"
#include "platform/file_dialogs.h"
#include "platform/files.h"
#include "platform/protect.h"

namespace qv {

// The bytes are overwritten before clear(), which by itself sets the length to 0 and can leave the
// characters in memory. Clearing passwordSchool marks that no school owns a password now.
void App::ForgetEmailPassword()
{
    platform::WipeBytes(email.password);
    email.password.clear();
    email.passwordSchool.clear();
}

void App::OpenEmailWindow()
{
    // A password typed for another school is never offered to this one.
    if (email.passwordSchool != credentials.licence)
        ForgetEmailPassword();
    // Settings are loaded afresh just when the window was closed and no run is under way.
    // Reopening it during a run keeps the fields, the notice and the results on show.
    if (!email.open && !email.job.running) {
        email::LoadSettings(schoolData.details.variables, email);
        // One chosen pupil or none starts with the whole list; two or more start with the
        // selection.
        email.wholeClass = ChosenPupils().size() < 2;
        email.notice.clear();
        email.showResults = false;
    }
    email.open = true;
}

std::vector<EmailRecipient> App::EmailRecipients(bool wholeClass) const
{
    return email::RecipientRows(view, schoolData.students, school.headName, wholeClass ? PupilOrder() : ChosenPupils());
}

// Checks the fields, keeps changed settings, then copies everything the run needs into a request
// and starts the job. A refusal is told through the notice; DrawEmailWindow shows it in red
// because it starts with "Put ".
void App::StartEmail(bool test)
{
    EmailWindowState& s = email;
    if (s.job.running)
        return;
    if (!email::IsUsableFrom(s.from)) {
        s.notice = "Put the school's email address in From.";
        return;
    }
    if (TrimBlanks(s.server).empty()) {
        s.notice = std::string("Put the mail server's name in Server (for example ") + kEmailExampleServer + ").";
        return;
    }
    if (s.passwordSchool.empty())
        s.passwordSchool = credentials.licence;
    const auto changes = email::ChangedSettings(schoolData.details.variables, s);
    if (!changes.empty() && signedIn && client && IsAdministrator()) {
        // The changes are merged into the variables from freshDetails, so the school's other
        // variables are sent back along with them.
        const std::string vars = MergeVariables(freshDetails.GetString("variables"), changes);
        // The answer comes later and the run doesn't wait for it: if keeping the settings fails,
        // the status line says so and the emails still go.
        client->Send("updatedetails", LoginRequest().AddText("vars", vars).Body(), 1, [this](const legacy::Reply& reply) {
            if (!reply.ok) {
                SetStatus("The email settings weren't kept: " + reply.message);
                return;
            }
            ReloadTables({"getdetails"}, {});
        });
    }

    EmailRequest request;
    request.output = MakeOutputRequest(true);
    // Who gets an email is set by request.recipients below, not by the pupils of the output
    // request.
    request.output.pupils.clear();
    request.smtp.server = s.server;
    request.smtp.port = s.port;
    request.smtp.security = smtp::Security(s.security);
    request.smtp.user = s.user;
    request.smtp.password = s.password;
    request.from = s.from;
    request.higherQuality = s.higherQuality;
    request.attachPdf = s.attachPdf;
    request.test = test;
    if (test) {
        request.subject = std::string("Test email from ") + kProductName;
        request.message = std::string("This is a test email from ") + kProductName
            + ": the email settings work.\n\nServer: " + s.server + " (port " + std::to_string(s.port) + ", "
            + smtp::SecurityName(smtp::Security(s.security)) + ")";
        EmailRecipient row;
        // -1 marks a row that belongs to no pupil.
        row.pupil = -1;
        row.name = "Test";
        row.addresses = {smtp::ExtractAddress(s.from)};
        request.recipients.push_back(std::move(row));
    } else {
        request.subject = s.subject;
        request.message = s.message;
        request.recipients = EmailRecipients(s.wholeClass);
    }
    s.notice.clear();
    s.log.clear();
    // A test leaves the table showing the send list; a real run switches it to results, which also
    // holds back Send until a choice under "Send to" is made again.
    s.showResults = !test;
    s.lastWasTest = test;
    s.job.Start(host, std::move(request));
}

void App::SaveEmailLog(const std::string& log)
{
    // An empty path means there is nowhere to save, so it ends without a message.
    const std::string path = platform::SaveFileDialog("Save the email log", "email_log.txt", "Text files", "txt");
    if (path.empty())
        return;
    if (!platform::WriteFileSafely(PathFromUtf8(path), log))
        SetStatus("The log couldn't be saved.");
}

} // namespace qv
