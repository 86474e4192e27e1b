// Unicode line breaking: the line-breaking classes of the Unicode Character
// Database (Basic Multilingual Plane), the character sets its rules test, and
// the state while one line is analysed. The rules themselves are
// LineBreaker::decide (row_layout.h).
#pragma once
#include <cstddef>
#include <cstdint>

#include "texteditor/document.h"

namespace qv::texteditor {

// The Line_Break classes in the tables' order, then the start and the end of
// the text.
namespace lineBreak {
enum Class : uint8_t {
    AI, AK, AL, AP, AS, B2, BA, BB, BK, CB, CJ, CL, CM, CP, CR, EB, EM, EX, GL, H2, H3, HH, HL, HY, ID, IN, IS,
    JL, JT, JV, LF, NL, NS, NU, OP, PO, PR, QU, RI, SA, SG, SP, SY, VF, VI, WJ, XX, ZW, ZWJ, sot, eot
};
}

// The class as the rules use it: AI, SA, SG and XX read as AL and CJ as NS;
// characters the database lists nowhere are ID in the CJK ideograph blocks,
// PR among the currency symbols and AL elsewhere.
uint8_t lineBreakClass(char16_t c);
bool isInitialQuote(char16_t c); // General_Category Pi
bool isFinalQuote(char16_t c);   // General_Category Pf
bool isEastAsian(char16_t c);    // East_Asian_Width F, W or H

// The rules in the order of LineBreaker::rules; each can be switched off.
namespace lineBreakRule {
enum : size_t {
    LB2, LB3, LB4, LB5, LB6, LB7, LB8, LB8a, LB9, LB10, LB11, LB12, LB12a, LB13, LB14, LB15a, LB15b, LB15c, LB15d,
    LB16, LB17, LB18, LB19, LB19a, LB20, LB20a, LB21, LB21a, LB21b, LB22, LB23, LB23a, LB24, LB25, LB26, LB27, LB28,
    LB28a, LB29, LB30, LB30a, LB30b, count
};
}

// What a rule says of the boundary before the current glyph.
enum class BreakDecision : uint8_t { mandatory, allowed, noBreak };

// The state while one line is analysed.
struct BreakContext {
    struct Slot {
        char16_t codepoint = 0;
        uint8_t lineBreakClass = lineBreak::sot;
        ptrdiff_t index = -1;
    };
    const Glyph* glyphs = nullptr;
    size_t count = 0;
    Slot beforePrevious;
    Slot previous; // its index is the glyph just before the current one, even when a mark attached
    Slot current;
    bool attached = false;      // the current glyph attached to its base (LB9)
    bool run = false;           // passing the spaces after an OP, an initial quote, CL, CP or B2
    bool afterZwSpaces = false; // a ZW and spaces came before (LB8)
    size_t regionalCount = 0;   // RI pairs seen in the current run of them
};

} // namespace qv::texteditor
