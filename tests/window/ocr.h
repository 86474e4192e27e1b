// The words tesseract reads on a screenshot kept by a window test
// (tests/window/ocr_words.py), with where they are, so that a test can find
// a button or a message by its words and click it with real input.
#pragma once
#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "x_session.h"

namespace qvtest {
// A namespace of its own: screen_words.h has a Word of another shape, and
// the two must not meet when the window tests are linked into one program.
inline namespace ocr_words {

struct Word {
    int x = 0, y = 0, w = 0, h = 0;
    std::string text;
    int CentreX() const { return x + w / 2; }
    int CentreY() const { return y + h / 2; }
};

// The words of screenshots/<name>.png, left to right within lines as
// tesseract gives them; only the given part of it when right > left.
inline std::vector<Word> ReadWords(const std::string& name, int left = 0, int top = 0, int right = 0, int bottom = 0)
{
    std::string command = "/usr/bin/python3 " QV_SOURCE_DIR "/tests/window/ocr_words.py screenshots/" + name + ".png";
    if (right > left)
        command += " " + std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(right) + " "
            + std::to_string(bottom);
    std::istringstream out(Output(command + " 2>/dev/null"));
    std::vector<Word> words;
    Word w;
    while (out >> w.x >> w.y >> w.w >> w.h) {
        std::getline(out >> std::ws, w.text);
        words.push_back(w);
    }
    return words;
}

// The first word that is text (or begins with it, when prefix is set).
inline const Word* FindWord(const std::vector<Word>& words, const std::string& text, bool prefix = false)
{
    for (const Word& w : words)
        if (prefix ? w.text.rfind(text, 0) == 0 : w.text == text)
            return &w;
    return nullptr;
}

// The words on the line of the given word, from it on, left to right,
// joined by spaces.
inline std::string LineFrom(const std::vector<Word>& words, const Word& first)
{
    std::vector<const Word*> on;
    for (const Word& w : words)
        if (w.x >= first.x && std::abs(w.CentreY() - first.CentreY()) <= first.h / 2 + 2)
            on.push_back(&w);
    std::sort(on.begin(), on.end(), [](const Word* a, const Word* b) { return a->x < b->x; });
    std::string line;
    for (const Word* w : on)
        line += (line.empty() ? "" : " ") + w->text;
    return line;
}

} // namespace ocr_words
} // namespace qvtest
