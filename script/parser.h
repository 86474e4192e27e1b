// Reads Luau source into a syntax tree with its names resolved: each name is
// a local (pointing at its declaration) or a global. Type annotations, casts
// and type aliases are read and dropped; attributes on functions are kept.
// The parse stops at the first error, which carries its range and message.
#pragma once
#include "script/ast.h"
#include <string>
#include <string_view>
#include <vector>

namespace qv::script {

struct ParseError {
    Location location;
    std::string message;
};

struct ParseResult {
    AstStatBlock* root = nullptr; // null when there was an error
    std::vector<ParseError> errors;
};

ParseResult Parse(std::string_view source, AstArena& arena);

} // namespace qv::script
