// The Word template window's state held by the application object.
#pragma once
#include <string>
#include <vector>

#include "word/conversion.h"

namespace qv {

struct WordTemplateWindow {
    bool open = false;
    bool busy = false; // new subjects and pictures are being sent
    std::string path;
    std::string name; // the layout's, as edited
    std::string status; // the window's error line
    wordlayout::Conversion result;
    std::vector<bool> addSubject; // one per new subject
    bool sendPictures = true;
    bool sendLogo = true;
    bool usePageSettings = true;
    size_t chainMessages = 0; // result.messages before the chain added its own
};

} // namespace qv
