/*
 * Turns the facts file named by QV_MAIL_SERVER_FILE into a MailFixture, and reads back the
 * messages in the mail folder that it names.
 */
#include "tests/support/mail_fixture.h"

#include <cstdio>
#include <filesystem>

#include "core/json.h"
#include "platform/files.h"

namespace qv::test {

MailFixture RunMailServer()
{
    std::string text;
    json::Value v;
    // An unreadable or malformed file gives the default fixture, whose port 0 tells the caller
    // that no server runs.
    if (!platform::ReadFile(QV_MAIL_SERVER_FILE, text) || !json::Parse(text, v))
        return {};
    MailFixture mail;
    mail.port = int(v.GetInt("port", 0));
    mail.certs = v.GetString("certs");
    mail.maildir = v.GetString("maildir");
    mail.user = v.GetString("user");
    mail.password = v.GetString("password");
    return mail;
}

std::vector<std::string> KeptMessages(const MailFixture& mail)
{
    std::vector<std::string> kept;
    // File names count up from 0001 without gaps, so the first missing number ends the list.
    for (int i = 1;; i++) {
        char stem[16];
        std::snprintf(stem, sizeof stem, "%04d", i);
        // The .json is written after the .eml: both are there once it is.
        std::string eml;
        if (!std::filesystem::exists(std::filesystem::path(mail.maildir) / (std::string(stem) + ".json"))
            || !platform::ReadFile(std::filesystem::path(mail.maildir) / (std::string(stem) + ".eml"), eml))
            return kept;
        kept.push_back(eml);
    }
}

} // namespace qv::test
