// What tesseract reads in a kept screenshot: its words with their boxes in
// window pixels, joined into lines, and found by their text, so that a test
// can find a button or a message by its words and click it with real input.
// One Word for every window test: the tests link into one program.
#pragma once
#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "core/text.h"
#include "x_session.h"

namespace qvtest {

struct Word {
    std::string text;
    int x = 0, y = 0, w = 0, h = 0;
    int line = 0; // block, paragraph and line together
    int CentreX() const { return x + w / 2; }
    int CentreY() const { return y + h / 2; }
};

inline bool HaveTesseract() { return std::filesystem::exists("/usr/bin/tesseract"); }

// The words of screenshots/<name>.png, read at twice its size.
inline std::vector<Word> ReadScreenshotWords(const std::string& name)
{
    const std::string png = "screenshots/" + name + ".png";
    // One thread: on a busy machine tesseract's own threads wait on each other
    // for minutes over one screenshot.
    std::string tsv = Output("OMP_THREAD_LIMIT=1 /usr/bin/tesseract '" + png + "' stdout --dpi 144 tsv 2>/dev/null");
    std::vector<Word> words;
    std::istringstream lines(tsv);
    std::string line;
    std::getline(lines, line); // the column names
    while (std::getline(lines, line)) {
        std::vector<std::string> f;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');)
            f.push_back(cell);
        if (f.size() < 12 || qv::Trim(f[11]).empty())
            continue;
        words.push_back({qv::Trim(f[11]), std::stoi(f[6]), std::stoi(f[7]), std::stoi(f[8]), std::stoi(f[9]),
            std::stoi(f[2]) * 10000 + std::stoi(f[3]) * 100 + std::stoi(f[4])});
    }
    return words;
}

// The words as lines of text.
inline std::string WordsText(const std::vector<Word>& words)
{
    std::string text;
    int line = -1;
    for (const Word& w : words) {
        text += (w.line != line && line >= 0 ? "\n" : text.empty() ? "" : " ") + w.text;
        line = w.line;
    }
    return text;
}

// The first word that is text, right of minX (and left of maxX); null when none.
inline const Word* FindWord(const std::vector<Word>& words, const std::string& text, int minX = 0, int maxX = 1 << 20)
{
    for (const Word& w : words)
        if (w.text == text && w.x >= minX && w.x < maxX)
            return &w;
    return nullptr;
}

// The words of screenshots/<name>.png as tests/window/ocr_words.py reads
// them (made dark on light and scaled first), left to right within lines;
// only the given part of it when right > left.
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

// A prefix search is FindWordStarting's: a bool here would be taken for minX.
const Word* FindWord(const std::vector<Word>& words, const std::string& text, bool) = delete;

// The first word that begins with text; null when none.
inline const Word* FindWordStarting(const std::vector<Word>& words, const std::string& text)
{
    for (const Word& w : words)
        if (w.text.rfind(text, 0) == 0)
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

} // namespace qvtest
