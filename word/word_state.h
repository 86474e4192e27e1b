// The Word-template window's state held by the application object.
#pragma once
#include <string>

#include "word/conversion.h"

namespace qv {

struct WordTemplateState {
    bool open = false;
    std::string file;
    std::string message;
    wordlayout::Conversion conversion;
    bool addSubjects = true;
    bool addPictures = true;
};

} // namespace qv
