// Turns a parsed Luau script into LuaJIT source that runs the same way and
// keeps every construct on its own line, so that an error on line N says
// line N. The result is a chunk that takes the runtime table (see runtime.h)
// and returns the script's main function.
//
// Every loop body and function body starts with a cheap counter; every
// 1,024th pass calls the runtime's check, which enforces the time limit and
// the stop key (LuaJIT's hooks don't fire in compiled code). In debug mode
// each statement is preceded by a call that reports its line, which is where
// breakpoints and steps pause.
#pragma once
#include "script/ast.h"
#include <set>
#include <string>
#include <string_view>

namespace qv::script {

struct Translation {
    bool ok = false;
    std::string lua;          // the chunk, when ok
    std::string error;        // "line:column: message" of the parse error (1-based line)
    int errorLine = 0;        // 1-based
    std::set<int> codeLines;  // 1-based lines where a statement begins
};

struct TranslateOptions {
    bool debug = false; // report every statement's line
};

Translation Translate(std::string_view source, TranslateOptions options = {});

// The names the translator gives its own locals start with this; a user's
// name that does too is renamed, so the two never meet.
inline constexpr std::string_view kHiddenPrefix = "__qv";

} // namespace qv::script
