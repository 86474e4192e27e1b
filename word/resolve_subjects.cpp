/*
 * Replaces provisional subject numbers in layout entries: a subject of base or more is an index
 * into numbers, and its entry gets the number found there. Without one, kind 0 becomes its name in
 * bold and kind 6 blank lines, both as kind 9 texts; kinds 9 and 10 keep their text under subject
 * 0, and kinds 12 and 17 are dropped.
 */
#include "word/layout_builder.h"

namespace qv::wordlayout {

void ResolveNewSubjects(std::vector<layout::Entry>& entries, const std::vector<int>& numbers,
                        const std::vector<std::string>& names, int base)
{
    std::vector<layout::Entry> out;
    out.reserve(entries.size());
    for (layout::Entry& entry : entries) {
        const int kind = entry.Int(0);
        // Kinds 9 and 10 hold their text in field 2, so their subject sits one field later.
        const size_t field = kind == 9 || kind == 10 ? 3 : 2;
        const bool hasSubject = kind == 0 || kind == 6 || kind == 9 || kind == 10 || kind == 12 || kind == 17;
        const int subject = hasSubject ? entry.Int(field) : 0;
        if (!hasSubject || subject < base) {
            out.push_back(std::move(entry));
            continue;
        }
        // With base 1000, subject 1002 reads numbers[2].
        const size_t k = size_t(subject - base);
        if (k < numbers.size() && numbers[k] != 0) {
            entry.SetInt(field, numbers[k]);
            out.push_back(std::move(entry));
        } else if (kind == 0) {
            std::string text = "[b]";
            text += k < names.size() ? names[k] : std::string();
            text += "[/b]";
            layout::Entry pre = layout::NewPart(9, entry.Int(1), 0);
            pre.SetText(2, text);
            out.push_back(std::move(pre));
        } else if (kind == 6) {
            layout::Entry pre = layout::NewPart(9, entry.Int(1), 0);
            pre.SetText(2, "\r\n\r\n\r\n");
            out.push_back(std::move(pre));
        } else if (kind == 9 || kind == 10) {
            entry.Set(field, "0");
            out.push_back(std::move(entry));
        } // a grid or grades of a subject not added is left out
    }
    entries = std::move(out);
}

} // namespace qv::wordlayout
