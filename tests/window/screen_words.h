// What tesseract reads in a kept screenshot: its words with their boxes in
// window pixels, joined into lines, and found by their text.
#pragma once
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
};

inline bool HaveTesseract() { return std::filesystem::exists("/usr/bin/tesseract"); }

// The words of screenshots/<name>.png, read at twice its size.
inline std::vector<Word> ReadScreenshotWords(const std::string& name)
{
    const std::string png = "screenshots/" + name + ".png";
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

} // namespace qvtest
