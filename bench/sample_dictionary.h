// The spelling dictionary of the benchmarks: every word of the sample
// statements (but those left out on purpose), among made-up words to the
// size of a real list.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

#include "editor/word_lists.h"
#include "sample_reports.h"

inline qv::spelling::WordSet MakeSampleDictionary(std::initializer_list<const char*> leftOut)
{
    qv::spelling::WordSet dictionary;
    auto keep = [&](const std::string& word) {
        for (const char* out : leftOut)
            if (word == out)
                return false;
        return true;
    };
    for (const char* statement : kStatements) {
        std::string word;
        for (const char* c = statement;; c++) {
            if ((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || *c == '\'') {
                word += *c;
                continue;
            }
            if (!word.empty() && keep(word))
                dictionary.words.insert(word);
            word.clear();
            if (*c == 0)
                break;
        }
    }
    for (const char* w : {"and", "who", "is", "but", "done", "best", "the"})
        dictionary.words.insert(w);
    uint32_t seed = 12345;
    while (dictionary.words.size() < 100000) {
        std::string word;
        const int n = 3 + int(seed % 9);
        for (int i = 0; i < n; i++) {
            seed = seed * 1664525u + 1013904223u;
            word += char('a' + (seed >> 24) % 26);
        }
        dictionary.words.insert(word);
    }
    return dictionary;
}
