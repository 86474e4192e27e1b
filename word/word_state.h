// The Word-template window's state held by the application object.
#pragma once
#include <string>

namespace qv {

namespace wordlayout {
struct Conversion {
    std::string paper = "A4";
    std::string font = "Arial";
    float fontSize = 10;
};
} // namespace wordlayout

struct WordTemplateState {
    bool open = false;
    std::string file;
    std::string message;
    wordlayout::Conversion conversion;
    bool addSubjects = true;
    bool addPictures = true;
};

} // namespace qv
