// The result of turning a Word template into a layout. The reader fills in
// the error, the orientation and the page margins; the layout builder the
// rest as it comes.
#pragma once
#include <string>

namespace qv::wordlayout {

struct Conversion {
    std::string error; // why no layout could be made; empty on success
    bool landscape = false;
    bool hasMargins = false; // the document gave page margins
    int marginTop = 0, marginBottom = 0, marginLeft = 0, marginRight = 0; // tenths of a millimetre
    int headerDistance = 0, footerDistance = 0; // from the paper's edge
    std::string paper = "A4";
};

} // namespace qv::wordlayout
