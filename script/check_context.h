// What the script checker knows of the program, taken from the engine.
#pragma once
#include "script/checker.h"
#include "script/engine.h"

namespace qv::script {

// asPlugin: the text is a plugin's main file, so `plugin` is known.
CheckContext MakeCheckContext(Engine& engine, bool asPlugin);

} // namespace qv::script
