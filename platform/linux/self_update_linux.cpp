// Linux keeps the old program file by a hard link and renames the new one
// over the program's name, so some program file lies there at every moment.
// There are no code signatures: only the signed size and SHA-256 guard a
// release here.
#include "platform/self_update.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/files.h"

namespace qv::platform {

namespace fs = std::filesystem;

const char* UpdatePlatform() { return "linux-x64"; }

std::string ReleaseFileName(const std::string& product, const std::string& version)
{
    std::string name = product;
    name += '-';
    name += version;
    return name;
}

int VerifyAuthenticode(const fs::path&, std::string& signer)
{
    signer.clear();
    return 0;
}

bool SwapInExeAt(const fs::path& exe, const fs::path& newFile, std::string& error)
{
    if (exe.empty()) {
        error = "This program's own file couldn't be found.";
        return false;
    }
    fs::path old = exe;
    old += ".old";
    std::error_code ec;
    fs::remove(old, ec);

    if (::link(exe.c_str(), old.c_str()) != 0) {
        int linkError = errno;
        if (!fs::copy_file(exe, old, fs::copy_options::overwrite_existing, ec)) {
            std::string folder = exe.parent_path().string();
            while (folder.size() > 1 && folder.back() == '/')
                folder.pop_back();
            error = "The program's folder (";
            error += folder;
            error += ") couldn't be changed: ";
            error += std::strerror(ec ? ec.value() : linkError);
            return false;
        }
    }

    fs::path fresh = CopyPathFor(exe, RandomTag());
    if (!fs::copy_file(newFile, fresh, fs::copy_options::overwrite_existing, ec)
        || ::chmod(fresh.c_str(), 0755) != 0 || ::rename(fresh.c_str(), exe.c_str()) != 0) {
        int why = ec ? ec.value() : errno;
        std::error_code ignored;
        fs::remove(fresh, ignored);
        fs::remove(old, ignored); // the program file was never touched
        error = "The new version couldn't be put in place: ";
        error += std::strerror(why);
        return false;
    }
    return true;
}

} // namespace qv::platform
