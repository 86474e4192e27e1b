// The scripting reference, written from the live registry and engine so that
// what it lists is exactly what this build has. It only builds the text.
#pragma once
#include <string>

#include "commands/registry.h"
#include "script/engine.h"

namespace qv::script {

// Markdown. Makes the engine's state first when it has none, to read the
// libraries' members.
std::string WriteReference(Engine& engine, const cmd::Registry& registry, const std::string& title);

} // namespace qv::script
