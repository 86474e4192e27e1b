// What an AI is told about the program and its tools, before anything else:
// the bridge sends it to outside assistants and the built-in assistant ends
// its system prompt with it, so both hear one text.
#pragma once
#include <string>

namespace qv::mcp {

// The text with the program's display name put in.
std::string AssistantInstructions();

} // namespace qv::mcp
