/*
 * Builds the sentences shown when a mail server can't be reached or secured. SecurityErrorText
 * sorts a Windows status into a TlsProblem, and TlsProblemText words it, so both targets' failures
 * read alike.
 */
#include "platform/smtp_transport.h"

#include <cstdio>

namespace qv::smtp {

std::string NotFoundText(const std::string& host)
{
    return "The mail server \"" + host + "\" couldn't be found: check its name.";
}

std::string CouldntConnectText(const std::string& host, int port)
{
    return "Couldn't connect to " + host + " on port " + std::to_string(port) + ": check the server, port and encryption.";
}

std::string TlsProblemText(TlsProblem problem, uint32_t code, const char* system)
{
    switch (problem) {
    case TlsProblem::WrongName:
        return "The mail server's certificate is for a different name: check the server's name.";
    case TlsProblem::UntrustedRoot:
        return std::string("The mail server's certificate isn't from an authority ") + system + " trusts.";
    case TlsProblem::Expired: return "The mail server's certificate has expired.";
    case TlsProblem::NoCommonCipher:
        return std::string("The mail server and ") + system + " have no encryption in common.";
    // Leaves the switch for the general sentence below, the only one that uses code.
    case TlsProblem::Other: break;
    }
    char hex[16];
    // Eight digits, zero-padded, after "0x": ten characters and the terminator fit in hex. The
    // cast matches what %lX expects.
    std::snprintf(hex, sizeof hex, "0x%08lX", (unsigned long)code);
    return std::string("The secure connection to the mail server failed (") + hex + ").";
}

std::string SecurityErrorText(uint32_t status)
{
    // A status not listed below stays Other, so its number still reaches the user, as in
    // "(0x80090308)".
    TlsProblem problem = TlsProblem::Other;
    switch (status) {
    case 0x80090322u: problem = TlsProblem::WrongName; break;
    case 0x80090325u: problem = TlsProblem::UntrustedRoot; break;
    case 0x80090328u: problem = TlsProblem::Expired; break;
    case 0x80090331u: problem = TlsProblem::NoCommonCipher; break;
    default: break;
    }
    return TlsProblemText(problem, status, "Windows");
}

} // namespace qv::smtp
