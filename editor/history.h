// What the editor keeps of a teacher's sections on this computer: copies of
// each section as it was sent or held unsaved (newest first), and the text
// changes kept as undo steps for later runs. The records, their JSON forms
// and the rules that trim and choose them; the files are the App's.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qv::history {

struct Copy {
    int64_t time = 0; // seconds since 1970 (UTC)
    std::string text;
    std::string grade;
    std::string assessText;
    std::string scaler = "0";
    int32_t state = 0;       // a SectionState value
    int32_t assessment = -1; // an Assessment value
    std::string from;        // "" kept by the program, "support" from recovery data

    // Everything but time and from.
    bool SameContent(const Copy& other) const;
};

struct UndoStep {
    int64_t time = 0;
    int32_t report = 0;
    int32_t student = 0;
    int32_t subject = 0;
    std::string before;
    std::string after;
};

std::string WriteCopies(const std::vector<Copy>& copies);
// Empty for text that isn't a JSON array.
std::vector<Copy> ParseCopies(const std::string& text);
std::string WriteUndoSteps(const std::vector<UndoStep>& steps);
std::vector<UndoStep> ParseUndoSteps(const std::string& text);

// Puts copy first unless the newest copy has the same content, then keeps
// at most limit copies. True when the list changed.
bool KeepCopy(std::vector<Copy>& copies, Copy copy, size_t limit);

// The unbroken run of one section's kept steps that ends in its current
// text, oldest first.
std::vector<UndoStep> StepsLeadingTo(const std::vector<UndoStep>& steps, int32_t report, int32_t student,
    int32_t subject, const std::string& current);

} // namespace qv::history
