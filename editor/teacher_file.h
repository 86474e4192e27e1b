// The file name that keeps one demonstration-school teacher's own data
// (favourites, own words) in a folder of the settings folder.
#pragma once
#include <string>
#include <string_view>

namespace qv {

// The user name followed by ".txt", "demo" when it is empty. Any byte other
// than a letter, digit, "-" or "_" becomes "_", so a name can never reach
// another folder or make a name the file system refuses.
std::string TeacherFileName(std::string_view userName);

} // namespace qv
