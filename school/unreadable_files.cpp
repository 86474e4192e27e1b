/*
 * Gives an unreadable file a name that isn't taken, moves it there and words the messages about
 * it. SetAside gets its target from SetAsideName and returns an empty path when the move fails;
 * with an empty path UnreadablePendingMessage leaves out the sentence on where the file is kept.
 * UnusableCopyNote stands apart and only turns a CopyRead value into text.
 */
#include "school/unreadable_files.h"

#include <system_error>

namespace qv {

std::filesystem::path SetAsideName(const std::filesystem::path& file, const std::string& stamp)
{
    const std::string base = file.stem().string() + "-unreadable-" + stamp;
    const std::string ext = file.extension().string();
    std::filesystem::path name = file.parent_path() / (base + ext);
    std::error_code ec;
    // Looks at the entry itself and doesn't follow a link, so a link whose target is gone still
    // counts as taken. For pending.dat with stamp S, the second name tried is
    // "pending-unreadable-S (2).dat".
    for (int n = 2; std::filesystem::symlink_status(name, ec).type() != std::filesystem::file_type::not_found; n++)
        name = file.parent_path() / (base + " (" + std::to_string(n) + ")" + ext);
    return name;
}

std::filesystem::path SetAside(const std::filesystem::path& file, const std::string& stamp)
{
    std::filesystem::path aside = SetAsideName(file, stamp);
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    return ec ? std::filesystem::path() : aside;
}

std::string UnreadablePendingMessage(bool some, const std::filesystem::path& aside)
{
    std::string text = some ? "Some of the changes kept on this computer couldn't be read, so they can't be sent to "
                              "the school server."
                            : "The changes kept on this computer couldn't be read, so they can't be sent to the school "
                              "server.";
    if (!aside.empty())
        text += " The file is kept as " + aside.filename().string() + " in case they can be recovered.";
    return text;
}

std::string UnusableCopyNote(CopyRead copy)
{
    switch (copy) {
    case CopyRead::Unsealed:
        return " The copy of this school on this computer doesn't open with that password, so working offline isn't "
               "possible either.";
    case CopyRead::Damaged:
        return " The copy of this school on this computer couldn't be read (it's damaged), so working offline isn't "
               "possible either.";
    // Read and Missing add nothing. The other texts start with a space because they follow a
    // reason.
    default:
        return "";
    }
}

} // namespace qv
