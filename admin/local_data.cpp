/*
 * Deletes cached files or a whole folder, then looks at the disk to see what is still there. Both
 * deleting functions go through Delete, which adds the names of what stayed to a list, and
 * NamesText turns such a list into words. IsInsideSchools deletes nothing: it has to be asked
 * before DeleteFolder, which makes no check of its own on where the folder lies.
 */
#include "admin/local_data.h"

#include <system_error>

#include "core/file_names.h"

namespace qv::support {

namespace fs = std::filesystem;

namespace {

// Gives "" for base itself, and forward slashes otherwise: images\3.dat becomes images/3.dat.
std::string Relative(const fs::path& path, const fs::path& base)
{
    const fs::path rel = path.lexically_relative(base);
    if (rel == ".")
        return {};
    std::string text = Utf8FromPath(rel);
    for (char& c : text)
        if (c == '\\')
            c = '/';
    return text;
}

bool Gone(const fs::path& path)
{
    // Looks at a link itself, so one whose target is missing still counts as there.
    std::error_code ec;
    return fs::symlink_status(path, ec).type() == fs::file_type::not_found;
}

// Deletes path (a file, a link, or a folder and all in it, never following
// a link); what stays is named relative to base.
void Delete(const fs::path& path, const fs::path& base, std::vector<std::string>& left)
{
    std::error_code ec;
    fs::remove_all(path, ec);
    if (Gone(path))
        return;
    // Say which files stayed, not just the folder.
    if (fs::symlink_status(path, ec).type() == fs::file_type::directory) {
        for (fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec))
            if (it->symlink_status(ec).type() != fs::file_type::directory)
                left.push_back(Relative(it->path(), base));
        ec.clear();
        if (!left.empty())
            return;
    }
    left.push_back(Relative(path, base));
}

} // namespace

std::vector<std::string> ClearCachedData(const fs::path& folder)
{
    std::vector<std::string> left;
    Delete(folder / "copy.dat", folder, left);
    std::error_code ec;
    // Collected first and deleted afterwards, so the folder isn't changed while it is being read.
    std::vector<fs::path> pictures;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".img" && it->symlink_status(ec).type() != fs::file_type::directory)
            pictures.push_back(it->path());
    for (const fs::path& file : pictures)
        Delete(file, folder, left);
    Delete(folder / "images", folder, left);
    return left;
}

bool IsInsideSchools(const fs::path& folder, const fs::path& schools)
{
    std::error_code ec;
    const fs::path inner = fs::weakly_canonical(folder, ec);
    if (ec)
        return false;
    const fs::path outer = fs::weakly_canonical(schools, ec);
    if (ec || inner == outer)
        return false;
    // Compares whole names, not characters, so "schools2" doesn't pass as lying inside "schools".
    auto a = outer.begin(), b = inner.begin();
    for (; a != outer.end() && b != inner.end(); ++a, ++b)
        if (*a != *b)
            return false;
    return a == outer.end() && b != inner.end() && !b->empty();
}

std::vector<std::string> DeleteFolder(const fs::path& folder)
{
    std::vector<std::string> left;
    Delete(folder, folder, left);
    return left;
}

std::string NamesText(const std::vector<std::string>& names)
{
    std::string text;
    // Up to four names are given in full. Five or more show three and a count: five names end in
    // "and 2 more".
    const size_t shown = names.size() > 4 ? 3 : names.size();
    for (size_t i = 0; i < shown; i++) {
        if (i > 0)
            text += i + 1 == names.size() ? " and " : ", ";
        text += names[i].empty() ? "the folder" : names[i];
    }
    if (shown < names.size())
        text += " and " + std::to_string(names.size() - shown) + " more";
    return text;
}

} // namespace qv::support
