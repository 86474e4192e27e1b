/*
 * Builds the pane's lines from plain values: the demonstration flag overrides the other arguments,
 * and an empty version or an own count of 0 or less drops its clause.
 */
#include "maintenance/banks_status.h"

namespace qv {

std::string BanksSourceLine(bool demonstration, int count, const std::string& version, int own)
{
    if (demonstration)
        return "Demonstration banks: the real statement banks are downloaded from the website.";
    std::string line = std::to_string(count) + " statement banks";
    if (!version.empty())
        line += ", version " + version;
    if (own > 0)
        line += ", " + std::to_string(own) + " of your own";
    return line + ".";
}

std::string BanksProgressText(int done, int total)
{
    return "Downloading statement banks " + std::to_string(done) + " / " + std::to_string(total);
}

} // namespace qv
