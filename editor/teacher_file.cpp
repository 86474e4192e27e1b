/*
 * Maps each byte of the name separately, so a letter of two UTF-8 bytes becomes two underscores:
 * "Zoé" gives "Zo__.txt".
 */
#include "editor/teacher_file.h"

namespace qv {

std::string TeacherFileName(std::string_view userName)
{
    if (userName.empty())
        return "demo.txt";
    std::string name;
    for (char c : userName) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        name += plain ? c : '_';
    }
    return name + ".txt";
}

} // namespace qv
